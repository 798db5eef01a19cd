// The unit inventory over the data set (bin/data: its layout, language, prototypes and node files)
// under SDL's dummy video driver, in and out of a battle, with requests recorded instead of sent:
// slot fit, presses and releases, the commit's messages and their ids read back byte by byte,
// read-only states, unit switching, the close key, upgrades, sorting and giving stuff to another
// unit, and pictures of the screen.
#include "game/screens/UnitInventoryScreen.h"

#include "engine/presentation/gui/GUIComponent.h"
#include "engine/presentation/gui/ListBox.h"
#include "engine/presentation/gui/ListBoxItem.h"
#include "engine/presentation/screens/GameMouse.h"
#include "engine/presentation/screens/MessageBoxScreen.h"
#include "engine/presentation/screens/ScreenManager.h"
#include "engine/presentation/text/LanguageManager.h"
#include "game/battle/BattleGame.h"
#include "game/battle/BattleUnit.h"
#include "game/battle/BattleUnitList.h"
#include "game/client/BattleLink.h"
#include "game/client/ClientScreens.h"
#include "game/client/MessageIds.h"
#include "game/model/prototypes/PrototypeRepository.h"
#include "game/screens/GameClientScreens.h"
#include "tests/game/screens/HeldSounds.h"
#include "tests/game/screens/LobbyFixture.h"
#include "tests/support/BuildPath.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::LobbyFixture;
using testsupport::OwnRecord;

// Prototype ids from the data set. The tests rely on the kinds their comments give: a jacket as
// armour, weapons, rounds, a silencer, the bayonet that is fitted as 1106, and a weapon of level
// 5.
constexpr uint16_t kJacket = 1001;
constexpr uint16_t kKestrel = 1101;
constexpr uint16_t kWasp = 1104;
constexpr uint16_t kRounds = 1301;
constexpr uint16_t kSilencerKit = 1702;
constexpr uint16_t kBayonet = 1704;
constexpr uint16_t kBayonetKnife = 1106;
constexpr uint16_t kHush = 1801;
// The `place` value for the grid; places 0 to 2 are the armour slot and the two weapon slots.
constexpr int kGrid = UnitInventoryScreen::kGridPlace;
using Ids = std::array<uint64_t, 3>;

/// The first bytes of a 217 body: the unit id and the three equipped ids.
struct InventoryUpdateHead
{
    uint64_t unit = 0;
    Ids equipped{};
};

// Little-endian. Bytes past the end are left as 0, so {0x01, 0x02} read from 0 gives 0x0201.
[[nodiscard]] uint64_t ReadU64(const std::vector<uint8_t>& bytes, size_t at)
{
    uint64_t value = 0;
    for (size_t i = 0; i < 8 && at + i < bytes.size(); ++i)
        value |= static_cast<uint64_t>(bytes[at + i]) << (8 * i);
    return value;
}

// Adds to the lobby fixture helpers that give squad units stuff, start a battle, open and close
// the inventory screen, and read the inventory update bodies.
class UnitInventoryTest : public LobbyFixture
{
protected:
    void SetUp() override
    {
        LobbyFixture::SetUp();
        OwnRecord record;
        // Player level 3 is below the Wasp's level 5, the case where the slot test expects a
        // requirement box.
        record.level = 3;
        SetOwnRecord(record);
        PrototypeRepository::Instance().LoadAll();
        ClientScreens::Install(std::make_unique<GameClientScreens>());
        // Storage of owner 500 with 50 places; 500 is also StartBattle's default turn player.
        Own().SetStorage(MakeIntrusive<GameContainer>(500, int16_t{50}));
        // Each of the three squad units gets 10 in each of twelve skills.
        for (int slot = 0; slot < 3; ++slot)
            for (int skill = 0; skill < 12; ++skill)
                Own().GetSquadUnit(slot)->GetSkills().SetSkill(skill, 10);
    }

    void TearDown() override
    {
        // Screens go first, then the battle and its link, then the installed client screens and
        // prototypes, and finally the base fixture.
        ScreenManager::DestroyInstance();
        BattleGame::DestroyInstance();
        BattleLink::DestroyInstance();
        ClientScreens::Install(nullptr);
        PrototypeRepository::DestroyInstance();
        LobbyFixture::TearDown();
    }

    static OwnPlayerData& Own() { return OwnPlayerData::Instance(); }

    /// Puts a new stuff of `prototype` with `id` into the squad container of `slot`.
    static IntrusivePtr<Stuff> Give(int slot, uint16_t prototype, uint64_t id)
    {
        IntrusivePtr<Stuff> stuff = MakeIntrusive<Stuff>();
        stuff->SetPrototype(prototype);
        stuff->SetId(id);
        Own().GetSquadContainer(slot)->AddStuff(stuff, -1);
        return stuff;
    }

    static void Equip(int slot, const Ids& ids)
    {
        // The three ids in slot order: armour, first weapon, second weapon.
        for (int i = 0; i < 3; ++i)
            Own().GetSquadUnit(slot)->SetEquippedId(i, ids[static_cast<size_t>(i)]);
    }

