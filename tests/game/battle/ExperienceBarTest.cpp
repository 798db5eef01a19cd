// The experience bar over the game's own data set (node files, language, sounds), on the fixture's
// hand-stepped clock: levels and thresholds, the gauge and the riding value, and when it pops.
#include "game/battle/ExperienceBar.h"

#include "engine/presentation/gui/GUIComponent.h"
#include "engine/presentation/sound/Sound.h"
#include "game/model/world/PlayerInfo.h"
#include "platform/hge/HgeTestDriver.h"
#include "tests/game/battle/BattleLayoutFixture.h"
#include "tests/support/BuildPath.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr float kBarWidth = 200.0f;

class ExperienceBarTest : public testsupport::BattleLayoutFixture
{
protected:
    /// The own player's record with `experience`.
    static void SetOwnExperience(uint64_t experience)
    {
        IntrusivePtr<PlayerInfo> info = MakeIntrusive<PlayerInfo>(0, "Tester", 1);
        info->SetExperience(experience);
        OwnPlayerData::Instance().SetOwnPlayerInfo(info);
    }

    /// The pop copies standing in the scene: additive sprites nothing else here draws.
    static size_t PopSprites()
    {
        Application::Instance().UpdateScene();
        size_t count = 0;
        for (const IntrusivePtr<SpriteNode>& sprite : Application::Instance().GetRenderList().GetNodes())
            count += sprite->GetBlendMode() == 1 && sprite->IsAlive();
        return count;
    }

    /// Whether the counter ticked since the last call (the sound is stopped again for the next).
    static bool Ticked()
    {
        const IntrusivePtr<Sound> sound = SoundManager::Instance().LoadSound("/sound/counter.ogg");
        EXPECT_TRUE(sound);
        const bool playing = sound && sound->IsPlaying();
        if (sound)
            (void)sound->Stop();
        return playing;
    }
};

TEST_F(ExperienceBarTest, BeforeAnyValueItShowsLevelOneFromZeroToAThousandJustShortOfEmpty)
{
    IntrusivePtr<ExperienceBar> bar = MakeIntrusive<ExperienceBar>(m_screen->GetRootComponent());
    EXPECT_EQ(bar->GetLevel(), 1);
    EXPECT_EQ(bar->GetExperience(), -1);
    EXPECT_FLOAT_EQ(bar->GetBarWidth(), kBarWidth);
    EXPECT_EQ(bar->GetTitleText()->GetCaption(), "Experience");
    EXPECT_EQ(bar->GetLevelText()->GetCaption(), "Level 1: 0");
    EXPECT_EQ(bar->GetNextLevelText()->GetCaption(), "Level 2: 1000");
    EXPECT_EQ(bar->GetValueText()->GetCaption(), "-1");
    EXPECT_NEAR(bar->GetIndicator()->GetSceneNode()->GetScale().x, -0.001f, 1e-6f);
    EXPECT_NEAR(bar->GetValueText()->GetPosition().x, -0.001f * kBarWidth - kBarWidth / 2.0f, 1e-4f);
    EXPECT_FLOAT_EQ(bar->GetValueText()->GetPosition().y, -32.0f);
    EXPECT_FLOAT_EQ(bar->GetLevelText()->GetPosition().x, -kBarWidth / 2.0f);
    EXPECT_FLOAT_EQ(bar->GetNextLevelText()->GetPosition().x, kBarWidth / 2.0f);
    EXPECT_FLOAT_EQ(bar->GetTitleText()->GetPosition().y, 22.0f);
    EXPECT_EQ(bar->GetValueText()->GetCaptionColor(), 0xFFFFFFFFu);
    EXPECT_EQ(bar->GetLevelText()->GetVerticalAlign(), AlignTop);
    EXPECT_EQ(PopSprites(), 0u) << "nothing counted yet";

    // Moving the bar moves its root, with every part under it.
    bar->SetPosition(Vector3(30.0f, -40.0f, -1.0f));
    EXPECT_EQ(bar->GetRoot()->GetPosition(), Vector3(30.0f, -40.0f, -1.0f));
    EXPECT_EQ(bar->GetValueText()->GetParent(), bar->GetRoot().Get());

    // The components stay with the screen's tree; the bar only lets go of them.
    const IntrusivePtr<GUIComponent> root = bar->GetRoot();
    bar.Reset();
    EXPECT_EQ(root->GetParent(), m_screen->GetRootComponent().Get());
}

