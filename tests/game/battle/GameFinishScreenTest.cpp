// The result screen after a battle over the game's own data set (layout, texts, node files, sounds)
// under SDL's dummy video driver, on the fixture's hand-stepped clock: the record it reads, the
// title and sound of each outcome, the rows that appear and count one after the other, the
// experience and its level-ups, the panel's speed-up, the hold kept until a button closes the
// screen, the switch under an overlay, and the layouts it cannot use.
#include "game/battle/GameFinishScreen.h"

#include "engine/core/Core.h"
#include "engine/core/TextFormat.h"
#include "engine/presentation/gui/GUIComponent.h"
#include "engine/presentation/scene/Keyframe.h"
#include "engine/presentation/scene/Node.h"
#include "engine/presentation/scene/SpriteNode.h"
#include "engine/presentation/screens/ScreenManager.h"
#include "engine/presentation/screens/TransitionScreen.h"
#include "engine/presentation/sound/Sound.h"
#include "game/battle/BattleResult.h"
#include "game/battle/ExperienceBar.h"
#include "game/battle/GameFinishScreenOpener.h"
#include "game/battle/StatRow.h"
#include "game/client/ClientScreens.h"
#include "game/client/GameClient.h"
#include "game/client/MusicPlayer.h"
#include "game/model/world/PlayerInfo.h"
#include "tests/engine/presentation/WindowClick.h"
#include "tests/game/battle/BattleFixture.h"
#include "tests/support/BuildPath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

/// What the server reports, written into the 28 bytes as the finish message carries them.
struct Outcome
{
    int16_t killed = 0;
    int16_t lost = 0;
    int32_t taken = 0;
    int32_t given = 0;
    int32_t result = 1;
    int32_t experience = 0;
    int64_t durationMs = 0;
};

