// The trade screen over the data set's layout, language and prototypes (bin/data) under SDL's dummy
// video driver, with every request recorded and the mouse injected: the state table, the space
// check and its texts, the offer's bytes after moves, picking and putting by clicks and by drag,
// the right button, moving all, the drop question and its answer, the handlers' way in, and a
// picture of a trade with both offers.
#include "game/screens/TradeScreen.h"

#include "engine/core/TextFormat.h"
#include "engine/presentation/gui/GUIComponent.h"
#include "engine/presentation/gui/ListBox.h"
#include "engine/presentation/gui/TextBox.h"
#include "engine/presentation/screens/MessageBoxScreen.h"
#include "engine/presentation/screens/ScreenManager.h"
#include "engine/presentation/text/LanguageManager.h"
#include "game/client/ChatMessage.h"
#include "game/client/ClientScreens.h"
#include "game/client/MessageIds.h"
#include "game/client/TradeHandlers.h"
#include "game/model/items/GameContainer.h"
#include "game/model/items/Stuff.h"
#include "game/model/prototypes/PrototypeRepository.h"
#include "game/screens/GameClientScreens.h"
#include "tests/game/client/ReceivedMessage.h"
#include "tests/game/screens/LobbyFixture.h"
#include "tests/game/screens/ServerDecoder.h"
#include "tests/support/BuildPath.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using testsupport::LobbyFixture;

/// Prototypes of the data set: a rifle (a weapon), a jacket, a field kit and rounds.
constexpr uint16_t kPrototypes[] = {1101, 1001, 1201, 1301};

/// Layout points (relative to the centre) of the cells: the storage grid is two columns of six,
/// the offers one column of five, every cell 130 x 65.
std::pair<int, int> StorageCell(int index)
{
    // Layout point of storage cell `index`: even indices sit in the left column, odd ones in the
    // right, and each pair moves one row down. For example, index 3 is column 1, row 1, which
    // gives (-305 + 130, -212 + 65) = (-175, -147).
    return {-305 + 130 * (index % 2), -212 + 65 * (index / 2)};
}

std::pair<int, int> OfferCell(int index)
{
    // Offer cells share x = -5 and step 65 down per index, so index 2 lies at (-5, -85).
    return {-5, -215 + 65 * index};
}

std::string Text(const std::string& key)
{
    // Expected texts are read from the loaded language by key, so the assertions follow the data
    // set's wording rather than fixed strings.
    return LanguageManager::Instance().GetText(key);
}

// Adds to the lobby fixture the trade screen under test, held in m_trade, plus helpers that read
// its components and drive the injected mouse in layout coordinates.
class TradeScreenTest : public LobbyFixture
{
protected:
    void SetUp() override
    {
        // The base setup runs first. Prototypes are then loaded so items made from kPrototypes
        // have their kinds. The game's client screens are installed so calls through
        // ClientScreens::Get() reach the standing trade screen.
        LobbyFixture::SetUp();
        PrototypeRepository::Instance().LoadAll();
        ClientScreens::Install(std::make_unique<GameClientScreens>());
    }

    void TearDown() override
    {
        // The test's reference to the screen is dropped before the screen manager is destroyed.
        // Then the screens, the manager, the prototypes and finally the base fixture go, in the
        // reverse order of SetUp.
        m_trade = nullptr;
        ClientScreens::Install(nullptr);
        ScreenManager::DestroyInstance();
        PrototypeRepository::DestroyInstance();
        LobbyFixture::TearDown();
    }

    [[nodiscard]] static IntrusivePtr<Stuff> Item(uint64_t id, uint16_t prototype)
    {
        IntrusivePtr<Stuff> stuff = MakeIntrusive<Stuff>();
        stuff->SetPrototype(prototype);
        stuff->SetId(id);
        return stuff;
    }

    /// A container of `ids`, the prototypes taken in turn.
    [[nodiscard]] static IntrusivePtr<GameContainer> Container(uint64_t owner, int capacity,
                                                                const std::vector<uint64_t>& ids)
    {
        // Capacity is narrowed to int16_t and nothing here checks it against the item count.
        // Open(3, Ids(4)) therefore builds a storage holding four items in three places. Every
        // item is added at position -1, and later expectations read the ids back in the order
        // given. Prototypes repeat every four items, so the fifth id is a rifle again.
        IntrusivePtr<GameContainer> container = MakeIntrusive<GameContainer>(owner, static_cast<int16_t>(capacity));
        for (size_t i = 0; i < ids.size(); ++i)
            container->AddStuff(Item(ids[i], kPrototypes[i % std::size(kPrototypes)]), -1);
        return container;
    }

    /// Items 1..count as the own storage of `capacity` places.
    [[nodiscard]] static std::vector<uint64_t> Ids(int count, uint64_t first = 1)
    {
        std::vector<uint64_t> ids;
        // Consecutive ids from `first`; for example, Ids(3, 100) gives 100, 101, 102.
        for (int i = 0; i < count; ++i)
            ids.push_back(first + static_cast<uint64_t>(i));
        return ids;
    }