    /// A battle in the own turn; each squad unit with its hit points and common action points.
    static void StartBattle(const std::array<int16_t, 3>& hitPoints, const std::array<uint8_t, 3>& commonPoints,
                            uint64_t turnPlayer = 500)
    {
        // The turn player decides whose turn it is; passing 600 makes it another player's turn.
        BattleLink::Instance().SetActive(true);
        BattleLink::Instance().SetCurrentTurnPlayer(turnPlayer);
        BattleUnitList::Units units;
        for (int slot = 0; slot < 3; ++slot)
        {
            IntrusivePtr<BattleUnit> unit = MakeIntrusive<BattleUnit>();
            unit->SetUnit(Own().GetSquadUnit(slot));
            unit->SetContainer(Own().GetSquadContainer(slot));
            unit->GetCondition().hitPoints = hitPoints[static_cast<size_t>(slot)];
            unit->GetCondition().commonPoints = commonPoints[static_cast<size_t>(slot)];
            unit->GetCondition().movePoints = 5;
            units.push_back(unit);
        }
        BattleGame::Instance().SetUnitList(MakeIntrusive<BattleUnitList>(units));
    }

    /// Opens the screen as the battle and the lobby do, and shows it.
    static UnitInventoryScreen& Open(int slot)
    {
        // Opened through the same entry point as the game. After two steps the standing screen is
        // looked up.
        OpenUnitInventoryScreen(slot);
        Frame();
        Frame();
        UnitInventoryScreen* screen = UnitInventoryScreen::Find();
        EXPECT_TRUE(screen);
        return *screen;
    }

    /// Closes the standing screen and steps until it is gone.
    static void CloseScreen()
    {
        if (UnitInventoryScreen* screen = UnitInventoryScreen::Find())
            screen->Close(nullptr);
        // Up to 60 steps for the closing screen to leave.
        for (int i = 0; i < 60 && UnitInventoryScreen::Find(); ++i)
            Frame();
        EXPECT_FALSE(UnitInventoryScreen::Find());
        // The kernel lets go of a removed screen on its next step.
        Frame();
        Frame();
    }

    /// A click: press and release on one place.
    static void Click(UnitInventoryScreen& screen, int place, int index = 0)
    {
        // Press and release on the same place and index is a click, which picks up or puts down.
        screen.OnLeftPressed(place, index);
        screen.OnLeftReleased(place, index);
    }

    /// The grid index of the stuff `id`; -1 when the grid does not show it.
    static int GridIndex(const UnitInventoryScreen& screen, uint64_t id)
    {
        // -1 when the id is not listed, so a caller using it as an index hits an empty place.
        for (int i = 0; i < screen.GetGrid()->GetItemCount(); ++i)
            if (static_cast<uint64_t>(screen.GetGrid()->GetItem(i)->GetId()) == id)
                return i;
        return -1;
    }

    [[nodiscard]] std::vector<InventoryUpdateHead> InventoryUpdates() const
    {
        std::vector<InventoryUpdateHead> heads;
        // Only inventory update messages are read; saves and other requests are skipped.
        for (const IntrusivePtr<Command>& command : m_sent)
        {
            if (command->GetId() != MessageId::kInventoryUpdate)
                continue;
            const IntrusivePtr<MemoryFile>& body = command->GetBody();
            const std::vector<uint8_t> bytes(body->GetData(), body->GetData() + body->GetSize());
            InventoryUpdateHead head;
            head.unit = ReadU64(bytes, 0);
            // The equipped ids follow the unit id at offsets 8, 16 and 24.
            for (size_t i = 0; i < 3; ++i)
                head.equipped[i] = ReadU64(bytes, 8 + 8 * i);
            // The container record follows: owner id, capacity, then its count.
            EXPECT_GE(bytes.size(), 32u + 12u);
            heads.push_back(head);
        }
        return heads;
    }

    [[nodiscard]] static std::string Caption(const std::string& name)
    {
        const IntrusivePtr<GUIComponent> component = UnitInventoryScreen::Find()->GetRootComponent()->FindChild(name);
        // "(missing)" tells an absent component apart from an empty caption.
        return component ? component->GetCaption() : "(missing)";
    }

    [[nodiscard]] static IntrusivePtr<MessageBoxScreen> TopBox()
    {
        // Null when the top screen is not a message box.
        return DynamicPointerCast<MessageBoxScreen>(ScreenManager::Instance().GetTopScreen());
    }

    static void Answer(const std::string& button)
    {
        const IntrusivePtr<MessageBoxScreen> box = TopBox();
        ASSERT_TRUE(box);
        // Clicks the named button, then steps until no message box is on top, for at most 60
        // steps.
        box->GetRootComponent()->FindChild(button)->Click(true);
        for (int i = 0; i < 60 && TopBox(); ++i)
            Frame();
    }

    static std::string Text(const std::string& key) { return LanguageManager::Instance().GetText(key); }
};

