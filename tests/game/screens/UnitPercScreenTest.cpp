// The skills and perks screen over the data set (bin/data) under SDL's dummy video driver, with the
// lobby's squad and every request recorded: the unit update's bodies as the test server's own
// decoder reads them, the raise buttons at their limits, the perk families, the switch query, the
// close button's revert, and what the screen takes back when it goes.
#include "game/screens/UnitPercScreen.h"

#include "engine/presentation/gui/GUIComponent.h"
#include "engine/presentation/gui/ListBox.h"
#include "engine/presentation/gui/ListBoxItem.h"
#include "engine/presentation/gui/TextBox.h"
#include "engine/presentation/screens/ScreenManager.h"
#include "engine/presentation/text/LanguageManager.h"
#include "game/client/ClientScreens.h"
#include "game/client/MessageIds.h"
#include "game/model/faces/UnitFaces.h"
#include "game/model/items/Stuff.h"
#include "game/model/units/SkillPreset.h"
#include "game/screens/GameClientScreens.h"
#include "game/screens/UnitPercAddScreen.h"
#include "tests/engine/presentation/WindowClick.h"
#include "tests/game/model/world/WireBytes.h"
#include "tests/game/screens/HeldSounds.h"
#include "tests/game/screens/LobbyFixture.h"
#include "tests/game/screens/ServerDecoder.h"
#include "tests/support/BuildPath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using testsupport::LobbyFixture;
using testsupport::OwnRecord;

constexpr int kReflexPerc = 21;
constexpr int kMedicPerc = 12;
/// The world's squad units hold it from the start; only the world grants it (an implant's perk).
constexpr uint16_t kBasicTrainingPerc = 30;

/// What the test game server's decoder reads from a unit update body, as JSON.
std::string DecodedByServer(const std::vector<uint8_t>& body)
{
    return testsupport::DecodeWithServer(MessageId::kUnitUpdate, body, "v");
}

/// The perk ids of the add screen's rows, top to bottom.
[[nodiscard]] std::vector<int64_t> RowIds(const UnitPercAddScreen& screen)
{
    std::vector<int64_t> ids;
    for (int i = 0; i < screen.GetList()->GetItemCount(); ++i)
        ids.push_back(screen.GetList()->GetItem(i)->GetId());
    return ids;
}

class UnitPercFixture : public LobbyFixture
{
protected:
    void SetUp() override
    {
        LobbyFixture::SetUp();
        ClientScreens::Install(std::make_unique<GameClientScreens>());
    }

    void TearDown() override
    {
        ClientScreens::Install(nullptr);
        LobbyFixture::TearDown();
    }

    [[nodiscard]] static bool Shown(const std::string& name)
    {
        return ScreenManager::Instance().FindScreen(name) != nullptr;
    }

    [[nodiscard]] static Unit& SquadUnit(int slot) { return *OwnPlayerData::Instance().GetSquadUnit(slot); }

    /// The own player at `level` and the first unit with the free skill and perk points given.
    static Unit& FirstUnit(uint16_t level, uint16_t freeSkill, uint16_t freeFeature)
    {
        OwnRecord record;
        record.level = level;
        SetOwnRecord(record);
        Unit& unit = SquadUnit(0);
        unit.SetFreeSkillPoints(freeSkill);
        unit.SetFreeFeaturePoints(freeFeature);
        return unit;
    }

    /// Squad slot 0 as the world sends it: a unit record read from the wire with every skill at
    /// 10, whose perk set is exactly `percs` (a record never brings the perk 0 a fresh unit holds).
    static Unit& UnitFromTheWire(uint16_t freeSkill, uint16_t freeFeature, const std::vector<uint16_t>& percs)
    {
        testsupport::WireBytes bytes;
        bytes.U64(101).U64(500).Str("Ash").U64(0).U64(0).U64(0).Fill(208, 0).U8(0);
        bytes.U16(freeFeature).U16(freeSkill);
        for (int skill = 0; skill < UnitSkills::kSkillCount; ++skill)
            bytes.U16(10);
        bytes.U16(percs.size());
        for (const uint16_t id : percs)
            bytes.U16(id);
        IntrusivePtr<Unit> unit = MakeIntrusive<Unit>();
        unit->Read(*bytes.Stream());
        EXPECT_EQ(unit->GetSkills().GetPercs(), std::set<uint16_t>(percs.begin(), percs.end()));
        OwnPlayerData::Instance().SetSquadUnit(0, unit, MakeIntrusive<GameContainer>(101, int16_t{5}));
        return *unit;
    }

    /// Squad slot 0 afresh with the free points given: a record from the wire holding `wirePercs`,
    /// or without them a new unit.
    static Unit& NewFirstUnit(const std::optional<std::vector<uint16_t>>& wirePercs, uint16_t freeSkill,
                              uint16_t freeFeature)
    {
        if (wirePercs)
            return UnitFromTheWire(freeSkill, freeFeature, *wirePercs);
        OwnPlayerData::Instance().SetSquadUnit(0, MakeIntrusive<Unit>(101, 500), MakeIntrusive<GameContainer>(101, int16_t{5}));
        Unit& unit = SquadUnit(0);
        unit.SetFreeSkillPoints(freeSkill);
        unit.SetFreeFeaturePoints(freeFeature);
        return unit;
    }

    [[nodiscard]] static UnitPercScreen& Open(int slot = 0)
    {
        ClientScreens::Get().OpenUnitPerks(slot);
        auto* screen = dynamic_cast<UnitPercScreen*>(ScreenManager::Instance().FindScreen(UnitPercScreen::kName).Get());
        EXPECT_NE(screen, nullptr);
        return *screen;
    }

    static void Press(const UnitPercScreen& screen, int skill, const char* button)
    {
        screen.GetSkillRow(skill)->FindChild(button)->Click(true);
    }