    /// The trade screen over a storage of `capacity` places holding `ids`, two frames stepped.
    TradeScreen& Open(int capacity, const std::vector<uint64_t>& ids)
    {
        // The storage, owned by id 500, is installed before the screen is made. The screen's frame
        // 0 then shows these ids in this order.
        OwnPlayerData::Instance().SetStorage(Container(500, capacity, ids));
        m_trade = MakeIntrusive<TradeScreen>();
        // EXPECT rather than ASSERT, because this helper returns a reference and cannot stop the
        // test.
        EXPECT_TRUE(m_trade->IsReady());
        ScreenManager::Instance().AddScreen(m_trade, 0);
        // Two steps let the new screen come up. Clearing m_sent afterwards means later counts see
        // only the requests the test itself causes.
        Frame();
        Frame();
        m_sent.clear();
        return *m_trade;
    }

    [[nodiscard]] static std::vector<uint64_t> IdsOf(const GameContainer& container)
    {
        std::vector<uint64_t> ids;
        for (const IntrusivePtr<Stuff>& stuff : container.GetItems())
            ids.push_back(stuff->GetId());
        return ids;
    }

    // Frame 0 is the own storage, 1 the own offer and 2 the partner's offer. The using-declaration
    // brings back the base class's argument-less Frame(), which this overload would otherwise
    // hide.
    [[nodiscard]] std::vector<uint64_t> Frame(int frame) const { return IdsOf(*m_trade->GetContainer(frame)); }
    using LobbyFixture::Frame;

    [[nodiscard]] bool Visible(const char* name) const
    {
        // A missing component reads as not visible, and likewise as not enabled below, so a
        // misspelled name fails the expectation instead of crashing.
        const IntrusivePtr<GUIComponent> component = m_trade->FindComponent(name);
        return component && component->IsVisible();
    }

    [[nodiscard]] bool Enabled(const char* name) const
    {
        const IntrusivePtr<GUIComponent> component = m_trade->FindComponent(name);
        return component && component->IsEnabled();
    }

    [[nodiscard]] std::string Caption(const char* name) const
    {
        const IntrusivePtr<GUIComponent> component = m_trade->FindComponent(name);
        return component ? component->GetCaption() : std::string("<none>");
    }

    [[nodiscard]] bool TradeOnTop() const
    {
        // Compared by address, so a message box opened over the trade screen makes this false.
        const Screen* top = ScreenManager::Instance().GetTopScreen().Get();
        return top && top == m_trade.Get();
    }

    static void MoveTo(const std::pair<int, int>& point)
    {
        // Layout points are relative to the centre; adding 400 and 300 gives the mouse position
        // injected into SDL. One step lets the screen see the move.
        hgetest::InjectMouseMove(point.first + 400, point.second + 300);
        Frame();
    }

    static void Button(int button, bool down)
    {
        // Each button change is followed by two steps before the next input.
        hgetest::InjectMouseButton(button, down);
        Frame();
        Frame();
    }

    // Move, press and release, five steps in all. A right-button click goes through the same path
    // with its own button.
    static void ClickAt(const std::pair<int, int>& point, int button = SDL_BUTTON_LEFT)
    {
        MoveTo(point);
        Button(button, true);
        Button(button, false);
    }

    // Keeps the screen alive for the whole test. Open replaces it and TearDown releases it.
    IntrusivePtr<TradeScreen> m_trade;
};

TEST_F(TradeScreenTest, EachStateSetsTheFramesButtonsAndInfoText)
{
    struct Case
    {
        int state;
        bool framesEnabled;
        bool trade;
        bool agree;
        bool disagree;
        const char* infoKey;
    };
    // The last row returns to state 0 after the locked states, to show that offering is
    // re-enabled.
    const Case cases[] = {
        {0, true, true, false, false, "Screen.Trade.PutYourStuff"},
        {1, false, false, false, false, "Screen.Trade.WaitingOpponent"},
        {2, false, false, false, true, "Screen.Trade.WaitingOpponentAgree"},
        {3, false, false, true, true, "Screen.Trade.MakeDealQuery"},
        {0, true, true, false, false, "Screen.Trade.PutYourStuff"},
    };
    TradeScreen& trade = Open(10, Ids(3));
    for (const Case& c : cases)
    {
        trade.SetState(c.state);
        const std::string name = "state " + std::to_string(c.state);
        EXPECT_EQ(trade.GetState(), c.state) << name;
        EXPECT_EQ(Enabled("frame1"), c.framesEnabled) << name;
        EXPECT_EQ(Enabled("frame2"), c.framesEnabled) << name;
        EXPECT_EQ(trade.GetList(0)->IsEnabled(), c.framesEnabled) << name;
        // Frame 3 is expected enabled in every state of the table.
        EXPECT_TRUE(Enabled("frame3")) << name << ": the partner's offer is only ever shown";
        EXPECT_EQ(Visible("tradebutton"), c.trade) << name;
        EXPECT_EQ(Visible("agreebutton"), c.agree) << name;
        EXPECT_EQ(Visible("disagreebutton"), c.disagree) << name;
        EXPECT_EQ(Caption("info"), Text(c.infoKey)) << name;
    }
    // The previous case left state 0, and an out-of-range 7 must not replace it.
    trade.SetState(7);
    EXPECT_EQ(trade.GetState(), 0) << "an unknown state is refused";

    // While the deal is being confirmed the own frames take no clicks.
    for (const int state : {2, 3, 0})
    {
        trade.SetState(state);
        ClickAt(StorageCell(0), SDL_BUTTON_RIGHT);
        ClickAt(StorageCell(0));
        EXPECT_EQ(Frame(1).size(), state == 0 ? 1u : 0u) << "state " << state;
        EXPECT_EQ(trade.GetHeldStuff() != nullptr, state == 0) << "state " << state;
    }
}

