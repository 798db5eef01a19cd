#pragma once

#include "engine/core/IntrusivePtr.h"
#include "game/model/world/OnlinePlayer.h"

#include <array>
#include <cstdint>

class BaseFile;

/// The ten player slots of a pre-game room: closed (-1), empty (0) or occupied (1, with the player).
struct PreGameSlots
{
    static constexpr int kSlotCount = 10;

    std::array<int64_t, kSlotCount> values{};
    std::array<IntrusivePtr<OnlinePlayer>, kSlotCount> players{};
    /// Carried.
    std::array<uint8_t, kSlotCount> slotBytes{};

    /// Reads ten slot bytes (each followed by a player entry when it is 1), then the ten slot bytes.
    /// Every slot's previous player is released.
    void Read(BaseFile& stream);

    [[nodiscard]] static bool IsValidIndex(int index) { return index >= 0 && index < kSlotCount; }
    /// -1 for a bad index or a closed slot, 1 for an occupied one (any other non-zero value), 0 when
    /// empty.
    [[nodiscard]] int GetSlotState(int index) const;
};
