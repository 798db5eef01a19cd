// The battle's ground, a rectangle of one colour of 3000 x 1500 (the levels' ground nodes,
// object/levelgen/ground-*.xml), drawn through the graphics layer with the camera at the map's
// middle and scrolled to each of its edges, at window scale 1 and 1.8, against drawing just its part
// on the screen as a quad of its own, measured in the same run. Four of them a frame, as a level
// with overlapping ground layers draws. The "ratio_to_visible" counter's limit is 1.2 everywhere:
// the ground must cost about a fill of what the screen shows of it, wherever the camera stands,
// not a scaled copy of its whole size.
#include "platform/hge/HgeTestDriver.h"
#include "platform/hge/hge.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace {

constexpr float kGroundWidth = 3000.0f;
constexpr float kGroundHeight = 1500.0f;
constexpr uint32_t kGroundColour = 0xFF6E6E6A;
constexpr float kScreenWidth = 800.0f;
constexpr float kScreenHeight = 600.0f;
constexpr int kLayers = 4;

/// The ground's top left corner on the screen for each camera place (a sub-pixel position, as the
/// camera scrolls): its middle, then the left, right, top and bottom edge 100 pixels in.
constexpr float kPlaces[][2] = {{-1100.37f, -450.71f}, {100.37f, -450.55f}, {-2299.61f, -450.45f},
                                {-1100.5f, 100.45f}, {-1100.25f, -999.3f}};
constexpr const char* kPlaceNames[] = {"middle", "left", "right", "top", "bottom"};

hgeQuad Rectangle(float left, float top, float right, float bottom)
{
    hgeQuad quad{};
    const float corners[4][2] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    for (int i = 0; i < 4; ++i)
        quad.v[i] = hgeVertex{corners[i][0], corners[i][1], 0.5f, kGroundColour, 0.0f, 0.0f};
    quad.blend = BLEND_DEFAULT;
    return quad;
}

struct Fixture
{
    Fixture(int windowWidth, int windowHeight)
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        hge = hgeCreate(HGE_VERSION);
        hge->System_SetState(HGE_FPS, 0);
        hge->System_SetState(HGE_SCREENWIDTH, static_cast<int>(kScreenWidth));
        hge->System_SetState(HGE_SCREENHEIGHT, static_cast<int>(kScreenHeight));
        ready = hge->System_Initiate() && hgetest::SetWindowSize(windowWidth, windowHeight);
    }

    ~Fixture()
    {
        if (ready)
            hge->System_Shutdown();
        hge->Release();
    }

    void Frame(const hgeQuad& quad)
    {
        hge->Gfx_BeginScene();
        hge->Gfx_Clear(0);
        for (int i = 0; i < kLayers; ++i)
            hge->Gfx_RenderQuad(&quad);
        hge->Gfx_EndScene();
    }

    HGE* hge = nullptr;
    bool ready = false;
};

void BM_GroundAgainstItsVisiblePart(benchmark::State& state)
{
    const int place = static_cast<int>(state.range(0));
    const float scale = static_cast<float>(state.range(1)) / 10.0f;
    Fixture fixture(static_cast<int>(kScreenWidth * scale), static_cast<int>(kScreenHeight * scale));
    if (!fixture.ready)
    {
        state.SkipWithError("the graphics layer did not start");
        return;
    }
    state.SetLabel(kPlaceNames[place]);
    const float left = kPlaces[place][0];
    const float top = kPlaces[place][1];
    const hgeQuad ground = Rectangle(left, top, left + kGroundWidth, top + kGroundHeight);
    const hgeQuad visible = Rectangle(std::max(left, 0.0f), std::max(top, 0.0f),
                                      std::min(left + kGroundWidth, kScreenWidth),
                                      std::min(top + kGroundHeight, kScreenHeight));
    using Clock = std::chrono::steady_clock;
    Clock::duration groundTime{};
    Clock::duration visibleTime{};
    // The first frames make the layer's white texel and SDL's buffers; they count for neither.
    fixture.Frame(ground);
    fixture.Frame(visible);
    bool groundFirst = true;
    for (auto _ : state)
    {
        // Taking turns at going first, so that neither pays more often for what the other left behind.
        for (bool drawGround : {groundFirst, !groundFirst})
        {
            const auto start = Clock::now();
            fixture.Frame(drawGround ? ground : visible);
            (drawGround ? groundTime : visibleTime) += Clock::now() - start;
        }
        groundFirst = !groundFirst;
    }
    const double frames = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["ground_us"] = std::chrono::duration<double, std::micro>(groundTime).count() / frames;
    state.counters["visible_us"] = std::chrono::duration<double, std::micro>(visibleTime).count() / frames;
    state.counters["ratio_to_visible"] =
        static_cast<double>(groundTime.count()) / static_cast<double>(std::max<Clock::rep>(visibleTime.count(), 1));
}
BENCHMARK(BM_GroundAgainstItsVisiblePart)
    ->ArgNames({"place", "scale_x10"})
    ->ArgsProduct({{0, 1, 2, 3, 4}, {10, 18}})
    ->Unit(benchmark::kMillisecond);

} // namespace
