// The lobby screen over the data set's layout (bin/data) under SDL's dummy video driver, on a
// hand-stepped clock, with the requests it sends recorded in place of a connection.
#include "game/screens/LocationScreen.h"

#include "engine/core/BaseFile.h"
#include "engine/core/Core.h"
#include "engine/core/MemoryFile.h"
#include "engine/presentation/gui/GUIComponent.h"
#include "engine/presentation/gui/ListBox.h"
#include "engine/presentation/gui/TextBox.h"
#include "engine/presentation/screens/MessageBoxScreen.h"
#include "engine/presentation/screens/ScreenManager.h"
#include "engine/presentation/sound/SoundManager.h"
#include "game/battle/ExperienceBar.h"
#include "game/client/ChatMessage.h"
#include "game/client/ChatMessageQueue.h"
#include "game/client/Command.h"
#include "game/client/GameClient.h"
#include "game/client/OwnPlayerData.h"
#include "game/client/UserConfig.h"
#include "game/model/items/GameContainer.h"
#include "game/model/faces/UnitFaces.h"
#include "game/model/units/StatelessHelper.h"
#include "game/model/units/Unit.h"
#include "game/model/world/ClanRepository.h"
#include "game/model/world/LocationManager.h"
#include "game/model/world/OnlinePlayer.h"
#include "game/model/world/OnlinePlayerList.h"
#include "game/model/world/PlayerInfo.h"
#include "tests/game/screens/LobbyFixture.h"
#include "tests/support/BuildPath.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using testsupport::LobbyFixture;
using testsupport::OwnRecord;

/// Every component the lobby looks up in its layout ("exbutton" excepted: it is a test's only).
const std::vector<std::string> kLookedUpComponents = {
    "gamenameeditbox", "saybutton",     "quitbutton",      "optionsbutton",    "shopbutton",
    "newgamebutton",   "gametypeswitch", "nexttimelimit",  "prevtimelimit",    "timelimitswitch",
    "playerinfobutton", "privatesaybutton", "tradebutton", "onlinecounter",    "gamelistpage",
    "findgamebutton",  "locationpage",  "locationbutton",  "unitspage",        "unitsbutton",
    "newgamepage",     "creategamebutton", "skillsbtn",    "openinventorybtn", "chatroot",
    "playerlistroot",  "inputbox",      "joingamebutton",  "joingamepasswordmsg", "joingamepassword",
    "changeworldbtn",  "arearoot",      "areaselector",    "passwordeditbox",  "playernamevalue",
    "playerrankvalue", "gamewonlostvalue", "unitkilledlostvalue", "damagetakengivenvalue",
    "unitpanel1",      "unitpanel2",    "unitpanel3",
};

TEST_F(LobbyFixture, TheLayoutHoldsEveryComponentTheLobbyLooksUpButTheTestButton)
{
    // Each later lookup dereferences what FindComponent returns, so the test stops here if the
    // layout failed to load rather than going on with missing components.
    const IntrusivePtr<LocationScreen> lobby = OpenLobby();
    ASSERT_TRUE(lobby->IsReady());
    EXPECT_EQ(lobby->GetName(), LocationScreen::kName);
    for (const std::string& name : kLookedUpComponents)
        EXPECT_TRUE(lobby->GetRootComponent()->FindChild(name)) << name;
    // Panels are named unitpanel1 to unitpanel3, and each one must hold its own "unitface" child.
    for (int panel = 1; panel <= 3; ++panel)
        EXPECT_TRUE(lobby->FindComponent("unitpanel" + std::to_string(panel))->FindChild("unitface")) << panel;
    EXPECT_FALSE(lobby->GetRootComponent()->FindChild("exbutton"));
    // The tab buttons carry the index of the tab they open; the time buttons their direction.
    const char* tabs[] = {"findgamebutton", "locationbutton", "unitsbutton", "creategamebutton"};
    // Index and user data must match: findgamebutton 0, locationbutton 1, unitsbutton 2,
    // creategamebutton 3.
    for (int tab = 0; tab < 4; ++tab)
        EXPECT_EQ(lobby->FindComponent(tabs[tab])->GetUserData(), tab) << tabs[tab];
    // Only the next button's user data is checked to be non-zero; the previous button's must be
    // exactly 0.
    EXPECT_NE(lobby->FindComponent("nexttimelimit")->GetUserData(), 0);
    EXPECT_EQ(lobby->FindComponent("prevtimelimit")->GetUserData(), 0);
    // Every line the fixture's log collected while the layout loaded is scanned, and a line
    // holding either marker fails the test with that line printed.
    for (const std::string& line : m_log->Messages())
        EXPECT_TRUE(line.find("Error:") == std::string::npos && line.find("Warning:") == std::string::npos) << line;
}

