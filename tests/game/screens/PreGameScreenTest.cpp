// The pre-game room over the data set's layout and language (bin/data) under SDL's dummy video
// driver: the creator's and a player's button sets, the status text, the settings change that
// reaches the server once after a quiet moment on the stepped system timer, and a picture.
#include "game/screens/PreGameScreen.h"

#include "engine/core/TextFormat.h"
#include "engine/presentation/gui/GUIComponent.h"
#include "engine/presentation/sound/SoundManager.h"
#include "engine/presentation/screens/ScreenManager.h"
#include "engine/presentation/text/LanguageManager.h"
#include "game/client/MessageIds.h"
#include "tests/game/screens/HeldSounds.h"
#include "tests/game/screens/LobbyFixture.h"
#include "tests/support/BuildPath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using testsupport::LobbyFixture;

/// The fixture's own player is "Bob".
class PreGameFixture : public LobbyFixture
{
protected:
    // Opens a PreGameScreen on a fixed game and slot record and checks its buttons, captions, slot
    // requests, sounds, name colours and pixels, using the LobbyFixture's frame stepping, clock,
    // drawing and its m_sent list of commands sent to the server. Each test builds a room with
    // Open, then acts either by clicking components and firing GUI events straight at slot
    // components, or by injecting mouse input and stepping frames. UpdateGameInfo stands for a new
    // server record arriving. Sent commands are checked by id and by body bytes, and game updates
    // are decoded back through GameInfo::Read. Since Bob is the local player, naming Bob or Carla
    // as creator in Game decides whether the screen shows the creator's view.
    [[nodiscard]] static GameInfo Game(const std::string& creator, int32_t turnTime)
    {
        GameInfo game;
        game.gameId = 77;
        game.firstText = creator;
        game.title = "Dunes";
        game.turnTime = turnTime;
        return game;
    }

    /// Bob ready in slot 0, Carla not ready in slot 5, slot 8 closed.
    [[nodiscard]] static PreGameSlots Slots()
    {
        PreGameSlots slots;
        slots.values[0] = 1;
        slots.players[0] = MakeIntrusive<OnlinePlayer>();
        slots.players[0]->SetName("Bob");
        slots.slotBytes[0] = 1;
        slots.values[5] = 1;
        slots.players[5] = MakeIntrusive<OnlinePlayer>();
        slots.players[5]->SetName("Carla");
        // Slot 8 gets -1 and no player; every slot not set here keeps its default.
        slots.values[8] = -1;
        return slots;
    }

    [[nodiscard]] static IntrusivePtr<PreGameScreen> Open(const GameInfo& game, const PreGameSlots& slots)
    {
        // The room is registered with ScreenManager so that frames stepped by the fixture reach
        // it; tests that open several rooms remove each one with RemoveScreen before the next.
        IntrusivePtr<PreGameScreen> room = MakeIntrusive<PreGameScreen>(game, slots);
        ScreenManager::Instance().AddScreen(room, 0);
        return room;
    }

    [[nodiscard]] static bool Visible(const Screen& screen, const char* name)
    {
        // A component not found counts as hidden, and in Enabled as disabled, so a missing name
        // fails the positive checks instead of crashing.
        const IntrusivePtr<GUIComponent> component = screen.FindComponent(name);
        return component && component->IsVisible();
    }

    [[nodiscard]] static bool Enabled(const Screen& screen, const char* name)
    {
        const IntrusivePtr<GUIComponent> component = screen.FindComponent(name);
        return component && component->IsEnabled();
    }

    [[nodiscard]] static std::string Caption(const Screen& screen, const char* name)
    {
        const IntrusivePtr<GUIComponent> component = screen.FindComponent(name);
        return component ? component->GetCaption() : std::string("<none>");
    }

    /// Whether the sound played since the last look; stopped again for the next.
    static bool Played(const std::string& name) { return testsupport::HeldSounds::Played(name); }

