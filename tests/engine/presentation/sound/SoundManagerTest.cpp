/*
 * Exercises the SoundManager singleton through a SoundFixture that writes tone files and captures
 * log messages. The tests cover caching sounds and play lists by name, parsing play-list and
 * preload XML, the order in which Play tries a name, and group volumes. Each test writes its XML
 * into the test folder with WriteXml, then asks the manager again for the same name to read
 * objects back, so getting the same pointer twice shows the cache at work. The last two tests
 * switch the working directory to the build or a copied data folder so that names starting with
 * /sound resolve there, and switch back afterwards.
 */
#include "engine/presentation/sound/SoundManager.h"

#include "engine/presentation/sound/AudiereSoundDevice.h"
#include "tests/engine/presentation/SoundFixture.h"
#include "tests/support/BuildPath.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <algorithm>
#include <filesystem>

namespace {

class SoundManagerTest : public testsupport::SoundFixture
{
protected:
    // Returns the full path even when the write fails; the failure is only a non-fatal
    // expectation, so the load that follows fails as well.
    std::string WriteXml(const std::string& name, const std::string& text)
    {
        const std::string path = testsupport::TestFolder() + "/" + name;
        EXPECT_TRUE(testsupport::WriteTextFile(path, text));
        return path;
    }

    // Counts captured messages that contain the text anywhere, so a substring such as a fixed
    // prefix matches messages with different file names.
    size_t CountLines(const std::string& text) const
    {
        const std::vector<std::string> lines = m_log.Messages();
        return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        }));
    }

    // Reaches the Audiere device under the manager so MixFrames can move playback forward by hand;
    // the static cast assumes the fixture installed an AudiereSoundDevice.
    AdrDevice& Device()
    {
        return *StaticPointerCast<AudiereSoundDevice>(SoundManager::Instance().GetDevice())->GetAudioDevice();
    }
};

TEST_F(SoundManagerTest, SoundsAreCachedByNameEvenWhenTheFileIsMissing)
{
    SoundManager& manager = SoundManager::Instance();
    const std::string tone = WriteTone("tone.wav", 100);
    // Asking for the same name again must hand back the very same object, and a sound loaded
    // directly lands in SoundGroupEffects.
    IntrusivePtr<Sound> first = manager.LoadSound(tone);
    ASSERT_TRUE(first);
    EXPECT_EQ(manager.LoadSound(tone).Get(), first.Get());
    EXPECT_EQ(first->GetGroup(), SoundGroupEffects);

    const std::string missing = testsupport::TestFolder() + "/missing.ogg";
    // A missing file still gives a non-null sound that is cached under its name. The Audiere
    // failure is logged exactly once, because the second request hits the cache and creates
    // nothing.
    IntrusivePtr<Sound> silent = manager.LoadSound(missing);
    ASSERT_TRUE(silent);
    EXPECT_EQ(manager.LoadSound(missing).Get(), silent.Get());
    EXPECT_EQ(CountLines("Failed to create Audiere sound object from file"), 1u);
    EXPECT_EQ(CountLines("Failed to load sound from"), 0u);
    // Play reports success for the placeholder even though nothing sounds.
    EXPECT_TRUE(manager.Play(missing));
    EXPECT_FALSE(silent->IsPlaying());
}

