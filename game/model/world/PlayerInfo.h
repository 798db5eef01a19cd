#pragma once

#include "engine/core/RefCountedObject.h"

#include <array>
#include <cstdint>
#include <string>

class BaseFile;

/// The full record of one player as the server sends it: id, squad, money, level, experience and
/// statistics. The game client keeps one for the own player; player details and game participant
/// lists bring others. Times are server times in 100-ns units.
class PlayerInfo : public RefCountedObject
{
public:
    static constexpr int kSquadSize = 3;
    static constexpr int kBlockDSize = 14;
    using BlockD = std::array<uint8_t, kBlockDSize>;

    /// All other fields 0, level 1, the third 16-bit word of block D 50.
    PlayerInfo(uint64_t extraValue, const std::string& name, uint8_t maleFlag);
    ~PlayerInfo() override = default;

    /// Reads the server's player record over every field (the extra value only when its flag
    /// byte is not 0).
    void Read(BaseFile& stream);

    /// Takes over every field of `other`: the one record that screens keep is updated in place.
    void CopyFrom(const PlayerInfo& other);

    /// Whether `unitId` is one of the three squad unit ids.
    [[nodiscard]] bool HasUnit(uint64_t unitId) const;

    [[nodiscard]] uint64_t GetExtraValue() const { return m_extraValue; }
    [[nodiscard]] uint64_t GetId() const { return m_id; }
    void SetId(uint64_t id) { m_id = id; }
    /// The squad unit id at `index` (0..2); 0 for none or a bad index.
    [[nodiscard]] uint64_t GetUnitId(int index) const;
    [[nodiscard]] uint8_t GetRights() const { return m_rights; }
    [[nodiscard]] uint16_t GetCurrentArea() const { return m_currentArea; }
    void SetCurrentArea(uint16_t areaId) { m_currentArea = areaId; }
    [[nodiscard]] uint16_t GetClanId() const { return m_clanId; }
    [[nodiscard]] uint64_t GetMoney() const { return m_money; }
    void SetMoney(uint64_t money) { m_money = money; }
    [[nodiscard]] bool IsMale() const { return m_maleFlag != 0; }
    [[nodiscard]] uint8_t GetMaleFlag() const { return m_maleFlag; }
    [[nodiscard]] const std::string& GetName() const { return m_name; }
    [[nodiscard]] uint64_t GetExperience() const { return m_experience; }
    void SetExperience(uint64_t experience) { m_experience = experience; }
    [[nodiscard]] int16_t GetLevel() const { return m_level; }
    void SetLevel(int16_t level) { m_level = level; }
    [[nodiscard]] uint64_t GetValueB() const { return m_valueB; }
    /// End of the chat silence (server time, 100-ns units).
    [[nodiscard]] uint64_t GetSilencedUntil() const { return m_silencedUntil; }
    void SetSilencedUntil(uint64_t time) { m_silencedUntil = time; }
    [[nodiscard]] uint32_t GetUnitsKilled() const { return m_unitsKilled; }
    [[nodiscard]] uint32_t GetUnitsLost() const { return m_unitsLost; }
    [[nodiscard]] uint32_t GetGamesWon() const { return m_gamesWon; }
    [[nodiscard]] uint32_t GetGamesLost() const { return m_gamesLost; }
    [[nodiscard]] uint64_t GetDamageTaken() const { return m_damageTaken; }
    [[nodiscard]] uint64_t GetDamageGiven() const { return m_damageGiven; }
    [[nodiscard]] uint64_t GetValueC() const { return m_valueC; }
    [[nodiscard]] const BlockD& GetBlockD() const { return m_blockD; }

private:
    uint64_t m_extraValue = 0;
    uint64_t m_id = 0;
    std::array<uint64_t, kSquadSize> m_unitIds{};
    uint8_t m_rights = 0;
    uint16_t m_currentArea = 0;
    uint16_t m_clanId = 0;
    uint64_t m_money = 0;
    uint8_t m_maleFlag = 0;
    std::string m_name;
    uint64_t m_experience = 0;
    int16_t m_level = 1;
    uint64_t m_valueB = 0;
    uint64_t m_silencedUntil = 0;
    uint32_t m_unitsKilled = 0;
    uint32_t m_unitsLost = 0;
    uint32_t m_gamesWon = 0;
    uint32_t m_gamesLost = 0;
    uint64_t m_damageTaken = 0;
    uint64_t m_damageGiven = 0;
    uint64_t m_valueC = 0;
    BlockD m_blockD{};
};
