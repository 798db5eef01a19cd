#pragma once

#include "engine/core/BaseFile.h"
#include "engine/core/Core.h"
#include "engine/core/EngineConfig.h"
#include "engine/core/MemoryFile.h"
#include "engine/core/Timer.h"
#include "engine/presentation/nodes/NodeManager.h"
#include "engine/presentation/scene/Application.h"
#include "engine/presentation/scene/Keyframe.h"
#include "engine/presentation/sound/SoundManager.h"
#include "engine/presentation/text/IconManager.h"
#include "engine/presentation/text/LanguageManager.h"
#include "game/battle/BattleGame.h"
#include "game/battle/BattleUnit.h"
#include "game/battle/BattleUnitView.h"
#include "game/client/BattleLink.h"
#include "game/client/OwnPlayerData.h"
#include "game/model/faces/UnitFaceRepository.h"
#include "game/model/items/GameContainer.h"
#include "game/model/items/Stuff.h"
#include "game/model/map/MapView.h"
#include "game/model/prototypes/PrototypeRepository.h"
#include "game/model/units/Unit.h"
#include "platform/audio/AdrDevice.h"
#include "platform/hge/HgeTestDriver.h"
#include "platform/os/AbsoluteFolders.h"
#include "platform/os/Clock.h"
#include "tests/engine/core/LogCapture.h"
#include "tests/support/BuildPath.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