TEST_F(UnitInventoryTest, EachSlotTakesOnlyWhatFitsAndTheUnitCanUse)
{
    struct Case
    {
        uint16_t prototype;
        std::array<bool, 3> fits;
        std::array<bool, 3> requirementBox;
    };
    // Armour in slot 0; weapons and the bayonet (a sword upgrade that is a weapon of its own) in the
    // weapon slots; a silencer, ammunition and the level-5 Wasp (player level 3) nowhere.
    const Case cases[] = {
        {kJacket, {true, false, false}, {}},      {kKestrel, {false, true, true}, {}},
        {kBayonet, {false, true, true}, {}},      {kSilencerKit, {false, false, false}, {}},
        {kHush, {false, false, false}, {}},       {kRounds, {false, false, false}, {}},
        {kWasp, {false, false, false}, {false, true, true}},
    };
    // Ids 11 to 17 are given in case order.
    uint64_t id = 10;
    for (const Case& c : cases)
        (void)Give(0, c.prototype, ++id);
    UnitInventoryScreen& screen = Open(0);
    // Reset so the second loop walks the same ids in the same order.
    id = 10;
    for (const Case& c : cases)
    {
        ++id;
        for (int slot = 0; slot < 3; ++slot)
        {
            // Each slot try starts by picking the case's stuff from the grid.
            Click(screen, kGrid, GridIndex(screen, id));
            ASSERT_TRUE(screen.GetHeldStuff()) << c.prototype;
            // A press on a slot with stuff in the hand puts it down if it fits.
            screen.OnLeftPressed(slot, 0);
            const bool fitted = screen.GetWorkingEquipment()[static_cast<size_t>(slot)] == id;
            EXPECT_EQ(fitted, c.fits[static_cast<size_t>(slot)]) << c.prototype << " in slot " << slot;
            EXPECT_EQ(screen.GetHeldStuff() != nullptr, !fitted) << "a refused stuff stays in the hand";
            const bool box = TopBox() != nullptr;
            EXPECT_EQ(box, c.requirementBox[static_cast<size_t>(slot)]) << c.prototype << " in slot " << slot;
            // The Wasp's box is answered yes and the stuff still does not fit, so the answer does
            // not change the outcome.
            if (box)
                Answer("yesbutton");
            // Every try ends with the hand empty and the slots cleared, which the assertion below
            // checks before the next try.
            screen.OnLeftReleased(slot, 0);
            if (screen.GetHeldStuff())
                screen.PutBack();
            if (fitted)
                screen.OnRightClicked(slot, 0);
            ASSERT_EQ(screen.GetWorkingEquipment(), (Ids{0, 0, 0}));
        }
    }
}

TEST_F(UnitInventoryTest, PressAndReleaseSequences)
{
    struct Action
    {
        char kind; // 'p' press, 'r' release, 'c' right click, 'b' put back
        int place;
        int index = 0;
    };
    struct Case
    {
        const char* name;
        std::vector<Action> actions;
        Ids equipped;
        bool held;
    };
    // The Kestrel (201) lies first in the grid, the jacket (202) second; the second Kestrel (203)
    // stands in weapon slot 2.
    const std::vector<Case> cases = {
        {"press and release on a cell picks up", {{'p', kGrid}, {'r', kGrid}}, {0, 0, 203}, true},
        {"click, click puts down", {{'p', kGrid}, {'r', kGrid}, {'p', 1}, {'r', 1}}, {0, 201, 203}, false},
        {"drag and drop", {{'p', kGrid}, {'r', 1}}, {0, 201, 203}, false},
        {"dropping on an occupied slot swaps", {{'p', kGrid}, {'r', 2}}, {0, 0, 201}, true},
        {"the swapped stuff goes back to where the first came from", {{'p', kGrid}, {'r', 2}, {'b', 0}}, {0, 0, 201},
         false},
        {"taking from a slot empties it", {{'p', 2}, {'r', 2}}, {0, 0, 0}, true},
        {"putting back refills it", {{'p', 2}, {'r', 2}, {'b', 0}}, {0, 0, 203}, false},
        {"from one slot to the other", {{'p', 2}, {'r', 1}}, {0, 203, 0}, false},
        {"right click on a slot unequips", {{'c', 2}}, {0, 0, 0}, false},
        {"right click on a grid weapon takes the first free weapon slot", {{'c', kGrid}}, {0, 201, 203}, false},
        {"right click on an equipped grid stuff keeps it in its one slot", {{'c', kGrid, 2}}, {0, 0, 203}, false},
    };
    // Each case starts from the same three stuffs, with 203 in weapon slot 2, and a new screen.
    for (const Case& c : cases)
    {
        Own().GetSquadContainer(0)->Clear();
        (void)Give(0, kKestrel, 201);
        (void)Give(0, kJacket, 202);
        (void)Give(0, kKestrel, 203);
        Equip(0, {0, 0, 203});
        UnitInventoryScreen& screen = Open(0);
        for (const Action& action : c.actions)
        {
            const int index = action.index;
            if (action.kind == 'p')
                screen.OnLeftPressed(action.place, index);
            else if (action.kind == 'r')
                screen.OnLeftReleased(action.place, index);
            else if (action.kind == 'c')
                screen.OnRightClicked(action.place, index);
            else
                screen.PutBack();
        }
        // The drag icon is expected exactly when something is held.
        EXPECT_EQ(screen.GetWorkingEquipment(), c.equipped) << c.name;
        EXPECT_EQ(screen.GetHeldStuff() != nullptr, c.held) << c.name;
        EXPECT_EQ(screen.GetDragIcon() != nullptr, c.held) << c.name;
        // Closing between cases makes the next Open build a new screen from the reset container.
        CloseScreen();
    }
}