    [[nodiscard]] std::vector<IntrusivePtr<Command>> UnitUpdates() const { return Sent(MessageId::kUnitUpdate); }
};

struct UpdateCase
{
    const char* what;
    int16_t level;
    uint16_t freeSkill;
    uint16_t freeFeature;
    std::function<void(UnitPercScreen&)> act;
    std::string decoded;
    /// The perks of a unit record read from the wire; a fresh unit without.
    std::optional<std::vector<uint16_t>> wirePercs = std::nullopt;
};

// Raises travel in the order made (a lowered raise gone), new perks in ascending id, both as the
// server's decoder reads them; only the perks taken since the selection travel, however often a
// Cancel took them back; what the OK button sent stays on the record when the screen goes.
TEST_F(UnitPercFixture, OkSendsTheUnitUpdateTheServerReads)
{
    const UpdateCase cases[] = {
        {"three raises of one skill", 10, 3, 0,
         [](UnitPercScreen& s) {
             for (int i = 0; i < 3; ++i)
                 Press(s, 4, "incbtn");
             EXPECT_EQ(s.GetSkillRaises(), (std::vector<uint16_t>{4, 4, 4}));
             EXPECT_FALSE(s.GetSkillRow(4)->FindChild("incbtn")->GetVisibleFlag());
         },
         "{\"first\": [{\"value\": 4}, {\"value\": 4}, {\"value\": 4}], \"second\": [], \"unit\": 101} complete"},
        {"raise, raise, lower the first", 10, 3, 0,
         [](UnitPercScreen& s) {
             Press(s, 2, "incbtn");
             Press(s, 5, "incbtn");
             Press(s, 2, "decbtn");
             EXPECT_EQ(s.GetSkillRaises(), (std::vector<uint16_t>{5}));
         },
         "{\"first\": [{\"value\": 5}], \"second\": [], \"unit\": 101} complete"},
        {"an implant's perk and a bought one", 2, 0, 1,
         [](UnitPercScreen& s) {
             s.TakePerc(kMedicPerc);
             s.TakePerc(kReflexPerc);
         },
         "{\"first\": [], \"second\": [{\"value\": 12}, {\"value\": 21}], \"unit\": 101} complete"},
        {"a perk taken again after a Cancel, beside the basic training", 2, 0, 1,
         [](UnitPercScreen& s) {
             s.TakePerc(kMedicPerc);
             s.FindComponent("closebutton")->Click(true);
             s.TakePerc(kMedicPerc);
         },
         "{\"first\": [], \"second\": [{\"value\": 12}], \"unit\": 101} complete",
         std::vector<uint16_t>{kBasicTrainingPerc}},
    };
    for (const UpdateCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        OwnRecord record;
        record.level = static_cast<uint16_t>(c.level);
        SetOwnRecord(record);
        Unit& unit = NewFirstUnit(c.wirePercs, c.freeSkill, c.freeFeature);
        m_sent.clear();
        UnitPercScreen& screen = Open();
        c.act(screen);
        std::array<uint16_t, UnitSkills::kSkillCount> skillsBefore{};
        for (int skill = 0; skill < UnitSkills::kSkillCount; ++skill)
            skillsBefore[static_cast<size_t>(skill)] = unit.GetSkills().GetSkill(skill);
        const std::set<uint16_t> percsBefore = unit.GetSkills().GetPercs();
        screen.FindComponent("okbutton")->Click(true);
        const std::vector<IntrusivePtr<Command>> updates = UnitUpdates();
        ASSERT_EQ(updates.size(), 1u);
        EXPECT_EQ(DecodedByServer(BodyOf(updates[0])), c.decoded);
        ScreenManager::Instance().RemoveAllScreens();
        Frame();
        for (int skill = 0; skill < UnitSkills::kSkillCount; ++skill)
            EXPECT_EQ(unit.GetSkills().GetSkill(skill), skillsBefore[static_cast<size_t>(skill)]) << skill;
        EXPECT_EQ(unit.GetSkills().GetPercs(), percsBefore);
    }
}

// A bought perk costs a free point and is refused without one; an implant's perk costs nothing.
TEST_F(UnitPercFixture, PerkCostsAndFamilies)
{
    OwnRecord record;
    record.level = 5;
    SetOwnRecord(record);
    Unit& unit = SquadUnit(0);
    unit.GetSkills().AddPerc(1);
    unit.GetSkills().AddPerc(2);
    unit.GetSkills().AddPerc(10);
    unit.SetFreeFeaturePoints(1);
    UnitPercScreen& screen = Open();
    // Two ranks of one name make one line with the higher rank.
    ASSERT_EQ(screen.GetPercListIds(), (std::vector<uint16_t>{2, 10}));
    EXPECT_NE(screen.GetPercList()->GetLine(0).find(" x 2"), std::string::npos);
    EXPECT_EQ(screen.GetPercList()->GetLine(1).find(" x "), std::string::npos);

    screen.TakePerc(kReflexPerc);
    EXPECT_TRUE(unit.GetSkills().HasPerc(kReflexPerc));
    EXPECT_EQ(unit.GetFreeFeaturePoints(), 1);
    screen.TakePerc(kMedicPerc);
    EXPECT_TRUE(unit.GetSkills().HasPerc(kMedicPerc));
    EXPECT_EQ(unit.GetFreeFeaturePoints(), 0);
    screen.TakePerc(3);
    EXPECT_FALSE(unit.GetSkills().HasPerc(3));
    EXPECT_EQ(screen.FindComponent("closebutton")->GetCaption(), "Cancel");
}

