/*
 * Loads unit face elements from XML files that the fixture writes into the UnitFaceRepository
 * singleton, then checks what it keeps, what it refuses and what it logs. Each test writes a part
 * set with WriteSet and elements with Element(id, gender, category, days, parts) and Part(type,
 * set). Some tests then call Load, and all of them inspect the repository, its lookups, its hint
 * text or its preview nodes. Log expectations count whole captured lines through CountLines, so
 * each message must appear exactly as many times as stated.
 */
#include "game/model/faces/UnitFaceRepository.h"

#include "game/model/faces/UnitFaceElement.h"
#include "tests/game/model/faces/FaceFixture.h"

#include <gtest/gtest.h>

namespace {

class UnitFaceRepositoryTest : public testsupport::FaceFixture
{
protected:
    // Every test reaches the same process-wide instance through this accessor, so what one Load
    // reads is what the lookups in that test see.
    static UnitFaceRepository& Repository() { return UnitFaceRepository::Instance(); }
};

TEST_F(UnitFaceRepositoryTest, GroupFileAddsItsValidElementsAndNamesTheFileOfAnInvalidOne)
{
    const std::string body = WriteSet("body");
    // Element 2 has an empty part list, so it alone is refused. Elements 1 and 3 from the same
    // file still load, and the file is named once because one of its elements failed.
    WriteElements("a.xml", Element(1, 0, 0, 0, Part(14, body)) + Element(2, 0, 0, 0, "") +
                               Element(3, 0, 1, 0, Part(15, body)));
    Repository().Load();
    EXPECT_EQ(Repository().GetElementCount(), 2u);
    EXPECT_TRUE(Repository().FindElement(1));
    EXPECT_FALSE(Repository().FindElement(2));
    EXPECT_TRUE(Repository().FindElement(3));
    EXPECT_EQ(CountLines("UnitFaceElement: parts not found: 2"), 1u);
    EXPECT_EQ(CountLines("UnitFaceRepository: invalid face element in file: data/prototype/faceelement/a.xml"), 1u);
    // The loaded count is 2, so the refused element is not counted.
    EXPECT_EQ(CountLines("UnitFaceRepository: element loaded: 2"), 1u);
}

TEST_F(UnitFaceRepositoryTest, SingleElementFilesEmptyFilesAndOtherRoots)
{
    const std::string body = WriteSet("body");
    // one.xml holds a single element instead of a group, and element 5 is the only element among
    // these files that ends up loaded.
    ASSERT_TRUE(WriteData("prototype/faceelement/one.xml", Element(5, 1, 0, 0, Part(14, body))));
    ASSERT_TRUE(WriteData("prototype/faceelement/typeless.xml",
                          "<unitfaceelement><id>6</id><part><visual>x</visual></part></unitfaceelement>"));
    // A file with only the XML declaration and no root element is reported as empty, not as
    // invalid.
    ASSERT_TRUE(WriteData("prototype/faceelement/empty.xml", "<?xml version=\"1.0\"?>\n"));
    ASSERT_TRUE(WriteData("prototype/faceelement/other.xml", "<stuff><id>7</id></stuff>"));
    ASSERT_TRUE(WriteData("prototype/faceelement/bare.xml", "<unitfaceelement/>"));
    // This file holds a valid element, yet element 8 stays absent below because only the .xml
    // files in the folder are read.
    ASSERT_TRUE(WriteData("prototype/faceelement/notes.txt", Element(8, 1, 0, 0, Part(14, body))));
    Repository().Load();
    EXPECT_EQ(Repository().GetElementCount(), 1u);
    EXPECT_TRUE(Repository().FindElement(5));
    // A part without a type is dropped, which leaves the element without parts.
    EXPECT_EQ(CountLines("Invalid Face element: "), 1u);
    EXPECT_EQ(CountLines("UnitFaceRepository: invalid face element: data/prototype/faceelement/typeless.xml"), 1u);
    EXPECT_EQ(CountLines("Empty UnitFaceElement file: data/prototype/faceelement/empty.xml"), 1u);
    // Exactly one such line is expected across other.xml, whose root is not an element, and
    // bare.xml, which has no content; neither adds an element.
    EXPECT_EQ(CountLines("Invalid or empty UnitFaceElement found"), 1u);
    EXPECT_FALSE(Repository().FindElement(7));
    EXPECT_FALSE(Repository().FindElement(8));
}

// Categories index the 13 appearance slots of a face and part types the 27 figure layers: values
// outside them are refused when the file is read instead of reaching past those tables later.
TEST_F(UnitFaceRepositoryTest, CategoriesAndLayersOutsideTheTablesAreRefusedAtLoad)
{
    const std::string set = WriteSet("set");
    // Element 10 sits on the edges of both ranges (category 12, types 0 and 26) and keeps both
    // parts. Elements 11 and 12 go one past each end of the category range, and elements 13 and 14
    // go one past each end of the type range.
    WriteElements("ranges.xml",
                  Element(10, 0, 12, 0, Part(0, set) + Part(26, set)) + Element(11, 0, 13, 0, Part(14, set)) +
                      Element(12, 0, -1, 0, Part(14, set)) + Element(13, 0, 0, 0, Part(27, set)) +
                      Element(14, 0, 0, 0, Part(-1, set) + Part(14, set)));
    Repository().Load();
    ASSERT_TRUE(Repository().FindElement(10));
    EXPECT_EQ(Repository().FindElement(10)->GetParts().size(), 2u);
    EXPECT_FALSE(Repository().FindElement(11));
    EXPECT_FALSE(Repository().FindElement(12));
    EXPECT_EQ(CountLines("UnitFaceElement: invalid category: 13 of element 11"), 1u);
    EXPECT_EQ(CountLines("UnitFaceElement: invalid category: -1 of element 12"), 1u);
    // The only part of 13 is refused, so the element has none; 14 keeps its good part.
    EXPECT_FALSE(Repository().FindElement(13));
    EXPECT_EQ(CountLines("Invalid Face element layer: 27"), 1u);
    ASSERT_TRUE(Repository().FindElement(14));
    ASSERT_EQ(Repository().FindElement(14)->GetParts().size(), 1u);
    // The surviving part is the type-14 one, so the refused -1 part was dropped, not clamped.
    EXPECT_EQ(Repository().FindElement(14)->GetParts()[0].type, 14);
    EXPECT_EQ(CountLines("Invalid Face element layer: -1"), 1u);
}

TEST_F(UnitFaceRepositoryTest, LookupsKeepLoadOrderGenderAndLifetime)
{
    const std::string set = WriteSet("set");
    // Gender 0 elements are offered to either gender, which is why 21 is listed for both gender 1
    // and gender 2. Element 24 has 30 days, so it is listed only when non-permanent elements are
    // asked for. Element 23 is listed only when permanent ones are asked for.
    WriteElements("a.xml", Element(21, 0, 6, 0, Part(17, set)) + Element(22, 1, 6, 0, Part(17, set)) +
                               Element(23, 2, 6, 0, Part(17, set)) + Element(24, 2, 6, 30, Part(17, set)) +
                               Element(25, 2, 7, 0, Part(18, set)) + Element(21, 1, 0, 0, Part(14, set)));
    // Category 6, gender 2, permanent: 21 (gender 0) and 23 (gender 2) match in file order. 22 is
    // for gender 1 and 24 is temporary.
    EXPECT_EQ(Repository().GetElements(6, 2, true), (std::vector<uint32_t>{21, 23}));
    EXPECT_EQ(Repository().GetElements(6, 2, false), (std::vector<uint32_t>{24}));
    EXPECT_EQ(Repository().GetElements(6, 1, true), (std::vector<uint32_t>{21, 22}));
    // No element has category 8, so the lookup returns an empty list instead of failing.
    EXPECT_TRUE(Repository().GetElements(8, 1, true).empty());
    // The first of two elements with one id wins.
    ASSERT_TRUE(Repository().FindElement(21));
    EXPECT_EQ(Repository().FindElement(21)->GetCategory(), 6);
    EXPECT_FALSE(Repository().FindElement(99));
}

TEST_F(UnitFaceRepositoryTest, HintTextNamesTheElementAndItsDays)
{
    // The language file gives each element's name under id followed by the element id, and an
    // expired suffix whose %d takes the days.
    ASSERT_TRUE(WriteData("language/English_1252.xml",
                          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<hierarchy><faceelement><id12>Red cap</id12>"
                          "<id13>Hair</id13><expired> (%d days)</expired></faceelement></hierarchy>\n"));
    ASSERT_TRUE(LanguageManager::Instance().LoadLanguage("English"));
    const std::string set = WriteSet("set");
    WriteElements("a.xml", Element(12, 0, 8, 30, Part(20, set)) + Element(13, 0, 6, 0, Part(17, set)));
    // Element 12 has 30 days, so the suffix follows the name with 30 filled in. Element 13 has no
    // days and gets its bare name.
    EXPECT_EQ(GetFaceElementHintText(*Repository().FindElement(12)), "Red cap (30 days)");
    EXPECT_EQ(GetFaceElementHintText(*Repository().FindElement(13)), "Hair");
}

TEST_F(UnitFaceRepositoryTest, PreviewShowsTheElementsLayersInTheStandingPoseFacingTheViewer)
{
    const std::string hat = WriteSet("hat");
    const std::string hair = WriteSet("hair");
    // Part 21 has an empty set, so only the hair and hat parts become layers, which is why the
    // figure has two children.
    WriteElements("a.xml", Element(19, 0, 8, 30, Part(17, hair) + Part(20, hat) + Part(21, "")));
    const IntrusivePtr<Node> preview = Repository().BuildFace(*Repository().FindElement(19));
    ASSERT_TRUE(preview);
    ASSERT_TRUE(preview->GetChildren());
    ASSERT_EQ(preview->GetChildren()->size(), 1u);
    // The preview root holds a single child, the figure, and the layers hang below it.
    const IntrusivePtr<HierarchyNode> figure = *preview->GetChildren()->begin();
    const SpriteNode* sprite = figure->AsSpriteNode();
    ASSERT_TRUE(sprite);
    EXPECT_TRUE(sprite->IsVivid());
    EXPECT_EQ(sprite->GetPosition(), Vector3(0.0f, -10.0f, -0.1f));
    ASSERT_TRUE(figure->GetChildren());
    ASSERT_EQ(figure->GetChildren()->size(), 2u);
    // Each layer must show frame 34, so all layers agree on one pose and one direction.
    for (const IntrusivePtr<HierarchyNode>& layer : *figure->GetChildren())
        EXPECT_EQ(FrameOf(layer), 34);
}

} // namespace