TEST_F(TradeScreenTest, TheSpaceCheckGuardsTheTradeButtonAndNamesTheMissingPlaces)
{
    struct Case
    {
        const char* name;
        int capacity;
        int stored;
        int offered;
        int partnerOffer;
        int partnerFree;
        bool enabled;
        const char* errorKey;
        int amount;
    };
    // Room after the deal is (stored - offered) + partner offer for the own side and partner free
    // + partner offer for the partner. In "own storage too small", 8 - 0 + 3 = 11 against 10, so 1
    // is missing. In "partner's storage too small", 4 offered against 2 + 1 of room, so 1 is
    // missing. In the last row, 3 + 5 = 8 against 3, so 5 are missing.
    const Case cases[] = {
        {"own storage too small", 10, 8, 0, 3, 5, false, "Screen.Trade.MsgErrOwnContainerSmall", 1},
        {"partner's storage too small", 10, 6, 4, 1, 2, false, "Screen.Trade.MsgErrPartnerContainerSmall", 1},
        {"both offers empty", 10, 4, 0, 0, 0, false, nullptr, 0},
        {"a gift that fits", 10, 4, 2, 0, 2, true, nullptr, 0},
        {"a swap, the partner's offer making room", 4, 4, 2, 2, 0, true, nullptr, 0},
        {"a partner offer beyond the own room", 3, 3, 0, 5, 9, false, "Screen.Trade.MsgErrOwnContainerSmall", 5},
    };
    for (const Case& c : cases)
    {
        TradeScreen& trade = Open(c.capacity, Ids(c.stored));
        for (int i = 0; i < c.offered; ++i)
            trade.OnFrameClick(TradeScreen::kStorageFrame, 0, false);
        // The partner's offer uses ids from 100, so they cannot clash with the own ids 1..stored.
        trade.OnTradeUpdate(Container(0, c.capacity, Ids(c.partnerOffer, 100)), c.partnerFree);
        EXPECT_EQ(static_cast<int>(Frame(1).size()), c.offered) << c.name;
        EXPECT_EQ(static_cast<int>(Frame(2).size()), c.partnerOffer) << c.name;
        EXPECT_EQ(Enabled("tradebutton"), c.enabled) << c.name;
        // The error texts take the missing count as their one argument. No key means the info line
        // is expected empty.
        const std::string error = c.errorKey ? FormatText(Text(c.errorKey), {c.amount}) : std::string();
        EXPECT_EQ(Caption("errorinfo"), error) << c.name;
        // Away from offering the error goes and the button is hidden.
        trade.SetState(2);
        EXPECT_EQ(Caption("errorinfo"), "") << c.name;
        EXPECT_FALSE(Visible("tradebutton")) << c.name;
        // Removing the screen lets the next case's Open start with a fresh screen and storage.
        ScreenManager::Instance().RemoveScreen(m_trade);
    }
}

TEST_F(TradeScreenTest, CountTextsShowCountAndCapacityAndTurnOrangeWhenFull)
{
    TradeScreen& trade = Open(3, Ids(2));
    EXPECT_EQ(Caption("countvalue1"), "2/3");
    EXPECT_EQ(trade.GetCountText(0)->GetCaptionColor(), TradeScreen::kCountColor);
    // A click on the empty offer frame comes before the storage is replaced. The offer count is
    // then read as 0 against the storage's capacity of 3.
    trade.OnFrameClick(TradeScreen::kOfferFrame, 0, false);
    trade.SetOwnContainer(*Container(500, 3, Ids(3)));
    EXPECT_EQ(Caption("countvalue1"), "3/3");
    EXPECT_EQ(trade.GetCountText(0)->GetCaptionColor(), TradeScreen::kFullCountColor);
    EXPECT_EQ(Caption("countvalue2"), "0/3");
    EXPECT_EQ(trade.GetCountText(1)->GetCaptionColor(), TradeScreen::kCountColor);
}

