// The weapon view over the data set's items: the Kestrel carbine (1101, rounds 1301), the Hornet
// grenade launcher fitted under it (1107, grenades 1303), the field kit (1201). Places are relative
// to the centre of the weapon's icon.
#include "game/battle/BuildStuffView.h"

#include "engine/presentation/scene/SpriteNode.h"
#include "engine/presentation/text/IconManager.h"
#include "engine/presentation/text/LanguageManager.h"
#include "tests/game/battle/BattleFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr uint16_t kKestrel = 1101;
constexpr uint16_t kRounds = 1301;
constexpr uint16_t kHornet = 1107;
constexpr uint16_t kGrenades = 1303;
constexpr uint16_t kFieldKit = 1201;

class BuildStuffViewTest : public testsupport::BattleFixture
{
protected:
    /// The view's small ammunition icons (scale 0.4, depth -1), by x.
    static std::vector<IntrusivePtr<Node>> AmmoIcons(const IntrusivePtr<Node>& view)
    {
        // Exact float comparisons pick the small icons by their set depth of -1 and scale of 0.4.
        std::vector<IntrusivePtr<Node>> icons;
        for (const IntrusivePtr<Node>& child : ChildrenOf(view))
            if (child->GetPosition().z == -1.0f && child->GetScale().x == 0.4f)
                icons.push_back(child);
        return icons;
    }

    /// The view's count texts (own nodes at depth -2).
    static std::vector<IntrusivePtr<Node>> Counts(const IntrusivePtr<Node>& view)
    {
        std::vector<IntrusivePtr<Node>> texts;
        for (const IntrusivePtr<Node>& child : ChildrenOf(view))
            if (child->GetPosition().z == -2.0f)
                texts.push_back(child);
        return texts;
    }

    // Counts the text node's children, with no children list counting as 0; the tests use this as
    // a digit count.
    static size_t Glyphs(const IntrusivePtr<Node>& text) { return text->GetChildren() ? text->GetChildren()->size() : 0; }

    /// The colour of the first sprite in a node's tree.
    static uint32_t FirstColour(const IntrusivePtr<HierarchyNode>& node)
    {
        // Depth-first search that skips sprites with zero width; a return of 0 means no sized
        // sprite was found, and a colour of 0 cannot be told apart from that.
        if (SpriteNode* sprite = node->AsSpriteNode(); sprite && sprite->GetSpriteInfo().width > 0.0f)
            return sprite->GetSpriteInfo().colors[0];
        if (node->GetChildren())
            for (const IntrusivePtr<HierarchyNode>& child : *node->GetChildren())
                if (const uint32_t colour = FirstColour(child); colour != 0)
                    return colour;
        return 0;
    }

    [[nodiscard]] IntrusivePtr<Stuff> Stack(uint64_t id, uint16_t prototype, uint16_t count)
    {
        IntrusivePtr<Stuff> stuff = MakeStuff(id, prototype);
        stuff->SetCount(count);
        return stuff;
    }

    GameContainer m_container{100, 20};
};

TEST_F(BuildStuffViewTest, WhatIsNoWeaponGetsNoView)
{
    // The third argument is null in every call in this file.
    EXPECT_FALSE(BuildStuffView(MakeStuff(1, kFieldKit), m_container, nullptr));
    EXPECT_FALSE(BuildStuffView(MakeStuff(2, kRounds), m_container, nullptr));
    EXPECT_FALSE(BuildStuffView(MakeStuff(3, 60000), m_container, nullptr)) << "an unknown prototype";
    EXPECT_FALSE(BuildStuffView(nullptr, m_container, nullptr));
}

TEST_F(BuildStuffViewTest, ARifleWithoutRoundsShowsItsFirstRoundDimmedAndNoNumber)
{
    // The field kit makes the container non-empty without holding any rounds.
    m_container.AddStuff(MakeStuff(5, kFieldKit), -1);
    const IntrusivePtr<Node> view = BuildStuffView(MakeStuff(1, kKestrel), m_container, nullptr);
    ASSERT_TRUE(view);
    const std::vector<IntrusivePtr<Node>> ammo = AmmoIcons(view);
    ASSERT_EQ(ammo.size(), 1u);
    // The ammunition slot sits right of the icon centre, at x = 18.
    EXPECT_EQ(ammo[0]->GetPosition(), Vector3(18.0f, 2.5f, -1.0f));
    EXPECT_EQ(FirstColour(ammo[0]), 0x60000000u);
    EXPECT_TRUE(Counts(view).empty());
}

