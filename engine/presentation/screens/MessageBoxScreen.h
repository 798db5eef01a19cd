#pragma once

#include "engine/presentation/screens/Screen.h"

#include <string>

/// The pop-up for questions, information and text input, built from the layout file of its kind.
/// It stops game time while it exists, and its yes and no buttons close it and then call back the
/// code that opened it, which reads the box's text (the edit box's caption after yes).
///
/// Game time is paused and resumed without counting: of two boxes open at once, the first one
/// destroyed already lets game time run again.
class MessageBoxScreen : public Screen
{
public:
    enum Kind
    {
        KindNone = 0,
        KindConfirm = 1,
        KindInfo = 2,
        KindInput = 3,
    };

    /// Pauses the game timer, loads the kind's layout and, when it loaded, binds the click of
    /// "yesbutton" and "nobutton". An unknown kind has no layout: the box stays not ready.
    MessageBoxScreen(int kind, const std::string& text);
    /// Sets the game timer running again.
    ~MessageBoxScreen() override;

    /// The layout file of a kind; empty for kind 0 and for values outside the table.
    [[nodiscard]] static std::string GetLayoutFile(int kind);

    /// Sets the font index and then the caption of "messagetext" (warns when it is missing).
    void SetText(const std::string& text, int font);
    /// Stores the caption and sets it on "yesbutton" when there is one.
    void SetYesCaption(const std::string& text);

    void SetYesCallback(CloseCallback callback) { m_yesCallback = std::move(callback); }
    void SetNoCallback(CloseCallback callback) { m_noCallback = std::move(callback); }

    /// The text given at construction; after yes the edit box's caption (empty without a visible
    /// edit box), after no an empty text.
    [[nodiscard]] const std::string& GetText() const { return m_text; }
    [[nodiscard]] const std::string& GetYesCaption() const { return m_yesCaption; }

private:
    void OnYes();
    void OnNo();

    CloseCallback m_yesCallback;
    CloseCallback m_noCallback;
    std::string m_text;
    std::string m_yesCaption;
};
