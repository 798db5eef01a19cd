// The checkout overlay over the data set (bin/data) under SDL's dummy video driver, with the lobby's
// squad and an assortment of the data set's goods: the cart grouped into lines, the cost and money
// texts and when buying is possible, taking single entries out through the list and the remove
// button, and what buying and closing ask of the shop. Clicks go through the window's input.
#include "game/screens/CheckOutScreen.h"

#include "engine/presentation/gui/GUIComponent.h"
#include "engine/presentation/gui/ListBox.h"
#include "engine/presentation/gui/ListBoxItem.h"
#include "engine/presentation/screens/ScreenManager.h"
#include "game/client/OwnPlayerData.h"
#include "game/model/faces/UnitFaceElement.h"
#include "game/model/faces/UnitFaceManager.h"
#include "game/model/faces/UnitFaceRepository.h"
#include "game/model/faces/UnitFaces.h"
#include "game/model/units/Unit.h"
#include "game/model/world/ShopAssortment.h"
#include "game/model/world/ShopCart.h"
#include "tests/game/model/world/WireBytes.h"
#include "tests/engine/presentation/WindowClick.h"
#include "tests/game/screens/LobbyFixture.h"
#include "tests/support/BuildPath.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

using testsupport::LobbyFixture;
using testsupport::WireBytes;

// The data set's goods.
constexpr uint32_t kKestrel = 1101;
constexpr uint32_t kRounds = 1301;
constexpr uint32_t kJacket = 1001;
constexpr uint32_t kRedCap = 19;       // slot 8
constexpr uint32_t kGreenJacket = 31;  // slot 11
constexpr uint32_t kBackpack = 32;     // slot 12
constexpr uint32_t kInitiative = 1;
constexpr uint32_t kExtraExp = 2;

using Offers = std::vector<std::pair<uint16_t, uint32_t>>;

/// An assortment whose three parts offer `items`, `elements` and `abilities` (id, price), each
/// part's ids in its root category.
IntrusivePtr<ShopAssortment> MakeAssortment(const Offers& items, const Offers& elements, const Offers& abilities)
{
    const auto part = [](const Offers& offers) {
        WireBytes bytes;
        bytes.U16(offers.size());
        for (const auto& [id, price] : offers)
            bytes.U16(id).U32(price).U32(0);
        bytes.Str("root").U32(0).U16(offers.size());
        for (const auto& offer : offers)
            bytes.U16(offer.first);
        bytes.U16(0);
        return bytes;
    };
    WireBytes bytes;
    bytes.U32(7).U16(3).Append(part(items)).Append(part(elements)).Append(part(abilities));
    return MakeIntrusive<ShopAssortment>(*bytes.Stream());
}

IntrusivePtr<ShopAssortment> StandardAssortment()
{
    return MakeAssortment({{kKestrel, 150}, {kRounds, 20}, {kJacket, 300}},
                          {{kRedCap, 50}, {kGreenJacket, 80}, {kBackpack, 60}}, {{kInitiative, 500}, {kExtraExp, 40}});
}

class CheckOutScreenTest : public LobbyFixture
{
protected:
    void SetUp() override
    {
        LobbyFixture::SetUp();
        const char* names[] = {"Ann", "Ben", "Cid"};
        for (int slot = 0; slot < 3; ++slot)
        {
            Unit& unit = *OwnPlayerData::Instance().GetSquadUnit(slot);
            unit.SetName(names[slot]);
            for (const uint32_t element : {1u + static_cast<uint32_t>(slot), 11u, 15u, 61u, 16u, 17u, 18u})
                ASSERT_TRUE(SetFaceElement(unit.GetFace(), element, 0)) << element;
        }
        OwnPlayerData::Instance().SetShopAssortment(StandardAssortment());
        m_cart = MakeIntrusive<ShopCart>(101, 102, 103);
    }

    void TearDown() override
    {
        m_screen = nullptr;
        LobbyFixture::TearDown();
    }

