#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/RefCountedObject.h"
#include "game/model/world/PlayerInfo.h"

#include <array>
#include <cstdint>

class BaseFile;

/// A player of a running battle: his team, his state in the battle and his player record.
class GameParticipant : public RefCountedObject
{
public:
    static constexpr int kExtraBlockSize = 28;
    using ExtraBlock = std::array<uint8_t, kExtraBlockSize>;

    static constexpr int32_t kDisconnected = 2;

    GameParticipant() = default;
    ~GameParticipant() override = default;

    /// Reads the record: bytes K, team, L (the colour slot), remaining turn time, connection state, byte N, the player record (into a
    /// new PlayerInfo), and the extra block when its flag is not 0 (zeroed otherwise).
    void Read(BaseFile& stream);

    [[nodiscard]] uint8_t GetByteK() const { return m_byteK; }
    [[nodiscard]] uint8_t GetTeam() const { return m_team; }
    [[nodiscard]] uint8_t GetByteL() const { return m_byteL; }
    /// Milliseconds left of the participant's turn; set by the battle's player state message.
    [[nodiscard]] int32_t GetRemainingTurnTime() const { return m_remainingTurnTime; }
    void SetRemainingTurnTime(int32_t value) { m_remainingTurnTime = value; }
    /// The participant's connection to the game server (kDisconnected: he has left it).
    [[nodiscard]] int32_t GetConnectionState() const { return m_connectionState; }
    void SetConnectionState(int32_t state) { m_connectionState = state; }
    [[nodiscard]] uint8_t GetByteN() const { return m_byteN; }
    /// Null before Read.
    [[nodiscard]] const IntrusivePtr<PlayerInfo>& GetPlayer() const { return m_player; }
    [[nodiscard]] const ExtraBlock& GetExtraBlock() const { return m_extraBlock; }

private:
    uint8_t m_byteK = 0;
    uint8_t m_team = 0;
    uint8_t m_byteL = 0;
    int32_t m_remainingTurnTime = 0;
    int32_t m_connectionState = 0;
    uint8_t m_byteN = 0;
    IntrusivePtr<PlayerInfo> m_player;
    ExtraBlock m_extraBlock{};
};