TEST_F(SoundManagerTest, PlayListFileGivesEntriesWithVolumesAndFlags)
{
    SoundManager& manager = SoundManager::Instance();
    const std::string a = WriteTone("a.wav", 100);
    const std::string b = WriteTone("b.wav", 100);
    const size_t tasksBefore = Core::Instance().GetTaskManager()->GetTaskCount();
    // Four sound entries: a source with a volume, a path as bare text, a volume only, and an empty
    // one. There is also an unknown cover element and an empty playonce, which counts as set.
    const std::string file = WriteXml("list.xml", "<playlist>\n"
                                                  "  <sound><source>" + a + "</source><volume>0.5</volume></sound>\n"
                                                  "  <sound>" + b + "</sound>\n"
                                                  "  <sound><volume>0.3</volume></sound>\n"
                                                  "  <sound></sound>\n"
                                                  "  <cover>ignored</cover>\n"
                                                  "  <playonce/>\n"
                                                  "</playlist>\n");
    IntrusivePtr<PlayList> list = manager.LoadPlayList(file);
    ASSERT_TRUE(list);
    EXPECT_EQ(manager.LoadPlayList(file).Get(), list.Get());
    // The first load registers exactly one task, and the cached second load registers none.
    EXPECT_EQ(Core::Instance().GetTaskManager()->GetTaskCount(), tasksBefore + 1);
    EXPECT_EQ(list->GetName(), "PlayList");
    EXPECT_TRUE(list->GetPlayOnce());
    EXPECT_EQ(list->GetGroup(), SoundGroupEffects);
    // Entries without a file name are skipped.
    EXPECT_EQ(list->GetEntryCount(), 2u);
    // The volume from the list is stored on the Sound object itself, so LoadSound sees it; b had
    // no volume and keeps 1.0.
    EXPECT_FLOAT_EQ(manager.LoadSound(a)->GetVolume(), 0.5f);
    EXPECT_FLOAT_EQ(manager.LoadSound(b)->GetVolume(), 1.0f);

    // A playonce element with the text no leaves the flag off.
    const std::string notOnce = WriteXml("notonce.xml", "<playlist><sound>" + a + "</sound><playonce>no</playonce></playlist>");
    ASSERT_TRUE(manager.LoadPlayList(notOnce));
    EXPECT_FALSE(manager.LoadPlayList(notOnce)->GetPlayOnce());
}

TEST_F(SoundManagerTest, BadPlayListFilesGiveNothing)
{
    SoundManager& manager = SoundManager::Instance();
    const std::string wrongRoot = WriteXml("wrong.xml", "<preload><sound>x.wav</sound></preload>");
    // A root other than playlist is rejected with one error message naming the file.
    EXPECT_FALSE(manager.LoadPlayList(wrongRoot));
    EXPECT_EQ(CountLines("Error: Error reading playlist file \"" + wrongRoot + "\" - root item must be <playlist>"), 1u);

    // For a missing file the message comes from the XML loader, not from the play-list code, so
    // only the growth in message count is checked.
    const size_t before = m_log.Messages().size();
    EXPECT_FALSE(manager.LoadPlayList(testsupport::TestFolder() + "/missing.xml"));
    EXPECT_GT(m_log.Messages().size(), before); // the XML loader reports the missing file
    EXPECT_EQ(CountLines("Failed to load playlist"), 0u);
    // An unclosed document also yields no list.
    EXPECT_FALSE(manager.LoadPlayList(WriteXml("broken.xml", "<playlist><sound>")));
}

TEST_F(SoundManagerTest, PlayFindsSoundsThenListsThenMakesASound)
{
    SoundManager& manager = SoundManager::Instance();
    const std::string tone = WriteTone("tone.wav", 100);
    const std::string listFile = WriteXml("music.xml", "<playlist><sound>" + tone + "</sound></playlist>");

    // Before the list is loaded, its name makes a silent sound.
    EXPECT_TRUE(manager.Play(listFile));
    // Play cached the list's file name as a silent placeholder sound, recognisable by its stack
    // size of 0.
    IntrusivePtr<Sound> madeUp = manager.LoadSound(listFile);
    EXPECT_EQ(madeUp->GetStackSize(), 0u);

    const std::string otherList = WriteXml("other.xml", "<playlist><sound>" + tone + "</sound></playlist>");
    IntrusivePtr<PlayList> list = manager.LoadPlayList(otherList);
    ASSERT_TRUE(list);
    // Once the name is loaded as a list, Play starts the list instead of making a sound, and the
    // list's entry begins playing.
    EXPECT_TRUE(manager.Play(otherList));
    EXPECT_FALSE(list->IsStopped());
    EXPECT_TRUE(manager.LoadSound(tone)->IsPlaying());

    // Mixing 1000 frames lets the short tone run out, and Play on the sound's own name starts it
    // again.
    MixFrames(Device(), 1000);
    EXPECT_FALSE(manager.LoadSound(tone)->IsPlaying());
    EXPECT_TRUE(manager.Play(tone));
    EXPECT_TRUE(manager.LoadSound(tone)->IsPlaying());
}