TEST_F(UnitInventoryTest, TheMouseDragsFromTheGridOntoASlot)
{
    (void)Give(0, kKestrel, 251);
    UnitInventoryScreen& screen = Open(0);
    // A component's world position plus the 400 and 300 offset gives the mouse position.
    const auto centre = [&screen](const std::string& name) {
        const IntrusivePtr<GUIComponent> component = screen.GetRootComponent()->FindChild(name);
        const Vector3 at = component->GetWorldPosition();
        return std::pair<int, int>(static_cast<int>(at.x) + 400, static_cast<int>(at.y) + 300);
    };
    // The press is aimed at grid cell 0's position.
    const Vector3 cell = screen.GetGrid()->GetCells()[0]->GetWorldPosition();
    hgetest::InjectMouseMove(static_cast<int>(cell.x) + 400, static_cast<int>(cell.y) + 300);
    Frame();
    hgetest::InjectMouseButton(SDL_BUTTON_LEFT, true);
    Frame();
    Frame();
    EXPECT_TRUE(screen.GetHeldStuff()) << "the press picks the stuff up";
    const auto [slotX, slotY] = centre("weaponslot2");
    // Two steps over the slot before the release so the screen sees the mouse there.
    hgetest::InjectMouseMove(slotX, slotY);
    Frame();
    Frame();
    hgetest::InjectMouseButton(SDL_BUTTON_LEFT, false);
    Frame();
    Frame();
    EXPECT_FALSE(screen.GetHeldStuff());
    EXPECT_EQ(screen.GetWorkingEquipment(), (Ids{0, 0, 251})) << "the release on the slot puts it down";
}

TEST_F(UnitInventoryTest, MovingWithinTheGridPutsTheStuffAtTheCell)
{
    for (uint64_t id : {301u, 302u, 303u})
        (void)Give(0, kRounds, id);
    UnitInventoryScreen& screen = Open(0);
    // Picking the first round and releasing on cell 2 moves 301 behind 302 and 303.
    screen.OnLeftPressed(kGrid, 0);
    screen.OnLeftReleased(kGrid, 2);
    std::vector<int64_t> order;
    for (int i = 0; i < screen.GetGrid()->GetItemCount(); ++i)
        order.push_back(screen.GetGrid()->GetItem(i)->GetId());
    EXPECT_EQ(order, (std::vector<int64_t>{302, 303, 301}));
    EXPECT_FALSE(screen.GetHeldStuff());
    EXPECT_EQ(screen.GetGrid()->GetItemCount(), 3) << "the held stuff is back in the grid";
}

TEST_F(UnitInventoryTest, TheCommitSendsNothingAnUpdateOrOneSave)
{
    struct Case
    {
        const char* name;
        bool battle;
        bool change;
        bool switchAway;
        std::vector<int> sent;
    };
    // In a battle every commit sends one update. In the lobby a single save is sent only at
    // closing, even after a switch of unit.
    const std::vector<Case> cases = {
        {"battle, nothing changed", true, false, false, {}},
        {"battle, equipped at closing", true, true, false, {MessageId::kInventoryUpdate}},
        {"battle, switching away commits", true, true, true, {MessageId::kInventoryUpdate}},
        {"lobby, nothing changed", false, false, false, {}},
        {"lobby, one save at closing", false, true, false, {MessageId::kSaveInventory}},
        {"lobby, switching saves nothing until closing", false, true, true, {MessageId::kSaveInventory}},
    };
    for (const Case& c : cases)
    {
        m_sent.clear();
        // The previous battle case left the link active, so it is turned off before lobby cases.
        BattleLink::Instance().SetActive(false);
        Own().GetSquadContainer(0)->Clear();
        (void)Give(0, kKestrel, 401);
        Equip(0, {0, 0, 0});
        if (c.battle)
            StartBattle({10, 10, 10}, {5, 5, 5});
        UnitInventoryScreen& screen = Open(0);
        // The right click puts the Kestrel into the first free weapon slot, which gives ids {0,
        // 401, 0}.
        if (c.change)
            screen.OnRightClicked(kGrid, 0);
        if (c.switchAway)
        {
            screen.ShowNextUnit();
            EXPECT_EQ(screen.GetCurrentUnit(), 1) << c.name;
            if (!c.battle)
            {
                EXPECT_TRUE(SentIds().empty()) << c.name << ": nothing leaves before closing";
            }
        }
        CloseScreen();
        EXPECT_EQ(SentIds(), c.sent) << c.name;
        if (c.change)
        {
            EXPECT_EQ(Own().GetSquadUnit(0)->GetEquippedId(1), 401u) << c.name << ": the record took the working ids";
        }
        if (c.battle && c.change)
        {
            const std::vector<InventoryUpdateHead> updates = InventoryUpdates();
            ASSERT_EQ(updates.size(), 1u);
            // The expected unit id is that of squad unit 0.
            EXPECT_EQ(updates[0].unit, 101u);
            EXPECT_EQ(updates[0].equipped, (Ids{0, 401, 0}));
        }
        // Each case builds its own battle, so the previous one is destroyed here.
        BattleGame::DestroyInstance();
    }
}

