/*
 * Checks unit names against the allowed character set and a list of taken names, and picks a
 * random preset name that passes the same check.
 */
#include "game/screens/TeamNames.h"

#include <algorithm>
#include <string_view>

bool IsAllowedUnitName(const std::string& name, const std::vector<std::string>& taken)
{
    if (name.empty() || name.find_first_not_of(kUnitNameCharacters) != std::string::npos)
        return false;
    return std::find(taken.begin(), taken.end(), name) == taken.end();
}

std::string PickRandomUnitName(const std::vector<std::string>& presets, const std::vector<std::string>& taken,
                               const std::function<int()>& draw)
{
    // This check is made before any drawing, so the loop below only starts when at least one index
    // can succeed.
    const bool anyFits = std::any_of(presets.begin(), presets.end(),
                                     [&](const std::string& name) { return IsAllowedUnitName(name, taken); });
    if (!anyFits)
        return {};
    for (;;)
    {
        // rand's values are never negative; a negative draw of another source still indexes the list.
        const int value = draw();
        // -(value + 1) maps -1 to 0 and INT_MIN to INT_MAX without the overflow that negating
        // INT_MIN would cause. For example, a draw of -3 with 5 presets gives 2 % 5 = 2.
        const size_t index = static_cast<size_t>(value < 0 ? -(value + 1) : value) % presets.size();
        if (IsAllowedUnitName(presets[index], taken))
            return presets[index];
    }
}
