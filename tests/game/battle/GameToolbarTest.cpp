// The battle toolbar over the battle screen's layout and the data set's items, on the fixture's
// hand-stepped clock, with the battle's item use and cost preview recorded.
#include "game/battle/GameToolbar.h"

#include "engine/presentation/gui/GUIComponent.h"
#include "engine/presentation/screens/Screen.h"
#include "engine/presentation/screens/ScreenManager.h"
#include "game/battle/BattleUnitList.h"
#include "game/battle/GameScreen.h"
#include "game/battle/BattleGameOperations.h"
#include "game/client/Command.h"
#include "game/client/GameClient.h"
#include "game/client/MusicPlayer.h"
#include "game/model/prototypes/Perc.h"
#include "game/model/prototypes/PrototypeRepository.h"
#include "platform/hge/HgeTestDriver.h"
#include "tests/engine/presentation/WindowClick.h"
#include "tests/game/battle/BattleLayoutFixture.h"
#include "tests/support/BuildPath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr uint64_t kOwnPlayer = 100;
constexpr uint16_t kKestrel = 1101;
constexpr uint16_t kBayonetKnife = 1106;
constexpr uint16_t kHornet = 1107;
constexpr uint16_t kGrenades = 1303;
constexpr uint16_t kFalconScope = 1501;
constexpr uint16_t kOwlScope = 1502;
constexpr uint16_t kHawkScope = 1503;
constexpr uint16_t kTripwire = 1401;
constexpr uint16_t kSnare = 1402;
constexpr uint16_t kClapper = 1403;
constexpr uint16_t kFieldKit = 1201;
constexpr uint16_t kTraumaKit = 1202;
constexpr uint16_t kStimPack = 1203;
constexpr uint16_t kWasp = 1104;

std::string Repeat(int times, const char* icon)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += icon;
    return text;
}

int Occurrences(const std::string& text, const std::string& icon)
{
    int count = 0;
    for (size_t at = text.find(icon); at != std::string::npos; at = text.find(icon, at + icon.size()))
        ++count;
    return count;
}

using testsupport::DrawnRect;

/// The quads drawn under `node` (itself included) whose texture name holds `texture`, as drawn.
void CollectDrawn(const SceneNode& node, const std::string& texture, std::vector<DrawnRect>& drawn)
{
    const Node* sprite = dynamic_cast<const Node*>(&node);
    if (sprite && sprite->GetTextureName().find(texture) != std::string::npos)
        drawn.push_back(testsupport::DrawnRectOf(*sprite));
    if (const IntrusivePtr<NodeChildren> children = node.GetChildren())
        for (const SceneNode* child : children->GetSceneNodes())
            CollectDrawn(*child, texture, drawn);
}

/// Whether two drawn rectangles share more than an edge.
bool Overlap(const DrawnRect& a, const DrawnRect& b)
{
    constexpr float kEdge = 0.01f;
    return a.left < b.right - kEdge && b.left < a.right - kEdge && a.top < b.bottom - kEdge &&
           b.top < a.bottom - kEdge;
}

struct CostPreview
{
    Vector2 position;
    int32_t kind;
    int32_t cost;
    bool showRemaining;
};

// Fixture that builds a toolbar over the base fixture's "toolbar" component and swaps its item-use
// and cost-preview actions for recorders, so tests check what the toolbar asks for rather than
// what the battle does with it.
class GameToolbarTest : public testsupport::BattleLayoutFixture
{
protected:
    // Order matters: the base SetUp provides m_screen. The own and turn player must be set before
    // any ShowActionPoints call. The toolbar's actions are replaced only after FindComponents has
    // bound it to the layout.
    void SetUp() override
    {
        BattleLayoutFixture::SetUp();
        // Own player and current turn player are the same id, so by default it is the own turn and
        // the point counter is shown; tests pass kOwnPlayer + 1 to make it another player's turn.
        OwnPlayerData::Instance().SetOwnPlayer(kOwnPlayer, "Tester");
        BattleLink::Instance().SetCurrentTurnPlayer(kOwnPlayer);
        // Both callbacks read m_toolbar through this. They only work once this assignment has
        // finished, which holds because no event is fired inside the constructor call here.
        m_toolbar = MakeIntrusive<GameToolbar>(
            m_screen->FindComponent("toolbar"),
            [this](IntrusivePtr<GUIComponent> sender, int, int) { OnToolbarButtonClick(*m_toolbar, sender); },
            [this](IntrusivePtr<GUIComponent> sender, int x, int y) {
                OnToolbarButtonMouseMove(*m_toolbar, sender, x, y);
            });
        m_toolbar->FindComponents(*m_screen);
        // Records each used prototype id and reports success by returning true.
        m_toolbar->GetActions().useItem = [this](uint16_t prototypeId) {
            m_used.push_back(prototypeId);
            return true;
        };
        // Each preview call is kept whole, so a test can check the anchor position, the kind, the
        // cost and the remaining flag.
        m_toolbar->GetActions().showCost = [this](Vector2 position, int32_t kind, int32_t cost, bool remaining) {
            m_previews.push_back({position, kind, cost, remaining});
        };
    }

    // The fixture's own references to the unit and toolbar are dropped before the base teardown
    // runs.
    void TearDown() override
    {
        m_unit.Reset();
        m_toolbar.Reset();
        BattleLayoutFixture::TearDown();
    }