    /// Moves the mouse to the layout point (origin at the centre) and steps a few frames.
    static void MoveMouse(int x, int y)
    {
        // Window frames are 800 x 600 with the layout origin at their centre, so layout (0, 0) is
        // window pixel (400, 300).
        hgetest::InjectMouseMove(x + 400, y + 300);
        Frames(3);
    }

    static void Button(int sdlButton, bool down)
    {
        // sdlButton is an SDL button number; the tests use 1 for the left button and 3 for the
        // right one.
        hgetest::InjectMouseButton(sdlButton, down);
        Frames(3);
    }

    static void Frames(int count)
    {
        for (int frame = 0; frame < count; ++frame)
            Frame();
    }

    [[nodiscard]] std::vector<GameInfo> SentUpdates() const
    {
        std::vector<GameInfo> updates;
        for (const IntrusivePtr<Command>& command : m_sent)
        {
            // Only game updates are decoded; every other sent command is skipped.
            if (command->GetId() != MessageId::kUpdateGame)
                continue;
            MemoryFile& body = *command->GetBody();
            (void)body.Seek(0, BaseFile::Begin);
            updates.emplace_back().Read(body);
        }
        return updates;
    }
};

TEST_F(PreGameFixture, TheCreatorSeesTheSettingsAndStartButtonsAndIsSavedAsAPicture)
{
    const IntrusivePtr<PreGameScreen> room = Open(Game("Bob", 60000), Slots());
    ASSERT_TRUE(room->IsReady());
    EXPECT_TRUE(room->GetState().IsCreator());
    EXPECT_TRUE(Visible(*room, "startbutton"));
    EXPECT_FALSE(Enabled(*room, "startbutton")) << "Carla is not ready";
    EXPECT_FALSE(Visible(*room, "readybutton"));
    EXPECT_TRUE(Visible(*room, "nexttimebtn"));
    EXPECT_EQ(Caption(*room, "turntimemsg"), "60");
    // Carla is the only player not ready, so the count filled into the language's text is 1.
    EXPECT_EQ(Caption(*room, "notreadymsg"),
              FormatText(LanguageManager::Instance().GetText("Screen.PreGame.countnotready"), {1}));
    EXPECT_NE(room->GetSlotComponent(0)->GetCaption().find("Bob"), std::string::npos);
    // A closed slot shows the language's closed text in place of a name.
    EXPECT_EQ(room->GetSlotComponent(8)->GetCaption(), LanguageManager::Instance().GetText("Screen.PreGame.slotclosed"));

    // The pixels of the last drawn frame; the picture is also saved under the build's screenshot
    // directory.
    const std::vector<uint32_t> pixels = DrawFrames(5);
    ASSERT_FALSE(pixels.empty());
    std::filesystem::create_directories(TARVIK_SCREENSHOT_DIR);
    EXPECT_TRUE(hgetest::SaveLastFrame(std::string(TARVIK_SCREENSHOT_DIR) + "/pregame-creator.png"));
}

TEST_F(PreGameFixture, ThreeQuickTimeClicksSendOneUpdateAfterTheQuietDelayEvenWithARecordInBetween)
{
    const IntrusivePtr<PreGameScreen> room = Open(Game("Bob", 60000), Slots());
    ASSERT_TRUE(room->IsReady());
    const IntrusivePtr<GUIComponent> next = room->FindComponent("nexttimebtn");
    ASSERT_TRUE(next);
    // The clicks fall at 1000, 1300 and 1600 ms on the stepped timer, so the last one decides when
    // the update comes due.
    Advance(1000);
    next->Click(true);
    // The caption shows seconds: 80000 ms reads 80.
    EXPECT_EQ(Caption(*room, "turntimemsg"), "80");
    Advance(300);
    next->Click(true);
    // The server's record of before the change arrives while the update waits.
    room->UpdateGameInfo(Game("Bob", 60000), Slots());
    EXPECT_EQ(Caption(*room, "turntimemsg"), "100");
    Advance(300);
    next->Click(true);
    EXPECT_EQ(Caption(*room, "turntimemsg"), "120");
    // At 120 seconds, the top, the next-time button is disabled.
    EXPECT_FALSE(Enabled(*room, "nexttimebtn"));

    // Exactly 800 ms after the last click nothing is sent; one more millisecond makes the update
    // due.
    Advance(800);
    room->Update();
    EXPECT_TRUE(SentUpdates().empty()) << "800 ms after the last click are not yet past";
    Advance(1);
    room->Update();
    // A second Update after the send must not send again, so exactly one update is expected.
    room->Update();
    const std::vector<GameInfo> updates = SentUpdates();
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].turnTime, 120000);
    // The game id and title come from the record the room was opened with.
    EXPECT_EQ(updates[0].gameId, 77u);
    EXPECT_EQ(updates[0].title, "Dunes");
}

