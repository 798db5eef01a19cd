#pragma once

// What the item screens' tests share: stuff made from the data set's prototypes, the ids shown by
// containers and grids, and the bodies of the recorded requests.
#include "engine/core/MemoryFile.h"
#include "engine/presentation/gui/ListBox.h"
#include "engine/presentation/gui/ListBoxItem.h"
#include "game/client/Command.h"
#include "game/model/items/GameContainer.h"
#include "game/model/items/Stuff.h"

#include <cstdint>
#include <vector>

namespace testsupport {

using Ids = std::vector<uint64_t>;

/// The ids of a container's stuff in order.
inline Ids IdsOf(const GameContainer& container)
{
    Ids ids;
    for (const IntrusivePtr<Stuff>& stuff : container.GetItems())
        ids.push_back(stuff->GetId());
    return ids;
}

/// The ids a grid shows in order.
inline Ids IdsOf(const ListBox& grid)
{
    Ids ids;
    for (int i = 0; i < grid.GetItemCount(); ++i)
        ids.push_back(static_cast<uint64_t>(grid.GetItem(i)->GetId()));
    return ids;
}

inline IntrusivePtr<Stuff> MakeStuff(uint64_t id, uint16_t prototype)
{
    IntrusivePtr<Stuff> stuff = MakeIntrusive<Stuff>();
    stuff->SetPrototype(prototype);
    stuff->SetId(id);
    return stuff;
}

/// The bodies of the recorded requests with id `id`, in order.
inline std::vector<std::vector<uint8_t>> BodiesOf(const std::vector<IntrusivePtr<Command>>& sent, int id)
{
    std::vector<std::vector<uint8_t>> bodies;
    for (const IntrusivePtr<Command>& command : sent)
        if (command->GetId() == id)
        {
            const IntrusivePtr<MemoryFile>& file = command->GetBody();
            bodies.emplace_back(file->GetData(), file->GetData() + file->GetSize());
        }
    return bodies;
}

} // namespace testsupport
