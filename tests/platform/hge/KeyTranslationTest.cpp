/*
 * Tests how SDL input becomes engine key codes and how UTF-8 text becomes code-page characters.
 * VirtualKeyFromSdl gets both the scancode (the key's place) and the keycode (what the layout
 * types). The table fixes the code each engine key gets. The layout test shows that letters follow
 * the keycode when it is a Latin letter and follow the scancode otherwise. Mouse buttons and the
 * code-page conversion are checked against fixed expected lists.
 */
#include "platform/hge/KeyTranslation.h"

#include "platform/hge/CodePage.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

using hgekeys::VirtualKeyFromSdl;

// The left and right variants of Ctrl, Shift and Alt share one code, and so do Return and keypad
// Enter. The two GUI keys keep separate codes. A key the engine does not know, such as Mute, gives
// 0.
TEST(KeyTranslation, VirtualKeyCodesOfTheEngineKeys)
{
    struct Case {
        SDL_Scancode scancode;
        SDL_Keycode keycode;
        int virtualKey;
    };
    const Case cases[] = {
        {SDL_SCANCODE_A, SDLK_a, 'A'},
        {SDL_SCANCODE_Z, SDLK_z, 'Z'},
        {SDL_SCANCODE_1, SDLK_1, '1'},
        {SDL_SCANCODE_0, SDLK_0, '0'},
        {SDL_SCANCODE_F1, SDLK_F1, 0x70},
        {SDL_SCANCODE_F12, SDLK_F12, 0x7B},
        {SDL_SCANCODE_KP_0, SDLK_KP_0, 0x60},
        {SDL_SCANCODE_KP_9, SDLK_KP_9, 0x69},
        {SDL_SCANCODE_KP_MULTIPLY, SDLK_KP_MULTIPLY, 0x6A},
        {SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, 0x6B},
        {SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, 0x6D},
        {SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, 0x6E},
        {SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE, 0x6F},
        {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, 0x0D},
        {SDL_SCANCODE_RETURN, SDLK_RETURN, 0x0D},
        {SDL_SCANCODE_LCTRL, SDLK_LCTRL, 0x11},
        {SDL_SCANCODE_RCTRL, SDLK_RCTRL, 0x11},
        {SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, 0x10},
        {SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, 0x10},
        {SDL_SCANCODE_LALT, SDLK_LALT, 0x12},
        {SDL_SCANCODE_RALT, SDLK_RALT, 0x12},
        {SDL_SCANCODE_LGUI, SDLK_LGUI, 0x5B},
        {SDL_SCANCODE_RGUI, SDLK_RGUI, 0x5C},
        {SDL_SCANCODE_APPLICATION, SDLK_APPLICATION, 0x5D},
        {SDL_SCANCODE_MINUS, SDLK_MINUS, 0xBD},
        {SDL_SCANCODE_EQUALS, SDLK_EQUALS, 0xBB},
        {SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET, 0xDB},
        {SDL_SCANCODE_RIGHTBRACKET, SDLK_RIGHTBRACKET, 0xDD},
        {SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON, 0xBA},
        {SDL_SCANCODE_APOSTROPHE, SDLK_QUOTE, 0xDE},
        {SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE, 0xC0},
        {SDL_SCANCODE_BACKSLASH, SDLK_BACKSLASH, 0xDC},
        {SDL_SCANCODE_COMMA, SDLK_COMMA, 0xBC},
        {SDL_SCANCODE_PERIOD, SDLK_PERIOD, 0xBE},
        {SDL_SCANCODE_SLASH, SDLK_SLASH, 0xBF},
        {SDL_SCANCODE_NUMLOCKCLEAR, SDLK_NUMLOCKCLEAR, 0x90},
        {SDL_SCANCODE_SCROLLLOCK, SDLK_SCROLLLOCK, 0x91},
        {SDL_SCANCODE_PAUSE, SDLK_PAUSE, 0x13},
        {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, 0x08},
        {SDL_SCANCODE_TAB, SDLK_TAB, 0x09},
        {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0x1B},
        {SDL_SCANCODE_SPACE, SDLK_SPACE, 0x20},
        {SDL_SCANCODE_HOME, SDLK_HOME, 0x24},
        {SDL_SCANCODE_END, SDLK_END, 0x23},
        {SDL_SCANCODE_UP, SDLK_UP, 0x26},
        {SDL_SCANCODE_DOWN, SDLK_DOWN, 0x28},
        {SDL_SCANCODE_LEFT, SDLK_LEFT, 0x25},
        {SDL_SCANCODE_RIGHT, SDLK_RIGHT, 0x27},
        {SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, 0x21},
        {SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, 0x22},
        {SDL_SCANCODE_INSERT, SDLK_INSERT, 0x2D},
        {SDL_SCANCODE_DELETE, SDLK_DELETE, 0x2E},
        {SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK, 0x14},
        {SDL_SCANCODE_MUTE, SDLK_MUTE, 0},
    };
    // The scancode's name is printed on failure so the failing row can be found.
    for (const Case& c : cases)
        EXPECT_EQ(VirtualKeyFromSdl(c.scancode, c.keycode), c.virtualKey) << SDL_GetScancodeName(c.scancode);
}