// Thresholds of the experience table: level 2 begins at 1200, level 3 at 2880; level 3534 at
// 2 999 093 040 and level 3535 at 3 000 790 080, beyond 32 bits.
TEST_F(ExperienceBarTest, AValueShowsItsLevelThresholdsAndGaugeUncut)
{
    struct Case
    {
        int64_t experience;
        int level;
        const char* levelText;
        const char* nextText;
        const char* valueText;
        float fraction;
    };
    const Case cases[] = {
        {1200, 2, "Level 2: 1200", "Level 3: 2880", "1200", 0.0f},
        {2040, 2, "Level 2: 1200", "Level 3: 2880", "2040", 0.5f},
        {999, 1, "Level 1: 0", "Level 2: 1200", "999", 999.0f / 1200.0f},
        {3000000000, 3534, "Level 3534: 2999093040", "Level 3535: 3000790080", "3000000000",
         906960.0f / 1697040.0f},
    };
    IntrusivePtr<ExperienceBar> bar = MakeIntrusive<ExperienceBar>(m_screen->GetRootComponent());
    for (const Case& c : cases)
    {
        bar->SetExperience(c.experience);
        EXPECT_EQ(bar->GetExperience(), c.experience);
        EXPECT_EQ(bar->GetLevel(), c.level) << c.experience;
        EXPECT_EQ(bar->GetLevelText()->GetCaption(), c.levelText);
        EXPECT_EQ(bar->GetNextLevelText()->GetCaption(), c.nextText);
        EXPECT_EQ(bar->GetValueText()->GetCaption(), c.valueText);
        EXPECT_NEAR(bar->GetIndicator()->GetSceneNode()->GetScale().x, c.fraction, 1e-5f) << c.experience;
        EXPECT_NEAR(bar->GetValueText()->GetPosition().x, c.fraction * kBarWidth - kBarWidth / 2.0f, 1e-3f)
            << c.experience;
    }

    // The value already shown, and a negative one, leave everything as it is.
    bar->SetExperience(2040);
    for (const int64_t ignored : {int64_t{2040}, int64_t{-5}})
    {
        Advance(1000);
        (void)Ticked();
        const size_t pops = PopSprites();
        bar->SetExperience(ignored);
        EXPECT_EQ(bar->GetExperience(), 2040) << ignored;
        EXPECT_EQ(bar->GetValueText()->GetCaption(), "2040");
        EXPECT_EQ(PopSprites(), pops) << ignored;
        EXPECT_FALSE(Ticked()) << ignored;
    }
}

TEST_F(ExperienceBarTest, CountingPopsAndTicksAtMostOncePer150MsAndNeverOnTheRecordedValue)
{
    SetOwnExperience(700);
    IntrusivePtr<ExperienceBar> bar = MakeIntrusive<ExperienceBar>(m_screen->GetRootComponent());
    (void)Ticked();

    struct Step
    {
        int64_t advance;
        int64_t experience;
        bool pops;
        const char* why;
    };
    const Step steps[] = {
        {200, 100, true, "counted away from the record"},
        {100, 200, false, "100 ms after the pop"},
        {50, 300, false, "exactly 150 ms after the pop"},
        {1, 400, true, "151 ms after the pop"},
        {1000, 700, false, "the own recorded experience"},
        {100, 710, false, "the quiet step also restarts the wait"},
        {51, 720, true, "151 ms after the quiet step"},
        {1000, 0, false, "zero"},
    };
    for (const Step& step : steps)
    {
        Advance(step.advance);
        const size_t before = PopSprites();
        bar->SetExperience(step.experience);
        EXPECT_EQ(PopSprites() > before, step.pops) << step.why;
        EXPECT_EQ(Ticked(), step.pops) << step.why;
    }
}

TEST_F(ExperienceBarTest, IgnoreEventOnAButtonDoesNothingAndKeepsNoReference)
{
    IntrusivePtr<GUIComponent> button = MakeIntrusive<GUIComponent>(m_screen->GetRootComponent(), nullptr, GUIButton);
    button->SetHandler(GUIEventClick, IgnoreEvent);
    button->SetHandler(GUIEventMouseIn, IgnoreEvent);
    const int32_t references = button->GetRefCount();
    button->Click(true);
    button->FireEvent(GUIEventMouseIn, 0, 0);
    EXPECT_EQ(button->GetRefCount(), references);

    // It also serves as the follow-up of a closing screen.
    const Screen::CloseCallback followUp = IgnoreEvent;
    const int32_t screenReferences = m_screen->GetRefCount();
    followUp(m_screen);
    EXPECT_EQ(m_screen->GetRefCount(), screenReferences);
}

// A bar half way through level 2 over the battle screen, drawn by the graphics layer under the dummy
// driver and kept as "screenshots/experience-bar.png" for a person to look at.
TEST_F(ExperienceBarTest, PictureOfABarHalfWayThroughLevelTwo)
{
    IntrusivePtr<ExperienceBar> bar = MakeIntrusive<ExperienceBar>(m_screen->GetRootComponent());
    bar->SetPosition(Vector3(0.0f, 0.0f, -5.0f));
    bar->SetExperience(2040);
    const std::vector<uint32_t> pixels = CaptureFrames(30);
    ASSERT_FALSE(pixels.empty());
    const int width = kFrameWidth;
    const Vector3 at = bar->GetRoot()->GetWorldPosition();
    const auto pixel = [&](float dx, float dy) {
        const int x = static_cast<int>(at.x + 400.0f + dx);
        const int y = static_cast<int>(at.y + 300.0f + dy);
        return pixels[static_cast<size_t>(y * width + x)] & 0x00FFFFFFu;
    };
    // The fill's gold on the left half of the gauge, the groove's dark on the right half.
    const uint32_t filled = pixel(-50.0f, -2.0f);
    EXPECT_GT((filled >> 16) & 0xFFu, 0xC0u) << std::hex << filled;
    EXPECT_LT(filled & 0xFFu, 0x60u) << std::hex << filled;
    EXPECT_EQ(pixel(50.0f, 0.0f), 0x101018u) << "the groove";
    // The notch under the value, pointing at the gauge's end.
    EXPECT_EQ(pixel(0.0f, -17.5f), 0xF0E0A0u);
    // The frame's light rim at both ends of the gauge.
    EXPECT_EQ(pixel(-kBarWidth / 2.0f + 0.5f, 0.0f), 0xE0D090u);
    EXPECT_EQ(pixel(kBarWidth / 2.0f - 1.5f, 0.0f), 0xE0D090u);

    std::filesystem::create_directories(TARVIK_SCREENSHOT_DIR);
    EXPECT_TRUE(hgetest::SaveLastFrame(std::string(TARVIK_SCREENSHOT_DIR) + "/experience-bar.png"));
}

} // namespace
