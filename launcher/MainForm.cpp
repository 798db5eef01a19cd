/*
 * Builds and drives the launcher's main window. The constructor parses the switches and settings,
 * builds the web view and three panels that share one rectangle below it (progress, update,
 * login), creates the authorization and new-account forms, and schedules one timer tick. That tick
 * either runs a maintenance mode and ends, or creates the Updater, checks for updates and shows
 * the update or login panel. The Updater reports back through the UpdateProgress overrides at the
 * end of the file and calls ProcessMessages to keep the window responsive. Terminate is the way
 * out: it records the exit code, flags the close and hides the windows, so the FLTK loop ends.
 */
#include "launcher/MainForm.h"

#include "launcher/AccountPages.h"
#include "launcher/AuthForm.h"
#include "launcher/AuthProtocol.h"
#include "launcher/ClientStart.h"
#include "launcher/FormSupport.h"
#include "launcher/Maintenance.h"
#include "launcher/NewAccountForm.h"
#include "launcher/TypedText.h"
#include "launcher/Updater.h"
#include "platform/os/Process.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Help_View.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Progress.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Secret_Input.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Display.H>
#include <FL/x.H>

#include <cstdio>
#include <utility>

namespace launcher {

namespace {

constexpr int kWidth = 813;
constexpr int kHeight = 630;
// The panels start at y 500 and take the remaining 130 pixels. With -showlog the log takes the 120
// pixels above them, leaving the web view 380.
constexpr int kPanelTop = 500;
constexpr int kLogHeight = 120;
constexpr double kStartPagePollSeconds = 0.1;

// The one main form; the web view's link hook has no user data of its own.
MainForm* g_mainForm = nullptr;

// Shown instead of the start page when no web host is set or when its page arrived empty.
const char* kNoStartPage =
    "<html><body><h2>Tarvik</h2><p>The start page of the game's web host could not be loaded.</p></body></html>";

// copy_label keeps its own copy, so a caption built in a temporary string stays valid. The redraw
// makes the new text appear at once.
void SetCaption(Fl_Widget* widget, const std::string& caption)
{
    widget->copy_label(caption.c_str());
    widget->redraw();
}

} // namespace

MainForm::MainForm(std::vector<std::string> arguments, std::string programFolder, std::string launcherPath)
    : m_arguments(std::move(arguments)), m_programFolder(std::move(programFolder)),
      m_launcherPath(std::move(launcherPath))
{
    // Set first: the account buttons and the web view's link hook reach the form only through this
    // pointer.
    g_mainForm = this;
    // Parsed before Build, which sizes the web view and hides the log by the showlog switch.
    m_switches = ParseSwitches(m_arguments);
    // The maintenance modes are run from a command line: their lines go there too, as without a window.
    m_updateLog.SetEcho(m_switches.mk || m_switches.compare);
    // Loaded before NewAccountForm reads its presets from it and before FormCreate needs the web
    // host.
    m_settings = LauncherSettings::Load(m_programFolder);
    Build();
    // Created after Build has ended the main window's group, so these forms' windows are top-level
    // windows and not children of the main one.
    m_authForm = std::make_unique<AuthForm>(*this);
    m_newAccountForm = std::make_unique<NewAccountForm>(*this);
    FormCreate();
}

MainForm::~MainForm()
{
    // Both timeouts carry this form as their data. Removing them keeps a pending tick or poll from
    // reaching a destroyed form.
    Fl::remove_timeout(OnTimer, this);
    Fl::remove_timeout(OnStartPage, this);
    g_mainForm = nullptr;
}

void MainForm::Build()
{
    // Widgets created with new while this window's group is open become its children, and the
    // window deletes them. Only the window and the log buffer are held by unique pointers.
    m_window = std::make_unique<Fl_Double_Window>(kWidth, kHeight, "Tarvik Launcher v.0.5");
    m_window->iconlabel(kApplicationTitle);
    m_window->callback(OnClose, this);

    const int browserHeight = m_switches.showlog ? kPanelTop - kLogHeight : kPanelTop;
    m_webBrowser = new Fl_Help_View(0, 0, kWidth, browserHeight);
    // The link hook gets no user data, hence the global form pointer.
    m_webBrowser->link(OnLink);

    m_logBuffer = std::make_unique<Fl_Text_Buffer>();
    m_log = new Fl_Text_Display(0, browserHeight, kWidth, kLogHeight);
    m_log->buffer(m_logBuffer.get());
    m_log->scrollbar_align(FL_ALIGN_RIGHT);
    m_log->textsize(12);
    if (!m_switches.showlog)
        m_log->hide();

    const int panelHeight = kHeight - kPanelTop;
    // The progress panel is the visible one at start. The update and login panels below cover the
    // same rectangle and start hidden; ShowPanels picks one later.
    m_progressPanel = new Fl_Group(0, kPanelTop, kWidth, panelHeight);
    m_progressPanel->box(FL_FLAT_BOX);
    m_currentTaskLabel = new Fl_Box(20, kPanelTop + 10, kWidth - 40, 22, "Loading synchronization data...");
    m_currentTaskLabel->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
    m_currentTaskProgress = new Fl_Progress(20, kPanelTop + 34, kWidth - 40, 18);
    m_currentTaskProgress->selection_color(FL_DARK_BLUE);
    m_totalProgressLabel = new Fl_Box(20, kPanelTop + 62, kWidth - 40, 22, "Checking for updates...");
    m_totalProgressLabel->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
    m_totalProgress = new Fl_Progress(20, kPanelTop + 86, kWidth - 40, 18);
    m_totalProgress->selection_color(FL_DARK_BLUE);
    // A maximum of 0 until the Updater reports a total.
    m_totalProgress->maximum(0);
    m_progressPanel->end();

    m_updatePanel = new Fl_Group(0, kPanelTop, kWidth, panelHeight);
    m_updatePanel->box(FL_FLAT_BOX);
    m_updateTitle = new Fl_Box(20, kPanelTop + 10, kWidth - 40, 44,
                               "New update is available. You have to download it in order to play the game. "
                               "Click \"UPDATE\" to proceed.");
    m_updateTitle->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_WRAP);
    m_updateInfo = new Fl_Box(20, kPanelTop + 60, 500, 24);
    m_updateInfo->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
    m_updateButton = new Fl_Return_Button(kWidth - 180, kPanelTop + 70, 160, 40, "UPDATE");
    // The callbacks get this form as their user data and forward to the member handlers.
    m_updateButton->callback([](Fl_Widget*, void* self) { static_cast<MainForm*>(self)->UpdateButtonClick(); }, this);
    m_updatePanel->end();
    m_updatePanel->hide();

