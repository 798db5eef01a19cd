/*
 * Builds a pop-up message box from one of three layout files chosen by kind, and pauses the game
 * timer for as long as the box exists. The yes and no buttons store the result text and then close
 * the screen with the matching callback, which runs once the screen has been removed.
 */
#include "engine/presentation/screens/MessageBoxScreen.h"

#include "engine/core/Core.h"
#include "engine/core/Timer.h"

#include <array>
#include <utility>

namespace {

// Indexed by kind; entry 0 is empty, so KindNone has no layout file.
constexpr std::array<const char*, 4> kLayoutFiles = {"", "/gui/confirmscreen.xml", "/gui/infoscreen.xml",
                                                     "/gui/inputscreen.xml"};

void SetGameTimeRunning(bool running)
{
    // Without a game timer, nothing is paused or resumed.
    if (const IntrusivePtr<Timer> timer = Core::Instance().GetGameTimer())
        timer->SetRunning(running);
}

} // namespace

MessageBoxScreen::MessageBoxScreen(int kind, const std::string& text)
    : m_text(text)
{
    SetGameTimeRunning(false);
    // When the layout fails to load, no button handlers are bound.
    if (!LoadLayout(GetLayoutFile(kind)))
        return;
    // The handlers live in components the box owns, so they never outlive it.
    (void)SetComponentHandler("yesbutton", GUIEventClick, [this](IntrusivePtr<GUIComponent>, int, int) { OnYes(); });
    (void)SetComponentHandler("nobutton", GUIEventClick, [this](IntrusivePtr<GUIComponent>, int, int) { OnNo(); });
}

MessageBoxScreen::~MessageBoxScreen()
{
    SetGameTimeRunning(true);
}

std::string MessageBoxScreen::GetLayoutFile(int kind)
{
    // Kinds outside 0..3 give an empty name, as kind 0 does: for example, 3 gives the input layout
    // and 4 gives nothing.
    if (kind < 0 || static_cast<size_t>(kind) >= kLayoutFiles.size())
        return std::string();
    return kLayoutFiles[static_cast<size_t>(kind)];
}

void MessageBoxScreen::SetText(const std::string& text, int font)
{
    const IntrusivePtr<GUIComponent> component = FindComponent("messagetext");
    if (!component)
        return;
    component->SetFont(font);
    component->SetCaption(text);
}

void MessageBoxScreen::SetYesCaption(const std::string& text)
{
    m_yesCaption = text;
    if (const IntrusivePtr<GUIComponent> button = FindComponent("yesbutton"))
        button->SetCaption(text);
}

void MessageBoxScreen::OnYes()
{
    // Only the input box has an edit box; the others are not worth a warning.
    const IntrusivePtr<GUIComponent> editBox = GetRootComponent()->FindChild("editbox");
    m_text = editBox && editBox->IsVisible() ? editBox->GetCaption() : std::string();
    Close(m_yesCallback);
}

void MessageBoxScreen::OnNo()
{
    m_text.clear();
    Close(m_noCallback);
}
