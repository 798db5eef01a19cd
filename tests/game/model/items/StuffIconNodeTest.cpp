#include "game/model/items/Stuff.h"

#include "engine/core/Core.h"
#include "engine/presentation/scene/Node.h"
#include "game/model/units/UnitStats.h"
#include "tests/game/model/items/ItemFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <vector>

namespace {

class StuffIconNodeTest : public testsupport::ItemFixture
{
protected:
    /// The root's one icon child.
    static IntrusivePtr<Node> IconOf(const IntrusivePtr<Node>& root)
    {
        EXPECT_TRUE(root);
        if (!root || !root->GetChildren())
            return nullptr;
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
        std::sort(colours.begin(), colours.end());
        return colours;
    }
};

TEST_F(StuffIconNodeTest, NoVisualNoIcon)
{
    EXPECT_FALSE(Make(102)->CreateIconNode(nullptr, 0, true));
    EXPECT_FALSE(MakeIntrusive<Stuff>()->CreateIconNode(nullptr, 0, true));
}

TEST_F(StuffIconNodeTest, AWeaponShowsItsUpgradesAndRunsOnTheSystemTimer)
{
    IntrusivePtr<Stuff> pistol = Make(100);
    pistol->SetInstalledUpgrade(0, 300);
    pistol->SetInstalledUpgrade(1, 301);
    pistol->SetInstalledUpgrade(4, 304); // known, but without a visual
    IntrusivePtr<Node> root = pistol->CreateIconNode(nullptr, 0, false);
    IntrusivePtr<Node> icon = IconOf(root);
    ASSERT_TRUE(icon);
    EXPECT_EQ(root->GetChildren()->size(), 1u);
    EXPECT_NE(icon.Get(), pistol->GetPrototype()->GetVisual().Get()) << "a copy, never the prototype's node";
    EXPECT_EQ(icon->GetSpriteInfo().colors[0], 0xFF808080u);
    EXPECT_TRUE(icon->IsVivid());
    EXPECT_EQ(ChildColours(icon), (std::vector<uint32_t>{0xFF300000u, 0xFF310000u}));
    EXPECT_EQ(root->GetTimer().Get(), Core::Instance().GetSystemTimer().Get());
    EXPECT_EQ(icon->GetTimer().Get(), Core::Instance().GetSystemTimer().Get());
}

// Wear tints the icon when less than a quarter is left, or at most 5 of more than 5.
struct WornCase
{
    int16_t attrition;
    uint16_t prototype;
    StuffModifications codes;
    bool tinted;
};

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
    EXPECT_EQ(icon->GetSpriteInfo().colors[0] == 0xFFFF2200u, GetParam().tinted);
}

INSTANTIATE_TEST_SUITE_P(Rows, WornIcons, testing::Values(
    WornCase{25, 400, {}, false}, WornCase{24, 400, {}, true}, WornCase{0, 400, {}, true},
    WornCase{249, 400, {{1, 0, 0}}, true}, WornCase{250, 400, {{1, 0, 0}}, false},
    WornCase{0, 400, {{2, 0, 0}}, false}, WornCase{5, 500, {}, false}));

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
    IntrusivePtr<Node> unusable = IconOf(Make(100)->CreateIconNode(&stats, 1, false));
    EXPECT_EQ(ChildColours(unusable), (std::vector<uint32_t>{kDisabledColour}));

    IntrusivePtr<Node> modified = IconOf(Make(400, {{1, 1, 0}})->CreateIconNode(nullptr, 0, false));
    EXPECT_EQ(ChildColours(modified), (std::vector<uint32_t>{0xFF00FFFFu})) << "the mark takes the name colour";

    EXPECT_EQ(ChildColours(IconOf(Make(201)->CreateIconNode(nullptr, 0, true))),
              (std::vector<uint32_t>{kUpgradeMarkColour}));
    EXPECT_TRUE(ChildColours(IconOf(Make(201)->CreateIconNode(nullptr, 0, false))).empty());
}

TEST_F(StuffIconNodeTest, DetailsAddTheCountOfAStackableItem)
{
    IntrusivePtr<Node> stack = Make(500)->CreateIconNode(nullptr, 0, true);
    ASSERT_TRUE(stack);
    EXPECT_EQ(stack->GetChildren()->size(), 2u);
    EXPECT_EQ(Make(500)->CreateIconNode(nullptr, 0, false)->GetChildren()->size(), 1u);
    EXPECT_EQ(Make(400)->CreateIconNode(nullptr, 0, true)->GetChildren()->size(), 1u);
}

// The status marks of the game's own data set (bin/data, made by the build) load.
TEST_F(StuffIconNodeTest, TheDataSetHasEveryStatusMark)
{
    ASSERT_TRUE(testsupport::EnterProgramFolder());
    UnitStats stats;
    IntrusivePtr<Stuff> rifle = Make(1101, {{1, 0, 0}});
    rifle->SetInstalledUpgrade(1, 1501);
    EXPECT_EQ(ChildColours(IconOf(rifle->CreateIconNode(&stats, 1, false))).size(), 3u)
        << "the scope, the disabled veil and the rarity mark";
    EXPECT_EQ(ChildColours(IconOf(Make(1701)->CreateIconNode(nullptr, 0, true))).size(), 1u);
    for (const std::string& line : m_log.Messages())
        EXPECT_EQ(line.find("Failed"), std::string::npos) << line;
    std::filesystem::current_path(m_folder);
}

} // namespace
