// Main-screen switches through the screens' implementation of the client's seam: what stands after a
// switch under an overlay (in the lobby, over a battle), a server message that arrives while the
// picture fades, and the lobby's refreshes reaching the lobby only while it stands.
#include "game/screens/GameClientScreens.h"

#include "engine/core/DatagramChannel.h"
#include "engine/core/DatagramManager.h"
#include "engine/presentation/gui/ListBox.h"
#include "game/battle/GameScreen.h"
#include "game/client/Command.h"
#include "game/client/GameClient.h"
#include "game/client/MainScreenSwitch.h"
#include "game/client/MessageIds.h"
#include "game/client/RequestSenders.h"
#include "game/client/ScreenNameTable.h"
#include "game/model/items/GameContainer.h"
#include "game/model/items/Stuff.h"
#include "game/model/units/Unit.h"
#include "game/model/world/GameInfo.h"
#include "game/model/world/PlayerInfo.h"
#include "game/screens/LocationScreen.h"
#include "tests/game/screens/ScreensFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::ScreensFixture;
using testsupport::ServerSession;

/// An overlay that tells whether it was destroyed (where it would commit or revert its changes).
class TestOverlay : public Screen
{
public:
    explicit TestOverlay(bool& destroyed) : m_destroyed(destroyed) { SetName(ScreenName(ScreenNameTable::kOptionsScreen)); }
    ~TestOverlay() override { m_destroyed = true; }

private:
    bool& m_destroyed;
};

/// A main screen that follows the lobby in the test (the real ones come with their screens).
class TestOpener : public TransitionAction
{
public:
    void Execute() override
    {
        const IntrusivePtr<Screen> next = MakeIntrusive<Screen>();
        next->SetName(ScreenName(ScreenNameTable::kMakeTeamScreen));
        ScreenManager::Instance().AddScreen(next, 0);
        GameClient::Instance().SetHold(false);
    }
};

class ScreenSwitchDummyVideo : public ScreensFixture
{
protected:
    void SetUp() override
    {
        ScreensFixture::SetUp();
        ClientScreens::Install(std::make_unique<GameClientScreens>());
        IntrusivePtr<PlayerInfo> own = MakeIntrusive<PlayerInfo>(0, "tester", 1);
        // An area of the data set's first world: the lobby shows that world's areas.
        own->SetCurrentArea(1);
        OwnPlayerData::Instance().SetOwnPlayerInfo(own);
    }

    /// Lets a started switch run to its end (the fade is 1000 ms; its moments need no finer frames).
    static void FinishSwitch()
    {
        ASSERT_TRUE(StepFor(1100, 100));
        ASSERT_FALSE(Shown("*TransitionScreen"));
    }

    /// Pushes a standing lobby, as its opener does.
    static IntrusivePtr<LocationScreen> OpenLobby()
    {
        ClientScreens::Get().SwitchToLocationScreen();
        FinishSwitch();
        return IntrusivePtr<LocationScreen>(GameClientScreens::FindLocationScreen());
    }
};

