#pragma once

#include "engine/core/Singleton.h"

#include <functional>
#include <string>

/// Buttons of a system message box.
enum class EMessageBoxButtons
{
    Ok,
    YesNo,
};

/// Icon of a system message box.
enum class EMessageBoxIcon
{
    None,
    Information,
    Stop,
};

/// The button that closed a system message box.
enum class EMessageBoxAnswer
{
    Ok,
    Yes,
    No,
};

/// The services of the window library that the engine core needs but must not link: the clipboard
/// and system message boxes. The presentation layer fills the hooks when it starts (over SDL); until
/// then the clipboard cannot be opened and message boxes only go to the log. Every text crossing a
/// hook is UTF-8.
class PlatformHooks : public Singleton<PlatformHooks>
{
public:
    /// Puts text on the clipboard; false when the clipboard cannot be opened.
    std::function<bool(const std::string& utf8)> m_setClipboardText;
    /// Reads the clipboard's text; false when it cannot be opened or holds no text.
    std::function<bool(std::string& utf8)> m_getClipboardText;
    /// Shows a modal message box (no owner window) and returns the button pressed.
    std::function<EMessageBoxAnswer(const std::string& text, const std::string& caption, EMessageBoxButtons buttons,
                                     EMessageBoxIcon icon)>
        m_showMessageBox;

private:
    friend Singleton<PlatformHooks>;
    PlatformHooks() = default;
};
