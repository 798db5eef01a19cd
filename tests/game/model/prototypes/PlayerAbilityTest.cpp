/*
 * Checks PlayerAbility prototypes read from files whose root must be <ability>. The tests cover
 * id, value, type and visual, the defaults and a wrong root, and the signed text of the value.
 * They also cover the icon node with its optional value label and the name taken from the type's
 * language text. The fixture writes bodies to playerability/a.xml and destroys the language and
 * configuration singletons in TearDown before the base fixture's own teardown.
 */
#include "game/model/prototypes/PlayerAbility.h"

#include "engine/core/EngineConfig.h"
#include "engine/presentation/scene/Node.h"
#include "engine/presentation/text/LanguageManager.h"
#include "tests/game/model/LabelFonts.h"
#include "tests/game/model/PrototypeFixture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

class PlayerAbilityTest : public testsupport::PrototypeFixture
{
protected:
    void TearDown() override
    {
        LanguageManager::DestroyInstance();
        EngineConfig::DestroyInstance();
        PrototypeFixture::TearDown();
    }

    IntrusivePtr<PlayerAbility> Read(const std::string& body)
    {
        return MakeIntrusive<PlayerAbility>(WritePrototype("playerability/a.xml", "<ability>" + body + "</ability>"));
    }
};

TEST_F(PlayerAbilityTest, ReadsIdValueTypeAndVisual)
{
    IntrusivePtr<PlayerAbility> ability = Read(
        "<id>4</id><value>-3</value><type>silent15</type><type>loud</type>"
        "<visual><mesh><width>8</width><height>8</height><color>0xFF00FF00</color></mesh></visual>");
    EXPECT_EQ(ability->GetId(), 4);
    EXPECT_EQ(ability->GetValue(), -3);
    EXPECT_EQ(ability->GetType(), 4);
    ASSERT_TRUE(ability->GetVisual());

    // The icon is a new node, yet it carries the mesh colour read from the visual.
    IntrusivePtr<Node> icon = ability->CreateIconNode();
    ASSERT_TRUE(icon);
    EXPECT_NE(icon.Get(), ability->GetVisual().Get()) << "the icon is a copy";
    EXPECT_EQ(icon->GetSpriteInfo().colors[0], 0xFF00FF00u);
}

TEST_F(PlayerAbilityTest, DefaultsAndAWrongFirstElement)
{
    // An empty path gives id 0 and type -1, and -1 lies outside the ability table, so the name is
    // "".
    IntrusivePtr<PlayerAbility> empty = MakeIntrusive<PlayerAbility>(std::string());
    EXPECT_EQ(empty->GetId(), 0);
    EXPECT_EQ(empty->GetType(), -1);
    EXPECT_EQ(empty->GetName(), "") << "a type outside the table has no name";

    // A <perc> root is refused with one warning, and the id keeps 0.
    const std::string file = WritePrototype("playerability/b.xml", "<perc><id>4</id></perc>");
    EXPECT_EQ(MakeIntrusive<PlayerAbility>(file)->GetId(), 0);
    EXPECT_EQ(CountLines("Warning: Invalid PlayerAbility prototype: " + file), 1u);
}

// The value is written on the icon with its sign; 0 writes nothing.
struct ValueCase
{
    // -32768 is the smallest int16_t; its negation does not fit in int16_t, yet it must still
    // print in full.
    int16_t value;
    const char* text;
};

void PrintTo(const ValueCase& c, std::ostream* os)
{
    *os << c.value;
}

class AbilityValueText : public testing::TestWithParam<ValueCase>
{
};