TEST_F(PreGameFixture, APlayerWhoBecomesCreatorGetsTheCreatorsButtons)
{
    const IntrusivePtr<PreGameScreen> room = Open(Game("Carla", 60000), Slots());
    ASSERT_TRUE(room->IsReady());
    EXPECT_FALSE(Visible(*room, "startbutton"));
    EXPECT_FALSE(Visible(*room, "nexttypebtn"));
    EXPECT_TRUE(Visible(*room, "readybutton"));
    EXPECT_EQ(Caption(*room, "readybutton"), LanguageManager::Instance().GetText("Screen.PreGame.notready"))
        << "Bob is ready, so the button offers the way back";

    room->FindComponent("readybutton")->Click(true);
    ASSERT_EQ(SentIds(), std::vector<int>{MessageId::kSetReady});
    EXPECT_EQ(m_sent[0]->GetBody()->GetData()[0], 0) << "a ready player asks to be not ready";
    EXPECT_FALSE(Enabled(*room, "readybutton")) << "until the next record";

    // Only the creator name changes to Bob, and the screen swaps its button set on that record
    // alone.
    room->UpdateGameInfo(Game("Bob", 60000), Slots());
    EXPECT_TRUE(Visible(*room, "startbutton"));
    EXPECT_TRUE(Visible(*room, "nexttypebtn"));
    EXPECT_FALSE(Visible(*room, "readybutton"));
}

TEST_F(PreGameFixture, TheCreatorDragsAPlayerAndRightClicksASlotWhileOthersCannot)
{
    const IntrusivePtr<PreGameScreen> room = Open(Game("Bob", 60000), Slots());
    ASSERT_TRUE(room->IsReady());
    // A drag: down on Carla's slot, up over slot 2.
    room->GetSlotComponent(5)->FireEvent(GUIEventMouseLeftPressed, 0, 0);
    room->GetSlotComponent(2)->FireEvent(GUIEventMouseLeftReleased, 0, 0);
    // A right click on the closed slot asks to open it.
    room->GetSlotComponent(8)->FireEvent(GUIEventRightClick, 0, 0);
    // The move body holds the source slot then the target slot; the close/open body holds slot 8
    // then a second byte of 1 for that closed slot.
    ASSERT_EQ(SentIds(), (std::vector<int>{MessageId::kMovePlayer, MessageId::kSetSlotClosed}));
    EXPECT_EQ(m_sent[0]->GetBody()->GetData()[0], 5);
    EXPECT_EQ(m_sent[0]->GetBody()->GetData()[1], 2);
    EXPECT_EQ(m_sent[1]->GetBody()->GetData()[0], 8);
    EXPECT_EQ(m_sent[1]->GetBody()->GetData()[1], 1);

    // With Carla as creator, the same kind of press and right click must add nothing to m_sent.
    room->UpdateGameInfo(Game("Carla", 60000), Slots());
    room->GetSlotComponent(3)->FireEvent(GUIEventMouseLeftPressed, 0, 0);
    room->GetSlotComponent(5)->FireEvent(GUIEventRightClick, 0, 0);
    EXPECT_EQ(m_sent.size(), 2u) << "a player who is not the creator sends nothing from the slots";
}

