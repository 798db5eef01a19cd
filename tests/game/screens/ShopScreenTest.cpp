// The shop over the data set (bin/data: layout, language, item and ability prototypes, face
// elements) under SDL's dummy video driver, with the lobby's squad and every request recorded: the
// pages, categories and units, the grid rebuilt or redrawn in place, the cart's money and free
// place rules, the close bodies as the test game server's own decoder reads them, and pictures.
#include "game/screens/ShopScreen.h"

#include "engine/presentation/gui/GUIComponent.h"
#include "engine/presentation/gui/ListBox.h"
#include "engine/presentation/gui/ListBoxItem.h"
#include "engine/presentation/scene/Node.h"
#include "engine/presentation/screens/MessageBoxScreen.h"
#include "engine/presentation/screens/ScreenManager.h"
#include "engine/presentation/text/LanguageManager.h"
#include "engine/core/TextFormat.h"
#include "game/client/ClientScreens.h"
#include "game/client/GameClient.h"
#include "game/client/MessageIds.h"
#include "game/client/TradeHandlers.h"
#include "game/model/faces/UnitFaceRepository.h"
#include "game/model/faces/UnitFaces.h"
#include "game/model/items/Stuff.h"
#include "game/model/prototypes/PrototypeRepository.h"
#include "game/model/world/ShopAssortment.h"
#include "game/model/world/ShopCart.h"
#include "game/screens/CheckOutScreen.h"
#include "game/screens/GameClientScreens.h"
#include "game/screens/ShopRules.h"
#include "tests/game/screens/HeldSounds.h"
#include "tests/game/screens/LobbyFixture.h"
#include "tests/support/BuildPath.h"
#include "tests/support/HexText.h"
#include "tests/support/ProgramRun.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::LobbyFixture;
using testsupport::WireBytes;

/// A category of the hand-made assortment.
struct Category
{
    // Caption of the category's button; the root's name becomes the tab caption, as in "Goods" and
    // "Looks" on the tabs.
    std::string name;
    // Picks the button's hint text: Goods with 0 gets the text of "Screen.Shop.hintcategory00",
    // and Ammunition with 4 gets that of "Screen.Shop.hintcategory04".
    uint32_t hint = 0;
    // Offer ids in list order. An id may have no offer or prototype (4444 among the hats, 77 among
    // the abilities), and the tests expect no cell for it.
    std::vector<uint16_t> ids;
    // The root's children are the category buttons and their children the sub-category buttons; no
    // deeper level is used here.
    std::vector<Category> children;
};

// One page of the shop. The order of the parts in the vector is the page index: items 0, elements
// 1, abilities 2.
struct Part
{
    /// (id, price)
    std::vector<std::pair<uint16_t, uint32_t>> offers;
    // Tree whose root carries the tab's name and hint; its own ids list stays empty here.
    Category root;
};

// Depth-first: a category's name, hint and ids go out before its children, each list preceded by
// its count as a 16-bit number.
void WriteCategory(WireBytes& bytes, const Category& category)
{
    // The count comes from the vector's size and is written narrowed to 16 bits, followed by the
    // ids themselves.
    bytes.Str(category.name).U32(category.hint).U16(category.ids.size());
    for (uint16_t id : category.ids)
        bytes.U16(id);
    bytes.U16(category.children.size());
    for (const Category& child : category.children)
        WriteCategory(bytes, child);
}

// Byte layout read by ShopAssortment: the stamp, the count of parts, then per part its offer
// count, each offer's id, price and a zero 32-bit field, and finally the category tree.
WireBytes AssortmentBytes(uint32_t stamp, const std::vector<Part>& parts)
{
    WireBytes bytes;
    // Each test gives its own stamp (7 to 12); the stamp is written first, then the number of
    // parts.
    bytes.U32(stamp).U16(parts.size());
    for (const Part& part : parts)
    {
        bytes.U16(part.offers.size());
        for (const auto& [id, price] : part.offers)
            bytes.U16(id).U32(price).U32(0);
        WriteCategory(bytes, part.root);
    }
    return bytes;
}

// Builds the assortment by reading the written bytes through ShopAssortment's stream constructor,
// not by filling its fields one by one.
IntrusivePtr<ShopAssortment> MakeAssortment(uint32_t stamp, const std::vector<Part>& parts)
{
    return MakeIntrusive<ShopAssortment>(*AssortmentBytes(stamp, parts).Stream());
}

/// Every offer of `ids` at the price `price`.
std::vector<std::pair<uint16_t, uint32_t>> Offers(const std::vector<uint16_t>& ids, uint32_t price)
{
    // One pair per id in input order; a repeated id gives a repeated offer.
    std::vector<std::pair<uint16_t, uint32_t>> offers;
    for (uint16_t id : ids)
        offers.emplace_back(id, price);
    return offers;
}

// Item prototype ids of the data set. The tests rely on their relations: Rounds fit the Kestrel,
// Grenades the Hornet, the ScopeKit and HornetKit fit the Kestrel, the Kestrel needs level 2 and
// the Chip level 4.
constexpr uint16_t kKestrel = 1101;
constexpr uint16_t kWasp = 1104;
constexpr uint16_t kHornet = 1107;
constexpr uint16_t kRounds = 1301;
constexpr uint16_t kRockets = 1302;
constexpr uint16_t kGrenades = 1303;
constexpr uint16_t kJacket = 1001;
constexpr uint16_t kChip = 1601;
constexpr uint16_t kScopeKit = 1701;
constexpr uint16_t kHornetKit = 1705;
constexpr uint16_t kMedkit = 1201;
// Face element ids. The women's hat is left out for the male player, and the eternal jacket is
// never sold.
constexpr uint16_t kRedCap = 19;
constexpr uint16_t kMensBeret = 33;
constexpr uint16_t kWomensHat = 34;
constexpr uint16_t kGreenJacket = 31;
constexpr uint16_t kEternalJacket = 35;
// One price per page, so a cart total is a count times a price, e.g. two Rounds cost 200.
constexpr uint32_t kItemPrice = 100;
constexpr uint32_t kElementPrice = 50;
constexpr uint32_t kAbilityPrice = 30;

/// Items: "Weapons" (with "Rifles" and "Launchers"), "Ammunition", "Armour", "Mixed"; elements:
/// "Hats" and "Clothes"; abilities: "All".
std::vector<Part> StandardParts()
{
    // Items page: every item is offered at kItemPrice.
    Part items;
    items.offers = Offers({kKestrel, kWasp, kHornet, kRounds, kRockets, kGrenades, kJacket, kChip, kScopeKit, kHornetKit,
                           kMedkit},
                          kItemPrice);
    // The root has hint 0 and no ids of its own; its four children become the four visible
    // category buttons.
    items.root = {"Goods", 0, {}, {}};
    // Weapons lists ids but has sub-categories, and the list shows the chosen sub-category's ids:
    // at the opening only the Kestrel from Rifles.
    items.root.children.push_back({"Weapons", 3, {kKestrel, kWasp, kHornet}, {{"Rifles", 3, {kKestrel}, {}},
                                                                                {"Launchers", 3, {kWasp, kHornet}, {}}}});
    // Ammunition has no sub-categories, so the sub-category buttons are hidden when it is chosen.
    items.root.children.push_back({"Ammunition", 4, {kRounds, kRockets, kGrenades}, {}});
    items.root.children.push_back({"Armour", 5, {kJacket, kChip}, {}});
    // Mixed repeats ids from other categories; an id may stand in several categories. It mixes
    // armour, weapons, upgrades and a medkit for the preview tests.
    items.root.children.push_back(
        {"Mixed", 6, {kKestrel, kRounds, kRockets, kScopeKit, kHornetKit, kJacket, kMedkit, kHornet}, {}});
    Part elements;
    // Elements page: each element at kElementPrice, the eternal jacket included, so only the
    // shop's own rule keeps it off the list.
    elements.offers = Offers({kRedCap, kMensBeret, kWomensHat, kGreenJacket, kEternalJacket}, kElementPrice);
    elements.root = {"Looks", 1, {}, {}};
    // 4444 has no offer and the women's hat does not fit the player, so this category shows only
    // the red cap and the men's beret.
    elements.root.children.push_back({"Hats", 8, {kRedCap, kMensBeret, kWomensHat, 4444}, {}});
    elements.root.children.push_back({"Clothes", 9, {kGreenJacket, kEternalJacket}, {}});
    Part abilities;
    abilities.offers = Offers({1, 2, 3}, kAbilityPrice);
    // Abilities: a single sub-tree "All"; id 77 is not offered, so the list is {1, 2, 3}.
    abilities.root = {"Abilities", 2, {}, {{"All", 10, {1, 2, 3, 77}, {}}}};
    // The part order fixes the pages: 0 items, 1 elements, 2 abilities.
    return {items, elements, abilities};
}

