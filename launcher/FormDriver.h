#pragma once

#include <string>
#include <vector>

namespace launcher {

class MainForm;

/// Drives the launcher's forms from a script, as a person would click them: for the window test
/// and for the run command on a machine without a display. One step per line:
///   wait login | wait update | wait auth-done     wait until the panel shows / the login ended
///   timeout SECONDS                               the limit of the waits after it (default 60)
///   login NAME PASSWORD                           type into the login panel
///   click update | enter | newaccount | create | cancel | resend
///   shot FILE | shot-auth FILE | shot-newaccount FILE   save a window's image as PNG
///   key escape                                    press Escape in the front window
///   properties                                    print the main window's title, icon title and class
///   quit                                          close the main window
/// A step after a click waits until the click has returned, unless the click opened a modal form,
/// whose steps then follow, or the step is a key (pressed while the click runs). Blank lines and
/// lines beginning with "#" are skipped. A wait that is not met within its limit (a minute unless
/// a "timeout" step says otherwise; counted in ticks of the form's loop, so a busy machine only
/// lengthens it) ends the program with exit code 3, as does a window that closes before the
/// script's last step ran.
class FormDriver
{
public:
    FormDriver(MainForm& form, std::vector<std::string> steps);
    ~FormDriver();

    /// Reads the script file; false (logged) when it cannot be read.
    [[nodiscard]] static bool LoadScript(const std::string& path, std::vector<std::string>& steps);

    void Start();
    /// True when a step failed or the script did not run to its end.
    [[nodiscard]] bool Failed() const { return m_failed || m_next < m_steps.size(); }

private:
    static void OnTick(void* self);
    void Tick();
    /// Runs the step; false when it waits and must be tried again, or when it was a click that
    /// already moved on to the next step before clicking.
    [[nodiscard]] bool Run(const std::string& step);
    void Fail(const std::string& why);
    void PrintWindowProperties();
    /// How many of the modal forms (authorization, new account) are shown.
    [[nodiscard]] int ShownModalForms() const;

    MainForm& m_form;
    std::vector<std::string> m_steps;
    std::size_t m_next = 0;
    int m_waitedTicks = 0;
    /// The limit of a wait, in seconds of ticks ("timeout").
    int m_waitSeconds = 60;
    bool m_failed = false;
    bool m_running = false;
    /// For each click still running (innermost last): the modal forms shown when it began. While a
    /// click runs, later steps wait unless it opened a modal form of its own: they belong to that form.
    std::vector<int> m_clicks;
};

} // namespace launcher