    m_loginPanel = new Fl_Group(0, kPanelTop, kWidth, panelHeight);
    m_loginPanel->box(FL_FLAT_BOX);
    m_loginEd = new Fl_Input(100, kPanelTop + 20, 180, 26, "Login:");
    m_loginEd->maximum_size(static_cast<int>(kMaximumLoginLength));
    // FL_WHEN_CHANGED runs the callback on every keystroke, so the start button follows what is
    // typed.
    m_loginEd->when(FL_WHEN_CHANGED);
    m_loginEd->callback([](Fl_Widget*, void* self) { static_cast<MainForm*>(self)->LoginEdChange(); }, this);
    m_passwordEd = new Fl_Secret_Input(100, kPanelTop + 56, 180, 26, "Password:");
    m_passwordEd->maximum_size(static_cast<int>(kMaximumPasswordLength));
    m_passwordEd->when(FL_WHEN_CHANGED);
    m_passwordEd->callback([](Fl_Widget*, void* self) { static_cast<MainForm*>(self)->LoginEdChange(); }, this);
    m_startBtn = new Fl_Return_Button(300, kPanelTop + 20, 170, 62, "ENTER GAME");
    m_startBtn->labelfont(FL_BOLD);
    m_startBtn->callback([](Fl_Widget*, void* self) { static_cast<MainForm*>(self)->StartBtnClick(); }, this);
    // Stays inactive until LoginEdChange finds both boxes complete.
    m_startBtn->deactivate();

