/*
 * Checks how EngineConfig loads and saves settings in config.xml: defaults when no file exists,
 * the exact text written, falling back to the working folder, lenient reading of values, and
 * handling of a wrong root or an unwritable folder. SetUp makes the test folder the working
 * directory and points Core's storage path at a storage sub-folder; TearDown destroys both
 * singletons and restores the working directory, so every test starts with a fresh configuration.
 * The first Instance() call loads the file, and DestroyInstance writes the settings back, which is
 * how tests obtain the stored text.
 */
#include "engine/core/EngineConfig.h"

#include "engine/core/Core.h"
#include "platform/os/AbsoluteFolders.h"
#include "tests/engine/core/LogCapture.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>

using testsupport::LogCapture;

namespace {

namespace fs = std::filesystem;

// The exact text written for default settings: one line per setting in a fixed order, indented by
// two tabs, floats with six decimals.
const char kDefaultFile[] = "<config>\n"
                            "\t\t<language></language>\n"
                            "\t\t<soundvolume>0.800000</soundvolume>\n"
                            "\t\t<musicvolume>0.800000</musicvolume>\n"
                            "\t\t<maxfps>300</maxfps>\n"
                            "\t\t<fullscreen>0</fullscreen>\n"
                            "\t\t<windowwidth>800</windowwidth>\n"
                            "\t\t<windowheight>600</windowheight>\n"
                            "\t\t<systemcursor>1</systemcursor>\n"
                            "\t\t<languagedetected>0</languagedetected>\n"
                            "\t\t<debuginfo>0</debuginfo>\n"
                            "\t\t<homelink>https://tarvik.example.org/</homelink>\n"
                            "</config>\n";

// The working folder is the test's own folder; the storage folder a sub-folder of it.
class EngineConfigTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previous = fs::current_path();
        m_folder = testsupport::TestFolder();
        fs::current_path(m_folder);
        platform::AddAbsoluteFolder(m_folder);
        m_storage = m_folder + "/storage/";
        fs::create_directories(m_storage);
        // The storage path has to be set before EngineConfig is first created, since creating it
        // reads config.xml from there.
        Core::Instance().SetStoragePath(m_storage);
    }
    void TearDown() override
    {
        // EngineConfig goes first because destroying it saves the file through the storage path
        // that Core still holds.
        EngineConfig::DestroyInstance();
        Core::DestroyInstance();
        fs::current_path(m_previous);
        platform::ClearAddedAbsoluteFolders();
    }

    std::string StoredFile() const { return testsupport::ReadTextFile(m_storage + "config.xml"); }

    fs::path m_previous;
    std::string m_folder;
    std::string m_storage;
};

TEST_F(EngineConfigTest, FirstStartRunsWithDefaultsAndWritesACompleteFile)
{
    LogCapture capture;
    EngineSettings& s = EngineConfig::Instance().GetSettings();
    EXPECT_EQ(s.fullscreen, 0);
    EXPECT_EQ(s.windowwidth, 800);
    EXPECT_EQ(s.windowheight, 600);
    EXPECT_EQ(s.systemcursor, 1);
    EXPECT_EQ(s.languagedetected, 0);
    EXPECT_EQ(s.debuginfo, 0);
    EXPECT_EQ(s.language, "");
    EXPECT_EQ(s.maxfps, 300);
    EXPECT_EQ(s.soundvolume, 0.8f);
    EXPECT_EQ(s.musicvolume, 0.8f);

    const std::vector<std::string> messages = capture.Messages();
    ASSERT_FALSE(messages.empty());
    // On first start neither file exists: opening and parsing both fail, and the last line reports
    // that defaults were loaded.
    EXPECT_TRUE(capture.Contains("Error: Failed to open file \"config.xml\"."));
    EXPECT_TRUE(capture.Contains("Error: Failed parsing \"config.xml\": no element found at line 1"));
    EXPECT_EQ(messages.back(), "Warning: Configuration file is empty: default settings loaded\n");

    EngineConfig::DestroyInstance();
    // The file is written only when the configuration is destroyed, and only to the storage
    // folder, never to the working folder.
    EXPECT_EQ(StoredFile(), kDefaultFile);
    EXPECT_FALSE(fs::exists(m_folder + "/config.xml"));
}

TEST_F(EngineConfigTest, SettingsRoundTripThroughTheFile)
{
    LogCapture capture;
    {
        EngineSettings& s = EngineConfig::Instance().GetSettings();
        s.fullscreen = 1;
        s.windowwidth = 1024;
        s.windowheight = 768;
        s.systemcursor = 0;
        s.languagedetected = 1;
        s.debuginfo = 1;
        s.language = "Russian";
        s.maxfps = 60;
        s.soundvolume = 0.25f;
        s.musicvolume = 1.0f;
        // The ampersands must be written as &amp; and come back unescaped on load; saving must
        // leave the value in memory unchanged.
        s.homelink = "https://example.org/a?b=1&c=2";
        EngineConfig::Instance().Save();
        EXPECT_EQ(s.homelink, "https://example.org/a?b=1&c=2");
    }
    EXPECT_EQ(StoredFile(), "<config>\n"
                            "\t\t<language>Russian</language>\n"
                            "\t\t<soundvolume>0.250000</soundvolume>\n"
                            "\t\t<musicvolume>1.000000</musicvolume>\n"
                            "\t\t<maxfps>60</maxfps>\n"
                            "\t\t<fullscreen>1</fullscreen>\n"
                            "\t\t<windowwidth>1024</windowwidth>\n"
                            "\t\t<windowheight>768</windowheight>\n"
                            "\t\t<systemcursor>0</systemcursor>\n"
                            "\t\t<languagedetected>1</languagedetected>\n"
                            "\t\t<debuginfo>1</debuginfo>\n"
                            "\t\t<homelink>https://example.org/a?b=1&amp;c=2</homelink>\n"
                            "</config>\n");

    // A new instance reloads from the file just written, so every value must survive the round
    // trip.
    EngineConfig::DestroyInstance();
    const EngineSettings& s = EngineConfig::Instance().GetSettings();
    EXPECT_EQ(s.fullscreen, 1);
    EXPECT_EQ(s.windowwidth, 1024);
    EXPECT_EQ(s.windowheight, 768);
    EXPECT_EQ(s.systemcursor, 0);
    EXPECT_EQ(s.languagedetected, 1);
    EXPECT_EQ(s.debuginfo, 1);
    EXPECT_EQ(s.language, "Russian");
    EXPECT_EQ(s.maxfps, 60);
    EXPECT_EQ(s.soundvolume, 0.25f);
    EXPECT_EQ(s.musicvolume, 1.0f);
    EXPECT_EQ(s.homelink, "https://example.org/a?b=1&c=2");
}