// Whatever stood, only the new main screen stands once the switch has ended: the overlay is gone and
// destroyed, and so is the old main screen below it.
TEST_F(ScreenSwitchDummyVideo, ASwitchUnderAnOverlayLeavesOnlyTheNewScreen)
{
    const struct
    {
        const char* name;
        /// Builds the old main screen; the name it stands under.
        std::function<std::string()> openMain;
        /// Starts the switch.
        std::function<void()> switchScreen;
        const char* newScreen;
    } cases[] = {
        {"lobby to the next main screen",
         [this] {
             EXPECT_TRUE(OpenLobby());
             return std::string(LocationScreen::kName);
         },
         [] { SwitchMainScreen(std::make_unique<TestOpener>()); }, "MakeTeamScreen"},
        {"battle back to the lobby",
         [] {
             // The battle screen as the battle holds it while a battle runs.
             const IntrusivePtr<GameScreen> battle = MakeIntrusive<GameScreen>();
             BattleGame::Instance().SetGameScreen(battle);
             ScreenManager::Instance().AddScreen(battle, 0);
             return std::string("GameScreen");
         },
         [] { ClientScreens::Get().SwitchToLocationScreen(); }, LocationScreen::kName},
        {"lobby to a new lobby",
         [this] {
             EXPECT_TRUE(OpenLobby());
             return std::string(LocationScreen::kName);
         },
         [] { ClientScreens::Get().SwitchToLocationScreen(); }, LocationScreen::kName},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        while (ScreenManager::Instance().GetScreenCount() > 0)
            ASSERT_TRUE(ScreenManager::Instance().RemoveScreen(nullptr));
        const std::string oldName = c.openMain();
        const IntrusivePtr<Screen> oldMain = ScreenManager::Instance().FindScreen(oldName);
        ASSERT_TRUE(oldMain);
        bool overlayDestroyed = false;
        ScreenManager::Instance().AddScreen(MakeIntrusive<TestOverlay>(overlayDestroyed), 0);
        ASSERT_TRUE(StepFrame());

        c.switchScreen();
        FinishSwitch();
        EXPECT_TRUE(overlayDestroyed);
        EXPECT_EQ(ScreenManager::Instance().GetScreenCount(), 1);
        const IntrusivePtr<Screen> now = ScreenManager::Instance().GetTopScreen();
        ASSERT_TRUE(now);
        EXPECT_EQ(now->GetName(), c.newScreen);
        EXPECT_NE(now, oldMain) << "the old main screen does not stay";
        EXPECT_FALSE(GameClient::Instance().IsHeld());
        EXPECT_FALSE(BattleGame::Instance().GetGameScreen()) << "the lobby follows a battle only after its reset";
    }
}

// A location message that arrives while the switch to the lobby fades waits for the lobby, then
// refreshes it in place instead of starting a second switch.
TEST_F(ScreenSwitchDummyVideo, AMessageArrivingInTheFadeFindsTheNewScreen)
{
    ServerSession server;
    // Message 51 as soon as the client connects: area 3, an empty list of online players.
    ASSERT_TRUE(server.Start({"send 330003000000"}));
    GameClient& client = GameClient::Instance();
    ASSERT_TRUE(client.Connect("127.0.0.1", server.Port()));

    // Held as by a switch already under way, the message comes in and waits.
    client.SetHold(true);
    const IntrusivePtr<DatagramChannel> channel = DatagramManager::Instance().FindChannel(GameClient::kChannelId);
    ASSERT_TRUE(channel);
    ASSERT_TRUE(Pump([&] { return channel->GetQueueSize() > 0; }));
    ClientScreens::Get().SwitchToLocationScreen();
    ASSERT_TRUE(client.IsHeld());

    int transitions = 0;
    IntrusivePtr<Screen> lastTransition;
    for (int frame = 0; frame < 110; ++frame)
    {
        ASSERT_TRUE(StepFrame());
        const IntrusivePtr<Screen> transition = ScreenManager::Instance().FindScreen("*TransitionScreen");
        if (transition && transition != lastTransition)
            ++transitions;
        lastTransition = transition;
        if (!GameClientScreens::FindLocationScreen())
        {
            EXPECT_FALSE(Logged("Hint: Location info received")) << "handled before the lobby stands";
        }
    }
    EXPECT_TRUE(Logged("Hint: Location info received"));
    EXPECT_EQ(transitions, 1) << "no second switch";
    EXPECT_EQ(OwnPlayerData::Instance().GetOwnPlayerInfo()->GetCurrentArea(), 3);
    EXPECT_EQ(ScreenManager::Instance().GetScreenCount(), 1);
    EXPECT_TRUE(GameClientScreens::FindLocationScreen());
    client.Disconnect();
}