    struct AccountControl
    {
        Fl_Button** control;
        const char* caption;
        int tag;
        int x;
        int y;
    };
    // Tag 0 is the new-account button and 1 to 3 are the three links below. NewAccountBtnClick
    // turns the tag into a form or an account page.
    m_newAccountBtn = new Fl_Button(490, kPanelTop + 20, 120, 26, "New Account");
    m_newAccountBtn->box(FL_THIN_UP_BOX);
    const AccountControl links[] = {
        {&m_changePassBtn, "Change password", 1, 490, kPanelTop + 56},
        {&m_forgotPassBtn, "Forgot your password?", 2, 640, kPanelTop + 20},
        {&m_changeEmailBtn, "Change e-mail", 3, 640, kPanelTop + 56},
    };
    for (const AccountControl& link : links)
        *link.control = new LinkLabel(link.x, link.y, 170, 26, link.caption);
    // Each control keeps its tag as its argument, and the shared callback reads it back from the
    // widget. That is why the callback gets no user data and goes through g_mainForm.
    for (Fl_Button* control : {m_newAccountBtn, m_changePassBtn, m_forgotPassBtn, m_changeEmailBtn})
    {
        const long tag = control == m_newAccountBtn ? 0 : control == m_changePassBtn ? 1 : control == m_forgotPassBtn ? 2 : 3;
        control->argument(tag);
        control->callback(
            [](Fl_Widget* widget, void*) {
                if (g_mainForm)
                    g_mainForm->NewAccountBtnClick(static_cast<int>(widget->argument()));
            },
            nullptr);
    }
    m_loginPanel->end();
    m_loginPanel->hide();

    // Ends the window's group, so widgets and windows created later are not added to it.
    m_window->end();
}

Fl_Window& MainForm::Window()
{
    return *m_window;
}

unsigned long MainForm::WindowId() const
{
    // Returns 0 while the window is not shown, because it has no X window then.
    return m_window->shown() ? static_cast<unsigned long>(fl_xid(m_window.get())) : 0;
}

void MainForm::Show()
{
    // Centred on the screen.
    m_window->position((Fl::w() - kWidth) / 2, (Fl::h() - kHeight) / 2);
    m_window->show();
}

void MainForm::Raise()
{
    // show on a shown window raises it; a hidden window stays hidden.
    if (m_window->shown())
        m_window->show();
}

void MainForm::FormCreate()
{
    m_closeRequested = false;
    // Only the packing mode skips the start page; the compare mode still loads it.
    if (!m_switches.mk)
        LoadStartPage();
    // The mode runs on the first tick of the one-second timer.
    Fl::add_timeout(1.0, OnTimer, this);
}

void MainForm::LoadStartPage()
{
    // Without a web host there is nothing to fetch. The built-in page is shown at once and no poll
    // is scheduled.
    if (m_settings.webHost.empty())
    {
        m_webBrowser->value(kNoStartPage);
        return;
    }
    // Fetched in the background: a slow web host must not hold up the window or the update check.
    m_startPage.Start(m_settings.webHost + kStartPagePath);
    // OnStartPage polls every 0.1 s until the loader hands over a result.
    Fl::add_timeout(kStartPagePollSeconds, OnStartPage, this);
}

void MainForm::OnStartPage(void* self)
{
    auto* form = static_cast<MainForm*>(self);
    std::string page;
    // While TakePage reports no result, the poll is scheduled again. Once it delivers, the timeout
    // is not repeated.
    if (!form->m_startPage.TakePage(page))
    {
        Fl::repeat_timeout(kStartPagePollSeconds, OnStartPage, self);
        return;
    }
    // An empty page counts as a failed load.
    form->m_webBrowser->value(page.empty() ? kNoStartPage : page.c_str());
}

const char* MainForm::OnLink(Fl_Widget*, const char* uri)
{
    // The page stays; its links open in the system's web browser.
    if (g_mainForm && uri)
        g_mainForm->Navigate(uri);
    // Returning null tells Fl_Help_View not to follow the link itself.
    return nullptr;
}

