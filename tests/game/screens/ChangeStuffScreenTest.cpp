// The battle's exchange screen over the data set (bin/data) under SDL's dummy video driver, driven
// by injected mouse input: moves between the acting unit's backpack and a map container or a squad
// mate's backpack, the swap onto a full side, move-all and sort, the right side's picture and
// limits, and what leaves when an exchange ends, read back by the test game server's decoder.
#include "game/screens/ChangeStuffScreen.h"

#include "engine/presentation/gui/GUIComponent.h"
#include "engine/presentation/gui/ListBox.h"
#include "engine/presentation/gui/ListBoxItem.h"
#include "engine/presentation/scene/Node.h"
#include "engine/presentation/screens/MessageBoxScreen.h"
#include "engine/presentation/screens/ScreenManager.h"
#include "game/battle/BattleGame.h"
#include "game/battle/Minimap.h"
#include "game/client/BattleLink.h"
#include "game/client/ClientScreens.h"
#include "game/client/MessageIds.h"
#include "game/model/faces/UnitFaces.h"
#include "game/model/items/GameContainer.h"
#include "game/model/items/Stuff.h"
#include "game/model/map/Map.h"
#include "game/model/map/MapItem.h"
#include "game/model/map/MapPrototypeRepository.h"
#include "game/model/map/MapView.h"
#include "game/model/prototypes/PrototypeRepository.h"
#include "game/model/units/Unit.h"
#include "game/screens/GameClientScreens.h"
#include "tests/game/screens/ItemScreenHelpers.h"
#include "tests/game/screens/LobbyFixture.h"
#include "tests/game/screens/ServerDecoder.h"
#include "tests/support/BuildPath.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using testsupport::LobbyFixture;

using testsupport::Ids;
using testsupport::IdsOf;
using testsupport::MakeStuff;

constexpr uint64_t kChestId = 9001;
constexpr int kLeft = 0;
constexpr int kRight = 1;

/// Stuff ids and their prototypes: medical kits (kind 2), supply (4) and optics (5), none of which
/// carries a kind block on the wire.
constexpr testsupport::StuffEntry kStuff[] = {
    {11, 1501}, {12, 1201}, {13, 1301}, {21, 1502}, {22, 1202}, {23, 1302}, {24, 1503}, {31, 1203}};

void Fill(GameContainer& container, const Ids& ids)
{
    testsupport::FillWith(kStuff, container, ids);
}

class ChangeStuffScreenTest : public testsupport::ItemScreenMouse<LobbyFixture>
{
protected:
    void SetUp() override
    {
        LobbyFixture::SetUp();
        PrototypeRepository::Instance().LoadAll();
        MapPrototypeRepository::Instance().LoadAll();
        ClientScreens::Install(std::make_unique<GameClientScreens>());
        BattleLink::Instance().SetActive(true);
        IntrusivePtr<Map> map = MakeIntrusive<Map>(int16_t{16}, int16_t{16});
        MapView::Instance().SetSize(16, 16);
        if (const IntrusivePtr<MapObject> chest = MapPrototypeRepository::Instance().FindObject("chest"))
        {
            IntrusivePtr<MapItem> item = MakeIntrusive<MapItem>(CellPoint(4, 4), chest);
            item->SetId(kChestId);
            map->PlaceItem(item, 0);
        }
        BattleGame::Instance().SetMinimap(MakeIntrusive<Minimap>(map));
        Fill(*OwnPlayerData::Instance().GetSquadContainer(0), {11, 12, 13});
        OwnPlayerData::Instance().GetSquadUnit(1)->SetName("Mira");
        Frame();
    }

    void TearDown() override
    {
        // The screen's end still sends through the game client and asks the battle.
        ScreenManager::DestroyInstance();
        BattleGame::DestroyInstance();
        MapView::DestroyInstance();
        BattleLink::DestroyInstance();
        ClientScreens::Install(nullptr);
        MapPrototypeRepository::DestroyInstance();
        PrototypeRepository::DestroyInstance();
        LobbyFixture::TearDown();
    }