// The raise button is hidden without free points and for a computed 100, and disabled with the
// reason as its hint once the unit's own value reached the level's highest.
TEST_F(UnitPercFixture, RaiseButtonAtTheLimits)
{
    OwnRecord record;
    record.level = 6;
    SetOwnRecord(record);
    const int skill = 1;
    const int highest = SkillPreset::Instance().GetMaxSkillValue(skill, 6);
    ASSERT_GT(highest, 0);
    Unit& unit = SquadUnit(0);
    unit.SetFreeSkillPoints(2);
    unit.GetSkills().SetSkill(skill, static_cast<uint16_t>(highest - 1));
    unit.GetSkills().SetSkill(3, 100);
    UnitPercScreen& screen = Open();
    const IntrusivePtr<GUIComponent> raise = screen.GetSkillRow(skill)->FindChild("incbtn");
    EXPECT_TRUE(raise->GetVisibleFlag());
    EXPECT_TRUE(raise->GetEnabledFlag());
    EXPECT_EQ(raise->GetHint(), "");
    EXPECT_FALSE(screen.GetSkillRow(3)->FindChild("incbtn")->GetVisibleFlag());
    raise->Click(true);
    EXPECT_TRUE(raise->GetVisibleFlag());
    EXPECT_FALSE(raise->GetEnabledFlag());
    EXPECT_EQ(raise->GetHint(), "The skill is at its highest for your level");
    EXPECT_TRUE(screen.GetSkillRow(skill)->FindChild("decbtn")->GetVisibleFlag());
}

// Close reads "Cancel" while there are changes and takes them back, the screen then standing as at
// the selection (the perks and free points, OK hidden, "Close"); the next click closes, and nothing
// is sent. A perk is taken on a record from the wire, as the world sends it, with and without the
// implant-bound basic training the world's squad units hold.
TEST_F(UnitPercFixture, CloseRevertsFirstThenCloses)
{
    struct RevertCase
    {
        const char* what;
        /// The perks of a unit record read from the wire; a new unit without.
        std::optional<std::vector<uint16_t>> wirePercs;
        uint16_t freeSkill;
        uint16_t freeFeature;
        std::function<void(UnitPercScreen&)> act;
    };
    const auto takeMedic = [](UnitPercScreen& s) {
        s.TakePerc(kMedicPerc);
        EXPECT_TRUE(SquadUnit(0).GetSkills().HasPerc(kMedicPerc));
        EXPECT_EQ(SquadUnit(0).GetFreeFeaturePoints(), 0);
    };
    const RevertCase cases[] = {
        {"a skill raise", std::nullopt, 2, 0,
         [](UnitPercScreen& s) {
             Press(s, 0, "incbtn");
             EXPECT_EQ(SquadUnit(0).GetSkills().GetSkill(0), 1);
             EXPECT_EQ(SquadUnit(0).GetFreeSkillPoints(), 1);
         }},
        {"a perk on a unit without perks", std::vector<uint16_t>{}, 0, 1, takeMedic},
        {"a perk beside the implant-bound basic training", std::vector<uint16_t>{kBasicTrainingPerc}, 5, 1, takeMedic},
    };
    for (const RevertCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        OwnRecord record;
        record.level = 10;
        SetOwnRecord(record);
        Unit& unit = NewFirstUnit(c.wirePercs, c.freeSkill, c.freeFeature);
        const std::set<uint16_t> percs = unit.GetSkills().GetPercs();
        UnitStats skills;
        unit.GetSkills().ComputeStatsWithSkills(&skills);
        m_sent.clear();
        UnitPercScreen& screen = Open();
        const IntrusivePtr<GUIComponent> close = screen.FindComponent("closebutton");
        const IntrusivePtr<GUIComponent> ok = screen.FindComponent("okbutton");
        EXPECT_EQ(close->GetCaption(), "Close");
        c.act(screen);
        EXPECT_TRUE(ok->GetVisibleFlag());
        EXPECT_EQ(close->GetCaption(), "Cancel");

        close->Click(true);
        EXPECT_EQ(unit.GetSkills().GetPercs(), percs);
        UnitStats reverted;
        unit.GetSkills().ComputeStatsWithSkills(&reverted);
        EXPECT_EQ(reverted.skills, skills.skills);
        EXPECT_EQ(unit.GetFreeSkillPoints(), c.freeSkill);
        EXPECT_EQ(unit.GetFreeFeaturePoints(), c.freeFeature);
        EXPECT_EQ(screen.FindComponent("freefeaturevalue")->GetCaption(), std::to_string(c.freeFeature));
        EXPECT_FALSE(screen.HasChanges());
        EXPECT_FALSE(ok->GetVisibleFlag());
        EXPECT_EQ(close->GetCaption(), "Close");
        EXPECT_TRUE(Shown(UnitPercScreen::kName));
        close->Click(true);
        for (int frame = 0; frame < 200 && Shown(UnitPercScreen::kName); ++frame)
            Frame();
        EXPECT_FALSE(Shown(UnitPercScreen::kName));
        EXPECT_TRUE(UnitUpdates().empty());
        EXPECT_EQ(unit.GetSkills().GetPercs(), percs);
        ScreenManager::Instance().RemoveAllScreens();
        Frame();
    }
}

