/*
 * Translates between engine key codes, the key names used in screen files and the virtual-key
 * codes the graphics layer reports. All three come from one fixed table, where a row's position
 * plus one is its engine code. Lookups by code check the range and then index the table directly.
 * Lookups by name or by virtual key scan it from the first row, so the first match wins; this is
 * what makes a virtual key shared by two rows resolve to the lower engine code.
 */
#include "engine/presentation/input/KeyNames.h"

#include <array>
#include <string_view>

namespace {

// One table row: the key's name as written in screen files and its virtual-key code, with 0 when
// the key has none.
struct KeyEntry
{
    std::string_view name;
    int virtualKey;
};

// Index + 1 is the engine code. The pairs of left and right keys share one virtual key, and so do
// the menu and application keys, as the graphics layer cannot tell them apart; page up and page
// down have none, so no hotkey can be bound to them.
constexpr std::array<KeyEntry, kKeyCount> kKeys = {{
    {"KEY_ESCAPE", 0x1B},     {"KEY_1", '1'},           {"KEY_2", '2'},
    {"KEY_3", '3'},           {"KEY_4", '4'},           {"KEY_5", '5'},
    {"KEY_6", '6'},           {"KEY_7", '7'},           {"KEY_8", '8'},
    {"KEY_9", '9'},           {"KEY_0", '0'},           {"KEY_MINUS", 0xBD},
    {"KEY_EQUALS", 0xBB},     {"KEY_BACK", 0x08},       {"KEY_TAB", 0x09},
    {"KEY_Q", 'Q'},           {"KEY_W", 'W'},           {"KEY_E", 'E'},
    {"KEY_R", 'R'},           {"KEY_T", 'T'},           {"KEY_Y", 'Y'},
    {"KEY_U", 'U'},           {"KEY_I", 'I'},           {"KEY_O", 'O'},
    {"KEY_P", 'P'},           {"KEY_LBRACKET", 0xDB},   {"KEY_RBRACKET", 0xDD},
    {"KEY_RETURN", 0x0D},     {"KEY_LCONTROL", 0x11},   {"KEY_A", 'A'},
    {"KEY_S", 'S'},           {"KEY_D", 'D'},           {"KEY_F", 'F'},
    {"KEY_G", 'G'},           {"KEY_H", 'H'},           {"KEY_J", 'J'},
    {"KEY_K", 'K'},           {"KEY_L", 'L'},           {"KEY_SEMICOLON", 0xBA},
    {"KEY_APOSTROPHE", 0xDE}, {"KEY_GRAVE", 0xC0},      {"KEY_LSHIFT", 0x10},
    {"KEY_BACKSLASH", 0xDC},  {"KEY_Z", 'Z'},           {"KEY_X", 'X'},
    {"KEY_C", 'C'},           {"KEY_V", 'V'},           {"KEY_B", 'B'},
    {"KEY_N", 'N'},           {"KEY_M", 'M'},           {"KEY_COMMA", 0xBC},
    {"KEY_PERIOD", 0xBE},     {"KEY_SLASH", 0xBF},      {"KEY_RSHIFT", 0x10},
    {"KEY_MULTIPLY", 0x6A},   {"KEY_LMENU", 0x5D},      {"KEY_ALT", 0x12},
    {"KEY_SPACE", 0x20},      {"KEY_CAPITAL", 0},       {"KEY_F1", 0x70},
    {"KEY_F2", 0x71},         {"KEY_F3", 0x72},         {"KEY_F4", 0x73},
    {"KEY_F5", 0x74},         {"KEY_F6", 0x75},         {"KEY_F7", 0x76},
    {"KEY_F8", 0x77},         {"KEY_F9", 0x78},         {"KEY_F10", 0x79},
    {"KEY_NUMLOCK", 0x90},    {"KEY_SCROLL", 0x91},     {"KEY_NUMPAD7", 0x67},
    {"KEY_NUMPAD8", 0x68},    {"KEY_NUMPAD9", 0x69},    {"KEY_SUBTRACT", 0x6D},
    {"KEY_NUMPAD4", 0x64},    {"KEY_NUMPAD5", 0x65},    {"KEY_NUMPAD6", 0x66},
    {"KEY_ADD", 0x6B},        {"KEY_NUMPAD1", 0x61},    {"KEY_NUMPAD2", 0x62},
    {"KEY_NUMPAD3", 0x63},    {"KEY_NUMPAD0", 0x60},    {"KEY_DECIMAL", 0x6E},
    {"KEY_OEM_102", 0},       {"KEY_F11", 0x7A},        {"KEY_F12", 0x7B},
    {"KEY_F13", 0},           {"KEY_F14", 0},           {"KEY_F15", 0},
    {"KEY_KANA", 0},          {"KEY_ABNT_C1", 0},       {"KEY_CONVERT", 0},
    {"KEY_NOCONVERT", 0},     {"KEY_YEN", 0},           {"KEY_ABNT_C2", 0},
    {"KEY_NUMPADEQUALS", 0},  {"KEY_PREVTRACK", 0},     {"KEY_AT", 0},
    {"KEY_COLON", 0},         {"KEY_UNDERLINE", 0},     {"KEY_KANJI", 0},
    {"KEY_STOP", 0},          {"KEY_AX", 0},            {"KEY_UNLABELED", 0},
    {"KEY_NEXTTRACK", 0},     {"KEY_NUMPADENTER", 0x0D}, {"KEY_RCONTROL", 0x11},
    {"KEY_MUTE", 0},          {"KEY_CALCULATOR", 0},    {"KEY_PLAYPAUSE", 0},
    {"KEY_MEDIASTOP", 0},     {"KEY_VOLUMEDOWN", 0},    {"KEY_VOLUMEUP", 0},
    {"KEY_WEBHOME", 0},       {"KEY_NUMPADCOMMA", 0},   {"KEY_DIVIDE", 0x6F},
    {"KEY_SYSRQ", 0},         {"KEY_RMENU", 0x5D},      {"KEY_PAUSE", 0x13},
    {"KEY_HOME", 0x24},       {"KEY_UP", 0x26},         {"KEY_PRIOR", 0},
    {"KEY_LEFT", 0x25},       {"KEY_RIGHT", 0x27},      {"KEY_END", 0x23},
    {"KEY_DOWN", 0x28},       {"KEY_NEXT", 0},          {"KEY_INSERT", 0x2D},
    {"KEY_DELETE", 0x2E},     {"KEY_LWIN", 0x5B},       {"KEY_RWIN", 0x5C},
    {"KEY_APPS", 0x5D},       {"KEY_POWER", 0},         {"KEY_SLEEP", 0},
    {"KEY_WAKE", 0},          {"KEY_WEBSEARCH", 0},     {"KEY_WEBFAVORITES", 0},
    {"KEY_WEBREFRESH", 0},    {"KEY_WEBSTOP", 0},       {"KEY_WEBFORWARD", 0},
    {"KEY_WEBBACK", 0},       {"KEY_MYCOMPUTER", 0},    {"KEY_MAIL", 0},
    {"KEY_MEDIASELECT", 0},
}};

} // namespace

