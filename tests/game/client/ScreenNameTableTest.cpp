/*
 * Checks that ScreenNameTable maps each index to the screen name expected in the fixed list below,
 * and that the data set's layout files give their screens the same names, so a renamed layout or a
 * shifted index fails here.
 */
#include "game/client/ScreenNameTable.h"

#include "engine/core/XMLElement.h"
#include "engine/core/XMLLoader.h"
#include "tests/engine/core/LogCapture.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

namespace {

// The table's texts by index, as the screens' layouts name themselves.
TEST(ScreenNameTableTest, NamesEachIndexAndNothingOutside)
{
    // Each pair is checked on its own, so the order does not matter, but the number of pairs must
    // stay equal to kCount.
    const std::pair<int32_t, const char*> expected[] = {
        {0, "PopupScreen"},     {1, "LocationScreen"},     {2, "MakeTeamScreen"},     {3, "PlayerInfoScreen"},
        {4, "GameScreen"},      {5, "PreGameScreen"},      {6, "ChangeStuffScreen"},  {7, "UnitInventoryScreen"},
        {8, "UnitStorageScreen"}, {9, "TradeScreen"},      {10, "UnitPercScreen"},    {11, "ShopScreen"},
        {12, "CheckOutScreen"}, {13, "MapScreen"},         {14, "SelectTeamScreen"},  {15, "OptionsScreen"},
        {16, "CreditsScreen"},
    };
    // Ties the list's length to kCount, so a screen added to the table without a row here fails
    // the test.
    EXPECT_EQ(ScreenNameTable::kCount, static_cast<int32_t>(std::size(expected)));
    for (const auto& [index, name] : expected)
        EXPECT_STREQ(ScreenNameTable::Get(index), name) << index;
    // Get gives an empty string rather than null below 0 and at kCount; EXPECT_STREQ would report
    // a null pointer as different from "".
    EXPECT_STREQ(ScreenNameTable::Get(-1), "");
    EXPECT_STREQ(ScreenNameTable::Get(ScreenNameTable::kCount), "");
    // The free ScreenName gives the same text for an EIndex enumerator as the table does for its
    // index.
    EXPECT_STREQ(ScreenName(ScreenNameTable::kTradeScreen), "TradeScreen");
}

// A screen is found by the name its layout gives it: the data set's layouts carry the table's texts.
TEST(ScreenNameTableTest, TheDataSetsLayoutsCarryTheTablesNames)
{
    testsupport::LogCapture log;
    // The working folder is saved because EnterProgramFolder is followed by relative layout paths,
    // and it is put back at the end for the tests that follow.
    const std::filesystem::path previous = std::filesystem::current_path();
    ASSERT_TRUE(testsupport::EnterProgramFolder());
    // Three popup layouts share the single PopupScreen name, so several files may map to one
    // index.
    const std::pair<const char*, ScreenNameTable::EIndex> layouts[] = {
        {"gui/gamescreen.xml", ScreenNameTable::kGameScreen},
        {"gui/infoscreen.xml", ScreenNameTable::kPopupScreen},
        {"gui/confirmscreen.xml", ScreenNameTable::kPopupScreen},
        {"gui/inputscreen.xml", ScreenNameTable::kPopupScreen},
    };
    for (const auto& [file, index] : layouts)
    {
        IntrusivePtr<XMLLoader> loader = MakeIntrusive<XMLLoader>(std::string("/") + file);
        const IntrusivePtr<XMLElement> root = loader->Execute(true, false, 0);
        ASSERT_TRUE(root) << file;
        // The name is read from the root's screen child, then that element's name child; each
        // missing step stops the test and names the file.
        const IntrusivePtr<XMLElement> screen = root->FindChild("screen");
        ASSERT_TRUE(screen) << file;
        const IntrusivePtr<XMLElement> name = screen->FindChild("name");
        ASSERT_TRUE(name) << file;
        // Compared as text with the table, so renaming either the layout or the table entry breaks
        // the lookup of the screen by name.
        EXPECT_EQ(name->GetText(), ScreenName(index)) << file;
    }
    std::filesystem::current_path(previous);
}

} // namespace
