#pragma once

#include <array>
#include <cstdint>

/// The modification codes, in the order of the modification name table (0 is none).
enum EStuffModification : int
{
    ModificationNone = 0,
    ModificationDurable = 1,
    ModificationAgeless = 2,
    ModificationAccurate = 3,
    ModificationSureShot = 4,
    ModificationDangerous = 5,
    ModificationDeadly = 6,
    ModificationLightened = 7,
    ModificationWeightless = 8,
    ModificationCleaving = 9,
    ModificationCritical = 10,
    ModificationStacked = 11,
    ModificationSinister = 12,
    ModificationBlessed = 13,
    ModificationHoly = 14,
    ModificationSacred = 15,
    ModificationGodly = 16,
    ModificationPersonal = 17,
    ModificationFlashing = 18,
    ModificationStunning = 19,
    ModificationAccessible = 20,
    ModificationForgiving = 21,
    ModificationCasual = 22,
    ModificationLegendary = 23,
    ModificationDazzling = 24,
    ModificationStoned = 25,
    ModificationPoisoned = 26,
    ModificationNoxious = 27,
    ModificationHardened = 28,
    ModificationSolid = 29,
    ModificationStoneSkin = 30,
    ModificationEagle = 31,
    ModificationSunset = 32,
    ModificationSunrise = 33,
    ModificationSnake = 34,
    ModificationSpider = 35,
    ModificationScorpion = 36,
    ModificationUnrestrained = 37,
    ModificationFree = 38,
    ModificationUnstoppable = 39,
    ModificationLucky = 40,
    ModificationIronWill = 41,
    ModificationFated = 42,
};

/// The three modification codes of an item (1..42, 0 for none). A code the table does not know
/// (above 42) counts as none for every value, but stays stored so the record is written back as it
/// arrived.
struct StuffModifications
{
    std::array<uint8_t, 3> codes{};

    /// Whether one of the codes is `code` (compared as a byte).
    [[nodiscard]] bool Has(int code) const;
    /// The sum of the three codes' rarity weights.
    [[nodiscard]] uint16_t GetRarity() const;

    friend bool operator==(const StuffModifications&, const StuffModifications&) = default;
};

/// The highest modification code; codes index the 43-entry modification name table.
inline constexpr int kMaxModificationCode = ModificationFated;

/// The rarity weight of a code: 1..5 for a known code, 0 for none and for unknown codes.
[[nodiscard]] int ModificationWeight(int code);
/// The name of a code in the modification name table; "" for none and for unknown codes.
[[nodiscard]] const char* ModificationName(int code);
/// The ARGB colour of an item name of this rarity (0 grey .. 5 yellow, 6 or more white).
[[nodiscard]] uint32_t RarityColour(int rarity);
/// The name colour of a special item, whatever its rarity.
inline constexpr uint32_t kSpecialItemColour = 0xFF00FF00u;