TEST_P(AbilityValueText, SignedDecimal)
{
    // Positive values get a '+', negative ones keep their '-', and 0 gives the empty string.
    EXPECT_EQ(PlayerAbility::ValueText(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Values, AbilityValueText, testing::Values(
    ValueCase{3, "+3"}, ValueCase{-3, "-3"}, ValueCase{0, ""}, ValueCase{-32768, "-32768"}, ValueCase{120, "+120"}));

TEST_F(PlayerAbilityTest, IconCarriesItsValueLabelOnlyWhenTheValueIsNotZero)
{
    // With value 0 the icon has no child list at all.
    IntrusivePtr<Node> none = Read("<id>1</id><value>0</value>")->CreateIconNode();
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->GetChildren());

    IntrusivePtr<Node> withValue = Read("<id>1</id><value>5</value>")->CreateIconNode();
    ASSERT_TRUE(withValue);
    ASSERT_TRUE(withValue->GetChildren());
    ASSERT_EQ(withValue->GetChildren()->size(), 1u);
}

// The value label: the signed value in font 1, yellow with a black shadow one pixel down and right,
// placed at (-50, 20, -1) of the icon, its first glyph at the label's origin.
TEST_F(PlayerAbilityTest, TheValueLabelShowsTheSignedValueInYellowFontOneBelowLeft)
{
    // The language file carries the fonts written by WriteLabelFonts, so the label is built from
    // real glyphs.
    ASSERT_TRUE(testsupport::WriteTextFile(m_folder + "/data/language/English_1252.xml",
                                           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<hierarchy>" +
                                               testsupport::WriteLabelFonts(m_folder) + "</hierarchy>\n"));
    // The two values cover both signs and one- and two-digit numbers.
    for (const auto& [value, text] : {std::pair{5, "+5"}, std::pair{-12, "-12"}})
    {
        SCOPED_TRACE(text);
        IntrusivePtr<Node> icon = Read("<id>1</id><value>" + std::to_string(value) + "</value>")->CreateIconNode();
        ASSERT_TRUE(icon && icon->GetChildren());
        ASSERT_EQ(icon->GetChildren()->size(), 1u);
        // The single child of the icon is the value label.
        const IntrusivePtr<Node> label = StaticPointerCast<Node>(*icon->GetChildren()->begin());
        EXPECT_EQ(label->GetPosition(), Vector3(-50.0f, 20.0f, -1.0f));
        const testsupport::LabelGlyphs read = testsupport::ReadLabel(*label);
        EXPECT_EQ(read.text, text);
        // Every character uses font 1 and the colour 0xFFFFFF00.
        EXPECT_EQ(read.fonts, std::vector<int>(read.text.size(), 1));
        EXPECT_EQ(read.colours, std::vector<uint32_t>(read.text.size(), 0xFFFFFF00u));
        ASSERT_FALSE(read.glyphs.empty());
        EXPECT_FLOAT_EQ(read.glyphs[0]->GetPosition().x, 4.0f) << "font 1 glyphs are 8 wide, anchored at their centres";
        for (const IntrusivePtr<Node>& glyph : read.glyphs)
        {
            ASSERT_TRUE(glyph->GetChildren());
            ASSERT_EQ(glyph->GetChildren()->size(), 1u);
            // Each glyph has exactly one child, its shadow: black, offset by one pixel right and
            // down and 0.01 in z.
            const Node& shadow = static_cast<const Node&>(**glyph->GetChildren()->begin());
            EXPECT_EQ(shadow.GetSpriteInfo().colors[0], 0xFF000000u);
            EXPECT_EQ(shadow.GetPosition(), Vector3(1.0f, 1.0f, 0.01f));
        }
    }
}

TEST_F(PlayerAbilityTest, NameIsTheTextOfTheTypeKey)
{
    ASSERT_TRUE(testsupport::WriteTextFile(m_folder + "/data/language/English_1252.xml",
                        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<hierarchy><Ability><extraexp>More experience"
                        "</extraexp></Ability></hierarchy>\n"));
    // The type "extraexp" gives the key Ability.extraexp, whose text becomes the name.
    EXPECT_EQ(Read("<id>2</id><type>extraexp</type>")->GetName(), "More experience");
}

} // namespace