    /// An own soldier with 6 common and 2 movement points holding the Kestrel (item 10) in hand 1,
    /// selected and alive on the battle's unit list.
    IntrusivePtr<BattleUnit> Soldier()
    {
        // Unit id 1 matches SetSelectedUnitId(1) below, and stuff id 10 matches the equipped id of
        // hand 1. Without both matches the unit has no current weapon.
        m_unit = MakeUnit(1, kOwnPlayer);
        m_unit->SetRelation(BattleUnit::RelationOwn);
        m_unit->GetCondition().commonPoints = 6;
        m_unit->GetCondition().movePoints = 2;
        m_container = MakeIntrusive<GameContainer>(1, 40);
        m_unit->SetContainer(m_container);
        m_rifle = MakeStuff(10, kKestrel);
        m_container->AddStuff(m_rifle, -1);
        // Hand 1 names the rifle by its stuff id, not by its prototype id.
        m_unit->GetUnit()->SetEquippedId(1, 10);
        // The unit list is replaced on every call and holds only this unit, so no unit from an
        // earlier Soldier() stays selectable.
        BattleGame::Instance().SetUnitList(MakeIntrusive<BattleUnitList>(BattleUnitList::Units{m_unit}));
        BattleGame::Instance().SetSelectedUnitId(1);
        return m_unit;
    }

    // Adds a new stack on each call, even when the prototype is already held; count defaults to
    // one item.
    void Hold(uint64_t id, uint16_t prototypeId, uint16_t count = 1)
    {
        IntrusivePtr<Stuff> stuff = MakeStuff(id, prototypeId);
        stuff->SetCount(count);
        m_container->AddStuff(stuff, -1);
    }

    /// The stim pack (a stack of 2), the trauma kit, the field kit (3), three tripwires, the snare,
    /// the clapper, the Owl and the Hawk scope: nine entries of the item buttons.
    void HoldEveryMedkitTrapAndSecondOptic()
    {
        // Every Hold gets its own id. The three tripwires are three separate stacks (30 to 32),
        // which the toolbar must merge into one entry.
        Hold(20, kStimPack, 2);
        Hold(21, kTraumaKit);
        Hold(22, kFieldKit, 3);
        for (uint64_t id = 30; id < 33; ++id)
            Hold(id, kTripwire);
        Hold(33, kSnare);
        Hold(34, kClapper);
        Hold(40, kOwlScope);
        Hold(41, kHawkScope);
    }

    // The prototype id of each button in use, from index 0 up to GetButtonCount() - 1.
    std::vector<uint16_t> ButtonPrototypes() const
    {
        std::vector<uint16_t> ids;
        for (int i = 0; i < m_toolbar->GetButtonCount(); ++i)
            ids.push_back(m_toolbar->GetButtonPrototype(i));
        return ids;
    }

    /// The count text in a button's corner (the holder's child at depth -10.1); null without one.
    IntrusivePtr<Node> CornerCount(int index) const
    {
        // The exact float compare with -10.1f finds the count text by its depth alone. The first
        // child at that depth is returned, and a holder with no children gives null.
        const IntrusivePtr<Node>& holder = m_toolbar->GetIconHolder(index)->GetSceneNode();
        if (holder->GetChildren())
            for (const IntrusivePtr<HierarchyNode>& child : *holder->GetChildren())
                if (StaticPointerCast<Node>(child)->GetPosition().z == -10.1f)
                    return StaticPointerCast<Node>(child);
        return nullptr;
    }

    // The number of child nodes of a text node, 0 when it has none; tests use it as the number of
    // drawn characters.
    static size_t Glyphs(const IntrusivePtr<Node>& text) { return text->GetChildren() ? text->GetChildren()->size() : 0; }

    // The toolbar under test; the three fields below keep alive what Soldier() and Hold() built.
    IntrusivePtr<GameToolbar> m_toolbar;
    IntrusivePtr<BattleUnit> m_unit;
    IntrusivePtr<GameContainer> m_container;
    IntrusivePtr<Stuff> m_rifle;
    // Prototype ids passed to useItem, in call order.
    std::vector<uint16_t> m_used;
    std::vector<CostPreview> m_previews;
};

// Icons are written as all common points, then all move points, then the lost ones. A move (kind
// 1) highlights move points from the end first, then common points from the end. A kind-0 cost
// highlights common points only. A cost larger than both pools together highlights nothing. For
// example, common 3, move 2, cost 4: both move points take 2, the last two common points take the
// other 2, giving c ch ch mh mh.
TEST(ActionPointMarkup, PreviewsSpendMovementPointsFirstAndNeverMoreThanThereIs)
{
    struct Case
    {
        int32_t common, move, lost, kind, cost;
        std::string expected;
        const char* why;
    };
    const std::string c = "#{ap_common}", ch = "#{ap_common_h}", m = "#{ap_move}", mh = "#{ap_move_h}",
                      v = "#{ap_void}";
    // Kind 0 with cost 5 and 3 common points highlights all three: a cost above the common pool
    // still highlights all of it. Only a move that does not fit both pools shows no preview.
    const Case cases[] = {
        {3, 2, 1, 1, 4, c + ch + ch + mh + mh + v, "a move of 4: both move points, then 2 common"},
        {3, 2, 0, 1, 6, c + c + c + m + m, "a move of 6 does not reach: no preview"},
        {3, 2, 0, 1, 1, c + c + c + m + mh, "a move of 1 takes a move point"},
        {3, 2, 0, 0, 5, ch + ch + ch + m + m, "a kind-0 cost above the common points"},
        {3, 2, 0, 0, 1, c + c + ch + m + m, "the swap button hovered"},
        {3, 2, 0, 0, 0, c + c + c + m + m, "the swap button left"},
        {3, 2, 0, 0, -4, c + c + c + m + m, "a negative cost"},
        {3, 2, 0, 2, 3, c + c + c + m + m, "another kind previews nothing"},
        {0, 0, 2, 0, 3, v + v, "only lost points"},
        {-3, 1, -2, 0, 0, m, "negative counts draw nothing"},
        {300, 0, 0, 0, 0, Repeat(255, "#{ap_common}"), "at most 255 icons a counter"},
    };
    // Each failure is reported with its case's reason text.
    for (const Case& k : cases)
        EXPECT_EQ(BuildActionPointMarkup(k.common, k.move, k.lost, k.kind, k.cost), k.expected) << k.why;
}

