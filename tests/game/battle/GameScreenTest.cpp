// The battle screen under SDL's dummy video driver over the data set's layout: its map input from
// injected mouse and keys, the chat, the players' list with its turn timer and countdown, the
// centre message, the confirmation boxes and their requests, and a picture of the screen.
#include "game/battle/GameScreen.h"

#include "engine/core/BaseFile.h"
#include "engine/core/MemoryFile.h"
#include "engine/presentation/gui/TextBox.h"
#include "engine/presentation/scene/Keyframe.h"
#include "engine/presentation/screens/MessageBoxScreen.h"
#include "game/battle/BattleGame.h"
#include "game/battle/BattleUnit.h"
#include "game/battle/BattleUnitList.h"
#include "game/battle/Minimap.h"
#include "game/client/BattleLink.h"
#include "game/client/ClientScreens.h"
#include "game/client/Command.h"
#include "game/client/GameClient.h"
#include "game/client/MessageIds.h"
#include "game/client/MusicPlayer.h"
#include "game/client/OwnPlayerData.h"
#include "game/model/items/GameContainer.h"
#include "game/model/items/Stuff.h"
#include "game/model/map/Map.h"
#include "game/model/map/MapView.h"
#include "game/model/units/Unit.h"
#include "game/model/world/GameParticipant.h"
#include "game/model/world/GameParticipantList.h"
#include "tests/engine/presentation/ScreenFixture.h"
#include "tests/game/model/world/PlayerRecordBytes.h"
#include "tests/game/model/world/WireBytes.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

using testsupport::PlayerRecordBytes;
using testsupport::ScreenFixture;
using testsupport::WireBytes;

constexpr uint64_t kOwnId = 500;
constexpr uint64_t kFriendId = 700;
constexpr uint64_t kFoeId = 600;

/// A sent request: its id and body bytes.
struct SentRequest
{
    int16_t id;
    std::vector<uint8_t> body;
};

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

/// Screens that write down the options screen being asked for.
class RecordingScreens : public ClientScreens
{
public:
    RecordingScreens(int& optionsOpened, std::vector<int>& inventories)
        : m_optionsOpened(optionsOpened), m_inventories(inventories)
    {
    }
    void OpenOptions() override { ++m_optionsOpened; }
    void OpenUnitInventory(int slot) override { m_inventories.push_back(slot); }

private:
    int& m_optionsOpened;
    std::vector<int>& m_inventories;
};

/// A shown battle screen over a 64 x 64 map (no map picture), the own player "Me" (500) on team 1
/// with the friend "Ally" (700) and the foe "Foe" (600, team 2, disconnected); requests are
/// recorded instead of sent. The mouse starts in the middle of the screen.
class GameScreenDummyVideo : public ScreenFixture
{
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        ASSERT_TRUE(testsupport::EnterProgramFolder());
        // The game client's strings carry 16-bit lengths.
        BaseFile::SetShortStringLengths(true);
        GameScreen::ResetInputMemory();
        OwnPlayerData::Instance().SetOwnPlayer(kOwnId, "Me");
        BattleLink::Instance().SetActive(true);
        ClientScreens::Install(std::make_unique<RecordingScreens>(m_optionsOpened, m_inventories));
        GameClient::Instance().m_sendHook = [this](const IntrusivePtr<Command>& command) {
            std::vector<uint8_t> body;
            if (const IntrusivePtr<MemoryFile>& file = command->GetBody())
                body.assign(file->GetData(), file->GetData() + file->GetSize());
            m_sent.push_back({command->GetId(), body});
            return true;
        };
        BattleGame& game = BattleGame::Instance();
        game.SetMinimap(MakeIntrusive<Minimap>(MakeIntrusive<Map>(int16_t{64}, int16_t{64})));
        game.SetOwnSide(1);
        SetParticipants(16000);
        MapView::Instance().SetSize(64, 64);