// The player's road through the window, on a squad unit as the world sends it (the implant-bound
// basic training, a free perk point): squad page, skills, "+", Field medic, OK, then Cancel puts the
// unit back as it was (OK gone from the frame, the perk point back) and a second Cancel closes to
// the lobby; no unit update travels.
TEST_F(UnitPercFixture, CancelAfterTakingAPerkThroughTheWindowRevertsThenCloses)
{
    OwnRecord record;
    record.level = 2;
    SetOwnRecord(record);
    Unit& unit = UnitFromTheWire(5, 1, {kBasicTrainingPerc});
    const IntrusivePtr<LocationScreen> lobby = OpenLobby();
    Frame();
    const auto clickOn = [](const IntrusivePtr<GUIComponent>& component) {
        ASSERT_TRUE(component && component->GetSceneNode());
        const testsupport::DrawnRect drawn = testsupport::DrawnRectOf(*component->GetSceneNode());
        testsupport::ClickThroughWindow(static_cast<int>(drawn.CentreX()), static_cast<int>(drawn.CentreY()), Frame);
    };
    clickOn(lobby->FindComponent("unitsbutton"));
    clickOn(lobby->FindComponent("skillsbtn"));
    auto* screen = dynamic_cast<UnitPercScreen*>(ScreenManager::Instance().FindScreen(UnitPercScreen::kName).Get());
    ASSERT_NE(screen, nullptr);
    Frame();
    const IntrusivePtr<GUIComponent> ok = screen->FindComponent("okbutton");
    const IntrusivePtr<GUIComponent> close = screen->FindComponent("closebutton");
    const IntrusivePtr<GUIComponent> freePerks = screen->FindComponent("freefeaturevalue");
    EXPECT_EQ(freePerks->GetCaption(), "1");
    clickOn(screen->FindComponent("featurebutton"));
    auto* add = dynamic_cast<UnitPercAddScreen*>(ScreenManager::Instance().FindScreen(UnitPercAddScreen::kName).Get());
    ASSERT_NE(add, nullptr);
    Frame();
    const std::vector<int64_t> rows = RowIds(*add);
    const auto medic = std::find(rows.begin(), rows.end(), kMedicPerc);
    ASSERT_NE(medic, rows.end());
    const int row = static_cast<int>(medic - rows.begin()) - add->GetList()->GetFirstVisibleRow();
    ASSERT_TRUE(row >= 0 && row < add->GetList()->GetCellCount());
    clickOn(add->GetList()->GetCells()[static_cast<size_t>(row)]);
    EXPECT_EQ(add->GetList()->GetSelectedIndex(), static_cast<int>(medic - rows.begin()));
    clickOn(add->FindComponent("okbutton"));
    for (int frame = 0; frame < 100 && Shown(UnitPercAddScreen::kName); ++frame)
        Frame();
    ASSERT_FALSE(Shown(UnitPercAddScreen::kName));
    EXPECT_EQ(unit.GetSkills().GetPercs(), (std::set<uint16_t>{kMedicPerc, kBasicTrainingPerc}));
    EXPECT_EQ(freePerks->GetCaption(), "0");
    EXPECT_EQ(close->GetCaption(), "Cancel");

    // The share of the OK button's rectangle drawn in its golden face.
    const testsupport::DrawnRect okRect = testsupport::DrawnRectOf(*ok->GetSceneNode());
    const auto goldenShare = [&okRect](const std::vector<uint32_t>& pixels) {
        int golden = 0;
        int all = 0;
        for (int y = static_cast<int>(okRect.top) + 300 + 2; y < static_cast<int>(okRect.bottom) + 300 - 2; ++y)
            for (int x = static_cast<int>(okRect.left) + 400 + 2; x < static_cast<int>(okRect.right) + 400 - 2; ++x)
            {
                const uint32_t pixel = pixels[static_cast<size_t>(y * 800 + x)];
                golden += ((pixel >> 16) & 0xFFu) >= 0xA0u && ((pixel >> 8) & 0xFFu) >= 0x70u ? 1 : 0;
                ++all;
            }
        return all > 0 ? static_cast<double>(golden) / all : 0.0;
    };
    std::vector<uint32_t> pixels = DrawFrames(3);
    ASSERT_EQ(pixels.size(), 800u * 600u);
    EXPECT_GT(goldenShare(pixels), 0.5) << "OK is drawn while there is a change";

    clickOn(close);
    EXPECT_EQ(unit.GetSkills().GetPercs(), std::set<uint16_t>{kBasicTrainingPerc});
    EXPECT_EQ(unit.GetFreeFeaturePoints(), 1);
    EXPECT_EQ(unit.GetFreeSkillPoints(), 5);
    EXPECT_EQ(freePerks->GetCaption(), "1");
    EXPECT_EQ(close->GetCaption(), "Close");
    pixels = DrawFrames(3);
    ASSERT_EQ(pixels.size(), 800u * 600u);
    EXPECT_LT(goldenShare(pixels), 0.05) << "OK is gone once the change is taken back";
    EXPECT_TRUE(Shown(UnitPercScreen::kName));

    clickOn(close);
    for (int frame = 0; frame < 200 && Shown(UnitPercScreen::kName); ++frame)
        Frame();
    EXPECT_FALSE(Shown(UnitPercScreen::kName));
    EXPECT_EQ(ScreenManager::Instance().GetTopScreen().Get(), lobby.Get());
    EXPECT_TRUE(UnitUpdates().empty());
    EXPECT_EQ(unit.GetSkills().GetPercs(), std::set<uint16_t>{kBasicTrainingPerc});
}