TEST_F(PreGameFixture, TheCreatorKicksFromTheSlotAndBansThePickedPlayer)
{
    const IntrusivePtr<PreGameScreen> room = Open(Game("Bob", 60000), Slots());
    ASSERT_TRUE(room->IsReady());
    EXPECT_FALSE(room->GetKickButton(0)->IsVisible()) << "never on the creator's own slot";
    EXPECT_FALSE(room->GetKickButton(3)->IsVisible()) << "nobody to kick";
    ASSERT_TRUE(room->GetKickButton(5)->IsVisible());
    EXPECT_FALSE(Enabled(*room, "banbutton")) << "nothing picked up";

    // The kick button sends at once without any pick; the press afterwards picks Carla up, which
    // enables the ban button.
    room->GetKickButton(5)->Click(true);
    room->GetSlotComponent(5)->FireEvent(GUIEventMouseLeftPressed, 0, 0);
    EXPECT_TRUE(Enabled(*room, "banbutton"));
    room->FindComponent("banbutton")->Click(true);
    ASSERT_EQ(SentIds(), (std::vector<int>{MessageId::kKickPlayer, MessageId::kKickPlayer}));
    // Kick and ban share one command id and differ only in the body's last byte.
    const auto lastByte = [](const Command& command) {
        return command.GetBody()->GetData()[command.GetBodySize() - 1];
    };
    EXPECT_EQ(lastByte(*m_sent[0]), 0) << "a kick";
    EXPECT_EQ(lastByte(*m_sent[1]), 1) << "a ban";
    // Banning the picked player ends the pick.
    EXPECT_EQ(room->GetState().GetPickedSlot(), -1);

    // Another player sees no kick buttons and no ban button.
    room->UpdateGameInfo(Game("Carla", 60000), Slots());
    EXPECT_FALSE(room->GetKickButton(5)->IsVisible());
    EXPECT_FALSE(Visible(*room, "banbutton"));
}

// Layout points of the slots: the first panel's rows start at (-380, -190), the second's at
// (-380, 40), 32 apart; a slot takes the mouse over 180 x 22 right of its position, where its
// picture lies.
constexpr int kSlotX = -380;
// Carla's slot 5 is the second panel's first row.
constexpr int kCarlaY = 40;
// The third row of the first panel: -190 + 64 = -126.
constexpr int kSlot2Y = -190 + 2 * 32;

TEST_F(PreGameFixture, TheCreatorPicksAPlayerUpWithTheMouseAndTheRightButtonPutsHimBackWithoutARequest)
{
    const IntrusivePtr<PreGameScreen> room = Open(Game("Bob", 60000), Slots());
    ASSERT_TRUE(room->IsReady());
    // Near the slot's right end: inside its picture, far from its position.
    MoveMouse(kSlotX + 150, kCarlaY);
    Button(1, true);
    Button(1, false);
    ASSERT_EQ(room->GetState().GetPickedSlot(), 5);
    ASSERT_TRUE(room->GetPickedPicture());
    // A picked-up name turns grey.
    EXPECT_EQ(room->GetSlotComponent(5)->GetCaptionColor(), 0xFF555555u);

    // The picked picture follows the mouse, its position equal to the mouse's layout point.
    MoveMouse(120, -40);
    EXPECT_EQ(room->GetPickedPicture()->GetPosition().x, 120.0f);
    EXPECT_EQ(room->GetPickedPicture()->GetPosition().y, -40.0f);
    ASSERT_FALSE(DrawFrames(2).empty());
    std::filesystem::create_directories(TARVIK_SCREENSHOT_DIR);
    EXPECT_TRUE(hgetest::SaveLastFrame(std::string(TARVIK_SCREENSHOT_DIR) + "/pregame-pick.png"));

    Button(3, true);
    EXPECT_EQ(room->GetState().GetPickedSlot(), 5) << "the pick ends when the button comes up";
    Button(3, false);
    EXPECT_EQ(room->GetState().GetPickedSlot(), -1);
    EXPECT_FALSE(room->GetPickedPicture());
    // Putting back with the right button sends no command.
    EXPECT_TRUE(m_sent.empty());

    // A drag with the mouse: down on Carla, up over slot 2.
    MoveMouse(kSlotX + 150, kCarlaY);
    Button(1, true);
    EXPECT_TRUE(room->GetPickedPicture());
    // Twenty right of slot 2's position, well inside its picture.
    MoveMouse(kSlotX + 20, kSlot2Y);
    Button(1, false);
    ASSERT_EQ(SentIds(), std::vector<int>{MessageId::kMovePlayer});
    EXPECT_EQ(m_sent[0]->GetBody()->GetData()[0], 5);
    EXPECT_EQ(m_sent[0]->GetBody()->GetData()[1], 2);
    EXPECT_FALSE(room->GetPickedPicture());
}

