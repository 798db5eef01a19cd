#pragma once

#include <array>
#include <cstdint>

/// The names under which screens stand in the screen manager, by index. A screen takes its name
/// from the "name" element of its layout file; the table holds the same texts so that handlers and
/// screens can find a shown screen (`ScreenManager::FindScreen`). "SelectTeamScreen" has no screen;
/// the loader names itself in code and is not listed.
class ScreenNameTable
{
public:
    enum EIndex : int32_t
    {
        kPopupScreen = 0,
        kLocationScreen,
        kMakeTeamScreen,
        kPlayerInfoScreen,
        kGameScreen,
        kPreGameScreen,
        kChangeStuffScreen,
        kUnitInventoryScreen,
        kUnitStorageScreen,
        kTradeScreen,
        kUnitPercScreen,
        kShopScreen,
        kCheckOutScreen,
        kMapScreen,
        kSelectTeamScreen,
        kOptionsScreen,
        kCreditsScreen,
        kCount
    };

    /// The name of `index`; "" outside the table.
    [[nodiscard]] static const char* Get(int32_t index);

private:
    static constexpr std::array<const char*, kCount> kNames = {
        "PopupScreen",     "LocationScreen",   "MakeTeamScreen",    "PlayerInfoScreen", "GameScreen",
        "PreGameScreen",   "ChangeStuffScreen", "UnitInventoryScreen", "UnitStorageScreen", "TradeScreen",
        "UnitPercScreen",  "ShopScreen",       "CheckOutScreen",    "MapScreen",        "SelectTeamScreen",
        "OptionsScreen",   "CreditsScreen"};
};

/// The name of a screen of the table.
[[nodiscard]] inline const char* ScreenName(ScreenNameTable::EIndex index)
{
    return ScreenNameTable::Get(index);
}
