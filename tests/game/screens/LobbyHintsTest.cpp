// Hints and the game's own cursor as the player sees them in the lobby and the overlays laid over
// it, read back from the frames of the window under SDL's dummy video driver: the lobby is opened by
// its opener (which resets the battle's scene first, as it does after every battle), the mouse only
// moves through injected window events, and the frames' pixels tell what was drawn.
#include "game/screens/LocationScreen.h"

#include "engine/core/EngineConfig.h"
#include "engine/core/TextFormat.h"
#include "engine/presentation/gui/GUIComponent.h"
#include "engine/presentation/gui/ListBox.h"
#include "engine/presentation/scene/Node.h"
#include "engine/presentation/screens/GameMouse.h"
#include "engine/presentation/screens/ScreenManager.h"
#include "engine/presentation/text/LanguageManager.h"
#include "game/battle/BattleGame.h"
#include "game/client/BattleLink.h"
#include "game/client/ClientScreens.h"
#include "game/model/world/OnlinePlayer.h"
#include "game/model/world/OnlinePlayerList.h"
#include "game/screens/GameClientScreens.h"
#include "game/screens/LocationScreenOpener.h"
#include "game/screens/UnitPercScreen.h"
#include "tests/engine/presentation/WindowClick.h"
#include "tests/game/screens/LobbyFixture.h"
#include "tests/game/screens/PixelCount.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::CountPixels;
using testsupport::DrawnRect;
using testsupport::DrawnRectOf;
using testsupport::LobbyFixture;
using testsupport::Rgb;

/// A point of the window (the layout's origin is at (400, 300)).
struct WindowPoint
{
    int x;
    int y;
};

/// Where the mouse rests between two hovers: the chat box, where nothing reacts to it.
constexpr WindowPoint kRestingPoint{300, 450};

bool Near(Rgb c, Rgb target)
{
    const auto close = [](uint32_t a, uint32_t b) { return a + 4 >= b && b + 4 >= a; };
    return close(c.r, target.r) && close(c.g, target.g) && close(c.b, target.b);
}

/// The face of the cursor pictures: the arrow's cream or the hand's.
bool IsCursorFace(Rgb c)
{
    return Near(c, Rgb{244, 240, 224}) || Near(c, Rgb{240, 208, 160});
}

class LobbyHintsDummyVideo : public LobbyFixture
{
protected:
    void SetUp() override
    {
        LobbyFixture::SetUp();
        ClientScreens::Install(std::make_unique<GameClientScreens>());
    }

    void TearDown() override
    {
        ClientScreens::Install(nullptr);
        ScreenManager::DestroyInstance();
        BattleGame::DestroyInstance();
        BattleLink::DestroyInstance();
        LobbyFixture::TearDown();
    }

    /// The lobby as its opener pushes it behind the transition's black, settled. The screens before
    /// it (loader, intro) have made the screen manager and its game mouse by then.
    static IntrusivePtr<LocationScreen> OpenThroughOpener()
    {
        (void)ScreenManager::Instance().GetGameMouse();
        Frame();
        LocationScreenOpener().Execute();
        Frames(5);
        return IntrusivePtr<LocationScreen>(GameClientScreens::FindLocationScreen());
    }