TEST_F(GameToolbarTest, TheRowShowsTheUnitsPointsWithTheLostOnesAndTheCounterOnlyInTheOwnTurn)
{
    IntrusivePtr<BattleUnit> unit = Soldier();
    // With the Soldier's 2 move points, the unit now holds 5 of its 6 maximum points.
    unit->GetCondition().commonPoints = 3;
    // apcommon + apmove of the stats: 6, of which 5 are left, so one is lost.
    unit->GetStats().stats[4] = 4.0f;
    // Indices 4 and 5 are the stats the points are measured against; together they give the
    // maximum of 6 used above.
    unit->GetStats().stats[5] = 2.0f;
    // Kind 1, cost 4: the same markup as the first case of the markup test, plus one lost-point
    // icon.
    m_toolbar->ShowActionPoints(unit, 1, 4);
    EXPECT_EQ(m_toolbar->GetActionPointsText()->GetCaption(),
              "#{ap_common}#{ap_common_h}#{ap_common_h}#{ap_move_h}#{ap_move_h}#{ap_void}");
    EXPECT_TRUE(m_toolbar->GetActionPointCounter()->GetVisibleFlag());

    // Another player's turn hides the counter.
    BattleLink::Instance().SetCurrentTurnPlayer(kOwnPlayer + 1);
    m_toolbar->ShowActionPoints(unit, 0, 0);
    EXPECT_FALSE(m_toolbar->GetActionPointCounter()->GetVisibleFlag());

    const std::string before = m_toolbar->GetActionPointsText()->GetCaption();
    // A null unit returns before touching the caption.
    m_toolbar->ShowActionPoints(nullptr, 0, 3);
    EXPECT_EQ(m_toolbar->GetActionPointsText()->GetCaption(), before) << "nothing without a unit";
}

// The most points a unit of the data set can hold: every perk's points, each perk owned once (the
// basic training's 8 common and 8 movement points and the reflex chip's perk's common point). Drawn
// on the battle screen's toolbar beside a full row of item buttons, every point's dot and the
// counter stand inside the window, none over another, nor over the toolbar's buttons.
TEST_F(GameToolbarTest, TheMostPointsOfADataSetUnitAndTheirCounterFitTheWindowWithoutOverlapping)
{
    int common = 0;
    int move = 0;
    PrototypeRepository& prototypes = PrototypeRepository::Instance();
    // Only positive bonuses are summed, with each perk counted once; a negative bonus counts as 0,
    // so the total is an upper bound.
    for (const uint16_t id : prototypes.GetAllPercIds())
        if (const IntrusivePtr<Perc> perc = prototypes.FindPerc(id))
        {
            common += std::max(0, static_cast<int>(perc->GetStatBonuses()[4]));
            move += std::max(0, static_cast<int>(perc->GetStatBonuses()[5]));
        }
    ASSERT_GT(common + move, 16) << "more than the test world's units hold";

    IntrusivePtr<BattleUnit> unit = Soldier();
    m_rifle->SetInstalledUpgrade(1, kFalconScope);
    HoldEveryMedkitTrapAndSecondOptic();
    // The totals are cast down to uint8_t, which is enough as long as the data set's sums stay
    // under 256.
    unit->GetCondition().commonPoints = static_cast<uint8_t>(common);
    unit->GetCondition().movePoints = static_cast<uint8_t>(move);
    unit->GetStats().stats[4] = static_cast<float>(common);
    unit->GetStats().stats[5] = static_cast<float>(move);
    // Update lays out the row and the buttons. ShowActionPoints with cost 0 then draws every point
    // unhighlighted.
    m_toolbar->Update(unit);
    m_toolbar->ShowActionPoints(unit, 0, 0);
    ASSERT_EQ(m_toolbar->GetActionPointCounter()->GetCaption(), std::to_string(common + move));
    // Frames are rendered so the nodes' drawn rectangles reflect the laid-out state.
    ASSERT_FALSE(CaptureFrames(2).empty());

    std::vector<DrawnRect> dots;
    CollectDrawn(*m_toolbar->GetActionPointsText()->GetCaptionNode(), "/texture/icons/ap_", dots);
    // One quad per point: none dropped by the 255-icon cap or by wrapping.
    ASSERT_EQ(dots.size(), static_cast<size_t>(common + move));
    std::vector<DrawnRect> digits;
    // Font quads of the counter's caption: one per digit, e.g. a total of 17 gives 2.
    CollectDrawn(*m_toolbar->GetActionPointCounter()->GetCaptionNode(), "/font/", digits);
    ASSERT_EQ(digits.size(), std::to_string(common + move).size());
    // Every item button, in use or not.
    std::vector<std::pair<std::string, DrawnRect>> buttons;
    // All ten buttons are checked, including hidden ones, since a later Fill may show any of them.
    for (int i = 0; i < 10; ++i)
        buttons.emplace_back("item button " + std::to_string(i),
                             testsupport::DrawnRectOf(*m_toolbar->GetButton(i)->GetSceneNode()));
    for (const char* name : {"inventorybutton", "endbutton", "swapweaponbutton"})
        buttons.emplace_back(name, testsupport::DrawnRectOf(*m_screen->FindComponent(name)->GetSceneNode()));

    // The window is 800 by 600 centred on the origin, so ±400 and ±300 are its edges.
    const DrawnRect window{-400, -300, 400, 300};
    for (size_t i = 0; i < dots.size(); ++i)
    {
        EXPECT_TRUE(dots[i].Inside(window)) << "dot " << i << " at " << dots[i].left << ".." << dots[i].right;
        for (size_t j = i + 1; j < dots.size(); ++j)
            EXPECT_FALSE(Overlap(dots[i], dots[j])) << "dots " << i << " and " << j;
        for (const DrawnRect& digit : digits)
            EXPECT_FALSE(Overlap(dots[i], digit)) << "dot " << i << " under the counter";
        for (const auto& [name, rect] : buttons)
            EXPECT_FALSE(Overlap(dots[i], rect)) << "dot " << i << " over the " << name;
    }
    for (const DrawnRect& digit : digits)
    {
        EXPECT_TRUE(digit.Inside(window)) << "a digit of the counter at " << digit.left << ".." << digit.right;
        for (const auto& [name, rect] : buttons)
            EXPECT_FALSE(Overlap(digit, rect)) << "the counter over the " << name;
    }
}

