// The lobby's squad equipment screen over the data set (bin/data) under SDL's dummy video driver,
// driven by injected mouse and keys: moves between the backpack, the storage, the slots and the
// other squad units, the full-backpack and swap rules, move-all, unit switching with the storage
// kept, the inventory key, and the one save at the end, read back by the test game server's decoder.
#include "game/screens/UnitStorageScreen.h"

#include "engine/presentation/gui/GUIComponent.h"
#include "engine/presentation/gui/ListBox.h"
#include "engine/presentation/screens/MessageBoxScreen.h"
#include "engine/presentation/screens/ScreenManager.h"
#include "game/client/ClientScreens.h"
#include "game/client/MessageIds.h"
#include "game/model/faces/UnitFaces.h"
#include "game/model/items/GameContainer.h"
#include "game/model/prototypes/PrototypeRepository.h"
#include "game/model/units/Unit.h"
#include "game/screens/GameClientScreens.h"
#include "tests/game/screens/HeldSounds.h"
#include "tests/game/screens/ItemScreenHelpers.h"
#include "tests/game/screens/LobbyFixture.h"
#include "tests/game/screens/ServerDecoder.h"
#include "tests/support/BuildPath.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using testsupport::Ids;
using testsupport::IdsOf;
using testsupport::LobbyFixture;
using testsupport::MakeStuff;

using Equipment = std::array<uint64_t, 3>;

constexpr int kBackpack = UnitStorageScreen::kInventoryPlace;
constexpr int kStorage = UnitStorageScreen::kStoragePlace;

/// Stuff ids and their prototypes: padded jackets (armour), bayonet knives and spark grenades
/// (weapons the squad may use at level 1), a medical kit, rounds and the Kestrel (which needs a
/// skill of 5 the squad lacks).
constexpr testsupport::StuffEntry kStuff[] = {{11, 1001}, {12, 1106}, {13, 1201}, {14, 1301}, {15, 1202},
                                                    {21, 1301}, {22, 1103}, {23, 1202}, {24, 1001}, {25, 1101}};
/// What the test server must know to read the records of these prototypes.
constexpr const char* kKinds = "{1001: 'armor', 1106: 'weapon', 1103: 'weapon', 1101: 'weapon'}";

void Fill(GameContainer& container, const Ids& ids)
{
    testsupport::FillWith(kStuff, container, ids);
}

/// A place on the screen: a grid cell (row by row) or a slot.
enum class Spot
{
    Backpack,
    Storage,
    Armor,
    Weapon1,
    Weapon2,
};

std::pair<int, int> PointOf(Spot spot, int cell)
{
    switch (spot)
    {
    case Spot::Backpack:
        return testsupport::GridCellPoint(-40, -10, UnitStorageScreen::kInventoryRows, cell);
    case Spot::Storage:
        return testsupport::GridCellPoint(250, 2, UnitStorageScreen::kStorageRows, cell);
    case Spot::Armor:
        return {-315, -130};
    case Spot::Weapon1:
        return {-315, -50};
    case Spot::Weapon2:
        return {-315, 30};
    }
    return {0, 0};
}

class UnitStorageScreenTest : public testsupport::ItemScreenMouse<LobbyFixture>
{
protected:
    void SetUp() override
    {
        LobbyFixture::SetUp();
        PrototypeRepository::Instance().LoadAll();
        ClientScreens::Install(std::make_unique<GameClientScreens>());
        OwnPlayerData& own = OwnPlayerData::Instance();
        own.SetStorage(MakeIntrusive<GameContainer>(500, int16_t{6}));
        Fill(*own.GetStorage(), {21, 22, 23, 24});
        Fill(Backpack(0), {11, 12, 13});
        own.GetSquadUnit(0)->SetEquippedId(0, 11);
        Frame();
    }

    void TearDown() override
    {
        ScreenManager::DestroyInstance();
        ClientScreens::Install(nullptr);
        PrototypeRepository::DestroyInstance();
        LobbyFixture::TearDown();
    }

