#pragma once

#include "engine/core/Core.h"
#include "engine/core/EngineConfig.h"
#include "engine/core/Timer.h"
#include "engine/presentation/nodes/NodeManager.h"
#include "engine/presentation/scene/Application.h"
#include "engine/presentation/sound/SoundManager.h"
#include "engine/presentation/text/LanguageManager.h"
#include "game/model/faces/UnitFaceRepository.h"
#include "game/model/prototypes/PrototypeRepository.h"
#include "platform/audio/AdrDevice.h"
#include "platform/os/AbsoluteFolders.h"
#include "tests/engine/core/LogCapture.h"
#include "tests/engine/presentation/SceneFixture.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

/// Face elements, packed sets and prototypes are read as the game reads them, below "data" in the
/// working folder, which is the test's own folder. The application runs under SDL's dummy video
/// driver (textures need it), the sound manager on a device mixed by hand, and the game timer runs
/// on the hand-stepped clock.
///
/// Every packed set the test writes cuts its frames from one strip texture 108 pixels wide: frame i
/// is the pixel column i, so a drawn node's texture offset x names its frame.
class FaceFixture : public SceneFixture
{
protected:
    static constexpr int kFrames = 108;

    void SetUp() override
    {
        SceneFixture::SetUp();
        AdrSetDefaultDevice("manual");
        m_previousFolder = std::filesystem::current_path();
        std::filesystem::current_path(TestFolder());
        platform::AddAbsoluteFolder(TestFolder());
        DestroySingletons();
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        Core::Instance().SetStoragePath(TestFolder() + "/");
        EngineConfig::Instance().GetSettings().fullscreen = 0;
        ASSERT_TRUE(Application::Instance().IsInitialized());
        m_gameTimer = Core::Instance().GetGameTimer();
        m_gameTimer->SetRunning(true);
        AdvanceGame(1000);
        ASSERT_TRUE(WriteData("texture/test/strip.tga", Strip()));
        ASSERT_TRUE(WriteData("sound/group_step.xml", "<playlist></playlist>\n"));
    }

    void TearDown() override
    {
        m_gameTimer.Reset();
        DestroySingletons();
        Application::DestroyInstance();
        EngineConfig::DestroyInstance();
        AdrSetDefaultDevice("sdl");
        platform::ClearAddedAbsoluteFolders();
        std::filesystem::current_path(m_previousFolder);
        SceneFixture::TearDown();
    }

    static void DestroySingletons()
    {
        UnitFaceRepository::DestroyInstance();
        PrototypeRepository::DestroyInstance();
        NodeManager::DestroyInstance();
        SoundManager::DestroyInstance();
        LanguageManager::DestroyInstance();
    }

    /// Moves the clock on; both the system and the game timer see it.
    void AdvanceGame(int64_t milliseconds)
    {
        Advance(milliseconds);
        m_gameTimer->Execute();
    }

    [[nodiscard]] uint64_t GameNow() const { return m_gameTimer->GetTime(); }

    /// Writes a file under "data" ("object/packed/a.xml" is "data/object/packed/a.xml").
    [[nodiscard]] static bool WriteData(const std::string& relativeName, const std::string& contents)
    {
        return WriteTextFile(TestFolder() + "/data/" + relativeName, contents);
    }

    /// A packed set "data/object/packed/<name>.xml" of `count` frames cut from the strip; returns
    /// its name as face elements give it.
    static std::string WriteSet(const std::string& name, int count = kFrames)
    {
        std::string text = "<packednodeset><texture>/texture/test/strip.tga</texture><width>108</width>"
                           "<height>1</height><count>" +
                           std::to_string(count) + "</count>";
        for (int frame = 0; frame < count; ++frame)
            text += "<packednode><index>" + std::to_string(frame) + "</index><width>1</width><height>1</height>"
                    "<textureoffsetx>" + std::to_string(frame) + "</textureoffsetx></packednode>";
        text += "</packednodeset>\n";
        const std::string path = "object/packed/" + name + ".xml";
        EXPECT_TRUE(WriteData(path, text));
        return "data/" + path;
    }

    /// A "unitfaceelement" element text.
    static std::string Element(int id, int gender, int category, int lifetime, const std::string& parts)
    {
        return "<unitfaceelement><id>" + std::to_string(id) + "</id><forgender>" + std::to_string(gender) +
               "</forgender><category>" + std::to_string(category) + "</category><lifetime>" +
               std::to_string(lifetime) + "</lifetime>" + parts + "</unitfaceelement>";
    }

    static std::string Part(int type, const std::string& visual)
    {
        return "<part><type>" + std::to_string(type) + "</type><visual>" + visual + "</visual></part>";
    }

    /// Writes "data/prototype/faceelement/<name>" holding a group of the elements.
    static void WriteElements(const std::string& name, const std::string& elements)
    {
        EXPECT_TRUE(WriteData("prototype/faceelement/" + name, "<group>" + elements + "</group>\n"));
    }

    [[nodiscard]] size_t CountLines(const std::string& text) const
    {
        const std::vector<std::string> lines = m_log.Messages();
        return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        }));
    }

    /// The frame a drawn layer node shows (its texture offset in the strip).
    static int FrameOf(const IntrusivePtr<HierarchyNode>& node)
    {
        const SpriteNode* sprite = node->AsSpriteNode();
        return sprite ? static_cast<int>(sprite->GetSpriteInfo().textureOffsetX) : -1;
    }

    LogCapture m_log;
    IntrusivePtr<Timer> m_gameTimer;

private:
    static std::string Strip()
    {
        std::string bytes(18, '\0');
        bytes[2] = 2;
        bytes[12] = static_cast<char>(kFrames);
        bytes[14] = 1;
        bytes[16] = 32;
        bytes[17] = 8;
        for (int x = 0; x < kFrames; ++x)
            bytes += std::string("\x40\x80\xC0\xFF", 4);
        return bytes;
    }

    std::filesystem::path m_previousFolder;
};

} // namespace testsupport