        m_screen = MakeIntrusive<GameScreen>();
        ASSERT_TRUE(m_screen->IsReady());
        ScreenManager::Instance().AddScreen(m_screen, 0);
        MoveMouse(0, 0);
    }

    void TearDown() override
    {
        m_screen = nullptr;
        BattleGame::DestroyInstance();
        MapView::DestroyInstance();
        MusicPlayer::DestroyInstance();
        ClientScreens::Install(nullptr);
        GameClient::DestroyInstance();
        BattleLink::DestroyInstance();
        OwnPlayerData::DestroyInstance();
        GameScreen::ResetInputMemory();
        BaseFile::SetShortStringLengths(false);
        ScreenFixture::TearDown();
    }

    /// The three participants, each with `turnTime` ms of turn left; the foe's slot lies outside
    /// the colour table.
    static void SetParticipants(int32_t turnTime)
    {
        struct Row
        {
            uint64_t id;
            const char* name;
            uint8_t team;
            uint8_t slot;
            uint32_t connection;
        };
        WireBytes participants;
        participants.U32(3);
        for (const Row& row : {Row{kOwnId, "Me", 1, 0, 0}, Row{kFriendId, "Ally", 1, 1, 0}, Row{kFoeId, "Foe", 2, 20, 2}})
        {
            participants.U8(0).U8(row.team).U8(row.slot).U32(static_cast<uint32_t>(turnTime)).U32(row.connection).U8(0);
            participants.Append(PlayerRecordBytes(row.id, row.name, {row.id + 1, row.id + 2, row.id + 3}, false)).U8(0);
        }
        BattleGame::Instance().SetParticipants(MakeIntrusive<GameParticipantList>(*participants.Stream()));
    }

    /// Moves the mouse to the screen point (origin at the centre) and steps a frame.
    static void MoveMouse(int x, int y)
    {
        hgetest::InjectMouseMove(x + 400, y + 300);
        Frame();
    }

    /// A key pressed in one frame and released in the next.
    static void PressKey(SDL_Scancode scancode, SDL_Keycode keycode)
    {
        hgetest::InjectKey(scancode, keycode, true);
        Frame();
        hgetest::InjectKey(scancode, keycode, false);
        Frame();
    }

    /// Puts the camera and its scroll target back on the map's centre.
    static void CentreCamera()
    {
        MapView::Instance().SetCameraPosition(Vector2(0.0f, 0.0f));
        ASSERT_TRUE(MapView::Instance().ScrollTo(Vector2(0.0f, 0.0f)));
    }

    [[nodiscard]] IntrusivePtr<GUIComponent> Component(const std::string& name) const
    {
        return m_screen->GetRootComponent()->FindChild(name);
    }

    [[nodiscard]] bool ChatInputOpen() const { return Component("inputbox")->IsVisible(); }
    [[nodiscard]] bool ChatOpen() const { return Component("chatroot")->IsVisible(); }

    [[nodiscard]] static IntrusivePtr<MessageBoxScreen> TopMessageBox()
    {
        return DynamicPointerCast<MessageBoxScreen>(ScreenManager::Instance().GetTopScreen());
    }

    /// Clicks the named button of the top message box and steps until the box is gone.
    static void AnswerTopBox(const std::string& button)
    {
        const IntrusivePtr<MessageBoxScreen> box = TopMessageBox();
        ASSERT_TRUE(box);
        box->GetRootComponent()->FindChild(button)->Click(true);
        for (int i = 0; i < 100 && TopMessageBox(); ++i)
            Frame();
        EXPECT_FALSE(TopMessageBox());
    }

    IntrusivePtr<GameScreen> m_screen;
    std::vector<SentRequest> m_sent;
    int m_optionsOpened = 0;
    std::vector<int> m_inventories;
};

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

    // The grave key (on release) toggles the chat while the input is closed; Escape closes both.
    PressKey(SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE);
    EXPECT_TRUE(ChatOpen());
    PressKey(SDL_SCANCODE_RETURN, SDLK_RETURN);
    ASSERT_TRUE(ChatInputOpen());
    PressKey(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
    EXPECT_FALSE(ChatInputOpen());
    EXPECT_FALSE(ChatOpen());
}