TEST_F(GameToolbarTest, TheSwapButtonSlidesTheSecondSlotAndPreviewsOnePoint)
{
    IntrusivePtr<BattleUnit> unit = Soldier();
    const IntrusivePtr<Node>& frame = m_screen->FindComponent("weaponslot2frame")->GetSceneNode();
    const IntrusivePtr<Node>& hint = m_toolbar->GetSecondWeaponHint()->GetSceneNode();
    // The frame's clock time is taken before the slide, so the keyframe time can be checked as now
    // + 150.
    const int64_t now = frame->GetTimerTime();

    // Showing the slot previews a kind-0 cost of 1, so exactly one common point is highlighted.
    m_toolbar->ShowSecondWeaponSlot(unit, true);
    EXPECT_EQ(Occurrences(m_toolbar->GetActionPointsText()->GetCaption(), "#{ap_common_h}"), 1);
    ASSERT_EQ(frame->GetKeyframes().size(), 1u);
    EXPECT_EQ(frame->GetKeyframes()[0]->GetTime(), now + 150);
    EXPECT_FLOAT_EQ(frame->GetKeyframes()[0]->GetPosition().y, -82.0f);
    EXPECT_FLOAT_EQ(frame->GetKeyframes()[0]->GetPosition().x, frame->GetPosition().x);
    EXPECT_EQ(hint->GetAlpha(), 0);
    int64_t fadeEnd = 0;
    // The hint starts transparent and fades to opaque white over 700 ms.
    EXPECT_EQ(LastColorKeyframe(*hint, &fadeEnd), 0xFFFFFFFFu);
    EXPECT_EQ(fadeEnd, hint->GetTimerTime() + 700);
    EXPECT_TRUE(SoundManager::Instance().LoadSound("/sound/window_moves_in.ogg")->IsPlaying());

    // Hiding removes the preview and retargets the frame's single keyframe to y = -2. It does not
    // queue a second keyframe, and it drops the hint's fade.
    m_toolbar->ShowSecondWeaponSlot(unit, false);
    EXPECT_EQ(Occurrences(m_toolbar->GetActionPointsText()->GetCaption(), "#{ap_common_h}"), 0);
    ASSERT_EQ(frame->GetKeyframes().size(), 1u);
    EXPECT_FLOAT_EQ(frame->GetKeyframes()[0]->GetPosition().y, -2.0f);
    EXPECT_TRUE(hint->GetKeyframes().empty());

    // Only for an own living unit.
    unit->GetCondition().hitPoints = 0;
    // For a dead unit, showing is ignored and the frame's last target stays at -2.
    m_toolbar->ShowSecondWeaponSlot(unit, true);
    EXPECT_FLOAT_EQ(frame->GetKeyframes()[0]->GetPosition().y, -2.0f);
}

