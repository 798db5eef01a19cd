#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/RefCountedObject.h"
#include "game/model/units/Unit.h"
#include "game/model/world/PlayerInfo.h"

#include <array>
#include <cstdint>

/// Another player's details (message 19): the player record, the three units and each unit's
/// 14-byte appearance block. One is built per message and handed to the player information screen.
struct PlayerDetailsData : public RefCountedObject
{
    static constexpr int kUnitCount = 3;
    static constexpr int kBlockSize = 14;
    using Block = std::array<uint8_t, kBlockSize>;

    IntrusivePtr<PlayerInfo> player = MakeIntrusive<PlayerInfo>(0, std::string(), 0);
    std::array<IntrusivePtr<Unit>, kUnitCount> units{MakeIntrusive<Unit>(), MakeIntrusive<Unit>(), MakeIntrusive<Unit>()};
    std::array<Block, kUnitCount> blocks{};
};