TEST_F(SoundManagerTest, PreloadAppliesGroupsStacksAndHoldDelaysAndReportsBadEntries)
{
    SoundManager& manager = SoundManager::Instance();
    const std::string music = WriteTone("music.wav", 100);
    const std::string click = WriteTone("click.wav", 100);
    const std::string plain = WriteTone("plain.wav", 100);
    const std::string bad = WriteTone("bad.wav", 100);
    const std::string listFile = WriteXml("music.xml", "<playlist><sound>" + music + "</sound></playlist>");
    IntrusivePtr<Sound> cachedBefore = manager.LoadSound(click);

    // Entries: music moved to group 1; click with stack 3 and hold delay 120; plain as bare text;
    // bad with its group before its source; an unknown texture element; a list moved to group 1;
    // and a list without a source.
    const std::string preload = WriteXml(
        "preload.xml", "<preload>\n"
                       "  <sound><source>" + music + "</source><group>1</group></sound>\n"
                       "  <sound><source>" + click + "</source><stack>3</stack><holddelay>120</holddelay></sound>\n"
                       "  <sound>" + plain + "</sound>\n"
                       "  <sound><group>1</group><source>" + bad + "</source></sound>\n"
                       "  <texture>ignored.png</texture>\n"
                       "  <playlist><source>" + listFile + "</source><group>1</group></playlist>\n"
                       "  <playlist><group>1</group></playlist>\n"
                       "</preload>\n");
    // The result is false because some entries fail, but the good entries around them still take
    // effect.
    EXPECT_FALSE(manager.LoadPreloadFile(preload));

    EXPECT_EQ(manager.LoadSound(music)->GetGroup(), SoundGroupMusic);
    IntrusivePtr<Sound> clickSound = manager.LoadSound(click);
    EXPECT_NE(clickSound.Get(), cachedBefore.Get()); // the preload replaces a cached entry
    EXPECT_EQ(clickSound->GetStackSize(), 3u);
    EXPECT_EQ(clickSound->GetHoldDelay(), 120);
    // Stack and hold delay leave the group at effects.
    EXPECT_EQ(clickSound->GetGroup(), SoundGroupEffects);
    // Without a stack element the stack size is 1.
    EXPECT_EQ(manager.LoadSound(plain)->GetStackSize(), 1u);
    // The bad entry was not loaded: asking for it now makes a fresh sound of group 0.
    EXPECT_EQ(manager.LoadSound(bad)->GetGroup(), SoundGroupEffects);
    IntrusivePtr<PlayList> list = manager.LoadPlayList(listFile);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->GetGroup(), SoundGroupMusic);

    // With only well-formed entries, bare-text sound and list included, the preload reports
    // success even though both names are already cached.
    const std::string good = WriteXml("good.xml", "<preload><sound>" + plain + "</sound><playlist>" + listFile +
                                                      "</playlist></preload>");
    EXPECT_TRUE(manager.LoadPreloadFile(good));
}

