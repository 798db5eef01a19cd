/*
 * Helpers shared by the launcher's forms: a link-styled button, normalizing of status line breaks,
 * an error box that goes to the standard error stream under CI, a modal show that spins its own
 * event loop, and a window capture that reads the shown pixels back and hands them to WritePng.
 * ShowModal keeps calling Fl::wait, so timeouts such as the form driver's ticks keep firing while
 * a modal form is up.
 */
#include "launcher/FormSupport.h"

#include "launcher/PngWriter.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace launcher {

LinkLabel::LinkLabel(int x, int y, int w, int h, const char* label) : Fl_Button(x, y, w, h, label)
{
    box(FL_NO_BOX);
    down_box(FL_NO_BOX);
    labelcolor(FL_DARK_BLUE);
    align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
    visible_focus(0);
}

void LinkLabel::draw()
{
    draw_box();
    draw_label();
    if (!label())
        return;
    fl_font(labelfont(), labelsize());
    int textWidth = 0;
    int textHeight = 0;
    fl_measure(label(), textWidth, textHeight, 0);
    // Estimated baseline: the vertical middle plus half the label size; y 10, h 20 and size 14
    // give 10 + 17 = 27.
    const int baseline = y() + (h() + labelsize()) / 2;
    fl_color(active_r() ? labelcolor() : fl_inactive(labelcolor()));
    // The underline starts at the box's left inset and spans the label width that fl_measure
    // returned.
    fl_line(x() + Fl::box_dx(box()), baseline, x() + Fl::box_dx(box()) + textWidth, baseline);
}

int LinkLabel::handle(int event)
{
    if (event == FL_ENTER)
    {
        window()->cursor(FL_CURSOR_HAND);
        return 1;
    }
    if (event == FL_LEAVE)
    {
        window()->cursor(FL_CURSOR_DEFAULT);
        return 1;
    }
    return Fl_Button::handle(event);
}

std::string DisplayText(const std::string& text)
{
    std::string shown;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == '\n' || c == '\r')
        {
            shown += '\n';
            const char next = i + 1 < text.size() ? text[i + 1] : 0;
            // Two different break characters fold into one "\n" ("\r\n", "\n\r"), while "\n\n" or
            // "\r\r" stay two breaks.
            if ((next == '\n' || next == '\r') && next != c)
                ++i;
            continue;
        }
        shown += c;
    }
    return shown;
}

void ShowErrorBox(const std::string& message)
{
    // Any value of CI, even an empty one, turns the box into a log line.
    if (std::getenv("CI"))
    {
        std::fprintf(stderr, "Error box: %s\n", message.c_str());
        return;
    }
    fl_alert("%s", message.c_str());
}

void ShowModal(Fl_Window& window)
{
    window.set_modal();
    window.show();
    while (window.shown())
        Fl::wait();
}

bool SaveWindowImage(Fl_Window& window, const std::string& path)
{
    if (!window.shown())
        return false;
    // A window just shown (a modal form opened by the step before) is mapped by the X server some
    // time later, and only a mapped and drawn window has pixels to read: an unmapped one reads back
    // blank. Wait for its first expose, then draw it whole before reading.
    window.wait_for_expose();
    window.redraw();
    // A few rounds of event handling let the redraw and pending expose work finish before the
    // flush.
    for (int i = 0; i < 5; ++i)
        Fl::check();
    Fl::flush();
    window.make_current();
    const int width = window.w();
    const int height = window.h();
    // Three bytes per pixel (RGB); the size is computed in size_t so that width times height
    // cannot overflow int.
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    if (!fl_read_image(rgb.data(), 0, 0, width, height))
    {
        std::fprintf(stderr, "Cannot read the window's image for \"%s\"\n", path.c_str());
        return false;
    }
    return WritePng(path, width, height, rgb);
}

} // namespace launcher
