#pragma once

#include <cstdint>
#include <string>

// What the player types into a chat box: the "/r" and "/w" commands, and the rules under which a
// line is sent (length, silence, anti-flood).

/// Longest text sent; a longer one is refused silently.
inline constexpr size_t kChatMaxSendLength = 250;
/// Shortest pause between two lines, and the least pause per character of the new line (ms).
inline constexpr uint64_t kChatMinPauseMs = 500;
inline constexpr uint64_t kChatMinPausePerCharMs = 100;

/// Splits an input line into receiver and text. "/r " (or "/" + 0xEA + " ", the same key on a
/// Russian keyboard in code page 1251) answers the last private sender when there is one;
/// "/w name text" (or "/" + 0xF6 + " ") whispers to the name; anything else is public text.
void ParseChatInput(const std::string& input, std::string& receiver, std::string& text);

/// Sends message 54 (receiver, text) when the rules allow it: the text is 1..250 characters, the
/// own player is not silenced (commands beginning with "/" are sent anyway) and the anti-flood
/// pause has passed. A silenced player or a line sent too soon gets a system line that says so.
/// False when nothing was sent or the send failed.
bool SendChatMessage(const std::string& receiver, const std::string& text);

/// Asks the server about a player ("/whois " + name, public); false for an empty name.
bool SendWhois(const std::string& playerName);