// Indexes the table at key - 1. The range check keeps 0, negative codes and codes above kKeyCount
// from reading outside the array. Example: 57 reads row 56, KEY_ALT.
std::string GetKeyName(int key)
{
    if (key < 1 || key > kKeyCount)
        return {};
    return std::string(kKeys[static_cast<size_t>(key - 1)].name);
}

// Scans every row and compares the whole name exactly, so a lower-case "key_alt" or a name with a
// trailing space gives 0.
int GetKeyCodeByName(const std::string& name)
{
    for (size_t i = 0; i < kKeys.size(); ++i)
        if (kKeys[i].name == name)
            return static_cast<int>(i) + 1;
    return 0;
}

// Returns 0 both for a code out of range and for a row that stores 0, so callers cannot tell the
// two apart; KeyboardState treats either as a key that is never down.
int KeyToVirtualKey(int key)
{
    if (key < 1 || key > kKeyCount)
        return 0;
    return kKeys[static_cast<size_t>(key - 1)].virtualKey;
}

int VirtualKeyToKey(int virtualKey)
{
    // Without this check, 0 would match the first row that stores 0 (KEY_CAPITAL, code 59) and
    // report a key when the graphics layer reported none.
    if (virtualKey == 0)
        return 0;
    // The scan stops at the first row with a matching virtual key. The virtual key shared by
    // KEY_LCONTROL (29) and KEY_RCONTROL (108) therefore gives 29, and the one shared by the shift
    // keys gives 42, never 54.
    for (size_t i = 0; i < kKeys.size(); ++i)
        if (kKeys[i].virtualKey == virtualKey)
            return static_cast<int>(i) + 1;
    return 0;
}
