/*
 * Takes the place of the launcher's progress window in tests: every report the update logic makes
 * is kept in public fields that a test reads afterwards. Captions, log lines and errors pile up in
 * the order they came, while the progress pairs and the update info keep only the latest value.
 * ProcessMessages lets a test make the logic see a close request after a chosen number of calls.
 */
#pragma once

#include "launcher/UpdateProgress.h"

#include <string>
#include <vector>

namespace testsupport {

/// Records what the update logic reports, in place of the launcher's window.
class RecordingProgress : public launcher::UpdateProgress
{
public:
    void SetCurrentTask(const std::string& caption) override { currentTasks.push_back(caption); }
    void SetCurrentProgress(int64_t position, int64_t maximum) override
    {
        currentPosition = position;
        currentMaximum = maximum;
    }
    void SetTotalTask(const std::string& caption) override { totalTasks.push_back(caption); }
    void SetTotalProgress(int64_t position, int64_t maximum) override
    {
        totalPosition = position;
        totalMaximum = maximum;
    }
    void SetUpdateInfo(const std::string& caption) override { updateInfo = caption; }
    void AddLogLine(const std::string& line) override { log.push_back(line); }
    void AppendToLastLogLine(const std::string& text) override
    {
        // Text appended before any line was logged starts a new line instead of being lost.
        if (log.empty())
            log.emplace_back();
        log.back() += text;
    }
    void ShowError(const std::string& message) override { errors.push_back(message); }
    bool ProcessMessages() override
    {
        ++messageSteps;
        // With closeAfterSteps 3, calls one and two answer true and the third and every later call
        // answers false; at -1 every call answers true.
        return closeAfterSteps < 0 || messageSteps < closeAfterSteps;
    }

    /// True when a log line equals `line`.
    bool Logged(const std::string& line) const
    {
        for (const std::string& entry : log)
            if (entry == line)
                return true;
        return false;
    }

    std::vector<std::string> currentTasks;
    std::vector<std::string> totalTasks;
    std::vector<std::string> log;
    std::vector<std::string> errors;
    std::string updateInfo;
    int64_t currentPosition = 0;
    int64_t currentMaximum = 0;
    int64_t totalPosition = 0;
    int64_t totalMaximum = 0;
    int messageSteps = 0;
    /// When not negative, ProcessMessages answers "close requested" from this step on.
    int closeAfterSteps = -1;
};

} // namespace testsupport