    /// A map chest of `capacity` holding `ids`.
    static IntrusivePtr<GameContainer> Chest(const Ids& ids, int16_t capacity)
    {
        IntrusivePtr<GameContainer> chest = MakeIntrusive<GameContainer>(kChestId, capacity);
        Fill(*chest, ids);
        return chest;
    }

    /// The exchange as the server's 216 opens it; the screen standing afterwards.
    static ChangeStuffScreen& Open(int unitSlot, int otherSlot, const IntrusivePtr<GameContainer>& container)
    {
        ClientScreens::Get().ShowChangeStuff(unitSlot, otherSlot, container);
        auto* screen = dynamic_cast<ChangeStuffScreen*>(ScreenManager::Instance().FindScreen(ChangeStuffScreen::kName).Get());
        EXPECT_NE(screen, nullptr);
        Frame();
        return *screen;
    }

    static GameContainer& Backpack(int slot) { return *OwnPlayerData::Instance().GetSquadContainer(slot); }

    /// Screen point of grid cell `cell` (row by row) of a side.
    static Point CellCentre(int side, int cell) { return testsupport::GridCellPoint(side == kLeft ? -200 : 200, 0, 6, cell); }

    static void MouseAt(int side, int cell) { MouseTo(CellCentre(side, cell)); }

    /// Left press on one cell and release on another (the same cell: a click).
    static void Drag(int fromSide, int fromCell, int toSide, int toCell)
    {
        DragMouse(CellCentre(fromSide, fromCell), CellCentre(toSide, toCell));
    }

    static void RightClick(int side, int cell) { RightClickMouse(CellCentre(side, cell)); }

    /// Clicks OK and steps until the screen has gone.
    static void CloseWithOk(ChangeStuffScreen& screen)
    {
        screen.FindComponent("okbutton")->Click(true);
        for (int i = 0; i < 100 && ScreenManager::Instance().FindScreen(ChangeStuffScreen::kName); ++i)
            Frame();
        ASSERT_FALSE(ScreenManager::Instance().FindScreen(ChangeStuffScreen::kName));
        // A screen that leaves during a step is released by the next one.
        Frame();
        Frame();
    }

    [[nodiscard]] std::vector<std::vector<uint8_t>> Bodies(int id) const { return testsupport::BodiesOf(m_sent, id); }

    /// A 215 as the server reads it: unit, owner, capacity and the stuff ids.
    static std::string Decoded215(const std::vector<uint8_t>& body)
    {
        return testsupport::DecodeWithServer(
            MessageId::kChangeStuff, body,
            "[v['unit'], v['container']['owner'], v['container']['capacity'], [i['id'] for i in v['container']['items']]]");
    }
};