// Switching with unsent changes asks; "yes" sends the old unit's update and shows the new unit.
TEST_F(UnitPercFixture, SwitchingWithChangesAsksAndSendsTheOldUnit)
{
    OwnRecord record;
    record.level = 10;
    SetOwnRecord(record);
    SquadUnit(0).SetFreeSkillPoints(1);
    UnitPercScreen& screen = Open();
    EXPECT_FALSE(screen.RequestUnit(0));
    Press(screen, 7, "incbtn");
    screen.FindComponent("face1")->Click(true);
    const IntrusivePtr<Screen> box = ScreenManager::Instance().GetTopScreen();
    ASSERT_NE(box.Get(), &screen);
    EXPECT_EQ(box->FindComponent("messagetext")->GetCaption(),
              LanguageManager::Instance().GetText("Screen.Perc.ChangeUnitQuery"));
    EXPECT_NE(box->FindComponent("messagetext")->GetCaption().find("switch to the other unit?"), std::string::npos);
    EXPECT_EQ(screen.GetUnitIndex(), 0);
    box->FindComponent("yesbutton")->Click(true);
    for (int frame = 0; frame < 50 && screen.GetUnitIndex() != 1; ++frame)
        Frame();
    EXPECT_EQ(screen.GetUnitIndex(), 1);
    const std::vector<IntrusivePtr<Command>> updates = UnitUpdates();
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(DecodedByServer(BodyOf(updates[0])), "{\"first\": [{\"value\": 7}], \"second\": [], \"unit\": 101} complete");
    // Without changes the switch needs no question.
    screen.FindComponent("nextunitbutton")->Click(true);
    EXPECT_EQ(screen.GetUnitIndex(), 2);
}

// Another unit comes with the switch sound, after the question when the shown unit has changes; the
// unit shown at the opening and a click on the current unit's face do not.
TEST_F(UnitPercFixture, SwitchingToAnotherUnitPlaysTheSwitchSound)
{
    const testsupport::HeldSounds sounds;
    constexpr const char* kSwitch = "/sound/switchweapon.ogg";
    OwnRecord record;
    record.level = 10;
    SetOwnRecord(record);
    SquadUnit(2).SetFreeSkillPoints(1);
    UnitPercScreen& screen = Open();
    EXPECT_FALSE(sounds.Played(kSwitch)) << "the first unit at the opening";
    screen.FindComponent("face0")->Click(true);
    EXPECT_FALSE(sounds.Played(kSwitch)) << "the current unit";
    screen.FindComponent("face1")->Click(true);
    EXPECT_EQ(screen.GetUnitIndex(), 1);
    EXPECT_TRUE(sounds.Played(kSwitch));
    screen.FindComponent("nextunitbutton")->Click(true);
    EXPECT_EQ(screen.GetUnitIndex(), 2);
    EXPECT_TRUE(sounds.Played(kSwitch)) << "by the next-unit button";

    Press(screen, 7, "incbtn");
    screen.FindComponent("face0")->Click(true);
    const IntrusivePtr<Screen> box = ScreenManager::Instance().GetTopScreen();
    ASSERT_NE(box.Get(), &screen);
    EXPECT_FALSE(sounds.Played(kSwitch)) << "not before the answer";
    box->FindComponent("yesbutton")->Click(true);
    for (int frame = 0; frame < 50 && screen.GetUnitIndex() != 0; ++frame)
        Frame();
    EXPECT_EQ(screen.GetUnitIndex(), 0);
    EXPECT_TRUE(sounds.Played(kSwitch)) << "after yes";
}

// A screen removed other than by OK or close (a main-screen switch removes every screen) takes back
// what it did not send.
TEST_F(UnitPercFixture, AScreenThatGoesTakesBackWhatItDidNotSend)
{
    Unit& unit = FirstUnit(10, 2, 1);
    UnitPercScreen& screen = Open();
    Press(screen, 11, "incbtn");
    screen.TakePerc(kMedicPerc);
    ASSERT_TRUE(unit.GetSkills().HasPerc(kMedicPerc));
    ScreenManager::Instance().RemoveAllScreens();
    Frame();
    EXPECT_EQ(unit.GetSkills().GetSkill(11), 0);
    EXPECT_FALSE(unit.GetSkills().HasPerc(kMedicPerc));
    EXPECT_EQ(unit.GetFreeSkillPoints(), 2);
    EXPECT_EQ(unit.GetFreeFeaturePoints(), 1);
    EXPECT_TRUE(UnitUpdates().empty());
}

// OK sends a raise and a bought perk and the screen closes; the server's answer (the unit's record,
// which replaces the one the screen worked on) comes right after OK, while the closed screen is
// still held, or once it is gone. The record the client keeps is the answer's, whether the server
// took the change or refused it.
TEST_F(UnitPercFixture, TheServersAnswerToOkStandsWhenItComesBeforeOrAfterTheClose)
{
    enum When
    {
        RightAfterOk,
        WhileClosing,
        AfterTheScreenHasGone
    };
    const char* const whenNames[] = {"right after OK", "while closing", "after the screen has gone"};
    const auto record = [](bool changed) {
        IntrusivePtr<Unit> unit = MakeIntrusive<Unit>(101, 500);
        unit->SetFreeSkillPoints(changed ? 1 : 2);
        unit->SetFreeFeaturePoints(changed ? 0 : 1);
        if (changed)
        {
            unit->GetSkills().SetSkill(11, 1);
            unit->GetSkills().AddPerc(kReflexPerc);
        }
        return unit;
    };
    for (const bool accepted : {true, false})
        for (const When when : {RightAfterOk, WhileClosing, AfterTheScreenHasGone})
        {
            SCOPED_TRACE(std::string(accepted ? "accepted, " : "refused, ") + whenNames[when]);
            OwnPlayerData::Instance().SetSquadUnit(0, record(false), MakeIntrusive<GameContainer>(101, int16_t{5}));
            (void)FirstUnit(10, 2, 1);
            m_sent.clear();
            UnitPercScreen& screen = Open();
            Press(screen, 11, "incbtn");
            screen.TakePerc(kReflexPerc);
            screen.FindComponent("okbutton")->Click(true);
            ASSERT_EQ(UnitUpdates().size(), 1u);
            const auto answer = [&] {
                OwnPlayerData::Instance().SetSquadUnit(0, record(accepted), OwnPlayerData::Instance().GetSquadContainer(0));
            };
            if (when == RightAfterOk)
                answer();
            for (int frame = 0; frame < 100 && Shown(UnitPercScreen::kName); ++frame)
                Frame();
            ASSERT_FALSE(Shown(UnitPercScreen::kName));
            if (when == AfterTheScreenHasGone)
            {
                for (int frame = 0; frame < 3; ++frame)
                    Frame();
                // Until the answer, the record shows what was sent.
                EXPECT_EQ(SquadUnit(0).GetSkills().GetSkill(11), 1);
                EXPECT_TRUE(SquadUnit(0).GetSkills().HasPerc(kReflexPerc));
                EXPECT_EQ(SquadUnit(0).GetFreeSkillPoints(), 1);
            }
            if (when != RightAfterOk)
                answer();
            for (int frame = 0; frame < 3; ++frame)
                Frame();
            const Unit& unit = SquadUnit(0);
            EXPECT_EQ(unit.GetSkills().GetSkill(11), accepted ? 1 : 0);
            EXPECT_EQ(unit.GetSkills().HasPerc(kReflexPerc), accepted);
            EXPECT_EQ(unit.GetFreeSkillPoints(), accepted ? 1 : 2);
            EXPECT_EQ(unit.GetFreeFeaturePoints(), accepted ? 0 : 1);
            EXPECT_EQ(UnitUpdates().size(), 1u);
        }
}

