#pragma once

#include <cstdint>
#include <string>

class BaseFile;

/// One game (match) as the lobby lists and edits it.
struct GameInfo
{
    static constexpr int32_t kDefaultTurnTime = 60000;
    /// Turn times outside 40000..120000 ms read as this.
    static constexpr int32_t kMinTurnTime = 40000;
    static constexpr int32_t kMaxTurnTime = 120000;

    uint64_t gameId = 0;
    uint8_t byteF = 0;
    /// 0 or 1.
    int32_t gameType = 0;
    /// Milliseconds per turn.
    int32_t turnTime = kDefaultTurnTime;
    std::string firstText;
    std::string title;
    uint8_t byteG = 0;
    uint16_t valueH = 0xFFFF;
    /// Not on the wire; copied with the rest.
    uint8_t localValue = 0;

    /// Writes the record: id, byte F, type, turn time, first text, title, byte G, value H.
    void Write(BaseFile& stream) const;
    /// Reads the record; a type other than 0 becomes 1, a turn time outside 40000..120000 becomes
    /// 120000.
    void Read(BaseFile& stream);
};

/// A new game as the lobby requests it: its description, a password and a random number that the
/// server uses to tell requests apart.
struct GameSetup
{
    GameInfo info;
    std::string password;
    uint16_t valueJ = 1;
    /// Drawn at construction, never 0.
    int32_t randomNumber = 0;

    GameSetup();

    /// The GameInfo record, then password, value J and the random number.
    void Write(BaseFile& stream) const;
    /// Reads what Write writes, with the GameInfo corrections.
    void Read(BaseFile& stream);
};

/// The text of the game type's name ("Screen.NewGame.GameType" + (type + 1)).
[[nodiscard]] std::string GetGameTypeName(int type);
/// True when every character is one of the name characters (Latin letters, digits, "_", "-");
/// true for an empty text.
[[nodiscard]] bool HasNoForbiddenChars(const std::string& text);
/// A copy with every "%" replaced by "?", so the text can go into a printf-style format.
[[nodiscard]] std::string SanitizeText(const std::string& text);