// The places a press, a release and the right button reach, and what each exchange of places does
// to both sides; the grids always show their containers.
TEST_F(ChangeStuffScreenTest, MovesBetweenTheSidesFollowTheMouse)
{
    struct Case
    {
        const char* name;
        Ids right;
        int16_t capacity;
        std::function<void()> act;
        Ids leftAfter;
        Ids rightAfter;
        bool stillHeld;
    };
    const std::vector<Case> cases = {
        {"a right click appends to the other side", {21, 22}, 4, [] { RightClick(kLeft, 0); }, {12, 13}, {21, 22, 11}, false},
        {"a right click on the right side moves left", {21, 22}, 4, [] { RightClick(kRight, 1); }, {11, 12, 13, 22}, {21}, false},
        {"a right click into a full side is refused", {21, 22}, 2, [] { RightClick(kLeft, 0); }, {11, 12, 13}, {21, 22}, false},
        {"dragged onto the first cell of the other side", {21, 22}, 4, [] { Drag(kLeft, 0, kRight, 0); }, {12, 13}, {11, 21, 22}, false},
        {"click, click onto an empty cell appends", {21, 22}, 4,
         [] {
             Drag(kRight, 1, kRight, 1);
             Drag(kLeft, 4, kLeft, 4);
         },
         {11, 12, 13, 22}, {21}, false},
        {"click, click within a side reorders it", {21}, 4,
         [] {
             Drag(kLeft, 0, kLeft, 0);
             Drag(kLeft, 2, kLeft, 2);
         },
         {12, 13, 11}, {21}, false},
        {"onto a full side it swaps with the stuff under the cursor", {21, 22, 23, 24}, 4,
         [] { Drag(kLeft, 1, kRight, 1); }, {11, 22, 13}, {21, 12, 23, 24}, false},
        {"onto an empty cell of a full side nothing happens", {21, 22}, 2, [] { Drag(kLeft, 0, kRight, 3); },
         {11, 12, 13}, {21, 22}, true},
        {"the right button's release puts the stuff back", {21}, 4,
         [] {
             Drag(kLeft, 1, kLeft, 1);
             RightClick(kRight, 0);
         },
         {11, 12, 13}, {21}, false},
    };
    for (const Case& c : cases)
    {
        Fill(Backpack(0), {11, 12, 13});
        const IntrusivePtr<GameContainer> chest = Chest(c.right, c.capacity);
        ChangeStuffScreen& screen = Open(0, -1, chest);
        c.act();
        EXPECT_EQ(IdsOf(Backpack(0)), c.leftAfter) << c.name;
        EXPECT_EQ(IdsOf(*chest), c.rightAfter) << c.name;
        EXPECT_EQ(static_cast<bool>(screen.GetHeldStuff()), c.stillHeld) << c.name;
        if (!c.stillHeld)
        {
            EXPECT_EQ(IdsOf(*screen.GetGrid(kLeft)), c.leftAfter) << c.name;
            EXPECT_EQ(IdsOf(*screen.GetGrid(kRight)), c.rightAfter) << c.name;
            EXPECT_FALSE(screen.GetDragIcon()) << c.name;
        }
        screen.PutBack();
    }
}

// Picking up takes the stuff out of its grid only; the container keeps it until it is put down.
TEST_F(ChangeStuffScreenTest, APickedStuffLeavesItsGridButNotItsContainer)
{
    const IntrusivePtr<GameContainer> chest = Chest({21}, 4);
    ChangeStuffScreen& screen = Open(0, -1, chest);
    Drag(kLeft, 1, kLeft, 1);
    ASSERT_TRUE(screen.GetHeldStuff());
    EXPECT_EQ(screen.GetHeldStuff()->GetId(), 12u);
    EXPECT_TRUE(screen.GetDragIcon());
    EXPECT_EQ(IdsOf(*screen.GetGrid(kLeft)), (Ids{11, 13}));
    EXPECT_EQ(IdsOf(Backpack(0)), (Ids{11, 12, 13}));
}

// Move-all stops at the target's capacity and takes the source's stuff in order; sorting orders one
// side by kind, then prototype.
TEST_F(ChangeStuffScreenTest, MoveAllStopsAtTheCapacityAndSortOrdersOneSide)
{
    const IntrusivePtr<GameContainer> chest = Chest({21, 22}, 4);
    ChangeStuffScreen& screen = Open(0, -1, chest);
    screen.FindComponent("moveright")->Click(true);
    EXPECT_EQ(IdsOf(Backpack(0)), (Ids{13}));
    EXPECT_EQ(IdsOf(*chest), (Ids{21, 22, 11, 12}));
    EXPECT_TRUE(screen.IsModified());

    screen.FindComponent("moveleft")->Click(true);
    EXPECT_EQ(IdsOf(Backpack(0)), (Ids{13, 21, 22, 11, 12}));
    EXPECT_TRUE(chest->GetItems().empty());
    EXPECT_EQ(IdsOf(*screen.GetGrid(kLeft)), (Ids{13, 21, 22, 11, 12}));

    // Optic 1501 (kind 5) after the medical kits 1201, 1202 (kind 2) and the supply 1301 (kind 4).
    screen.FindComponent("sortbuttonleft")->Click(true);
    EXPECT_EQ(IdsOf(Backpack(0)), (Ids{12, 22, 13, 11, 21}));
    EXPECT_EQ(IdsOf(*screen.GetGrid(kLeft)), (Ids{12, 22, 13, 11, 21}));
}

