// One frame of the scene graph (update plus drawing) for a tree of 2,000 and of 10,000 sprite
// nodes, against drawing the same quads straight through the graphics layer, measured in the same
// run: the "ratio_to_direct" counter says what the node tree, the render list and the sprites cost
// on top of the drawing itself. Its limit is 1.1 at both sizes: the scene's own work (moving the
// nodes, walking the order, building each quad) must stay a tenth of the drawing it feeds, so that
// the engine, not the rasteriser, is never what makes a crowded screen slow.
#include "bench/BenchQuad.h"
#include "engine/core/Core.h"
#include "engine/presentation/scene/DynamicTexture.h"
#include "engine/presentation/scene/Node.h"
#include "engine/presentation/scene/RenderList.h"
#include "platform/hge/hge.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kPerGroup = 49; // each group node moves with 49 children: 50 nodes a group
constexpr int kGroupsPerScreen = 40;

struct Fixture
{
    explicit Fixture(int nodes)
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        hge = hgeCreate(HGE_VERSION);
        hge->System_SetState(HGE_FPS, 0);
        ready = hge->System_Initiate();
        if (!ready)
            return;
        texture = MakeIntrusive<DynamicTexture>(16, 16);
        texture->BeginDraw(0, 0, 0, 0);
        texture->FillRect(0xFF808080u, 0, 0, 0, 0);
        texture->EndDraw();

        const int groups = nodes / (kPerGroup + 1);
        for (int g = 0; g < groups; ++g)
        {
            // Every 40 groups fill the screen once; further screens lie a few pixels aside.
            const int slot = g % kGroupsPerScreen;
            const float shift = static_cast<float>(g / kGroupsPerScreen) * 3.0f;
            IntrusivePtr<Node> group = MakeNode(static_cast<float>(slot % 8) * 90.0f - 360.0f + shift,
                                                static_cast<float>(slot / 8) * 110.0f - 250.0f + shift);
            group->SetMotionVector(Vector3(5.0f, 3.0f, 0.0f));
            for (int c = 0; c < kPerGroup; ++c)
            {
                IntrusivePtr<Node> child = MakeNode(static_cast<float>(c % 7) * 10.0f - 30.0f,
                                                    static_cast<float>(c / 7) * 10.0f - 30.0f);
                child->SetMotionVector(Vector3(-1.0f, 2.0f, 0.0f));
                group->AddChild(child);
            }
            scene.AddToRenderList(group, true, true);
        }
        TakeQuadsFromScene();
    }

    ~Fixture()
    {
        scene.KillLayerRange(0, 0);
        scene.UpdateNodes();
        texture.Reset();
        if (ready)
            hge->System_Shutdown();
        hge->Release();
    }

    IntrusivePtr<Node> MakeNode(float x, float y)
    {
        IntrusivePtr<Node> node = MakeIntrusive<Node>();
        node->SetPosition(Vector3(x, y, 0.0f), true);
        SpriteInfo info;
        info.Set(8.0f, 8.0f, -1.0f, -1.0f);
        node->ApplySpriteInfo(info);
        node->SetTextureObject(texture);
        return node;
    }

    hgeQuad MakeQuad(float x, float y) const { return MakeBenchQuad(x, y, texture->GetTexture()); }

    /// The quads the scene draws now: the nodes move, and the direct drawing must draw the same
    /// quads in the same places (sub-pixel places cost the graphics layer more than whole ones).
    void TakeQuadsFromScene()
    {
        quads.clear();
        for (const IntrusivePtr<SpriteNode>& node : scene.GetNodes())
        {
            const Vector3& p = node->GetWorldPosition();
            quads.push_back(MakeQuad(p.x + 400.0f, p.y + 300.0f));
        }
    }

    void SceneFrame()
    {
        Core::Instance().GetTaskManager()->GetSystemTimer()->Execute();
        scene.UpdateNodes();
        hge->Gfx_BeginScene();
        hge->Gfx_Clear(0);
        scene.RenderScene();
        hge->Gfx_EndScene();
    }

    void DirectFrame()
    {
        hge->Gfx_BeginScene();
        hge->Gfx_Clear(0);
        for (const hgeQuad& quad : quads)
            hge->Gfx_RenderQuad(&quad);
        hge->Gfx_EndScene();
    }

    HGE* hge = nullptr;
    bool ready = false;
    IntrusivePtr<DynamicTexture> texture;
    RenderList scene;
    std::vector<hgeQuad> quads;
};

void BM_SceneUpdateAndRender(benchmark::State& state)
{
    Fixture fixture(static_cast<int>(state.range(0)));
    if (!fixture.ready)
    {
        state.SkipWithError("the graphics layer did not start");
        return;
    }
    using Clock = std::chrono::steady_clock;
    Clock::duration sceneTime{};
    Clock::duration directTime{};
    for (auto _ : state)
    {
        const auto sceneStart = Clock::now();
        fixture.SceneFrame();
        sceneTime += Clock::now() - sceneStart;
        state.PauseTiming();
        fixture.TakeQuadsFromScene();
        state.ResumeTiming();
        const auto directStart = Clock::now();
        fixture.DirectFrame();
        directTime += Clock::now() - directStart;
    }
    const double frames = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["scene_us"] = std::chrono::duration<double, std::micro>(sceneTime).count() / frames;
    state.counters["direct_us"] = std::chrono::duration<double, std::micro>(directTime).count() / frames;
    state.counters["ratio_to_direct"] =
        static_cast<double>(sceneTime.count()) / static_cast<double>(std::max<Clock::rep>(directTime.count(), 1));
}
BENCHMARK(BM_SceneUpdateAndRender)->ArgName("nodes")->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_DirectQuadsBaseline(benchmark::State& state)
{
    Fixture fixture(static_cast<int>(state.range(0)));
    if (!fixture.ready)
    {
        state.SkipWithError("the graphics layer did not start");
        return;
    }
    for (auto _ : state)
        fixture.DirectFrame();
}
BENCHMARK(BM_DirectQuadsBaseline)->ArgName("nodes")->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