    /// The overlay on the cart, pushed as the shop pushes it, with its calls to the shop recorded.
    CheckOutScreen& Open(uint64_t money)
    {
        CheckOutActions actions;
        actions.buy = [this] { m_calls.push_back(std::string("buy") + (Shown() ? " over the shop" : "")); };
        actions.close = [this] { m_calls.push_back(std::string("close") + (Shown() ? " over the shop" : "")); };
        m_screen = OpenCheckOutScreen(m_cart, money, std::move(actions));
        EXPECT_NE(m_screen, nullptr);
        Frame();
        return *m_screen;
    }

    void Fill(std::initializer_list<std::pair<int, uint32_t>> goods, int unit = 0)
    {
        for (const auto& [section, id] : goods)
            ASSERT_TRUE(m_cart->Add(section, id, unit));
    }

    [[nodiscard]] static bool Shown()
    {
        return ScreenManager::Instance().FindScreen(CheckOutScreen::kName) != nullptr;
    }

    /// A left click at the layout point (origin at the screen's centre) through the window's input.
    static void ClickAt(int x, int y)
    {
        testsupport::ClickThroughWindow(x, y, &Frame);
        // Away, so that the next click starts with the mouse coming in.
        hgetest::InjectMouseMove(2, 2);
        Frame();
    }

    /// A click on the visible list row (0..4).
    static void ClickRow(int row) { ClickAt(-130, 10 - 230 + 46 + row * 92); }
    static void ClickRemove() { ClickAt(175, 90); }
    static void ClickBuy() { ClickAt(175, 40); }
    static void ClickClose() { ClickAt(175, 230); }

    [[nodiscard]] std::string Caption(const char* name) const { return m_screen->FindComponent(name)->GetCaption(); }
    [[nodiscard]] bool Enabled(const char* name) const { return m_screen->FindComponent(name)->GetEnabledFlag(); }

    [[nodiscard]] std::vector<std::pair<uint32_t, uint32_t>> IdsAndCounts() const
    {
        std::vector<std::pair<uint32_t, uint32_t>> lines;
        for (const CheckOutLine& line : m_screen->GetLines())
            lines.emplace_back(line.id, line.count);
        return lines;
    }

    IntrusivePtr<ShopCart> m_cart;
    IntrusivePtr<CheckOutScreen> m_screen;
    std::vector<std::string> m_calls;
};

// Items, then each unit's elements in slot order (units 0, 1, 2), then abilities; equal ids form one
// line in the order of their first occurrence, priced from the assortment.
TEST_F(CheckOutScreenTest, EqualOffersFormOneLineWithACountInCartOrder)
{
    Fill({{0, kRounds}, {0, kKestrel}, {0, kRounds}, {0, kRounds}, {2, kExtraExp}, {2, kInitiative}, {2, kExtraExp}});
    Fill({{1, kBackpack}, {1, kRedCap}}, 2);
    Fill({{1, kBackpack}, {1, kGreenJacket}}, 0);
    const std::vector<CheckOutLine> expected = {
        {0, 0, kRounds, 3, 20},      {0, 0, kKestrel, 1, 150},    {1, 0, kGreenJacket, 1, 80}, {1, 0, kBackpack, 1, 60},
        {1, 2, kRedCap, 1, 50},      {1, 2, kBackpack, 1, 60},    {2, 0, kExtraExp, 2, 40},    {2, 0, kInitiative, 1, 500},
    };
    EXPECT_EQ(CheckOutScreen::BuildLines(*m_cart, StandardAssortment().Get()), expected);

    CheckOutScreen& screen = Open(5000);
    EXPECT_EQ(screen.GetLines(), expected);
    ASSERT_EQ(screen.GetList()->GetItemCount(), 8);
    EXPECT_EQ(screen.GetList()->GetItem(0)->GetId(), kRounds);
    EXPECT_FALSE(screen.GetList()->GetItem(0)->GetHint().empty()) << "an item line shows the item's hint";
    EXPECT_FALSE(screen.GetList()->GetItem(7)->GetHint().empty()) << "an ability line shows its name";
    EXPECT_EQ(Caption("costvalue"), std::to_string(3 * 20 + 150 + 80 + 60 + 50 + 60 + 2 * 40 + 500));
    EXPECT_TRUE(CheckOutScreen::BuildLines(ShopCart(1, 2, 3), StandardAssortment().Get()).empty());
}

