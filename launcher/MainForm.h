#pragma once

#include "launcher/AuthServerDiscovery.h"
#include "launcher/CommandLine.h"
#include "launcher/LauncherSettings.h"
#include "launcher/StartPageLoader.h"
#include "launcher/UpdateLog.h"
#include "launcher/UpdateProgress.h"

#include <memory>
#include <string>
#include <vector>

class Fl_Box;
class Fl_Button;
class Fl_Double_Window;
class Fl_Group;
class Fl_Help_View;
class Fl_Input;
class Fl_Progress;
class Fl_Return_Button;
class Fl_Secret_Input;
class Fl_Text_Buffer;
class Fl_Text_Display;
class Fl_Widget;
class Fl_Window;

namespace launcher {

class AuthForm;
class NewAccountForm;
class Updater;

/// The launcher's main window: the start page, the progress, update and login panels, the log,
/// and the account buttons. Runs the update through the Updater and reports its progress; opens
/// the authorization form on "ENTER GAME" and, after a login, leaves the client's arguments for
/// the program to start once the window is gone.
class MainForm : public UpdateProgress
{
public:
    /// The application's title: the main window's icon title and every window's class.
    static constexpr const char* kApplicationTitle = "Tarvik";

    /// `arguments` is the whole command line; `programFolder` ends with "/".
    MainForm(std::vector<std::string> arguments, std::string programFolder, std::string launcherPath);
    ~MainForm() override;

    void Show();
    [[nodiscard]] Fl_Window& Window();
    /// The X window id, for the instance block.
    [[nodiscard]] unsigned long WindowId() const;
    /// Raises and shows the window (a second launcher asked for it).
    void Raise();

    /// Saves the log to "updatelog.txt" in the program folder; called once the loop ended.
    void FormDestroy();

    /// What to start when the loop ended: the client's arguments after a login, or an empty list
    /// with StartClientPlain set after a self-update of the launcher.
    [[nodiscard]] bool HasClientStart() const { return m_startClient; }
    [[nodiscard]] const std::vector<std::string>& ClientArguments() const { return m_clientArguments; }
    [[nodiscard]] int ExitCode() const { return m_exitCode; }

    [[nodiscard]] const LauncherSwitches& Switches() const { return m_switches; }
    [[nodiscard]] const LauncherSettings& Settings() const { return m_settings; }
    [[nodiscard]] AuthServerAddress& AuthAddress() { return m_authAddress; }
    [[nodiscard]] AuthForm& Auth() { return *m_authForm; }
    [[nodiscard]] NewAccountForm& NewAccount() { return *m_newAccountForm; }

    /// Opens an address of the web host (a path beginning with "/") or a full address in the
    /// system's web browser.
    void Navigate(const std::string& pathOrAddress);

    // Panels and buttons, for the form driver.
    [[nodiscard]] bool IsLoginPanelShown() const;
    [[nodiscard]] bool IsUpdatePanelShown() const;
    void SetLoginTexts(const std::string& login, const std::string& password);
    void UpdateButtonClick();
    void StartBtnClick();
    void NewAccountBtnClick(int tag);
    /// The window's close box: the form may always close; a running download stops at its next chunk.
    void FormClose();

    // UpdateProgress
    void SetCurrentTask(const std::string& caption) override;
    void SetCurrentProgress(int64_t position, int64_t maximum) override;
    void SetTotalTask(const std::string& caption) override;
    void SetTotalProgress(int64_t position, int64_t maximum) override;
    void SetUpdateInfo(const std::string& caption) override;
    void AddLogLine(const std::string& line) override;
    void AppendToLastLogLine(const std::string& text) override;
    void ShowError(const std::string& message) override;
    [[nodiscard]] bool ProcessMessages() override;

private:
    void Build();
    void FormCreate();
    void LoadStartPage();
    void timerTimer();
    void LoginEdChange();
    void ShowPanels();
    void Terminate(int exitCode);

    static void OnTimer(void* self);
    static void OnStartPage(void* self);
    static void OnClose(Fl_Widget* widget, void* self);
    static const char* OnLink(Fl_Widget* view, const char* uri);

    std::vector<std::string> m_arguments;
    std::string m_programFolder;
    std::string m_launcherPath;
    LauncherSwitches m_switches;
    LauncherSettings m_settings;
    AuthServerAddress m_authAddress;
    bool m_closeRequested = false;
    bool m_startClient = false;
    int m_exitCode = 0;
    std::vector<std::string> m_clientArguments;
    std::unique_ptr<Updater> m_updater;
    StartPageLoader m_startPage;
    UpdateLog m_updateLog;

    // The log's text buffer outlives the window, whose log display detaches from it when destroyed.
    std::unique_ptr<Fl_Text_Buffer> m_logBuffer;
    std::unique_ptr<Fl_Double_Window> m_window;
    Fl_Help_View* m_webBrowser = nullptr;
    Fl_Group* m_progressPanel = nullptr;
    Fl_Box* m_currentTaskLabel = nullptr;
    Fl_Progress* m_currentTaskProgress = nullptr;
    Fl_Box* m_totalProgressLabel = nullptr;
    Fl_Progress* m_totalProgress = nullptr;
    Fl_Group* m_updatePanel = nullptr;
    Fl_Box* m_updateTitle = nullptr;
    Fl_Box* m_updateInfo = nullptr;
    Fl_Return_Button* m_updateButton = nullptr;
    Fl_Text_Display* m_log = nullptr;
    Fl_Group* m_loginPanel = nullptr;
    Fl_Input* m_loginEd = nullptr;
    Fl_Secret_Input* m_passwordEd = nullptr;
    Fl_Return_Button* m_startBtn = nullptr;
    Fl_Button* m_newAccountBtn = nullptr;
    Fl_Button* m_changePassBtn = nullptr;
    Fl_Button* m_forgotPassBtn = nullptr;
    Fl_Button* m_changeEmailBtn = nullptr;

    std::unique_ptr<AuthForm> m_authForm;
    std::unique_ptr<NewAccountForm> m_newAccountForm;
};

} // namespace launcher