// Each change of the own offer sends the ids in the offer's order: u16 count, then u64 ids, both
// little-endian, worked out by hand and read back by the test server.
TEST_F(TradeScreenTest, EveryOfferChangeSendsTheIdsInContainerOrder)
{
    // A large id with a different value in every byte makes the little-endian order visible in the
    // sent bodies.
    TradeScreen& trade = Open(10, {0x0102030405060708ull, 0x11, 0x22});
    // The right click on cell 2 moves 0x22 first and the one on cell 0 moves the large id second,
    // so the offer holds them in that order.
    ClickAt(StorageCell(2), SDL_BUTTON_RIGHT);
    ClickAt(StorageCell(0), SDL_BUTTON_RIGHT);
    ASSERT_EQ(Frame(1), (std::vector<uint64_t>{0x22, 0x0102030405060708ull}));
    // Pick the second offer entry and put it in front of the first.
    ClickAt(OfferCell(1));
    ClickAt(OfferCell(0));
    ASSERT_EQ(Frame(1), (std::vector<uint64_t>{0x0102030405060708ull, 0x22}));

    const std::vector<IntrusivePtr<Command>> offers = Sent(MessageId::kTradeOffer);
    // One message per change: two right clicks and one put, while the pick alone sends nothing.
    ASSERT_EQ(offers.size(), 3u);
    EXPECT_EQ(BodyOf(offers[0]), (std::vector<uint8_t>{0x01, 0x00, 0x22, 0, 0, 0, 0, 0, 0, 0}));
    // Count 2 as 02 00. Then 0x22 in eight bytes, then 0x0102030405060708 lowest byte first: 08 07
    // 06 05 04 03 02 01.
    EXPECT_EQ(BodyOf(offers[1]), (std::vector<uint8_t>{0x02, 0x00, 0x22, 0, 0, 0, 0, 0, 0, 0, 0x08, 0x07, 0x06, 0x05,
                                                       0x04, 0x03, 0x02, 0x01}));
    EXPECT_EQ(BodyOf(offers[2]), (std::vector<uint8_t>{0x02, 0x00, 0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01,
                                                       0x22, 0, 0, 0, 0, 0, 0, 0}));
    // The test server reads the same ids, in the same order, and nothing else.
    EXPECT_EQ(testsupport::DecodeWithServer(MessageId::kTradeOffer, BodyOf(offers[2]), "[i['id'] for i in v['items']]"),
              "[72623859790382856, 34] complete");

    // Moving all back empties the offer: a count of 0.
    trade.MoveAll(TradeScreen::kOfferFrame);
    // The move-all call adds one more offer message, the fourth.
    ASSERT_EQ(Sent(MessageId::kTradeOffer).size(), 4u);
    EXPECT_EQ(BodyOf(Sent(MessageId::kTradeOffer).back()), (std::vector<uint8_t>{0x00, 0x00}));
    // The offer's items go back after the storage's remaining 0x11, in the order they had in the
    // offer.
    EXPECT_EQ(Frame(0), (std::vector<uint64_t>{0x11, 0x0102030405060708ull, 0x22}));
}

TEST_F(TradeScreenTest, AClickPicksAndAClickOnAnotherCellPutsWhileADragMovesAtOnce)
{
    TradeScreen& trade = Open(10, Ids(4));
    // Click, click: the picked entry leaves the list, the icon follows the mouse, the drop button
    // shows; the second click puts it into the offer.
    ClickAt(StorageCell(1));
    ASSERT_TRUE(trade.GetHeldStuff());
    EXPECT_EQ(trade.GetHeldStuff()->GetId(), 2u);
    // The storage list drops the picked entry while the container keeps all four items until the
    // item is put.
    EXPECT_EQ(trade.GetList(0)->GetItemCount(), 3);
    EXPECT_EQ(Frame(0).size(), 4u) << "the picked item stays in its container";
    EXPECT_TRUE(trade.GetDragIcon());
    EXPECT_TRUE(Visible("dropbutton"));
    MoveTo(OfferCell(0));
    // The drag icon is placed in the same centre-relative layout coordinates as OfferCell, so it
    // follows the mouse exactly.
    const Vector3 icon = trade.GetDragIcon()->GetPosition();
    EXPECT_FLOAT_EQ(icon.x, static_cast<float>(OfferCell(0).first));
    EXPECT_FLOAT_EQ(icon.y, static_cast<float>(OfferCell(0).second));
    Button(SDL_BUTTON_LEFT, true);
    Button(SDL_BUTTON_LEFT, false);
    EXPECT_FALSE(trade.GetHeldStuff());
    EXPECT_FALSE(trade.GetDragIcon());
    EXPECT_FALSE(Visible("dropbutton"));
    // Putting into the offer removes item 2 from the storage; items 1, 3 and 4 keep their order.
    EXPECT_EQ(Frame(0), (std::vector<uint64_t>{1, 3, 4}));
    EXPECT_EQ(Frame(1), (std::vector<uint64_t>{2}));

    // A drag: pressed on a storage cell, released over the offer.
    MoveTo(StorageCell(0));
    Button(SDL_BUTTON_LEFT, true);
    MoveTo(OfferCell(1));
    Button(SDL_BUTTON_LEFT, false);
    EXPECT_FALSE(trade.GetHeldStuff());
    EXPECT_EQ(Frame(0), (std::vector<uint64_t>{3, 4}));
    EXPECT_EQ(Frame(1), (std::vector<uint64_t>{2, 1}));
    // The put and the drag each sent one offer. The pick sent none, since Open had cleared m_sent.
    EXPECT_EQ(Sent(MessageId::kTradeOffer).size(), 2u);
}

