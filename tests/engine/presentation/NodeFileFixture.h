#pragma once

#include "engine/core/EngineConfig.h"
#include "engine/presentation/nodes/NodeManager.h"
#include "engine/presentation/scene/Application.h"
#include "platform/os/AbsoluteFolders.h"
#include "tests/engine/presentation/SceneFixture.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

/// Node and packed set files are read as the game reads them: by resource names such as
/// "/object/test/leaf.xml" under "data" in the working folder. The test's folder becomes the working
/// folder; its "data/object" is the fixture folder beside the tests, and the test may write more
/// files (textures, files it changes) under "data".
class NodeFileFixture : public SceneFixture
{
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        namespace fs = std::filesystem;
        m_previousFolder = fs::current_path();
        const fs::path root = TestFolder();
        fs::create_directories(root / "data");
        fs::create_directory_symlink(fs::path(SourceDir()) / "tests/engine/presentation/NodeFiles/object",
                                     root / "data" / "object");
        fs::current_path(root);
        NodeManager::DestroyInstance();
    }

    void TearDown() override
    {
        NodeManager::DestroyInstance();
        if (m_application)
        {
            Application::DestroyInstance();
            EngineConfig::DestroyInstance();
        }
        std::filesystem::current_path(m_previousFolder);
        SceneFixture::TearDown();
    }

    /// Starts the application under SDL's dummy video driver (textures by name need it).
    [[nodiscard]] bool StartApplication()
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        platform::AddAbsoluteFolder(TestFolder());
        Core::Instance().SetStoragePath(TestFolder() + "/");
        EngineConfig::Instance().GetSettings().fullscreen = 0;
        m_application = true;
        return Application::Instance().IsInitialized();
    }

    /// Writes a file under the test's "data" folder ("texture/a.tga" is the resource "/texture/a.tga").
    [[nodiscard]] static bool WriteDataFile(const std::string& relativeName, const std::string& contents)
    {
        return WriteTextFile(TestFolder() + "/data/" + relativeName, contents);
    }

    /// An uncompressed 32-bit TGA image whose rows all hold `row` (ARGB), so that the row order of the
    /// file does not matter.
    [[nodiscard]] static std::string MakeTga(const std::vector<uint32_t>& row, int height)
    {
        std::string bytes(18, '\0');
        bytes[2] = 2;                                // uncompressed true colour
        bytes[12] = static_cast<char>(row.size());   // width
        bytes[14] = static_cast<char>(height);       // height
        bytes[16] = 32;                              // bits per pixel
        bytes[17] = 8;                               // alpha bits
        for (int y = 0; y < height; ++y)
            for (uint32_t argb : row)
                for (int shift : {0, 8, 16, 24})      // BGRA
                    bytes += static_cast<char>((argb >> shift) & 0xFF);
        return bytes;
    }

private:
    std::filesystem::path m_previousFolder;
    bool m_application = false;
};

} // namespace testsupport
