#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace testsupport {

/// How the screens' pictures are checked: the pixels of an 800 x 600 frame (0xAARRGGBB) inside a
/// rectangle that pass a colour test.
struct Rgb
{
    uint32_t r;
    uint32_t g;
    uint32_t b;
};

template <typename Match>
int CountPixels(const std::vector<uint32_t>& pixels, int left, int top, int right, int bottom, Match match)
{
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
        {
            const uint32_t pixel = pixels[static_cast<size_t>(y * 800 + x)];
            count += match(Rgb{pixel >> 16 & 0xFFu, pixel >> 8 & 0xFFu, pixel & 0xFFu}) ? 1 : 0;
        }
    return count;
}

/// Light text: white and the pale cream of the data set's labels.
inline bool IsLightText(Rgb c)
{
    return c.r > 0xB0 && c.g > 0xB0 && c.b > 0x90;
}

/// The golden face of the data set's buttons.
inline bool IsGold(Rgb c)
{
    return c.r > 0xA0 && c.g > 0x80 && c.b < 0x70;
}

} // namespace testsupport
