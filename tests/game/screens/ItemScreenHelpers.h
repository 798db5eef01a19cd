#pragma once

// What the item screens' tests share: stuff made from the data set's prototypes, the ids shown by
// containers and grids, and the bodies of the recorded requests.
#include "engine/core/MemoryFile.h"
#include "engine/presentation/gui/ListBox.h"
#include "engine/presentation/gui/ListBoxItem.h"
#include "game/client/Command.h"
#include "game/model/items/GameContainer.h"
#include "game/model/items/Stuff.h"
#include "platform/hge/HgeTestDriver.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include <SDL.h>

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

/// A stuff id and the prototype it is made of.
using StuffEntry = std::pair<uint64_t, uint16_t>;

/// Empties `container` and fills it with the stuff of `ids`, each made of the prototype `table`
/// gives its id (0 when the table lacks it).
template <size_t N>
void FillWith(const StuffEntry (&table)[N], GameContainer& container, const Ids& ids)
{
    container.Clear();
    for (uint64_t id : ids)
    {
        uint16_t prototype = 0;
        for (const auto& [stuffId, stuffPrototype] : table)
            if (stuffId == id)
                prototype = stuffPrototype;
        container.AddStuff(MakeStuff(id, prototype), -1);
    }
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

/// Screen point (origin at the layout centre) of cell `cell`, row by row, of a grid of `rows` item
/// rows centred on (`x`, `y`).
inline std::pair<int, int> GridCellPoint(int x, int y, int rows, int cell)
{
    const int column = cell % 2;
    const int row = cell / 2;
    return {x - 65 + 130 * column, y - 65 * rows / 2 + 32 + 65 * row};
}

/// The mouse of the item screens' tests over a screen fixture: moves, presses and releases, each
/// followed by the frames that let the screen see it.
template <class Fixture>
class ItemScreenMouse : public Fixture
{
protected:
    using Point = std::pair<int, int>;

    static void MouseTo(Point point)
    {
        hgetest::InjectMouseMove(point.first + 400, point.second + 300);
        Fixture::Frame();
    }

    static void Button(int button, bool down)
    {
        hgetest::InjectMouseButton(button, down);
        Fixture::Frame();
        Fixture::Frame();
    }

    /// Left press on one point and release on another (the same point: a click).
    static void DragMouse(Point from, Point to)
    {
        MouseTo(from);
        Button(SDL_BUTTON_LEFT, true);
        MouseTo(to);
        Button(SDL_BUTTON_LEFT, false);
    }

    static void RightClickMouse(Point point)
    {
        MouseTo(point);
        Button(SDL_BUTTON_RIGHT, true);
        Button(SDL_BUTTON_RIGHT, false);
    }
};

} // namespace testsupport