    static GameContainer& Backpack(int slot) { return *OwnPlayerData::Instance().GetSquadContainer(slot); }
    static GameContainer& Storage() { return *OwnPlayerData::Instance().GetStorage(); }

    static UnitStorageScreen& Open()
    {
        ClientScreens::Get().OpenUnitStorage(0);
        UnitStorageScreen* screen = UnitStorageScreen::Find();
        EXPECT_NE(screen, nullptr);
        Frame();
        return *screen;
    }

    static void MouseAt(Spot spot, int cell = 0) { MouseTo(PointOf(spot, cell)); }

    /// Left press on one place and release on another (the same place: a click).
    static void Drag(Spot from, int fromCell, Spot to, int toCell) { DragMouse(PointOf(from, fromCell), PointOf(to, toCell)); }

    static void Click(Spot spot, int cell = 0) { Drag(spot, cell, spot, cell); }

    static void RightClick(Spot spot, int cell = 0) { RightClickMouse(PointOf(spot, cell)); }

    /// Clicks a squad icon (0..2) with the mouse.
    static void ClickIcon(int slot)
    {
        const Point icon{-368 + 58 * slot, -225};
        DragMouse(icon, icon);
    }

    /// Clicks the close button and steps until the screen has gone and been released.
    static void CloseScreen(UnitStorageScreen& screen)
    {
        screen.FindComponent("closebutton2")->Click(true);
        for (int i = 0; i < 100 && UnitStorageScreen::Find(); ++i)
            Frame();
        ASSERT_FALSE(UnitStorageScreen::Find());
        Frame();
        Frame();
    }

    /// The 57 as the server reads it: the storage's ids, then per squad unit its equipped ids and
    /// its backpack's ids.
    static std::string DecodedSave(const std::vector<uint8_t>& body)
    {
        return testsupport::DecodeWithServer(
            MessageId::kSaveInventory, body,
            "[[i['id'] for i in v['storage']['items']], [[[e['id'] for e in u['equipped']], "
            "[i['id'] for i in u['container']['items']]] for u in v['units']]]",
            kKinds);
    }
};