// Upgrades first (blade, launcher, scope: slots 3, 2, 1), then optics, traps and medical kits held,
// each kind in the repository's order; ten buttons at most.
TEST_F(GameToolbarTest, FillPutsTheWeaponsUpgradesFirstThenHeldItemsByKindAndStopsAtTen)
{
    IntrusivePtr<BattleUnit> unit = Soldier();
    m_rifle->SetInstalledUpgrade(1, kFalconScope);
    m_rifle->SetInstalledUpgrade(2, kHornet);
    m_rifle->SetInstalledUpgrade(3, kBayonetKnife);
    HoldEveryMedkitTrapAndSecondOptic();
    // A second Falcon scope held loose counts as an optic entry even though the same prototype is
    // installed as an upgrade.
    Hold(42, kFalconScope);

    m_toolbar->Fill(unit);

    std::vector<uint16_t> expected = {kBayonetKnife, kHornet, kFalconScope};
    // The expected order is built from the repository's per-kind lists and not written out by
    // hand, so a change in data order does not break the test.
    for (const int kind : {StuffKindOptic, StuffKindTrap, StuffKindMedkit})
        for (const uint16_t id : PrototypeRepository::Instance().GetStuffList(kind))
            if (m_container->FindByPrototype(id))
                expected.push_back(id);
    // Three upgrades plus nine held entries (stim, trauma, field, tripwire, snare, clapper, Owl,
    // Hawk, Falcon) give 12; the last two are cut off.
    ASSERT_EQ(expected.size(), 12u) << "the fixture holds two entries more than there are buttons";
    expected.resize(10);
    EXPECT_EQ(ButtonPrototypes(), expected);
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(m_toolbar->GetButton(i)->GetVisibleFlag()) << i;
    // An index outside 0 to 9 yields prototype 0 and does not fail.
    EXPECT_EQ(m_toolbar->GetButtonPrototype(10), 0);
    EXPECT_EQ(m_toolbar->GetButtonPrototype(-1), 0);

    // Adding an eleventh changes nothing.
    m_toolbar->AddButton(unit, MakeStuff(50, kWasp), 1, false);
    EXPECT_EQ(m_toolbar->GetButtonCount(), 10);
    EXPECT_EQ(ButtonPrototypes(), expected);

    // A refill with fewer items hides the buttons no longer in use.
    m_rifle->SetInstalledUpgrade(3, 0);
    m_rifle->SetInstalledUpgrade(2, 0);
    m_rifle->SetInstalledUpgrade(1, 0);
    m_container->Clear();
    m_container->AddStuff(m_rifle, -1);
    Hold(21, kTraumaKit);
    m_toolbar->Fill(unit);
    EXPECT_EQ(ButtonPrototypes(), std::vector<uint16_t>{kTraumaKit});
    // Buttons past the new count are hidden and do not keep their old item.
    EXPECT_FALSE(m_toolbar->GetButton(1)->GetVisibleFlag());
}

TEST_F(GameToolbarTest, AnUpgradeOfUnknownPrototypeGetsNoButton)
{
    IntrusivePtr<BattleUnit> unit = Soldier();
    // Unknown ids in slots 1 and 3 are skipped, and the known launcher keeps its place.
    m_rifle->SetInstalledUpgrade(1, 60000);
    m_rifle->SetInstalledUpgrade(2, kHornet);
    m_rifle->SetInstalledUpgrade(3, 60001);
    m_toolbar->Fill(unit);
    EXPECT_EQ(ButtonPrototypes(), std::vector<uint16_t>{kHornet});
}

TEST_F(GameToolbarTest, CountsShowForHeldTrapsAndStacksAboveOne)
{
    IntrusivePtr<BattleUnit> unit = Soldier();
    for (uint64_t id = 30; id < 33; ++id)
        Hold(id, kTripwire);
    Hold(21, kTraumaKit);
    Hold(22, kFieldKit, 2);
    Hold(23, kFieldKit, 9);
    Hold(40, kOwlScope);
    Hold(41, kOwlScope);
    m_toolbar->Fill(unit);

    std::vector<uint16_t> ids = ButtonPrototypes();
    const auto indexOf = [&ids](uint16_t id) { return static_cast<int>(std::find(ids.begin(), ids.end(), id) - ids.begin()); };
    // Four entries: tripwire, trauma kit, field kit and Owl scope. Stacks of the same prototype
    // share one button.
    ASSERT_EQ(ids.size(), 4u);
    // Three tripwires: "3"; the field kits' 2 + 9 rounds: "11", two digits; one trauma kit and the
    // optics (shown once whatever is held): no number.
    const IntrusivePtr<Node> traps = CornerCount(indexOf(kTripwire));
    ASSERT_TRUE(traps);
    const IntrusivePtr<Node> kits = CornerCount(indexOf(kFieldKit));
    ASSERT_TRUE(kits);
    // "11" has two characters and "3" one, so the glyph counts compare 2 to 1.
    EXPECT_EQ(Glyphs(kits), 2 * Glyphs(traps));
    EXPECT_FALSE(CornerCount(indexOf(kTraumaKit)));
    // Optics show no count even with two held.
    EXPECT_FALSE(CornerCount(indexOf(kOwlScope)));
    EXPECT_FALSE(m_toolbar->GetButton(indexOf(kTraumaKit))->GetHint().empty());
}

