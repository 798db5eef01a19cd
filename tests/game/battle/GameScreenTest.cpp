// The battle screen under SDL's dummy video driver over the data set's layout: the minimap panel,
// floating chat lines, the players' list with its turn timer and countdown, the centre message,
// the confirmation boxes and their requests, and a picture of the screen.
#include "tests/game/battle/GameScreenFixture.h"
#include "tests/support/BuildPath.h"

namespace {

using testsupport::GameScreenDummyVideo;
using testsupport::kFoeId;
using testsupport::kFriendId;
using testsupport::kOwnId;
using testsupport::SentRequest;

// The minimap panel: a fresh view of the battle's minimap at most every 20 ms, turned by -45 degrees
// in the top-left corner, its longer side 120 units long; the previous view dies. Without a map
// there is none.
TEST_F(GameScreenDummyVideo, TheMinimapViewIsRefreshedPlacedTurnedAndScaled)
{
    BattleGame::Instance().SetMinimap(MakeIntrusive<Minimap>(MakeIntrusive<Map>(int16_t{48}, int16_t{32})));
    Advance(30);
    m_screen->Update();
    const IntrusivePtr<Node> first = m_screen->GetMinimapView();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetPosition(), Vector3(-300.0f, -200.0f, -1.0f));
    EXPECT_FLOAT_EQ(first->GetRotation(), -0.7853982f);
    EXPECT_EQ(first->GetScale(), Vector2(2.5f, 2.5f));
    EXPECT_EQ(first->GetLayer(), m_screen->GetLayer());

    Advance(20);
    m_screen->Update();
    EXPECT_EQ(m_screen->GetMinimapView(), first) << "within 20 ms";
    Advance(1);
    m_screen->Update();
    ASSERT_TRUE(m_screen->GetMinimapView());
    EXPECT_NE(m_screen->GetMinimapView(), first);
    EXPECT_FALSE(first->IsAlive());

    const IntrusivePtr<Node> last = m_screen->GetMinimapView();
    BattleGame::Instance().SetMinimap(nullptr);
    Advance(30);
    m_screen->Update();
    EXPECT_FALSE(m_screen->GetMinimapView());
    EXPECT_FALSE(last->IsAlive());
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
    // Lines stand 14 units apart on the root in the order they came; the root moves up by 14 each.
    std::vector<float> local;
    for (const IntrusivePtr<HierarchyNode>& line : lines)
        local.push_back(StaticPointerCast<Node>(line)->GetPosition().y);
    std::sort(local.begin(), local.end());
    EXPECT_EQ(local, (std::vector<float>{0.0f, 14.0f}));
    EXPECT_FLOAT_EQ(root->GetPosition().y + local[1], firstAt) << "the newest line where the first one was";
    EXPECT_FLOAT_EQ(root->GetPosition().y + local[0], firstAt - 14.0f) << "the older line moved up";
    EXPECT_FLOAT_EQ(firstAt, 160.0f - 14.0f);
    EXPECT_EQ(root->GetLayer(), 5);

    Advance(7990);
    for (const IntrusivePtr<HierarchyNode>& line : lines)
        EXPECT_TRUE(line->IsAlive());
    Advance(20);
    for (const IntrusivePtr<HierarchyNode>& line : lines)
        EXPECT_FALSE(line->IsAlive());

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

    // The floating lines go with the screen.
    m_screen->AddChatLine("last");
    const IntrusivePtr<Node> kept = root;
    ASSERT_TRUE(kept->IsAlive());
    ASSERT_TRUE(ScreenManager::Instance().RemoveScreen(m_screen));
    m_screen = nullptr;
    // The task kernel lets go of a removed screen at its next step.
    Frame();
    EXPECT_FALSE(kept->IsAlive());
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
        // The question is shown, not only kept.
        const IntrusivePtr<GUIComponent> shown = box->FindComponent("messagetext");
        ASSERT_TRUE(shown) << c.button;
        EXPECT_EQ(shown->GetCaption(), language.GetText(c.key)) << c.button;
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
