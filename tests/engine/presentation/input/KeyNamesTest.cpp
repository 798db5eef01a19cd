/*
 * Checks the engine's key codes against one reference list. Each name's expected code is its
 * 1-based position in kKeyList, and names and codes must convert both ways. KeyList splits the
 * reference string into names, and ExpectedVirtualKeys builds the name-to-virtual-key table. The
 * tests walk every code through both, then probe codes and names outside the list. Where several
 * keys share one virtual key, the reverse lookup is pinned to the smallest code.
 */
#include "engine/presentation/input/KeyNames.h"
#include "engine/presentation/input/KeyboardState.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The engine's key list, in code order (code = position + 1), as screen files name the keys.
const char* const kKeyList =
    "KEY_ESCAPE KEY_1 KEY_2 KEY_3 KEY_4 KEY_5 KEY_6 KEY_7 KEY_8 KEY_9 KEY_0 KEY_MINUS KEY_EQUALS KEY_BACK "
    "KEY_TAB KEY_Q KEY_W KEY_E KEY_R KEY_T KEY_Y KEY_U KEY_I KEY_O KEY_P KEY_LBRACKET KEY_RBRACKET KEY_RETURN "
    "KEY_LCONTROL KEY_A KEY_S KEY_D KEY_F KEY_G KEY_H KEY_J KEY_K KEY_L KEY_SEMICOLON KEY_APOSTROPHE KEY_GRAVE "
    "KEY_LSHIFT KEY_BACKSLASH KEY_Z KEY_X KEY_C KEY_V KEY_B KEY_N KEY_M KEY_COMMA KEY_PERIOD KEY_SLASH "
    "KEY_RSHIFT KEY_MULTIPLY KEY_LMENU KEY_ALT KEY_SPACE KEY_CAPITAL KEY_F1 KEY_F2 KEY_F3 KEY_F4 KEY_F5 KEY_F6 "
    "KEY_F7 KEY_F8 KEY_F9 KEY_F10 KEY_NUMLOCK KEY_SCROLL KEY_NUMPAD7 KEY_NUMPAD8 KEY_NUMPAD9 KEY_SUBTRACT "
    "KEY_NUMPAD4 KEY_NUMPAD5 KEY_NUMPAD6 KEY_ADD KEY_NUMPAD1 KEY_NUMPAD2 KEY_NUMPAD3 KEY_NUMPAD0 KEY_DECIMAL "
    "KEY_OEM_102 KEY_F11 KEY_F12 KEY_F13 KEY_F14 KEY_F15 KEY_KANA KEY_ABNT_C1 KEY_CONVERT KEY_NOCONVERT KEY_YEN "
    "KEY_ABNT_C2 KEY_NUMPADEQUALS KEY_PREVTRACK KEY_AT KEY_COLON KEY_UNDERLINE KEY_KANJI KEY_STOP KEY_AX "
    "KEY_UNLABELED KEY_NEXTTRACK KEY_NUMPADENTER KEY_RCONTROL KEY_MUTE KEY_CALCULATOR KEY_PLAYPAUSE "
    "KEY_MEDIASTOP KEY_VOLUMEDOWN KEY_VOLUMEUP KEY_WEBHOME KEY_NUMPADCOMMA KEY_DIVIDE KEY_SYSRQ KEY_RMENU "
    "KEY_PAUSE KEY_HOME KEY_UP KEY_PRIOR KEY_LEFT KEY_RIGHT KEY_END KEY_DOWN KEY_NEXT KEY_INSERT KEY_DELETE "
    "KEY_LWIN KEY_RWIN KEY_APPS KEY_POWER KEY_SLEEP KEY_WAKE KEY_WEBSEARCH KEY_WEBFAVORITES KEY_WEBREFRESH "
    "KEY_WEBSTOP KEY_WEBFORWARD KEY_WEBBACK KEY_MYCOMPUTER KEY_MAIL KEY_MEDIASELECT";

std::vector<std::string> KeyList()
{
    // Reading with >> splits on any run of whitespace, so the trailing space on each piece of the
    // literal is all that keeps names apart across its line breaks.
    std::istringstream in(kKeyList);
    std::vector<std::string> names;
    for (std::string name; in >> name;)
        names.push_back(name);
    return names;
}

// Windows virtual-key codes of the named keys; every key not listed here has none.
std::map<std::string, int> ExpectedVirtualKeys()
{
    // Several keys share one virtual key here: both controls, both shifts, both returns, and
    // KEY_LMENU, KEY_RMENU and KEY_APPS. The smallest-code test below resolves these shared keys.
    std::map<std::string, int> expected = {
        {"KEY_LCONTROL", 0x11},  {"KEY_RCONTROL", 0x11},  {"KEY_LSHIFT", 0x10},    {"KEY_RSHIFT", 0x10},
        {"KEY_RETURN", 0x0D},    {"KEY_NUMPADENTER", 0x0D}, {"KEY_ALT", 0x12},     {"KEY_LMENU", 0x5D},
        {"KEY_RMENU", 0x5D},     {"KEY_APPS", 0x5D},      {"KEY_MINUS", 0xBD},     {"KEY_EQUALS", 0xBB},
        {"KEY_LBRACKET", 0xDB},  {"KEY_RBRACKET", 0xDD},  {"KEY_SEMICOLON", 0xBA}, {"KEY_APOSTROPHE", 0xDE},
        {"KEY_GRAVE", 0xC0},     {"KEY_BACKSLASH", 0xDC}, {"KEY_COMMA", 0xBC},     {"KEY_PERIOD", 0xBE},
        {"KEY_SLASH", 0xBF},     {"KEY_MULTIPLY", 0x6A},  {"KEY_SUBTRACT", 0x6D},  {"KEY_ADD", 0x6B},
        {"KEY_DECIMAL", 0x6E},   {"KEY_DIVIDE", 0x6F},    {"KEY_NUMLOCK", 0x90},   {"KEY_SCROLL", 0x91},
        {"KEY_PAUSE", 0x13},     {"KEY_BACK", 0x08},      {"KEY_TAB", 0x09},       {"KEY_ESCAPE", 0x1B},
        {"KEY_SPACE", 0x20},     {"KEY_HOME", 0x24},      {"KEY_END", 0x23},       {"KEY_UP", 0x26},
        {"KEY_DOWN", 0x28},      {"KEY_LEFT", 0x25},      {"KEY_RIGHT", 0x27},     {"KEY_INSERT", 0x2D},
        {"KEY_DELETE", 0x2E},    {"KEY_LWIN", 0x5B},      {"KEY_RWIN", 0x5C},
    };
    for (char c = 'A'; c <= 'Z'; ++c)
        expected[std::string("KEY_") + c] = c;
    for (char c = '0'; c <= '9'; ++c)
        expected[std::string("KEY_") + c] = c;
    for (int i = 1; i <= 12; ++i)
        expected["KEY_F" + std::to_string(i)] = 0x6F + i;
    for (int i = 0; i <= 9; ++i)
        expected["KEY_NUMPAD" + std::to_string(i)] = 0x60 + i;
    return expected;
}

