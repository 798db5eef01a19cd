/*
 * Tests Stuff::CreateIconNode. It returns a root node holding a copy of the prototype's visual as
 * the icon, which is tinted when worn. The icon gets child marks for visible upgrades,
 * unusability, modifications and upgrade kits, and in detail mode a stackable item also gets a
 * count label. IconOf picks the icon out of the root's children. ChildColours reduces the icon's
 * children to a sorted list of first colours, so the order in which marks are attached does not
 * matter. Some tests write their own prototype files before calling Make, and the data-set test
 * enters the program folder and returns to the fixture folder at its end.
 */
#include "game/model/items/Stuff.h"

#include "engine/core/Core.h"
#include "engine/presentation/scene/Node.h"
#include "game/model/units/UnitStats.h"
#include "tests/game/model/LabelFonts.h"
#include "tests/game/model/items/ItemFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <vector>

namespace {

// Adds two static, read-only node helpers to the prototype setup that ItemFixture provides.
class StuffIconNodeTest : public testsupport::ItemFixture
{
protected:
    /// The root's one icon child.
    static IntrusivePtr<Node> IconOf(const IntrusivePtr<Node>& root)
    {
        // EXPECT rather than ASSERT, because ASSERT needs a void function; a null root still fails
        // the test, and the caller's own ASSERT stops on the nullptr.
        EXPECT_TRUE(root);
        if (!root || !root->GetChildren())
            return nullptr;
        // The first child that has children of its own, or whose first colour is not 0xFFFFFFFF,
        // counts as the icon; plain children with first colour 0xFFFFFFFF are skipped.
        for (const IntrusivePtr<HierarchyNode>& child : *root->GetChildren())
            if (child->GetChildren() || static_cast<Node&>(*child).GetSpriteInfo().colors[0] != 0xFFFFFFFFu)
                return StaticPointerCast<Node>(child);
        return nullptr;
    }