// Each unit's figure wears its own carted elements and nothing of the others'; the squad's own
// faces stay as they were.
TEST_F(CheckOutScreenTest, EachUnitsFigureWearsItsOwnCartedElements)
{
    Fill({{1, kRedCap}}, 0);
    Fill({{1, kGreenJacket}}, 2);
    CheckOutScreen& screen = Open(1000);
    ASSERT_NE(screen.GetFigure(0), nullptr);
    ASSERT_NE(screen.GetFigure(2), nullptr);
    EXPECT_TRUE(screen.GetFigure(0)->GetFace().HasElement(kRedCap));
    EXPECT_FALSE(screen.GetFigure(0)->GetFace().HasElement(kGreenJacket));
    EXPECT_TRUE(screen.GetFigure(2)->GetFace().HasElement(kGreenJacket));
    EXPECT_FALSE(screen.GetFigure(2)->GetFace().HasElement(kRedCap));
    EXPECT_FALSE(screen.GetFigure(1)->GetFace().HasElement(kRedCap));
    EXPECT_TRUE(screen.GetFigure(1)->GetFace().HasElement(61)) << "the unit's own hair stays";
    EXPECT_FALSE(OwnPlayerData::Instance().GetSquadUnit(0)->GetFace().HasElement(kRedCap));
    EXPECT_EQ(IdsAndCounts(), (std::vector<std::pair<uint32_t, uint32_t>>{{kRedCap, 1}, {kGreenJacket, 1}}));
    EXPECT_EQ(screen.GetLines()[1].unit, 2);
    const IntrusivePtr<UnitFaceElement> cap = UnitFaceRepository::Instance().FindElement(kRedCap);
    ASSERT_NE(cap, nullptr);
    EXPECT_EQ(screen.GetList()->GetItem(0)->GetHint(), GetFaceElementHintText(*cap));
}

