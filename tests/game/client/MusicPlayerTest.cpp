/*
 * Tests the music player singleton against two one-track playlists that the fixture writes into a
 * temporary working folder. SetUp makes that folder current, writes a five-second tone and a
 * playlist file for menu and game music, and sets the configured music volume before any test
 * calls MusicPlayer::Instance(). Tests drive the sound clock with SetTime and RunFrameAt and read
 * each list's volume and stop state. The first Play starts at once, and a repeated or out-of-range
 * index changes nothing. A switch fades the lists linearly over three seconds and then stops the
 * old one.
 */
#include "game/client/MusicPlayer.h"

#include "engine/core/EngineConfig.h"
#include "engine/presentation/sound/PlayList.h"
#include "engine/presentation/sound/Sound.h"
#include "tests/engine/presentation/SoundFixture.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using testsupport::TestFolder;
using testsupport::WriteTextFile;

// Each test gets a fresh player, because TearDown destroys the singletons it created.
class MusicPlayerTest : public testsupport::SoundFixture
{
protected:
    static constexpr float kMusicVolume = 0.6f;

    void SetUp() override
    {
        SoundFixture::SetUp();
        // Saved so TearDown can restore the process-wide current folder, which later tests depend
        // on.
        m_previousFolder = std::filesystem::current_path();
        const std::string work = TestFolder() + "/work";
        std::filesystem::create_directories(work + "/data/sound");
        // The playlists are written under this folder's data/sound, so making it current lets a
        // lookup relative to the current folder find them.
        std::filesystem::current_path(work);
        // Five seconds each, so that nothing ends by itself during a test.
        const std::string menu = WriteTone("menu.wav", kRate * 5);
        // kRate * 5 samples last five seconds at the fixture's sample rate.
        const std::string game = WriteTone("game.wav", kRate * 5);
        // Each playlist holds a single sound whose source is the path WriteTone returned.
        ASSERT_TRUE(WriteTextFile(work + "/data/sound/menumusic.xml",
                                  "<playlist><sound><source>" + menu + "</source></sound></playlist>"));
        ASSERT_TRUE(WriteTextFile(work + "/data/sound/gamemusic.xml",
                                  "<playlist><sound><source>" + game + "</source></sound></playlist>"));
        // This is the level a fade ends at; the checks below compare against half and all of it.
        EngineConfig::Instance().GetSettings().musicvolume = kMusicVolume;
    }

    void TearDown() override
    {
        // The player goes before the config whose volume it fades to and before the sound fixture,
        // and the folder is restored last.
        MusicPlayer::DestroyInstance();
        EngineConfig::DestroyInstance();
        SoundFixture::TearDown();
        std::filesystem::current_path(m_previousFolder);
    }

    // Goes through Instance(), so the first call in a test creates the player and loads both
    // lists.
    static IntrusivePtr<PlayList> List(int index) { return MusicPlayer::Instance().GetPlayList(index); }
    static bool Playing(int index)
    {
        // A list without a current sound counts as not playing.
        const IntrusivePtr<Sound> sound = List(index)->GetCurrentSound();
        return sound && sound->IsPlaying();
    }

    std::filesystem::path m_previousFolder;
};

TEST_F(MusicPlayerTest, BothPlayListsLoadAndTheFirstCallPlaysAtOnceWithoutAFade)
{
    MusicPlayer& player = MusicPlayer::Instance();
    ASSERT_TRUE(List(MusicPlayer::kMenuMusic));
    ASSERT_TRUE(List(MusicPlayer::kGameMusic));
    EXPECT_EQ(player.GetCurrentIndex(), -1);
    // 0.9 differs from kMusicVolume, so any fade toward the configured volume would show in the
    // check below.
    List(MusicPlayer::kMenuMusic)->SetVolume(0.9f);

    player.Play(MusicPlayer::kMenuMusic);
    EXPECT_EQ(player.GetCurrentIndex(), MusicPlayer::kMenuMusic);
    EXPECT_TRUE(Playing(MusicPlayer::kMenuMusic));
    EXPECT_FALSE(Playing(MusicPlayer::kGameMusic));
    RunFrameAt(11000);
    EXPECT_FLOAT_EQ(List(MusicPlayer::kMenuMusic)->GetVolume(), 0.9f) << "no fade on the first call";

    // The current list again: no restart, no fade.
    List(MusicPlayer::kMenuMusic)->SetVolume(0.4f);
    player.Play(MusicPlayer::kMenuMusic);
    RunFrameAt(12000);
    EXPECT_FLOAT_EQ(List(MusicPlayer::kMenuMusic)->GetVolume(), 0.4f);
    // Index 2 and index -1 are both outside the two lists; neither call changes the current index.
    player.Play(2);
    player.Play(-1);
    EXPECT_EQ(player.GetCurrentIndex(), MusicPlayer::kMenuMusic);
}

TEST_F(MusicPlayerTest, ASwitchCrossFadesOverThreeSecondsAndStopsTheOldList)
{
    MusicPlayer& player = MusicPlayer::Instance();
    player.Play(MusicPlayer::kMenuMusic);
    // The switch below is stamped at 20000 ms, so the three-second fade runs to 23000.
    SetTime(20000);
    player.Play(MusicPlayer::kGameMusic);
    EXPECT_EQ(player.GetCurrentIndex(), MusicPlayer::kGameMusic);
    EXPECT_TRUE(Playing(MusicPlayer::kGameMusic));
    EXPECT_FLOAT_EQ(List(MusicPlayer::kGameMusic)->GetVolume(), 0.0f);

    // 1500 ms into 3000 ms, each list is at half of 0.6, that is 0.3, one falling and one rising.
    RunFrameAt(21500);
    EXPECT_FLOAT_EQ(List(MusicPlayer::kMenuMusic)->GetVolume(), kMusicVolume / 2);
    EXPECT_FLOAT_EQ(List(MusicPlayer::kGameMusic)->GetVolume(), kMusicVolume / 2);
    RunFrameAt(23000);
    EXPECT_FLOAT_EQ(List(MusicPlayer::kGameMusic)->GetVolume(), kMusicVolume);
    EXPECT_TRUE(List(MusicPlayer::kMenuMusic)->IsStopped());
    EXPECT_FALSE(List(MusicPlayer::kGameMusic)->IsStopped());
}

TEST_F(MusicPlayerTest, SwitchingBackWithinTheFadeStartsNewFadesFromNow)
{
    MusicPlayer& player = MusicPlayer::Instance();
    player.Play(MusicPlayer::kMenuMusic);
    SetTime(20000);
    player.Play(MusicPlayer::kGameMusic);
    RunFrameAt(21000);
    // The second Play is stamped at 21000, a third of the way into the first fade.
    SetTime(21000);
    player.Play(MusicPlayer::kMenuMusic);
    // The menu list restarts from 0 rather than from the level it had faded to, and its new fade
    // ends at 24000; at 22500 both lists are at 0.3.
    EXPECT_FLOAT_EQ(List(MusicPlayer::kMenuMusic)->GetVolume(), 0.0f);
    RunFrameAt(22500);
    EXPECT_FLOAT_EQ(List(MusicPlayer::kMenuMusic)->GetVolume(), kMusicVolume / 2);
    EXPECT_FLOAT_EQ(List(MusicPlayer::kGameMusic)->GetVolume(), kMusicVolume / 2);
    RunFrameAt(24000);
    EXPECT_FLOAT_EQ(List(MusicPlayer::kMenuMusic)->GetVolume(), kMusicVolume);
    EXPECT_TRUE(List(MusicPlayer::kGameMusic)->IsStopped());
}

} // namespace