TEST_F(LobbyFixture, TheFirstUpdateShowsTheGameListAndATabIsSelectedOnce)
{
    const IntrusivePtr<LocationScreen> lobby = OpenLobby();
    // Before any frame has run, no tab is selected and the current tab reads -1.
    EXPECT_EQ(lobby->GetCurrentTab(), -1);
    // One frame is enough to select tab 0.
    Frame();
    const char* pages[] = {"gamelistpage", "locationpage", "unitspage", "newgamepage"};
    const char* buttons[] = {"findgamebutton", "locationbutton", "unitsbutton", "creategamebutton"};
    // For the given tab, only its page is visible and only its button is disabled; the other three
    // pages are hidden and their buttons enabled.
    const auto expectTab = [&](int current) {
        for (int tab = 0; tab < 4; ++tab)
        {
            EXPECT_EQ(lobby->FindComponent(pages[tab])->IsVisible(), tab == current) << current << " " << pages[tab];
            EXPECT_EQ(lobby->FindComponent(buttons[tab])->GetEnabledFlag(), tab != current) << current << " " << buttons[tab];
        }
    };
    EXPECT_EQ(lobby->GetCurrentTab(), 0);
    expectTab(0);

    // Clicking the button selects the tab named by its user data, here 2, which also fills the
    // squad panel from the fixture's own record.
    lobby->FindComponent("unitsbutton")->Click(true);
    EXPECT_EQ(lobby->GetCurrentTab(), 2);
    expectTab(2);
    EXPECT_EQ(lobby->FindComponent("playernamevalue")->GetCaption(), "#{clan2} Bob (Quiet Foxes)");
    EXPECT_EQ(lobby->FindComponent("playerrankvalue")->GetCaption(), "rank");
    EXPECT_EQ(lobby->FindComponent("gamewonlostvalue")->GetCaption(), "2 / 3");
    EXPECT_EQ(lobby->FindComponent("unitkilledlostvalue")->GetCaption(), "4 / 5");
    // Damage given first; each 64-bit counter by its low 32 bits, signed.
    EXPECT_EQ(lobby->FindComponent("damagetakengivenvalue")->GetCaption(), "-1 / 7");
    // The experience bar hangs on the squad page.
    ASSERT_TRUE(lobby->GetExperienceBar());
    // The fixture's default record gives the bar zero experience.
    EXPECT_EQ(lobby->GetExperienceBar()->GetExperience(), 0);
    EXPECT_TRUE(lobby->GetExperienceBar()->GetRoot()->IsVisible());

    // Selecting the current tab again rebuilds nothing.
    lobby->FindComponent("playernamevalue")->SetCaption("kept");
    lobby->SelectTab(2);
    EXPECT_EQ(lobby->FindComponent("playernamevalue")->GetCaption(), "kept");
    // The squad panel is filled only while its tab is shown.
    lobby->SelectTab(3);
    expectTab(3);
    // With tab 3 shown, an explicit panel update must still leave the marker in place.
    lobby->UpdatePlayerPanel();
    EXPECT_EQ(lobby->FindComponent("playernamevalue")->GetCaption(), "kept");
}

