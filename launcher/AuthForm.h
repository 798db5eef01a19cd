#pragma once

#include "launcher/AuthExchange.h"

#include <memory>
#include <string>

class Fl_Box;
class Fl_Button;
class Fl_Double_Window;
class Fl_Window;

namespace launcher {

class MainForm;

/// "Authorization progress": a small modal window that finds the authorization server, logs in
/// and shows each step. Closes itself after a result 0; otherwise stays with the error shown until
/// "Cancel". Keeps a reference to the main form, which outlives it.
class AuthForm
{
public:
    explicit AuthForm(MainForm& mainForm);
    ~AuthForm();

    /// The login and password to send, each cut to 255 bytes.
    void SetCredentials(const std::string& login, const std::string& password);

    /// Shows the form modally; returns once it was closed. Every show starts from the beginning,
    /// including the discovery.
    void ShowModalForm();
    void Hide();

    [[nodiscard]] bool IsShown() const;
    [[nodiscard]] Fl_Window& Window();
    [[nodiscard]] std::uint8_t FailedFlag() const { return m_exchange.FailedFlag(); }
    [[nodiscard]] const LoginAnswer& Answer() const { return m_exchange.Answer(); }
    [[nodiscard]] std::string StatusText() const { return m_status; }
    /// True while the login runs (finding the server, connecting or waiting for the answer).
    [[nodiscard]] bool IsWorking() const { return m_discovering || m_exchange.IsRunning(); }

    /// "Re-send request to your e-mail": opens the resend page and closes the form.
    void ReSendRequestBtnClick();

private:
    void FormShow();
    void FormHide();
    void SetStatus(const std::string& text);
    static void OnPoll(void* self);

    MainForm& m_mainForm;
    AuthExchange m_exchange;
    std::string m_login;
    std::string m_password;
    std::string m_status;
    bool m_discovering = false;
    std::unique_ptr<Fl_Double_Window> m_window;
    Fl_Box* m_statusLabel = nullptr;
    Fl_Button* m_reSendRequestBtn = nullptr;
    Fl_Button* m_closeBtn = nullptr;
};

} // namespace launcher