    /// The first colour of each child of `node`.
    static std::vector<uint32_t> ChildColours(const IntrusivePtr<Node>& node)
    {
        std::vector<uint32_t> colours;
        if (node && node->GetChildren())
            for (const IntrusivePtr<HierarchyNode>& child : *node->GetChildren())
                colours.push_back(static_cast<Node&>(*child).GetSpriteInfo().colors[0]);
        // Sorting makes the result independent of child order; a null node or a node without
        // children gives an empty list.
        std::sort(colours.begin(), colours.end());
        return colours;
    }
};

TEST_F(StuffIconNodeTest, NoVisualNoIcon)
{
    // Prototype 102 has no visual and a default Stuff has no prototype, so neither yields a root,
    // even with details on.
    EXPECT_FALSE(Make(102)->CreateIconNode(nullptr, 0, true));
    EXPECT_FALSE(MakeIntrusive<Stuff>()->CreateIconNode(nullptr, 0, true));
}

TEST_F(StuffIconNodeTest, AWeaponShowsItsUpgradesAndRunsOnTheSystemTimer)
{
    IntrusivePtr<Stuff> pistol = Make(100);
    pistol->SetInstalledUpgrade(0, 300);
    pistol->SetInstalledUpgrade(1, 301);
    pistol->SetInstalledUpgrade(4, 304); // known, but without a visual
    // No stats and details off, so nothing but the icon goes under the root, hence the size of 1
    // below.
    IntrusivePtr<Node> root = pistol->CreateIconNode(nullptr, 0, false);
    IntrusivePtr<Node> icon = IconOf(root);
    ASSERT_TRUE(icon);
    EXPECT_EQ(root->GetChildren()->size(), 1u);
    EXPECT_NE(icon.Get(), pistol->GetPrototype()->GetVisual().Get()) << "a copy, never the prototype's node";
    EXPECT_EQ(icon->GetSpriteInfo().colors[0], 0xFF808080u);
    EXPECT_TRUE(icon->IsVivid());
    // Only 300 and 301 add nodes; 304 adds nothing, so there are exactly two marks.
    EXPECT_EQ(ChildColours(icon), (std::vector<uint32_t>{0xFF300000u, 0xFF310000u}));
    // The timers are compared by pointer: root and icon must hold the engine's own system timer
    // object, not an equal copy.
    EXPECT_EQ(root->GetTimer().Get(), Core::Instance().GetSystemTimer().Get());
    EXPECT_EQ(icon->GetTimer().Get(), Core::Instance().GetSystemTimer().Get());
}

// Wear tints the icon when less than a quarter is left, or at most 5 of more than 5.
struct WornCase
{
    // Set after Make, so it overrides the start wear taken from the prototype.
    int16_t attrition;
    uint16_t prototype;
    // Passed to Make; code 1 raises the maximum to 1000 for prototype 400, and code 2 makes the
    // item wear-free.
    StuffModifications codes;
    // Whether the icon's first colour must be exactly 0xFFFF2200.
    bool tinted;
};

// Names each row in gtest output by its wear and prototype, so a failing row can be identified.
void PrintTo(const WornCase& c, std::ostream* os)
{
    *os << c.attrition << " of prototype " << c.prototype;
}

class WornIcons : public StuffIconNodeTest, public testing::WithParamInterface<WornCase>
{
};

TEST_P(WornIcons, Tint)
{
    IntrusivePtr<Stuff> item = Make(GetParam().prototype, GetParam().codes);
    item->SetAttrition(GetParam().attrition);
    IntrusivePtr<Node> icon = IconOf(item->CreateIconNode(nullptr, 0, false));
    ASSERT_TRUE(icon);
    // The comparison is against 0xFFFF2200 either way, so an untinted row only has to differ from
    // that colour.
    EXPECT_EQ(icon->GetSpriteInfo().colors[0] == 0xFFFF2200u, GetParam().tinted);
}

// Prototype 400 has maximum 100, so a quarter is 25: 25 is untinted, while 24 and 0 are tinted.
// With code 1 the maximum is 1000, so 249 is tinted and 250 is not. Code 2 removes wear, so 0
// stays untinted, and prototype 500 at 5 stays untinted too.
INSTANTIATE_TEST_SUITE_P(Rows, WornIcons, testing::Values(
    WornCase{25, 400, {}, false}, WornCase{24, 400, {}, true}, WornCase{0, 400, {}, true},
    WornCase{249, 400, {{1, 0, 0}}, true}, WornCase{250, 400, {{1, 0, 0}}, false},
    WornCase{0, 400, {{2, 0, 0}}, false}, WornCase{5, 500, {}, false}));

// Covers the second rule: with maximum 6, a wear of 5 tints even though 5 is not under a quarter
// of 6. With maximum 5, the item keeps its start wear of 5 and is not tinted.
TEST_F(StuffIconNodeTest, FiveOfSixIsTintedFiveOfFiveIsNot)
{
    WriteStuff("armor", "six.xml", "<id>401</id><attrition>6</attrition>" + Visual("0xFF808080"));
    WriteStuff("armor", "five.xml", "<id>402</id><attrition>5</attrition>" + Visual("0xFF808080"));
    IntrusivePtr<Stuff> six = Make(401);
    six->SetAttrition(5);
    IntrusivePtr<Stuff> five = Make(402);
    EXPECT_EQ(IconOf(six->CreateIconNode(nullptr, 0, false))->GetSpriteInfo().colors[0], 0xFFFF2200u);
    EXPECT_EQ(IconOf(five->CreateIconNode(nullptr, 0, false))->GetSpriteInfo().colors[0], 0xFF808080u);
}

TEST_F(StuffIconNodeTest, MarksForUnusableModifiedAndUpgradeItems)
{
    UnitStats stats;
    // Level 1 is below the pistol's required level 5, so the icon gets exactly one mark, in
    // kDisabledColour.
    IntrusivePtr<Node> unusable = IconOf(Make(100)->CreateIconNode(&stats, 1, false));
    EXPECT_EQ(ChildColours(unusable), (std::vector<uint32_t>{kDisabledColour}));

    // Codes 1 and 1 weigh 1 each, giving rarity 2, whose band colour is 0xFF00FFFF.
    IntrusivePtr<Node> modified = IconOf(Make(400, {{1, 1, 0}})->CreateIconNode(nullptr, 0, false));
    EXPECT_EQ(ChildColours(modified), (std::vector<uint32_t>{0xFF00FFFFu})) << "the mark takes the name colour";

    // The upgrade kit 201 gets its mark only when details are on.
    EXPECT_EQ(ChildColours(IconOf(Make(201)->CreateIconNode(nullptr, 0, true))),
              (std::vector<uint32_t>{kUpgradeMarkColour}));
    EXPECT_TRUE(ChildColours(IconOf(Make(201)->CreateIconNode(nullptr, 0, false))).empty());
}

TEST_F(StuffIconNodeTest, DetailsAddTheCountOfAStackableItem)
{
    // With details, stackable prototype 500 gets a count label beside its icon, so the root has
    // two children. Without details, or for armour 400, the root holds only the icon.
    IntrusivePtr<Node> stack = Make(500)->CreateIconNode(nullptr, 0, true);
    ASSERT_TRUE(stack);
    EXPECT_EQ(stack->GetChildren()->size(), 2u);
    EXPECT_EQ(Make(500)->CreateIconNode(nullptr, 0, false)->GetChildren()->size(), 1u);
    EXPECT_EQ(Make(400)->CreateIconNode(nullptr, 0, true)->GetChildren()->size(), 1u);
}

// The count label: the item's count in white font 0 with a black shadow drawn 1.1 times as large
// behind each glyph, its right edge at x = 35 and its bottom edge at y = 25 of the icon, in front
// of the icon (z = -2). Glyphs are 6 by 10, so with the shadows the label reaches 0.3 further out
// on each side than the glyphs themselves.
TEST_F(StuffIconNodeTest, TheCountLabelSitsInTheBottomRightCornerInWhiteFontZero)
{
    // Writes a language file holding the label fonts, then drops the LanguageManager instance so
    // that the label is built from this file.
    WriteData("language/English_1252.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<hierarchy>" +
                                               testsupport::WriteLabelFonts(m_folder) + "</hierarchy>\n");
    LanguageManager::DestroyInstance();
    IntrusivePtr<Stuff> kit = Make(500);
    kit->SetCount(12);
    IntrusivePtr<Node> root = kit->CreateIconNode(nullptr, 0, true);
    ASSERT_TRUE(root && root->GetChildren());
    IntrusivePtr<Node> label;
    // The label is found by its depth z = -2 rather than by its position among the children.
    for (const IntrusivePtr<HierarchyNode>& child : *root->GetChildren())
        if (static_cast<Node&>(*child).GetPosition().z == -2.0f)
            label = StaticPointerCast<Node>(child);
    ASSERT_TRUE(label);
    const testsupport::LabelGlyphs read = testsupport::ReadLabel(*label);
    EXPECT_EQ(read.text, "12");
    EXPECT_EQ(read.fonts, (std::vector<int>{0, 0}));
    EXPECT_EQ(read.colours, (std::vector<uint32_t>{0xFFFFFFFFu, 0xFFFFFFFFu}));
    for (const IntrusivePtr<Node>& glyph : read.glyphs)
    {
        ASSERT_TRUE(glyph->GetChildren());
        const Node& shadow = static_cast<const Node&>(**glyph->GetChildren()->begin());
        EXPECT_EQ(shadow.GetSpriteInfo().colors[0], 0xFF000000u);
        // The shadow sits on the glyph's origin, 0.01 further back so that it is drawn behind it.
        EXPECT_EQ(shadow.GetPosition(), Vector3(0.0f, 0.0f, 0.01f));
        EXPECT_FLOAT_EQ(shadow.GetScale().x, 1.1f);
    }
    // The last glyph's centre lies at 9, 5 of the label; its shadow reaches 3.3 right and 5.5 down.
    EXPECT_FLOAT_EQ(label->GetPosition().x + 9.0f + 3.3f, 35.0f);
    // 3.3 is half of 6 × 1.1 and 5.5 is half of 10 × 1.1, so the label must sit at x = 35 - 12.3 =
    // 22.7 and y = 25 - 10.5 = 14.5.
    EXPECT_FLOAT_EQ(label->GetPosition().y + 5.0f + 5.5f, 25.0f);
}

// A weapon's icon, its upgrades included, is centred on the root's origin: the visual here spans
// 0..40 by 0..20 from its anchor, the silencer's -20..20 by -10..10.
TEST_F(StuffIconNodeTest, AWeaponIconIsCentredWithItsUpgrades)
{
    // Anchor 0,0 places the 40 by 20 mesh over 0..40 and 0..20, so centring it alone moves it to
    // -20,-10.
    WriteStuff("weapon", "corner.xml",
               "<id>130</id><weapontype>pistol</weapontype><visual><mesh><width>40</width><height>20</height>"
               "<anchorx>0</anchorx><anchory>0</anchory><color>0xFF808080</color></mesh></visual>");
    struct Case
    {
        uint16_t silencer;
        Vector3 position;
    };
    // Upgrade 0 means an empty slot. With silencer 300, the bounds grow to -20..40 by -10..20,
    // whose centre is 10,5, so the icon moves to -10,-5.
    for (const Case& c : {Case{0, Vector3(-20.0f, -10.0f, 0.0f)}, Case{300, Vector3(-10.0f, -5.0f, 0.0f)}})
    {
        IntrusivePtr<Stuff> weapon = Make(130);
        weapon->SetInstalledUpgrade(0, c.silencer);
        IntrusivePtr<Node> icon = IconOf(weapon->CreateIconNode(nullptr, 0, false));
        ASSERT_TRUE(icon) << c.silencer;
        EXPECT_FLOAT_EQ(icon->GetPosition().x, c.position.x) << c.silencer;
        EXPECT_FLOAT_EQ(icon->GetPosition().y, c.position.y) << c.silencer;
    }
}

// The status marks of the game's own data set (bin/data, made by the build) load.
TEST_F(StuffIconNodeTest, TheDataSetHasEveryStatusMark)
{
    // Prototypes 1101, 1501 and 1701 come from the built data set, not from the fixture's files.
    ASSERT_TRUE(testsupport::EnterProgramFolder());
    UnitStats stats;
    IntrusivePtr<Stuff> rifle = Make(1101, {{1, 0, 0}});
    rifle->SetInstalledUpgrade(1, 1501);
    EXPECT_EQ(ChildColours(IconOf(rifle->CreateIconNode(&stats, 1, false))).size(), 3u)
        << "the scope, the disabled veil and the rarity mark";
    EXPECT_EQ(ChildColours(IconOf(Make(1701)->CreateIconNode(nullptr, 0, true))).size(), 1u);
    // No log line may contain "Failed", so every mark asset in the data set must load.
    for (const std::string& line : m_log.Messages())
        EXPECT_EQ(line.find("Failed"), std::string::npos) << line;
    // Returns to the fixture folder, so later tests read their own prototype files again.
    std::filesystem::current_path(m_folder);
}

} // namespace