TEST_F(GameToolbarTest, ALauncherWithoutGrenadesOrAnItemBeyondThePointsIsDisabled)
{
    IntrusivePtr<BattleUnit> unit = Soldier();
    m_rifle->SetInstalledUpgrade(2, kHornet);
    Hold(21, kTraumaKit);
    m_toolbar->Fill(unit);
    ASSERT_EQ(ButtonPrototypes(), (std::vector<uint16_t>{kHornet, kTraumaKit}));
    // The launcher's button is disabled while no grenades are held.
    EXPECT_FALSE(m_toolbar->GetButton(0)->GetEnabledFlag()) << "no grenades";
    EXPECT_TRUE(m_toolbar->GetButton(1)->GetEnabledFlag());
    EXPECT_FALSE(CornerCount(0));

    // Two stacks of 3 and 4. The launcher's count sums them to 7, and the grenades get no button
    // of their own.
    Hold(24, kGrenades, 3);
    Hold(25, kGrenades, 4);
    m_toolbar->Fill(unit);
    EXPECT_TRUE(m_toolbar->GetButton(0)->GetEnabledFlag());
    EXPECT_TRUE(CornerCount(0)) << "7 grenades";

    // The trauma kit costs 3 and the launcher 4 common points: with 3 left only the kit can be used.
    unit->GetCondition().commonPoints = 3;
    // The enabled state is worked out in Fill, so changing points needs another Fill to show.
    m_toolbar->Fill(unit);
    EXPECT_FALSE(m_toolbar->GetButton(0)->GetEnabledFlag());
    EXPECT_TRUE(m_toolbar->GetButton(1)->GetEnabledFlag());
}

TEST_F(GameToolbarTest, WithoutACurrentWeaponTheButtonsStayHiddenAndTheErrorIsLogged)
{
    IntrusivePtr<BattleUnit> unit = Soldier();
    Hold(21, kTraumaKit);
    m_toolbar->Fill(unit);
    ASSERT_EQ(m_toolbar->GetButtonCount(), 1);
    // A unit without a container has no current weapon to look up.
    unit->SetContainer(nullptr);
    m_toolbar->Fill(unit);
    EXPECT_EQ(m_toolbar->GetButtonCount(), 0);
    // A button that was visible before is hidden again, and the error is logged once per failed
    // Fill.
    EXPECT_FALSE(m_toolbar->GetButton(0)->GetVisibleFlag());
    EXPECT_EQ(CountLogged("Cannot get current weapon"), 1);
}

TEST_F(GameToolbarTest, AClickUsesTheButtonsItemAndAMouseMovePreviewsItsCost)
{
    IntrusivePtr<BattleUnit> unit = Soldier();
    Hold(21, kTraumaKit);
    Hold(22, kFieldKit, 3);
    m_toolbar->Fill(unit);
    // Which kit comes first follows repository order, so the checks below look it up instead of
    // assuming it.
    const std::vector<uint16_t> ids = ButtonPrototypes();
    ASSERT_EQ(ids.size(), 2u);

    m_toolbar->GetButton(1)->Click(true);
    EXPECT_EQ(m_used, std::vector<uint16_t>{ids[1]});

    m_toolbar->GetButton(0)->FireEvent(GUIEventMouseMove, 120, 250);
    ASSERT_EQ(m_previews.size(), 1u);
    // The preview is anchored at (-30, -2) from the mouse: 120 - 30 = 90 and 250 - 2 = 248.
    EXPECT_EQ(m_previews[0].position, Vector2(90.0f, 248.0f));
    EXPECT_EQ(m_previews[0].kind, 0);
    // The trauma kit costs 3 and the field kit 2.
    EXPECT_EQ(m_previews[0].cost, ids[0] == kTraumaKit ? 3 : 2);
    EXPECT_FALSE(m_previews[0].showRemaining);

    // No preview for a button out of use, nor while no selected unit stands alive.
    m_toolbar->GetButton(5)->FireEvent(GUIEventMouseMove, 120, 250);
    BattleGame::Instance().SetSelectedUnitId(7);
    m_toolbar->GetButton(0)->FireEvent(GUIEventMouseMove, 120, 250);
    EXPECT_EQ(m_previews.size(), 1u);
}

TEST_F(GameToolbarTest, UpdateShowsBothWeaponsAndTheCounterForAnOwnLivingUnitOnly)
{
    IntrusivePtr<BattleUnit> unit = Soldier();
    IntrusivePtr<Stuff> launcher = MakeStuff(11, kWasp);
    m_container->AddStuff(launcher, -1);
    unit->GetUnit()->SetEquippedId(2, 11);
    Hold(21, kTraumaKit);

    // Counts the layout's own children before Update, so the views Update adds can be counted on
    // top of them.
    const auto childCount = [](const IntrusivePtr<GUIComponent>& component) {
        const IntrusivePtr<NodeChildren> children = component->GetSceneNode()->GetChildren();
        return children ? children->size() : size_t{0};
    };
    const std::vector<IntrusivePtr<GUIComponent>> slots = {m_toolbar->GetWeaponSlot(1), m_toolbar->GetWeaponSlot(2),
                                                           m_toolbar->GetSecondWeaponHint(),
                                                           m_toolbar->GetSecondWeaponIcon()};
    std::vector<size_t> layoutChildren;
    for (const IntrusivePtr<GUIComponent>& component : slots)
        layoutChildren.push_back(childCount(component));

    m_toolbar->Update(unit);
    EXPECT_TRUE(m_toolbar->GetToolbar()->GetVisibleFlag());
    EXPECT_TRUE(m_toolbar->GetEndButton()->GetVisibleFlag());
    // 6 common + 2 move points give "8".
    EXPECT_EQ(m_toolbar->GetActionPointCounter()->GetCaption(), "8");
    EXPECT_FALSE(m_toolbar->GetWeaponSlot(1)->GetHint().empty());
    for (size_t i = 0; i < slots.size(); ++i)
        EXPECT_EQ(childCount(slots[i]), layoutChildren[i] + 1) << slots[i]->GetName();
    EXPECT_EQ(ButtonPrototypes(), std::vector<uint16_t>{kTraumaKit});

    // Updating again replaces the views rather than adding to them, and keeps the slots' own frames;
    // not the own turn: no end button.
    BattleLink::Instance().SetCurrentTurnPlayer(kOwnPlayer + 1);
    // A second Update must replace its view children instead of stacking them, so each count stays
    // at one above the layout's.
    m_toolbar->Update(unit);
    for (size_t i = 0; i < slots.size(); ++i)
        EXPECT_EQ(childCount(slots[i]), layoutChildren[i] + 1) << slots[i]->GetName();
    EXPECT_FALSE(m_toolbar->GetEndButton()->GetVisibleFlag());

    // A foreign, a dead and no unit hide the toolbar.
    unit->SetRelation(BattleUnit::RelationEnemy);
    m_toolbar->Update(unit);
    EXPECT_FALSE(m_toolbar->GetToolbar()->GetVisibleFlag());
    unit->SetRelation(BattleUnit::RelationOwn);
    m_toolbar->Update(unit);
    EXPECT_TRUE(m_toolbar->GetToolbar()->GetVisibleFlag());
    unit->GetCondition().hitPoints = 0;
    m_toolbar->Update(unit);
    EXPECT_FALSE(m_toolbar->GetToolbar()->GetVisibleFlag());
    m_toolbar->Update(nullptr);
    EXPECT_FALSE(m_toolbar->GetToolbar()->GetVisibleFlag());
}

