/*
 * The modal authorization progress window. ShowModalForm centres it on the main form and runs the
 * FLTK loop until the window is hidden. FormShow resets the exchange, discovers the server and
 * starts the exchange, polled by a 20 ms timer. OnPoll stops re-arming once the exchange ends: it
 * hides the window on success, or shows the resend button when the account awaits confirmation.
 * Cancel, the close box and success all hide the window, which ends the loop; FormHide then drops
 * the timer and stops the exchange.
 */
#include "launcher/AuthForm.h"

#include "launcher/AccountPages.h"
#include "launcher/AuthServerDiscovery.h"
#include "launcher/FormSupport.h"
#include "launcher/MainForm.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>

namespace launcher {

namespace {

constexpr double kPollSeconds = 0.02;

std::string ShortString(const std::string& text)
{
    // Credentials are cut to 255 bytes.
    return text.size() > 255 ? text.substr(0, 255) : text;
}

} // namespace

AuthForm::AuthForm(MainForm& mainForm)
    : m_mainForm(mainForm),
      m_exchange([this](const std::string& text) { SetStatus(text); },
                 [] {
                     // Let the window draw "Sending data to ..." before the send.
                     Fl::check();
                 })
{
    // Widgets created with new before end() join the window's group, which deletes them with the
    // window.
    m_window = std::make_unique<Fl_Double_Window>(362, 83, "Authorization progress");
    m_statusLabel = new Fl_Box(4, 2, 354, 46);
    m_statusLabel->align(FL_ALIGN_CENTER | FL_ALIGN_INSIDE | FL_ALIGN_WRAP);
    m_reSendRequestBtn = new Fl_Button(8, 52, 250, 26, "Re-send request to your e-mail");
    m_reSendRequestBtn->box(FL_FLAT_BOX);
    m_reSendRequestBtn->labelfont(FL_BOLD);
    m_reSendRequestBtn->callback([](Fl_Widget*, void* self) { static_cast<AuthForm*>(self)->ReSendRequestBtnClick(); },
                                 this);
    m_reSendRequestBtn->hide();
    m_closeBtn = new Fl_Button(274, 52, 80, 26, "Cancel");
    m_closeBtn->callback([](Fl_Widget*, void* self) { static_cast<AuthForm*>(self)->Hide(); }, this);
    m_window->end();
    // Escape and the window's close box act as "Cancel".
    m_window->callback([](Fl_Widget*, void* self) { static_cast<AuthForm*>(self)->Hide(); }, this);
}

AuthForm::~AuthForm()
{
    // Removes the timer so that a pending OnPoll cannot reach a destroyed form.
    Fl::remove_timeout(OnPoll, this);
}

void AuthForm::SetCredentials(const std::string& login, const std::string& password)
{
    m_login = ShortString(login);
    m_password = ShortString(password);
}

Fl_Window& AuthForm::Window()
{
    return *m_window;
}

bool AuthForm::IsShown() const
{
    return m_window->shown();
}

void AuthForm::ShowModalForm()
{
    const Fl_Window& main = m_mainForm.Window();
    // For example, a main form 800 wide at x 100 gives the 362-wide window x = 100 + 219 = 319.
    m_window->position(main.x() + (main.w() - m_window->w()) / 2, main.y() + (main.h() - m_window->h()) / 2);
    m_window->set_modal();
    m_window->show();
    FormShow();
    // Any path that hides the window ends this loop, so FormHide always runs afterwards.
    while (m_window->shown())
        Fl::wait();
    FormHide();
}

void AuthForm::FormShow()
{
    m_reSendRequestBtn->hide();
    SetStatus("");
    // A new login: the failed flag stays 1 until a result 0 arrives.
    m_exchange.Reset();
    m_discovering = true;
    const bool found = DiscoverAuthServer(m_mainForm.Settings().webHost, m_mainForm.Switches().localhost,
                                          m_mainForm.AuthAddress(), m_mainForm);
    m_discovering = false;
    // Without a server, no exchange or timer starts; the window stays open until it is cancelled.
    if (!found)
        return;
    const AuthServerAddress& address = m_mainForm.AuthAddress();
    m_exchange.Start(address.host, address.port, m_login, m_password);
    Fl::add_timeout(kPollSeconds, OnPoll, this);
}

void AuthForm::OnPoll(void* self)
{
    auto* form = static_cast<AuthForm*>(self);
    // A zero wait keeps the FLTK loop from blocking on the socket.
    form->m_exchange.Poll(0);
    if (form->m_exchange.IsRunning())
    {
        Fl::repeat_timeout(kPollSeconds, OnPoll, self);
        return;
    }
    if (form->m_exchange.State() == AuthExchange::EState::Succeeded)
    {
        form->Hide();
        return;
    }
    // A Refused exchange leaves the window open on its error text; only the account-disabled
    // answer adds the resend button.
    if (form->m_exchange.OffersResend())
        form->m_reSendRequestBtn->show();
}

void AuthForm::ReSendRequestBtnClick()
{
    const LoginAnswer& answer = m_exchange.Answer();
    m_mainForm.Navigate(ResendActivationAddress(m_mainForm.Settings().webHost, m_login, answer.year, answer.month,
                                                answer.day));
    Hide();
}

void AuthForm::Hide()
{
    if (m_window->shown())
        m_window->hide();
}

void AuthForm::FormHide()
{
    Fl::remove_timeout(OnPoll, this);
    m_exchange.Stop();
}

void AuthForm::SetStatus(const std::string& text)
{
    m_status = text;
    // copy_label makes FLTK keep its own copy, since the temporary string dies after this line.
    m_statusLabel->copy_label(DisplayText(text).c_str());
    m_window->redraw();
}

} // namespace launcher