// The sounds are looked at right after the event: the device plays on in real time.
TEST_F(PreGameFixture, PickingUpPuttingBackAndBanningEachHaveTheirSound)
{
    const IntrusivePtr<PreGameScreen> room = Open(Game("Bob", 60000), Slots());
    ASSERT_TRUE(room->IsReady());
    room->GetSlotComponent(5)->FireEvent(GUIEventMouseLeftPressed, 0, 0);
    EXPECT_TRUE(Played("/sound/stuffget.ogg"));
    EXPECT_FALSE(Played("/sound/stuffput.ogg"));
    // Pressing the picked slot again plays the putting-back sound.
    room->GetSlotComponent(5)->FireEvent(GUIEventMouseLeftPressed, 0, 0);
    EXPECT_TRUE(Played("/sound/stuffput.ogg")) << "pressing the picked slot again puts him back";
    EXPECT_FALSE(Played("/sound/stuffdropped.ogg"));
    // Picking Carla up again; reading the pick-up sound clears it so the checks below see only
    // what the ban plays.
    room->GetSlotComponent(5)->FireEvent(GUIEventMouseLeftPressed, 0, 0);
    (void)Played("/sound/stuffget.ogg");
    room->FindComponent("banbutton")->Click(true);
    EXPECT_TRUE(Played("/sound/stuffdropped.ogg"));
    EXPECT_FALSE(room->GetPickedPicture());
    // The ban sends one kick command and drops the picked picture.
    EXPECT_TRUE(m_sent.size() == 1 && m_sent[0]->GetId() == MessageId::kKickPlayer);
}

// The entering sound follows the player count: a newcomer raises it, one leaving while another joins
// in the same record keeps it.
TEST_F(PreGameFixture, TheEnteringSoundPlaysOnceForANewcomerAndNotWhenOneLeavesAndOneJoins)
{
    const testsupport::HeldSounds sounds;
    constexpr const char* kEnter = "/sound/enter_combat.ogg";
    // Copies a slot record and seats a named player at the given slot, leaving its ready mark
    // untouched.
    const auto with = [](PreGameSlots slots, int slot, const char* name) {
        slots.values[static_cast<size_t>(slot)] = 1;
        slots.players[static_cast<size_t>(slot)] = MakeIntrusive<OnlinePlayer>();
        slots.players[static_cast<size_t>(slot)]->SetName(name);
        return slots;
    };
    const IntrusivePtr<PreGameScreen> room = Open(Game("Bob", 60000), Slots());
    ASSERT_TRUE(room->IsReady());
    EXPECT_TRUE(sounds.Played(kEnter)) << "the room fills from nobody";

    const PreGameSlots joined = with(Slots(), 1, "Dora");
    room->UpdateGameInfo(Game("Bob", 60000), joined);
    EXPECT_TRUE(sounds.Played(kEnter)) << "a newcomer";
    Frames(3);
    room->UpdateGameInfo(Game("Bob", 60000), joined);
    EXPECT_FALSE(sounds.Played(kEnter)) << "the same players again";

    // Eve takes slot 6 while Carla's slot 5 empties in the same record, so the count stays at 3:
    // Bob, Dora and Eve.
    PreGameSlots exchanged = with(joined, 6, "Eve");
    exchanged.values[5] = 0;
    exchanged.players[5] = nullptr;
    room->UpdateGameInfo(Game("Bob", 60000), exchanged);
    Frames(3);
    EXPECT_FALSE(sounds.Played(kEnter)) << "Carla left as Eve came";

    // Back to Bob and Carla, the count falls from 3 to 2, and a falling count plays nothing.
    room->UpdateGameInfo(Game("Bob", 60000), Slots());
    EXPECT_FALSE(sounds.Played(kEnter)) << "two left, one came back";
}