// A record naming a perk the data set lacks: no line and no candidate for it, one warning however
// often the screens refresh; it stays on the unit through a revert and never travels as new.
TEST_F(UnitPercFixture, APerkTheDataSetLacksStaysOnTheUnitUnseenAndUnsent)
{
    constexpr uint16_t kUnknown = 999;
    Unit& unit = FirstUnit(10, 3, 1);
    unit.GetSkills().AddPerc(kUnknown);
    unit.GetSkills().AddPerc(10);
    UnitPercScreen& screen = Open();
    EXPECT_EQ(screen.GetPercListIds(), (std::vector<uint16_t>{10}));
    EXPECT_EQ(screen.GetPercList()->GetLineCount(), 1);
    Press(screen, 0, "incbtn");
    Press(screen, 0, "decbtn");
    Press(screen, 0, "incbtn");
    UnitPercAddScreen add(0);
    EXPECT_EQ(add.GetCandidates().count(kUnknown), 0u);
    screen.TakePerc(kUnknown);
    screen.TakePerc(kMedicPerc);
    EXPECT_EQ(CountLogged("Perc not found: 999"), 1);

    screen.FindComponent("closebutton")->Click(true);
    EXPECT_TRUE(unit.GetSkills().HasPerc(kUnknown)) << "a revert keeps what the record brought";
    EXPECT_FALSE(unit.GetSkills().HasPerc(kMedicPerc));
    Press(screen, 0, "incbtn");
    screen.TakePerc(kMedicPerc);
    screen.FindComponent("okbutton")->Click(true);
    const std::vector<IntrusivePtr<Command>> updates = UnitUpdates();
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(DecodedByServer(BodyOf(updates[0])),
              "{\"first\": [{\"value\": 0}], \"second\": [{\"value\": 12}], \"unit\": 101} complete");
    EXPECT_TRUE(unit.GetSkills().HasPerc(kUnknown));
    EXPECT_EQ(CountLogged("Perc not found: 999"), 1);
}

// Takeable perks come first, newest on top, the rest after them in ascending order; a unit without
// free perk points sees bought perks greyed and the confirm button off for them, but may take the
// implant's perk it carries, which the skills screen below then shows.
TEST_F(UnitPercFixture, TheAddScreenOrdersItsRowsAndHandsThePickDown)
{
    OwnRecord record;
    record.level = 10;
    SetOwnRecord(record);
    Unit& unit = SquadUnit(0);
    unit.SetFreeFeaturePoints(0);
    IntrusivePtr<Stuff> chip = MakeIntrusive<Stuff>();
    chip->SetId(900);
    chip->SetPrototype(1601);
    chip->SetCount(1);
    OwnPlayerData::Instance().GetSquadContainer(0)->AddStuff(chip, -1);
    UnitPercScreen& screen = Open();
    ASSERT_TRUE(screen.FindComponent("featurebutton")->GetVisibleFlag());
    screen.FindComponent("featurebutton")->Click(true);
    auto* add = dynamic_cast<UnitPercAddScreen*>(ScreenManager::Instance().FindScreen(UnitPercAddScreen::kName).Get());
    ASSERT_NE(add, nullptr);
    const std::set<uint16_t>& candidates = add->GetCandidates();
    ASSERT_TRUE(candidates.count(kReflexPerc));
    const std::vector<int64_t> ids = RowIds(*add);
    ASSERT_EQ(ids.size(), candidates.size());
    // Only the implant's perk is takeable without free points: it alone leads.
    EXPECT_EQ(ids.front(), kReflexPerc);
    EXPECT_TRUE(std::is_sorted(ids.begin() + 1, ids.end()));
    EXPECT_TRUE(add->FindComponent("okbutton")->GetEnabledFlag());
    add->Scroll(true);
    EXPECT_EQ(add->GetList()->GetSelectedIndex(), 1);
    EXPECT_FALSE(add->FindComponent("okbutton")->GetEnabledFlag());
    add->Scroll(false);
    add->Scroll(false);
    EXPECT_EQ(add->GetList()->GetSelectedIndex(), 0);
    // The rows' names are drawn in their colours over the see-through list, and the buttons lit.
    const std::vector<uint32_t> pixels = DrawFrames(5);
    ASSERT_EQ(pixels.size(), 800u * 600u);
    const auto count = [&](int x0, int y0, int x1, int y1, uint32_t rgb) {
        int found = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                found += (pixels[static_cast<size_t>(y * 800 + x)] & 0xFFFFFFu) == rgb ? 1 : 0;
        return found;
    };
    EXPECT_GT(count(60, 60, 330, 100, 0xFFAA77u), 10) << "the implant's perk on the first row";
    EXPECT_GT(count(60, 95, 330, 200, 0xAAAAAAu), 30) << "greyed perks below it";
    int golden = 0;
    for (int y = 552; y < 578; ++y)
        for (int x = 280; x < 380; ++x)
        {
            const uint32_t pixel = pixels[static_cast<size_t>(y * 800 + x)];
            golden += ((pixel >> 16) & 0xFFu) >= 0xA0u && ((pixel >> 8) & 0xFFu) >= 0x70u ? 1 : 0;
        }
    EXPECT_GT(golden, 1500) << "the confirm button's golden face";
    std::filesystem::create_directories(TARVIK_SCREENSHOT_DIR);
    EXPECT_TRUE(hgetest::SaveLastFrame(std::string(TARVIK_SCREENSHOT_DIR) + "/unit-perc-add.png"));
    add->FindComponent("okbutton")->Click(true);
    EXPECT_TRUE(unit.GetSkills().HasPerc(kReflexPerc));
    EXPECT_EQ(screen.GetPercListIds().back(), kReflexPerc);
}