TEST(KeyNamesTest, EveryNameHasItsPositionAsCodeAndBack)
{
    const std::vector<std::string> names = KeyList();
    // Pins the list length, so a dropped or split name fails here instead of silently shifting
    // every later code.
    ASSERT_EQ(names.size(), 145u);
    for (size_t i = 0; i < names.size(); ++i)
    {
        // Codes start at 1, leaving 0 as the value unknown names return.
        const int code = static_cast<int>(i) + 1;
        EXPECT_EQ(KeyboardState::GetKeyCode(names[i]), code) << names[i];
        EXPECT_EQ(GetKeyName(code), names[i]);
    }
    // Codes just outside 1..145 have no name and give the empty string.
    EXPECT_EQ(GetKeyName(0), "");
    EXPECT_EQ(GetKeyName(146), "");
}

TEST(KeyNamesTest, NamesAreComparedExactly)
{
    // Spot checks against positions in the list: KEY_ALT is the 57th name, right before KEY_SPACE.
    EXPECT_EQ(KeyboardState::GetKeyCode("KEY_ALT"), 57);
    EXPECT_EQ(KeyboardState::GetKeyCode("KEY_SPACE"), 58);
    EXPECT_EQ(KeyboardState::GetKeyCode("KEY_F11"), 86);
    // Changed case, a trailing space, the bare prefix and names not in the list all give 0, so
    // lookup neither trims nor folds case.
    for (const char* other : {"key_alt", "key_space", "KEY_ALT ", "", "KEY_", "ESCAPE", "KEY_PGUP"})
        EXPECT_EQ(KeyboardState::GetKeyCode(other), 0) << other;
}

TEST(KeyNamesTest, EveryKeyMapsToItsVirtualKeyAndTheRestToNone)
{
    const std::vector<std::string> names = KeyList();
    const std::map<std::string, int> expected = ExpectedVirtualKeys();
    int mapped = 0;
    for (size_t i = 0; i < names.size(); ++i)
    {
        const auto found = expected.find(names[i]);
        // Names absent from the table must map to 0, so the loop also covers every key without a
        // virtual key.
        const int want = found == expected.end() ? 0 : found->second;
        EXPECT_EQ(KeyToVirtualKey(static_cast<int>(i) + 1), want) << names[i];
        // Counting the hits lets the check below catch a table entry whose name is misspelled and
        // therefore never matches a listed key.
        mapped += want != 0;
    }
    EXPECT_EQ(mapped, static_cast<int>(expected.size()));
    // 0, negatives and codes past the end of the list have no virtual key.
    for (int outside : {0, -1, 146, 1000})
        EXPECT_EQ(KeyToVirtualKey(outside), 0) << outside;
}

TEST(KeyNamesTest, PageKeysAndMediaKeysHaveNoVirtualKey)
{
    // Goes through GetKeyCode so the names, not hand-written codes, pick the keys.
    for (const char* name : {"KEY_PRIOR", "KEY_NEXT", "KEY_CAPITAL", "KEY_SYSRQ", "KEY_F13", "KEY_MEDIASELECT"})
        EXPECT_EQ(KeyToVirtualKey(KeyboardState::GetKeyCode(name)), 0) << name;
}

TEST(KeyNamesTest, VirtualKeyGivesTheSmallestCodeSharingIt)
{
    // Each pair is (virtual key, expected code), e.g. 0x70 gives 60 (KEY_F1), 0x7A gives 86
    // (KEY_F11) and 0x60 gives 83 (KEY_NUMPAD0).
    const std::vector<std::pair<int, int>> cases = {
        {0x11, 29},  // KEY_LCONTROL, not KEY_RCONTROL
        {0x10, 42},  // KEY_LSHIFT
        {0x0D, 28},  // KEY_RETURN, not KEY_NUMPADENTER
        {0x5D, 56},  // KEY_LMENU, not KEY_RMENU or KEY_APPS
        {0x12, 57},  // KEY_ALT
        {'A', 30},   {'1', 2},   {'0', 11},  {0x70, 60}, {0x7A, 86}, {0x60, 83},
        {0x21, 0},   // page up: no engine key
        {0x22, 0},   // page down
        {0, 0},      {1, 0},     {0xFF, 0},
    };
    for (const auto& [virtualKey, code] : cases)
        EXPECT_EQ(VirtualKeyToKey(virtualKey), code) << virtualKey;
}

} // namespace
