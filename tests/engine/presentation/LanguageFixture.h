#pragma once

#include "engine/core/Core.h"
#include "engine/core/EngineConfig.h"
#include "engine/presentation/nodes/NodeManager.h"
#include "engine/presentation/scene/Application.h"
#include "engine/presentation/text/IconManager.h"
#include "engine/presentation/text/LanguageManager.h"
#include "platform/os/AbsoluteFolders.h"
#include "tests/engine/core/LogCapture.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace testsupport {

/// Runs a test in a fresh working folder of its own (the programs find "data/" there), with fresh
/// language, icon, node, configuration and core singletons and the log captured.
class LanguageFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previousFolder = std::filesystem::current_path();
        m_folder = TestFolder() + "/work";
        std::filesystem::create_directories(m_folder);
        std::filesystem::current_path(m_folder);
        platform::AddAbsoluteFolder(TestFolder());
        DestroySingletons();
        m_log = std::make_unique<LogCapture>();
    }

    void TearDown() override
    {
        DestroySingletons();
        m_log.reset();
        std::filesystem::current_path(m_previousFolder);
    }

    static void DestroySingletons()
    {
        Application::DestroyInstance();
        LanguageManager::DestroyInstance();
        IconManager::DestroyInstance();
        NodeManager::DestroyInstance();
        EngineConfig::DestroyInstance();
        Core::DestroyInstance();
    }

    /// Writes a file below the working folder ("data/language/English_1252.xml").
    void Write(const std::string& relativePath, const std::string& contents)
    {
        ASSERT_TRUE(WriteTextFile(m_folder + "/" + relativePath, contents));
    }

    /// A language file's text: `body` inside the "hierarchy" element.
    static std::string Hierarchy(const std::string& body)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<hierarchy>" + body + "</hierarchy>\n";
    }

    [[nodiscard]] bool Logged(const std::string& text) const { return m_log->Contains(text); }

    std::filesystem::path m_previousFolder;
    std::string m_folder;
    std::unique_ptr<LogCapture> m_log;
};

} // namespace testsupport
