/*
 * Runs a form script from an FLTK timeout that fires every tenth of a second: Start arms it,
 * OnTick re-arms it and calls Tick, and Tick runs at most one step per tick through Run, moving to
 * the next step when Run returns true. A wait that is not met counts ticks against the limit set
 * by "timeout". A click moves past its own step before it calls the form, because the call may run
 * a nested event loop whose ticks must run the following steps. m_clicks records the modal forms
 * shown when each running click began. Fail logs, stops the ticks and closes the main form.
 */
#include "launcher/FormDriver.h"

#include "launcher/AuthForm.h"
#include "launcher/FormSupport.h"
#include "launcher/MainForm.h"
#include "launcher/NewAccountForm.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <utility>

namespace launcher {

namespace {

constexpr double kTickSeconds = 0.1;
// Must stay the inverse of kTickSeconds: the wait limit in ticks is m_waitSeconds times this, so
// 60 seconds allow 600 tries.
constexpr int kTicksPerSecond = 10;
// A day: far beyond any wait, and the ticks it makes still fit an int.
constexpr int kMaximumWaitSeconds = 86400;

} // namespace

FormDriver::FormDriver(MainForm& form, std::vector<std::string> steps) : m_form(form), m_steps(std::move(steps))
{
}

FormDriver::~FormDriver()
{
    // A pending tick would otherwise call a driver that no longer exists.
    Fl::remove_timeout(OnTick, this);
}

bool FormDriver::LoadScript(const std::string& path, std::vector<std::string>& steps)
{
    std::ifstream in(path);
    if (!in)
    {
        std::fprintf(stderr, "Cannot read the form script \"%s\"\n", path.c_str());
        return false;
    }
    std::string line;
    // Appends to `steps` and never clears it; a trailing "\r" is cut so files with Windows line
    // ends give the same steps.
    while (std::getline(in, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line[0] != '#')
            steps.push_back(line);
    }
    return true;
}

void FormDriver::Start()
{
    Fl::add_timeout(kTickSeconds, OnTick, this);
}

void FormDriver::OnTick(void* self)
{
    // Re-armed first: a step may open a modal form whose own loop must keep the script going.
    Fl::repeat_timeout(kTickSeconds, OnTick, self);
    static_cast<FormDriver*>(self)->Tick();
}

void FormDriver::Tick()
{
    // m_running stops a tick raised by a nested loop inside a step from starting another step; a
    // click clears it itself so that its nested loop can go on.
    if (m_running || m_failed || m_next >= m_steps.size())
        return;
    const std::string step = m_steps[m_next];
    // A key can be pressed at any time, also while a click (a download) runs.
    if (!m_clicks.empty() && ShownModalForms() <= m_clicks.back() && step.rfind("key ", 0) != 0)
        return;
    m_running = true;
    // A click advances m_next inside Run and returns false, so a changed m_next marks a step that
    // is done rather than one still waiting.
    const std::size_t index = m_next;
    if (Run(step))
    {
        std::fprintf(stderr, "Form script: %s\n", step.c_str());
        ++m_next;
        m_waitedTicks = 0;
    }
    else if (m_next == index && ++m_waitedTicks > m_waitSeconds * kTicksPerSecond)
    {
        Fail("gave up waiting at \"" + step + "\"");
    }
    m_running = false;
}

bool FormDriver::Run(const std::string& step)
{
    std::istringstream words(step);
    std::string verb;
    std::string what;
    words >> verb >> what;
    // An unknown wait or key returns true after Fail, so it is never retried as a wait.
    if (verb == "wait")
    {
        if (what == "login")
            return m_form.IsLoginPanelShown();
        if (what == "update")
            return m_form.IsUpdatePanelShown();
        if (what == "auth-done")
            return m_form.Auth().IsShown() ? !m_form.Auth().IsWorking() : true;
        Fail("unknown wait \"" + what + "\"");
        return true;
    }
    if (verb == "timeout")
    {
        int seconds = 0;
        std::istringstream number(what);
        // The eof check refuses trailing text such as "5s"; the upper bound keeps the limit times
        // ten ticks within an int.
        if (!(number >> seconds) || !number.eof() || seconds <= 0 || seconds > kMaximumWaitSeconds)
            Fail("the timeout \"" + what + "\" is no number of seconds from 1 to " +
                 std::to_string(kMaximumWaitSeconds));
        else
            m_waitSeconds = seconds;
        return true;
    }
    if (verb == "login")
    {
        std::string password;
        // A missing password gives an empty one.
        words >> password;
        m_form.SetLoginTexts(what, password);
        return true;
    }
    if (verb == "properties")
    {
        PrintWindowProperties();
        return true;
    }
    if (verb == "key")
    {
        if (what != "escape")
        {
            Fail("unknown key \"" + what + "\"");
            return true;
        }
        // As the window system delivers a key: to the focused widget, then as a shortcut.
        static char escapeText[] = "\x1b";
        Fl::e_keysym = FL_Escape;
        Fl::e_original_keysym = FL_Escape;
        Fl::e_text = escapeText;
        Fl::e_length = 1;
        Fl::e_state = 0;
        // The first window is the front one, such as a shown modal form; the main window serves
        // when none is listed.
        Fl_Window* window = Fl::first_window();
        Fl::handle(FL_KEYBOARD, window ? window : &m_form.Window());
        return true;
    }
    if (verb == "shot" || verb == "shot-auth" || verb == "shot-newaccount")
    {
        Fl_Window& window = verb == "shot"        ? m_form.Window()
                            : verb == "shot-auth" ? m_form.Auth().Window()
                                                  : m_form.NewAccount().Window();
        if (!SaveWindowImage(window, what))
            Fail("cannot save \"" + what + "\"");
        return true;
    }
    // Clicks may run a nested loop (a modal form, a download): the step counts as done before.
    ++m_next;
    m_waitedTicks = 0;
    m_running = false;
    std::fprintf(stderr, "Form script: %s\n", step.c_str());
    m_clicks.push_back(ShownModalForms());
    if (verb == "click" && what == "update")
        m_form.UpdateButtonClick();
    else if (verb == "click" && what == "enter")
        m_form.StartBtnClick();
    else if (verb == "click" && what == "newaccount")
        m_form.NewAccountBtnClick(0);
    else if (verb == "click" && what == "create")
        m_form.NewAccount().OkButtonClick();
    else if (verb == "click" && what == "cancel")
        m_form.Auth().Hide();
    else if (verb == "click" && what == "resend")
        m_form.Auth().ReSendRequestBtnClick();
    else if (verb == "quit")
        m_form.FormClose();
    else
        Fail("unknown step \"" + step + "\"");
    // Popped when the click returns, so later steps of the outer script stop waiting on it.
    m_clicks.pop_back();
    return false;
}

void FormDriver::PrintWindowProperties()
{
    // Read back from the X server: what a task bar or window manager sees.
    const Window window = fl_xid(&m_form.Window());
    std::string title;
    std::string iconTitle;
    std::string windowClass;
    char* text = nullptr;
    // The strings X returns are owned by the caller and freed with XFree; a missing property
    // leaves its text empty.
    if (XFetchName(fl_display, window, &text) && text)
    {
        title = text;
        XFree(text);
    }
    text = nullptr;
    if (XGetIconName(fl_display, window, &text) && text)
    {
        iconTitle = text;
        XFree(text);
    }
    XClassHint hint{};
    if (XGetClassHint(fl_display, window, &hint))
    {
        windowClass = hint.res_class ? hint.res_class : "";
        // Both class strings are freed even though only the class part is printed.
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    std::fprintf(stderr, "Window properties: title \"%s\", icon title \"%s\", class \"%s\"\n", title.c_str(),
                 iconTitle.c_str(), windowClass.c_str());
}

int FormDriver::ShownModalForms() const
{
    return (m_form.Auth().IsShown() ? 1 : 0) + (m_form.NewAccount().IsShown() ? 1 : 0);
}

void FormDriver::Fail(const std::string& why)
{
    std::fprintf(stderr, "Form script failed: %s\n", why.c_str());
    m_failed = true;
    Fl::remove_timeout(OnTick, this);
    m_form.FormClose();
}

} // namespace launcher
