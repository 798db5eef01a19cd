/*
 * Reads a pre-game room's slot values with their occupants and the trailing slot bytes, and
 * reports each slot's state.
 */
#include "game/model/world/PreGameSlots.h"

#include "engine/core/BaseFile.h"

void PreGameSlots::Read(BaseFile& stream)
{
    values.fill(0);
    for (int slot = 0; slot < kSlotCount; ++slot)
    {
        int8_t value = 0;
        stream >> value;
        values[static_cast<size_t>(slot)] = value;
        IntrusivePtr<OnlinePlayer>& player = players[static_cast<size_t>(slot)];
        // Every slot drops its previous player, so a slot that is no longer occupied holds none.
        player.Reset();
        // Only the value 1 carries a player entry; other non-zero values count as occupied but
        // have no player.
        if (value == 1)
        {
            player = MakeIntrusive<OnlinePlayer>();
            player->Read(stream);
        }
    }
    std::array<uint8_t, kSlotCount> bytes{};
    stream.Read(bytes.data(), kSlotCount);
    slotBytes = bytes;
}

int PreGameSlots::GetSlotState(int index) const
{
    if (!IsValidIndex(index))
        return -1;
    const int64_t value = values[static_cast<size_t>(index)];
    if (value == -1)
        return -1;
    return value != 0 ? 1 : 0;
}