    static void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }

    static void MoveTo(WindowPoint point) { hgetest::InjectMouseMove(point.x, point.y); }

    /// The middle of a component's hit rectangle in the window.
    [[nodiscard]] static WindowPoint CentreOf(const GUIComponent& component)
    {
        const Vector3 at = component.GetWorldPosition();
        return {static_cast<int>(at.x) + component.GetCenterOffset().first + 400,
                static_cast<int>(at.y) + component.GetCenterOffset().second + 300};
    }

    static void ClickOn(const GUIComponent& component)
    {
        const WindowPoint point = CentreOf(component);
        testsupport::ClickThroughWindow(point.x - 400, point.y - 300, [] { Frame(); });
    }

    /// The hint box as drawn, in window pixels: the widest child of the hint node is its backdrop.
    [[nodiscard]] static DrawnRect HintBox()
    {
        const IntrusivePtr<Node>& hint = Mouse().GetHintNode();
        DrawnRect box;
        float widest = -1.0f;
        if (hint && hint->GetChildren())
            for (const IntrusivePtr<HierarchyNode>& child : hint->GetChildren()->GetNodes())
                if (const Node* node = dynamic_cast<const Node*>(child.Get());
                    node && node->GetSpriteInfo().width > widest)
                {
                    widest = node->GetSpriteInfo().width;
                    box = DrawnRectOf(*node);
                }
        return {box.left + 400, box.top + 300, box.right + 400, box.bottom + 300};
    }

    /// Moves the mouse from the resting point onto `target` in one jump, waits past the hint's
    /// delay and fade, and expects the hint box with `text` drawn beside the cursor: inside the box
    /// almost every pixel changed from the frame before the hover, and light text shows.
    static void ExpectHintDrawn(WindowPoint target, const std::string& text)
    {
        MoveTo(kRestingPoint);
        const std::vector<uint32_t> before = DrawFrames(3);
        MoveTo(target);
        const std::vector<uint32_t> after = DrawFrames(20);
        ASSERT_EQ(Mouse().GetHintText(), text);
        ASSERT_TRUE(Mouse().GetHintNode());
        const DrawnRect box = HintBox();
        // A margin keeps the edges' blending out of the count.
        const int left = std::max(0, static_cast<int>(box.left) + 2);
        const int top = std::max(0, static_cast<int>(box.top) + 2);
        const int right = std::min(800, static_cast<int>(box.right) - 2);
        const int bottom = std::min(600, static_cast<int>(box.bottom) - 2);
        ASSERT_GT(right - left, 20) << text;
        ASSERT_GT(bottom - top, 8) << text;
        int changed = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                changed += before[static_cast<size_t>(y * 800 + x)] != after[static_cast<size_t>(y * 800 + x)];
        const int area = (right - left) * (bottom - top);
        EXPECT_GT(changed * 10, area * 8) << text << ": " << changed << " of " << area << " pixels changed";
        EXPECT_GT(CountPixels(after, left, top, right, bottom, testsupport::IsLightText), 15) << text;
    }

    /// The pixels of the cursor's face drawn around a window point (the picture's 64 x 64 square
    /// with the hot spot 16 in from its corner).
    [[nodiscard]] static int CursorPixelsAt(const std::vector<uint32_t>& frame, WindowPoint point)
    {
        return CountPixels(frame, std::max(0, point.x - 16), std::max(0, point.y - 16), std::min(800, point.x + 48),
                           std::min(600, point.y + 48), IsCursorFace);
    }

    [[nodiscard]] static std::string Text(const std::string& key) { return LanguageManager::Instance().GetText(key); }
};

// A moderator's row in the player list shows "Moderator" beside the cursor while the mouse rests on it.
TEST_F(LobbyHintsDummyVideo, AModeratorsRowShowsItsHint)
{
    IntrusivePtr<OnlinePlayerList> players = MakeIntrusive<OnlinePlayerList>();
    const char* names[] = {"amy", "Bob", "mod"};
    for (const char* name : names)
    {
        IntrusivePtr<OnlinePlayer> player = MakeIntrusive<OnlinePlayer>();
        player->SetName(name);
        player->SetFlags(std::string(name) == "mod" ? 0x40 : 0);
        players->Insert(player);
    }
    GameClient::Instance().SetOnlinePlayers(players);
    const IntrusivePtr<LocationScreen> lobby = OpenThroughOpener();
    ASSERT_TRUE(lobby);
    const ListBox& list = *lobby->GetPlayerList();
    ASSERT_EQ(list.GetItem(2)->GetHint(), "Moderator");
    ExpectHintDrawn(CentreOf(*list.GetCells()[2]), "Moderator");
}

// The locked area of the location page names the level it needs in its hint.
TEST_F(LobbyHintsDummyVideo, ALockedAreaShowsTheLevelItNeeds)
{
    const IntrusivePtr<LocationScreen> lobby = OpenThroughOpener();
    ASSERT_TRUE(lobby);
    ClickOn(*lobby->FindComponent("locationbutton"));
    // The data set's second area of the first world needs level 3; the own player has level 1.
    const IntrusivePtr<GUIComponent> area = lobby->GetAreaButton(1);
    ASSERT_TRUE(area && area->IsVisible());
    ASSERT_FALSE(area->GetEnabledFlag());
    ExpectHintDrawn(CentreOf(*area),
                    Text("Screen.WorldMap.area2") + "\n" + FormatText(Text("Screen.Map.locked"), {3}));
}

