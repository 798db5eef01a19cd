#pragma once

#include <cstdint>
#include <string>

namespace launcher {

/// What the update logic reports while it runs: the captions and bars of the launcher's progress
/// panel, its log and its error boxes. The launcher's window implements it with its widgets; tests
/// record the calls. Every call comes from the thread that runs the update.
class UpdateProgress
{
public:
    virtual ~UpdateProgress() = default;

    /// Caption of the current task ("Analyzing...", "Downloading file: x.xml ...").
    virtual void SetCurrentTask(const std::string& caption) = 0;
    /// The per-file bar: position and maximum (bytes while downloading, files while analysing).
    virtual void SetCurrentProgress(int64_t position, int64_t maximum) = 0;
    /// Caption of the overall progress ("Downloading files: ...", "Packing files (1 of 9)...").
    virtual void SetTotalTask(const std::string& caption) = 0;
    /// The overall bar: position and maximum.
    virtual void SetTotalProgress(int64_t position, int64_t maximum) = 0;
    /// Text describing the pending update ("123K in 4 file(s)"), shown beside the "UPDATE" button.
    virtual void SetUpdateInfo(const std::string& caption) = 0;

    /// Appends one line to the log (the window's log memo, saved as "updatelog.txt").
    virtual void AddLogLine(const std::string& line) = 0;
    /// Appends text to the last log line (" - OK" / " - failed" after a download).
    virtual void AppendToLastLogLine(const std::string& text) = 0;
    /// Shows an error box with `message` (kind error, button OK) and returns when it is closed.
    virtual void ShowError(const std::string& message) = 0;

    /// Called between files and after every downloaded chunk, so the window can handle its pending
    /// events. Returns false when the user asked to close: the running download then stops.
    [[nodiscard]] virtual bool ProcessMessages() = 0;
};

} // namespace launcher
