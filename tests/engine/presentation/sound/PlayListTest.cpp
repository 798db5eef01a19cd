/*
 * Tests PlayList as a task on the core task manager. Each test fills the list with tone sounds
 * from an AudiereSoundDevice, drives it with RunFrameAt at explicit times, and lets sounds end by
 * mixing frames on the device. The checks cover the order in which entries are drawn, play-once
 * lists, stopping and resuming, entry volumes scaled by the list volume, and timed fades with an
 * optional stop at silence. SetUp registers the list as a task before any test runs; TearDown
 * releases the list before the device.
 */
#include "engine/presentation/sound/PlayList.h"

#include "engine/presentation/sound/AudiereSound.h"
#include "engine/presentation/sound/AudiereSoundDevice.h"
#include "tests/engine/presentation/SoundFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class PlayListTest : public testsupport::SoundFixture
{
protected:
    void SetUp() override
    {
        SoundFixture::SetUp();
        // Seeds std::rand with a fixed value so that any draws made through it repeat identically
        // from run to run.
        std::srand(7);
        m_device = IntrusivePtr<AudiereSoundDevice>(new AudiereSoundDevice());
        m_list = IntrusivePtr<PlayList>(new PlayList());
        // Only a registered task is updated by RunFrameAt, so without this the list would never
        // advance to a next entry or apply a fade.
        ASSERT_TRUE(Core::Instance().GetTaskManager()->AddTask(m_list, 0));
    }

    void TearDown() override
    {
        m_list.Reset();
        m_device.Reset();
        SoundFixture::TearDown();
    }

    IntrusivePtr<Sound> Tone(const std::string& name, int frames = 100)
    {
        return m_device->CreateSound(WriteTone(name, frames));
    }

    /// Lets every playing sound run to its end, then runs one frame.
    void FinishAndStep()
    {
        // 1000 mixed frames outlast the default 100-frame tones, so the current entry has ended
        // when the frame 16 ms later lets the list choose the next one.
        MixFrames(*m_device->GetAudioDevice(), 1000);
        m_now += 16;
        RunFrameAt(m_now);
    }

    /// Index of the one entry that plays; -1 when none, -2 when several.
    static int Playing(const std::vector<IntrusivePtr<Sound>>& sounds)
    {
        // Once found is -2 it stays -2: with entries 1 and 2 playing, found goes from -1 to 1 and
        // then to -2.
        int found = -1;
        for (size_t i = 0; i < sounds.size(); ++i)
            if (sounds[i]->IsPlaying())
                found = found == -1 ? static_cast<int>(i) : -2;
        return found;
    }

    IntrusivePtr<AudiereSoundDevice> m_device;
    IntrusivePtr<PlayList> m_list;
    int64_t m_now = 10000;
};

TEST_F(PlayListTest, StartsWithTheFirstEntryThenNeverRepeatsAnEntryTwiceInARow)
{
    const std::vector<IntrusivePtr<Sound>> sounds = {Tone("a.wav"), Tone("b.wav"), Tone("c.wav")};
    for (const auto& sound : sounds)
        m_list->AddEntry(sound);
    EXPECT_TRUE(m_list->IsStopped());

    m_list->PlayNext();
    EXPECT_FALSE(m_list->IsStopped());
    EXPECT_EQ(Playing(sounds), 0);

    // While the entry plays, frames change nothing.
    RunFrameAt(m_now += 16);
    EXPECT_EQ(Playing(sounds), 0);

    // The first PlayNext always starts entry 0, so the recorded order begins with it.
    std::vector<int> order = {0};
    for (int step = 0; step < 30; ++step)
    {
        FinishAndStep();
        order.push_back(Playing(sounds));
    }
    std::vector<int> seen(3, 0);
    for (size_t i = 0; i < order.size(); ++i)
    {
        ASSERT_GE(order[i], 0) << "step " << i;
        if (i > 0)
        {
            EXPECT_NE(order[i], order[i - 1]) << "step " << i;
        }
        ++seen[static_cast<size_t>(order[i])];
    }
    EXPECT_GT(seen[1], 0);
    EXPECT_GT(seen[2], 0);
}

