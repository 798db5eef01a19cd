/*
 * Tests the GameInfo and GameSetup wire records, the name and text checks, and the lookup of a
 * game type's display name. InfoBytes fixes the GameInfo layout: u64 id, u8, i32 type, i32 turn
 * time, two strings, u8 and u16. ReadInfo reads one record and checks that exactly those bytes
 * were consumed. Tests that put strings on the wire hold a ShortStrings object for their whole
 * body.
 */
#include "game/model/world/GameInfo.h"

#include "tests/engine/presentation/LanguageFixture.h"
#include "tests/game/model/world/WireBytes.h"

#include <gtest/gtest.h>

namespace {

using testsupport::ShortStrings;
using testsupport::WireBytes;

WireBytes InfoBytes(int32_t type, int32_t turnTime)
{
    WireBytes bytes;
    bytes.U64(0x0102030405060708ull)
        .U8(0x0F)
        .U32(static_cast<uint32_t>(type))
        .U32(static_cast<uint32_t>(turnTime))
        .Str("first")
        .Str("Dune run")
        .U8(0x1A)
        .U16(0x2B3C);
    return bytes;
}

GameInfo ReadInfo(const WireBytes& bytes)
{
    GameInfo info;
    IntrusivePtr<MemoryFile> stream = bytes.Stream();
    info.Read(*stream);
    EXPECT_EQ(stream->GetPosition(), static_cast<int32_t>(bytes.Size()));
    return info;
}

TEST(GameInfoTest, DefaultsAndCopiesTakeEveryField)
{
    const GameInfo defaults;
    EXPECT_EQ(defaults.turnTime, 60000);
    EXPECT_EQ(defaults.valueH, 0xFFFF);
    EXPECT_EQ(defaults.gameType, 0);

    GameInfo info;
    info.title = "t";
    info.localValue = 9;
    const GameInfo copy = info;
    EXPECT_EQ(copy.title, "t");
    EXPECT_EQ(copy.localValue, 9);
}

TEST(GameInfoTest, WritesTheRecordByteForByte)
{
    const ShortStrings shortStrings;
    GameInfo info;
    info.gameId = 0x0102030405060708ull;
    info.byteF = 0x0F;
    info.gameType = 1;
    info.turnTime = 90000;
    info.firstText = "first";
    info.title = "Dune run";
    info.byteG = 0x1A;
    info.valueH = 0x2B3C;
    info.localValue = 5;
    MemoryFile stream;
    info.Write(stream);
    EXPECT_EQ(WireBytes::Contents(stream), InfoBytes(1, 90000).Bytes());

    const GameInfo read = ReadInfo(InfoBytes(1, 90000));
    EXPECT_EQ(read.gameId, info.gameId);
    EXPECT_EQ(read.byteF, info.byteF);
    EXPECT_EQ(read.firstText, "first");
    EXPECT_EQ(read.title, "Dune run");
    EXPECT_EQ(read.byteG, 0x1A);
    EXPECT_EQ(read.valueH, 0x2B3C);
    // localValue is neither written nor read, so the read copy stays 0 although the written one
    // held 5.
    EXPECT_EQ(read.localValue, 0) << "not on the wire";
}

TEST(GameInfoTest, ReadingCorrectsTypeAndTurnTime)
{
    const ShortStrings shortStrings;
    const struct
    {
        int32_t type, turnTime, expectedType, expectedTurnTime;
    } cases[] = {
        {0, 60000, 0, 60000},   {7, 60000, 1, 60000},   {-1, 60000, 1, 60000},   {1, 30000, 1, 120000},
        {0, 150000, 0, 120000}, {0, 40000, 0, 40000},   {0, 120000, 0, 120000},  {0, 39999, 0, 120000},
    };
    // Worked cases: a type outside 0 to 1 (7 or -1) becomes 1. A turn time outside 40000 to 120000
    // (30000, 150000, 39999) becomes 120000, and both bounds are kept as they are.
    for (const auto& c : cases)
    {
        const GameInfo info = ReadInfo(InfoBytes(c.type, c.turnTime));
        EXPECT_EQ(info.gameType, c.expectedType) << c.type;
        EXPECT_EQ(info.turnTime, c.expectedTurnTime) << c.turnTime;
    }
}

TEST(GameInfoTest, ASetupCarriesPasswordValueJAndANonZeroRandomNumber)
{
    const ShortStrings shortStrings;
    GameSetup setup;
    // A default setup already has a non-zero random number and valueJ 1.
    EXPECT_NE(setup.randomNumber, 0);
    EXPECT_EQ(setup.valueJ, 1);
    setup.info.gameId = 0x0102030405060708ull;
    setup.info.byteF = 0x0F;
    setup.info.turnTime = 90000;
    setup.info.gameType = 1;
    setup.info.firstText = "first";
    setup.info.title = "Dune run";
    setup.info.byteG = 0x1A;
    setup.info.valueH = 0x2B3C;
    setup.password = "pw";
    setup.valueJ = 0x0A0B;
    setup.randomNumber = 0x11223344;
    WireBytes expected = InfoBytes(1, 90000);
    // A setup is the GameInfo record followed by the password string, a u16 valueJ and a u32
    // random number.
    expected.Str("pw").U16(0x0A0B).U32(0x11223344);
    MemoryFile stream;
    setup.Write(stream);
    EXPECT_EQ(WireBytes::Contents(stream), expected.Bytes());

    // Reading a setup applies the same corrections: type 3 becomes 1 and turn time 10 becomes
    // 120000.
    WireBytes forged = InfoBytes(3, 10);
    forged.Str("pw").U16(0x0A0B).U32(0x11223344);
    GameSetup read;
    read.Read(*forged.Stream());
    EXPECT_EQ(read.info.gameType, 1);
    EXPECT_EQ(read.info.turnTime, 120000);
    EXPECT_EQ(read.password, "pw");
    EXPECT_EQ(read.valueJ, 0x0A0B);
    EXPECT_EQ(read.randomNumber, 0x11223344);
}

TEST(GameInfoTest, NamesAllowOnlyLatinLettersDigitsUnderscoreAndHyphen)
{
    EXPECT_TRUE(HasNoForbiddenChars(""));
    EXPECT_TRUE(HasNoForbiddenChars("Az09_-"));
    // A space, byte 0xE9, a dot and a percent sign each fail. The empty string passes.
    for (const char* text : {"a b", " ", "caf\xE9", "x.y", "50%"})
        EXPECT_FALSE(HasNoForbiddenChars(text)) << text;
    // An embedded NUL byte also counts as forbidden.
    EXPECT_FALSE(HasNoForbiddenChars(std::string("a\0b", 3)));
}

TEST(GameInfoTest, SanitizeTextTurnsPercentSignsIntoQuestionMarks)
{
    // Every percent sign becomes a question mark, and nothing else changes.
    EXPECT_EQ(SanitizeText("100% %s run%"), "100? ?s run?");
    EXPECT_EQ(SanitizeText("plain"), "plain");
}

class GameTypeNameTest : public testsupport::LanguageFixture
{
};

TEST_F(GameTypeNameTest, TheTypeNameIsTheTextOfTypePlusOne)
{
    Write("data/language/English_1252.xml",
          Hierarchy("<Screen><NewGame><GameType1>Duel</GameType1><GameType2>Brawl</GameType2></NewGame></Screen>"));
    // Type 0 reads GameType1 and type 1 reads GameType2.
    EXPECT_EQ(GetGameTypeName(0), "Duel");
    EXPECT_EQ(GetGameTypeName(1), "Brawl");
}

} // namespace