TEST_F(UnitInventoryTest, NoStaleOrDoubledIdsLeave)
{
    StartBattle({10, 10, 10}, {5, 5, 5});
    (void)Give(0, kJacket, 501);
    (void)Give(0, kKestrel, 502);
    // The server names the Kestrel in both weapon slots and an armour the unit does not carry.
    Equip(0, {999, 502, 502});
    UnitInventoryScreen& screen = Open(0);
    // The missing armour shows as 0, and the second slot's duplicate is dropped as well.
    EXPECT_EQ(screen.GetWorkingEquipment(), (Ids{0, 502, 0})) << "the missing armour shows an empty slot";

    // The equipped Kestrel, taken from the grid and thrown away, leaves its slot.
    Click(screen, kGrid, GridIndex(screen, 502));
    screen.OnUnitIconMouseIn(1);
    EXPECT_EQ(screen.GetMouseHintText(), Text("Screen.ChangeStuff.movestufferror2")) << "no giving in a battle";
    screen.OnUnitIconMouseOut();
    screen.OnDropButton();
    EXPECT_FALSE(TopBox()) << "a battle drops without asking";
    // The dropped Kestrel leaves both the working container and its slot.
    EXPECT_FALSE(screen.GetWorkingContainer()->FindStuff(502));
    EXPECT_EQ(screen.GetWorkingEquipment(), (Ids{0, 0, 0}));
    CloseScreen();
    const std::vector<InventoryUpdateHead> updates = InventoryUpdates();
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].equipped, (Ids{0, 0, 0}));
    // Only the jacket remains in the committed container.
    EXPECT_EQ(Own().GetSquadContainer(0)->GetCount(), 1);
}

TEST_F(UnitInventoryTest, AStuffFromTheGridMovesToTheOtherWeaponSlot)
{
    (void)Give(0, kKestrel, 601);
    Equip(0, {0, 601, 0});
    UnitInventoryScreen& screen = Open(0);
    const int index = GridIndex(screen, 601);
    ASSERT_GE(index, 0) << "an equipped stuff is listed too";
    screen.OnLeftPressed(kGrid, index);
    // Putting the equipped Kestrel into slot 2 moves it out of slot 1, so it is never listed in
    // two slots.
    screen.OnLeftReleased(2, 0);
    EXPECT_EQ(screen.GetWorkingEquipment(), (Ids{0, 0, 601}));
    EXPECT_FALSE(screen.GetHeldStuff());
}

TEST_F(UnitInventoryTest, ReadOnlyStates)
{
    struct Case
    {
        const char* name;
        uint64_t turnPlayer;
        std::array<int16_t, 3> hitPoints;
        uint8_t commonPoints;
        bool editable;
        const char* status;
    };
    // One common point is not enough and two are, and a dead shown unit is view-only too. Editable
    // cases expect an empty status.
    const std::vector<Case> cases = {
        {"own turn with two points", 500, {10, 10, 10}, 2, true, ""},
        {"another player's turn", 600, {10, 10, 10}, 5, false, "Screen.Inventory.ViewOnly1"},
        {"own turn, one point left", 500, {10, 10, 10}, 1, false, "Screen.Inventory.ViewOnly2"},
        {"own turn, the unit is dead", 500, {0, 10, 10}, 5, false, "Screen.Inventory.ViewOnly2"},
    };
    (void)Give(0, kKestrel, 701);
    for (const Case& c : cases)
    {
        StartBattle(c.hitPoints, {c.commonPoints, c.commonPoints, c.commonPoints}, c.turnPlayer);
        UnitInventoryScreen& screen = Open(0);
        EXPECT_EQ(screen.IsEditable(), c.editable) << c.name;
        EXPECT_EQ(Caption("status"), *c.status ? Text(c.status) : std::string()) << c.name;
        const IntrusivePtr<GUIComponent> root = screen.GetRootComponent();
        EXPECT_EQ(root->FindChild("sortbutton")->IsEnabled(), c.editable) << c.name;
        EXPECT_EQ(root->FindChild("invframe")->IsEnabled(), c.editable) << c.name;
        EXPECT_EQ(root->FindChild("weaponslot1")->IsEnabled(), c.editable) << c.name;
        EXPECT_EQ(screen.GetGrid()->IsEnabled(), c.editable) << c.name;
        // Without handlers a press on the grid picks nothing up.
        screen.GetGrid()->GetCells()[0]->FireEvent(GUIEventMouseLeftPressed, 0, 0);
        EXPECT_EQ(screen.GetHeldStuff() != nullptr, c.editable) << c.name;
        if (screen.GetHeldStuff())
            screen.PutBack();
        CloseScreen();
        // Nothing changed, so closing sends nothing in any case.
        EXPECT_TRUE(SentIds().empty()) << c.name;
        BattleGame::DestroyInstance();
    }
}

