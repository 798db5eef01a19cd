/*
 * Drives the client's shop and trade message handlers through HandlerFixture's Dispatch with
 * hand-built wire bodies, then checks what they stored in OwnPlayerData and which screen calls
 * were recorded in m_screenCalls. A screen counts as open once its name is inserted into m_open,
 * and BattleLink's active flag marks a running battle. The tests toggle both to show which
 * messages each state lets through and which it refuses. Every test starts with the own player
 * already received, so money, storage and squad containers have somewhere to land.
 */
#include "game/client/TradeHandlers.h"

#include "game/client/ScreenNameTable.h"
#include "game/model/items/Stuff.h"
#include "game/model/units/Unit.h"
#include "game/model/world/PlayerInfo.h"
#include "game/model/world/ShopAssortment.h"
#include "tests/game/client/HandlerFixture.h"

#include <gtest/gtest.h>

namespace {

using testsupport::WireBytes;
using Calls = std::vector<std::string>;

class TradeHandlersTest : public testsupport::HandlerFixture
{
protected:
    void SetUp() override
    {
        HandlerFixture::SetUp();
        // Message 21 writes into GetOwnPlayerInfo, and the later tests read the own storage and
        // squad, so the own player must be present first.
        ReceiveOwnPlayer();
    }

    /// An assortment of three parts without items, each with an empty root category.
    static WireBytes AssortmentBytes(uint32_t stamp)
    {
        // The layout is the stamp as U32 and a part count of 3. Each part then adds a U16 0, the
        // text "all", a U32 1 and two U16 0.
        WireBytes bytes;
        bytes.U32(stamp).U16(3);
        for (int part = 0; part < 3; ++part)
            bytes.U16(0).Str("all").U32(1).U16(0).U16(0);
        return bytes;
    }
};

TEST_F(TradeHandlersTest, AShopAnswerSetsTheMoneyAndKeepsTheAssortmentWhenNoneCame)
{
    BattleLink& battle = BattleLink::Instance();
    OwnPlayerData& ownData = OwnPlayerData::Instance();
    // The body holds the money 1500 as U64 and 7 as U16, then a U8 1 followed by an assortment.
    // That assortment's stamp 0xCAFE comes back from GetShopAssortmentValue.
    ASSERT_TRUE(Dispatch(21, WireBytes().U64(1500).U16(7).U8(1).Append(AssortmentBytes(0xCAFE))));
    EXPECT_EQ(ownData.GetOwnPlayerInfo()->GetMoney(), 1500u);
    ASSERT_TRUE(ownData.GetShopAssortment());
    EXPECT_EQ(ownData.GetShopAssortmentValue(), 0xCAFEu);
    const IntrusivePtr<ShopAssortment> assortment = ownData.GetShopAssortment();
    EXPECT_EQ(m_screenCalls, Calls{"SwitchToShopScreen 1500 7"});

    // With the shop screen open, the same message refreshes the screen instead of switching to it,
    // passing the new money and the U16.
    m_open.insert(ScreenName(ScreenNameTable::kShopScreen));
    // A U8 0 with no assortment bytes after it: the stored assortment stays the very same object.
    ASSERT_TRUE(Dispatch(21, WireBytes().U64(900).U16(6).U8(0)));
    EXPECT_EQ(ownData.GetOwnPlayerInfo()->GetMoney(), 900u);
    EXPECT_EQ(ownData.GetShopAssortment(), assortment);
    EXPECT_EQ(m_screenCalls, (Calls{"SwitchToShopScreen 1500 7", "RefreshShop 900 6"}));

    // An assortment cut short: neither the money nor the assortment change.
    const WireBytes cut = WireBytes().U64(1).U16(1).U8(1).Append(AssortmentBytes(1));
    // Dropping the last 2 bytes of an assortment makes Dispatch fail, and the money read earlier
    // in the same body is not applied either.
    EXPECT_FALSE(Dispatch(21, cut.Truncated(cut.Size() - 2)));
    EXPECT_EQ(ownData.GetOwnPlayerInfo()->GetMoney(), 900u);
    EXPECT_EQ(ownData.GetShopAssortment(), assortment);

    // During a battle, even a complete shop answer is refused and the money stays 900.
    battle.SetActive(true);
    EXPECT_FALSE(Dispatch(21, WireBytes().U64(5).U16(6).U8(0)));
    EXPECT_EQ(ownData.GetOwnPlayerInfo()->GetMoney(), 900u);
}

TEST_F(TradeHandlersTest, AnInvitationNeedsTheLobbyAndNoTradeOrBattle)
{
    // Message 76 carries the inviter's name. It is accepted only with the location screen open, no
    // trade screen open and no battle, and only the accepted one reaches the screen.
    const WireBytes invite = WireBytes().Str("Ann");
    EXPECT_FALSE(Dispatch(76, invite)); // no lobby
    m_open.insert(ScreenName(ScreenNameTable::kLocationScreen));
    EXPECT_TRUE(Dispatch(76, invite));
    m_open.insert(ScreenName(ScreenNameTable::kTradeScreen));
    EXPECT_FALSE(Dispatch(76, invite));
    // The trade screen is closed again, so the next refusal can only come from the battle.
    m_open.erase(ScreenName(ScreenNameTable::kTradeScreen));
    BattleLink::Instance().SetActive(true);
    EXPECT_FALSE(Dispatch(76, invite));
    EXPECT_EQ(m_screenCalls, Calls{"OnTradeRequest Ann"});
}

TEST_F(TradeHandlersTest, TradeMessagesWithoutATradeScreenDoNothing)
{
    // With no trade screen open, messages 78 and 82 to 85 are all refused. Message 78 also leaves
    // the own storage's capacity of 40 unchanged.
    EXPECT_FALSE(Dispatch(78, ContainerBytes(900, 10)));
    EXPECT_FALSE(Dispatch(82));
    EXPECT_FALSE(Dispatch(83));
    EXPECT_FALSE(Dispatch(84));
    EXPECT_FALSE(Dispatch(85, WireBytes().U16(3).Append(ContainerBytes(1, 2))));
    EXPECT_TRUE(m_screenCalls.empty());
    EXPECT_EQ(OwnPlayerData::Instance().GetStorage()->GetCapacity(), 40) << "the own storage stays";

    // Message 77 is the one that switches to the trade screen, and it too is refused during a
    // battle.
    ASSERT_TRUE(Dispatch(77));
    EXPECT_EQ(m_screenCalls, Calls{"SwitchToTradeScreen"});
    BattleLink::Instance().SetActive(true);
    EXPECT_FALSE(Dispatch(77));
}

// The trade offers from the storage: only the storage's container reaches the trade screen; a squad
// unit's replaces that unit's container, and one of an unknown owner changes nothing.
TEST_F(TradeHandlersTest, ATradeContainerReplacesTheOwnStorageOrSquadContainerAndOnlyTheStorageReachesTheScreen)
{
    m_open.insert(ScreenName(ScreenNameTable::kTradeScreen));
    OwnPlayerData& ownData = OwnPlayerData::Instance();
    // Owner 900 matches the storage's GetOwnerId, so the storage takes the new capacity 11.
    ASSERT_TRUE(Dispatch(78, ContainerBytes(900, 11)));
    EXPECT_EQ(ownData.GetStorage()->GetCapacity(), 11);
    // An owner id from kUnitIds replaces that squad slot's container, but the unit in that slot
    // stays, still named Unit2.
    ASSERT_TRUE(Dispatch(78, ContainerBytes(kUnitIds[2], 12)));
    EXPECT_EQ(ownData.GetSquadContainer(2)->GetCapacity(), 12);
    EXPECT_EQ(ownData.GetSquadUnit(2)->GetName(), "Unit2");
    // Owner 4444 is neither the storage nor a squad unit, so Dispatch fails and the storage keeps
    // capacity 11 and owner 900.
    EXPECT_FALSE(Dispatch(78, ContainerBytes(4444, 13)));
    EXPECT_EQ(ownData.GetStorage()->GetCapacity(), 11);
    EXPECT_EQ(ownData.GetStorage()->GetOwnerId(), 900u);
    EXPECT_EQ(m_screenCalls, Calls{"SetTradeOwnContainer 900"});
}

TEST_F(TradeHandlersTest, ConfirmOfferAndResultsDriveTheTradeScreen)
{
    // The trade's chat lines come from this language file. LanguageManager is destroyed so that
    // the texts written here are the ones in use.
    Write("data/language/English_1252.xml",
          Hierarchy("<Screen><Trade><MsgStuffExchanged>done</MsgStuffExchanged>"
                    "<MsgOpponentDisagree>refused</MsgOpponentDisagree></Trade></Screen>"));
    LanguageManager::DestroyInstance();
    m_open.insert(ScreenName(ScreenNameTable::kTradeScreen));
    // Message 82 sets state 3. Message 85 passes owner 61 and the leading U16 4 on to
    // OnTradeUpdate. Messages 83 with U8 1 and 84 each add their line and reset the state to 0,
    // yet Dispatch reports false for both.
    EXPECT_TRUE(Dispatch(82));
    EXPECT_TRUE(Dispatch(85, WireBytes().U16(4).Append(ContainerBytes(61, 9))));
    EXPECT_FALSE(Dispatch(83, WireBytes().U8(1)));
    EXPECT_FALSE(Dispatch(84));
    EXPECT_EQ(m_screenCalls, (Calls{"SetTradeState 3", "OnTradeUpdate 61 4", "AddTradeChatLine done", "SetTradeState 0",
                                    "AddTradeChatLine refused", "SetTradeState 0"}));
}

} // namespace
