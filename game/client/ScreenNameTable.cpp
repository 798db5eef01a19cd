/*
 * Looks up a screen's name by index; any index outside the table gives an empty string.
 */
#include "game/client/ScreenNameTable.h"

#include <cstddef>

const char* ScreenNameTable::Get(int32_t index)
{
    if (index < 0 || index >= kCount)
        return "";
    return kNames[static_cast<std::size_t>(index)];
}
