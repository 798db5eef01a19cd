#pragma once

#include "engine/core/Core.h"
#include "engine/presentation/nodes/NodeManager.h"
#include "engine/presentation/sound/SoundManager.h"
#include "game/model/prototypes/PrototypeRepository.h"
#include "platform/audio/AdrDevice.h"
#include "platform/os/AbsoluteFolders.h"
#include "tests/engine/core/LogCapture.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace testsupport {

/// Prototype files are read as the game reads them: "data/prototype/..." below the working folder.
/// The test gets a fresh working folder of its own, a fresh repository, node and sound manager (an
/// audio device that is mixed by hand only) and a captured log.
class PrototypeFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AdrSetDefaultDevice("manual");
        m_previousFolder = std::filesystem::current_path();
        m_folder = TestFolder() + "/work";
        std::filesystem::create_directories(m_folder);
        std::filesystem::current_path(m_folder);
        platform::AddAbsoluteFolder(TestFolder());
        DestroySingletons();
    }

    void TearDown() override
    {
        DestroySingletons();
        AdrSetDefaultDevice("sdl");
        platform::ClearAddedAbsoluteFolders();
        std::filesystem::current_path(m_previousFolder);
    }

    static void DestroySingletons()
    {
        PrototypeRepository::DestroyInstance();
        NodeManager::DestroyInstance();
        SoundManager::DestroyInstance();
        Core::DestroyInstance();
    }

    /// Writes `contents` to "data/prototype/" + `relativePath` and returns that path.
    std::string WritePrototype(const std::string& relativePath, const std::string& contents)
    {
        const std::string path = "data/prototype/" + relativePath;
        EXPECT_TRUE(WriteTextFile(m_folder + "/" + path, contents));
        return path;
    }

    /// A stuff file: `body` inside the "stuff" element.
    static std::string StuffText(const std::string& body) { return "<stuff>" + body + "</stuff>\n"; }

    /// Writes a stuff file of a kind folder ("weapon", "trap", ...).
    std::string WriteStuff(const std::string& kindFolder, const std::string& name, const std::string& body)
    {
        return WritePrototype("stuff/" + kindFolder + "/" + name, StuffText(body));
    }

    [[nodiscard]] size_t CountLines(const std::string& text) const
    {
        const std::vector<std::string> lines = m_log.Messages();
        return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        }));
    }

    [[nodiscard]] bool Logged(const std::string& text) const { return m_log.Contains(text); }

    std::filesystem::path m_previousFolder;
    std::string m_folder;
    LogCapture m_log;
};

} // namespace testsupport
