/*
 * Linear lookups between names and their table positions, and the tile's half diagonal.
 */
#include "game/model/names/GameNames.h"

#include <cmath>

namespace GameNames {

int Find(NameTable table, std::string_view name)
{
    for (size_t i = 0; i < table.size(); ++i)
        if (name == table[i])
            return static_cast<int>(i);
    return -1;
}

const char* NameOf(NameTable table, int value)
{
    // Negative and too large values both give "".
    if (value < 0 || static_cast<size_t>(value) >= table.size())
        return "";
    return table[static_cast<size_t>(value)];
}

float HalfTileDiagonal()
{
    // sqrt(4500) * 0.5, about 33.54.
    return std::sqrt(60.0f * 60.0f + 30.0f * 30.0f) * 0.5f;
}

} // namespace GameNames