void Put(BattleLink::BattleResultRecord& record, size_t offset, size_t width, uint64_t value)
{
    for (size_t i = 0; i < width; ++i)
        record[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

BattleLink::BattleResultRecord Encode(const Outcome& o)
{
    BattleLink::BattleResultRecord record{};
    Put(record, 0, 2, static_cast<uint16_t>(o.killed));
    Put(record, 2, 2, static_cast<uint16_t>(o.lost));
    Put(record, 4, 4, static_cast<uint32_t>(o.taken));
    Put(record, 8, 4, static_cast<uint32_t>(o.given));
    Put(record, 12, 4, static_cast<uint32_t>(o.result));
    Put(record, 16, 4, static_cast<uint32_t>(o.experience));
    Put(record, 20, 8, static_cast<uint64_t>(o.durationMs));
    return record;
}

/// The client's screens as the lobby installs them: the switch to the result takes the battle's steps.
class FinishSwitchScreens : public ClientScreens
{
public:
    void SwitchToGameFinishScreen() override { ::SwitchToGameFinishScreen(); }
};

class GameFinishScreenTest : public testsupport::BattleFixture
{
protected:
    void SetUp() override
    {
        BattleFixture::SetUp();
        GameClient::DestroyInstance();
        ScreenManager::DestroyInstance();
        SetOwnPlayer(0, 1);
    }

    void TearDown() override
    {
        m_screen.Reset();
        ClientScreens::Install(nullptr);
        ScreenManager::DestroyInstance();
        GameClient::DestroyInstance();
        MusicPlayer::DestroyInstance();
        BattleFixture::TearDown();
    }

    static void SetOwnPlayer(uint64_t experience, int16_t level)
    {
        IntrusivePtr<PlayerInfo> info = MakeIntrusive<PlayerInfo>(500, "Me", 1);
        info->SetExperience(experience);
        info->SetLevel(level);
        OwnPlayerData::Instance().SetOwnPlayerInfo(info);
    }

    /// A result screen over `outcome`, standing in the screen manager.
    void Open(const Outcome& outcome)
    {
        BattleLink::Instance().SetBattleResult(Encode(outcome));
        m_screen = MakeIntrusive<GameFinishScreen>();
        ASSERT_TRUE(m_screen->IsReady());
        ScreenManager::Instance().AddScreen(m_screen, 0);
    }

    /// `ms` later, one update of the screen.
    void Step(int64_t ms)
    {
        Advance(ms);
        m_screen->Update();
    }

    /// Whether the layout's buttons (both or the one it has) are usable.
    [[nodiscard]] bool ButtonsFree() const
    {
        const IntrusivePtr<GUIComponent> ok = Find("okbutton");
        const IntrusivePtr<GUIComponent> cancel = Find("cancelbutton");
        return (!ok || ok->GetVisibleFlag()) && (!cancel || cancel->GetEnabledFlag());
    }

    /// Steps of `ms` until the buttons are usable; the time it took, or -1 after `limit` ms.
    int64_t RunToEnd(int64_t ms = 10, int64_t limit = 60000)
    {
        for (int64_t spent = 0; spent <= limit; spent += ms)
        {
            if (m_screen->GetExperiencePhaseEnd() != 0 && ButtonsFree())
                return spent;
            Step(ms);
        }
        return -1;
    }

    [[nodiscard]] IntrusivePtr<GUIComponent> Find(const std::string& name) const
    {
        return m_screen->GetRootComponent()->FindChild(name);
    }
    [[nodiscard]] IntrusivePtr<GUIComponent> Value(const std::string& row) const { return Find(row)->FindChild("value"); }

    [[nodiscard]] static std::string Text(const std::string& key) { return LanguageManager::Instance().GetText(key); }

    /// Whether the sound played since the last look; stopped again for the next.
    static bool Played(const std::string& name)
    {
        const IntrusivePtr<Sound> sound = SoundManager::Instance().LoadSound(name);
        EXPECT_TRUE(sound) << name;
        const bool playing = sound && sound->IsPlaying();
        if (sound)
            (void)sound->Stop();
        return playing;
    }

    /// Live nodes of the scene on the effects' layer that are `width` wide (the effect files' sizes).
    static size_t Effects(float width)
    {
        Application::Instance().UpdateScene();
        size_t count = 0;
        for (const IntrusivePtr<SpriteNode>& sprite : Application::Instance().GetRenderList().GetNodes())
            count += sprite->GetLayer() == 50 && sprite->IsAlive() && sprite->GetSpriteInfo().width == width;
        return count;
    }

    /// One frame through the kernel (screens and transitions), 10 ms after the last.
    static void Frame()
    {
        s_ticks += 10;
        ASSERT_FALSE(hgetest::StepFrame());
    }

    /// A click of the left button at the layout point, through the window's input.
    static void ClickAt(int x, int y)
    {
        testsupport::ClickThroughWindow(x, y, &Frame);
    }

    IntrusivePtr<GameFinishScreen> m_screen;
};

TEST_F(GameFinishScreenTest, TheRecordIsReadLittleEndianFieldByField)
{
    // Hand-laid bytes: 3 killed, -2 lost, 70000 taken, 258 given, a loss, 1500 experience,
    // 0x0000000100000002 ms.
    const BattleLink::BattleResultRecord record = {0x03, 0x00, 0xFE, 0xFF, 0x70, 0x11, 0x01, 0x00, 0x02, 0x01,
                                                   0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0xDC, 0x05, 0x00, 0x00,
                                                   0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00};
    const BattleResult result = BattleResult::Read(record);
    EXPECT_EQ(result.unitsKilled, 3);
    EXPECT_EQ(result.unitsLost, -2);
    EXPECT_EQ(result.damageTaken, 70000);
    EXPECT_EQ(result.damageGiven, 258);
    EXPECT_EQ(result.result, BattleResult::kLose);
    EXPECT_EQ(result.experienceGained, 1500);
    EXPECT_EQ(result.durationMs, 0x0000000100000002LL);
}

TEST_F(GameFinishScreenTest, TheTitleAndSoundNameTheOutcome)
{
    struct Case
    {
        int32_t result;
        const char* key;
        bool win;
        bool lose;
    };
    const Case cases[] = {
        {1, "Screen.GameFinish.Win", true, false},
        {2, "Screen.GameFinish.Lose", false, true},
        {0, "Screen.GameFinish.Abort", false, false},
        {3, "Screen.GameFinish.Abort", false, false},
    };
    for (const Case& c : cases)
    {
        (void)Played("/sound/game_win.ogg");
        (void)Played("/sound/game_lose.ogg");
        Outcome outcome;
        outcome.result = c.result;
        Open(outcome);
        EXPECT_EQ(Find("title")->GetCaption(), Text(c.key)) << c.result;
        EXPECT_NE(Text(c.key), c.key) << "the data set has the text";
        EXPECT_EQ(Played("/sound/game_win.ogg"), c.win) << c.result;
        EXPECT_EQ(Played("/sound/game_lose.ogg"), c.lose) << c.result;
        (void)ScreenManager::Instance().RemoveScreen(m_screen);
    }
}

TEST_F(GameFinishScreenTest, RowsAppearOneAfterTheOtherAndCountToTheirTargetsNeverPastThem)
{
    Outcome outcome;
    outcome.killed = 10;
    outcome.lost = 0;
    outcome.taken = 800;
    Open(outcome);
    EXPECT_TRUE(GameClient::Instance().IsHeld()) << "the screen holds the client";
    for (const char* row : {"unitskilled", "unitslost", "damagetaken", "damagegiven", "elapsed", "exp"})
    {
        EXPECT_FALSE(Find(row)->GetVisibleFlag()) << row;
        EXPECT_FALSE(Value(row)->GetVisibleFlag()) << row;
    }
    EXPECT_FALSE(Find("noexpiriencemsg")->GetVisibleFlag());
    EXPECT_FALSE(Find("okbutton")->GetVisibleFlag());
    EXPECT_FALSE(Find("cancelbutton")->GetEnabledFlag());

    // The first row appears and its caption fades in for 1000 ms, the appear sound going meanwhile.
    Step(10);
    EXPECT_TRUE(Find("unitskilled")->GetVisibleFlag());
    EXPECT_FALSE(Value("unitskilled")->GetVisibleFlag());
    EXPECT_FALSE(Find("unitslost")->GetVisibleFlag());
    (void)Played("/sound/counter2.ogg");
    Step(500);
    EXPECT_TRUE(Played("/sound/counter2.ogg"));
    Step(500);
    EXPECT_FALSE(Value("unitskilled")->GetVisibleFlag()) << "exactly at the end of the fade";
    const size_t sparks = Effects(14.0f);
    Step(1);
    EXPECT_TRUE(Value("unitskilled")->GetVisibleFlag());
    EXPECT_EQ(Effects(14.0f), sparks + 1) << "a spark beside the value";

    // 10 in 800 ms: trunc(elapsed / 800 x 10).
    struct Count
    {
        int64_t step;
        const char* shown;
    };
    const Count counts[] = {{100, "1"}, {300, "5"}, {399, "9"}, {1, "10"}};
    for (const Count& c : counts)
    {
        Step(c.step);
        EXPECT_EQ(Value("unitskilled")->GetCaption(), c.shown);
    }
    EXPECT_EQ(m_screen->GetCurrentRow(), nullptr) << "done at its target";

    // A target of 0 shows 0 at the first counting update and is done at once.
    Step(10);
    ASSERT_TRUE(m_screen->GetCurrentRow());
    EXPECT_EQ(m_screen->GetCurrentRow()->m_row, Find("unitslost"));
    Step(1000);
    Step(1);
    Step(1);
    EXPECT_EQ(Value("unitslost")->GetCaption(), "0");
    EXPECT_EQ(m_screen->GetCurrentRow(), nullptr);

    // A late update never shows more than the target.
    Step(10);
    Step(1001);
    Step(5000);
    EXPECT_EQ(Value("damagetaken")->GetCaption(), "800");
    EXPECT_EQ(m_screen->GetCurrentRow(), nullptr);
}

// "Victory!" has 8 glyphs: over 800 ms each takes a slice of 100 ms, left to right, and the
// shadows appear together at the end. Each fades into the colour it was built in (the layout's
// 0xFFFFE8A0 for the title, black for its shadows), not into white.
TEST_F(GameFinishScreenTest, AnimatedGlyphsFadeInLeftToRightInEqualSlicesWithTheShadowsLast)
{
    Outcome outcome;
    Open(outcome);
    ASSERT_EQ(Find("title")->GetCaptionColor(), 0xFFFFE8A0u) << "the layout's title colour";
    const IntrusivePtr<Node> caption = Find("title")->GetCaptionNode();
    ASSERT_TRUE(caption);
    ASSERT_EQ(caption->GetChildren()->size(), 1u);
    std::vector<Node*> glyphs;
    for (const IntrusivePtr<HierarchyNode>& child : *(*caption->GetChildren()->begin())->GetChildren())
        glyphs.push_back(dynamic_cast<Node*>(child.Get()));
    ASSERT_EQ(glyphs.size(), 8u);
    std::sort(glyphs.begin(), glyphs.end(), [](const Node* a, const Node* b) { return a->GetPosition().x < b->GetPosition().x; });

    const int64_t now = SystemNow();
    GameFinishScreen::AnimateGlyphs(caption, true, 800);
    int shadows = 0;
    for (size_t i = 0; i < glyphs.size(); ++i)
    {
        const Node& glyph = *glyphs[i];
        EXPECT_EQ(glyph.GetAlpha(), 0) << i;
        EXPECT_FLOAT_EQ(glyph.GetScale().x, 3.0f) << i;
        const std::vector<IntrusivePtr<Keyframe>>& keys = glyph.GetKeyframes();
        ASSERT_EQ(keys.size(), i == 0 ? 1u : 2u) << "the first glyph starts at once";
        if (i > 0)
        {
            EXPECT_EQ(keys[0]->GetTime(), now + static_cast<int64_t>(100 * i)) << i;
            EXPECT_EQ(keys[0]->GetColor(), 0x00FFE8A0u) << i;
            EXPECT_FLOAT_EQ(keys[0]->GetScale().x, 3.0f);
        }
        EXPECT_EQ(keys.back()->GetTime(), now + static_cast<int64_t>(100 * (i + 1))) << i;
        EXPECT_EQ(keys.back()->GetColor(), 0xFFFFE8A0u) << i;
        EXPECT_FLOAT_EQ(keys.back()->GetScale().x, 1.0f);
        if (glyph.GetChildren() && glyph.GetChildren()->size() > 0)
        {
            ++shadows;
            const Node* shadow = dynamic_cast<const Node*>(glyph.GetChildren()->begin()->Get());
            ASSERT_TRUE(shadow);
            ASSERT_EQ(shadow->GetKeyframes().size(), 2u);
            EXPECT_EQ(shadow->GetKeyframes()[0]->GetTime(), now + 780);
            EXPECT_EQ(shadow->GetKeyframes()[0]->GetColor(), 0x00000000u);
            EXPECT_EQ(shadow->GetKeyframes()[1]->GetTime(), now + 800);
            EXPECT_EQ(shadow->GetKeyframes()[1]->GetColor(), 0xFF000000u);
        }
    }
    EXPECT_EQ(shadows, 8) << "the title's font draws shadows";

    // A caption without glyphs is left alone.
    GameFinishScreen::AnimateGlyphs(MakeIntrusive<Node>(), true, 800);
    GameFinishScreen::AnimateGlyphs(nullptr, true, 800);
}

TEST_F(GameFinishScreenTest, TheBattleTimeShowsAsHoursMinutesAndSeconds)
{
    struct Case
    {
        int64_t durationMs;
        const char* shown;
    };
    const Case cases[] = {{3725000, "1:02:05"}, {59900, "0:00:59"}, {0, "0:00:00"}};
    for (const Case& c : cases)
    {
        Outcome outcome;
        outcome.durationMs = c.durationMs;
        Open(outcome);
        ASSERT_GE(RunToEnd(), 0);
        EXPECT_EQ(Value("elapsed")->GetCaption(), c.shown);
        (void)ScreenManager::Instance().RemoveScreen(m_screen);
    }
}

// Odd values from the server only show as odd numbers: the rows still end and the buttons come.
TEST_F(GameFinishScreenTest, OddServerValuesCountToTheirEndsAndTheButtonsStillCome)
{
    Outcome outcome;
    outcome.killed = -3;
    outcome.taken = INT32_MAX;
    outcome.given = INT32_MIN;
    outcome.durationMs = INT64_MAX;
    outcome.experience = -40;
    Open(outcome);
    ASSERT_GE(RunToEnd(), 0);
    EXPECT_EQ(Value("unitskilled")->GetCaption(), "-3");
    EXPECT_EQ(Value("damagetaken")->GetCaption(), std::to_string(INT32_MAX));
    EXPECT_EQ(Value("damagegiven")->GetCaption(), std::to_string(INT32_MIN));
    EXPECT_EQ(Value("exp")->GetCaption(), "-40");
    EXPECT_TRUE(Find("okbutton")->GetVisibleFlag());
}

TEST_F(GameFinishScreenTest, CounterPopsComeAtMostOncePer150Ms)
{
    Outcome outcome;
    outcome.given = 100000;
    Open(outcome);
    std::vector<uint64_t> ticks;
    (void)Played("/sound/counter.ogg");
    for (int step = 0; step < 1000 && m_screen->GetExperiencePhaseEnd() == 0; ++step)
    {
        Step(7);
        if (Played("/sound/counter.ogg"))
            ticks.push_back(static_cast<uint64_t>(SystemNow()));
    }
    ASSERT_GE(ticks.size(), 4u) << "the long row ticks while it counts";
    for (size_t i = 1; i < ticks.size(); ++i)
        EXPECT_GT(ticks[i] - ticks[i - 1], GameFinishScreen::kPopIntervalMs) << i;
}

TEST_F(GameFinishScreenTest, WithoutExperienceTheMessageAndTheButtonsComeWithTheLastRow)
{
    Outcome outcome;
    outcome.killed = 2;
    Open(outcome);
    // The update that drops the last row also ends the experience phase and frees the buttons.
    while (m_screen->GetRowsLeft() > 0 || m_screen->GetCurrentRow())
    {
        EXPECT_FALSE(Find("cancelbutton")->GetEnabledFlag());
        EXPECT_FALSE(Find("noexpiriencemsg")->GetVisibleFlag());
        Step(10);
    }
    EXPECT_TRUE(Find("noexpiriencemsg")->GetVisibleFlag());
    EXPECT_EQ(Find("noexpiriencemsg")->GetCaption(), Text("Screen.GameFinish.NoExpirience"));
    EXPECT_TRUE(Find("cancelbutton")->GetEnabledFlag());
    EXPECT_TRUE(Find("okbutton")->GetVisibleFlag());
    EXPECT_FALSE(Find("levelup")->GetVisibleFlag());
    EXPECT_EQ(m_screen->GetExperienceBar(), nullptr);
    EXPECT_TRUE(GameClient::Instance().IsHeld()) << "until a button is clicked";
}

TEST_F(GameFinishScreenTest, ALossWithExperienceSaysItBringsLessAtTheLevelUpPlaceUntilALevelIsReached)
{
    struct Case
    {
        uint64_t own;
        int32_t gained;
        bool levelUp;
    };
    // Level 2 begins at 1200.
    const Case cases[] = {{100, 500, false}, {1100, 500, true}};
    for (const Case& c : cases)
    {
        SetOwnPlayer(c.own, 1);
        Outcome outcome;
        outcome.result = 2;
        outcome.experience = c.gained;
        Open(outcome);
        while (!m_screen->GetExperienceBar())
            Step(10);
        const IntrusivePtr<GUIComponent> message = Find("noexpiriencemsg");
        EXPECT_TRUE(message->GetVisibleFlag());
        EXPECT_EQ(message->GetCaption(), Text("Screen.GameFinish.LessExpirience"));
        EXPECT_EQ(message->GetPosition(), Find("levelup")->GetPosition());
        EXPECT_EQ(m_screen->GetExperienceBar()->GetExperience(), static_cast<int64_t>(c.own));
        EXPECT_EQ(m_screen->GetExperienceBar()->GetRoot()->GetPosition(), Vector3(0.0f, 90.0f, -20.0f));

        ASSERT_GE(RunToEnd(), 0);
        EXPECT_EQ(m_screen->GetExperienceBar()->GetExperience(), static_cast<int64_t>(c.own) + c.gained);
        EXPECT_EQ(message->GetVisibleFlag(), !c.levelUp) << c.own;
        EXPECT_EQ(Find("levelup")->GetVisibleFlag(), c.levelUp) << c.own;
        (void)ScreenManager::Instance().RemoveScreen(m_screen);
    }
}

/// The glyph quads drawn under `node` (itself included), as drawn after the last scene update.
void CollectGlyphs(const SceneNode& node, std::vector<testsupport::DrawnRect>& glyphs)
{
    const Node* sprite = dynamic_cast<const Node*>(&node);
    if (sprite && sprite->GetTextureName().find("/font/") != std::string::npos)
        glyphs.push_back(testsupport::DrawnRectOf(*sprite));
    if (const IntrusivePtr<NodeChildren> children = node.GetChildren())
        for (const SceneNode* child : children->GetSceneNodes())
            CollectGlyphs(*child, glyphs);
}

std::vector<testsupport::DrawnRect> CaptionGlyphs(const GUIComponent& component)
{
    std::vector<testsupport::DrawnRect> glyphs;
    if (component.GetCaptionNode())
        CollectGlyphs(*component.GetCaptionNode(), glyphs);
    return glyphs;
}

bool Overlap(const testsupport::DrawnRect& a, const testsupport::DrawnRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// A lost battle with experience: from the note that it brings less experience until the last pop
// has faded, neither the bar's counting value nor the pops rising from it (nor the last row's) are
// drawn over the note. The note stands inside the panel, clear of the bar's texts and the buttons,
// in light letters on a dark ground.
TEST_F(GameFinishScreenTest, WhileTheExperienceCountsNoNumberCoversTheLossNote)
{
    // 100 + 900 stays below level 2 (1200): the note stays to the end.
    SetOwnPlayer(100, 1);
    Outcome outcome;
    outcome.result = 2;
    outcome.given = 35;
    outcome.experience = 900;
    Open(outcome);
    while (!m_screen->GetExperienceBar())
        Step(10);
    const IntrusivePtr<GUIComponent> note = Find("noexpiriencemsg");
    ASSERT_TRUE(note->GetVisibleFlag());
    const ExperienceBar& bar = *m_screen->GetExperienceBar();

    // Looked at right after each frame's drawing, when every node stands in the scene as drawn
    // (the moving pops among them).
    size_t frames = 0;
    size_t popsSeen = 0;
    std::string covered;
    struct HookReset
    {
        ~HookReset() { Core::Instance().m_frameHook = nullptr; }
    } hookReset;
    Core::Instance().m_frameHook = [&]() {
        ++frames;
        if (!note->GetVisibleFlag() && covered.empty())
            covered = "the note was hidden";
        std::vector<testsupport::DrawnRect> numbers = CaptionGlyphs(*bar.GetValueText());
        // The pops: additive copies of the values' captions, which nothing else here draws.
        const size_t ownGlyphs = numbers.size();
        for (const IntrusivePtr<SpriteNode>& sprite : Application::Instance().GetRenderList().GetNodes())
            if (sprite->IsAlive() && sprite->GetBlendMode() == 1)
                CollectGlyphs(*sprite, numbers);
        popsSeen += numbers.size() - ownGlyphs;
        for (const testsupport::DrawnRect& letter : CaptionGlyphs(*note))
            for (const testsupport::DrawnRect& number : numbers)
                if (Overlap(letter, number) && covered.empty())
                    covered = "in frame " + std::to_string(frames) + " a number at " + std::to_string(number.left) +
                              "," + std::to_string(number.top) + " covers the note at " + std::to_string(letter.left) +
                              "," + std::to_string(letter.top);
        return false;
    };
    int64_t quietFor = -1;
    for (int frame = 0; frame < 1000 && quietFor < MusicPlayer::kPopEffectMs; ++frame)
    {
        Frame();
        if (m_screen->GetExperiencePhaseEnd() != 0)
            quietFor += 10;
    }
    Core::Instance().m_frameHook = nullptr;
    EXPECT_EQ(covered, "");
    EXPECT_GE(quietFor, MusicPlayer::kPopEffectMs) << "the counting ended";
    EXPECT_GT(popsSeen, 0u) << "pops were drawn meanwhile";

    const std::vector<testsupport::DrawnRect> letters = CaptionGlyphs(*note);
    ASSERT_FALSE(letters.empty());
    const testsupport::DrawnRect panel = testsupport::DrawnRectOf(*Find("panel")->GetSceneNode());
    std::vector<testsupport::DrawnRect> others;
    for (const IntrusivePtr<GUIComponent>& text : {bar.GetTitleText(), bar.GetLevelText(), bar.GetNextLevelText()})
        for (const testsupport::DrawnRect& glyph : CaptionGlyphs(*text))
            others.push_back(glyph);
    for (const char* button : {"okbutton", "cancelbutton"})
        others.push_back(testsupport::DrawnRectOf(*Find(button)->GetSceneNode()));
    testsupport::DrawnRect extent = letters.front();
    for (const testsupport::DrawnRect& letter : letters)
    {
        EXPECT_TRUE(letter.Inside(panel));
        for (const testsupport::DrawnRect& other : others)
            EXPECT_FALSE(Overlap(letter, other)) << "the note at " << letter.left << "," << letter.top;
        extent = {std::min(extent.left, letter.left), std::min(extent.top, letter.top),
                  std::max(extent.right, letter.right), std::max(extent.bottom, letter.bottom)};
    }
    // Light letters (the note's blue-grey) on a dark ground.
    const std::vector<uint32_t> pixels = CaptureFrames(1);
    ASSERT_FALSE(pixels.empty());
    int light = 0;
    int dark = 0;
    for (int y = static_cast<int>(extent.top); y < static_cast<int>(extent.bottom); ++y)
        for (int x = static_cast<int>(extent.left); x < static_cast<int>(extent.right); ++x)
        {
            const uint32_t pixel = pixels[static_cast<size_t>((y + 300) * kFrameWidth + x + 400)];
            const uint32_t r = pixel >> 16 & 0xFFu;
            const uint32_t g = pixel >> 8 & 0xFFu;
            const uint32_t b = pixel & 0xFFu;
            light += r > 0xA0 && g > 0xA0 && b > 0xB0;
            dark += r < 0x50 && g < 0x50 && b < 0x60;
        }
    EXPECT_GT(light, 100) << "the letters";
    EXPECT_GT(dark, light) << "their ground";
}

TEST_F(GameFinishScreenTest, CrossingTwoLevelsAnnouncesEachWithThreeBursts)
{
    // 1100 + 2000 = 3100 passes level 2 (1200) and level 3 (2880).
    SetOwnPlayer(1100, 1);
    Outcome outcome;
    outcome.experience = 2000;
    Open(outcome);
    std::vector<std::string> announced;
    std::vector<size_t> bursts;
    for (int step = 0; step < 3000 && m_screen->GetExperiencePhaseEnd() == 0; ++step)
    {
        const std::string before = Find("levelup")->GetCaption();
        const size_t stars = Effects(40.0f);
        Step(5);
        if (Find("levelup")->GetCaption() != before)
        {
            announced.push_back(Find("levelup")->GetCaption());
            bursts.push_back(Effects(40.0f) - stars);
            EXPECT_TRUE(Find("levelup")->GetVisibleFlag());
        }
    }
    const char* format = "Screen.GameFinish.LevelUp";
    EXPECT_EQ(announced, (std::vector<std::string>{FormatText(Text(format), {2}), FormatText(Text(format), {3})}));
    EXPECT_EQ(bursts, (std::vector<size_t>{3, 3}));
    EXPECT_EQ(m_screen->GetStoredLevel(), 3);
    EXPECT_EQ(m_screen->GetExperienceBar()->GetExperience(), 3100);
    EXPECT_FALSE(Find("noexpiriencemsg")->GetVisibleFlag());
}

TEST_F(GameFinishScreenTest, APanelClickFinishesInAFractionOfTheTimeAndWorksOnce)
{
    Outcome outcome;
    outcome.killed = 5;
    outcome.given = 300;
    outcome.durationMs = 90000;
    outcome.experience = 700;
    Open(outcome);
    const int64_t normal = RunToEnd();
    ASSERT_GT(normal, 0);
    (void)ScreenManager::Instance().RemoveScreen(m_screen);

    Open(outcome);
    EXPECT_EQ(GameFinishScreen::GetDurations().count, 800) << "every screen starts at the normal pace";
    Step(10);
    ClickAt(0, -100);
    EXPECT_FALSE(Find("panel")->GetEnabledFlag());
    EXPECT_EQ(GameFinishScreen::GetDurations().count, 100);
    EXPECT_EQ(GameFinishScreen::GetDurations().experience, 800);
    EXPECT_EQ(GameFinishScreen::GetDurations().appear, 50);
    const int64_t fast = RunToEnd();
    ASSERT_GT(fast, 0);
    EXPECT_LT(fast * 4, normal) << fast << " against " << normal;

    // The panel, disabled, takes no second click.
    Open(outcome);
    Step(10);
    ClickAt(0, -100);
    ASSERT_FALSE(Find("panel")->GetEnabledFlag());
    int clicks = 0;
    Find("panel")->SetHandler(GUIEventClick, [&clicks](IntrusivePtr<GUIComponent>, int, int) { ++clicks; });
    ClickAt(0, -100);
    EXPECT_EQ(clicks, 0);
}

TEST_F(GameFinishScreenTest, TheClientStaysHeldUntilOkIsClickedThenTheScreenCloses)
{
    Outcome outcome;
    outcome.killed = 1;
    outcome.experience = 50;
    Open(outcome);
    GameClient& client = GameClient::Instance();
    // The buttons are not usable while counting: a click where "okbutton" will be does nothing.
    Step(10);
    const Vector3 ok = Find("okbutton")->GetWorldPosition();
    ClickAt(static_cast<int>(ok.x), static_cast<int>(ok.y));
    EXPECT_TRUE(client.IsHeld());
    for (int frame = 0; frame < 2000 && m_screen->GetExperiencePhaseEnd() == 0; ++frame)
    {
        Frame();
        ASSERT_TRUE(client.IsHeld());
    }
    Frame();
    ASSERT_TRUE(Find("okbutton")->IsVisible());
    EXPECT_TRUE(client.IsHeld());
    ClickAt(static_cast<int>(ok.x), static_cast<int>(ok.y));
    EXPECT_FALSE(client.IsHeld());
    for (int frame = 0; frame < 50; ++frame)
        Frame();
    EXPECT_EQ(ScreenManager::Instance().GetScreenCount(), 0) << "closed and gone";
}

// The switch from the battle with an overlay on top: the transition takes the overlay, the client
// stays held through the transition and the result screen, and the battle is reset behind the black.
TEST_F(GameFinishScreenTest, AFinishUnderAnOverlayReplacesOnlyTheOverlayAndKeepsTheHold)
{
    ClientScreens::Install(std::make_unique<FinishSwitchScreens>());
    IntrusivePtr<Screen> main = MakeIntrusive<Screen>();
    ASSERT_TRUE(main->LoadLayout("/gui/gamescreen.xml"));
    IntrusivePtr<Screen> overlay = MakeIntrusive<Screen>();
    ASSERT_TRUE(overlay->LoadLayout("/gui/infoscreen.xml"));
    ScreenManager::Instance().AddScreen(main, 0);
    ScreenManager::Instance().AddScreen(overlay, 0);
    Outcome outcome;
    outcome.killed = 4;
    BattleLink::Instance().SetBattleResult(Encode(outcome));

    GameClient& client = GameClient::Instance();
    client.SetHold(true); // as the client does when it queues the finish message
    ClientScreens::Get().SwitchToGameFinishScreen();
    IntrusivePtr<GameFinishScreen> finish;
    for (int frame = 0; frame < 200 && !finish; ++frame)
    {
        Frame();
        EXPECT_TRUE(client.IsHeld()) << frame;
        finish = DynamicPointerCast<GameFinishScreen>(ScreenManager::Instance().GetTopScreen());
    }
    ASSERT_TRUE(finish);
    // Its layout names it: every task the kernel runs has a name.
    EXPECT_EQ(finish->GetName(), "GameFinishScreen");
    EXPECT_FALSE(Logged("Unnamed task added"));
    for (int frame = 0; frame < 100; ++frame)
        Frame();
    EXPECT_TRUE(client.IsHeld());
    EXPECT_EQ(ScreenManager::Instance().GetTopScreen().Get(), finish.Get()) << "the transition is over";
    EXPECT_EQ(ScreenManager::Instance().FindScreen("PopupScreen"), nullptr) << "the overlay went";
    EXPECT_EQ(finish->GetResult().unitsKilled, 4);
    EXPECT_FALSE(BattleGame::Instance().IsActive());
}

/// A layout in the test's folder built from the data set's, with the named components left out.
class GameFinishLayoutTest : public GameFinishScreenTest
{
protected:
    /// The data set's layout without the top-level components named; its path for the screen.
    [[nodiscard]] static std::string LayoutWithout(const std::vector<std::string>& names)
    {
        std::ifstream in("data/gui/gamefinishscreen.xml");
        std::stringstream buffer;
        buffer << in.rdbuf();
        std::string text = buffer.str();
        for (const std::string& name : names)
        {
            const size_t at = text.find("<name>" + name + "</name>");
            EXPECT_NE(at, std::string::npos) << name;
            const size_t begin = text.rfind("    <component>", at);
            const size_t end = text.find("\n    </component>", at) + 17;
            text.erase(begin, end - begin);
        }
        std::ofstream("data" + s_layout) << text;
        return s_layout;
    }

    void TearDown() override
    {
        std::filesystem::remove("data" + s_layout);
        GameFinishScreenTest::TearDown();
    }

    // Beside the data set's layouts (the screen reads layouts from there only), named for this run.
    static inline const std::string s_layout = "/gui/finish-test-" + std::to_string(getpid()) + ".xml";
};

TEST_F(GameFinishLayoutTest, AScreenThatCouldNeverCloseIsNotShownAndTheHoldGoesAtOnce)
{
    struct Case
    {
        std::string layout;
        const char* why;
    };
    const Case cases[] = {
        {"/gui/nosuchfinishscreen.xml", "no layout"},
        {LayoutWithout({"okbutton", "cancelbutton"}), "neither button"},
    };
    for (const Case& c : cases)
    {
        GameClient::Instance().SetHold(true);
        GameFinishScreenOpener opener(c.layout);
        opener.Execute();
        EXPECT_FALSE(GameClient::Instance().IsHeld()) << c.why;
        EXPECT_EQ(ScreenManager::Instance().GetScreenCount(), 0) << c.why;
        EXPECT_TRUE(Logged("Game finish screen cannot be closed")) << c.why;
    }

    // One button is enough, and it becomes usable once the counting is over.
    struct OneButton
    {
        const char* left;
        const char* kept;
    };
    const OneButton buttons[] = {{"okbutton", "cancelbutton"}, {"cancelbutton", "okbutton"}};
    for (const OneButton& b : buttons)
    {
        GameClient::Instance().SetHold(true);
        GameFinishScreenOpener opener(LayoutWithout({b.left}));
        opener.Execute();
        EXPECT_TRUE(GameClient::Instance().IsHeld()) << b.left;
        ASSERT_EQ(ScreenManager::Instance().GetScreenCount(), 1) << b.left;
        m_screen = DynamicPointerCast<GameFinishScreen>(ScreenManager::Instance().GetTopScreen());
        ASSERT_TRUE(m_screen);
        ASSERT_GE(RunToEnd(), 0) << b.left;
        EXPECT_TRUE(Find(b.kept)->GetEnabledFlag() && Find(b.kept)->GetVisibleFlag()) << b.kept;
        (void)ScreenManager::Instance().RemoveScreen(m_screen);
    }
}

TEST_F(GameFinishLayoutTest, AMissingRowIsSkippedAndTheOthersCount)
{
    Outcome outcome;
    outcome.killed = 3;
    outcome.given = 40;
    BattleLink::Instance().SetBattleResult(Encode(outcome));
    m_screen = MakeIntrusive<GameFinishScreen>(LayoutWithout({"unitslost"}));
    ASSERT_TRUE(m_screen->IsReady());
    ScreenManager::Instance().AddScreen(m_screen, 0);
    EXPECT_EQ(m_screen->GetRowsLeft(), 5u);
    ASSERT_GE(RunToEnd(), 0);
    EXPECT_EQ(Value("unitskilled")->GetCaption(), "3");
    EXPECT_EQ(Value("damagegiven")->GetCaption(), "40");
    EXPECT_TRUE(Find("okbutton")->GetVisibleFlag());
}

} // namespace

namespace {

// A won battle with a level reached, counted to the end and drawn by the graphics layer under the
// dummy driver, kept as "screenshots/game-finish.png" for a person to look at.
TEST_F(GameFinishScreenTest, PictureOfAWonBattleCountedToTheEnd)
{
    SetOwnPlayer(1100, 1);
    Outcome outcome;
    outcome.killed = 7;
    outcome.lost = 1;
    outcome.taken = 240;
    outcome.given = 615;
    outcome.durationMs = 3725000;
    outcome.experience = 900;
    Open(outcome);
    ASSERT_GE(RunToEnd(), 0);
    // Long enough for the last pops to have played out.
    const std::vector<uint32_t> pixels = CaptureFrames(100);
    ASSERT_FALSE(pixels.empty());
    const auto pixel = [&](int x, int y) {
        return pixels[static_cast<size_t>((y + 300) * kFrameWidth + x + 400)] & 0x00FFFFFFu;
    };
    EXPECT_EQ(pixel(-278, -10), 0xB09050u) << "the panel's rim";
    const uint32_t background = pixel(-390, -290);
    EXPECT_LT(background & 0xFFu, 0x20u) << std::hex << background << ": the screen's dark background";
    EXPECT_LT((background >> 16) & 0xFFu, 0x20u) << std::hex << background;
    // The gauge's gold fill on the left of the bar, which stands at y 90; its groove on the right.
    const uint32_t filled = pixel(-90, 88);
    EXPECT_GT((filled >> 16) & 0xFFu, 0xC0u) << std::hex << filled;
    EXPECT_LT(filled & 0xFFu, 0x60u) << std::hex << filled;
    EXPECT_EQ(pixel(80, 90), 0x101018u) << "the groove";
    // The light plate under the bar's labels.
    const uint32_t plate = pixel(-200, 100);
    EXPECT_GT((plate >> 16) & 0xFFu, 0xB0u) << std::hex << plate;
    EXPECT_GT(plate & 0xFFu, 0x70u) << std::hex << plate;
    EXPECT_EQ(Value("elapsed")->GetCaption(), "1:02:05");

    std::filesystem::create_directories(TARVIK_SCREENSHOT_DIR);
    EXPECT_TRUE(hgetest::SaveLastFrame(std::string(TARVIK_SCREENSHOT_DIR) + "/game-finish.png"));
}

// The rows' captions fade in glyph by glyph; once the screen has counted to its end, each is drawn
// in its layout colour (a warm white, 0xFFF0E0C0, against the white of the counted values), not in
// white: the brightest pixels of "unitskilled" are that colour, and none is brighter in any channel.
TEST_F(GameFinishScreenTest, RowCaptionsEndInTheirLayoutColour)
{
    Outcome outcome;
    outcome.killed = 12;
    outcome.lost = 3;
    outcome.experience = 0;
    Open(outcome);
    ASSERT_EQ(Find("unitskilled")->GetCaptionColor(), 0xFFF0E0C0u) << "the layout's row colour";
    ASSERT_GE(RunToEnd(), 0);
    const std::vector<uint32_t> pixels = CaptureFrames(100);
    ASSERT_FALSE(pixels.empty());

    // The caption's box on the screen, whose centre is the layout's origin.
    const IntrusivePtr<Node>& caption = Find("unitskilled")->GetCaptionNode();
    ASSERT_TRUE(caption);
    Vector2 min;
    Vector2 max;
    caption->GetBounds(min, max);
    const Vector3 at = caption->GetWorldPosition();
    const int left = static_cast<int>(std::floor(at.x + min.x)) + kFrameWidth / 2;
    const int right = static_cast<int>(std::ceil(at.x + max.x)) + kFrameWidth / 2;
    const int top = static_cast<int>(std::floor(at.y + min.y)) + kFrameHeight / 2;
    const int bottom = static_cast<int>(std::ceil(at.y + max.y)) + kFrameHeight / 2;
    ASSERT_GT(right - left, 20) << "a caption of a few words";
    ASSERT_GE(left, 0);
    ASSERT_LE(right, kFrameWidth);

    uint32_t brightest[3] = {0, 0, 0};
    int exact = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, kFrameHeight); ++y)
        for (int x = left; x < right; ++x)
        {
            const uint32_t pixel = pixels[static_cast<size_t>(y * kFrameWidth + x)] & 0x00FFFFFFu;
            for (int c = 0; c < 3; ++c)
                brightest[c] = std::max(brightest[c], (pixel >> (16 - 8 * c)) & 0xFFu);
            exact += pixel == 0xF0E0C0u;
        }
    EXPECT_EQ(brightest[0], 0xF0u) << "red";
    EXPECT_EQ(brightest[1], 0xE0u) << "green";
    EXPECT_EQ(brightest[2], 0xC0u) << "blue";
    EXPECT_GT(exact, 20) << "the glyphs' solid strokes";
}

} // namespace