// The handlers' lobby calls reach the lobby while it stands and nothing (no screen, no failure)
// without it.
TEST_F(ScreenSwitchDummyVideo, LobbyCallsReachOnlyAStandingLobby)
{
    ClientScreens& screens = ClientScreens::Get();
    GameInfo game;
    game.gameId = 77;
    game.title = "Duel";
    const struct
    {
        const char* name;
        std::function<void()> call;
        /// What the call changed in the lobby.
        std::function<bool(const LocationScreen&)> changed;
    } cases[] = {
        {"AddGame", [&] { screens.AddGame(game, false); },
         [](const LocationScreen& lobby) { return lobby.GetGameList()->GetItemCount() == 1; }},
        {"ClearGameList",
         [&] {
             if (LocationScreen* lobby = GameClientScreens::FindLocationScreen())
                 lobby->AddGame(game, true);
             screens.ClearGameList();
         },
         [](const LocationScreen& lobby) { return lobby.GetGameList()->GetItemCount() == 0; }},
        {"UpdateAreas",
         [&] {
             if (LocationScreen* lobby = GameClientScreens::FindLocationScreen())
                 lobby->FindComponent("onlinecounter")->SetCaption("stale");
             screens.UpdateAreas(12);
         },
         [](const LocationScreen& lobby) { return lobby.FindComponent("onlinecounter")->GetCaption() != "stale"; }},
        {"RefreshLocation",
         [&] {
             if (LocationScreen* lobby = GameClientScreens::FindLocationScreen())
                 lobby->FindComponent("onlinecounter")->SetCaption("stale");
             screens.RefreshLocation();
         },
         [](const LocationScreen& lobby) { return lobby.FindComponent("onlinecounter")->GetCaption() != "stale"; }},
        {"OnTradeRequest", [&] { screens.OnTradeRequest("Cole"); },
         [](const LocationScreen&) { return Shown(ScreenName(ScreenNameTable::kPopupScreen)); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        while (ScreenManager::Instance().GetScreenCount() > 0)
            ASSERT_TRUE(ScreenManager::Instance().RemoveScreen(nullptr));
        ASSERT_TRUE(StepFrame());
        c.call();
        EXPECT_EQ(ScreenManager::Instance().GetScreenCount(), 0) << "without a lobby nothing opens";

        const IntrusivePtr<LocationScreen> lobby = OpenLobby();
        ASSERT_TRUE(lobby);
        c.call();
        EXPECT_TRUE(c.changed(*lobby));
    }
}

// Saving the squad's items shows them on the lobby's squad page when the lobby stands; without the
// lobby the request still goes and no screen is touched.
TEST_F(ScreenSwitchDummyVideo, SavingTheInventoryRefreshesTheStandingLobbysPanel)
{
    OwnPlayerData& own = OwnPlayerData::Instance();
    own.SetOwnPlayer(500, "Bob");
    for (int slot = 0; slot < OwnPlayerData::kSquadSize; ++slot)
    {
        const uint64_t id = 101 + static_cast<uint64_t>(slot);
        own.SetSquadUnit(slot, MakeIntrusive<Unit>(id, 500), MakeIntrusive<GameContainer>(id, int16_t{5}));
    }
    own.SetStorage(MakeIntrusive<GameContainer>(500, int16_t{20}));
    std::vector<int16_t> sent;
    GameClient::Instance().m_sendHook = [&](const IntrusivePtr<Command>& command) {
        sent.push_back(command->GetId());
        return true;
    };

    for (const bool withLobby : {false, true})
    {
        SCOPED_TRACE(withLobby ? "with the lobby" : "without the lobby");
        sent.clear();
        IntrusivePtr<GUIComponent> name;
        if (withLobby)
        {
            const IntrusivePtr<LocationScreen> lobby = OpenLobby();
            ASSERT_TRUE(lobby);
            lobby->SelectTab(LocationScreen::kSquadTab);
            name = lobby->FindComponent("playernamevalue");
            ASSERT_TRUE(name);
            name->SetCaption("stale");
        }
        ASSERT_TRUE(SendSaveInventory());
        EXPECT_EQ(sent, std::vector<int16_t>{MessageId::kSaveInventory});
        if (withLobby)
        {
            EXPECT_EQ(name->GetCaption(), own.GetOwnPlayerInfo()->GetName());
            EXPECT_NE(name->GetCaption(), "stale");
        }
        else
        {
            EXPECT_EQ(ScreenManager::Instance().GetScreenCount(), 0);
        }
    }
    GameClient::Instance().m_sendHook = nullptr;
}

} // namespace