// Three queued messages leave the queue one per frame, so its count after frames 0, 1 and 2 is 2,
// 1 and 0; the subtraction stays non-negative because the frame index never passes 2.
TEST_F(LobbyFixture, ChatMessagesAreShownOnePerFrame)
{
    const IntrusivePtr<LocationScreen> lobby = OpenLobby();
    ChatMessageQueue& queue = ChatMessageQueue::Instance();
    for (const char* text : {"first line", "second line", "third line"})
        queue.Push(MakeIntrusive<ChatMessage>("Ann", std::string(), text));
    const TextBox& chat = *lobby->GetChatBox();
    std::vector<std::string> last;
    for (size_t frame = 0; frame < 3; ++frame)
    {
        // After each frame, the chat box's newest line must hold the message that left the queue
        // on that frame, in push order.
        Frame();
        EXPECT_EQ(queue.GetCount(), 2 - frame) << frame;
        ASSERT_GT(chat.GetLineCount(), 0);
        last.push_back(chat.GetLine(chat.GetLineCount() - 1));
    }
    EXPECT_NE(last[0].find("first line"), std::string::npos) << last[0];
    EXPECT_NE(last[1].find("second line"), std::string::npos) << last[1];
    EXPECT_NE(last[2].find("third line"), std::string::npos) << last[2];
    // With the queue empty, one more frame must add no line.
    const int lines = chat.GetLineCount();
    Frame();
    EXPECT_EQ(chat.GetLineCount(), lines);
}

TEST_F(LobbyFixture, EnterSaysTheInputLine)
{
    const IntrusivePtr<LocationScreen> lobby = OpenLobby();
    // The first frame selects the game list tab.
    Frame();
    // Past the chat's pause after the start.
    Advance(5000);
    GUIComponent& input = *lobby->FindComponent("inputbox");
    input.Focus();
    input.SetCaption("hello all");
    // Key down and key up each get their own frame, so the screen sees a full press before the
    // check.
    hgetest::InjectKey(SDL_SCANCODE_RETURN, SDLK_RETURN, true);
    Frame();
    hgetest::InjectKey(SDL_SCANCODE_RETURN, SDLK_RETURN, false);
    Frame();
    // Exactly one request is recorded, with id 54.
    ASSERT_EQ(SentIds(), std::vector<int>{54});
    std::string receiver;
    std::string text;
    const IntrusivePtr<MemoryFile>& body = m_sent[0]->GetBody();
    // The body is read from its start, so the receiver, then the text, come out in the order they
    // were written.
    body->Seek(0, BaseFile::Begin);
    *body >> receiver >> text;
    EXPECT_EQ(receiver, "");
    EXPECT_EQ(text, "hello all");
    // Sending empties the input line.
    EXPECT_EQ(input.GetCaption(), "");
}

// Five text events are queued before a single frame, and the input line must end up with all of
// them in order.
TEST_F(LobbyFixture, TextTypedFasterThanTheFramesReachesTheChatLineWhole)
{
    const IntrusivePtr<LocationScreen> lobby = OpenLobby();
    Frame();
    GUIComponent& input = *lobby->FindComponent("inputbox");
    input.Focus();
    input.SetCaption("");
    // Everything arrives before one frame, as from a fast typist or a slow frame: several text
    // events, one of them several characters long (UTF-8, shown in the language's code page 1252).
    for (const char* text : {"H", "ello", ",", " world! ", "\xC3\xA4\xC3\xB6\xC3\xBC 123"})
        hgetest::InjectText(text);
    // Each two-byte UTF-8 letter becomes one byte. The input totals 1+4+1+8+6+4 = 24 bytes and the
    // expected caption 21, three shorter.
    const std::string expected = "Hello, world! \xE4\xF6\xFC 123";
    // Frames are stepped until the caption matches, with a cap of twice the expected length (42
    // frames), so even one character per frame would finish in time.
    for (size_t frame = 0; frame < 2 * expected.size() && input.GetCaption() != expected; ++frame)
        Frame();
    EXPECT_EQ(input.GetCaption(), expected);
}

// Refresh keeps the chat while the current area is unchanged; RefreshLocation after a move to area
// 2 clears it.
TEST_F(LobbyFixture, EnteringAnotherAreaClearsTheChatAndTheSameAreaKeepsIt)
{
    const IntrusivePtr<LocationScreen> lobby = OpenLobby();
    TextBox& chat = *lobby->GetChatBox();
    chat.AddLine("said in area 1");
    lobby->Refresh();
    EXPECT_EQ(chat.GetLineCount(), 1);
    OwnPlayerData::Instance().GetOwnPlayerInfo()->SetCurrentArea(2);
    lobby->RefreshLocation();
    EXPECT_EQ(chat.GetLineCount(), 0);
    chat.AddLine("said in area 2");
    lobby->Refresh();
    EXPECT_EQ(chat.GetLineCount(), 1);
}