TEST_F(PlayListTest, TwoEntriesAlternateAndOneEntryRepeats)
{
    const std::vector<IntrusivePtr<Sound>> two = {Tone("a.wav"), Tone("b.wav")};
    m_list->AddEntry(two[0]);
    m_list->AddEntry(two[1]);
    m_list->PlayNext();
    for (int expected : {1, 0, 1, 0})
    {
        FinishAndStep();
        EXPECT_EQ(Playing(two), expected);
    }

    IntrusivePtr<PlayList> single(new PlayList());
    ASSERT_TRUE(Core::Instance().GetTaskManager()->AddTask(single, 0));
    // m_list is stopped so that only the single-entry list drives playback in the frames that
    // follow.
    m_list->Stop();
    IntrusivePtr<Sound> only = Tone("only.wav");
    single->AddEntry(only);
    single->PlayNext();
    for (int step = 0; step < 3; ++step)
    {
        FinishAndStep();
        // With one entry the rule against repeats cannot apply, so the same sound starts again
        // after each end.
        EXPECT_TRUE(only->IsPlaying()) << step;
    }
}

TEST_F(PlayListTest, PlayOnceListPlaysOneEntryAndStops)
{
    const std::vector<IntrusivePtr<Sound>> sounds = {Tone("a.wav"), Tone("b.wav"), Tone("c.wav")};
    for (const auto& sound : sounds)
        m_list->AddEntry(sound);
    m_list->SetPlayOnce(true);
    m_list->PlayNext();
    EXPECT_GE(Playing(sounds), 0);
    FinishAndStep();
    EXPECT_TRUE(m_list->IsStopped());
    // A play-once list stops after its entry ends, and later frames do not start another.
    EXPECT_EQ(Playing(sounds), -1);
    FinishAndStep();
    EXPECT_EQ(Playing(sounds), -1);

    // Every PlayNext draws again; over many draws each entry comes up.
    std::vector<int> seen(3, 0);
    for (int draw = 0; draw < 30; ++draw)
    {
        m_list->PlayNext();
        const int index = Playing(sounds);
        ASSERT_GE(index, 0);
        ++seen[static_cast<size_t>(index)];
        m_list->Stop();
    }
    EXPECT_GT(seen[0] * seen[1] * seen[2], 0);
}

TEST_F(PlayListTest, EmptyListPlaysNothing)
{
    m_list->PlayNext();
    // On an empty list PlayNext clears the stopped state without choosing a sound; the frames and
    // the play-once draw that follow must still run without a current sound.
    EXPECT_FALSE(m_list->IsStopped());
    EXPECT_FALSE(m_list->GetCurrentSound());
    RunFrameAt(m_now += 16);
    m_list->SetPlayOnce(true);
    m_list->PlayNext();
    RunFrameAt(m_now += 16);
    m_list->Stop();
    EXPECT_TRUE(m_list->IsStopped());
}

TEST_F(PlayListTest, StopHaltsTheCurrentEntryAndTheList)
{
    const std::vector<IntrusivePtr<Sound>> sounds = {Tone("a.wav"), Tone("b.wav")};
    m_list->AddEntry(sounds[0]);
    m_list->AddEntry(sounds[1]);
    m_list->PlayNext();
    m_list->Stop();
    EXPECT_EQ(Playing(sounds), -1);
    FinishAndStep();
    EXPECT_EQ(Playing(sounds), -1);
    // PlayNext resumes with the current entry.
    m_list->PlayNext();
    // Stop keeps the current entry, so PlayNext restarts entry 0 instead of drawing a new one.
    EXPECT_EQ(Playing(sounds), 0);
}