TEST_F(UnitInventoryTest, SwitchingSkipsDeadUnits)
{
    // Unit 1 has 0 hit points and counts as dead.
    StartBattle({10, 0, 10}, {5, 5, 5});
    UnitInventoryScreen& screen = Open(0);
    EXPECT_FALSE(screen.IsAlive(1));
    const IntrusivePtr<GUIComponent> root = screen.GetRootComponent();
    // Icons are numbered from 1, so icon1 is unit 0, the one shown.
    EXPECT_FALSE(root->FindChild("icon1")->IsEnabled()) << "the current unit's icon";
    EXPECT_FALSE(root->FindChild("icon2")->IsEnabled()) << "a dead unit's icon";
    EXPECT_TRUE(root->FindChild("icon3")->IsEnabled());
    // From unit 0 the next living unit is 2, and after that the choice wraps back to 0.
    screen.ShowNextUnit();
    EXPECT_EQ(screen.GetCurrentUnit(), 2);
    screen.ShowNextUnit();
    EXPECT_EQ(screen.GetCurrentUnit(), 0);
    EXPECT_EQ(BattleGame::Instance().GetSelectedUnitId(), 101u) << "the battle selects the shown unit";
    CloseScreen();

    // Only unit 0 is alive, so the next unit is itself.
    StartBattle({10, 0, 0}, {5, 5, 5});
    UnitInventoryScreen& alone = Open(0);
    alone.ShowNextUnit();
    EXPECT_EQ(alone.GetCurrentUnit(), 0) << "the only living unit is shown again";
}

// Another unit comes with the switch sound; the unit shown at the opening and the only living unit
// shown again do not.
TEST_F(UnitInventoryTest, SwitchingToAnotherUnitPlaysTheSwitchSound)
{
    // The expectations below treat each Played call as covering only the plays since the previous
    // call.
    const testsupport::HeldSounds sounds;
    constexpr const char* kSwitch = "/sound/switchweapon.ogg";
    UnitInventoryScreen& screen = Open(0);
    EXPECT_FALSE(sounds.Played(kSwitch)) << "the first unit at the opening";
    screen.ShowNextUnit();
    EXPECT_EQ(screen.GetCurrentUnit(), 1);
    EXPECT_TRUE(sounds.Played(kSwitch));
    screen.GetRootComponent()->FindChild("icon1")->Click(true);
    EXPECT_EQ(screen.GetCurrentUnit(), 0);
    EXPECT_TRUE(sounds.Played(kSwitch)) << "by the unit's icon";
    // SetUnit to the unit already shown succeeds but plays nothing.
    EXPECT_TRUE(screen.SetUnit(0));
    EXPECT_FALSE(sounds.Played(kSwitch)) << "the same unit again";
    CloseScreen();

    StartBattle({10, 0, 0}, {5, 5, 5});
    UnitInventoryScreen& alone = Open(0);
    (void)sounds.Played(kSwitch);
    alone.ShowNextUnit();
    EXPECT_EQ(alone.GetCurrentUnit(), 0);
    EXPECT_FALSE(sounds.Played(kSwitch)) << "the only living unit shown again";
}

TEST_F(UnitInventoryTest, TheInventoryKeyClosesOnlyAfterItWasLetGo)
{
    struct Case
    {
        const char* name;
        bool heldAtOpening;
    };
    for (const Case& c : {Case{"opened with the key up", false}, Case{"opened with the key held", true}})
    {
        // The key is already down before the screen opens in this case.
        if (c.heldAtOpening)
        {
            hgetest::InjectKey(SDL_SCANCODE_I, SDLK_i, true);
            Frame();
        }
        (void)Open(0);
        if (c.heldAtOpening)
        {
            Frame();
            Frame();
            EXPECT_TRUE(UnitInventoryScreen::Find()) << c.name << ": still open while the key is held";
            hgetest::InjectKey(SDL_SCANCODE_I, SDLK_i, false);
            Frame();
            Frame();
            // Releasing the key that was down at the opening only arms the key; a later press is
            // needed to close.
            EXPECT_TRUE(UnitInventoryScreen::Find()) << c.name << ": letting go does not close";
        }
        hgetest::InjectKey(SDL_SCANCODE_I, SDLK_i, true);
        Frame();
        Frame();
        // The press either closed the screen already or started its closing.
        EXPECT_TRUE(UnitInventoryScreen::Find() == nullptr || UnitInventoryScreen::Find()->IsClosing()) << c.name;
        hgetest::InjectKey(SDL_SCANCODE_I, SDLK_i, false);
        for (int i = 0; i < 60 && UnitInventoryScreen::Find(); ++i)
            Frame();
        EXPECT_FALSE(UnitInventoryScreen::Find()) << c.name;
    }
}