// Lines float over the map while the chat is closed: the newest always at the same height, the
// older ones 14 units further up each, each gone after 8 s; opening the chat drops them.
TEST_F(GameScreenDummyVideo, ChatLinesFloatOverTheMapWhileTheChatIsClosed)
{
    m_screen->AddChatLine("");
    EXPECT_EQ(m_screen->GetChatBox()->GetLineCount(), 0);
    EXPECT_EQ(m_screen->GetFloatingLineCount(), 0);

    const IntrusivePtr<Node>& root = m_screen->GetFloatingChatRoot();
    ASSERT_TRUE(root);
    m_screen->AddChatLine("first");
    const float firstAt = root->GetPosition().y + 0.0f;
    m_screen->AddChatLine("second");
    EXPECT_EQ(m_screen->GetChatBox()->GetLineCount(), 2);
    EXPECT_EQ(m_screen->GetChatBox()->GetLine(1), "second");
    EXPECT_EQ(m_screen->GetFloatingLineCount(), 2);
    const std::vector<IntrusivePtr<HierarchyNode>> lines = root->GetChildSnapshot();
    ASSERT_EQ(lines.size(), 2u);
    const auto worldY = [&](size_t i) {
        return root->GetPosition().y + StaticPointerCast<Node>(lines[i])->GetPosition().y;
    };
    EXPECT_FLOAT_EQ(worldY(1), firstAt) << "the newest line where the first one was";
    EXPECT_FLOAT_EQ(worldY(0), firstAt - 14.0f) << "the older line moved up";
    EXPECT_FLOAT_EQ(firstAt, 160.0f - 14.0f);
    EXPECT_EQ(root->GetLayer(), 5);

    Advance(7990);
    EXPECT_TRUE(StaticPointerCast<Node>(lines[0])->IsAlive());
    Advance(20);
    EXPECT_FALSE(StaticPointerCast<Node>(lines[0])->IsAlive());

    // Open chat: lines go to the box only.
    m_screen->ToggleChat();
    EXPECT_TRUE(ChatOpen());
    EXPECT_TRUE(root->GetChildSnapshot().empty());
    m_screen->AddChatLine("third");
    EXPECT_EQ(m_screen->GetFloatingLineCount(), 2);
    EXPECT_EQ(m_screen->GetChatBox()->GetLineCount(), 3);
    // Its close button hides it again.
    Component("closechatbutton")->Click(true);
    EXPECT_FALSE(ChatOpen());
}

// The players' list: colours by slot (white outside the table), the own and friend icons, the
// disconnected mark, the turn's line selected only on the own turn.
TEST_F(GameScreenDummyVideo, ThePlayersListMarksOwnFriendDisconnectedAndTheTurn)
{
    const std::vector<std::string> expected = {
        "#{ownunit}#{!0xFF00FF00}Me",
        "#{friendunit}#{!0xFF2C95FE}Ally",
        "(disconnected) #{!0xFFFFFFFF}Foe",
    };
    BattleLink::Instance().SetCurrentTurnPlayer(kOwnId);
    m_screen->UpdatePlayerList();
    EXPECT_EQ(m_screen->GetPlayerLines(), expected);
    const IntrusivePtr<TextBox>& list = m_screen->GetPlayerList();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->GetLineCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(list->GetLine(i), expected[static_cast<size_t>(i)]);
    EXPECT_EQ(m_screen->GetTurnLineIndex(), 0);
    EXPECT_EQ(list->GetSelectedLine(), 0);

    BattleLink::Instance().SetCurrentTurnPlayer(kFoeId);
    m_screen->UpdatePlayerList();
    EXPECT_EQ(m_screen->GetTurnLineIndex(), 2);
    EXPECT_EQ(list->GetSelectedLine(), -1);

    BattleLink::Instance().SetCurrentTurnPlayer(0);
    m_screen->UpdatePlayerList();
    EXPECT_EQ(m_screen->GetTurnLineIndex(), -1);
    EXPECT_EQ(list->GetSelectedLine(), -1);
}

// The turn timer counts the turn's player down every half second; below zero it stays at 00:00
// behind a warning mark. The countdown digit shows for the own player from 15 s down, once each.
TEST_F(GameScreenDummyVideo, TheTurnTimerCountsDownAndTheCountdownShowsOnlyTheOwnLastSeconds)
{
    BattleLink::Instance().SetCurrentTurnPlayer(kOwnId);
    m_screen->UpdatePlayerList();
    const IntrusivePtr<TextBox>& list = m_screen->GetPlayerList();
    const std::string own = m_screen->GetPlayerLines()[0];
    const IntrusivePtr<GameParticipant> participant =
        BattleGame::Instance().GetParticipants()->FindByPlayer(kOwnId);

    struct Step
    {
        int advance;
        std::string line;
        int countdown; // -1: no new digit
    };
    const std::vector<Step> steps = {
        {1000, "00:16 " + own, -1}, // the first tick only starts the clock
        {400, "00:16 " + own, -1},   // within half a second: no tick
        {601, "00:14 " + own, 14},   // 1001 ms gone
        {501, "00:14 " + own, -1},   // 14.498 s: the same second again
        {15000, "#{!0xFFFF4400}? 00:00 " + own, 0},
        {600, "#{!0xFFFF4400}? 00:00 " + own, -1},
    };
    IntrusivePtr<Node> lastDigit;
    for (size_t i = 0; i < steps.size(); ++i)
    {
        Advance(steps[i].advance);
        m_screen->Update();
        EXPECT_EQ(list->GetLine(0), steps[i].line) << i;
        const IntrusivePtr<Node>& digit = m_screen->GetCountdown();
        if (steps[i].countdown < 0)
        {
            EXPECT_EQ(digit, lastDigit) << i;
            continue;
        }
        ASSERT_TRUE(digit) << i;
        EXPECT_NE(digit, lastDigit) << i;
        lastDigit = digit;
        EXPECT_EQ(digit->GetLayer(), 50);
        EXPECT_EQ(digit->GetAlpha(), 0) << "fades in";
        EXPECT_EQ(digit->GetLifeTimeEnd(), 0);
        EXPECT_TRUE(digit->IsAlive());
    }
    EXPECT_EQ(participant->GetRemainingTurnTime(), 0);
    Advance(801);
    EXPECT_FALSE(lastDigit->IsAlive());

    // Another player's last seconds show no digit.
    GameScreen::ResetInputMemory();
    SetParticipants(10000);
    BattleLink::Instance().SetCurrentTurnPlayer(kFoeId);
    m_screen->UpdatePlayerList();
    Advance(600);
    m_screen->Update();
    Advance(600);
    m_screen->Update();
    // The clock runs on from the own turn's last tick: 801 + 600 + 600 ms gone.
    EXPECT_EQ(list->GetLine(2), "00:07 " + m_screen->GetPlayerLines()[2]);
    EXPECT_EQ(m_screen->GetCountdown(), lastDigit);
}