// Four items in a storage of three places: one right click leaves the storage full with an item
// in the offer.
TEST_F(TradeScreenTest, AFullFrameRefusesAPickedItemWhileItsOwnFrameTakesItBack)
{
    // The storage starts at four items in three places.
    TradeScreen& trade = Open(3, Ids(4));
    // After this right click the storage is 3/3, full, and the offer holds item 1.
    ClickAt(StorageCell(0), SDL_BUTTON_RIGHT);
    ASSERT_EQ(Frame(0), (std::vector<uint64_t>{2, 3, 4}));
    ASSERT_EQ(Frame(1), (std::vector<uint64_t>{1}));
    m_sent.clear();

    ClickAt(OfferCell(0));
    ASSERT_TRUE(trade.GetHeldStuff());
    // The storage is full while the picked item still counts in the offer, so the put is refused
    // and nothing is sent.
    ClickAt(StorageCell(1));
    EXPECT_TRUE(trade.GetHeldStuff()) << "the full storage refuses the item";
    EXPECT_EQ(Frame(0), (std::vector<uint64_t>{2, 3, 4}));
    EXPECT_TRUE(Sent(MessageId::kTradeOffer).empty());

    // Offer cell 2 is empty, but the offer is the held item's own frame, so it takes the item
    // back. The offer is sent again even though its contents did not change.
    ClickAt(OfferCell(2));
    EXPECT_FALSE(trade.GetHeldStuff()) << "the frame it came from takes it back";
    EXPECT_EQ(Frame(1), (std::vector<uint64_t>{1}));
    EXPECT_EQ(trade.GetList(1)->GetItemCount(), 1);
    EXPECT_EQ(Sent(MessageId::kTradeOffer).size(), 1u);
}

TEST_F(TradeScreenTest, ARightClickMovesIntoAFullOfferButNotWhileAnItemIsPicked)
{
    TradeScreen& trade = Open(3, Ids(5));
    // Each right click on cell 0 moves the storage's current first item, giving 1, 2 and 3 in
    // turn.
    for (int i = 0; i < 3; ++i)
        ClickAt(StorageCell(0), SDL_BUTTON_RIGHT);
    ASSERT_EQ(Frame(1), (std::vector<uint64_t>{1, 2, 3}));
    EXPECT_EQ(trade.GetCountText(1)->GetCaptionColor(), TradeScreen::kFullCountColor);

    ClickAt(StorageCell(0), SDL_BUTTON_RIGHT);
    EXPECT_EQ(Frame(1), (std::vector<uint64_t>{1, 2, 3, 4})) << "a right click ignores the offer's room";
    EXPECT_EQ(Caption("countvalue2"), "4/3");

    // With an item in the hand a right click moves nothing; the right button's release puts the
    // picked item back.
    ClickAt(StorageCell(0));
    ASSERT_TRUE(trade.GetHeldStuff());
    ASSERT_EQ(trade.GetList(0)->GetItemCount(), 0);
    m_sent.clear();
    // The right click over the offer moves nothing while an item is held. Only the right button's
    // release acts, by putting item 5 back.
    ClickAt(OfferCell(0), SDL_BUTTON_RIGHT);
    EXPECT_EQ(Frame(1), (std::vector<uint64_t>{1, 2, 3, 4}));
    EXPECT_EQ(Frame(0), (std::vector<uint64_t>{5}));
    EXPECT_FALSE(trade.GetHeldStuff()) << "released right button: put back";
    EXPECT_FALSE(trade.GetDragIcon());
    EXPECT_EQ(trade.GetList(0)->GetItemCount(), 1) << "the entry shows again";
    EXPECT_TRUE(Sent(MessageId::kTradeOffer).empty());
}