// The battle screen drives its toolbar: the unit panel, the swap button's hover and the item buttons.
TEST_F(GameToolbarTest, TheBattleScreensUnitPanelReachesItsToolbar)
{
    IntrusivePtr<BattleUnit> unit = Soldier();
    Hold(21, kTraumaKit);
    IntrusivePtr<GameScreen> screen = MakeIntrusive<GameScreen>();
    ASSERT_TRUE(screen->IsReady());
    ScreenManager::Instance().AddScreen(screen, 0);
    // The fixture's clock is stepped so the screen added here gets past its first frame.
    Advance(10);
    GameToolbar& toolbar = screen->GetToolbar();
    // GetToolbar returns the same toolbar on every call, so actions set through the reference
    // last.
    EXPECT_EQ(&screen->GetToolbar(), &toolbar) << "one toolbar per screen";
    std::vector<uint16_t> used;
    toolbar.GetActions().useItem = [&used](uint16_t prototypeId) {
        used.push_back(prototypeId);
        return true;
    };

    screen->UpdateUnitPanel(unit);
    EXPECT_TRUE(toolbar.GetToolbar()->GetVisibleFlag());
    ASSERT_EQ(toolbar.GetButtonCount(), 1);
    // With no preview and no lost points, the row shows the Soldier's 6 common and 2 move points
    // plain.
    EXPECT_EQ(toolbar.GetActionPointsText()->GetCaption(), Repeat(6, "#{ap_common}") + Repeat(2, "#{ap_move}"));

    // Hovering the swap button previews its 1-point cost; leaving it removes the preview.
    screen->FindComponent("swapweaponbutton")->FireEvent(GUIEventMouseIn, 0, 0);
    EXPECT_EQ(Occurrences(toolbar.GetActionPointsText()->GetCaption(), "#{ap_common_h}"), 1);
    screen->FindComponent("swapweaponbutton")->FireEvent(GUIEventMouseOut, 0, 0);
    EXPECT_EQ(Occurrences(toolbar.GetActionPointsText()->GetCaption(), "#{ap_common_h}"), 0);

    toolbar.GetButton(0)->Click(true);
    EXPECT_EQ(used, std::vector<uint16_t>{kTraumaKit});
    // The item buttons are found by name as the layout's components are, numbered left to right.
    EXPECT_EQ(screen->FindComponent("toolbaritem1"), toolbar.GetButton(0));
    EXPECT_EQ(screen->FindComponent("toolbaritem10"), toolbar.GetButton(9));
    EXPECT_FALSE(screen->GetRootComponent()->FindChild("toolbaritem11"));

    screen->UpdateUnitPanel(nullptr);
    EXPECT_FALSE(toolbar.GetToolbar()->GetVisibleFlag());
    ScreenManager::Instance().RemoveScreen(screen);
}

