/*
 * Builds the small modal form for creating an account and sends what it holds. The fields are
 * preset, partly from the launcher settings. Create reads the fields, converts the text to the
 * system code page, checks the birthday numbers, finds the authorization server through the main
 * form and sends the data. The main form owns this form and holds the server address it shares.
 */
#include "launcher/NewAccountForm.h"

#include "launcher/AuthServerDiscovery.h"
#include "launcher/FormSupport.h"
#include "launcher/MainForm.h"
#include "launcher/NewAccountSender.h"
#include "launcher/TypedText.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Round_Button.H>

namespace launcher {

namespace {

// Puts a right-aligned caption to the left of a single-line edit box, then sets the box's length
// limit and its preset text.
Fl_Input* AddEdit(int y, const char* caption, int width, int maximum, const char* preset)
{
    auto* label = new Fl_Box(4, y, 70, 24, caption);
    label->align(FL_ALIGN_RIGHT | FL_ALIGN_INSIDE);
    auto* edit = new Fl_Input(80, y, width, 24);
    edit->maximum_size(maximum);
    edit->value(preset);
    // Setting the text puts the cursor behind it, which scrolls a long preset to its end.
    edit->position(0);
    return edit;
}

} // namespace

NewAccountForm::NewAccountForm(MainForm& mainForm) : m_mainForm(mainForm)
{
    const LauncherSettings& settings = mainForm.Settings();
    // The size is fixed. Widgets created below become children of this window until end.
    m_window = std::make_unique<Fl_Double_Window>(226, 224, "Create new account");
    m_nickEd = AddEdit(10, "Nick:", 138, 14, "user");
    m_passwordEd = AddEdit(40, "Password:", 138, 25, settings.newAccountPassword.c_str());
    m_emailEd = AddEdit(70, "e-mail:", 138, 25, settings.newAccountEmail.c_str());
    auto* birthday = new Fl_Box(4, 100, 70, 24, "Birthday:");
    birthday->align(FL_ALIGN_RIGHT | FL_ALIGN_INSIDE);
    m_dayEd = new Fl_Input(80, 100, 30, 24);
    m_dayEd->maximum_size(2);
    m_dayEd->value("1");
    m_monthEd = new Fl_Input(114, 100, 30, 24);
    m_monthEd->maximum_size(2);
    m_monthEd->value("1");
    m_yearEd = new Fl_Input(148, 100, 70, 24);
    m_yearEd->maximum_size(4);
    m_yearEd->value("1980");
    m_isMaleBtn = new Fl_Round_Button(80, 132, 70, 24, "Male");
    m_isMaleBtn->type(FL_RADIO_BUTTON);
    // setonly makes Male the selected one of the two radio buttons.
    m_isMaleBtn->setonly();
    m_isFemaleBtn = new Fl_Round_Button(150, 132, 74, 24, "Female");
    m_isFemaleBtn->type(FL_RADIO_BUTTON);
    auto* okButton = new Fl_Return_Button(63, 180, 100, 30, "Create");
    okButton->callback([](Fl_Widget*, void* self) { static_cast<NewAccountForm*>(self)->OkButtonClick(); }, this);
    m_window->end();
    // The close box only hides the form, so the main form can show the same one again.
    m_window->callback([](Fl_Widget*, void* self) { static_cast<NewAccountForm*>(self)->Hide(); }, this);
}

NewAccountForm::~NewAccountForm() = default;

Fl_Window& NewAccountForm::Window()
{
    return *m_window;
}

bool NewAccountForm::IsShown() const
{
    return m_window->shown();
}

void NewAccountForm::ShowModalForm()
{
    const Fl_Window& main = m_mainForm.Window();
    // Centred over the main window: a main window at 100,100 measuring 813 by 630 puts the 226 by
    // 224 form at 393,303.
    m_window->position(main.x() + (main.w() - m_window->w()) / 2, main.y() + (main.h() - m_window->h()) / 2);
    ShowModal(*m_window);
}

void NewAccountForm::Hide()
{
    if (m_window->shown())
        m_window->hide();
}

void NewAccountForm::OkButtonClick()
{
    // Fl::check inside the send runs events, so a second click on Create could re-enter this
    // handler; m_sending makes it ignore that click.
    if (m_sending)
        return;
    NewAccountData data;
    data.nick = ToSystemCodePage(m_nickEd->value());
    data.password = ToSystemCodePage(m_passwordEd->value());
    data.email = ToSystemCodePage(m_emailEd->value());
    data.male = m_isMaleBtn->value() != 0;
    // Year, month and day are checked in that order. The first one ParseDecimalField rejects is
    // reported, and nothing is sent.
    for (auto [edit, field] : {std::pair{m_yearEd, &data.year}, {m_monthEd, &data.month}, {m_dayEd, &data.day}})
    {
        if (!ParseDecimalField(edit->value(), *field))
        {
            ShowErrorBox(std::string("'") + edit->value() + "' is not a valid integer value");
            return;
        }
    }
    // A failed discovery leaves the form open.
    if (!DiscoverAuthServer(m_mainForm.Settings().webHost, m_mainForm.Switches().localhost, m_mainForm.AuthAddress(),
                            m_mainForm))
        return;
    m_sending = true;
    // The callback keeps the windows serviced while the data is sent.
    const ENewAccountResult result = SendNewAccount(m_mainForm.AuthAddress(), data, [] {
        Fl::check();
        return true;
    });
    m_sending = false;
    // Other results show no message here. The form closes in every case that reached the send.
    if (result == ENewAccountResult::CannotConnect)
        ShowErrorBox("Error: cannot connect to authorization server");
    else if (result == ENewAccountResult::CannotSend)
        ShowErrorBox("Error: cannot send data to authorization server");
    Hide();
}

} // namespace launcher