// Move-all with a stuff in the hand puts it back first, so that it cannot be put down a second
// time from the side it has already left.
TEST_F(ChangeStuffScreenTest, MoveAllWithAStuffInHandMovesItOnce)
{
    const IntrusivePtr<GameContainer> chest = Chest({}, 4);
    ChangeStuffScreen& screen = Open(0, -1, chest);
    Drag(kLeft, 0, kLeft, 0);
    ASSERT_TRUE(screen.GetHeldStuff());
    screen.FindComponent("moveright")->Click(true);
    EXPECT_FALSE(screen.GetHeldStuff());
    Drag(kLeft, 0, kLeft, 0);
    EXPECT_TRUE(Backpack(0).GetItems().empty());
    EXPECT_EQ(IdsOf(*chest), (Ids{11, 12, 13}));
}

// Ending an exchange in a battle always sends the right side as it stands, once; the server reads
// the acting unit, the container's owner and capacity and its stuff.
TEST_F(ChangeStuffScreenTest, ClosingSendsTheRightContainerOnce)
{
    struct Case
    {
        const char* name;
        std::function<void()> act;
        std::string decoded;
    };
    const std::vector<Case> cases = {
        {"closed at once", [] {}, "[101, 9001, 3, [21, 22]] complete"},
        {"after a right click", [] { RightClick(kLeft, 2); }, "[101, 9001, 3, [21, 22, 13]] complete"},
        {"after a swap onto the full side",
         [] {
             RightClick(kLeft, 2);
             Drag(kLeft, 0, kRight, 2);
         },
         "[101, 9001, 3, [21, 22, 11]] complete"},
    };
    for (const Case& c : cases)
    {
        m_sent.clear();
        Fill(Backpack(0), {11, 12, 13});
        ChangeStuffScreen& screen = Open(0, -1, Chest({21, 22}, 3));
        c.act();
        EXPECT_TRUE(Bodies(MessageId::kChangeStuff).empty()) << c.name << ": nothing leaves before the end";
        CloseWithOk(screen);
        const std::vector<std::vector<uint8_t>> sent = Bodies(MessageId::kChangeStuff);
        ASSERT_EQ(sent.size(), 1u) << c.name;
        EXPECT_EQ(Decoded215(sent[0]), c.decoded) << c.name;
        EXPECT_TRUE(Bodies(MessageId::kSaveInventory).empty()) << c.name;
    }
}

// A second exchange opened while the first stands ends the first as a close would: its container
// leaves first with what was moved into it, then the second one is shown and sent when it ends.
TEST_F(ChangeStuffScreenTest, ASecondOpeningSendsTheFirstExchangeFirst)
{
    const IntrusivePtr<GameContainer> chest = Chest({21}, 4);
    Open(0, -1, chest);
    RightClick(kLeft, 0);
    ASSERT_EQ(IdsOf(*chest), (Ids{21, 11}));
    EXPECT_TRUE(m_sent.empty());

    IntrusivePtr<GameContainer> mate = MakeIntrusive<GameContainer>(102, int16_t{5});
    Fill(*mate, {31});
    ChangeStuffScreen& screen = Open(1, 2, mate);
    std::vector<std::vector<uint8_t>> sent = Bodies(MessageId::kChangeStuff);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Decoded215(sent[0]), "[101, 9001, 4, [21, 11]] complete");
    EXPECT_EQ(screen.GetUnitSlot(), 1);
    EXPECT_EQ(screen.GetOtherSlot(), 2);
    EXPECT_EQ(screen.GetContainer(kLeft).Get(), &Backpack(1));
    EXPECT_EQ(IdsOf(*screen.GetGrid(kRight)), (Ids{31}));

    RightClick(kRight, 0);
    CloseWithOk(screen);
    sent = Bodies(MessageId::kChangeStuff);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(Decoded215(sent[1]), "[102, 102, 5, []] complete");
    EXPECT_EQ(IdsOf(Backpack(1)), (Ids{31}));
}

