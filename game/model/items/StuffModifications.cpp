/*
 * Gives each modification code a rarity weight, sums an item's three codes into its rarity, and
 * maps a rarity to a name colour. Weights are looked up with the code as index, and out-of-range
 * codes weigh 0. A compile-time check keeps the weight table the same size as the modification
 * name table.
 */
#include "game/model/items/StuffModifications.h"

#include "game/model/names/GameNames.h"

namespace {

// Rarity weight of each code, index = code; code 0 (none) weighs nothing.
constexpr std::array<uint8_t, kMaxModificationCode + 1> kWeights = {
    0,                            // none
    1, 2, 1, 2, 2, 3, 1, 2, 1, 1, // durable .. critical
    1, 3, 3, 4, 5, 5, 4, 2, 4, 1, // stacked .. accessible
    2, 3, 5, 3, 5, 3, 4, 1, 2, 2, // forgiving .. stoneskin
    1, 2, 3, 2, 3, 4, 3, 4, 5, 1, // eagle .. lucky
    3, 5,                         // ironwill, fated
};

constexpr std::array<uint32_t, 7> kRarityColours = {
    0xFF777777u, 0xFF3366FFu, 0xFF00FFFFu, 0xFFFF00FFu, 0xFFFF9900u, 0xFFFFFF00u, 0xFFFFFFFFu};

} // namespace

// This check keeps every code that has a name also in range of kWeights, so ModificationWeight's
// bounds check covers both tables.
static_assert(GameNames::kModifications.size() == kWeights.size());

bool StuffModifications::Has(int code) const
{
    // Slots hold 0 when empty, so Has(0) is true for any item with fewer than three codes.
    for (uint8_t stored : codes)
        if (stored == static_cast<uint8_t>(code))
            return true;
    return false;
}

uint16_t StuffModifications::GetRarity() const
{
    uint16_t rarity = 0;
    // Each weight is a byte, so the sum of three weights fits easily in uint16_t.
    for (uint8_t code : codes)
        rarity = static_cast<uint16_t>(rarity + ModificationWeight(code));
    return rarity;
}

int ModificationWeight(int code)
{
    if (code < 0 || code > kMaxModificationCode)
        return 0;
    return kWeights[static_cast<size_t>(code)];
}

const char* ModificationName(int code)
{
    return GameNames::NameOf(GameNames::kModifications, code);
}

uint32_t RarityColour(int rarity)
{
    // Out-of-range rarities are clamped. For example, -3 uses entry 0, and 9 uses the last entry,
    // 6.
    if (rarity < 0)
        rarity = 0;
    if (rarity >= static_cast<int>(kRarityColours.size()))
        rarity = static_cast<int>(kRarityColours.size()) - 1;
    return kRarityColours[static_cast<size_t>(rarity)];
}
