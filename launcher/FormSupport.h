#pragma once

#include <FL/Fl_Button.H>

#include <string>

class Fl_Window;

namespace launcher {

/// A flat button drawn as an underlined navy link, with the hand cursor while the mouse is over it.
class LinkLabel : public Fl_Button
{
public:
    LinkLabel(int x, int y, int w, int h, const char* label);

protected:
    void draw() override;
    int handle(int event) override;
};

/// A status text as a label shows it: the line breaks "\n\r", "\r\n" and "\r" become "\n".
[[nodiscard]] std::string DisplayText(const std::string& text);

/// Shows an error box and waits until it is closed. Under test (CI set) the text goes to the
/// standard error stream instead and nothing waits.
void ShowErrorBox(const std::string& message);

/// Shows `window` modally and returns when it was hidden.
void ShowModal(Fl_Window& window);

/// Saves what `window` shows as a PNG image. False (logged) when it cannot be read or written.
[[nodiscard]] bool SaveWindowImage(Fl_Window& window, const std::string& path);

} // namespace launcher
