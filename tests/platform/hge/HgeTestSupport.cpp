/*
 * Helpers for the engine-layer tests. FakeClock hands the test driver a time source and a sleep
 * hook that only the test controls. OpenWindow starts the layer headless with frame capture on,
 * and each window it returns goes back through Close. MakeQuad and DrawFrame render quads, and
 * FramePixel reads pixels back from the frame captured last.
 */
#include "tests/platform/hge/HgeTestSupport.h"

#include "platform/hge/HgeTestDriver.h"
#include "platform/os/AbsoluteFolders.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace hgetestsupport {

void FakeClock::Install()
{
    // The sleep hook advances now by the time slept, so the layer sees exactly as much time pass
    // as it slept. Both lambdas capture this, so the clock must outlive its use.
    hgetest::SetClock([this] { return now; },
                      [this](double seconds) {
                          slept += seconds;
                          ++sleeps;
                          now += seconds;
                      });
}

HGE* OpenWindow()
{
    // These are set before hgeCreate and System_Initiate, so SDL initialises with the dummy video
    // driver and the software renderer.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    platform::AddAbsoluteFolder(testsupport::TestFolder());
    HGE* hge = hgeCreate(HGE_VERSION);
    const std::string log = testsupport::TestFolder() + "/hgelog.txt";
    hge->System_SetState(HGE_LOGFILE, log.c_str());
    hge->System_SetState(HGE_TEXTUREFILTER, false);
    if (!hge->System_Initiate()) {
        ADD_FAILURE() << "System_Initiate failed: " << hge->System_GetErrorMessage();
        hge->Release();
        return nullptr;
    }
    hgetest::SetFrameCapture(true);
    return hge;
}

void Close(HGE* hge)
{
    if (hge)
        hge->Release();
}

uint32_t FramePixel(int x, int y)
{
    int width = 0, height = 0;
    const std::vector<uint32_t> pixels = hgetest::LastFrame(width, height);
    // Out-of-range coordinates give 0, and so does any point when nothing was captured and the
    // width and height stay 0.
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    return pixels[static_cast<size_t>(y) * width + x];
}

hgeQuad MakeQuad(float x, float y, float w, float h, HTEXTURE texture, uint32_t color, int blend)
{
    hgeQuad quad{};
    // Each corner pairs a screen position with texture coordinates, from (0,0) at the top left to
    // (1,1) at the bottom right, so the whole texture spans the quad.
    const float corners[4][4] = {{x, y, 0, 0}, {x + w, y, 1, 0}, {x + w, y + h, 1, 1}, {x, y + h, 0, 1}};
    for (int i = 0; i < 4; ++i)
        quad.v[i] = hgeVertex{corners[i][0], corners[i][1], 0.5f, color, corners[i][2], corners[i][3]};
    quad.tex = texture;
    quad.blend = blend;
    return quad;
}

void DrawFrame(HGE* hge, uint32_t background, const std::vector<hgeQuad>& quads)
{
    ASSERT_TRUE(hge->Gfx_BeginScene());
    hge->Gfx_Clear(background);
    for (const hgeQuad& quad : quads)
        hge->Gfx_RenderQuad(&quad);
    hge->Gfx_EndScene();
}

} // namespace hgetestsupport