TEST_F(TradeScreenTest, MovingAllStopsAtTheOtherFramesRoomAndPutsAPickedItemBackFirst)
{
    TradeScreen& trade = Open(3, Ids(5));
    // Storage 5/3, offer 0/3: three move, two stay.
    ClickAt(StorageCell(3));
    ASSERT_TRUE(trade.GetHeldStuff());
    // With the offer at 0/3, only items 1 to 3 fit. The put-back item 4 keeps its place ahead of
    // 5.
    trade.MoveAll(TradeScreen::kStorageFrame);
    EXPECT_FALSE(trade.GetHeldStuff());
    EXPECT_EQ(Frame(1), (std::vector<uint64_t>{1, 2, 3}));
    EXPECT_EQ(Frame(0), (std::vector<uint64_t>{4, 5}));
    EXPECT_EQ(trade.GetList(0)->GetItemCount(), 2);
    // The layout's move-all button takes the offer back.
    trade.FindComponent("moveleft")->Click(true);
    EXPECT_EQ(Frame(0), (std::vector<uint64_t>{4, 5, 1}));
    EXPECT_EQ(Frame(1), (std::vector<uint64_t>{2, 3}));
    EXPECT_EQ(Sent(MessageId::kTradeOffer).size(), 2u);
}

TEST_F(TradeScreenTest, SortingPutsThePickBackAndOrdersByKindThenPrototype)
{
    // Prototypes are assigned in turn, so ids 1 to 4 are rifle, jacket, field kit and rounds.
    TradeScreen& trade = Open(10, Ids(4));
    // Prototypes in turn: rifle (kind 1), jacket, field kit, rounds.
    ClickAt(StorageCell(1));
    trade.FindComponent("sortbutton1")->Click(true);
    EXPECT_FALSE(trade.GetHeldStuff());
    // Armour (kind 0) before the rifle (1), the kit (2) and the rounds (4).
    EXPECT_EQ(Frame(0), (std::vector<uint64_t>{2, 1, 3, 4}));
    EXPECT_EQ(trade.GetList(0)->GetItemCount(), 4);
}

TEST_F(TradeScreenTest, TheDropQuestionsYesThrowsThePickedItemAway)
{
    // The id's eight bytes all differ, so the drop body's byte order can be read off.
    TradeScreen& trade = Open(10, {0x0A0B0C0D0E0F1011ull, 7, 8});
    // The item is moved into the offer and then picked from there, so the drop has to empty the
    // offer as well.
    ClickAt(StorageCell(0), SDL_BUTTON_RIGHT);
    ClickAt(OfferCell(0));
    ASSERT_TRUE(Visible("dropbutton"));
    m_sent.clear();
    trade.FindComponent("dropbutton")->Click(true);
    Frame();
    const IntrusivePtr<Screen> box = ScreenManager::Instance().GetTopScreen();
    ASSERT_NE(dynamic_cast<MessageBoxScreen*>(box.Get()), nullptr);
    EXPECT_TRUE(m_sent.empty()) << "nothing before the answer";
    box->FindComponent("yesbutton")->Click(true);
    // Up to 60 steps for the box to leave before the trade screen is expected on top again.
    for (int i = 0; i < 60 && !TradeOnTop(); ++i)
        Frame();
    ASSERT_TRUE(TradeOnTop());

    const std::vector<IntrusivePtr<Command>> drops = Sent(MessageId::kDropStuff);
    ASSERT_EQ(drops.size(), 1u);
    // The drop body is just the item's id, lowest byte first.
    EXPECT_EQ(BodyOf(drops[0]), (std::vector<uint8_t>{0x11, 0x10, 0x0F, 0x0E, 0x0D, 0x0C, 0x0B, 0x0A}));
    EXPECT_TRUE(Frame(1).empty());
    EXPECT_EQ(Frame(0), (std::vector<uint64_t>{7, 8}));
    EXPECT_FALSE(trade.GetHeldStuff());
    EXPECT_FALSE(Visible("dropbutton"));
    // The drop is sent first and the now-empty offer second, with count 0 as 00 00.
    ASSERT_EQ(SentIds(), (std::vector<int>{MessageId::kDropStuff, MessageId::kTradeOffer}));
    EXPECT_EQ(BodyOf(Sent(MessageId::kTradeOffer)[0]), (std::vector<uint8_t>{0, 0}));
}

TEST_F(TradeScreenTest, TheServersConfirmationClosesAnOpenDropQuestionAndPutsThePickBack)
{
    // Both confirmation states close the box and undo the pick.
    for (const int state : {2, 3})
    {
        TradeScreen& trade = Open(10, Ids(3));
        // Cell 2 holds item 3; the drop button then opens its question over the trade screen.
        ClickAt(StorageCell(2));
        trade.FindComponent("dropbutton")->Click(true);
        Frame();
        ASSERT_FALSE(TradeOnTop());
        ClientScreens::Get().SetTradeState(state);
        EXPECT_TRUE(TradeOnTop()) << state;
        // The box is gone entirely, not just covered, so only the trade screen is left.
        EXPECT_EQ(ScreenManager::Instance().GetScreenCount(), 1) << state;
        EXPECT_FALSE(trade.GetHeldStuff()) << state;
        EXPECT_EQ(trade.GetList(0)->GetItemCount(), 3) << state;
        EXPECT_FALSE(Visible("dropbutton")) << state;
        EXPECT_TRUE(Sent(MessageId::kDropStuff).empty()) << state;
        // The screen is removed so the next state starts from a fresh Open.
        ScreenManager::Instance().RemoveScreen(m_trade);
    }
}

