#pragma once

#include <string>

namespace testsupport {

/// An Xvfb server on a free display for the life of this object (for window tests on machines
/// with or without a display of their own).
class XvfbProcess
{
public:
    XvfbProcess();
    ~XvfbProcess();
    XvfbProcess(const XvfbProcess&) = delete;
    XvfbProcess& operator=(const XvfbProcess&) = delete;

    /// False when Xvfb is not installed or did not start.
    [[nodiscard]] bool Running() const { return !m_display.empty(); }
    /// ":<n>", the value for DISPLAY.
    [[nodiscard]] const std::string& Display() const { return m_display; }

private:
    int m_pid = -1;
    std::string m_display;
};

} // namespace testsupport
