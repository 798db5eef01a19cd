#pragma once

#include "platform/hge/hge.h"

#include <cstdint>
#include <string>
#include <vector>

namespace hgetestsupport {

/// An injected clock: time moves only when the layer sleeps or a test advances it.
struct FakeClock {
    double now = 0;
    double slept = 0;
    int sleeps = 0;
    void Install();
};

/// Opens the layer under SDL's dummy video driver with the software renderer, frames captured,
/// the log in the test's folder. Released by Close.
[[nodiscard]] HGE* OpenWindow();
void Close(HGE* hge);

/// The pixel (x, y) of the last captured frame, ARGB; 0 when there is none.
[[nodiscard]] uint32_t FramePixel(int x, int y);

/// A quad covering (x, y, w, h) with the whole texture, one colour, a blend mode.
[[nodiscard]] hgeQuad MakeQuad(float x, float y, float w, float h, HTEXTURE texture, uint32_t color, int blend);

/// Draws one frame on the screen: clear with `background`, the quads, end of scene.
void DrawFrame(HGE* hge, uint32_t background, const std::vector<hgeQuad>& quads);

} // namespace hgetestsupport