// What a press, a release and the right button do between the backpack, the storage and the
// slots; the grids always show the working copies.
TEST_F(UnitStorageScreenTest, MovesBetweenBackpackStorageAndSlots)
{
    struct Case
    {
        const char* name;
        Ids backpack;
        std::function<void()> act;
        Ids backpackAfter;
        Ids storageAfter;
        Equipment equipmentAfter;
        uint64_t held;
    };
    const std::vector<Case> cases = {
        {"a right click moves a backpack stuff to the storage", {11, 12, 13}, [] { RightClick(Spot::Backpack, 2); },
         {11, 12}, {21, 22, 23, 24, 13}, {11, 0, 0}, 0},
        {"a right click moves a storage stuff to the backpack", {11, 12, 13}, [] { RightClick(Spot::Storage, 0); },
         {11, 12, 13, 21}, {22, 23, 24}, {11, 0, 0}, 0},
        {"an equipped stuff moved to the storage leaves its slot", {11, 12, 13}, [] { RightClick(Spot::Backpack, 0); },
         {12, 13}, {21, 22, 23, 24, 11}, {0, 0, 0}, 0},
        {"a right click on a slot takes the stuff off", {11, 12, 13}, [] { RightClick(Spot::Armor); }, {11, 12, 13},
         {21, 22, 23, 24}, {0, 0, 0}, 0},
        {"a storage weapon dragged onto an empty slot is equipped from the backpack", {11, 12, 13},
         [] { Drag(Spot::Storage, 1, Spot::Weapon1, 0); }, {11, 12, 13, 22}, {21, 23, 24}, {11, 22, 0}, 0},
        {"a storage armour onto the taken slot sends the old one where the new came from", {11, 12, 13},
         [] { Drag(Spot::Storage, 3, Spot::Armor, 0); }, {12, 13, 24}, {21, 22, 23, 11}, {24, 0, 0}, 11},
        {"a full backpack refuses a storage stuff on an empty slot", {11, 12, 13, 14, 15},
         [] { Drag(Spot::Storage, 1, Spot::Weapon1, 0); }, {11, 12, 13, 14, 15}, {21, 22, 23, 24}, {11, 0, 0}, 22},
        {"a full backpack takes a storage stuff onto an occupied slot", {11, 12, 13, 14, 15},
         [] { Drag(Spot::Storage, 3, Spot::Armor, 0); }, {12, 13, 14, 15, 24}, {21, 22, 23, 11}, {24, 0, 0}, 11},
        {"onto a full backpack a storage stuff swaps with the one under the cursor", {11, 12, 13, 14, 15},
         [] { Drag(Spot::Storage, 0, Spot::Backpack, 1); }, {11, 21, 13, 14, 15}, {12, 22, 23, 24}, {11, 0, 0}, 0},
        {"onto an empty cell of a full backpack nothing happens", {11, 12, 13, 14, 15},
         [] { Drag(Spot::Storage, 0, Spot::Backpack, 7); }, {11, 12, 13, 14, 15}, {21, 22, 23, 24}, {11, 0, 0}, 21},
        {"click, click moves within the storage", {11, 12, 13},
         [] {
             Click(Spot::Storage, 0);
             Click(Spot::Storage, 3);
         },
         {11, 12, 13}, {22, 23, 24, 21}, {11, 0, 0}, 0},
        {"an equipped stuff dropped on another slot moves there", {11, 12, 13},
         [] {
             Click(Spot::Backpack, 1);
             Click(Spot::Weapon2);
             Drag(Spot::Weapon2, 0, Spot::Weapon1, 0);
         },
         {11, 12, 13}, {21, 22, 23, 24}, {11, 12, 0}, 0},
    };
    for (const Case& c : cases)
    {
        Fill(Backpack(0), c.backpack);
        Fill(Storage(), {21, 22, 23, 24});
        for (int slot = 0; slot < 3; ++slot)
            OwnPlayerData::Instance().GetSquadUnit(0)->SetEquippedId(slot, slot == 0 ? 11 : 0);
        UnitStorageScreen& screen = Open();
        c.act();
        EXPECT_EQ(IdsOf(*screen.GetWorkingContainer(kBackpack)), c.backpackAfter) << c.name;
        EXPECT_EQ(IdsOf(*screen.GetWorkingContainer(kStorage)), c.storageAfter) << c.name;
        EXPECT_EQ(screen.GetWorkingEquipment(), c.equipmentAfter) << c.name;
        EXPECT_EQ(screen.GetHeldStuff() ? screen.GetHeldStuff()->GetId() : 0u, c.held) << c.name;
        if (!screen.GetHeldStuff())
        {
            EXPECT_EQ(IdsOf(*screen.GetGrid(kBackpack)), c.backpackAfter) << c.name;
            EXPECT_EQ(IdsOf(*screen.GetGrid(kStorage)), c.storageAfter) << c.name;
        }
        screen.PutBack();
        CloseScreen(screen);
        m_sent.clear();
    }
}

// The Kestrel needs a skill the unit lacks: it is refused with the requirements shown.
TEST_F(UnitStorageScreenTest, AStuffTheUnitCannotUseShowsItsRequirements)
{
    Fill(Storage(), {25});
    UnitStorageScreen& screen = Open();
    Drag(Spot::Storage, 0, Spot::Weapon1, 0);
    EXPECT_EQ(screen.GetWorkingEquipment(), (Equipment{11, 0, 0}));
    ASSERT_TRUE(screen.GetHeldStuff());
    EXPECT_EQ(ScreenManager::Instance().GetTopScreen()->GetName(), "PopupScreen");
}

