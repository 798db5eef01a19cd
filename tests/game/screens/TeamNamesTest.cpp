// Team creation's name rule and its random pick from the presets.
#include "game/screens/TeamNames.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

struct NameCase
{
    const char* name;
    bool allowed;
};

TEST(TeamNames, TheNameRuleTakesOnlyTheSixtyFourCharactersAndNoTakenName)
{
    const std::vector<std::string> taken = {"Ash", "Birch", ""};
    const NameCase cases[] = {
        {"", false},          {"Oak", true},       {"Old Oak", false}, {"Oak.", false}, {"Ch\xc3\xa9ne", false},
        {"\xe9", false},      {"oak_2", true},     {"oak-2", true},    {"Ash", false},  {"ash", true},
        {"ASH", true},        {"Birch", false},    {"Birch ", false},  {"a+b", false},  {"Zz09", true},
        {"tab\tname", false}, {"semi;colon", false},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(IsAllowedUnitName(c.name, taken), c.allowed) << '"' << c.name << '"';

    // Every one of the 64 characters on its own is a name, and nothing else of the byte range is.
    int allowedBytes = 0;
    for (int byte = 1; byte < 256; ++byte)
        allowedBytes += IsAllowedUnitName(std::string(1, static_cast<char>(byte)), {}) ? 1 : 0;
    EXPECT_EQ(allowedBytes, 64);
}

TEST(TeamNames, TheRandomNameIsAFittingPresetOrNoneWhenNoneFits)
{
    const std::vector<std::string> presets = {"Ash", "bad name", "Birch", "Elm.", "Oak"};
    std::srand(7);
    std::set<std::string> seen;
    for (int round = 0; round < 50; ++round)
    {
        const std::string name = PickRandomUnitName(presets, {"Ash"}, [] { return std::rand(); });
        EXPECT_TRUE(name == "Birch" || name == "Oak") << name;
        seen.insert(name);
    }
    EXPECT_EQ(seen.size(), 2u) << "both fitting presets come up";

    // Only one preset fits: the pick ends on it whatever the draws.
    std::srand(11);
    EXPECT_EQ(PickRandomUnitName(presets, {"Ash", "Birch"}, [] { return std::rand(); }), "Oak");

    // None fits, or there are none: no name, and not a single draw.
    int draws = 0;
    const auto counted = [&draws] {
        ++draws;
        return std::rand();
    };
    EXPECT_EQ(PickRandomUnitName(presets, {"Ash", "Birch", "Oak"}, counted), "");
    EXPECT_EQ(PickRandomUnitName({}, {}, counted), "");
    EXPECT_EQ(PickRandomUnitName({"x y", "a.b"}, {}, counted), "");
    EXPECT_EQ(draws, 0);

    // A negative draw from another source still picks within the list.
    EXPECT_EQ(PickRandomUnitName({"Oak"}, {}, [] { return -5; }), "Oak");
}

} // namespace