// Each call passes a scancode and a keycode that disagree, so the expected result shows which of
// the two decides.
TEST(KeyTranslation, LettersFollowTheLayoutOtherKeysTheirPlace)
{
    // A French layout: the key at Q's place types "a" and reports A, as Windows does.
    EXPECT_EQ(VirtualKeyFromSdl(SDL_SCANCODE_Q, SDLK_a), 'A');
    // A Cyrillic layout gives no Latin letter: the key's place decides.
    EXPECT_EQ(VirtualKeyFromSdl(SDL_SCANCODE_Q, 0x439), 'Q');
    // Digits and punctuation go by place whatever they type.
    EXPECT_EQ(VirtualKeyFromSdl(SDL_SCANCODE_1, SDLK_AMPERSAND), '1');
}

// Left, right and middle map to 1, 2 and 4, and the two extra buttons map to 5 and 6. Any other
// button number, such as 9, gives 0.
TEST(KeyTranslation, MouseButtons)
{
    EXPECT_EQ(hgekeys::VirtualKeyFromMouseButton(SDL_BUTTON_LEFT), 1);
    EXPECT_EQ(hgekeys::VirtualKeyFromMouseButton(SDL_BUTTON_RIGHT), 2);
    EXPECT_EQ(hgekeys::VirtualKeyFromMouseButton(SDL_BUTTON_MIDDLE), 4);
    EXPECT_EQ(hgekeys::VirtualKeyFromMouseButton(SDL_BUTTON_X1), 5);
    EXPECT_EQ(hgekeys::VirtualKeyFromMouseButton(SDL_BUTTON_X2), 6);
    EXPECT_EQ(hgekeys::VirtualKeyFromMouseButton(9), 0);
}

// Each case lists every character the whole string yields, in order. Malformed bytes add nothing.
// A character the code page lacks becomes '?'. Under a code page the converter does not know, a
// plain 'z' still passes while the other character becomes '?'.
TEST(CodePage, EveryCharacterOfATextInOrderAndMalformedBytesGiveNone)
{
    using Characters = std::vector<int>;
    struct Case {
        const char* utf8;
        int codePage;
        Characters expected;
    };
    const Case cases[] = {
        {"", 1252, {}},
        {"\xC3", 1252, {}},                                  // cut short
        {"\xC3x", 1252, {'x'}},                              // bad continuation: the lead byte is dropped
        {"\xFF", 1252, {}},
        {"\xC3\xA9x", 1252, {0xE9, 'x'}},                    // every character, not the first only
        {"\xC3\xA4\xC3\xB6\xC3\xBC 1", 1252, {0xE4, 0xF6, 0xFC, ' ', '1'}},
        {"\xD0\x96\xC3\xA9", 1251, {0xC6, '?'}},             // Zhe, then e acute which 1251 lacks
        {"a\xE2\x82\xAC", 1252, {'a', 0x80}},                // euro sign after a plain letter
        {"\xC3\xA9z", 99999, {'?', 'z'}},                    // unknown code page
    };
    // Printing the input and the code page identifies which case failed.
    for (const Case& c : cases)
        EXPECT_EQ(hgekeys::CharactersInCodePage(c.utf8, c.codePage), c.expected) << c.utf8 << " " << c.codePage;
}

} // namespace