// Candidates 3, 11 and 12 (the third steady rank, the second tough rank, the medic): with a free
// point 3 and 12 are takeable and lead newest first, 11 (short of hit points) follows; without one
// none is takeable and all stand in ascending order.
TEST_F(UnitPercFixture, TheAddScreenPutsTakeablePerksFirstNewestFirst)
{
    struct OrderCase
    {
        uint16_t freeFeature;
        std::vector<int64_t> rows;
    };
    const OrderCase cases[] = {{1, {12, 3, 11}}, {0, {3, 11, 12}}};
    for (const OrderCase& c : cases)
    {
        SCOPED_TRACE(c.freeFeature);
        OwnRecord record;
        record.level = 10;
        SetOwnRecord(record);
        OwnPlayerData::Instance().SetSquadUnit(0, MakeIntrusive<Unit>(101, 500), MakeIntrusive<GameContainer>(101, int16_t{5}));
        Unit& unit = SquadUnit(0);
        for (const uint16_t id : {1, 2, 10})
            unit.GetSkills().AddPerc(id);
        unit.GetSkills().SetSkill(1, 10);
        unit.SetFreeFeaturePoints(c.freeFeature);
        (void)Open();
        UnitPercAddScreen add(0);
        EXPECT_EQ(add.GetCandidates(), (std::set<uint16_t>{3, 11, 12}));
        EXPECT_EQ(RowIds(add), c.rows);
        ScreenManager::Instance().RemoveAllScreens();
        Frame();
    }
}

// With a free point every offered perk of the data set can be taken now: all lead, newest first.
TEST_F(UnitPercFixture, TakeablePerksLeadNewestFirst)
{
    OwnRecord record;
    record.level = 10;
    SetOwnRecord(record);
    Unit& unit = SquadUnit(0);
    unit.SetFreeFeaturePoints(1);
    (void)Open();
    UnitPercAddScreen add(0);
    const std::vector<int64_t> ids = RowIds(add);
    ASSERT_GE(ids.size(), 2u);
    for (const int64_t id : ids)
        EXPECT_TRUE(UnitPercScreen::IsTakeable(unit, static_cast<uint16_t>(id), 10)) << id;
    EXPECT_TRUE(std::is_sorted(ids.rbegin(), ids.rend()));
}

// The scroll buttons move the selection by one, never past either end, and scroll the 14 visible
// rows just enough to keep it in view (rows beyond the data set's perks are added to the list).
TEST_F(UnitPercFixture, TheAddScreenScrollsJustEnoughToKeepTheSelectionInView)
{
    (void)FirstUnit(10, 0, 1);
    (void)Open();
    UnitPercAddScreen add(0);
    const IntrusivePtr<ListBox>& list = add.GetList();
    while (list->GetItemCount() < 20)
        list->AddItem(MakeIntrusive<ListBoxItem>(MakeIntrusive<Node>(), "", 100 + list->GetItemCount()));
    list->SetSelectedIndex(0);
    list->SetFirstVisibleRow(0);
    const IntrusivePtr<GUIComponent> up = add.FindComponent("upbutton");
    const IntrusivePtr<GUIComponent> down = add.FindComponent("downbutton");
    up->Click(true);
    EXPECT_EQ(list->GetSelectedIndex(), 0);
    EXPECT_EQ(list->GetFirstVisibleRow(), 0);
    for (int i = 0; i < 13; ++i)
        down->Click(true);
    EXPECT_EQ(list->GetSelectedIndex(), 13);
    EXPECT_EQ(list->GetFirstVisibleRow(), 0);
    down->Click(true);
    EXPECT_EQ(list->GetSelectedIndex(), 14);
    EXPECT_EQ(list->GetFirstVisibleRow(), 1);
    for (int i = 0; i < 10; ++i)
        down->Click(true);
    EXPECT_EQ(list->GetSelectedIndex(), 19);
    EXPECT_EQ(list->GetFirstVisibleRow(), 6);
    // Back up above the view: the view follows the selection up.
    list->SetSelectedIndex(6);
    up->Click(true);
    EXPECT_EQ(list->GetSelectedIndex(), 5);
    EXPECT_EQ(list->GetFirstVisibleRow(), 5);
}

