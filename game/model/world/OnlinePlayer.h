#pragma once

#include "engine/core/RefCountedObject.h"

#include <cstdint>
#include <string>

class BaseFile;

/// The short entry of a player present in the current location, as the lobby's player list shows
/// it.
class OnlinePlayer : public RefCountedObject
{
public:
    /// An entry with an empty name; Read fills it.
    OnlinePlayer() = default;
    ~OnlinePlayer() override = default;

    /// Reads the server's entry: name, level, clan id, male flag, flags, byte E, silence end.
    void Read(BaseFile& stream);

    /// Whether the flags mark a moderator (bit 0x40 or 0x80).
    [[nodiscard]] bool IsModerator() const { return (m_flags & 0xC0) != 0; }

    [[nodiscard]] const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    [[nodiscard]] uint8_t GetLevel() const { return m_level; }
    void SetLevel(uint8_t level) { m_level = level; }
    /// 0 for none.
    [[nodiscard]] uint16_t GetClanId() const { return m_clanId; }
    void SetClanId(uint16_t clanId) { m_clanId = clanId; }
    [[nodiscard]] bool IsMale() const { return m_maleFlag != 0; }
    void SetMaleFlag(uint8_t maleFlag) { m_maleFlag = maleFlag; }
    [[nodiscard]] uint8_t GetFlags() const { return m_flags; }
    void SetFlags(uint8_t flags) { m_flags = flags; }
    [[nodiscard]] uint8_t GetByteE() const { return m_byteE; }
    /// End of the chat silence (server time, 100-ns units).
    [[nodiscard]] uint64_t GetSilencedUntil() const { return m_silencedUntil; }
    void SetSilencedUntil(uint64_t time) { m_silencedUntil = time; }

private:
    std::string m_name;
    uint8_t m_level = 0;
    uint16_t m_clanId = 0;
    uint8_t m_maleFlag = 0;
    uint8_t m_flags = 0;
    uint8_t m_byteE = 0;
    uint64_t m_silencedUntil = 0;
};