/// Per squad icon ("icon1".."icon3"): the number of nodes of its picture and figure that are shown.
std::vector<int> DrawnIconNodes(const ChangeStuffScreen& screen)
{
    std::vector<int> drawn;
    for (int i = 1; i <= 3; ++i)
    {
        const IntrusivePtr<GUIComponent> icon = screen.FindComponent("icon" + std::to_string(i));
        int count = 0;
        std::vector<IntrusivePtr<HierarchyNode>> open;
        if (icon && icon->GetSceneNode())
            open.push_back(icon->GetSceneNode());
        while (!open.empty())
        {
            const IntrusivePtr<HierarchyNode> node = open.back();
            open.pop_back();
            // Each node is drawn by its own flag: a shown node under a hidden one is drawn too.
            const SpriteNode* sprite = node->AsSpriteNode();
            if (sprite && sprite->IsVisible())
                ++count;
            if (const IntrusivePtr<NodeChildren> children = node->GetChildren())
                for (const IntrusivePtr<HierarchyNode>& child : children->GetNodes())
                    open.push_back(child);
        }
        drawn.push_back(count);
    }
    return drawn;
}

// A second exchange reusing the standing screen draws the squad icons as a fresh screen does: the
// icons of the other units are hidden with their figures, which would otherwise stand over the
// buttons beneath.
TEST_F(ChangeStuffScreenTest, AReusedScreenDrawsTheSquadIconsAsAFreshOne)
{
    const auto mate = [] {
        IntrusivePtr<GameContainer> container = MakeIntrusive<GameContainer>(102, int16_t{5});
        Fill(*container, {31});
        return container;
    };
    Open(0, -1, Chest({21}, 4));
    ChangeStuffScreen& reused = Open(1, 2, mate());
    const std::vector<int> reusedDrawn = DrawnIconNodes(reused);
    CloseWithOk(reused);
    ChangeStuffScreen& fresh = Open(1, 2, mate());
    const std::vector<int> freshDrawn = DrawnIconNodes(fresh);
    EXPECT_EQ(reusedDrawn, freshDrawn);
    EXPECT_EQ(freshDrawn[0], 0);
    EXPECT_GT(freshDrawn[1], 1) << "the acting unit's icon and its figure";
    EXPECT_EQ(freshDrawn[2], 0);
}

// Outside a battle only a change is saved, once, with the whole inventory; throwing a stuff away
// asks first.
TEST_F(ChangeStuffScreenTest, OutsideABattleOnlyAChangeIsSaved)
{
    BattleLink::Instance().SetActive(false);
    OwnPlayerData::Instance().SetStorage(MakeIntrusive<GameContainer>(500, int16_t{50}));
    ChangeStuffScreen& unchanged = Open(0, 1, OwnPlayerData::Instance().GetSquadContainer(1));
    EXPECT_TRUE(unchanged.FindComponent("dropbutton")->GetVisibleFlag());
    CloseWithOk(unchanged);
    EXPECT_TRUE(m_sent.empty());

    ChangeStuffScreen& changed = Open(0, 1, OwnPlayerData::Instance().GetSquadContainer(1));
    RightClick(kLeft, 0);
    // Throwing away asks first.
    Drag(kLeft, 0, kLeft, 0);
    ASSERT_TRUE(changed.GetHeldStuff());
    EXPECT_TRUE(changed.FindComponent("dropbutton")->GetEnabledFlag());
    changed.FindComponent("dropbutton")->FireEvent(GUIEventMouseLeftReleased, 0, 0);
    const IntrusivePtr<MessageBoxScreen> box =
        DynamicPointerCast<MessageBoxScreen>(ScreenManager::Instance().GetTopScreen());
    ASSERT_TRUE(box);
    EXPECT_EQ(IdsOf(Backpack(0)), (Ids{12, 13}));
    box->FindComponent("yesbutton")->Click(true);
    for (int i = 0; i < 100 && ScreenManager::Instance().GetTopScreen().Get() == box.Get(); ++i)
        Frame();
    EXPECT_EQ(IdsOf(Backpack(0)), (Ids{13}));
    EXPECT_FALSE(changed.GetHeldStuff());
    EXPECT_EQ(IdsOf(*changed.GetGrid(kLeft)), (Ids{13}));
    CloseWithOk(changed);
    EXPECT_EQ(SentIds(), (std::vector<int>{MessageId::kSaveInventory}));
    EXPECT_EQ(IdsOf(Backpack(1)), (Ids{11}));
}