// Names are yellow when ready, red when not, and grey while picked up; a record that changes a
// ready mark recolours the name.
TEST_F(PreGameFixture, ReadyAndNotReadyNamesHaveTheirColours)
{
    constexpr uint32_t kReady = 0xFFFFFF00u;
    constexpr uint32_t kNotReady = 0xFFFF1100u;
    constexpr uint32_t kPicked = 0xFF555555u;
    const IntrusivePtr<PreGameScreen> room = Open(Game("Bob", 60000), Slots());
    ASSERT_TRUE(room->IsReady());
    EXPECT_EQ(room->GetSlotComponent(0)->GetCaptionColor(), kReady);
    EXPECT_EQ(room->GetSlotComponent(5)->GetCaptionColor(), kNotReady);

    PreGameSlots ready = Slots();
    // Swapping the ready marks in a new record swaps the two colours.
    ready.slotBytes[5] = 1;
    ready.slotBytes[0] = 0;
    room->UpdateGameInfo(Game("Bob", 60000), ready);
    EXPECT_EQ(room->GetSlotComponent(0)->GetCaptionColor(), kNotReady);
    EXPECT_EQ(room->GetSlotComponent(5)->GetCaptionColor(), kReady);

    room->GetSlotComponent(5)->FireEvent(GUIEventMouseLeftPressed, 0, 0);
    ASSERT_EQ(room->GetState().GetPickedSlot(), 5);
    EXPECT_EQ(room->GetSlotComponent(5)->GetCaptionColor(), kPicked);
    // Only the picked slot turns grey; Bob's keeps its not-ready colour.
    EXPECT_EQ(room->GetSlotComponent(0)->GetCaptionColor(), kNotReady);
    room->GetSlotComponent(5)->FireEvent(GUIEventMouseLeftPressed, 0, 0);
    EXPECT_EQ(room->GetSlotComponent(5)->GetCaptionColor(), kReady) << "put back";
}

TEST_F(PreGameFixture, ARecordThatTakesThePickedPlayerAwayEndsThePickOneThatKeepsHimDoesNot)
{
    const IntrusivePtr<PreGameScreen> room = Open(Game("Bob", 60000), Slots());
    ASSERT_TRUE(room->IsReady());
    room->GetSlotComponent(5)->FireEvent(GUIEventMouseLeftPressed, 0, 0);
    ASSERT_TRUE(room->GetPickedPicture());

    // The same Carla stays at slot 5 and only her ready mark changes, so the pick holds.
    PreGameSlots kept = Slots();
    kept.slotBytes[5] = 1;
    room->UpdateGameInfo(Game("Bob", 60000), kept);
    EXPECT_EQ(room->GetState().GetPickedSlot(), 5);
    EXPECT_TRUE(room->GetPickedPicture());

    // Another player named in slot 5 ends the pick without sending anything.
    PreGameSlots replaced = Slots();
    replaced.players[5] = MakeIntrusive<OnlinePlayer>();
    replaced.players[5]->SetName("Dora");
    room->UpdateGameInfo(Game("Bob", 60000), replaced);
    EXPECT_EQ(room->GetState().GetPickedSlot(), -1);
    EXPECT_FALSE(room->GetPickedPicture());
    EXPECT_TRUE(m_sent.empty());
}