/// What the test game server's shop decoder reads from a close body, as JSON.
std::string DecodedCart(const std::vector<uint8_t>& body)
{
    // The body goes to the shop script as hex on its command line, with "cart" selecting what it
    // decodes.
    const std::string hex = testsupport::HexOf(body);
    const testsupport::ProgramResult run =
        testsupport::RunProgram(TARVIK_PYTHON, {std::string(TARVIK_TESTSERVER_DIR) + "/shop.py", "cart", hex}, ".");
    // Trailing newlines are cut so the output compares exactly with the JSON literals in the
    // tests.
    std::string out = run.output;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

// Number of nodes under a cell's picture. The tests count marks by the change in it (relation
// mark, basket, count). A null node or a node without a child list counts 0.
size_t ChildCount(const IntrusivePtr<Node>& node)
{
    return node && node->GetChildren() ? node->GetChildren()->size() : 0;
}

// The lobby's state plus loaded prototypes and faces, the game's screens installed and an
// assortment with stamp 7.
class ShopFixture : public LobbyFixture
{
protected:
    // Prototypes and faces are loaded before any shop is built; the assortment is set last, so
    // every test starts from the standard parts unless it replaces them.
    void SetUp() override
    {
        LobbyFixture::SetUp();
        PrototypeRepository::Instance().LoadAll();
        UnitFaceRepository::Instance().Load();
        ClientScreens::Install(std::make_unique<GameClientScreens>());
        OwnPlayerData::Instance().SetShopAssortment(MakeAssortment(7, StandardParts()));
    }

    // The screens are dropped before the face and prototype repositories are destroyed; the lobby
    // fixture then tears down the rest.
    void TearDown() override
    {
        ClientScreens::Install(nullptr);
        ScreenManager::DestroyInstance();
        UnitFaceRepository::DestroyInstance();
        PrototypeRepository::DestroyInstance();
        LobbyFixture::TearDown();
    }

    /// The shop as its opener builds it, with this money and these free places.
    static IntrusivePtr<ShopScreen> Open(uint64_t money = 10000, uint16_t freePlaces = 10)
    {
        // Refresh carries the money and free places before the shop is added; with no arguments
        // there are 10000 coins and 10 places.
        IntrusivePtr<ShopScreen> shop = MakeIntrusive<ShopScreen>();
        shop->Refresh(money, freePlaces);
        ScreenManager::Instance().AddScreen(shop, 0);
        return shop;
    }

    // Ids of every item of a page's list in order, whether or not that page is the current one.
    static std::vector<int64_t> ListIds(const ShopScreen& shop, int page)
    {
        std::vector<int64_t> ids;
        const ListBox& list = *shop.GetList(page);
        for (int index = 0; index < list.GetItemCount(); ++index)
            ids.push_back(list.GetItem(index)->GetId());
        return ids;
    }

    /// Selects the entry of `id` in the current page's list as a click in the list does.
    static void ClickOffer(ShopScreen& shop, int64_t id)
    {
        // Works only on the current page. The selection is followed by RefreshGrid so marks, Add
        // and Remove follow it, as the tests then check them.
        ListBox& list = *shop.GetList(shop.GetCurrentPage());
        for (int index = 0; index < list.GetItemCount(); ++index)
            if (list.GetItem(index)->GetId() == id)
            {
                list.SetSelectedIndex(index);
                shop.RefreshGrid();
                return;
            }
        // A missing id fails the test but lets it go on.
        ADD_FAILURE() << "no cell for " << id;
    }

    // Picture node of the first cell with that id on the current page; null when there is none,
    // which ChildCount turns into 0.
    static IntrusivePtr<Node> CellOf(const ShopScreen& shop, int64_t id)
    {
        const ListBox& list = *shop.GetList(shop.GetCurrentPage());
        for (int index = 0; index < list.GetItemCount(); ++index)
            if (list.GetItem(index)->GetId() == id)
                return list.GetItem(index)->GetPicture();
        return nullptr;
    }

    /// The text of the information box on top, or "<none>".
    static std::string TopBoxText()
    {
        const IntrusivePtr<Screen> top = ScreenManager::Instance().GetTopScreen();
        const auto* box = dynamic_cast<const MessageBoxScreen*>(top.Get());
        return box ? box->GetText() : std::string("<none>");
    }

    static void CloseTopBox()
    {
        // Removes whatever stands on top, such as a refusal's box, so later clicks reach the shop.
        ASSERT_TRUE(ScreenManager::Instance().RemoveScreen(ScreenManager::Instance().GetTopScreen()));
    }

    // Expected texts come from the data set's language, so they follow its wording.
    static std::string Text(const char* key) { return LanguageManager::Instance().GetText(key); }

    void SavePicture(const std::string& name)
    {
        // Five frames are drawn and the last is saved; an empty pixel buffer stops the test before
        // any file is written.
        const std::vector<uint32_t> pixels = DrawFrames(5);
        ASSERT_FALSE(pixels.empty());
        std::filesystem::create_directories(TARVIK_SCREENSHOT_DIR);
        EXPECT_TRUE(hgetest::SaveLastFrame(std::string(TARVIK_SCREENSHOT_DIR) + "/" + name));
    }

    [[nodiscard]] std::vector<uint8_t> SentBody(size_t index) const
    {
        // at() throws on an index past the recorded requests, so a missing request fails the test
        // instead of reading outside the vector.
        return BodyOf(m_sent.at(index));
    }
};

// The rule is money >= total + price, worked out without 32-bit wrap.
TEST(ShopRules, AnOfferIsAffordableUpToTheLastCoinAndNothingWraps)
{
    const struct
    {
        uint64_t money;
        int64_t total;
        uint32_t price;
        bool affordable;
    } cases[] = {
        {1000, 900, 100, true},
        {999, 900, 100, false},
        {0, 0, 0, true},
        {0x100000000ull, 0x80000000ll, 0x80000000u, true},
        {0xFFFFFFFFull, 0x80000000ll, 0x80000000u, false},
        {~0ull, 0x7FFFFFFFFFll, 0xFFFFFFFFu, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsShopOfferAffordable(c.money, c.total, c.price), c.affordable)
            << c.money << " " << c.total << " " << c.price;
}

// Page 0 needs carted < free places: 3 free with 2 carted passes, with 3 fails, and 0 with 0
// fails. Pages 1 and 2 pass while carted <= free: 3 with 3 passes, 3 with only 2 free fails, and 0
// with 0 passes.
TEST(ShopRules, ItemsNeedAFreePlaceEachWhileElementsAndAbilitiesNeedNone)
{
    const struct
    {
        int page;
        int freePlaces;
        int carted;
        bool room;
    } cases[] = {
        {0, 3, 2, true}, {0, 3, 3, false}, {1, 3, 3, true}, {2, 3, 3, true},
        {1, 2, 3, false}, {2, 2, 3, false}, {0, 0, 0, false}, {2, 0, 0, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HasShopRoomFor(c.page, c.freePlaces, c.carted), c.room) << c.page << " " << c.freePlaces << " " << c.carted;
}

// Relations go both ways between ammunition and its weapon and between a weapon and its fitting
// upgrade. An item is not related to itself, and a weapon's upgrade is not related to its
// ammunition.
TEST_F(ShopFixture, RelatedOffersAreAmmunitionAndWeaponBothWaysAndWeaponAndFittingUpgradeBothWays)
{
    const struct
    {
        uint16_t reference;
        uint16_t offer;
        bool related;
    } cases[] = {
        {kRounds, kKestrel, true},  {kKestrel, kRounds, true},     {kRockets, kKestrel, false},
        {kKestrel, kRockets, false}, {kKestrel, kScopeKit, true},  {kScopeKit, kKestrel, true},
        {kHornetKit, kKestrel, true}, {kHornetKit, kWasp, false}, {kWasp, kScopeKit, false},
        {kGrenades, kHornet, true}, {kJacket, kKestrel, false},   {kKestrel, kKestrel, false},
        {kScopeKit, kRounds, false}, {kMedkit, kRounds, false},
    };
    // A Stuff with nothing but its prototype, so the relation rests on prototypes alone.
    const auto make = [](uint16_t id) {
        IntrusivePtr<Stuff> stuff = MakeIntrusive<Stuff>();
        stuff->SetPrototype(id);
        return stuff;
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsRelatedShopOffer(*make(c.reference), *make(c.offer)), c.related) << c.reference << " -> " << c.offer;
}

TEST_F(ShopFixture, OpensOnTheFirstPageWithItsCategoriesAndIsSavedAsPictures)
{
    // Faces for the picture: body, face, eyes, hair, undershirt, pants and boots.
    for (int slot = 0; slot < 3; ++slot)
        for (uint32_t element : {1u, 11u, 15u, 61u + static_cast<uint32_t>(slot), 16u, 17u, 18u})
            ASSERT_TRUE(SetFaceElement(OwnPlayerData::Instance().GetSquadUnit(slot)->GetFace(), element, 0));
    // 12345 coins, so the cash caption can be checked digit for digit.
    const IntrusivePtr<ShopScreen> shop = Open(12345, 10);
    ASSERT_TRUE(shop->IsReady());
    EXPECT_EQ(shop->GetCurrentPage(), 0);
    EXPECT_EQ(shop->GetCurrentUnit(), 0);
    // The current tab is disabled; the other tabs stay clickable.
    EXPECT_FALSE(shop->GetTab(0)->IsEnabled()) << "the current tab looks selected and cannot be clicked";
    EXPECT_TRUE(shop->GetTab(1)->IsEnabled());
    EXPECT_EQ(shop->GetTab(1)->GetCaption(), "Looks");
    EXPECT_EQ(shop->GetTab(0)->GetHint(), Text("Screen.Shop.hintcategory00"));
    // Goods has four categories: buttons 0 to 3 show and button 4 stays hidden.
    for (int index = 0; index < 4; ++index)
        EXPECT_TRUE(shop->GetCategoryButton(index)->IsVisible()) << index;
    EXPECT_FALSE(shop->GetCategoryButton(4)->IsVisible());
    // Names wider than their buttons are cut to them.
    const auto cutFrom = [](const std::string& caption, const std::string& name) {
        return caption == name || (caption.size() > 3 && caption.substr(caption.size() - 3) == "..." &&
                                   name.rfind(caption.substr(0, caption.size() - 3), 0) == 0);
    };
    EXPECT_TRUE(cutFrom(shop->GetCategoryButton(1)->GetCaption(), "Ammunition")) << shop->GetCategoryButton(1)->GetCaption();
    EXPECT_EQ(shop->GetCategoryButton(1)->GetHint(), Text("Screen.Shop.hintcategory04"));
    // The first category is the current one and is disabled like the current tab.
    EXPECT_FALSE(shop->GetCategoryButton(0)->IsEnabled());
    // Weapons has two sub-categories: Launchers is button 1 and button 2 is hidden.
    EXPECT_TRUE(shop->GetSubcategoryButton(1)->IsVisible());
    EXPECT_TRUE(cutFrom(shop->GetSubcategoryButton(1)->GetCaption(), "Launchers"))
        << shop->GetSubcategoryButton(1)->GetCaption();
    EXPECT_FALSE(shop->GetSubcategoryButton(2)->IsVisible());
    // Weapons' own three ids are not shown: the first sub-category, Rifles, is chosen at the
    // opening.
    EXPECT_EQ(ListIds(*shop, 0), (std::vector<int64_t>{kKestrel})) << "the chosen sub-category's own ids";
    EXPECT_EQ(shop->FindComponent("cashvalue")->GetCaption(), "12345");
    EXPECT_FALSE(shop->FindComponent("incart")->IsVisible());
    EXPECT_FALSE(shop->FindComponent("checkoutbutton")->IsEnabled());
    // Only the current page's list is shown.
    EXPECT_TRUE(shop->GetList(0)->GetRootComponent()->IsVisible());
    EXPECT_FALSE(shop->GetList(1)->GetRootComponent()->IsVisible());

    // Mixed holds both the jacket and the Kestrel, so one category gives armour and weapon
    // previews.
    shop->SelectCategory(3);
    ClickOffer(*shop, kJacket);
    ClickOffer(*shop, kKestrel);
    // Two Kestrels are carted so the first picture shows a basket with a count.
    ASSERT_TRUE(shop->ChangeCart(true));
    ASSERT_TRUE(shop->ChangeCart(true));
    shop->TurnFigure(-1);
    shop->TurnFigure(-1);
    SavePicture("shop.png");
    // The element page, with the red cap carted for the figure.
    shop->SelectTab(1);
    ClickOffer(*shop, kRedCap);
    ASSERT_TRUE(shop->ChangeCart(true));
    SavePicture("shop-elements.png");
    shop->SelectTab(2);
    SavePicture("shop-abilities.png");
}

// The texts of the shop stay in their places: the server's names inside their buttons, the money's
// label clear of the frame lines of the money panel.
TEST_F(ShopFixture, NamesStayInsideTheirButtonsAndTheMoneyLabelOffTheFrameLines)
{
    // The money is large enough to fill the cash caption.
    const IntrusivePtr<ShopScreen> shop = Open(12345, 10);
    ASSERT_TRUE(shop->IsReady());
    // A frame is drawn first, so the bounds read below come from a drawn frame.
    Frame();
    // A component's drawn caption (or node), in screen coordinates: left, top, right, bottom.
    const auto drawn = [](const IntrusivePtr<Node>& node) {
        // Bounds are relative to the node and are shifted by its world position. A null node gives
        // zeros after a failed expectation.
        Vector2 min;
        Vector2 max;
        EXPECT_TRUE(node);
        if (!node)
            return std::array<float, 4>{};
        node->GetBounds(min, max);
        const Vector3& at = node->GetWorldPosition();
        return std::array<float, 4>{at.x + min.x, at.y + min.y, at.x + max.x, at.y + max.y};
    };
    // The three tabs stay at the front of the vector for every pass.
    std::vector<IntrusivePtr<GUIComponent>> buttons;
    for (int page = 0; page < 3; ++page)
        buttons.push_back(shop->GetTab(page));
    for (int page = 0; page < 3; ++page)
    {
        shop->SelectTab(page);
        for (int category = 0; category < 4; ++category)
        {
            // Each page's four first categories are chosen in turn, so their buttons and
            // sub-buttons carry captions from all pages.
            shop->SelectCategory(category);
            for (int index = 0; index < ShopScreen::kCategoryButtons; ++index)
                buttons.push_back(shop->GetCategoryButton(index));
            for (int index = 0; index < ShopScreen::kSubcategoryButtons; ++index)
                buttons.push_back(shop->GetSubcategoryButton(index));
            for (const IntrusivePtr<GUIComponent>& button : buttons)
            {
                // Hidden buttons and buttons without a caption node are skipped.
                if (!button->IsVisible() || !button->GetCaptionNode())
                    continue;
                const std::array<float, 4> caption = drawn(button->GetCaptionNode());
                // Within the button's face: inside its rim of one pixel.
                EXPECT_LE(caption[2] - caption[0], static_cast<float>(button->GetWidth() - 2)) << button->GetCaption();
            }
            // Drops the category and sub-category buttons gathered for this pass, leaving the
            // three tabs.
            buttons.resize(3);
        }
    }
    // The money label is measured after another frame, once all the tab changes above are drawn.
    Frame();
    const std::array<float, 4> label = drawn(shop->FindComponent("cashlabel")->GetCaptionNode());
    const std::array<float, 4> panel = drawn(shop->FindComponent("cashpanel")->GetSceneNode());
    // Neither the panel's top nor its bottom line may lie strictly between the label's top and
    // bottom.
    for (const float line : {panel[1], panel[3]})
        EXPECT_FALSE(label[1] < line && line < label[3]) << "a frame line at y " << line << " crosses the label";
}

TEST_F(ShopFixture, ChoosingTheCurrentTabCategoryOrSubcategoryChangesNothing)
{
    const IntrusivePtr<ShopScreen> shop = Open();
    // Launchers: the Wasp and the Hornet.
    shop->SelectSubcategory(1);
    EXPECT_EQ(ListIds(*shop, 0), (std::vector<int64_t>{kWasp, kHornet}));
    // Hornet selected, to see whether the repeated choices below rebuild the list.
    shop->GetList(0)->SetSelectedIndex(1);
    // Choosing the current sub-category, category or tab again leaves the list and its selection
    // of index 1 as they were.
    shop->SelectSubcategory(1);
    shop->SelectCategory(0);
    shop->SelectTab(0);
    EXPECT_EQ(shop->GetList(0)->GetSelectedIndex(), 1) << "nothing was rebuilt";
    EXPECT_EQ(shop->GetSelectedSubcategory(0, 0), 1);

    // Another category rebuilds the list and clears the selection.
    shop->SelectCategory(1);
    EXPECT_EQ(ListIds(*shop, 0), (std::vector<int64_t>{kRounds, kRockets, kGrenades}));
    EXPECT_EQ(shop->GetList(0)->GetSelectedIndex(), -1) << "a new category clears the selection";
    EXPECT_FALSE(shop->GetSubcategoryButton(0)->IsVisible()) << "Ammunition has no sub-categories";
    // -1 names no category, and the choice stays at 1.
    shop->SelectCategory(-1);
    EXPECT_EQ(shop->GetSelectedCategory(0), 1);
    // Back to Weapons: the sub-category chosen earlier, Launchers, is kept per category.
    shop->SelectCategory(0);
    EXPECT_EQ(ListIds(*shop, 0), (std::vector<int64_t>{kWasp, kHornet})) << "each category keeps its sub-category";
}

TEST_F(ShopFixture, ManyCategoriesShowTheFirstTwentyAndManySubcategoriesTheFirstFifteen)
{
    // 23 categories and 18 sub-categories, more than there are buttons.
    std::vector<Part> parts = StandardParts();
    Category& root = parts[0].root;
    root.children.clear();
    for (int index = 0; index < 23; ++index)
        root.children.push_back({"c" + std::to_string(index), 3, {kKestrel}, {}});
    for (int index = 0; index < 18; ++index)
        root.children[0].children.push_back({"s" + std::to_string(index), 3, {kRounds}, {}});
    OwnPlayerData::Instance().SetShopAssortment(MakeAssortment(8, parts));
    const IntrusivePtr<ShopScreen> shop = Open();
    // kCategoryButtons buttons show, the last captioned "c19", so the buttons follow the
    // categories in order.
    for (int index = 0; index < ShopScreen::kCategoryButtons; ++index)
        EXPECT_TRUE(shop->GetCategoryButton(index)->IsVisible()) << index;
    EXPECT_EQ(shop->GetCategoryButton(19)->GetCaption(), "c19");
    for (int index = 0; index < ShopScreen::kSubcategoryButtons; ++index)
        EXPECT_TRUE(shop->GetSubcategoryButton(index)->IsVisible()) << index;
    EXPECT_EQ(shop->GetSubcategoryButton(14)->GetCaption(), "s14");
    // Category 21 has no button and cannot be chosen; the choice stays at 0.
    shop->SelectCategory(21);
    EXPECT_EQ(shop->GetSelectedCategory(0), 0) << "a category without a button cannot be chosen";
}

TEST_F(ShopFixture, AClickRedrawsInPlaceKeepingSelectionAndScrollWhileACategoryChangeRebuilds)
{
    // Forty alternating offers: even indexes are Rounds and odd ones Kestrels, so the list scrolls
    // and neighbours differ.
    std::vector<Part> parts = StandardParts();
    std::vector<uint16_t> many;
    for (int index = 0; index < 40; ++index)
        many.push_back(index % 2 == 0 ? kRounds : kKestrel);
    parts[0].root.children[1].ids = many;
    OwnPlayerData::Instance().SetShopAssortment(MakeAssortment(9, parts));
    const IntrusivePtr<ShopScreen> shop = Open();
    shop->SelectCategory(1);
    ListBox& list = *shop->GetList(0);
    ASSERT_EQ(list.GetItemCount(), 40);
    EXPECT_EQ(list.GetFirstVisibleRow(), 0);
    // Scrolled to row 9 with index 10, a Rounds, selected.
    list.SetFirstVisibleRow(9);
    list.SetSelectedIndex(10);
    // The old item is kept to show that RefreshGrid builds new cells.
    const IntrusivePtr<ListBoxItem> before = list.GetItem(11);
    // Item 11 is a Kestrel; its mark count without a selection is the base.
    const size_t plain = ChildCount(list.GetItem(11)->GetPicture());
    // A redraw in place builds new cells but keeps the scroll row and the selection.
    shop->RefreshGrid();
    EXPECT_EQ(list.GetFirstVisibleRow(), 9);
    EXPECT_EQ(list.GetSelectedIndex(), 10);
    EXPECT_NE(list.GetItem(11), before) << "the cell was built anew";
    // One more node on the Kestrel: it fires the selected rounds.
    EXPECT_EQ(ChildCount(list.GetItem(11)->GetPicture()), plain + 1) << "the Kestrel fires the selected rounds";
    // Item 12 (Rounds) has as many nodes as the selected Rounds at item 10: no relation mark.
    EXPECT_EQ(ChildCount(list.GetItem(12)->GetPicture()), ChildCount(list.GetItem(10)->GetPicture()))
        << "rounds are not related to rounds";

    // Leaving the category and coming back rebuilds: scroll 0, no selection, no marks.
    shop->SelectCategory(0);
    shop->SelectCategory(1);
    EXPECT_EQ(list.GetFirstVisibleRow(), 0);
    EXPECT_EQ(list.GetSelectedIndex(), -1);
    EXPECT_EQ(ChildCount(list.GetItem(11)->GetPicture()), plain) << "no selection, no marks";
}

// A new category or sub-category empties the selection: Add and Remove go with it.
TEST_F(ShopFixture, AddAndRemoveGoWithTheSelectionThatACategoryChangeClears)
{
    // A case names the category to open, the offer to cart and the change that must clear the
    // selection.
    struct Case
    {
        const char* what;
        int category;
        int64_t offer;
        std::function<void(ShopScreen&)> change;
    };
    // Category 1 offers the Rounds; in category 0 the Wasp stands in Launchers, which is picked
    // below.
    const Case cases[] = {
        {"another category", 1, kRounds, [](ShopScreen& shop) { shop.SelectCategory(0); }},
        {"another sub-category", 0, kWasp, [](ShopScreen& shop) { shop.SelectSubcategory(0); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Money for ten items, so the cart's one offer is affordable.
        const IntrusivePtr<ShopScreen> shop = Open(10 * kItemPrice, 10);
        shop->SelectCategory(c.category);
        if (c.category == 0)
            shop->SelectSubcategory(1);
        ClickOffer(*shop, c.offer);
        ASSERT_TRUE(shop->ChangeCart(true));
        GUIComponent& add = *shop->FindComponent("addbutton");
        GUIComponent& remove = *shop->FindComponent("delbutton");
        ASSERT_TRUE(add.IsEnabled());
        // After one add, Add stays enabled and Remove is shown.
        ASSERT_TRUE(remove.GetVisibleFlag());
        // The category change empties the selection, and with it Add and Remove go.
        c.change(*shop);
        EXPECT_EQ(shop->GetList(0)->GetSelectedIndex(), -1);
        EXPECT_FALSE(add.IsEnabled());
        EXPECT_FALSE(remove.GetVisibleFlag());
        // Without a selection there is nothing to take out; the carted offer stays.
        EXPECT_FALSE(shop->ChangeCart(false));
        EXPECT_EQ(shop->GetCart()->Count(0, static_cast<uint16_t>(c.offer), 0), 1);
        // Every screen is removed and a frame drawn, so the next case opens a fresh shop.
        ScreenManager::Instance().RemoveAllScreens();
        Frame();
    }
}

TEST_F(ShopFixture, MoneyEqualToTotalPlusPriceBuysAndOneLessIsRefused)
{
    // Money of exactly two items.
    const IntrusivePtr<ShopScreen> shop = Open(2 * kItemPrice, 10);
    shop->SelectCategory(1);
    ClickOffer(*shop, kRounds);
    EXPECT_TRUE(shop->FindComponent("addbutton")->IsEnabled());
    ASSERT_TRUE(shop->ChangeCart(true));
    // Second add: total 100 + price 100 = 200 equals the money and is allowed.
    ASSERT_TRUE(shop->ChangeCart(true)) << "money exactly equal to total + price";
    EXPECT_EQ(shop->GetCartTotal(), 2 * kItemPrice);
    EXPECT_TRUE(shop->FindComponent("incart")->IsVisible());
    // The caption is formatted from the count 2 and the total 200.
    EXPECT_EQ(shop->FindComponent("incart")->GetCaption(), FormatText(Text("Screen.Shop.InCart"), {2, 2 * kItemPrice}));
    EXPECT_TRUE(shop->FindComponent("checkoutbutton")->IsEnabled());
    // A third Rounds would need 300 of 200 coins: refused with a box.
    EXPECT_FALSE(shop->ChangeCart(true));
    EXPECT_EQ(TopBoxText(), Text("Screen.Shop.ErrorNotEnoughtMoney"));
    const auto* box = dynamic_cast<const MessageBoxScreen*>(ScreenManager::Instance().GetTopScreen().Get());
    ASSERT_TRUE(box);
    // The refusal box has a single button, captioned with the "ok" text.
    EXPECT_EQ(box->GetYesCaption(), Text("ok"));
    // The refused add leaves the count at 2.
    EXPECT_EQ(shop->GetCart()->Count(0, kRounds, 0), 2);
}

TEST_F(ShopFixture, WithNoFreePlaceLeftAnItemIsRefusedWhileAnElementAndAnAbilityAreTaken)
{
    // Plenty of money and one free place, so only the place can refuse.
    const IntrusivePtr<ShopScreen> shop = Open(100000, 1);
    shop->SelectCategory(1);
    ClickOffer(*shop, kRounds);
    ASSERT_TRUE(shop->ChangeCart(true));
    // A second item is refused: the one place is taken.
    EXPECT_FALSE(shop->ChangeCart(true));
    EXPECT_EQ(TopBoxText(), Text("Screen.Shop.ErrorNotEnoughtSpace"));
    CloseTopBox();
    shop->SelectTab(1);
    ClickOffer(*shop, kRedCap);
    // An element is accepted although no place is left.
    EXPECT_TRUE(shop->ChangeCart(true));
    shop->SelectTab(2);
    ClickOffer(*shop, 2);
    EXPECT_TRUE(shop->ChangeCart(true));
    // An ability may be carted twice; Count then reports 2 for ability 2 of page 2.
    EXPECT_TRUE(shop->ChangeCart(true)) << "abilities may be taken more than once";
    EXPECT_EQ(shop->GetCart()->Count(2, 2, 0), 2);
    // No box after these adds: neither was refused.
    EXPECT_EQ(TopBoxText(), "<none>");
}

TEST_F(ShopFixture, TheBasketShowsTheCountAboveOneAndFollowsAddsAndRemoves)
{
    const IntrusivePtr<ShopScreen> shop = Open();
    shop->SelectCategory(1);
    ClickOffer(*shop, kRounds);
    // Node count of the Rounds cell before anything is carted.
    const size_t plain = ChildCount(CellOf(*shop, kRounds));
    EXPECT_FALSE(shop->FindComponent("delbutton")->IsVisible());
    const struct
    {
        bool add;
        int count;
        size_t extraNodes;
    } steps[] = {{true, 1, 1}, {true, 2, 2}, {true, 3, 2}, {false, 2, 2}, {false, 1, 1}, {false, 0, 0}};
    for (const auto& step : steps)
    {
        ASSERT_TRUE(shop->ChangeCart(step.add));
        EXPECT_EQ(shop->GetCart()->Count(0, kRounds, 0), step.count);
        EXPECT_EQ(ChildCount(CellOf(*shop, kRounds)), plain + step.extraNodes) << "count " << step.count;
        // Remove shows only while the selected offer is in the cart.
        EXPECT_EQ(shop->FindComponent("delbutton")->IsVisible(), step.count > 0);
    }
    // Cart changes redraw in place, so the Rounds (index 0) stay selected.
    EXPECT_EQ(shop->GetList(0)->GetSelectedIndex(), 0) << "the cart changes redraw in place";
}

TEST_F(ShopFixture, OneElementPerUnitAndAWornElementCannotBeBoughtButIsPreviewed)
{
    // Unit 1 is made to wear the red cap.
    OwnPlayerData::Instance().GetSquadUnit(1)->GetFace().temporary[8] = kRedCap;
    const IntrusivePtr<ShopScreen> shop = Open();
    shop->SelectTab(1);
    EXPECT_EQ(ListIds(*shop, 1), (std::vector<int64_t>{kRedCap, kMensBeret})) << "the player is a man: no women's hat; "
                                                                                 "an unknown id has no cell";
    ClickOffer(*shop, kRedCap);
    ASSERT_TRUE(shop->FindComponent("addbutton")->IsEnabled());
    ASSERT_TRUE(shop->ChangeCart(true));
    // After the cap is carted for unit 0, Add is disabled: one element per unit.
    EXPECT_FALSE(shop->FindComponent("addbutton")->IsEnabled());
    ClickOffer(*shop, kMensBeret);
    // Any other element for unit 0 is refused too, but Remove shows for unit 0's carted element.
    EXPECT_FALSE(shop->FindComponent("addbutton")->IsEnabled()) << "unit 0 already has an element in the cart";
    EXPECT_TRUE(shop->FindComponent("delbutton")->IsVisible());
    // While unit 0 has an element in the cart, the beret's cell carries one node more.
    const size_t withBasket = ChildCount(CellOf(*shop, kMensBeret));

    shop->SelectUnit(2);
    // Unit 2 has nothing in the cart, so its beret cell has one node fewer.
    EXPECT_EQ(ChildCount(CellOf(*shop, kMensBeret)), withBasket - 1) << "unit 2 has nothing in the cart";
    ClickOffer(*shop, kMensBeret);
    EXPECT_TRUE(shop->FindComponent("addbutton")->IsEnabled());

    shop->SelectUnit(1);
    ClickOffer(*shop, kRedCap);
    // The worn cap cannot be bought, and with nothing carted there is nothing to remove.
    EXPECT_FALSE(shop->FindComponent("addbutton")->IsEnabled()) << "unit 1 wears the cap";
    EXPECT_FALSE(shop->FindComponent("delbutton")->IsVisible());
    // A worn element is still put on the figure.
    EXPECT_EQ(shop->GetPreviewedElement(1), kRedCap);

    shop->SelectUnit(0);
    ClickOffer(*shop, kRedCap);
    // Taking unit 0's cap out frees its slot for the beret.
    ASSERT_TRUE(shop->ChangeCart(false));
    ClickOffer(*shop, kMensBeret);
    EXPECT_TRUE(shop->FindComponent("addbutton")->IsEnabled()) << "the slot is free again";
}

// Another unit's icon comes with the switch sound; the unit chosen at the opening and the current
// unit's icon do not.
TEST_F(ShopFixture, SwitchingToAnotherUnitPlaysTheSwitchSound)
{
    // Sounds are recorded instead of played, so the test can ask for a file.
    const testsupport::HeldSounds sounds;
    constexpr const char* kSwitch = "/sound/switchweapon.ogg";
    const IntrusivePtr<ShopScreen> shop = Open();
    EXPECT_FALSE(sounds.Played(kSwitch)) << "the first unit at the opening";
    struct Step
    {
        const char* icon;
        bool sound;
    };
    // Clicking the current unit's icon is silent; any other icon plays the sound, as going from
    // icon3 back to icon1 shows.
    const Step steps[] = {{"icon1", false}, {"icon2", true}, {"icon2", false}, {"icon3", true}, {"icon1", true}};
    for (const Step& step : steps)
    {
        shop->FindComponent(step.icon)->Click(true);
        EXPECT_EQ(sounds.Played(kSwitch), step.sound) << step.icon;
    }
}

// Clothes lists the green and the eternal jacket.
TEST_F(ShopFixture, EternalElementsAreNotSoldAndSayWhy)
{
    const IntrusivePtr<ShopScreen> shop = Open();
    shop->SelectTab(1);
    shop->SelectCategory(1);
    EXPECT_EQ(ListIds(*shop, 1), (std::vector<int64_t>{kGreenJacket}));
    // The eternal jacket is dropped with a log line naming its id.
    EXPECT_TRUE(m_log->Contains("Shop: ignored eternal FaceElement: 35"));
}

TEST_F(ShopFixture, UseMarksAndTheFigurePreviewFollowTheSelectedItem)
{
    const IntrusivePtr<ShopScreen> shop = Open();
    shop->SelectCategory(3);
    ClickOffer(*shop, kJacket);
    // Marks are compared with the shop's own constants, not with literal glyphs.
    const std::string usable = ShopScreen::kUsableMark;
    const std::string unusable = ShopScreen::kUnusableMark;
    // The jacket is usable for all three units; icon numbers 1 to 3 are units 0 to 2.
    for (int unit = 1; unit <= 3; ++unit)
        EXPECT_EQ(shop->FindComponent("stuffstatus" + std::to_string(unit))->GetCaption(), usable) << unit;
    EXPECT_EQ(shop->GetPreviewedArmor(0), kJacket);
    ClickOffer(*shop, kKestrel);
    // The first unit cannot use the Kestrel; the weapon preview still shows it.
    EXPECT_EQ(shop->FindComponent("stuffstatus1")->GetCaption(), unusable) << "the Kestrel needs level 2";
    EXPECT_EQ(shop->GetPreviewedWeapon(0), kKestrel);
    // Weapon and armour previews are kept apart: a new weapon leaves the jacket.
    EXPECT_EQ(shop->GetPreviewedArmor(0), kJacket) << "the armour stays previewed";
    ClickOffer(*shop, kScopeKit);
    // An upgrade kit is previewed as the weapon.
    EXPECT_EQ(shop->GetPreviewedWeapon(0), kScopeKit);
    ClickOffer(*shop, kMedkit);
    // A medkit previews nothing and leaves the kit in place.
    EXPECT_EQ(shop->GetPreviewedWeapon(0), kScopeKit) << "a medkit previews nothing";
    shop->SelectCategory(2);
    // The chip, in Armour, needs a higher level than unit 1 has.
    ClickOffer(*shop, kChip);
    EXPECT_EQ(shop->FindComponent("stuffstatus2")->GetCaption(), unusable) << "the chip needs level 4";
    // Unit 1 has no previewed weapon: the Kestrel and kit were previewed for unit 0 only.
    EXPECT_EQ(shop->GetPreviewedWeapon(1), 0) << "previews are per unit";
}

TEST_F(ShopFixture, TheFigureTurnsRoundBothWays)
{
    const IntrusivePtr<ShopScreen> shop = Open();
    // Every unit starts at kStartFacing; the next steps show it is 7.
    EXPECT_EQ(shop->GetFacing(0), ShopScreen::kStartFacing);
    shop->FindComponent("rotaterightbtn")->Click(true);
    // Right from 7 wraps to 0, and left from 0 wraps back to 7: eight facings in a ring.
    EXPECT_EQ(shop->GetFacing(0), 0) << "up from 7";
    shop->FindComponent("rotateleftbtn")->Click(true);
    EXPECT_EQ(shop->GetFacing(0), 7) << "down from 0";
    shop->FindComponent("rotateleftbtn")->Click(true);
    EXPECT_EQ(shop->GetFacing(0), 6);
    // Unit 1 was not turned and still faces 7.
    EXPECT_EQ(shop->GetFacing(1), 7) << "each unit keeps its own facing";
    ASSERT_TRUE(shop->GetFigure(0));
    shop->FindComponent("icon3")->Click(true);
    EXPECT_EQ(shop->GetCurrentUnit(), 2);
    // The selector moves under the clicked icon, and unit index 2 goes with icon3.
    EXPECT_EQ(shop->FindComponent("unitselector")->GetPosition().x, shop->FindComponent("icon3")->GetPosition().x);
}

TEST_F(ShopFixture, LeavingSendsAnEmptyCloseOrTheCartThenTheWayBackToTheLobby)
{
    const IntrusivePtr<ShopScreen> shop = Open();
    // Leaving without buying sends an empty close, then the way back to the lobby with 0xFFFF in a
    // 16-bit field.
    shop->Leave(false);
    ASSERT_EQ(SentIds(), (std::vector<int>{MessageId::kCloseShop, MessageId::kEnterLocation}));
    EXPECT_EQ(SentBody(0).size(), 0u);
    WireBytes area;
    area.U16(0xFFFF);
    EXPECT_EQ(SentBody(1), area.Bytes());
    // Leaving with a cart sends a close body even for an empty cart; the two requests before it
    // are still in m_sent.
    shop->Leave(true);
    ASSERT_EQ(m_sent.size(), 4u);
    // An empty cart is 184 bytes; the decoder reads no items or abilities and only zeros for the
    // faces.
    EXPECT_EQ(SentBody(2).size(), 184u) << "an empty cart";
    EXPECT_EQ(DecodedCart(SentBody(2)), "{\"abilities\": [], \"faces\": [[0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0], "
                                        "[0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0], [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
                                        "0]], \"items\": [], \"units\": [101, 102, 103]}");
    // Cleared so the next requests are counted from index 0.
    m_sent.clear();

    shop->SelectCategory(1);
    ClickOffer(*shop, kRounds);
    ASSERT_TRUE(shop->ChangeCart(true));
    // Grenades are carted after the Rounds, and both item ids go into the body in that order.
    ClickOffer(*shop, kGrenades);
    ASSERT_TRUE(shop->ChangeCart(true));
    shop->SelectTab(1);
    // The beret is carted for unit 2, and it is found in the third face list of the decoded body.
    shop->SelectUnit(2);
    ClickOffer(*shop, kMensBeret);
    ASSERT_TRUE(shop->ChangeCart(true));
    shop->SelectTab(2);
    ClickOffer(*shop, 3);
    ASSERT_TRUE(shop->ChangeCart(true));
    // The body holds the carted items, the ability 3 and the beret for unit 2.
    shop->Leave(true);
    ASSERT_EQ(SentIds(), (std::vector<int>{MessageId::kCloseShop, MessageId::kEnterLocation}));
    EXPECT_EQ(DecodedCart(SentBody(0)), "{\"abilities\": [3], \"faces\": [[0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0], "
                                        "[0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0], [0, 0, 0, 0, 0, 0, 0, 0, 33, 0, 0, 0, "
                                        "0]], \"items\": [1301, 1303], \"units\": [101, 102, 103]}");
}

TEST_F(ShopFixture, ASecondOpenShopAnswerKeepsPageCategoryUnitAndCart)
{
    // 1000 coins and 5 places, replaced by the second answer below.
    const IntrusivePtr<ShopScreen> shop = Open(1000, 5);
    shop->SelectCategory(1);
    shop->SelectUnit(1);
    ClickOffer(*shop, kRounds);
    ASSERT_TRUE(shop->ChangeCart(true));
    const IntrusivePtr<ShopCart> cart = shop->GetCart();

    // A second answer with the same assortment only swaps money and places.
    shop->Refresh(777, 3);
    EXPECT_EQ(shop->GetCurrentPage(), 0);
    EXPECT_EQ(shop->GetSelectedCategory(0), 1);
    EXPECT_EQ(shop->GetCurrentUnit(), 1);
    // The cart is the same object, its Rounds still booked for unit 1.
    EXPECT_EQ(shop->GetCart(), cart);
    EXPECT_EQ(shop->GetCart()->Count(0, kRounds, 1), 1);
    EXPECT_EQ(shop->GetMoney(), 777u);
    EXPECT_EQ(shop->GetFreePlaces(), 3);
    EXPECT_EQ(shop->FindComponent("cashvalue")->GetCaption(), "777");
    // The same assortment redraws in place, keeping the selection.
    EXPECT_EQ(shop->GetList(0)->GetSelectedIndex(), 0) << "the same assortment redraws in place";
}

// The server answers the shop's first opening without an assortment while the client holds none.
TEST_F(ShopFixture, WithoutAnyAssortmentEveryPageIsEmpty)
{
    // No assortment is held at the opening.
    OwnPlayerData::Instance().ClearShopAssortment();
    const IntrusivePtr<ShopScreen> shop = Open();
    ASSERT_TRUE(shop->IsReady());
    for (int page = 0; page < ShopScreen::kPageCount; ++page)
    {
        // Every page is chosen: none has a list item or a category button.
        shop->SelectTab(page);
        EXPECT_EQ(shop->GetList(page)->GetItemCount(), 0) << page;
        EXPECT_FALSE(shop->GetCategoryButton(0)->IsVisible()) << page;
    }
    // Nothing can be carted and the total stays 0.
    EXPECT_FALSE(shop->ChangeCart(true));
    EXPECT_EQ(shop->GetCartTotal(), 0);
}

// A second answer may bring other goods: a carted offer that is gone costs nothing and the page
// shows the new goods, not cells of the old ones.
TEST_F(ShopFixture, ANewAssortmentRebuildsThePageAndACartedOfferGoneFromItCostsNothing)
{
    const IntrusivePtr<ShopScreen> shop = Open();
    shop->SelectCategory(1);
    // Rockets and Rounds carted, 200 in all.
    ClickOffer(*shop, kRockets);
    ASSERT_TRUE(shop->ChangeCart(true));
    ClickOffer(*shop, kRounds);
    ASSERT_TRUE(shop->ChangeCart(true));
    EXPECT_EQ(shop->GetCartTotal(), 2 * kItemPrice);

    std::vector<Part> parts = StandardParts();
    // The new goods drop the rockets; category 1 is renamed and its list reordered.
    parts[0].offers = Offers({kRounds, kGrenades}, kItemPrice);
    parts[0].root.children[1] = {"Rounds", 4, {kGrenades, kRounds}, {}};
    OwnPlayerData::Instance().SetShopAssortment(MakeAssortment(10, parts));
    // A Refresh after the new assortment rebuilds the page from it.
    shop->Refresh(1000, 5);
    EXPECT_EQ(ListIds(*shop, 0), (std::vector<int64_t>{kGrenades, kRounds}));
    EXPECT_EQ(shop->GetCategoryButton(1)->GetCaption(), "Rounds");
    // The total prices only offers that still exist: 100 for the Rounds.
    EXPECT_EQ(shop->GetCartTotal(), kItemPrice) << "the rockets are no longer priced";
    EXPECT_EQ(shop->GetCart()->Count(0, kRockets, 0), 1) << "the cart is kept";
}

TEST_F(ShopFixture, ACartAboveTwoToTheThirtyOneIsShownAndComparedWhole)
{
    std::vector<Part> parts = StandardParts();
    // Each Rounds costs 2^31 and the money is 2^32 + 5.
    parts[0].offers = Offers({kRounds}, 0x80000000u);
    OwnPlayerData::Instance().SetShopAssortment(MakeAssortment(11, parts));
    const uint64_t money = 0x100000000ull + 5;
    const IntrusivePtr<ShopScreen> shop = Open(money, 10);
    shop->SelectCategory(1);
    ClickOffer(*shop, kRounds);
    ASSERT_TRUE(shop->ChangeCart(true));
    ASSERT_TRUE(shop->ChangeCart(true));
    // Two Rounds cost 2^32 = 4294967296, kept whole in the 64-bit total.
    EXPECT_EQ(shop->GetCartTotal(), int64_t{0x100000000});
    EXPECT_EQ(shop->FindComponent("incart")->GetCaption(),
              FormatText(Text("Screen.Shop.InCart"), {2, int64_t{0x100000000}}));
    // The caption holds the full number, not one cut to 32 bits.
    EXPECT_NE(shop->FindComponent("incart")->GetCaption().find("4294967296"), std::string::npos);
    EXPECT_TRUE(shop->FindComponent("checkoutbutton")->IsEnabled());
    // A third would need 3 × 2^31 = 6442450944, more than the money.
    EXPECT_FALSE(shop->ChangeCart(true)) << "a third one would need 6442450944";
    // The money is shown whole: 2^32 + 5.
    EXPECT_EQ(shop->FindComponent("cashvalue")->GetCaption(), "4294967301");
}

TEST_F(ShopFixture, TheOpenShopAnswerOpensTheShopBehindTheTransitionAndThenRefreshesIt)
{
    // The answer body is 64-bit money, 16-bit free places and one zero byte.
    const auto answer = [](uint64_t money, uint16_t freePlaces) {
        IntrusivePtr<Command> command = MakeIntrusive<Command>(MessageId::kOpenShop);
        WireBytes body;
        body.U64(money).U16(freePlaces).U8(0);
        command->SetBody(body.Stream());
        return command;
    };
    // The first answer starts a switch and holds the client until the shop stands.
    ASSERT_TRUE(Proceed_Open_Shop(answer(500, 4)));
    EXPECT_TRUE(GameClient::Instance().IsHeld());
    // Enough frames for the switch to end and the shop to stand.
    for (int frame = 0; frame < 120; ++frame)
        Frame();
    ShopScreen* shop = FindShopScreen();
    ASSERT_TRUE(shop);
    EXPECT_FALSE(GameClient::Instance().IsHeld());
    EXPECT_EQ(shop->GetMoney(), 500u);
    // A second answer while the shop stands refreshes it instead of opening another.
    ASSERT_TRUE(Proceed_Open_Shop(answer(900, 2)));
    EXPECT_EQ(FindShopScreen(), shop) << "refreshed in place";
    EXPECT_EQ(shop->GetMoney(), 900u);
    EXPECT_EQ(shop->GetFreePlaces(), 2);
}

// The server may answer the first opening without an assortment although the client holds none.
TEST_F(ShopFixture, AFirstAnswerWithoutAnAssortmentOpensAShopOfEmptyPages)
{
    // No assortment is held when the first answer comes.
    OwnPlayerData::Instance().ClearShopAssortment();
    IntrusivePtr<Command> command = MakeIntrusive<Command>(MessageId::kOpenShop);
    WireBytes body;
    body.U64(300).U16(2).U8(0);
    command->SetBody(body.Stream());
    ASSERT_TRUE(Proceed_Open_Shop(command));
    for (int frame = 0; frame < 120; ++frame)
        Frame();
    ShopScreen* shop = FindShopScreen();
    ASSERT_TRUE(shop);
    // The answer brings none, so none is held afterwards.
    EXPECT_FALSE(OwnPlayerData::Instance().GetShopAssortment());
    for (int page = 0; page < ShopScreen::kPageCount; ++page)
    {
        shop->SelectTab(page);
        EXPECT_EQ(shop->GetList(page)->GetItemCount(), 0) << page;
        // Without an assortment the tabs have no captions.
        EXPECT_EQ(shop->GetTab(page)->GetCaption(), "") << page;
    }
    EXPECT_EQ(shop->FindComponent("cashvalue")->GetCaption(), "300");

    // An assortment set later fills the pages on the next Refresh.
    OwnPlayerData::Instance().SetShopAssortment(MakeAssortment(12, StandardParts()));
    shop->Refresh(300, 2);
    EXPECT_EQ(shop->GetTab(0)->GetCaption(), "Goods") << "an assortment arriving later fills the pages";
    EXPECT_EQ(ListIds(*shop, 2), (std::vector<int64_t>{1, 2, 3}));
}

TEST_F(ShopFixture, ListShortcutsActOnlyWhileTheirButtonCouldBeClicked)
{
    const IntrusivePtr<ShopScreen> shop = Open();
    shop->SelectCategory(1);
    ClickOffer(*shop, kRounds);
    // The first cell is the Rounds, the first offer of Ammunition.
    const IntrusivePtr<GUIComponent> cell = shop->GetList(0)->GetCells().at(0);
    // A right click takes out only while Remove could be clicked; with an empty cart it does
    // nothing.
    cell->FireEvent(GUIEventRightClick, 0, 0);
    EXPECT_EQ(shop->GetCart()->Count(0, 0, 0), 0) << "nothing to take out: the remove button is hidden";
    // A double click adds the selected offer, as Add would.
    cell->FireEvent(GUIEventDoubleClick, 0, 0);
    EXPECT_EQ(shop->GetCart()->Count(0, kRounds, 0), 1);
    // With one carted, a right click takes it out again.
    cell->FireEvent(GUIEventRightClick, 0, 0);
    EXPECT_EQ(shop->GetCart()->Count(0, kRounds, 0), 0);
}

TEST_F(ShopFixture, TheCheckoutButtonLaysTheCheckoutOverTheShopWithTheCartAndTheMoney)
{
    // 5000 coins and two Rounds, so the checkout has one line of count 2.
    const IntrusivePtr<ShopScreen> shop = Open(5000, 10);
    shop->SelectCategory(1);
    ClickOffer(*shop, kRounds);
    ASSERT_TRUE(shop->ChangeCart(true));
    ASSERT_TRUE(shop->ChangeCart(true));
    // The button lays the checkout on top of the shop, which stays below it.
    shop->FindComponent("checkoutbutton")->Click(true);
    const auto* checkout =
        dynamic_cast<CheckOutScreen*>(ScreenManager::Instance().FindScreen(CheckOutScreen::kName).Get());
    ASSERT_TRUE(checkout);
    EXPECT_EQ(ScreenManager::Instance().GetTopScreen().Get(), checkout);
    EXPECT_EQ(checkout->GetMoney(), 5000u);
    EXPECT_EQ(checkout->GetTotalCost(), 2 * kItemPrice);
    ASSERT_EQ(checkout->GetLines().size(), 1u);
    EXPECT_EQ(checkout->GetLines()[0].count, 2u);

    // A refresh of the shop passes the new money to the open checkout.
    shop->Refresh(4000, 10);
    EXPECT_EQ(checkout->GetMoney(), 4000u) << "a new shop answer reaches the overlay";
}

TEST_F(ShopFixture, TheCheckoutsCloseRedrawsTheShopAndItsBuySendsTheCartAndLeaves)
{
    const IntrusivePtr<ShopScreen> shop = Open(5000, 10);
    shop->SelectCategory(1);
    ClickOffer(*shop, kRounds);
    ASSERT_TRUE(shop->ChangeCart(true));
    ASSERT_TRUE(shop->ChangeCart(true));
    // Node count of the Rounds cell with two carted: basket and count.
    const size_t twoInCart = ChildCount(CellOf(*shop, kRounds));
    shop->OpenCheckOut();
    IntrusivePtr<CheckOutScreen> checkout(
        dynamic_cast<CheckOutScreen*>(ScreenManager::Instance().FindScreen(CheckOutScreen::kName).Get()));
    ASSERT_TRUE(checkout);
    checkout->GetList()->SetSelectedIndex(0);
    // Each removal takes one from the selected line, so two empty it.
    ASSERT_TRUE(checkout->RemoveSelected());
    ASSERT_TRUE(checkout->RemoveSelected());
    // Closing the checkout redraws the shop: the basket and count go and Checkout is disabled.
    checkout->CloseCheckOut();
    EXPECT_EQ(shop->GetCart()->Count(0, kRounds, 0), 0);
    EXPECT_EQ(ChildCount(CellOf(*shop, kRounds)), twoInCart - 2) << "no basket, no count after the close";
    EXPECT_FALSE(shop->FindComponent("checkoutbutton")->IsEnabled());
    // Closing the checkout sends nothing.
    EXPECT_TRUE(m_sent.empty());

    ClickOffer(*shop, kGrenades);
    ASSERT_TRUE(shop->ChangeCart(true));
    shop->OpenCheckOut();
    checkout = IntrusivePtr<CheckOutScreen>(
        dynamic_cast<CheckOutScreen*>(ScreenManager::Instance().FindScreen(CheckOutScreen::kName).Get()));
    ASSERT_TRUE(checkout);
    // Buy sends the close with the cart and then the way back to the lobby; only the Grenades
    // remain carted.
    checkout->Buy();
    ASSERT_EQ(SentIds(), (std::vector<int>{MessageId::kCloseShop, MessageId::kEnterLocation}));
    EXPECT_EQ(DecodedCart(SentBody(0)), "{\"abilities\": [], \"faces\": [[0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0], "
                                        "[0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0], [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
                                        "0]], \"items\": [1303], \"units\": [101, 102, 103]}");
}

} // namespace
