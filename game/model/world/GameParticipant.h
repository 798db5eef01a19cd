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

    GameParticipant() = default;
    ~GameParticipant() override = default;

    /// Reads the record: bytes K, team, L, state value, value M, byte N, the player record (into a
    /// new PlayerInfo), and the extra block when its flag is not 0 (zeroed otherwise).
    void Read(BaseFile& stream);

    [[nodiscard]] uint8_t GetByteK() const { return m_byteK; }
    [[nodiscard]] uint8_t GetTeam() const { return m_team; }
    [[nodiscard]] uint8_t GetByteL() const { return m_byteL; }
    /// Set by the battle's player state message.
    [[nodiscard]] int32_t GetStateValue() const { return m_stateValue; }
    void SetStateValue(int32_t value) { m_stateValue = value; }
    [[nodiscard]] int32_t GetValueM() const { return m_valueM; }
    [[nodiscard]] uint8_t GetByteN() const { return m_byteN; }
    /// Null before Read.
    [[nodiscard]] const IntrusivePtr<PlayerInfo>& GetPlayer() const { return m_player; }
    [[nodiscard]] const ExtraBlock& GetExtraBlock() const { return m_extraBlock; }

private:
    uint8_t m_byteK = 0;
    uint8_t m_team = 0;
    uint8_t m_byteL = 0;
    int32_t m_stateValue = 0;
    int32_t m_valueM = 0;
    uint8_t m_byteN = 0;
    IntrusivePtr<PlayerInfo> m_player;
    ExtraBlock m_extraBlock{};
};