TEST_F(SoundManagerTest, PreloadFileMustBeOne)
{
    SoundManager& manager = SoundManager::Instance();
    const std::string wrong = WriteXml("wrong.xml", "<playlist/>");
    EXPECT_FALSE(manager.LoadPreloadFile(wrong));
    EXPECT_EQ(CountLines("Error: Error reading preload file \"" + wrong + "\" - root item must be <preload>"), 1u);
    EXPECT_FALSE(manager.LoadPreloadFile(testsupport::TestFolder() + "/missing.xml"));
    // An out-of-range stack is bounded instead of filling the memory.
    const std::string huge = WriteXml("huge.xml", "<preload><sound><source>" + WriteTone("t.wav", 10) +
                                                      "</source><stack>-1</stack></sound></preload>");
    // The file still loads: a stack of -1 ends up as 1 and a stack of 100000 is capped at 64.
    EXPECT_TRUE(manager.LoadPreloadFile(huge));
    EXPECT_EQ(manager.LoadSound(testsupport::TestFolder() + "/t.wav")->GetStackSize(), 1u);
    const std::string many = WriteXml("many.xml", "<preload><sound><source>" + WriteTone("u.wav", 10) +
                                                      "</source><stack>100000</stack></sound></preload>");
    EXPECT_TRUE(manager.LoadPreloadFile(many));
    EXPECT_EQ(manager.LoadSound(testsupport::TestFolder() + "/u.wav")->GetStackSize(), 64u);
}

TEST_F(SoundManagerTest, GroupVolumeReachesOnlyThatGroup)
{
    SoundManager& manager = SoundManager::Instance();
    const std::string effect = WriteTone("effect.wav", 100);
    const std::string music = WriteTone("music.wav", 100);
    const std::string viaList = WriteTone("vialist.wav", 100);
    const std::string effectsList = WriteXml("effects.xml", "<playlist><sound>" + viaList + "</sound></playlist>");
    const std::string musicList = WriteXml("music.xml", "<playlist><sound>" + music + "</sound></playlist>");
    // Music and its list go into group 1; the effects list stays in group 0.
    ASSERT_TRUE(manager.LoadPreloadFile(WriteXml(
        "preload.xml", "<preload><sound><source>" + music + "</source><group>1</group></sound>"
                       "<playlist><source>" + musicList + "</source><group>1</group></playlist>"
                       "<playlist>" + effectsList + "</playlist></preload>")));
    // Loaded outside the preload, this sound is in group 0.
    IntrusivePtr<Sound> effectSound = manager.LoadSound(effect);

    // A sound loaded through a play list stays in group 0.
    EXPECT_EQ(manager.LoadSound(viaList)->GetGroup(), SoundGroupEffects);

    // Setting group 1 reaches both the sound and the list in that group, while group 0 objects
    // keep 1.0.
    manager.SetGroupVolume(0.5f, SoundGroupMusic);
    EXPECT_FLOAT_EQ(manager.LoadSound(music)->GetVolume(), 0.5f);
    EXPECT_FLOAT_EQ(manager.LoadPlayList(musicList)->GetVolume(), 0.5f);
    EXPECT_FLOAT_EQ(effectSound->GetVolume(), 1.0f);
    EXPECT_FLOAT_EQ(manager.LoadPlayList(effectsList)->GetVolume(), 1.0f);

    // Group 0's volume also reaches a sound that arrived through a group-0 list, and group 1 stays
    // at 0.5.
    manager.SetGroupVolume(0.25f, SoundGroupEffects);
    EXPECT_FLOAT_EQ(effectSound->GetVolume(), 0.25f);
    EXPECT_FLOAT_EQ(manager.LoadSound(viaList)->GetVolume(), 0.25f);
    EXPECT_FLOAT_EQ(manager.LoadSound(music)->GetVolume(), 0.5f);
}

// Every sound that the shipped preload file and play lists name is made by the data generator.
TEST_F(SoundManagerTest, EverySoundTheDataSetNamesIsGenerated)
{
    namespace fs = std::filesystem;
    // The build directory comes from the environment; without it the generated data cannot be
    // located.
    const char* bin = std::getenv("TARVIK_BIN_DIR");
    ASSERT_NE(bin, nullptr);
    const fs::path previous = fs::current_path();
    // The /sound names are resolved from the working directory, so it points at the build
    // directory during the loads.
    fs::current_path(bin);
    SoundManager& manager = SoundManager::Instance();
    EXPECT_TRUE(manager.LoadPreloadFile("/sound/preload.xml"));
    for (const char* list : {"/sound/menumusic.xml", "/sound/gamemusic.xml"})
    {
        IntrusivePtr<PlayList> playList = manager.LoadPlayList(list);
        ASSERT_TRUE(playList) << list;
        EXPECT_GT(playList->GetEntryCount(), 0u) << list;
    }
    for (const char* name : {"/sound/mouseover.ogg", "/sound/mouseclick.ogg", "/sound/music_menu.ogg"})
        EXPECT_TRUE(manager.Play(name)) << name;
    fs::current_path(previous);
    // Loading makes every sound object: a missing or unreadable file would say so here.
    for (const std::string& line : m_log.Messages())
        ADD_FAILURE() << line;
}