/// The battle's units and traps over the game's own data set (prototypes, language, node files,
/// icons in the build's program folder), the application under SDL's dummy video driver, the sound
/// manager on a device mixed by hand, and a hand-stepped clock: one tick is one millisecond, and the
/// system and game timers see it when the test advances it. The log is captured.
class BattleFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        AdrSetDefaultDevice("manual");
        m_previousFolder = std::filesystem::current_path();
        ASSERT_TRUE(EnterProgramFolder());
        platform::AddAbsoluteFolder(TestFolder());
        s_ticks = 1000;
        platform::SetClockOverride([] { return s_ticks; }, 1000);
        platform::SetSleepOverride([](uint32_t) {});
        DestroySingletons();
        // The game's peers and files use 16-bit string lengths; the client switches them on at start.
        BaseFile::SetShortStringLengths(true);
        m_log = std::make_unique<LogCapture>();
        Core::Instance().SetStoragePath(TestFolder() + "/");
        EngineConfig::Instance().GetSettings().fullscreen = 0;
        ASSERT_TRUE(Application::Instance().IsInitialized());
        Core::Instance().GetGameTimer()->SetRunning(true);
        Advance(1000);
        PrototypeRepository::Instance().LoadAll();
        // The map view's root in the render list: its nodes run their keyframes on each scene step.
        MapView::Instance().SetMap(20, 20, nullptr);
    }

    void TearDown() override
    {
        DestroySingletons();
        m_log.reset();
        BaseFile::SetShortStringLengths(false);
        AdrSetDefaultDevice("sdl");
        platform::ClearAddedAbsoluteFolders();
        std::filesystem::current_path(m_previousFolder);
        platform::SetSleepOverride(nullptr);
        platform::SetClockOverride(nullptr, 0);
    }

    /// The node's children as nodes, in the children set's order.
    static std::vector<IntrusivePtr<Node>> ChildrenOf(const IntrusivePtr<Node>& node)
    {
        std::vector<IntrusivePtr<Node>> children;
        if (node->GetChildren())
            for (const IntrusivePtr<HierarchyNode>& child : *node->GetChildren())
                children.push_back(StaticPointerCast<Node>(child));
        return children;
    }

    static void DestroySingletons()
    {
        BattleGame::DestroyInstance();
        BattleLink::DestroyInstance();
        OwnPlayerData::DestroyInstance();
        MapView::DestroyInstance();
        UnitFaceRepository::DestroyInstance();
        PrototypeRepository::DestroyInstance();
        NodeManager::DestroyInstance();
        SoundManager::DestroyInstance();
        LanguageManager::DestroyInstance();
        IconManager::DestroyInstance();
        Application::DestroyInstance();
        EngineConfig::DestroyInstance();
        Core::DestroyInstance();
    }

    /// Moves the clock on; the system and the game timer see it, and the scene takes a step (nodes
    /// run their keyframes).
    static void Advance(int64_t milliseconds)
    {
        s_ticks += milliseconds;
        Core::Instance().GetSystemTimer()->Execute();
        Core::Instance().GetGameTimer()->Execute();
        Application::Instance().UpdateScene();
    }

    [[nodiscard]] static int64_t GameNow() { return static_cast<int64_t>(Core::Instance().GetGameTimer()->GetTime()); }
    [[nodiscard]] static int64_t SystemNow()
    {
        return static_cast<int64_t>(Core::Instance().GetSystemTimer()->GetTime());
    }

    /// A battle unit with these values, its `Unit` of `id` and `owner`.
    [[nodiscard]] static IntrusivePtr<BattleUnit> MakeUnit(uint64_t id, uint64_t owner = 100, int16_t hitPoints = 50,
                                                          float maxHitPoints = 100.0f)
    {
        IntrusivePtr<BattleUnit> unit = MakeIntrusive<BattleUnit>();
        unit->SetUnit(MakeIntrusive<Unit>(id, owner));
        unit->GetCondition().hitPoints = hitPoints;
        unit->GetStats().stats[2] = maxHitPoints;
        return unit;
    }

    /// An item of the data set's prototype `prototypeId` with `id`.
    [[nodiscard]] static IntrusivePtr<Stuff> MakeStuff(uint64_t id, uint16_t prototypeId)
    {
        IntrusivePtr<Stuff> stuff = MakeIntrusive<Stuff>();
        stuff->SetPrototype(prototypeId);
        stuff->SetId(id);
        return stuff;
    }

    /// The bytes of a record file that the test game server's coders wrote at build time.
    [[nodiscard]] static IntrusivePtr<MemoryFile> Records(const std::string& name)
    {
        std::ifstream file(std::string(TARVIK_BATTLE_RECORDS) + "/" + name, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_FALSE(bytes.empty()) << name;
        IntrusivePtr<MemoryFile> stream = MakeIntrusive<MemoryFile>();
        stream->Write(bytes.data(), static_cast<int32_t>(bytes.size()));
        stream->Seek(0, BaseFile::Begin);
        return stream;
    }

    /// Where a node standing on `cell` is put under the map view's root: its point, in front of the
    /// cells above it.
    [[nodiscard]] static Vector3 PlaceOf(CellPoint cell)
    {
        const Vector2 point = MapView::Instance().CellToScreen(cell, false);
        return Vector3(point.x, point.y, -point.y);
    }

    /// Width and height of a captured frame.
    static constexpr int kFrameWidth = 800;
    static constexpr int kFrameHeight = 600;

    /// Steps `frames` frames of 10 ms each, drawing them, and gives the last one's pixels (row by row,
    /// kFrameWidth a row); empty, with a failure, when a frame failed or had another size.
    [[nodiscard]] static std::vector<uint32_t> CaptureFrames(int frames)
    {
        hgetest::SetFrameCapture(true);
        bool stopped = false;
        for (int frame = 0; frame < frames && !stopped; ++frame)
        {
            Advance(10);
            stopped = hgetest::StepFrame();
        }
        hgetest::SetFrameCapture(false);
        int width = 0;
        int height = 0;
        std::vector<uint32_t> pixels = hgetest::LastFrame(width, height);
        if (stopped || width != kFrameWidth || height != kFrameHeight)
        {
            ADD_FAILURE() << "frame " << width << " x " << height << (stopped ? ", the program stopped" : "");
            pixels.clear();
        }
        return pixels;
    }

    /// The colour of the last colour keyframe of `node`; 0 when it has none.
    [[nodiscard]] static uint32_t LastColorKeyframe(const Node& node, int64_t* time = nullptr)
    {
        uint32_t color = 0;
        for (const IntrusivePtr<Keyframe>& keyframe : node.GetKeyframes())
            if (keyframe->HasColor())
            {
                color = keyframe->GetColor();
                if (time)
                    *time = keyframe->GetTime();
            }
        return color;
    }

    [[nodiscard]] bool Logged(const std::string& text) const { return m_log->Contains(text); }
    [[nodiscard]] int CountLogged(const std::string& text) const
    {
        int count = 0;
        for (const std::string& line : m_log->Messages())
            if (line.find(text) != std::string::npos)
                ++count;
        return count;
    }

    static inline int64_t s_ticks = 0;
    std::unique_ptr<LogCapture> m_log;

private:
    std::filesystem::path m_previousFolder;
};

} // namespace testsupport
