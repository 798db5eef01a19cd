// The battle screen's input under SDL's dummy video driver over the data set's layout: map
// scrolling, the minimap's cells, the panel, the chat input's keys and the unit keys, from
// injected mouse and keys.
#include "tests/game/battle/GameScreenFixture.h"

namespace {

using testsupport::GameScreenDummyVideo;
using testsupport::kFoeId;
using testsupport::kFriendId;
using testsupport::kOwnId;
using testsupport::SentRequest;

/// The two strings a chat request's body starts with: receiver and text.
std::pair<std::string, std::string> ChatStrings(const std::vector<uint8_t>& bytes)
{
    MemoryFile body;
    (void)body.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    body.Seek(0, BaseFile::Begin);
    std::pair<std::string, std::string> strings;
    ReadString(body, strings.first);
    ReadString(body, strings.second);
    return strings;
}

// The mouse at each point for a few frames, the camera resting at the map's centre: where the map
// view is told to scroll to (the camera minus 7 times the mouse's distance past the margin, when
// that is more than 3 units).
TEST_F(GameScreenDummyVideo, TheMouseBeyondAnEdgeMarginScrollsTheMapOutsideTheDeadLength)
{
    struct Case
    {
        const char* name;
        int x;
        int y;
        Vector2 target;
    };
    const std::vector<Case> cases = {
        {"middle", 0, 0, {0.0f, 0.0f}},
        {"left edge", -390, 0, {70.0f, 0.0f}},
        {"left, within the dead length", -383, 0, {0.0f, 0.0f}},
        {"left, just past the dead length", -384, 0, {28.0f, 0.0f}},
        {"right edge", 395, 0, {-105.0f, 0.0f}},
        {"top edge", 0, -299, {0.0f, 133.0f}},
        {"top-right corner", 395, -295, {-105.0f, 105.0f}},
        {"bottom edge below the toolbar", 0, 296, {0.0f, -112.0f}},
        {"bottom edge over the first weapon slot", -330, 289, {0.0f, 0.0f}},
        {"bottom edge beside the first weapon slot", -250, 289, {0.0f, -63.0f}},
        {"inside the margins", 379, 279, {0.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        CentreCamera();
        MoveMouse(c.x, c.y);
        Frame();
        EXPECT_EQ(MapView::Instance().GetScrollTarget(), c.target) << c.name;
        EXPECT_EQ(m_screen->GetMousePosition(), Vector2(static_cast<float>(c.x), static_cast<float>(c.y))) << c.name;
    }
}

// Held arrow keys scroll by 30 per axis unless a chat line is being typed; the minimap under a
// held left button moves the view to the cell shown there.
TEST_F(GameScreenDummyVideo, ArrowKeysAndTheMinimapScrollTheMap)
{
    struct Case
    {
        const char* name;
        SDL_Scancode scancode;
        SDL_Keycode keycode;
        bool chatOpen;
        Vector2 target;
    };
    for (const Case& c : {Case{"left", SDL_SCANCODE_LEFT, SDLK_LEFT, false, {210.0f, 0.0f}},
                          Case{"right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, false, {-210.0f, 0.0f}},
                          Case{"up", SDL_SCANCODE_UP, SDLK_UP, false, {0.0f, 210.0f}},
                          Case{"down", SDL_SCANCODE_DOWN, SDLK_DOWN, false, {0.0f, -210.0f}},
                          Case{"left while typing", SDL_SCANCODE_LEFT, SDLK_LEFT, true, {0.0f, 0.0f}}})
    {
        CentreCamera();
        Component("inputbox")->SetVisible(c.chatOpen);
        hgetest::InjectKey(c.scancode, c.keycode, true);
        Frame();
        Frame();
        EXPECT_EQ(MapView::Instance().GetScrollTarget(), c.target) << c.name;
        hgetest::InjectKey(c.scancode, c.keycode, false);
        Frame();
    }
    Component("inputbox")->SetVisible(false);

    // The minimap's centre shows the map's centre; 60 units right of it lies cell (54, 54), whose
    // point is 1350 units right of the map's centre.
    CentreCamera();
    MoveMouse(-240, -200);
    EXPECT_EQ(m_screen->GetMinimapCell(), (CellPoint{54, 54}));
    EXPECT_EQ(MapView::Instance().GetScrollTarget(), Vector2(0.0f, 0.0f)) << "no button held";
    hgetest::InjectMouseButton(SDL_BUTTON_LEFT, true);
    Frame();
    EXPECT_EQ(MapView::Instance().GetScrollTarget(), Vector2(-1350.0f, 0.0f));
    hgetest::InjectMouseButton(SDL_BUTTON_LEFT, false);
    Frame();
}

// Frames slower than the key repeat: an arrow's auto-repeats that came before a frame count once,
// so the map stops scrolling in the frame that the arrow's release is handed out. The camera
// catches up with its target between frames, as the battle's does.
TEST_F(GameScreenDummyVideo, AHeldArrowStopsScrollingTheMapOnceItsReleaseIsHandedOut)
{
    // The arrow's events before one frame.
    struct Step
    {
        bool press;
        int repeats;
        bool release;
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        std::vector<float> cameraX;
    };
    const std::vector<Case> cases = {
        {"held, 30 repeats and let go before one frame", {{true, 30, true}, {}, {}, {}}, {210.0f, 210.0f, 210.0f, 210.0f}},
        {"held through slow frames",
         {{true, 0, false}, {false, 5, false}, {false, 5, false}, {false, 0, true}, {}, {}},
         {210.0f, 420.0f, 630.0f, 630.0f, 630.0f, 630.0f}},
    };
    MapView& view = MapView::Instance();
    for (const Case& c : cases)
    {
        CentreCamera();
        std::vector<float> cameraX;
        for (const Step& step : c.steps)
        {
            if (step.press)
                hgetest::InjectKey(SDL_SCANCODE_LEFT, SDLK_LEFT, true);
            for (int i = 0; i < step.repeats; ++i)
                hgetest::InjectKey(SDL_SCANCODE_LEFT, SDLK_LEFT, true, true);
            if (step.release)
                hgetest::InjectKey(SDL_SCANCODE_LEFT, SDLK_LEFT, false);
            Frame();
            view.SetCameraPosition(view.GetScrollTarget());
            cameraX.push_back(view.GetCameraPosition().x);
        }
        EXPECT_EQ(cameraX, c.cameraX) << c.name;
        EXPECT_FALSE(InputManager::Instance().GetKeyboard()->IsKeyDown(KeyboardState::GetKeyCode("KEY_LEFT"))) << c.name;
    }
}

// The minimap's cells by hand: the map turned by -45 degrees with its longer side 120 units long.
TEST_F(GameScreenDummyVideo, MinimapCellAtTurnsAndScalesThePointIntoTheMap)
{
    struct Case
    {
        int16_t width;
        int16_t height;
        Vector2 point;
        CellPoint cell;
    };
    for (const Case& c : {
             Case{64, 64, {-300.0f, -200.0f}, {32, 32}},
             Case{64, 64, {-240.0f, -200.0f}, {54, 54}},
             // Negative halves are taken one further before scaling.
             Case{64, 64, {-300.0f, -140.0f}, {8, 54}},
             Case{64, 64, {-360.0f, -200.0f}, {8, 8}},
             Case{64, 32, {-300.0f, -200.0f}, {32, 16}},
             Case{64, 32, {-300.0f, -260.0f}, {54, -7}},
         })
    {
        BattleGame::Instance().SetMinimap(MakeIntrusive<Minimap>(MakeIntrusive<Map>(c.width, c.height)));
        EXPECT_EQ(m_screen->MinimapCellAt(c.point), c.cell) << c.width << " x " << c.height << " at " << c.point.x
                                                             << ", " << c.point.y;
    }
}

// The dead corner under the minimap and the screen's components count as panel; the debug line
// names the hovered cell.
TEST_F(GameScreenDummyVideo, TheDeadCornerAndComponentsAreThePanelAndTheDebugLineNamesTheCell)
{
    struct Case
    {
        int x;
        int y;
        bool panel;
    };
    for (const Case& c : {Case{-300, 250, true}, Case{-400, 201, true}, Case{-201, 300, true}, Case{-200, 205, false}, Case{-201, 205, true},
                          Case{-300, 200, false}, Case{100, -100, false}})
    {
        MoveMouse(c.x, c.y);
        EXPECT_EQ(m_screen->IsMouseOverPanel(), c.panel) << c.x << ", " << c.y;
    }
    const IntrusivePtr<GUIComponent> end = Component("endbutton");
    const Vector3 at = end->GetWorldPosition();
    MoveMouse(static_cast<int>(at.x) + end->GetCenterOffset().first, static_cast<int>(at.y) + end->GetCenterOffset().second);
    EXPECT_TRUE(m_screen->IsMouseOverPanel());

    MoveMouse(100, -100);
    const CellPoint cell = MapView::Instance().ScreenToCell(Vector2(100.0f, -100.0f), true);
    EXPECT_EQ(Component("debugmsg")->GetCaption(), std::to_string(cell.x) + " : " + std::to_string(cell.y));
}

// The chat input's states: Return opens it (to all, or to the own side with Ctrl held) and sends
// or closes it; keys of the battle do nothing while it is open; Escape closes it and the chat.
TEST_F(GameScreenDummyVideo, ChatInputOpensSendsAndClosesByItsKeys)
{
    LanguageManager& language = LanguageManager::Instance();
    const IntrusivePtr<GUIComponent> input = Component("inputbox");
    const IntrusivePtr<GUIComponent> edit = input->FindChild("editbox");

    PressKey(SDL_SCANCODE_RETURN, SDLK_RETURN);
    ASSERT_TRUE(ChatInputOpen());
    EXPECT_TRUE(m_screen->IsSayToAll());
    EXPECT_EQ(input->GetCaption(), language.GetText("Screen.Game.saytoall"));
    EXPECT_EQ(input->GetCaptionColor(), 0xFFFFFFFFu);
    // An empty line closes the input without sending.
    PressKey(SDL_SCANCODE_RETURN, SDLK_RETURN);
    EXPECT_FALSE(ChatInputOpen());
    EXPECT_TRUE(m_sent.empty());

    // Opened with Ctrl: to the own side, in yellow; the line goes to "$".
    hgetest::InjectKey(SDL_SCANCODE_LCTRL, SDLK_LCTRL, true);
    Frame();
    PressKey(SDL_SCANCODE_RETURN, SDLK_RETURN);
    hgetest::InjectKey(SDL_SCANCODE_LCTRL, SDLK_LCTRL, false);
    Frame();
    ASSERT_TRUE(ChatInputOpen());
    EXPECT_FALSE(m_screen->IsSayToAll());
    EXPECT_EQ(input->GetCaption(), language.GetText("Screen.Game.saytofriend"));
    EXPECT_EQ(input->GetCaptionColor(), 0xFFFFFF00u);

    // With the input open, E, the grave key and I do nothing to the battle.
    PressKey(SDL_SCANCODE_E, SDLK_e);
    PressKey(SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE);
    PressKey(SDL_SCANCODE_I, SDLK_i);
    EXPECT_FALSE(TopMessageBox());
    EXPECT_FALSE(ChatOpen());

    Advance(60000);
    edit->SetCaption("hold the well");
    PressKey(SDL_SCANCODE_RETURN, SDLK_RETURN);
    EXPECT_FALSE(ChatInputOpen());
    ASSERT_EQ(m_sent.size(), 1u);
    EXPECT_EQ(m_sent[0].id, MessageId::kChat);
    EXPECT_EQ(ChatStrings(m_sent[0].body), (std::pair<std::string, std::string>("$", "hold the well")));

    // Opened to all, Ctrl held while sending: also to "$".
    PressKey(SDL_SCANCODE_RETURN, SDLK_RETURN);
    ASSERT_TRUE(m_screen->IsSayToAll());
    Advance(60000);
    edit->SetCaption("now");
    hgetest::InjectKey(SDL_SCANCODE_LCTRL, SDLK_LCTRL, true);
    Frame();
    PressKey(SDL_SCANCODE_RETURN, SDLK_RETURN);
    hgetest::InjectKey(SDL_SCANCODE_LCTRL, SDLK_LCTRL, false);
    Frame();
    ASSERT_EQ(m_sent.size(), 2u);
    EXPECT_EQ(ChatStrings(m_sent[1].body).first, "$");

    // The grave key toggles the chat on its release, while the input is closed; Escape closes both.
    hgetest::InjectKey(SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE, true);
    Frame();
    EXPECT_FALSE(ChatOpen()) << "not on the press";
    hgetest::InjectKey(SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE, false);
    Frame();
    EXPECT_TRUE(ChatOpen());
    PressKey(SDL_SCANCODE_RETURN, SDLK_RETURN);
    ASSERT_TRUE(ChatInputOpen());
    PressKey(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
    EXPECT_FALSE(ChatInputOpen());
    EXPECT_FALSE(ChatOpen());

    // The chat button opens the input as Return does.
    Component("chatbutton")->Click(true);
    EXPECT_TRUE(ChatInputOpen());
}

// The inventory button and the I key open the selected unit's inventory; I does nothing while a
// chat line is being typed.
TEST_F(GameScreenDummyVideo, TheInventoryButtonAndKeyOpenTheSelectedUnitsInventory)
{
    const uint64_t id = kOwnId + 2;
    OwnPlayerData::Instance().SetSquadUnit(1, MakeIntrusive<Unit>(id, kOwnId), MakeIntrusive<GameContainer>(id, int16_t{5}));
    IntrusivePtr<BattleUnit> unit = MakeIntrusive<BattleUnit>();
    unit->SetUnit(MakeIntrusive<Unit>(id, kOwnId));
    unit->GetCondition().hitPoints = 10;
    unit->SetContainer(OwnPlayerData::Instance().GetSquadContainer(1));
    BattleGame& game = BattleGame::Instance();
    game.SetUnitList(MakeIntrusive<BattleUnitList>(BattleUnitList::Units{unit}));

    Component("inventorybutton")->Click(true);
    EXPECT_TRUE(m_inventories.empty()) << "no unit selected";
    game.SetSelectedUnitId(id);
    Component("inventorybutton")->Click(true);
    EXPECT_EQ(m_inventories, std::vector<int>{1});
    PressKey(SDL_SCANCODE_I, SDLK_i);
    EXPECT_EQ(m_inventories, (std::vector<int>{1, 1}));
    Component("inputbox")->SetVisible(true);
    PressKey(SDL_SCANCODE_I, SDLK_i);
    EXPECT_EQ(m_inventories.size(), 2u);
}

// The swap button and the Q key ask to switch the selected unit's weapons (218 with the unit's id)
// on the own turn; Q does nothing while a chat line is being typed.
TEST_F(GameScreenDummyVideo, TheSwapButtonAndKeyRequestTheWeaponSwitch)
{
    const uint64_t id = kOwnId + 1;
    IntrusivePtr<Unit> record = MakeIntrusive<Unit>(id, kOwnId);
    record->SetEquippedId(2, 77);
    OwnPlayerData::Instance().SetSquadUnit(0, record, MakeIntrusive<GameContainer>(id, int16_t{5}));
    IntrusivePtr<BattleUnit> unit = MakeIntrusive<BattleUnit>();
    unit->SetUnit(record);
    unit->GetCondition().hitPoints = 10;
    unit->GetCondition().commonPoints = 3;
    BattleGame& game = BattleGame::Instance();
    game.SetUnitList(MakeIntrusive<BattleUnitList>(BattleUnitList::Units{unit}));
    game.SetSelectedUnitId(id);
    BattleLink::Instance().SetCurrentTurnPlayer(kOwnId);

    const std::vector<uint8_t> idBytes = {0xF5, 0x01, 0, 0, 0, 0, 0, 0};
    Component("swapweaponbutton")->Click(true);
    ASSERT_EQ(m_sent.size(), 1u);
    EXPECT_EQ(m_sent[0].id, MessageId::kSwitchWeapon);
    EXPECT_EQ(m_sent[0].body, idBytes);
    PressKey(SDL_SCANCODE_Q, SDLK_q);
    ASSERT_EQ(m_sent.size(), 2u);
    EXPECT_EQ(m_sent[1].id, MessageId::kSwitchWeapon);
    Component("inputbox")->SetVisible(true);
    PressKey(SDL_SCANCODE_Q, SDLK_q);
    EXPECT_EQ(m_sent.size(), 2u);
    Component("inputbox")->SetVisible(false);
    BattleLink::Instance().SetCurrentTurnPlayer(kFoeId);
    PressKey(SDL_SCANCODE_Q, SDLK_q);
    EXPECT_EQ(m_sent.size(), 2u) << "not on another's turn";
}

} // namespace