// The number is the rounds held, over every stack of the kind, not the number of stacks.
TEST_F(BuildStuffViewTest, ARifleShowsItsRoundsCountedOverEveryStack)
{
    // 7 rounds give a one-digit count; adding 35 below makes 42.
    m_container.AddStuff(Stack(10, kRounds, 7), -1);
    const IntrusivePtr<Node> single = BuildStuffView(MakeStuff(1, kKestrel), m_container, nullptr);
    ASSERT_TRUE(single);
    ASSERT_EQ(Counts(single).size(), 1u);
    const size_t oneDigit = Glyphs(Counts(single)[0]);
    ASSERT_GT(oneDigit, 0u);

    m_container.AddStuff(Stack(11, kRounds, 35), -1);
    const IntrusivePtr<Node> view = BuildStuffView(MakeStuff(1, kKestrel), m_container, nullptr);
    ASSERT_TRUE(view);
    const std::vector<IntrusivePtr<Node>> ammo = AmmoIcons(view);
    ASSERT_EQ(ammo.size(), 1u);
    EXPECT_NE(FirstColour(ammo[0]), 0x60000000u) << "held rounds are not dimmed";
    const std::vector<IntrusivePtr<Node>> counts = Counts(view);
    ASSERT_EQ(counts.size(), 1u);
    // Two digits mean twice the glyphs of the single digit "7", which shows the count adds up both
    // stacks.
    EXPECT_EQ(Glyphs(counts[0]), 2 * oneDigit) << "42 has two digits";
}

TEST_F(BuildStuffViewTest, TheUnderBarrelLaunchersGrenadesShowOnlyWhenHeld)
{
    IntrusivePtr<Stuff> rifle = MakeStuff(1, kKestrel);
    // The upgrade is what gives the view a second ammunition slot, but only when grenades are
    // held.
    rifle->SetInstalledUpgrade(2, kHornet);
    m_container.AddStuff(Stack(10, kRounds, 30), -1);

    const IntrusivePtr<Node> without = BuildStuffView(rifle, m_container, nullptr);
    ASSERT_TRUE(without);
    EXPECT_EQ(AmmoIcons(without).size(), 1u) << "only the rifle's rounds";
    EXPECT_EQ(Counts(without).size(), 1u);

    m_container.AddStuff(Stack(12, kGrenades, 3), -1);
    const IntrusivePtr<Node> with = BuildStuffView(rifle, m_container, nullptr);
    ASSERT_TRUE(with);
    const std::vector<IntrusivePtr<Node>> ammo = AmmoIcons(with);
    ASSERT_EQ(ammo.size(), 2u);
    bool launcherAmmo = false;
    for (const IntrusivePtr<Node>& icon : ammo)
        launcherAmmo |= icon->GetPosition() == Vector3(-12.0f, 2.5f, -1.0f);
    EXPECT_TRUE(launcherAmmo);
    EXPECT_EQ(Counts(with).size(), 2u);

    // The rifle's rounds gone, the grenades still held: the rifle's slot dims, the launcher's counts.
    IntrusivePtr<Stuff> bare = MakeStuff(2, kKestrel);
    bare->SetInstalledUpgrade(2, kHornet);
    // A separate container holding only grenades, so the rifle's rounds from m_container don't
    // count here.
    GameContainer grenadesOnly(100, 20);
    grenadesOnly.AddStuff(Stack(12, kGrenades, 3), -1);
    const IntrusivePtr<Node> dimmed = BuildStuffView(bare, grenadesOnly, nullptr);
    ASSERT_TRUE(dimmed);
    EXPECT_EQ(AmmoIcons(dimmed).size(), 2u);
    // Both slots still show, but only the launcher's grenades get a number.
    EXPECT_EQ(Counts(dimmed).size(), 1u);
}

// Every item of the data set has a picture for its slot, and the category mark and ammunition
// pictogram its hover text starts with name icons that exist.
TEST_F(BuildStuffViewTest, EveryItemHasAPictureAndItsCategoryAndPictogramIconsAreShipped)
{
    (void)LanguageManager::Instance().GetText("stuff.kestrel");
    PrototypeRepository& repository = PrototypeRepository::Instance();
    // Returns the name inside "#{...}", e.g. "#{ab}" of length 5 gives substr(2, 2) = "ab".
    const auto iconOf = [](const std::string& text) {
        EXPECT_TRUE(text.size() > 3 && text.starts_with("#{") && text.ends_with("}")) << text;
        return text.size() > 3 ? text.substr(2, text.size() - 3) : std::string();
    };
    int items = 0;
    // The upper bound is one past StuffKindSilencer and the comparison is inclusive.
    for (int kind = StuffKindArmor; kind <= StuffKindSilencer + 1; ++kind)
        for (const uint16_t id : repository.GetStuffList(kind))
        {
            ++items;
            const IntrusivePtr<StuffPrototype> prototype = repository.FindStuff(id);
            ASSERT_TRUE(prototype) << id;
            EXPECT_TRUE(prototype->GetVisual()) << id;
            if (const std::string category = prototype->GetCategoryText(); !category.empty())
            {
                EXPECT_TRUE(IconManager::Instance().FindIcon(iconOf(category))) << id << " " << category;
            }
            if (kind == StuffKindSupply)
            {
                EXPECT_TRUE(IconManager::Instance().FindIcon(iconOf(prototype->GetPictogram()))) << id;
            }
        }
    // Guards against the loops passing with no items at all.
    EXPECT_GT(items, 0);
}

} // namespace