TEST_F(LobbyFixture, QuittingAsksFirstAndEndsTheProgramOnYesOnly)
{
    // The hook counts its calls and returns false. It captures the local count by reference, which
    // is why it is reset before the test ends.
    int asked = 0;
    Core::Instance().m_quitHook = [&] {
        ++asked;
        return false;
    };
    const IntrusivePtr<LocationScreen> opened = OpenLobby();
    // Held as a Screen pointer so it compares directly with what GetTopScreen returns.
    const IntrusivePtr<Screen> lobby = opened;
    Frame();
    // The answer helper clicks quit and checks that a confirm box is on top with its own question.
    // It clicks the given button, then steps up to 50 frames until the lobby is back on top, since
    // the box may take several frames to close.
    const auto answer = [&](const char* button) {
        lobby->FindComponent("quitbutton")->Click(true);
        const IntrusivePtr<Screen> box = ScreenManager::Instance().GetTopScreen();
        EXPECT_NE(box, lobby);
        // The confirm layout's own question stands.
        EXPECT_EQ(box->FindComponent("messagetext")->GetCaption(), "Are you sure?");
        box->FindComponent(button)->Click(true);
        for (int frame = 0; frame < 50 && ScreenManager::Instance().GetTopScreen() != lobby; ++frame)
            Frame();
        EXPECT_EQ(ScreenManager::Instance().GetTopScreen(), lobby);
    };
    // Answering no must not reach the quit hook; answering yes must reach it exactly once.
    answer("nobutton");
    EXPECT_EQ(asked, 0);
    answer("yesbutton");
    EXPECT_EQ(asked, 1);
    // Cleared so that no later test calls a hook whose captured count no longer exists.
    Core::Instance().m_quitHook = nullptr;
    // Quitting sends no request.
    EXPECT_TRUE(m_sent.empty());
}

// The test button is not in the shipped layout: a layout of the test's own carries it.
TEST_F(LobbyFixture, TheTestButtonRaisesTheExperienceWithoutTellingTheServer)
{
    // The fixture's folder becomes the working folder, so the locationscreen.xml written next is
    // the layout the lobby reads.
    std::filesystem::current_path(m_folder);
    const std::string button = "<type>button</type><width>60</width><height>20</height>";
    // The minimal layout has a root panel with the units page, a units button tagged 2, the test
    // button and the name label.
    WriteLayout("locationscreen.xml",
                Layout("<name>root</name><type>panel</type>",
                       Component("<name>unitspage</name><type>panel</type>") +
                           Component("<name>unitsbutton</name>" + button + "<tag>2</tag>") +
                           Component("<name>exbutton</name>" + button) +
                           Component("<name>playernamevalue</name><type>label</type>")));
    // The run starts at 1000 experience.
    OwnRecord record;
    record.experience = 1000;
    SetOwnRecord(record);
    const IntrusivePtr<LocationScreen> lobby = OpenLobby();
    Frame();
    lobby->FindComponent("unitsbutton")->Click(true);
    ASSERT_EQ(lobby->GetCurrentTab(), 2);
    // The marker is set after the tab opened, so only a refresh caused by the test button can
    // replace it.
    lobby->FindComponent("playernamevalue")->SetCaption("stale");
    ASSERT_TRUE(lobby->GetExperienceBar());
    EXPECT_EQ(lobby->GetExperienceBar()->GetExperience(), 1000);

    const PlayerInfo& player = *OwnPlayerData::Instance().GetOwnPlayerInfo();
    GUIComponent& ex = *lobby->FindComponent("exbutton");
    // One click adds 300: 1000 becomes 1300, which passes the 1200 needed for level 2, and the bar
    // follows both values.
    ex.Click(true);
    EXPECT_EQ(player.GetExperience(), 1300u);
    EXPECT_EQ(player.GetLevel(), 2) << "1200 reaches level 2";
    EXPECT_EQ(lobby->GetExperienceBar()->GetExperience(), 1300);
    EXPECT_EQ(lobby->GetExperienceBar()->GetLevel(), 2);
    // The level-up gives each of the three squad units 1 free feature point and 5 free skill
    // points.
    for (int slot = 0; slot < 3; ++slot)
    {
        EXPECT_EQ(OwnPlayerData::Instance().GetSquadUnit(slot)->GetFreeFeaturePoints(), 1) << slot;
        EXPECT_EQ(OwnPlayerData::Instance().GetSquadUnit(slot)->GetFreeSkillPoints(), 5) << slot;
    }
    EXPECT_NE(lobby->FindComponent("playernamevalue")->GetCaption(), "stale") << "the panel is refreshed";
    // A second click adds another 300, giving 1600, still below level 3, so the level stays 2.
    ex.Click(true);
    EXPECT_EQ(player.GetExperience(), 1600u);
    EXPECT_EQ(player.GetLevel(), 2);
    // Neither click sends a request.
    EXPECT_TRUE(m_sent.empty());
}