TEST_F(UnitInventoryTest, AnUpgradeIsFittedAfterItsQuestion)
{
    const IntrusivePtr<Stuff> kestrel = Give(0, kKestrel, 801);
    (void)Give(0, kBayonet, 802);
    (void)Give(0, kSilencerKit, 803);
    Equip(0, {0, 801, 0});
    UnitInventoryScreen& screen = Open(0);

    Click(screen, kGrid, GridIndex(screen, 802));
    // Pressing the slot that holds the Kestrel with the bayonet in the hand asks about fitting
    // instead of swapping.
    screen.OnLeftPressed(1, 0);
    ASSERT_TRUE(TopBox());
    EXPECT_EQ(TopBox()->GetText(), Text("Screen.Inventory.UpgradeQuery"));
    EXPECT_TRUE(screen.GetHeldStuff()) << "held until the answer";
    Answer("nobutton");
    EXPECT_TRUE(screen.GetHeldStuff());
    EXPECT_EQ(screen.GetWorkingContainer()->FindStuff(801)->GetInstalledUpgrade(3), 0);
    // The release ends the first press, so the next press asks again.
    screen.OnLeftReleased(1, 0);
    screen.OnLeftPressed(1, 0);
    Answer("yesbutton");
    EXPECT_FALSE(screen.GetHeldStuff());
    EXPECT_FALSE(screen.GetWorkingContainer()->FindStuff(802)) << "the bayonet is used up";
    // The bayonet is used up and upgrade place 3 of the working copy holds the bayonet knife.
    EXPECT_EQ(screen.GetWorkingContainer()->FindStuff(801)->GetInstalledUpgrade(3), kBayonetKnife);
    EXPECT_EQ(kestrel->GetInstalledUpgrade(3), 0) << "only the working copy until the commit";

    // A weapon with a sword takes no silencer.
    Click(screen, kGrid, GridIndex(screen, 803));
    screen.OnLeftPressed(1, 0);
    ASSERT_TRUE(TopBox());
    EXPECT_EQ(TopBox()->GetText(), Text("Screen.Inventory.UpgradeError"));
    Answer("yesbutton");
    EXPECT_TRUE(screen.GetHeldStuff()) << "the refused upgrade stays in the hand";
    CloseScreen();
    EXPECT_EQ(SentIds(), std::vector<int>{MessageId::kSaveInventory});
    // After the lobby save the player's own Kestrel holds the upgrade too.
    EXPECT_EQ(Own().GetSquadContainer(0)->FindStuff(801)->GetInstalledUpgrade(3), kBayonetKnife);
}

TEST_F(UnitInventoryTest, SortingWithASlotsStuffInHandLeavesTheSlotEmpty)
{
    (void)Give(0, kRounds, 901);
    (void)Give(0, kKestrel, 902);
    (void)Give(0, kJacket, 903);
    // The jacket is in the armour slot and the Kestrel in the first weapon slot.
    Equip(0, {903, 902, 0});
    UnitInventoryScreen& screen = Open(0);
    // Place 1 is the first weapon slot, so the Kestrel is picked from it.
    Click(screen, 1);
    ASSERT_TRUE(screen.GetHeldStuff());
    // The sort puts the held Kestrel into the grid rather than back into its slot.
    screen.Sort();
    EXPECT_FALSE(screen.GetHeldStuff());
    EXPECT_EQ(screen.GetWorkingEquipment(), (Ids{903, 0, 0}));
    std::vector<int64_t> order;
    for (int i = 0; i < screen.GetGrid()->GetItemCount(); ++i)
        order.push_back(screen.GetGrid()->GetItem(i)->GetId());
    EXPECT_EQ(order, (std::vector<int64_t>{903, 902, 901})) << "armour, weapon, ammunition";
    EXPECT_TRUE(screen.IsModified());
}

TEST_F(UnitInventoryTest, WeightAndCountTexts)
{
    for (uint64_t id = 1; id <= 5; ++id)
        (void)Give(0, kRounds, id);
    UnitInventoryScreen& screen = Open(0);
    const IntrusivePtr<GUIComponent> count = screen.GetRootComponent()->FindChild("countvalue");
    // Five rounds fill the unit's container, so the count shows full in the full colour.
    EXPECT_EQ(count->GetCaption(), "5/5");
    EXPECT_EQ(count->GetCaptionColor(), UnitInventoryScreen::kFullColour);
    const std::string weight = Caption("weightvalue");
    // The expected weight is 5 for five rounds, with "/max" appended only when the screen reports
    // a nonzero maximum.
    const std::string limit = screen.GetMaximumWeight() == 0 ? "" : "/" + std::to_string(screen.GetMaximumWeight());
    EXPECT_EQ(weight, "5" + limit) << "no limit, no \"/\"";
    Click(screen, kGrid, 0);
    screen.OnDropButton();
    ASSERT_TRUE(TopBox()) << "outside a battle the drop asks first";
    EXPECT_EQ(TopBox()->GetText(), Text("Screen.Inventory.DropQuery"));
    Answer("yesbutton");
    // After one round is dropped, the count is below the capacity and returns to the plain text
    // colour.
    EXPECT_EQ(count->GetCaption(), "4/5");
    EXPECT_EQ(count->GetCaptionColor(), UnitInventoryScreen::kTextColour);
}