// Move-all takes the source's stuff in order while the target has room; equipped stuff moves too.
TEST_F(UnitStorageScreenTest, MoveRightTakesWhatFitsInOrder)
{
    struct Case
    {
        const char* name;
        Ids storage;
        Ids backpackAfter;
        Ids storageAfter;
        Equipment equipmentAfter;
    };
    const std::vector<Case> cases = {
        {"room for three", {21, 22, 23}, {14}, {21, 22, 23, 11, 12, 13}, {0, 0, 0}},
        {"a full storage", {21, 22, 23, 24, 15, 25}, {11, 12, 13, 14}, {21, 22, 23, 24, 15, 25}, {11, 0, 0}},
    };
    for (const Case& c : cases)
    {
        Fill(Backpack(0), {11, 12, 13, 14});
        Fill(Storage(), c.storage);
        OwnPlayerData::Instance().GetSquadUnit(0)->SetEquippedId(0, 11);
        UnitStorageScreen& screen = Open();
        screen.FindComponent("moveright")->Click(true);
        EXPECT_EQ(IdsOf(*screen.GetWorkingContainer(kBackpack)), c.backpackAfter) << c.name;
        EXPECT_EQ(IdsOf(*screen.GetWorkingContainer(kStorage)), c.storageAfter) << c.name;
        EXPECT_EQ(screen.GetWorkingEquipment(), c.equipmentAfter) << c.name;
        EXPECT_EQ(IdsOf(*screen.GetGrid(kStorage)), c.storageAfter) << c.name;
        CloseScreen(screen);
    }
}

// Sorting with a slot's stuff in the hand leaves the slot empty; the stuff is back in the grid.
TEST_F(UnitStorageScreenTest, SortingWithASlotsStuffInHandLeavesTheSlotEmpty)
{
    Fill(Backpack(0), {13, 12, 11});
    UnitStorageScreen& screen = Open();
    Click(Spot::Armor);
    ASSERT_TRUE(screen.GetHeldStuff());
    screen.FindComponent("inventorysortbutton")->Click(true);
    EXPECT_FALSE(screen.GetHeldStuff());
    EXPECT_EQ(screen.GetWorkingEquipment(), (Equipment{0, 0, 0}));
    EXPECT_EQ(IdsOf(*screen.GetGrid(kBackpack)), (Ids{11, 12, 13}));
    EXPECT_TRUE(screen.IsModified());
}

// A held stuff given to another unit goes into that unit's records at once; a unit switch keeps
// the storage as the player left it; the screen's end saves everything in one 57.
TEST_F(UnitStorageScreenTest, MovesAcrossUnitsAreSavedOnceAtTheEnd)
{
    UnitStorageScreen& screen = Open();
    // The medical kit to the second unit by its icon.
    Click(Spot::Backpack, 2);
    ClickIcon(1);
    EXPECT_FALSE(screen.GetHeldStuff());
    EXPECT_EQ(IdsOf(Backpack(1)), (Ids{13}));
    EXPECT_EQ(IdsOf(Backpack(0)), (Ids{11, 12}));
    EXPECT_EQ(screen.GetCurrentUnit(), 0);

    // The knife to the storage, then over to the second unit: the storage copy stays as it was left.
    RightClick(Spot::Backpack, 1);
    ClickIcon(1);
    EXPECT_EQ(screen.GetCurrentUnit(), 1);
    EXPECT_EQ(IdsOf(*screen.GetWorkingContainer(kStorage)), (Ids{21, 22, 23, 24, 12}));
    EXPECT_EQ(IdsOf(*screen.GetWorkingContainer(kBackpack)), (Ids{13}));
    // The first unit's part went into the records before the switch.
    EXPECT_EQ(IdsOf(Backpack(0)), (Ids{11}));
    EXPECT_EQ(IdsOf(Storage()), (Ids{21, 22, 23, 24, 12}));

    // The grenade from the storage onto the second unit's weapon slot.
    Drag(Spot::Storage, 1, Spot::Weapon1, 0);
    screen.FindComponent("nextunitbutton")->Click(true);
    EXPECT_EQ(screen.GetCurrentUnit(), 2);
    EXPECT_TRUE(m_sent.empty()) << "nothing leaves before the end";

    CloseScreen(screen);
    const std::vector<std::vector<uint8_t>> saves = testsupport::BodiesOf(m_sent, MessageId::kSaveInventory);
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(DecodedSave(saves[0]),
              "[[21, 23, 24, 12], [[[11, 0, 0], [11]], [[0, 22, 0], [13, 22]], [[0, 0, 0], []]]] complete");
}