TEST_F(SoundManagerTest, DataSetPreloadKeepsTheMusicOutOfTheEffectsVolume)
{
    // The game's own files, with generated tones in place of the sounds the data generator makes.
    namespace fs = std::filesystem;
    // A private copy of the game's layout: the three shipped XML files, plus a generated tone
    // under each name they refer to.
    const fs::path work = fs::path(testsupport::TestFolder()) / "game";
    fs::create_directories(work / "data/sound");
    for (const char* name : {"preload.xml", "menumusic.xml", "gamemusic.xml"})
        fs::copy_file(fs::path(TARVIK_DATA_SOUND_DIR) / name, work / "data/sound" / name);
    for (const char* name : {"music_menu.ogg", "music_game1.ogg", "music_game2.ogg", "mouseover.ogg", "mouseclick.ogg",
                             "player_enter_game.ogg", "message_system.ogg", "message_private.ogg",
                             "exchange_complete.ogg", "exchange_failed.ogg", "invite.ogg"})
        WriteTone(std::string("game/data/sound/") + name, 441);
    const fs::path previous = fs::current_path();
    fs::current_path(work);

    SoundManager& manager = SoundManager::Instance();
    EXPECT_TRUE(manager.LoadPreloadFile("/sound/preload.xml"));
    // An empty log means every file the shipped preload names was found and loaded.
    EXPECT_EQ(m_log.Messages().size(), 0u);
    IntrusivePtr<PlayList> menu = manager.LoadPlayList("/sound/menumusic.xml");
    IntrusivePtr<PlayList> game = manager.LoadPlayList("/sound/gamemusic.xml");
    fs::current_path(previous);
    ASSERT_TRUE(menu && game);
    EXPECT_EQ(menu->GetGroup(), SoundGroupMusic);
    EXPECT_EQ(game->GetGroup(), SoundGroupMusic);
    EXPECT_EQ(game->GetEntryCount(), 2u);

    // Each music file must be in group 1 with a single-slot stack.
    const std::vector<std::string> musicNames = {"/sound/music_menu.ogg", "/sound/music_game1.ogg", "/sound/music_game2.ogg"};
    for (const std::string& name : musicNames)
    {
        EXPECT_EQ(manager.LoadSound(name)->GetGroup(), SoundGroupMusic) << name;
        EXPECT_EQ(manager.LoadSound(name)->GetStackSize(), 1u) << name;
    }

    // The application's volumes from the engine configuration: music first, then effects.
    manager.SetGroupVolume(0.8f, SoundGroupMusic);
    // Setting effects after music must leave the music objects at 0.8.
    manager.SetGroupVolume(0.3f, SoundGroupEffects);
    for (const std::string& name : musicNames)
        EXPECT_FLOAT_EQ(manager.LoadSound(name)->GetVolume(), 0.8f) << name;
    EXPECT_FLOAT_EQ(menu->GetVolume(), 0.8f);
    EXPECT_FLOAT_EQ(manager.LoadSound("/sound/mouseclick.ogg")->GetVolume(), 0.3f);

    // Muted effects (the window lost focus, say) still leave the music where it was, and it sounds.
    manager.SetGroupVolume(0.0f, SoundGroupEffects);
    // The first mixed sample is 0.8 times 0.25 even with effects at 0, so the music volume still
    // applies on its own.
    menu->PlayNext();
    EXPECT_FLOAT_EQ(MixFrames(Device(), 1)[0], 0.8f * 0.25f);
}

} // namespace