TEST_F(EngineConfigTest, WorkingFolderFileIsReadWhenTheStorageFolderHasNone)
{
    LogCapture capture;
    // With no stored file, the working-folder file is read without a single log line, and settings
    // it lacks keep their defaults.
    ASSERT_TRUE(testsupport::WriteTextFile(m_folder + "/config.xml", "<config><maxfps>75</maxfps></config>"));
    EXPECT_EQ(EngineConfig::Instance().GetSettings().maxfps, 75);
    EXPECT_TRUE(capture.Messages().empty());
    EngineConfig::Instance().Save();
    EXPECT_NE(StoredFile().find("\t\t<maxfps>75</maxfps>\n"), std::string::npos);

    // From now on the storage folder's file wins.
    ASSERT_TRUE(testsupport::WriteTextFile(m_folder + "/config.xml", "<config><maxfps>10</maxfps></config>"));
    // Load now finds the storage copy saved above, so its 75 wins over the working folder's 10.
    EXPECT_TRUE(EngineConfig::Instance().Load());
    EXPECT_EQ(EngineConfig::Instance().GetSettings().maxfps, 75);
}

TEST_F(EngineConfigTest, ValuesAreReadWithoutLimitsAndUnknownTagsSkipped)
{
    LogCapture capture;
    ASSERT_TRUE(testsupport::WriteTextFile(m_storage + "config.xml",
                                           "<config>\n"
                                           "  <maxfps>none</maxfps>\n"
                                           "  <volume>1</volume>\n"
                                           "  <windowwidth>-5</windowwidth>\n"
                                           "  <windowwidth>1280px</windowwidth>\n"
                                           "  <fullscreen>7</fullscreen>\n"
                                           "  <systemcursor>yes</systemcursor>\n"
                                           "  <soundvolume>1.5e0</soundvolume>\n"
                                           "  <language> Deutsch</language>\n"
                                           "</config>\n"));
    const EngineSettings& s = EngineConfig::Instance().GetSettings();
    // "none" reads as 0, the later windowwidth replaces -5 and reads 1280 from "1280px",
    // fullscreen 7 becomes 1, "yes" becomes 0, a volume of 1.5 is kept, the leading space of the
    // language stays, and missing tags keep their defaults.
    EXPECT_EQ(s.maxfps, 0);
    EXPECT_EQ(s.windowwidth, 1280);
    EXPECT_EQ(s.windowheight, 600);
    EXPECT_EQ(s.fullscreen, 1);
    EXPECT_EQ(s.systemcursor, 0);
    EXPECT_EQ(s.soundvolume, 1.5f);
    EXPECT_EQ(s.musicvolume, 0.8f);
    EXPECT_EQ(s.language, " Deutsch");
    EXPECT_EQ(capture.Messages(), std::vector<std::string>{"Warning: Unknown tag in config: <volume>\n"});
}

TEST_F(EngineConfigTest, WrongRootKeepsTheDefaults)
{
    LogCapture capture;
    ASSERT_TRUE(testsupport::WriteTextFile(m_storage + "config.xml", "<settings><maxfps>5</maxfps></settings>"));
    // A root other than <config> is refused as a whole with one error, so maxfps keeps its default
    // of 300.
    EXPECT_EQ(EngineConfig::Instance().GetSettings().maxfps, 300);
    EXPECT_EQ(capture.Messages(),
              std::vector<std::string>{"Error: Configuration file is corrupt: root tag must be <config>\n"});

    ASSERT_TRUE(testsupport::WriteTextFile(m_storage + "config.xml", "<config><maxfps>5</maxfps>"));
    // An unclosed root fails parsing, so Load returns false and ends with the empty-file warning
    // while maxfps stays 300.
    EXPECT_FALSE(EngineConfig::Instance().Load());
    EXPECT_EQ(EngineConfig::Instance().GetSettings().maxfps, 300);
    EXPECT_EQ(capture.Messages().back(), "Warning: Configuration file is empty: default settings loaded\n");
}

TEST_F(EngineConfigTest, UnwritableStorageFolderWritesNothing)
{
    LogCapture capture;
    Core::Instance().SetStoragePath(m_folder + "/missing/");
    // Save to a storage folder that does not exist logs the open failure and creates neither the
    // folder nor the file.
    EngineConfig::Instance().Save();
    EXPECT_FALSE(fs::exists(m_folder + "/missing"));
    EXPECT_TRUE(capture.Contains("Error: Failed to open file \"" + m_folder + "/missing/config.xml\"."));
}

} // namespace