// Another unit, by its icon or the next-unit button, comes with the switch sound; the unit shown at
// the opening and a click on the current unit's place do not.
TEST_F(UnitStorageScreenTest, SwitchingToAnotherUnitPlaysTheSwitchSound)
{
    const testsupport::HeldSounds sounds;
    constexpr const char* kSwitch = "/sound/switchweapon.ogg";
    UnitStorageScreen& screen = Open();
    EXPECT_FALSE(sounds.Played(kSwitch)) << "the first unit at the opening";
    struct Step
    {
        int icon; ///< -1: the next-unit button
        int unitAfter;
        bool sound;
    };
    const Step steps[] = {{0, 0, false}, {2, 2, true}, {-1, 0, true}, {1, 1, true}};
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.icon);
        if (step.icon < 0)
            screen.FindComponent("nextunitbutton")->Click(true);
        else
            ClickIcon(step.icon);
        EXPECT_EQ(screen.GetCurrentUnit(), step.unitAfter);
        EXPECT_EQ(sounds.Played(kSwitch), step.sound);
    }
}

// Closing without a change sends nothing; the lobby's storage button opens the first unit.
TEST_F(UnitStorageScreenTest, TheLobbyButtonOpensTheFirstUnitAndAnUnchangedCloseSendsNothing)
{
    const IntrusivePtr<LocationScreen> lobby = OpenLobby();
    // The lobby's first step shows its first page; the storage button lies on the squad page.
    Frame();
    lobby->FindComponent("unitsbutton")->Click(true);
    Frame();
    lobby->FindComponent("openinventorybtn")->Click(true);
    UnitStorageScreen* screen = UnitStorageScreen::Find();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetCurrentUnit(), 0);
    Frame();
    CloseScreen(*screen);
    EXPECT_TRUE(testsupport::BodiesOf(m_sent, MessageId::kSaveInventory).empty());
}

// Opened with the inventory key held, the screen stays; the next press of the key closes it.
TEST_F(UnitStorageScreenTest, TheInventoryKeyHeldAtOpeningClosesOnlyOnTheNextPress)
{
    hgetest::InjectKey(SDL_SCANCODE_I, SDLK_i, true);
    Frame();
    Open();
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_TRUE(UnitStorageScreen::Find());
    hgetest::InjectKey(SDL_SCANCODE_I, SDLK_i, false);
    Frame();
    Frame();
    EXPECT_TRUE(UnitStorageScreen::Find());
    hgetest::InjectKey(SDL_SCANCODE_I, SDLK_i, true);
    Frame();
    hgetest::InjectKey(SDL_SCANCODE_I, SDLK_i, false);
    for (int i = 0; i < 100 && UnitStorageScreen::Find(); ++i)
        Frame();
    EXPECT_FALSE(UnitStorageScreen::Find());
}

// The first unit with its armour and knife, a stuff in the hand over the storage:
// "screenshots/unit-storage.png" for a person to look at.
TEST_F(UnitStorageScreenTest, Picture)
{
    for (int slot = 0; slot < 3; ++slot)
        for (const uint32_t element : {1u + static_cast<uint32_t>(slot), 11u, 15u, 61u, 16u, 17u, 18u})
            EXPECT_TRUE(SetFaceElement(OwnPlayerData::Instance().GetSquadUnit(slot)->GetFace(), element, 0)) << element;
    OwnPlayerData::Instance().GetSquadUnit(0)->SetEquippedId(1, 12);
    Fill(Storage(), {21, 22, 23, 24, 25});
    UnitStorageScreen& screen = Open();
    Click(Spot::Storage, 1);
    ASSERT_TRUE(screen.GetHeldStuff());
    MouseAt(Spot::Storage, 6);
    (void)DrawFrames(3);
    std::filesystem::create_directories(TARVIK_SCREENSHOT_DIR);
    EXPECT_TRUE(hgetest::SaveLastFrame(std::string(TARVIK_SCREENSHOT_DIR) + "/unit-storage.png"));
}

} // namespace