void MainForm::Navigate(const std::string& pathOrAddress)
{
    std::string address = pathOrAddress;
    const bool absolute = address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0;
    if (!address.empty() && address[0] == '/')
        address = m_settings.webHost + address;
    else if (!absolute && address.find(':') == std::string::npos)
        address = m_settings.webHost + kStartPagePath + address;  // a link relative to the start page
    // Only http and https addresses are handed to the system browser.
    if (address.rfind("http://", 0) != 0 && address.rfind("https://", 0) != 0)
    {
        std::fprintf(stderr, "Not opening \"%s\": not a web address\n", address.c_str());
        return;
    }
    AddLogLine("Opening " + address);
    if (!platform::OpenInBrowser(address))
        AddLogLine("Cannot start the web browser");
}

void MainForm::OnTimer(void* self)
{
    static_cast<MainForm*>(self)->timerTimer();
}

void MainForm::timerTimer()
{
    // The maintenance modes skip the updater and end the program with the mode's exit code.
    if (m_switches.mk || m_switches.compare)
    {
        Terminate(RunMaintenanceMode(m_switches, m_arguments, m_programFolder, *this));
        return;
    }

    UpdateSettings settings;
    settings.webHost = m_settings.webHost;
    settings.installFolder = m_programFolder;
    settings.launcherPath = m_launcherPath;
    settings.detectUpdateServer = !m_switches.nodetectip;
    m_updater = std::make_unique<Updater>(settings, *this);
    // -ssync skips the check. ShowPanels also ignores the updater under that switch, so the login
    // panel follows.
    if (!m_switches.ssync)
    {
        // A fatal check result ends the program with exit code 1; any other result goes on to the
        // panels.
        if (m_updater->CheckForUpdates() == UpdateCheckResult::Fatal)
        {
            Terminate(1);
            return;
        }
    }
    ShowPanels();
}

bool MainForm::IsLoginPanelShown() const
{
    return m_loginPanel->visible();
}

bool MainForm::IsUpdatePanelShown() const
{
    return m_updatePanel->visible();
}

void MainForm::ShowPanels()
{
    // Without an updater, or with -ssync, no update counts as needed and the login panel is shown.
    const bool updateNeeded = !m_switches.ssync && m_updater && m_updater->IsUpdateNeeded();
    m_progressPanel->hide();
    if (updateNeeded)
    {
        m_loginPanel->hide();
        m_updatePanel->show();
    }
    else
    {
        m_updatePanel->hide();
        m_loginPanel->show();
    }
    // Re-evaluates the start button for the panel just shown.
    LoginEdChange();
    m_window->redraw();
}

void MainForm::UpdateButtonClick()
{
    // Nothing can be done before the timer tick has created the updater.
    if (!m_updater)
        return;
    // The progress panel stays up while Update runs and reports through the overrides below.
    m_updatePanel->hide();
    m_progressPanel->show();
    if (!m_updater->Update())
    {
        ShowError("Updating failed. See updatelog.txt for details");
        Terminate(1);
        return;
    }
    if (m_updater->LauncherReplaced())
    {
        // The client puts the new launcher in place and starts it again.
        m_clientArguments.clear();
        m_startClient = true;
        Terminate(0);
        return;
    }
    // After an update that kept the launcher, the panels are chosen again, which asks
    // IsUpdateNeeded anew.
    ShowPanels();
}

// Both edit boxes call this on each change, and ShowPanels and SetLoginTexts call it as well.
// IsLoginComplete alone decides whether ENTER GAME is active.
void MainForm::LoginEdChange()
{
    // Lengths count characters: in the code page the servers use, one byte each.
    if (IsLoginComplete(ToSystemCodePage(m_loginEd->value()), ToSystemCodePage(m_passwordEd->value())))
        m_startBtn->activate();
    else
        m_startBtn->deactivate();
}

void MainForm::SetLoginTexts(const std::string& login, const std::string& password)
{
    m_loginEd->value(login.c_str());
    m_passwordEd->value(password.c_str());
    // Setting a value does not run the edit callbacks, so the button state is refreshed here.
    LoginEdChange();
}