TEST_F(TradeScreenTest, TheDealsButtonsSendConfirmAgreeDisagreeAndCancel)
{
    TradeScreen& trade = Open(10, Ids(3));
    // One item is offered, which is still not enough to enable the trade button.
    trade.OnFrameClick(TradeScreen::kStorageFrame, 0, false);
    ASSERT_FALSE(Enabled("tradebutton")) << "the partner has not said how much room he has";
    // An empty partner offer with 5 free places gives the one offered item room.
    trade.OnTradeUpdate(Container(900, 10, {}), 5);
    m_sent.clear();
    ASSERT_TRUE(Enabled("tradebutton"));
    trade.FindComponent("tradebutton")->Click(true);
    EXPECT_EQ(trade.GetState(), 2);
    // The server's state 3 is what makes the agree button visible.
    ClientScreens::Get().SetTradeState(3);
    trade.FindComponent("agreebutton")->Click(true);
    EXPECT_EQ(trade.GetState(), 3) << "an answer leaves the state to the server";
    trade.FindComponent("disagreebutton")->Click(true);
    trade.FindComponent("okbutton")->Click(true);
    // One request per button in click order; none of them changes the state by itself.
    EXPECT_EQ(SentIds(), (std::vector<int>{MessageId::kTradeConfirm, MessageId::kTradeAgree, MessageId::kTradeDisagree,
                                           MessageId::kTradeCancel}));
    EXPECT_TRUE(TradeOnTop()) << "cancel leaves the screen to the server";
}

TEST_F(TradeScreenTest, TheHandlersReachTheStandingScreenAndTheChatShowsQueuedMessages)
{
    TradeScreen& trade = Open(10, Ids(3));
    trade.OnFrameClick(TradeScreen::kStorageFrame, 0, false);
    // State 3 is set first so the reset to 0 by the partner's update can be seen.
    trade.SetState(3);
    ClientScreens::Get().OnTradeUpdate(Container(900, 6, {41, 42}), 4);
    EXPECT_EQ(trade.GetState(), 0) << "a changed partner offer starts the offering again";
    EXPECT_EQ(Frame(2), (std::vector<uint64_t>{41, 42}));
    EXPECT_EQ(trade.GetPartnerFreePlaces(), 4);
    EXPECT_EQ(trade.GetList(2)->GetItemCount(), 2);
    // The partner's count shows its two items against its own capacity of 6, not the storage's 10.
    EXPECT_EQ(Caption("countvalue3"), "2/6");

    trade.SetState(2);
    // The new storage holds ids 41 and 42 as well. The own offer is expected empty afterwards
    // while state 2 stays.
    EXPECT_TRUE(ClientScreens::Get().SetTradeOwnContainer(Container(500, 10, {41, 42, 2, 3})));
    EXPECT_EQ(trade.GetState(), 2) << "a new storage keeps the state";
    EXPECT_EQ(Frame(0), (std::vector<uint64_t>{41, 42, 2, 3}));
    EXPECT_TRUE(Frame(1).empty());

    // Later lines are checked from this count on, whatever the chat held before.
    const int lines = trade.GetChatBox()->GetLineCount();
    ClientScreens::Get().AddTradeChatLine("done");
    EXPECT_EQ(trade.GetChatBox()->GetLine(lines), "done");
    ChatMessageQueue::Instance().Push(MakeIntrusive<ChatMessage>("Carla", "", "two for one?"));
    ChatMessageQueue::Instance().Push(MakeIntrusive<ChatMessage>("Carla", "", "deal"));
    // After one step two new lines exist: "done" at `lines` and the first queued message at lines
    // + 1. The second queued message needs a second step.
    Frame();
    ASSERT_EQ(trade.GetChatBox()->GetLineCount(), lines + 2) << "one message per step";
    EXPECT_NE(trade.GetChatBox()->GetLine(lines + 1).find("two for one?"), std::string::npos);
    Frame();
    EXPECT_NE(trade.GetChatBox()->GetLine(lines + 2).find("deal"), std::string::npos);

    // The say button sends the input through the chat's receiver rules and empties the box.
    m_sent.clear();
    Advance(10000);
    // The "/w" form names the receiver. The server decode below expects the receiver and the
    // remaining text as separate fields.
    trade.FindComponent("inputbox")->SetCaption("/w Carla two for one");
    trade.FindComponent("saybutton")->Click(true);
    ASSERT_EQ(SentIds(), (std::vector<int>{MessageId::kChat}));
    EXPECT_EQ(Caption("inputbox"), "");
    EXPECT_EQ(testsupport::DecodeWithServer(MessageId::kChat, BodyOf(m_sent[0]), "[v['receiver'], v['text']]"),
              "[\"Carla\", \"two for one\"] complete");
}

