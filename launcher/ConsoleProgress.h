#pragma once

#include "launcher/UpdateLog.h"
#include "launcher/UpdateProgress.h"

namespace launcher {

/// The progress of the maintenance modes where no window can be opened: log lines are kept for
/// "updatelog.txt" and printed on the standard output, error boxes go to the standard error.
class ConsoleProgress : public UpdateProgress
{
public:
    ConsoleProgress() { m_log.SetEcho(true); }
    void SetCurrentTask(const std::string&) override {}
    void SetCurrentProgress(int64_t, int64_t) override {}
    void SetTotalTask(const std::string&) override {}
    void SetTotalProgress(int64_t, int64_t) override {}
    void SetUpdateInfo(const std::string&) override {}
    void AddLogLine(const std::string& line) override;
    void AppendToLastLogLine(const std::string& text) override;
    void ShowError(const std::string& message) override;
    [[nodiscard]] bool ProcessMessages() override { return true; }

    [[nodiscard]] const UpdateLog& Log() const { return m_log; }

private:
    UpdateLog m_log;
};

} // namespace launcher