// The lobby as a player sees it: games, players and chat lines on the game list page, then the
// squad page: "screenshots/lobby.png" and "screenshots/lobby-squad.png" for a person to look at.
TEST_F(LobbyFixture, TheLobbyIsDrawnAndSavedAsAPicture)
{
    // Seven online players are created, each with level 3 plus the length of its name: "Bob" gets
    // 6 and "Tessa_K" gets 10.
    IntrusivePtr<OnlinePlayerList> players = MakeIntrusive<OnlinePlayerList>();
    for (const char* name : {"Bob", "Ann", "Hal", "Tessa_K", "Marlow", "Quinn", "Rook"})
    {
        IntrusivePtr<OnlinePlayer> player = MakeIntrusive<OnlinePlayer>();
        player->SetName(name);
        player->SetLevel(static_cast<uint8_t>(3 + std::string(name).size()));
        players->Insert(player);
    }
    GameClient::Instance().SetOnlinePlayers(players);
    OwnRecord record;
    record.level = 2;
    record.experience = 1900;
    SetOwnRecord(record);
    const IntrusivePtr<LocationScreen> lobby = OpenLobby();
    lobby->UpdateAreas(7);
    Frame();
    // The same GameInfo is reused, so fields carry over. The second game keeps byteG 3, and the
    // third also keeps gameType 1 and turn time 120000 and adds byteF 1. Only the second game is
    // passed true.
    GameInfo game;
    game.firstText = "Hal";
    game.title = "Dawn raid";
    game.byteG = 3;
    lobby->AddGame(game, false);
    game.firstText = "Ann";
    game.title = "Crossroads brawl";
    game.gameType = 1;
    game.turnTime = 120000;
    lobby->AddGame(game, true);
    game.firstText = "Rook";
    game.title = "Village siege";
    game.byteF = 1;
    lobby->AddGame(game, false);
    for (const char* text : {"anyone up for a team game?", "join Dawn raid, two places left"})
        ChatMessageQueue::Instance().Push(MakeIntrusive<ChatMessage>("Hal", std::string(), text));
    lobby->FindComponent("inputbox")->SetCaption("on my way");

    // Five frames let the queued chat lines reach the box before the pixels are taken. Each pixel
    // is 32 bits in an 800-wide frame.
    const std::vector<uint32_t> pixels = DrawFrames(5);
    ASSERT_FALSE(pixels.empty());
    // Pixels are indexed row-major at y*800+x, with the top byte masked off.
    const auto pixel = [&](int x, int y) { return pixels[static_cast<size_t>(y * 800 + x)] & 0xFFFFFFu; };
    // The bright helper counts pixels in [x0,x1)×[y0,y1) whose red and green both exceed 0xC0;
    // blue is ignored, so yellowish text counts as well as white.
    const auto bright = [&](int x0, int y0, int x1, int y1) {
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                count += (pixel(x, y) >> 16 & 0xFF) > 0xC0 && (pixel(x, y) >> 8 & 0xFF) > 0xC0;
        return count;
    };
    // Text in the game list's rows, the player list, the chat and along the tab bar.
    EXPECT_GT(bright(10, 120, 610, 170), 50) << "game rows";
    EXPECT_GT(bright(640, 60, 790, 200), 50) << "player rows";
    EXPECT_GT(bright(10, 300, 610, 545), 50) << "chat lines";
    // The golden tab buttons along the top.
    EXPECT_GT(pixel(160, 17) >> 16 & 0xFF, 0x90u);
    std::filesystem::create_directories(TARVIK_SCREENSHOT_DIR);
    EXPECT_TRUE(hgetest::SaveLastFrame(std::string(TARVIK_SCREENSHOT_DIR) + "/lobby.png"));

    // The squad in the data set's body, face, eyes, hair, undershirt, pants and boots.
    for (int slot = 0; slot < 3; ++slot)
        for (const uint32_t element : {1u + static_cast<uint32_t>(slot), 11u, 15u, 61u, 16u, 17u, 18u})
            EXPECT_TRUE(SetFaceElement(OwnPlayerData::Instance().GetSquadUnit(slot)->GetFace(), element, 0)) << element;
    lobby->FindComponent("unitsbutton")->Click(true);
    const std::vector<uint32_t> squad = DrawFrames(5);
    ASSERT_FALSE(squad.empty());
    EXPECT_TRUE(hgetest::SaveLastFrame(std::string(TARVIK_SCREENSHOT_DIR) + "/lobby-squad.png"));
    // Every dark text of the squad page (the experience bar's level labels and title among them)
    // stands on a light ground: the colour most of the rows just above and below its glyphs show.
    const auto luminance = [](uint32_t argb) {
        return ((argb >> 16 & 0xFF) * 299 + (argb >> 8 & 0xFF) * 587 + (argb & 0xFF) * 114) / 1000;
    };
    int darkTexts = 0;
    // Depth-first walk of the squad page using an explicit stack. Children are pushed before any
    // skip, so the children of skipped components are still visited.
    std::vector<IntrusivePtr<GUIComponent>> open = {lobby->FindComponent("unitspage")};
    ASSERT_TRUE(open.front());
    while (!open.empty())
    {
        const IntrusivePtr<GUIComponent> component = open.back();
        open.pop_back();
        open.insert(open.end(), component->GetChildren().begin(), component->GetChildren().end());
        const IntrusivePtr<Node>& caption = component->GetCaptionNode();
        // Only visible, non-empty captions with a node and dark text (luminance at most 0x60) are
        // checked.
        if (component->GetCaption().empty() || !caption || !component->IsVisible() ||
            luminance(component->GetCaptionColor()) > 0x60)
            continue;
        ++darkTexts;
        Vector2 min;
        Vector2 max;
        // Caption bounds are local to the node and are added to its world position. Adding 400 and
        // 300 maps coordinates centred on the screen onto the 800×600 frame.
        caption->GetBounds(min, max);
        const Vector3& at = caption->GetWorldPosition();
        std::map<uint32_t, int> colours;
        // The two sampled rows lie 2 pixels above the glyphs' top bound and 2 pixels below their
        // bottom bound; points outside the frame are dropped.
        for (const int y : {static_cast<int>(at.y + min.y) + 300 - 2, static_cast<int>(at.y + max.y) + 300 + 2})
            for (int x = static_cast<int>(at.x + min.x) + 400; x < static_cast<int>(at.x + max.x) + 400; ++x)
                if (x >= 0 && x < 800 && y >= 0 && y < 600)
                    ++colours[squad[static_cast<size_t>(y * 800 + x)] & 0xFFFFFFu];
        ASSERT_FALSE(colours.empty()) << component->GetCaption();
        // The most frequent sampled colour is taken as the ground, and it must be light (luminance
        // above 0x80).
        const auto ground = std::max_element(colours.begin(), colours.end(),
                                             [](const auto& a, const auto& b) { return a.second < b.second; });
        EXPECT_GT(luminance(ground->first), 0x80u) << component->GetCaption() << " on " << std::hex << ground->first;
    }
    // At least three dark texts must have been checked: the level labels and the title.
    EXPECT_GE(darkTexts, 3) << "the level labels and the title";

    // The location page: the world picture with its area buttons, one of them locked.
    lobby->FindComponent("locationbutton")->Click(true);
    const std::vector<uint32_t> location = DrawFrames(5);
    ASSERT_FALSE(location.empty());
    EXPECT_TRUE(hgetest::SaveLastFrame(std::string(TARVIK_SCREENSHOT_DIR) + "/lobby-location.png"));
}

} // namespace