// The centre message: nothing for an empty text; otherwise it grows in after the delay, stays and
// shrinks away, dying 3 s after the delay.
TEST_F(GameScreenDummyVideo, TheCentreMessagePopsUpAfterItsDelayAndDies)
{
    EXPECT_FALSE(ShowCenterMessage("", 100));
    const IntrusivePtr<Node> message = ShowCenterMessage("Your turn", 500);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->GetLayer(), 20);
    EXPECT_EQ(message->GetScale(), Vector2(0.0f, 0.0f));
    struct Step
    {
        int advance;
        float scale;
        bool alive;
    };
    for (const Step& s : {Step{490, 0.0f, true}, Step{160, 0.5f, true}, Step{150, 1.0f, true}, Step{2000, 1.0f, true},
                          Step{550, 0.5f, true}, Step{160, 0.0f, false}})
    {
        Advance(s.advance);
        message->Update();
        EXPECT_NEAR(message->GetScale().x, s.scale, 0.05f) << s.advance;
        EXPECT_EQ(message->IsAlive(), s.alive) << s.advance;
    }
    // The text and its dark backing.
    const std::vector<IntrusivePtr<HierarchyNode>> children = message->GetChildSnapshot();
    ASSERT_EQ(children.size(), 1u);
}

// The quit and end-turn buttons ask first; yes sends 201 or 212 (no body), no sends nothing; the
// end of turn only goes out on the own turn.
TEST_F(GameScreenDummyVideo, ConfirmBoxesSendLeaveGameAndEndTurnOnYesOnly)
{
    LanguageManager& language = LanguageManager::Instance();
    struct Case
    {
        const char* button;
        const char* key;
        uint64_t turn;
        const char* answer;
        std::vector<int16_t> sent;
    };
    const std::vector<Case> cases = {
        {"quitbutton", "Screen.Game.quitpopup", kFoeId, "nobutton", {}},
        {"quitbutton", "Screen.Game.quitpopup", kFoeId, "yesbutton", {MessageId::kLeaveGame}},
        {"endbutton", "Screen.Game.endturnpopup", kOwnId, "nobutton", {}},
        {"endbutton", "Screen.Game.endturnpopup", kOwnId, "yesbutton", {MessageId::kEndTurn}},
        {"endbutton", "Screen.Game.endturnpopup", kFoeId, "yesbutton", {}},
    };
    for (const Case& c : cases)
    {
        m_sent.clear();
        BattleLink::Instance().SetCurrentTurnPlayer(c.turn);
        Component(c.button)->Click(true);
        const IntrusivePtr<MessageBoxScreen> box = TopMessageBox();
        ASSERT_TRUE(box) << c.button;
        EXPECT_EQ(box->GetText(), language.GetText(c.key));
        EXPECT_EQ(box->GetLayoutPath(), "/gui/confirmscreen.xml");
        AnswerTopBox(c.answer);
        std::vector<int16_t> ids;
        for (const SentRequest& request : m_sent)
        {
            ids.push_back(request.id);
            EXPECT_TRUE(request.body.empty()) << c.button;
        }
        EXPECT_EQ(ids, c.sent) << c.button << " " << c.answer;
    }

    // E clicks the end-turn button while the chat input is closed.
    PressKey(SDL_SCANCODE_E, SDLK_e);
    EXPECT_TRUE(TopMessageBox());
    AnswerTopBox("nobutton");
    // A box on top takes the input: the battle screen does not scroll under it.
    Component("quitbutton")->Click(true);
    ASSERT_TRUE(TopMessageBox());
    CentreCamera();
    MoveMouse(-395, 0);
    Frame();
    EXPECT_EQ(MapView::Instance().GetScrollTarget(), Vector2(0.0f, 0.0f));
    AnswerTopBox("nobutton");

    Component("optionsbutton")->Click(true);
    EXPECT_EQ(m_optionsOpened, 1);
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

// The "cinema" overlay is switched off for the own turn.
TEST_F(GameScreenDummyVideo, SetOwnTurnSwitchesTheCinemaOverlay)
{
    const IntrusivePtr<GUIComponent> cinema = Component("cinema");
    ASSERT_TRUE(cinema);
    m_screen->SetOwnTurn(true);
    EXPECT_FALSE(cinema->IsEnabled());
    m_screen->SetOwnTurn(false);
    EXPECT_TRUE(cinema->IsEnabled());
}

// The screen with the chat open, a few lines in it, the players' list, the countdown and a centre
// message:
// "screenshots/battle-screen.png" for a person to look at.
TEST_F(GameScreenDummyVideo, TheBattleScreenWithChatAndCentreMessageIsSavedAsAPicture)
{
    IntrusivePtr<Node> ground = CreateColoredBoxNode(800.0f, 600.0f, 0xFF4A5A34u);
    ground->SetLayer(1, false);
    ASSERT_TRUE(Application::Instance().AddToRenderList(ground, true, true));
    SetParticipants(12000);
    BattleLink::Instance().SetCurrentTurnPlayer(kOwnId);
    m_screen->UpdatePlayerList();
    Advance(1000);
    m_screen->Update();
    ASSERT_TRUE(m_screen->GetCountdown());
    m_screen->ToggleChat();
    m_screen->AddChatLine("#{!0xFF00FF00}Me#{!0xFFFEFEBA}: flank them through the village");
    m_screen->AddChatLine("#{!0xFF2C95FE}Ally#{!0xFFFEFEBA}: I hold the fence");
    PressKey(SDL_SCANCODE_RETURN, SDLK_RETURN);
    Component("inputbox")->FindChild("editbox")->SetCaption("on my way");
    ASSERT_TRUE(ShowCenterMessage("Your turn", 0));
    Advance(400);
    MoveMouse(120, 60);

    const std::vector<uint32_t> pixels = DrawFrames(5);
    ASSERT_FALSE(pixels.empty());
    const auto pixel = [&](int x, int y) { return pixels[static_cast<size_t>(y * 800 + x)] & 0xFFFFFFu; };
    // Text shows in the chat box (the chat's see-through background must not hide it): bright
    // pixels in the chat area, and the players' list's name greens at the top right.
    const IntrusivePtr<GUIComponent> chat = Component("chatroot");
    const Vector3 chatAt = chat->GetWorldPosition();
    int bright = 0;
    for (int y = static_cast<int>(chatAt.y) + 300 - 83; y < static_cast<int>(chatAt.y) + 300 + 83; ++y)
        for (int x = static_cast<int>(chatAt.x) + 400 - 300; x < static_cast<int>(chatAt.x) + 400 + 300; ++x)
            if (x >= 0 && x < 800 && y >= 0 && y < 600)
                bright += (pixel(x, y) >> 8 & 0xFF) > 0xC0 && (pixel(x, y) >> 16 & 0xFF) > 0xC0;
    EXPECT_GT(bright, 30) << "chat text";
    int green = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 680; x < 800; ++x)
            green += pixel(x, y) == 0x00FF00u;
    EXPECT_GT(green, 5) << "the own player's name";
    // The countdown's red digits above the middle.
    int red = 0;
    for (int y = 300 - 260; y < 300 - 200; ++y)
        for (int x = 400 - 40; x < 400 + 40; ++x)
            red += (pixel(x, y) >> 16 & 0xFF) > 0xC0 && (pixel(x, y) >> 8 & 0xFF) < 0x60;
    EXPECT_GT(red, 20) << "countdown";
    // The centre message's dark backing around the middle.
    EXPECT_LT(pixel(400, 300) >> 16 & 0xFF, 0x4Au);

    std::filesystem::create_directories(TARVIK_SCREENSHOT_DIR);
    EXPECT_TRUE(hgetest::SaveLastFrame(std::string(TARVIK_SCREENSHOT_DIR) + "/battle-screen.png"));
}

} // namespace