// A greyed skill raise button keeps its hint: the skill is at its highest for the player's level.
// The mouse comes from the perk list, so it enters the skills' panel and the button in one step.
TEST_F(LobbyHintsDummyVideo, AGreyedSkillRaiseButtonShowsWhyItIsGreyed)
{
    // At level 1 no skill may rise above 0: every raise button shows, greyed.
    OwnPlayerData::Instance().GetSquadUnit(0)->SetFreeSkillPoints(3);
    const IntrusivePtr<LocationScreen> lobby = OpenThroughOpener();
    ASSERT_TRUE(lobby);
    ClickOn(*lobby->FindComponent("unitsbutton"));
    ClickOn(*lobby->FindComponent("skillsbtn"));
    auto* screen = dynamic_cast<UnitPercScreen*>(ScreenManager::Instance().GetTopScreen().Get());
    ASSERT_NE(screen, nullptr);
    Frames(3);
    const IntrusivePtr<GUIComponent> raise = screen->GetSkillRow(0)->FindChild("incbtn");
    ASSERT_TRUE(raise->IsVisible());
    ASSERT_FALSE(raise->IsEnabled());
    ExpectHintDrawn(CentreOf(*raise), Text("Stat.skilldisablehint"));
}

// With the game's own cursor chosen its picture is drawn at the mouse and follows it; with the system
// cursor it is not drawn. Switching the option in the options screen takes effect in the game mouse's
// next step.
TEST_F(LobbyHintsDummyVideo, TheGamesCursorIsDrawnAtTheMouseOnlyWhileChosen)
{
    const IntrusivePtr<LocationScreen> lobby = OpenThroughOpener();
    ASSERT_TRUE(lobby);
    ASSERT_EQ(EngineConfig::Instance().GetSettings().systemcursor, 0);
    const WindowPoint elsewhere{420, 480};
    MoveTo(kRestingPoint);
    std::vector<uint32_t> frame = DrawFrames(3);
    EXPECT_GT(CursorPixelsAt(frame, kRestingPoint), 40);
    EXPECT_EQ(CursorPixelsAt(frame, elsewhere), 0);
    MoveTo(elsewhere);
    frame = DrawFrames(3);
    EXPECT_EQ(CursorPixelsAt(frame, kRestingPoint), 0);
    EXPECT_GT(CursorPixelsAt(frame, elsewhere), 40);

    // The options screen's fifth row is the system cursor: its increase button steps "no" to "yes"
    // and back (the cursor over the button is the hand).
    ClickOn(*lobby->FindComponent("optionsbutton"));
    Screen& options = *ScreenManager::Instance().GetTopScreen();
    const IntrusivePtr<GUIComponent> step = options.FindComponent("incbutton5");
    ASSERT_TRUE(step);
    const WindowPoint onStep = CentreOf(*step);
    const struct
    {
        uint8_t systemCursor;
        bool drawn;
    } steps[] = {{1, false}, {0, true}};
    for (const auto& s : steps)
    {
        MoveTo(onStep);
        Frames(3);
        hgetest::InjectMouseButton(1, true);
        Frames(3);
        hgetest::InjectMouseButton(1, false);
        // The frame in which the click lands; the game mouse's step of the next frame applies the
        // option, and the frame after shows it.
        Frame();
        EXPECT_EQ(EngineConfig::Instance().GetSettings().systemcursor, s.systemCursor);
        EXPECT_EQ(Application::Instance().IsSystemCursor(), s.systemCursor != 0);
        Frame();
        EXPECT_EQ(Mouse().GetArrowNode()->IsVisible(), s.drawn) << int{s.systemCursor};
        frame = DrawFrames(1);
        EXPECT_EQ(CursorPixelsAt(frame, onStep) > 40, s.drawn) << int{s.systemCursor};
    }
}

} // namespace