TEST_F(UnitInventoryTest, AHeldStuffGoesToAnotherUnitWithRoom)
{
    (void)Give(0, kKestrel, 1001);
    // Unit 2's container is filled with five rounds, so it has no room for the Kestrel.
    for (uint64_t id = 1100; id < 1105; ++id)
        (void)Give(2, kRounds, id);
    UnitInventoryScreen& screen = Open(0);
    Click(screen, kGrid, 0);
    const IntrusivePtr<GameMouse> mouse = ScreenManager::Instance().GetGameMouse();
    // Hovering a unit icon with stuff in the hand switches to the drag cursor; for a full unit a
    // hint is shown too.
    screen.OnUnitIconMouseIn(2);
    EXPECT_TRUE(mouse->GetCustomCursorNode());
    EXPECT_EQ(screen.GetMouseHintText(), Text("Screen.ChangeStuff.movestufferror")) << "no room there";
    screen.OnUnitIconMouseOut();
    EXPECT_FALSE(mouse->GetCustomCursorNode());
    EXPECT_EQ(screen.GetMouseHintText(), "");
    screen.OnUnitIconMouseIn(1);
    EXPECT_TRUE(mouse->GetCustomCursorNode());
    EXPECT_EQ(screen.GetMouseHintText(), "") << "room there: the drag cursor without a hint";
    screen.OnUnitIconMouseOut();
    // Clicking the full unit's icon keeps the Kestrel in the hand.
    screen.OnUnitIconClick(2);
    EXPECT_TRUE(screen.GetHeldStuff()) << "the third unit is full";
    EXPECT_EQ(screen.GetCurrentUnit(), 0);
    // Clicking unit 1's icon hands over the Kestrel instead of switching to that unit.
    screen.OnUnitIconClick(1);
    EXPECT_FALSE(screen.GetHeldStuff());
    EXPECT_EQ(screen.GetCurrentUnit(), 0) << "giving is no switch";
    EXPECT_TRUE(Own().GetSquadContainer(1)->FindStuff(1001));
    EXPECT_FALSE(Own().GetSquadContainer(0)->FindStuff(1001));
    EXPECT_EQ(screen.GetGrid()->GetItemCount(), 0);
    CloseScreen();
    // Giving to another unit ends in one lobby save at closing.
    EXPECT_EQ(SentIds(), std::vector<int>{MessageId::kSaveInventory});
}

TEST_F(UnitInventoryTest, AnInventoryUpdateTakesTheUnitAfresh)
{
    StartBattle({10, 10, 10}, {5, 5, 5});
    (void)Give(0, kKestrel, 1201);
    UnitInventoryScreen& screen = Open(0);
    // The Kestrel is equipped in the working copy only.
    screen.OnRightClicked(kGrid, 0);
    ASSERT_EQ(screen.GetWorkingEquipment(), (Ids{0, 1201, 0}));
    // The refresh rebuilds the screen from the unit, so the uncommitted change is gone and closing
    // sends nothing.
    ClientScreens::Get().RefreshUnitInventory();
    EXPECT_EQ(screen.GetWorkingEquipment(), (Ids{0, 0, 0})) << "the uncommitted change is dropped";
    CloseScreen();
    EXPECT_TRUE(SentIds().empty());
}

TEST_F(UnitInventoryTest, PicturesInAndOutOfABattle)
{
    (void)Give(0, kJacket, 1301);
    (void)Give(0, kKestrel, 1302);
    (void)Give(0, kRounds, 1303);
    (void)Give(0, kBayonet, 1304);
    (void)Give(0, kWasp, 1305);
    // The jacket and the Kestrel are equipped, while the bayonet, rounds and Wasp stay in the
    // grid.
    Equip(0, {1301, 1302, 0});
    std::filesystem::create_directories(TARVIK_SCREENSHOT_DIR);
    UnitInventoryScreen& lobby = Open(0);
    // The bayonet is held and the mouse is moved off the centre, so the picture shows the drag
    // icon.
    Click(lobby, kGrid, GridIndex(lobby, 1304));
    hgetest::InjectMouseMove(400 - 60, 300 + 80);
    (void)DrawFrames(3);
    EXPECT_TRUE(hgetest::SaveLastFrame(std::string(TARVIK_SCREENSHOT_DIR) + "/unit-inventory.png"));
    // The held bayonet is put back before closing.
    lobby.PutBack();
    CloseScreen();

    // Unit 1 is dead and one common point makes the screen view-only, so the picture shows the
    // read-only state.
    StartBattle({10, 0, 10}, {1, 1, 1});
    (void)Open(0);
    (void)DrawFrames(3);
    EXPECT_TRUE(hgetest::SaveLastFrame(std::string(TARVIK_SCREENSHOT_DIR) + "/unit-inventory-battle.png"));
}

} // namespace
