#pragma once

// The battle screen's tests: a shown battle screen over the data set's layout with recorded
// requests, and the participants of its battle.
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

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

inline constexpr uint64_t kOwnId = 500;
inline constexpr uint64_t kFriendId = 700;
inline constexpr uint64_t kFoeId = 600;

/// A sent request: its id and body bytes.
struct SentRequest
{
    int16_t id;
    std::vector<uint8_t> body;
};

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

} // namespace testsupport
