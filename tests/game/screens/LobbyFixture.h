#pragma once

#include "engine/core/BaseFile.h"
#include "engine/core/MemoryFile.h"
#include "engine/presentation/screens/ScreenManager.h"
#include "engine/presentation/sound/SoundManager.h"
#include "game/client/ChatMessageQueue.h"
#include "game/client/Command.h"
#include "game/client/GameClient.h"
#include "game/client/OwnPlayerData.h"
#include "game/client/UserConfig.h"
#include "game/model/items/GameContainer.h"
#include "game/model/items/Stuff.h"
#include "game/model/units/StatelessHelper.h"
#include "game/model/units/Unit.h"
#include "game/model/world/ClanRepository.h"
#include "game/model/world/LocationManager.h"
#include "game/model/world/PlayerInfo.h"
#include "game/screens/LocationScreen.h"
#include "tests/engine/presentation/ScreenFixture.h"
#include "tests/game/model/world/WireBytes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

/// What the own player's record holds in a lobby test.
struct OwnRecord
{
    uint8_t rights = 0;
    uint16_t area = 1;
    uint16_t clan = 2;
    std::string name = "Bob";
    uint16_t level = 1;
    uint64_t experience = 0;
};

/// The lobby in the build's program folder (the data set's layout, language, nodes and locations)
/// under SDL's dummy video driver, with the own player "Bob" in area 1, a squad of three and every
/// request the screen sends recorded in place of a connection.
class LobbyFixture : public ScreenFixture
{
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        ASSERT_TRUE(EnterProgramFolder());
        BaseFile::SetShortStringLengths(true);
        DestroyLobbySingletons();
        ASSERT_TRUE(WriteTextFile(TestFolder() + "/" + UserConfig::kFileName, UserConfig::Format(UserConfigData())));
        GameClient::Instance().m_sendHook = [this](const IntrusivePtr<Command>& command) {
            m_sent.push_back(command);
            return true;
        };
        SetOwnRecord(OwnRecord());
        for (int slot = 0; slot < 3; ++slot)
        {
            const uint64_t id = 101 + static_cast<uint64_t>(slot);
            OwnPlayerData::Instance().SetSquadUnit(slot, MakeIntrusive<Unit>(id, 500),
                                                   MakeIntrusive<GameContainer>(id, int16_t{5}));
        }
    }

    void TearDown() override
    {
        ScreenManager::DestroyInstance();
        DestroyLobbySingletons();
        BaseFile::SetShortStringLengths(false);
        ScreenFixture::TearDown();
    }

    static void DestroyLobbySingletons()
    {
        ChatMessageQueue::DestroyInstance();
        OwnPlayerData::DestroyInstance();
        GameClient::DestroyInstance();
        LocationManager::DestroyInstance();
        ClanRepository::DestroyInstance();
        StatelessHelper::DestroyInstance();
        UserConfig::DestroyInstance();
        SoundManager::DestroyInstance();
    }

    /// Replaces the own player's record with one read from hand-made wire bytes.
    static void SetOwnRecord(const OwnRecord& record)
    {
        WireBytes bytes;
        bytes.U64(500).Fill(14, 0).U64(101).U64(102).U64(103);
        bytes.U8(record.rights).U16(record.area).U16(record.clan).U64(1000).Str(record.name).U8(1);
        bytes.U16(record.level).U64(record.experience).U64(0).U64(0);
        bytes.U32(4).U32(5).U64(0x100000007ull).U64(0xFFFFFFFFull).U32(2).U32(3).U64(0).U8(0);
        IntrusivePtr<PlayerInfo> info = MakeIntrusive<PlayerInfo>(0, "", 0);
        info->Read(*bytes.Stream());
        OwnPlayerData::Instance().SetOwnPlayerInfo(info);
    }

    /// The lobby pushed on the screen manager and refreshed, as its opener does.
    [[nodiscard]] static IntrusivePtr<LocationScreen> OpenLobby()
    {
        IntrusivePtr<LocationScreen> lobby = MakeIntrusive<LocationScreen>();
        ScreenManager::Instance().AddScreen(lobby, 0);
        lobby->Refresh();
        return lobby;
    }

    /// The ids of the recorded requests, in order.
    [[nodiscard]] std::vector<int> SentIds() const
    {
        std::vector<int> ids;
        for (const IntrusivePtr<Command>& command : m_sent)
            ids.push_back(command->GetId());
        return ids;
    }

    /// The recorded requests of message `id`, in order.
    [[nodiscard]] std::vector<IntrusivePtr<Command>> Sent(int id) const
    {
        std::vector<IntrusivePtr<Command>> found;
        for (const IntrusivePtr<Command>& command : m_sent)
            if (command->GetId() == id)
                found.push_back(command);
        return found;
    }

    /// The bytes of a recorded request's body; empty without a body.
    [[nodiscard]] static std::vector<uint8_t> BodyOf(const IntrusivePtr<Command>& command)
    {
        const IntrusivePtr<MemoryFile>& file = command->GetBody();
        return file ? std::vector<uint8_t>(file->GetData(), file->GetData() + file->GetSize()) : std::vector<uint8_t>();
    }

    std::vector<IntrusivePtr<Command>> m_sent;
};

} // namespace testsupport