// The right side: a map container has no weight limit and shows its picture and the container
// hint; a squad mate shows his name and has his own limit. Counts at capacity turn orange.
TEST_F(ChangeStuffScreenTest, TheRightSideShowsItsOwnerAndLimits)
{
    ChangeStuffScreen& screen = Open(0, -1, Chest({21, 22}, 2));
    EXPECT_EQ(screen.GetMaxWeight(kRight), 0);
    EXPECT_TRUE(screen.GetRightPicture());
    EXPECT_EQ(screen.FindComponent("righticon")->GetHint(),
              LanguageManager::Instance().GetText("Screen.ChangeStuff.container"));
    const IntrusivePtr<GUIComponent> weight = screen.FindComponent("rightweightvalue");
    EXPECT_EQ(weight->GetCaption(), std::to_string(screen.GetContainer(kRight)->GetWeight()));
    EXPECT_FALSE(screen.FindComponent("rightoverweight")->GetVisibleFlag());
    EXPECT_EQ(screen.FindComponent("rightcountvalue")->GetCaption(), "2/2");
    EXPECT_EQ(screen.FindComponent("rightcountvalue")->GetCaptionColor(), ChangeStuffScreen::kFullColor);
    EXPECT_EQ(screen.FindComponent("leftcountvalue")->GetCaption(), "3/5");
    EXPECT_EQ(screen.FindComponent("leftcountvalue")->GetCaptionColor(), ChangeStuffScreen::kTextColor);
    // Only the acting unit's icon stands, in the first icon's place.
    EXPECT_TRUE(screen.FindComponent("icon1")->GetVisibleFlag());
    EXPECT_FALSE(screen.FindComponent("icon2")->GetVisibleFlag());
    EXPECT_FALSE(screen.FindComponent("unitselector")->GetVisibleFlag());
    EXPECT_FALSE(screen.FindComponent("dropbutton")->GetVisibleFlag());

    Open(2, 1, OwnPlayerData::Instance().GetSquadContainer(1));
    EXPECT_FALSE(screen.GetRightPicture());
    EXPECT_EQ(screen.FindComponent("righticon")->GetHint(), "Mira");
    EXPECT_TRUE(screen.FindComponent("icon3")->GetVisibleFlag());
    EXPECT_FALSE(screen.FindComponent("icon1")->GetVisibleFlag());
    EXPECT_EQ(screen.FindComponent("icon3")->GetPosition().x, -290.0f);
}

// A map container exchange: "screenshots/change-stuff.png" for a person to look at.
TEST_F(ChangeStuffScreenTest, Picture)
{
    for (const uint32_t element : {1u, 11u, 15u, 61u, 16u, 17u, 18u})
        EXPECT_TRUE(SetFaceElement(OwnPlayerData::Instance().GetSquadUnit(0)->GetFace(), element, 0)) << element;
    OwnPlayerData::Instance().GetSquadUnit(0)->SetEquippedId(0, 13);
    Open(0, -1, Chest({21, 22, 23, 24}, 8));
    MouseAt(kRight, 7);
    (void)DrawFrames(3);
    std::filesystem::create_directories(TARVIK_SCREENSHOT_DIR);
    EXPECT_TRUE(hgetest::SaveLastFrame(std::string(TARVIK_SCREENSHOT_DIR) + "/change-stuff.png"));
}

} // namespace