// Buying needs a cost of at least 1 that the money covers, compared in 64 bits: a cart of two
// offers at 2^31 costs 2^32, neither wrapped nor cut.
TEST_F(CheckOutScreenTest, BuyIsPossibleOnlyWhenTheMoneyCoversACost)
{
    struct Case
    {
        const char* what;
        Offers items;
        std::vector<uint32_t> carted;
        uint64_t money;
        std::string cost;
        bool buy;
    };
    const Case cases[] = {
        {"an empty cart", {{kKestrel, 150}}, {}, 1000, "0", false},
        {"money equal to the cost", {{kKestrel, 150}, {kRounds, 20}}, {kKestrel, kRounds, kRounds}, 190, "190", true},
        {"one less", {{kKestrel, 150}, {kRounds, 20}}, {kKestrel, kRounds, kRounds}, 189, "190", false},
        {"free goods", {{kKestrel, 0}}, {kKestrel}, 1000, "0", false},
        {"a cost above 2^32 - 1, covered", {{kKestrel, 0x80000000u}}, {kKestrel, kKestrel}, 0x100000000ull, "4294967296",
         true},
        {"a cost above 2^32 - 1, one short", {{kKestrel, 0x80000000u}}, {kKestrel, kKestrel}, 0xFFFFFFFFull, "4294967296",
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        OwnPlayerData::Instance().SetShopAssortment(MakeAssortment(c.items, {}, {}));
        m_cart->Clear();
        for (const uint32_t id : c.carted)
            ASSERT_TRUE(m_cart->Add(0, id, 0));
        Open(c.money);
        EXPECT_EQ(Caption("cashvalue"), std::to_string(c.money));
        EXPECT_EQ(Caption("costvalue"), c.cost);
        EXPECT_EQ(Enabled("buybutton"), c.buy);
        EXPECT_FALSE(Enabled("removebutton")) << "nothing is selected yet";
        m_screen->Close(nullptr);
        for (int i = 0; i < 30 && Shown(); ++i)
            Frame();
    }

    // A new shop answer while the overlay stands brings other money.
    OwnPlayerData::Instance().SetShopAssortment(StandardAssortment());
    m_cart->Clear();
    Fill({{0, kJacket}});
    CheckOutScreen& screen = Open(299);
    EXPECT_FALSE(Enabled("buybutton"));
    screen.SetMoney(0x123456789ull);
    EXPECT_EQ(Caption("cashvalue"), "4886718345");
    EXPECT_TRUE(Enabled("buybutton"));
}

// Removing from a line of three leaves a line of two in the same place and selected; removing the
// last line's only entry moves the selection to the new last line; an emptied list selects nothing.
TEST_F(CheckOutScreenTest, RemoveTakesOneEntryOfTheSelectedLine)
{
    Fill({{0, kKestrel}, {0, kKestrel}, {0, kKestrel}, {0, kRounds}, {2, kInitiative}});
    CheckOutScreen& screen = Open(10000);
    ClickRemove();
    EXPECT_EQ(m_cart->Count(0, kKestrel, 0), 3) << "nothing selected, nothing removed";

    ClickRow(0);
    EXPECT_EQ(screen.GetList()->GetSelectedIndex(), 0);
    EXPECT_TRUE(Enabled("removebutton"));
    ClickRemove();
    using Lines = std::vector<std::pair<uint32_t, uint32_t>>;
    EXPECT_EQ(IdsAndCounts(), (Lines{{kKestrel, 2}, {kRounds, 1}, {kInitiative, 1}}));
    EXPECT_EQ(screen.GetList()->GetSelectedIndex(), 0);
    EXPECT_EQ(m_cart->Count(0, kKestrel, 0), 2) << "the shop's cart itself";
    EXPECT_EQ(Caption("costvalue"), std::to_string(2 * 150 + 20 + 500));

    ClickRow(2);
    ClickRemove();
    EXPECT_EQ(IdsAndCounts(), (Lines{{kKestrel, 2}, {kRounds, 1}}));
    EXPECT_EQ(screen.GetList()->GetSelectedIndex(), 1) << "the new last line";
    EXPECT_EQ(m_cart->Count(2, 0, 0), 0);

    ClickRemove();
    ClickRemove();
    ClickRemove();
    EXPECT_TRUE(IdsAndCounts().empty());
    EXPECT_EQ(screen.GetList()->GetSelectedIndex(), -1);
    EXPECT_FALSE(Enabled("removebutton"));
    EXPECT_FALSE(Enabled("buybutton"));
    EXPECT_EQ(Caption("costvalue"), "0");
}

// A line whose offer also stands later in the cart keeps its place when one entry goes, and the
// selection stays on it: a second removal takes the same offer again.
TEST_F(CheckOutScreenTest, RemovingFromAnInterleavedLineKeepsItInPlace)
{
    Fill({{0, kKestrel}, {0, kRounds}, {0, kKestrel}, {0, kKestrel}});
    CheckOutScreen& screen = Open(10000);
    ClickRow(0);
    ClickRemove();
    using Lines = std::vector<std::pair<uint32_t, uint32_t>>;
    EXPECT_EQ(IdsAndCounts(), (Lines{{kKestrel, 2}, {kRounds, 1}}));
    EXPECT_EQ(screen.GetList()->GetSelectedIndex(), 0);
    ClickRemove();
    EXPECT_EQ(IdsAndCounts(), (Lines{{kKestrel, 1}, {kRounds, 1}}));
    EXPECT_EQ(m_cart->GetItems(0, 0), (std::vector<uint32_t>{kKestrel, kRounds}));
}

// An element line's removal empties that unit's slot only; the figure loses the element.
TEST_F(CheckOutScreenTest, RemovingAnElementLineEmptiesThatUnitsSlot)
{
    Fill({{1, kRedCap}}, 0);
    Fill({{1, kRedCap}}, 1);
    CheckOutScreen& screen = Open(1000);
    ClickRow(1);
    ClickRemove();
    EXPECT_EQ(m_cart->Count(1, 0, 0), 1);
    EXPECT_EQ(m_cart->Count(1, 0, 1), 0);
    EXPECT_FALSE(screen.GetFigure(1)->GetFace().HasElement(kRedCap));
    EXPECT_TRUE(screen.GetFigure(0)->GetFace().HasElement(kRedCap));
    EXPECT_EQ(screen.GetList()->GetSelectedIndex(), 0);
}

// A carted offer that a newer assortment no longer lists costs nothing (logged) instead of reading
// a missing offer; the line stays, so that it can still be taken out.
TEST_F(CheckOutScreenTest, AnOfferGoneFromANewerAssortmentCostsNothing)
{
    Fill({{0, kKestrel}, {0, kJacket}, {0, kJacket}});
    OwnPlayerData::Instance().SetShopAssortment(MakeAssortment({{kJacket, 300}}, {}, {}));
    Open(600);
    const std::vector<CheckOutLine> expected = {{0, 0, kKestrel, 1, 0}, {0, 0, kJacket, 2, 300}};
    EXPECT_EQ(m_screen->GetLines(), expected);
    EXPECT_EQ(Caption("costvalue"), "600");
    EXPECT_TRUE(Enabled("buybutton"));
    EXPECT_TRUE(Logged("ShopPart: ShopItem not found. id: 1101"));
}

// Buy asks the shop to send the cart and leave, then the overlay goes; close asks the shop to
// rebuild its list, then the overlay goes. Both reach the shop while the overlay still stands.
TEST_F(CheckOutScreenTest, BuyAndCloseCallTheShopThenClose)
{
    Fill({{0, kRounds}});
    Open(10);
    ClickBuy();
    EXPECT_TRUE(m_calls.empty()) << "money short: the button is disabled";
    EXPECT_TRUE(Shown());
    m_screen->SetMoney(20);
    ClickBuy();
    EXPECT_EQ(m_calls, (std::vector<std::string>{"buy over the shop"}));
    for (int i = 0; i < 30 && Shown(); ++i)
        Frame();
    EXPECT_FALSE(Shown());
    EXPECT_EQ(m_cart->Count(0, kRounds, 0), 1) << "the checkout leaves the cart to the shop";

    m_calls.clear();
    Open(0);
    ClickClose();
    EXPECT_EQ(m_calls, (std::vector<std::string>{"close over the shop"}));
    for (int i = 0; i < 30 && Shown(); ++i)
        Frame();
    EXPECT_FALSE(Shown());
    EXPECT_EQ(OpenCheckOutScreen(nullptr, 0, {}), nullptr);
}

// The overlay with items, elements of two units and abilities; the picture is kept in the build tree.
TEST_F(CheckOutScreenTest, Picture)
{
    Fill({{0, kKestrel}, {0, kRounds}, {0, kRounds}, {0, kRounds}, {2, kInitiative}});
    Fill({{1, kRedCap}}, 0);
    Fill({{1, kGreenJacket}}, 2);
    CheckOutScreen& screen = Open(5000);
    ClickRow(1);
    const std::vector<uint32_t> pixels = DrawFrames(5);
    ASSERT_FALSE(pixels.empty());
    std::filesystem::create_directories(TARVIK_SCREENSHOT_DIR);
    EXPECT_TRUE(hgetest::SaveLastFrame(std::string(TARVIK_SCREENSHOT_DIR) + "/checkout.png"));
    EXPECT_EQ(screen.GetList()->GetItemCount(), 5);
}

} // namespace