TEST_F(PlayListTest, EntryVolumesAreFactorsOfTheListVolume)
{
    IntrusivePtr<Sound> sound = Tone("a.wav");
    sound->SetVolume(0.5f);
    m_list->SetVolume(0.8f);
    m_list->AddEntry(sound);
    // The entry volume becomes 0.5 × 0.8 = 0.4; setting the list to 1.0 gives back the entry's own
    // 0.5.
    EXPECT_FLOAT_EQ(sound->GetVolume(), 0.4f);
    m_list->SetVolume(1.0f);
    EXPECT_FLOAT_EQ(sound->GetVolume(), 0.5f);
    m_list->SetVolume(0.0f);
    EXPECT_FLOAT_EQ(sound->GetVolume(), 0.0f);

    // An unchanged list volume leaves a sound changed from outside as it is.
    sound->SetVolume(0.9f);
    m_list->SetVolume(0.0f);
    // Setting the list volume to its current value does not rescale the entries, so the 0.9 set
    // from outside stays.
    EXPECT_FLOAT_EQ(sound->GetVolume(), 0.9f);
}

TEST_F(PlayListTest, FadeOutFollowsTheSystemTimerAndStopsWhenSilent)
{
    IntrusivePtr<Sound> sound = Tone("long.wav", 44100);
    m_list->AddEntry(sound);
    m_list->SetVolume(0.8f);
    m_list->PlayNext();
    m_list->StartFade(true, 20000, 23000, 0.8f, 0.0f, true);

    struct Step
    {
        int64_t time;
        float volume;
    };
    // The fade is linear from 0.8 to 0 over 20000–23000: at 20750 it is 0.8 × (1 − 750/3000) =
    // 0.6, and at 22999 it is 0.8 × 1/3000. At 19000 the fade has not begun, so the volume is
    // unchanged.
    for (const Step& step : {Step{19000, 0.8f}, Step{20000, 0.8f}, Step{20750, 0.6f}, Step{21500, 0.4f}, Step{22999, 0.8f / 3000.0f}})
    {
        RunFrameAt(step.time);
        EXPECT_NEAR(m_list->GetVolume(), step.volume, 1e-6) << step.time;
        EXPECT_NEAR(sound->GetVolume(), step.volume, 1e-6) << step.time;
        EXPECT_FALSE(m_list->IsStopped()) << step.time;
    }
    RunFrameAt(23000);
    EXPECT_FLOAT_EQ(m_list->GetVolume(), 0.0f);
    // Reaching 0 with the stop flag set stops the list and halts its sound.
    EXPECT_TRUE(m_list->IsStopped());
    EXPECT_FALSE(sound->IsPlaying());
}

TEST_F(PlayListTest, FadeInKeepsPlayingAndFadeAboveSilenceDoesNotStop)
{
    IntrusivePtr<Sound> sound = Tone("long.wav", 44100);
    m_list->AddEntry(sound);
    m_list->SetVolume(0.0f);
    m_list->StartFade(true, 20000, 23000, 0.0f, 0.8f, false);
    m_list->PlayNext();
    RunFrameAt(24000);
    EXPECT_FLOAT_EQ(m_list->GetVolume(), 0.8f);
    EXPECT_TRUE(sound->IsPlaying());

    m_list->StartFade(true, 25000, 26000, 0.8f, 0.01f, true);
    RunFrameAt(26000);
    EXPECT_FLOAT_EQ(m_list->GetVolume(), 0.01f);
    // The stop flag acts only on silence, so a fade that ends at 0.01 keeps the list playing.
    EXPECT_FALSE(m_list->IsStopped());

    // A fade that is not active changes nothing.
    m_list->StartFade(false, 27000, 28000, 0.5f, 0.0f, true);
    RunFrameAt(28000);
    EXPECT_FLOAT_EQ(m_list->GetVolume(), 0.01f);
}

} // namespace
