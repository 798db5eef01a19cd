/*
 * Serializes a lobby game's description and a new-game request in fixed field order, clamping bad
 * values on read. It also provides helpers that name a game type and vet or escape user text.
 */
#include "game/model/world/GameInfo.h"

#include "engine/core/BaseFile.h"
#include "engine/core/StringConversions.h"
#include "engine/presentation/text/LanguageManager.h"
#include "game/model/names/GameNames.h"

#include <cstdlib>
#include <cstring>

void GameInfo::Write(BaseFile& stream) const
{
    stream << gameId << byteF << gameType << turnTime << firstText << title << byteG << valueH;
}

void GameInfo::Read(BaseFile& stream)
{
    stream >> gameId >> byteF >> gameType >> turnTime >> firstText >> title >> byteG >> valueH;
    if (gameType != 0)
        gameType = 1;
    // Example: a turn time of 30000 or 200000 reads as 120000; 60000 stays unchanged.
    if (turnTime < kMinTurnTime || turnTime > kMaxTurnTime)
        turnTime = kMaxTurnTime;
}

GameSetup::GameSetup()
{
    // std::rand can return 0, which is redrawn, so the number is always nonzero.
    do
        randomNumber = std::rand();
    while (randomNumber == 0);
}

void GameSetup::Write(BaseFile& stream) const
{
    info.Write(stream);
    stream << password << valueJ << randomNumber;
}

void GameSetup::Read(BaseFile& stream)
{
    info.Read(stream);
    // GameSetup reads its GameInfo first, so the type and turn-time corrections apply here too.
    stream >> password >> valueJ >> randomNumber;
}

std::string GetGameTypeName(int type)
{
    // Type 0 looks up "Screen.NewGame.GameType1".
    return LanguageManager::Instance().GetText("Screen.NewGame.GameType" + IntToString(type + 1));
}

bool HasNoForbiddenChars(const std::string& text)
{
    for (char c : text)
        if (c == '\0' || std::strchr(GameNames::kNameCharacters, c) == nullptr)
            return false;
    return true;
}

std::string SanitizeText(const std::string& text)
{
    std::string copy = text;
    ReplaceAll(copy, "%", "?");
    return copy;
}