// An inventory update (217) as the test game server codes it: the battle takes the new container
// and the battle screen's panel shows it.
TEST_F(GameToolbarTest, AnInventoryUpdateFromTheServerRefillsThePanel)
{
    // The real battle operations and an active link are needed for the server command to reach the
    // battle.
    BattleOperations::Install(std::make_unique<BattleGameOperations>());
    BattleLink::Instance().SetActive(true);
    IntrusivePtr<BattleUnit> unit = Soldier();
    // The unit is registered as a squad member with its container, so the inventory update has a
    // unit to apply to.
    OwnPlayerData::Instance().SetSquadUnit(0, unit->GetUnit(), m_container);
    IntrusivePtr<GameScreen> screen = MakeIntrusive<GameScreen>();
    ScreenManager::Instance().AddScreen(screen, 0);
    BattleGame::Instance().SetGameScreen(screen);
    screen->UpdateUnitPanel(unit);
    GameToolbar& toolbar = screen->GetToolbar();
    EXPECT_EQ(toolbar.GetButtonCount(), 0);

    // Processing only queues the command. The clock is stepped and the next command is dispatched
    // before its effects show.
    ASSERT_TRUE(GameClient::Instance().ProcessCommand(Command::Unpack(Records("inventory.bin"))));
    Advance(10);
    EXPECT_TRUE(BattleGame::Instance().DispatchNextCommand());

    ASSERT_TRUE(unit->GetContainer());
    EXPECT_EQ(unit->GetContainer()->GetCount(), 7);
    std::vector<uint16_t> ids;
    for (int i = 0; i < toolbar.GetButtonCount(); ++i)
        ids.push_back(toolbar.GetButtonPrototype(i));
    // The update's items come in the toolbar's order: launcher upgrade, then trap, then medical
    // kit.
    EXPECT_EQ(ids, (std::vector<uint16_t>{kHornet, kTripwire, kTraumaKit}));
    EXPECT_TRUE(toolbar.GetButton(0)->GetEnabledFlag()) << "the grenades came along";
    const IntrusivePtr<Stuff> second = unit->GetWeapon(2);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->GetPrototypeId(), kWasp);
    EXPECT_FALSE(toolbar.GetWeaponSlot(1)->GetHint().empty());

    // Global state is reset in reverse order of setup, so later tests start without a screen,
    // without installed operations and with the link inactive.
    BattleGame::Instance().SetGameScreen(nullptr);
    ScreenManager::Instance().RemoveScreen(screen);
    BattleOperations::Install(nullptr);
    BattleLink::Instance().SetActive(false);
}

// The battle screen's panel with a selected soldier: the Kestrel with its Hornet launcher in hand 1,
// the Wasp in hand 2 slid up, and a full row of item buttons, drawn under the dummy driver and kept
// as "screenshots/battle-toolbar.png" for a person to look at.
TEST_F(GameToolbarTest, PictureOfAFullToolbar)
{
    IntrusivePtr<BattleUnit> unit = Soldier();
    m_rifle->SetInstalledUpgrade(1, kFalconScope);
    m_rifle->SetInstalledUpgrade(2, kHornet);
    Hold(11, kWasp);
    unit->GetUnit()->SetEquippedId(2, 11);
    Hold(12, 1301, 30);
    Hold(13, kGrenades, 4);
    HoldEveryMedkitTrapAndSecondOptic();
    // Maxima of 6 and 3 against 6 and 2 points held leave one lost point in the picture.
    unit->GetStats().stats[4] = 6.0f;
    unit->GetStats().stats[5] = 3.0f;

    // The soldier selected on the map, under the battle screen.
    unit->SetCell(CellPoint(5, 5));
    ASSERT_TRUE(unit->GetView());
    unit->GetView()->SetSelected(true);
    // The fixture's bare layout leaves: the battle screen brings its own.
    ScreenManager::Instance().RemoveScreen(m_screen);
    m_toolbar.Reset();
    m_screen.Reset();
    IntrusivePtr<GameScreen> screen = MakeIntrusive<GameScreen>();
    ScreenManager::Instance().AddScreen(screen, 0);
    BattleGame::Instance().SetGameScreen(screen);
    screen->UpdateUnitPanel(unit);
    // A move of 3 against 2 move points highlights both move points and the last common point.
    screen->ShowActionPoints(unit, 1, 3);
    screen->ShowSecondWeaponSlot(true);
    GameToolbar& toolbar = screen->GetToolbar();
    EXPECT_EQ(toolbar.GetButtonCount(), 10);

    const std::vector<uint32_t> pixels = CaptureFrames(100);
    ASSERT_FALSE(pixels.empty());
    const int width = kFrameWidth;
    // Each item button's light rim where the layout puts it.
    const Vector3 origin = toolbar.GetToolbar()->GetSceneNode()->GetWorldPosition();
    for (int i = 0; i < 10; ++i)
    {
        const Vector3 at = toolbar.GetButton(i)->GetSceneNode()->GetWorldPosition();
        // Buttons are spaced 42 units apart from 210 past the toolbar's origin; e.g. button 9 sits
        // at origin + 588.
        EXPECT_FLOAT_EQ(at.x, origin.x + 210.0f + 42.0f * static_cast<float>(i));
        // World to pixel: +400 and +300 shift the centred origin to the frame's corner, and -18
        // samples the button's left rim.
        const int x = static_cast<int>(at.x + 400.0f - 18.0f);
        const int y = static_cast<int>(at.y + 300.0f);
        // Alpha is masked off; the rim must show more than 0x60 in its top colour byte.
        const uint32_t rim = pixels[static_cast<size_t>(y * width + x)] & 0x00FFFFFFu;
        EXPECT_GT((rim >> 16) & 0xFFu, 0x60u) << "button " << i << std::hex << " " << rim;
    }
    // The folder is created first, since saving the frame needs it to exist.
    std::filesystem::create_directories(TARVIK_SCREENSHOT_DIR);
    EXPECT_TRUE(hgetest::SaveLastFrame(std::string(TARVIK_SCREENSHOT_DIR) + "/battle-toolbar.png"));
    BattleGame::Instance().SetGameScreen(nullptr);
    ScreenManager::Instance().RemoveScreen(screen);
}

} // namespace