// A perk that stopped being takeable while the picker stood open (the rank below it went with a
// new record): confirming closes the picker and changes nothing.
TEST_F(UnitPercFixture, ConfirmingAPerkNoLongerTakeableChangesNothing)
{
    Unit& unit = FirstUnit(10, 0, 1);
    unit.GetSkills().AddPerc(1);
    UnitPercScreen& screen = Open();
    screen.FindComponent("featurebutton")->Click(true);
    auto* add = dynamic_cast<UnitPercAddScreen*>(ScreenManager::Instance().FindScreen(UnitPercAddScreen::kName).Get());
    ASSERT_NE(add, nullptr);
    const std::vector<int64_t> ids = RowIds(*add);
    const auto second = std::find(ids.begin(), ids.end(), 2);
    ASSERT_NE(second, ids.end());
    add->GetList()->SetSelectedIndex(static_cast<int>(second - ids.begin()));
    ASSERT_TRUE(add->FindComponent("okbutton")->GetEnabledFlag());
    unit.GetSkills().CopyFrom(UnitSkills());
    const std::set<uint16_t> percs = unit.GetSkills().GetPercs();
    EXPECT_FALSE(add->TakeSelected());
    add->FindComponent("okbutton")->Click(true);
    for (int frame = 0; frame < 100 && Shown(UnitPercAddScreen::kName); ++frame)
        Frame();
    EXPECT_FALSE(Shown(UnitPercAddScreen::kName));
    EXPECT_EQ(unit.GetSkills().GetPercs(), percs);
    EXPECT_EQ(unit.GetFreeFeaturePoints(), 1);
}

TEST_F(UnitPercFixture, TheScreenIsDrawnOverTheLobbyAndSavedAsAPicture)
{
    OwnRecord record;
    record.level = 4;
    SetOwnRecord(record);
    Unit& unit = SquadUnit(0);
    unit.SetName("Ash");
    unit.SetFreeSkillPoints(3);
    unit.SetFreeFeaturePoints(1);
    unit.GetSkills().AddPerc(1);
    unit.GetSkills().AddPerc(10);
    // The squad in the data set's body, face, eyes, hair, undershirt, pants and boots.
    for (int slot = 0; slot < 3; ++slot)
        for (const uint32_t element : {1u + static_cast<uint32_t>(slot), 11u, 15u, 61u + static_cast<uint32_t>(slot), 16u, 17u, 18u})
            EXPECT_TRUE(SetFaceElement(SquadUnit(slot).GetFace(), element, 0)) << element;
    (void)OpenLobby();
    UnitPercScreen& screen = Open();
    // Each face holds its unit's figure: a node under the face whose children are its layers.
    for (int slot = 0; slot < 3; ++slot)
    {
        const IntrusivePtr<Node>& face = screen.FindComponent("face" + std::to_string(slot))->GetSceneNode();
        ASSERT_TRUE(face && face->GetChildren()) << slot;
        size_t layers = 0;
        for (const IntrusivePtr<HierarchyNode>& child : face->GetChildren()->GetNodes())
            if (const auto* holder = dynamic_cast<const Node*>(child.Get()); holder && holder->GetChildren())
                layers += holder->GetChildren()->size();
        EXPECT_GT(layers, 0u) << slot;
    }
    Press(screen, 1, "incbtn");
    screen.TakePerc(kReflexPerc);
    // The first line's perk in the panel below the list.
    screen.GetPercList()->SetSelectedLine(0);
    EXPECT_TRUE(screen.FindComponent("percinfopanel")->GetVisibleFlag());
    EXPECT_EQ(screen.FindComponent("percname")->GetCaption(), "Steady hands");
    const std::vector<uint32_t> pixels = DrawFrames(5);
    ASSERT_FALSE(pixels.empty());
    std::filesystem::create_directories(TARVIK_SCREENSHOT_DIR);
    EXPECT_TRUE(hgetest::SaveLastFrame(std::string(TARVIK_SCREENSHOT_DIR) + "/unit-perc.png"));
}

// The skill rows' names stand between the skill's icon and the row's value, in both languages.
TEST_F(UnitPercFixture, EverySkillNameEndsRightOfItsIconWithoutTouchingIt)
{
    // Left and right edge of a component's drawn caption, in the coordinates of its parent's node.
    const auto edges = [](const GUIComponent& component) {
        Vector2 min;
        Vector2 max;
        EXPECT_TRUE(component.GetCaptionNode() && component.GetSceneNode());
        if (!component.GetCaptionNode() || !component.GetSceneNode())
            return std::pair<float, float>(0.0f, 0.0f);
        component.GetCaptionNode()->GetBounds(min, max);
        const float x = component.GetSceneNode()->GetPosition().x + component.GetCaptionNode()->GetPosition().x;
        return std::pair<float, float>(x + min.x, x + max.x);
    };
    for (const char* language : {"English", "Russian"})
    {
        SCOPED_TRACE(language);
        ASSERT_TRUE(LanguageManager::Instance().LoadLanguage(language));
        UnitPercScreen& screen = Open();
        for (int skill = 0; skill < UnitPercScreen::kSkillRows; ++skill)
        {
            const IntrusivePtr<GUIComponent>& row = screen.GetSkillRow(skill);
            ASSERT_TRUE(row);
            IntrusivePtr<GUIComponent> icon;
            IntrusivePtr<GUIComponent> name;
            for (const IntrusivePtr<GUIComponent>& child : row->GetChildren())
            {
                const std::string& caption = child->GetCaption();
                if (caption.rfind("#{s_", 0) == 0)
                    icon = child;
                else if (!caption.empty() && caption.back() == ':')
                    name = child;
            }
            ASSERT_TRUE(icon && name) << skill;
            EXPECT_GE(edges(*name).first, edges(*icon).second + 2.0f) << name->GetCaption();
        }
        ScreenManager::Instance().RemoveScreen(ScreenManager::Instance().FindScreen(UnitPercScreen::kName));
        for (int frame = 0; frame < 30 && Shown(UnitPercScreen::kName); ++frame)
            Frame();
    }
}

} // namespace
