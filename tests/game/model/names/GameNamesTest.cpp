/*
 * Checks the GameNames tables from both sides. A parameterised suite looks names up with Find and
 * expects the listed value, or -1 when the name is absent. Other tests read names back by value
 * with NameOf and tie the view constants to the 60 by 30 tile size.
 */
#include "game/model/names/GameNames.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <ostream>
#include <string>

namespace {

// One lookup: the table searched, the name, and what Find must return, -1 when the table lacks the
// name.
struct LookupCase {
    GameNames::NameTable table;
    const char* name;
    int value;
};

// Test names and messages show the name looked up and the value expected, not the case's bytes.
void PrintTo(const LookupCase& c, std::ostream* out)
{
    *out << '"' << c.name << "\" -> " << c.value;
}

// The index prefix keeps test names unique when two cases look up the same name, such as "mine" at
// indices 5 and 6. Each non-alphanumeric byte becomes '_', so "pistol " at index 2 gives
// "2_pistol_" and "" at index 10 gives "10_".
std::string LookupCaseName(const testing::TestParamInfo<LookupCase>& info)
{
    std::string name = std::to_string(info.index) + "_";
    for (const char* c = info.param.name; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

class GameNamesLookup : public testing::TestWithParam<LookupCase> {};

TEST_P(GameNamesLookup, FindsExactNamesOnly)
{
    const LookupCase& c = GetParam();
    EXPECT_EQ(GameNames::Find(c.table, c.name), c.value) << c.name;
}

// Matching is exact: case and a trailing space both miss. "mine" is a weapon type but not a skill,
// and the empty name is entry 0 of kModifications.
INSTANTIATE_TEST_SUITE_P(Tables, GameNamesLookup, testing::Values(
    LookupCase{GameNames::kSkills, "pistol", 1},
    LookupCase{GameNames::kSkills, "Pistol", -1},
    LookupCase{GameNames::kSkills, "pistol ", -1},
    LookupCase{GameNames::kSkills, "trap", 10},
    LookupCase{GameNames::kSkills, "medikit", 11},
    LookupCase{GameNames::kWeaponTypes, "mine", 10},
    LookupCase{GameNames::kSkills, "mine", -1},
    LookupCase{GameNames::kStats, "resistance_blind", 16},
    LookupCase{GameNames::kStuffKinds, "weaponupgrade_laser", 9},
    LookupCase{GameNames::kModifications, "fated", 42},
    LookupCase{GameNames::kModifications, "", 0},
    LookupCase{GameNames::kGroundKinds, "container", 5},
    LookupCase{GameNames::kRoadTiles, "way_udr", 13},
    LookupCase{GameNames::kScreenNames, "CreditsScreen", 16}), LookupCaseName);

TEST(GameNames, NameOfAValueOutsideTheTableIsEmpty)
{
    // Index 6 is the last wall segment, and both 7 and -1 fall outside the table and give "".
    EXPECT_STREQ(GameNames::NameOf(GameNames::kWallSegments, 6), "cornercenter");
    EXPECT_STREQ(GameNames::NameOf(GameNames::kWallSegments, 7), "");
    EXPECT_STREQ(GameNames::NameOf(GameNames::kWallSegments, -1), "");
}

TEST(GameNames, ViewConstantsFollowTheTileSize)
{
    // Half the diagonal of a 60 by 30 tile is sqrt(30 * 30 + 15 * 15) = 33.541.
    EXPECT_NEAR(GameNames::HalfTileDiagonal(), 33.541f, 0.001f);
    // 800 * 1.41421 / 60 = 18.86, which truncates to 18, plus one gives 19 cells. Likewise 600 *
    // 1.41421 / 30 = 28.28 gives 29 cells.
    EXPECT_EQ(GameNames::kViewCellsX, static_cast<int>(800 * std::sqrt(2.0) / 60) + 1);
    EXPECT_EQ(GameNames::kViewCellsY, static_cast<int>(600 * std::sqrt(2.0) / 30) + 1);
    EXPECT_EQ(std::string(GameNames::kNameCharacters).size(), 64u);
}

} // namespace