TEST_F(PreGameFixture, HintsAndCursorsDependOnTheViewerTheGameTypeAndThePick)
{
    const std::string relocate = LanguageManager::Instance().GetText("Screen.PreGame.clicktorelocate");
    const std::string close = LanguageManager::Instance().GetText("Screen.PreGame.clicktoclose");
    const std::string open = LanguageManager::Instance().GetText("Screen.PreGame.clicktoopen");
    ASSERT_FALSE(relocate.empty());
    struct Case
    {
        const char* what;
        const char* creator;
        int32_t type;
        bool pick;
        std::array<std::string, 4> hints; // slots 0 (Bob), 5 (Carla), 3 (empty), 8 (closed)
        int bobCursor;
    };
    // In teams the creator may pick himself up, so his slot shows the relocate hint; in one list
    // it shows none. While Carla is picked, the empty and closed slots offer no hint.
    const Case cases[] = {
        {"the creator, two teams", "Bob", 0, false, {relocate, relocate, close, open}, 1},
        {"the creator, one list", "Bob", 1, false, {"", relocate, close, open}, 0},
        {"the creator while Carla is picked up", "Bob", 0, true, {relocate, relocate, "", ""}, 1},
        {"another player", "Carla", 0, false, {"", "", "", ""}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GameInfo game = Game(c.creator, 60000);
        game.gameType = c.type;
        const IntrusivePtr<PreGameScreen> room = Open(game, Slots());
        ASSERT_TRUE(room->IsReady());
        if (c.pick)
            room->GetSlotComponent(5)->FireEvent(GUIEventMouseLeftPressed, 0, 0);
        const int slots[] = {0, 5, 3, 8};
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(room->GetSlotComponent(slots[i])->GetHint(), c.hints[i]) << "slot " << slots[i];
        EXPECT_EQ(room->GetSlotComponent(0)->GetCursor(), c.bobCursor);
        // The empty slot 3 is enabled only in the creator Bob's view.
        EXPECT_EQ(room->GetSlotComponent(3)->IsEnabled(), std::string(c.creator) == "Bob");
        // Each case removes its room so the next case's room is the only one on screen.
        ScreenManager::Instance().RemoveScreen(room);
    }
}

TEST_F(PreGameFixture, OnlyTheCreatorsSlotsLightUpUnderTheMouse)
{
    const auto pixel = [](const std::vector<uint32_t>& pixels, int x, int y) {
        // Index of a layout point in an 800 x 600 frame: (y + 300) * 800 + x + 400.
        return pixels[static_cast<size_t>((y + 300) * 800 + x + 400)];
    };
    // The fourth rows of the two panels, the empty slot 3 at -190 + 96 = -94 and the closed slot 8
    // at 40 + 96 = 136.
    const int emptyY = -190 + 3 * 32;
    const int closedY = 40 + 3 * 32;
    for (const char* creator : {"Bob", "Carla"})
    {
        SCOPED_TRACE(creator);
        const IntrusivePtr<PreGameScreen> room = Open(Game(creator, 60000), Slots());
        ASSERT_TRUE(room->IsReady());
        // With the mouse far from any slot this frame serves as the unlit reference.
        MoveMouse(200, 200);
        const std::vector<uint32_t> away = DrawFrames(2);
        MoveMouse(kSlotX + 100, emptyY);
        const std::vector<uint32_t> overEmpty = DrawFrames(2);
        MoveMouse(kSlotX + 100, closedY);
        const std::vector<uint32_t> overClosed = DrawFrames(2);
        ASSERT_EQ(away.size(), 800u * 600u);
        ASSERT_EQ(overEmpty.size(), away.size());
        ASSERT_EQ(overClosed.size(), away.size());
        const bool lights = std::string(creator) == "Bob";
        // A pixel inside the slot's picture differs from the reference only while lit, and only
        // Bob's view lights up.
        EXPECT_EQ(pixel(overEmpty, kSlotX + 150, emptyY) != pixel(away, kSlotX + 150, emptyY), lights);
        EXPECT_EQ(pixel(overClosed, kSlotX + 150, closedY) != pixel(away, kSlotX + 150, closedY), lights);
        EXPECT_EQ(pixel(overClosed, kSlotX + 150, emptyY), pixel(away, kSlotX + 150, emptyY))
            << "the light goes with the mouse";
        ScreenManager::Instance().RemoveScreen(room);
    }
}

TEST_F(PreGameFixture, APlayerAsksForTheDetailsOfAnotherAndSeesTheSlotsInsideTheWindow)
{
    const IntrusivePtr<PreGameScreen> room = Open(Game("Carla", 60000), Slots());
    ASSERT_TRUE(room->IsReady());
    // Info buttons show on every occupied slot, Bob's own included, even in a player's view.
    EXPECT_TRUE(room->GetInfoButton(0)->IsVisible());
    EXPECT_TRUE(room->GetInfoButton(5)->IsVisible());
    EXPECT_FALSE(room->GetInfoButton(3)->IsVisible()) << "nobody to ask about";
    EXPECT_FALSE(room->GetInfoButton(8)->IsVisible());
    // Every info button names what it does, in the language's own words.
    const std::string hint = LanguageManager::Instance().GetText("playerinfo");
    EXPECT_FALSE(hint.empty());
    EXPECT_EQ(room->GetInfoButton(0)->GetHint(), hint);
    EXPECT_EQ(room->GetInfoButton(5)->GetHint(), hint);
    // The hint text is found in the language data, so no missing-resource line is logged.
    EXPECT_FALSE(Logged("Local resources not found: playerinfo"));

    // Chat lines keep a pause between them.
    Advance(10000);
    room->GetInfoButton(5)->Click(true);
    ASSERT_EQ(SentIds(), std::vector<int>{MessageId::kChat});
    const Command& chat = *m_sent[0];
    // The body is read as raw bytes, and the whois text ends it.
    const std::string body(reinterpret_cast<const char*>(chat.GetBody()->GetData()), chat.GetBodySize());
    const std::string whois = "/whois Carla";
    EXPECT_EQ(body.substr(body.size() - whois.size()), whois);
    EXPECT_EQ(body[body.size() - whois.size() - 2], static_cast<char>(whois.size())) << "the text's length";

    const std::vector<uint32_t> pixels = DrawFrames(5);
    ASSERT_EQ(pixels.size(), 800u * 600u);
    std::filesystem::create_directories(TARVIK_SCREENSHOT_DIR);
    EXPECT_TRUE(hgetest::SaveLastFrame(std::string(TARVIK_SCREENSHOT_DIR) + "/pregame-player.png"));
    // The empty slot 1: its picture reaches from 5 left of the panel's x to 175 right of it, in one
    // colour per row.
    const auto pixel = [&pixels](int x, int y) { return pixels[static_cast<size_t>((y + 300) * 800 + x + 400)]; };
    // The second row of the first panel, slot 1, at -190 + 32 = -158.
    const int rowY = -190 + 32;
    // 170 right of the slot's position is still inside its picture, which reaches to 175.
    EXPECT_EQ(pixel(kSlotX + 170, rowY), pixel(kSlotX, rowY));
    // 15 left of the slot's position lies past the picture's left end at 5 left.
    EXPECT_NE(pixel(kSlotX + 170, rowY), pixel(kSlotX - 15, rowY)) << "the picture ends left of the slot";
}

} // namespace

