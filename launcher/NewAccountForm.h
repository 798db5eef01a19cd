#pragma once

#include <memory>

class Fl_Double_Window;
class Fl_Input;
class Fl_Round_Button;
class Fl_Window;

namespace launcher {

class MainForm;

/// "Create new account": nick, password, e-mail, birthday and sex, sent to the authorization
/// server on "Create" (no answer is read). Keeps a reference to the main form, which outlives it.
class NewAccountForm
{
public:
    explicit NewAccountForm(MainForm& mainForm);
    ~NewAccountForm();

    void ShowModalForm();
    void Hide();
    [[nodiscard]] bool IsShown() const;
    [[nodiscard]] Fl_Window& Window();

    /// "Create": finds the server, sends the account and closes the form.
    void OkButtonClick();

private:
    MainForm& m_mainForm;
    std::unique_ptr<Fl_Double_Window> m_window;
    Fl_Input* m_nickEd = nullptr;
    Fl_Input* m_passwordEd = nullptr;
    Fl_Input* m_emailEd = nullptr;
    Fl_Input* m_dayEd = nullptr;
    Fl_Input* m_monthEd = nullptr;
    Fl_Input* m_yearEd = nullptr;
    Fl_Round_Button* m_isMaleBtn = nullptr;
    Fl_Round_Button* m_isFemaleBtn = nullptr;
    bool m_sending = false;
};

} // namespace launcher