/// A message body of `prefix` followed by `container`'s wire record.
testsupport::WireBytes WithContainer(testsupport::WireBytes prefix, const GameContainer& container)
{
    // The container writes its wire record into a memory file, which is then copied byte by byte
    // behind the prefix.
    MemoryFile file;
    container.Write(file);
    for (int64_t i = 0; i < file.GetSize(); ++i)
        prefix.U8(file.GetData()[i]);
    return prefix;
}

// The server's trade messages through their handlers: a partner offer beyond the own room is shown
// and keeps the trade off; the confirm asks, the result goes to the chat, a new storage replaces
// the shown one.
TEST_F(TradeScreenTest, TheServersMessagesReachTheScreenThroughTheirHandlers)
{
    using testsupport::Received;
    using testsupport::WireBytes;
    TradeScreen& trade = Open(3, Ids(2));
    // Message 85's body is a u16 of the partner's free places, 9 here, followed by the partner's
    // container with three items.
    ASSERT_TRUE(Proceed_Trade_Offer(Received(85, WithContainer(WireBytes().U16(9), *Container(900, 10, {71, 72, 73})))));
    EXPECT_EQ(Frame(2), (std::vector<uint64_t>{71, 72, 73}));
    EXPECT_EQ(trade.GetPartnerFreePlaces(), 9);
    EXPECT_FALSE(Enabled("tradebutton"));
    // Two stored plus three offered is five against a capacity of 3, so 2 places are missing.
    EXPECT_EQ(Caption("errorinfo"), FormatText(Text("Screen.Trade.MsgErrOwnContainerSmall"), {2}));

    (void)Proceed_Trade_Confirm(Received(82));
    EXPECT_EQ(trade.GetState(), 3);
    EXPECT_TRUE(Visible("agreebutton"));
    const int lines = trade.GetChatBox()->GetLineCount();
    (void)Proceed_Trade_Disagree(Received(84));
    EXPECT_EQ(trade.GetState(), 0);
    EXPECT_EQ(trade.GetChatBox()->GetLine(lines), Text("Screen.Trade.MsgOpponentDisagree"));

    trade.OnFrameClick(TradeScreen::kStorageFrame, 0, false);
    ASSERT_EQ(Frame(1).size(), 1u);
    // The new container gets the storage's own owner id.
    const uint64_t storageOwner = OwnPlayerData::Instance().GetStorage()->GetOwnerId();
    // Message 78 with a container of the same owner replaces both the shown storage and the
    // player's stored one, and the offer empties.
    ASSERT_TRUE(Proceed_Trade_Container(Received(78, WithContainer(WireBytes(), *Container(storageOwner, 3, {72})))));
    EXPECT_EQ(Frame(0), (std::vector<uint64_t>{72}));
    EXPECT_TRUE(Frame(1).empty());
    EXPECT_EQ(IdsOf(*OwnPlayerData::Instance().GetStorage()), (std::vector<uint64_t>{72}));
}

TEST_F(TradeScreenTest, TheAcceptOpensTheScreenBehindTheTransition)
{
    ClientScreens::Get().SwitchToTradeScreen();
    // Up to 300 steps for the transition to bring the trade screen up.
    for (int i = 0; i < 300 && !FindTradeScreen(); ++i)
        Frame();
    ASSERT_NE(FindTradeScreen(), nullptr);
    EXPECT_EQ(FindTradeScreen()->GetState(), 0);
    EXPECT_FALSE(GameClient::Instance().IsHeld());
}

TEST_F(TradeScreenTest, ATradeWithBothOffersIsSavedAsAPicture)
{
    TradeScreen& trade = Open(12, Ids(9));
    // The first call offers item 1. The second offers the entry then at index 1, which is item 3
    // since item 2 has moved up.
    trade.OnFrameClick(TradeScreen::kStorageFrame, 0, false);
    trade.OnFrameClick(TradeScreen::kStorageFrame, 1, false);
    trade.OnTradeUpdate(Container(900, 12, {61, 62, 63}), 1);
    // An item is held and the mouse moved off the grid, so the picture also shows the drag icon.
    ClickAt(StorageCell(2));
    MoveTo({120, 160});
    trade.AddChatLine("Carla: my rifle for your jacket?");
    const std::vector<uint32_t> pixels = DrawFrames(5);
    ASSERT_FALSE(pixels.empty());
    // The directory is created first so the save does not fail on a missing path.
    std::filesystem::create_directories(TARVIK_SCREENSHOT_DIR);
    EXPECT_TRUE(hgetest::SaveLastFrame(std::string(TARVIK_SCREENSHOT_DIR) + "/trade.png"));
}

} // namespace