void MainForm::StartBtnClick()
{
    // Also called directly, not only by the button, so an inactive button is checked here too.
    if (!m_startBtn->active())
        return;
    // The servers know names in the system's code page; the client converts its own arguments.
    m_authForm->SetCredentials(ToSystemCodePage(m_loginEd->value()), ToSystemCodePage(m_passwordEd->value()));
    m_authForm->ShowModalForm();
    // A nonzero failure flag leaves the main form as it is.
    if (m_authForm->FailedFlag() != 0)
        return;
    const LoginAnswer& answer = m_authForm->Answer();
    // The client gets the login as typed, together with the answer's host, port and ticket.
    m_clientArguments = BuildClientArguments(answer.host, answer.port, m_loginEd->value(), TicketText(answer.ticket));
    // The client starts only after Terminate has ended the loop, when the program reads
    // HasClientStart and ClientArguments.
    m_startClient = true;
    Terminate(0);
}

void MainForm::NewAccountBtnClick(int tag)
{
    // With -nafrm the new-account button opens the built-in form. Tag 0 without that switch, and
    // every other tag, opens an account page.
    if (tag == 0 && m_switches.nafrm)
    {
        m_newAccountForm->ShowModalForm();
        return;
    }
    const std::string path = AccountPagePath(tag);
    // A tag with no page gives an empty path and does nothing.
    if (!path.empty())
        Navigate(path);
}

void MainForm::OnClose(Fl_Widget*, void* self)
{
    // FLTK hands an Escape that no widget used to the window's callback: the main form ends only
    // when it is closed, so Escape does nothing here.
    if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape)
        return;
    static_cast<MainForm*>(self)->FormClose();
}

void MainForm::FormClose()
{
    m_closeRequested = true;
    Terminate(0);
}

void MainForm::Terminate(int exitCode)
{
    // m_closeRequested makes ProcessMessages return false, so an update loop that calls it can
    // stop. Hiding every window ends the FLTK loop.
    m_exitCode = exitCode;
    m_closeRequested = true;
    // If Terminate comes before the first tick, for example when the window is closed within the
    // first second, the pending tick is dropped and no update starts.
    Fl::remove_timeout(OnTimer, this);
    m_authForm->Hide();
    m_newAccountForm->Hide();
    m_window->hide();
}

void MainForm::FormDestroy()
{
    // A log that cannot be written is reported where that fails; nothing more can be done here.
    static_cast<void>(m_updateLog.Save(m_programFolder));
}

void MainForm::SetCurrentTask(const std::string& caption)
{
    SetCaption(m_currentTaskLabel, caption);
}

void MainForm::SetCurrentProgress(int64_t position, int64_t maximum)
{
    // FLTK's progress bar takes floats, so the counts are converted: 3 of 12 fills a quarter of
    // the bar.
    m_currentTaskProgress->maximum(static_cast<float>(maximum));
    m_currentTaskProgress->value(static_cast<float>(position));
}

void MainForm::SetTotalTask(const std::string& caption)
{
    SetCaption(m_totalProgressLabel, caption);
}

void MainForm::SetTotalProgress(int64_t position, int64_t maximum)
{
    m_totalProgress->maximum(static_cast<float>(maximum));
    m_totalProgress->value(static_cast<float>(position));
}

void MainForm::SetUpdateInfo(const std::string& caption)
{
    SetCaption(m_updateInfo, caption);
}

void MainForm::AddLogLine(const std::string& line)
{
    m_updateLog.AddLine(line);
    // The separator goes only between lines, so the display does not begin with an empty line.
    if (m_logBuffer->length() > 0)
        m_logBuffer->append("\n");
    m_logBuffer->append(line.c_str());
    // Moves the cursor to the end and scrolls to it, so the newest line stays in view.
    m_log->insert_position(m_logBuffer->length());
    m_log->show_insert_position();
}

void MainForm::AppendToLastLogLine(const std::string& text)
{
    m_updateLog.AppendToLastLine(text);
    // The text goes onto the last line with no separator and no scrolling.
    m_logBuffer->append(text.c_str());
}

void MainForm::ShowError(const std::string& message)
{
    ShowErrorBox(message);
}

bool MainForm::ProcessMessages()
{
    // Runs the pending events once without waiting, then reports whether work may go on. It
    // returns false after Terminate or the close box.
    Fl::check();
    return !m_closeRequested;
}

} // namespace launcher
