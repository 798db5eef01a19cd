/*
 * Tests the XML loader against files written into a per-test folder: tree shape and order, entity
 * and CDATA decoding, error logs naming the failing line, merging several files into one shared
 * root, chunked reading, code-page conversion of hierarchy texts, path lookup and release of very
 * deep trees. Each test writes its file, runs a fresh loader through Load and checks the returned
 * tree and the captured log. SetUp adds the folder to the absolute folders and TearDown clears
 * them, so each test starts with only its own folder added.
 */
#include "engine/core/XMLLoader.h"

#include "platform/os/AbsoluteFolders.h"
#include "tests/engine/core/LogCapture.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testsupport::LogCapture;

namespace {

class XMLLoaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = testsupport::TestFolder();
        platform::AddAbsoluteFolder(m_folder);
    }
    void TearDown() override { platform::ClearAddedAbsoluteFolders(); }

    // A failed write marks the test failed without stopping it, and the path is still returned, so
    // a later Load reports the missing file.
    std::string Write(const std::string& name, const std::string& contents) const
    {
        const std::string path = m_folder + "/" + name;
        EXPECT_TRUE(testsupport::WriteTextFile(path, contents));
        return path;
    }

    // Each call builds a new loader. A null root lets the loader make its own; replace,
    // keepOnError and codePage go straight to Execute, which returns the root on success and null
    // on failure.
    static IntrusivePtr<XMLElement> Load(const std::string& path, bool replace = true, bool keepOnError = false,
                                         uint32_t codePage = 0, const IntrusivePtr<XMLElement>& root = nullptr)
    {
        const IntrusivePtr<XMLLoader> loader = MakeIntrusive<XMLLoader>(path, root);
        return loader->Execute(replace, keepOnError, codePage);
    }

    // Names come back in stored order with duplicates kept, so one vector comparison checks both
    // order and repeats.
    static std::vector<std::string> ChildNames(const XMLElement& element)
    {
        std::vector<std::string> names;
        for (const XMLElement::Child& child : element.GetChildren())
            names.push_back(child.name);
        return names;
    }

    std::string m_folder;
};

TEST_F(XMLLoaderTest, BuildsTheTreeInDocumentOrder)
{
    LogCapture capture;
    const std::string path = Write("tree.xml", "<?xml version=\"1.0\"?>\n"
                                               "<config b=\"2\" a=\"&amp;1\">\n"
                                               "  <item>one</item>\n"
                                               "  <other/>\n"
                                               "  <item>t&lt;w<![CDATA[o]]></item>\n"
                                               "</config>\n");
    const IntrusivePtr<XMLElement> root = Load(path);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->GetParent(), nullptr);
    EXPECT_EQ(root->GetText(), "");
    // The returned root is an unnamed container with no parent and no text, and the document
    // element is its only child.
    ASSERT_EQ(ChildNames(*root), std::vector<std::string>{"config"});

    const IntrusivePtr<XMLElement> config = root->FindChild("config");
    ASSERT_TRUE(config);
    EXPECT_EQ(config->GetParent(), root.Get());
    EXPECT_EQ(ChildNames(*config), (std::vector<std::string>{"item", "other", "item"}));
    EXPECT_EQ(config->GetAttribute("a"), "&1");
    EXPECT_EQ(config->GetAttribute("b"), "2");
    // Attributes come back ordered by name: b is written first, yet a is the first entry.
    EXPECT_EQ(config->GetAttributes().begin()->first, "a");
    // The parent's text collects only the whitespace between its children, four newline-and-indent
    // runs, while each item keeps its own text.
    EXPECT_EQ(config->GetText(), "\n  \n  \n  \n");
    EXPECT_EQ(config->FindChild("item")->GetText(), "one");
    // The entity and the CDATA section both decode into the same text: t, then <, then w, then o
    // gives t<wo.
    EXPECT_EQ(config->GetChildren()[2].element->GetText(), "t<wo");
    EXPECT_EQ(config->GetChildren()[2].element->GetParent(), config.Get());
    EXPECT_TRUE(config->FindChild("other")->HasNoChildren());
    // Child lookup by name is case-sensitive.
    EXPECT_FALSE(config->FindChild("Item"));
    EXPECT_TRUE(capture.Messages().empty());
}

TEST_F(XMLLoaderTest, MissingFileLogsOpenAndParseErrors)
{
    LogCapture capture;
    const std::string path = m_folder + "/missing.xml";
    EXPECT_FALSE(Load(path));
    EXPECT_TRUE(capture.Contains("Error: Failed to open file \"" + path + "\".")) << capture.m_target->m_lines.size();
    EXPECT_TRUE(capture.Contains("Error: Failed parsing \"" + path + "\": no element found at line 1\n"));
}

TEST_F(XMLLoaderTest, MalformedFileNamesTheLineAndKeepsPartOnlyOnRequest)
{
    const std::string path = Write("bad.xml", "<a x=\"1\">\n  <b>text</b>\n  <c>\n</a>\n");
    {
        LogCapture capture;
        const IntrusivePtr<XMLElement> root = MakeIntrusive<XMLElement>();
        EXPECT_FALSE(Load(path, true, false, 0, root));
        EXPECT_TRUE(capture.Contains("Error: Failed parsing \"" + path + "\": mismatched tag at line 4\n"));
        // Without keepOnError the caller's root ends with no children, even though a and b were
        // parsed.
        EXPECT_TRUE(root->HasNoChildren());
    }
    {
        LogCapture capture;
        const IntrusivePtr<XMLElement> root = MakeIntrusive<XMLElement>();
        // With keepOnError the call still returns null, but the part built before the error stays
        // in the given root, including the unclosed c.
        EXPECT_FALSE(Load(path, true, true, 0, root));
        const IntrusivePtr<XMLElement> a = root->FindChild("a");
        ASSERT_TRUE(a);
        EXPECT_EQ(ChildNames(*a), (std::vector<std::string>{"b", "c"}));
        EXPECT_EQ(a->FindChild("b")->GetText(), "text");
    }
}

TEST_F(XMLLoaderTest, MergeWithoutReplaceTakesTheLastSameNamedChildsPlace)
{
    LogCapture capture;
    const IntrusivePtr<XMLElement> shared = MakeIntrusive<XMLElement>();
    // With replace off, each load adds to the shared root. Loading x again drops the earlier x and
    // appends the new one last, so the order becomes y, x rather than x, y.
    ASSERT_TRUE(Load(Write("x1.xml", "<x>first</x>"), false, false, 0, shared));
    ASSERT_TRUE(Load(Write("y.xml", "<y/>"), false, false, 0, shared));
    ASSERT_TRUE(Load(Write("x2.xml", "<x>second</x>"), false, false, 0, shared));
    EXPECT_EQ(ChildNames(*shared), (std::vector<std::string>{"y", "x"}));
    EXPECT_EQ(shared->FindChild("x")->GetText(), "second");
    EXPECT_EQ(shared->FindChild("x")->GetParent(), shared.Get());

    const IntrusivePtr<XMLElement> result = Load(Write("z.xml", "<z/>"), false, false, 0, shared);
    // On success the loader returns the same root it was given.
    EXPECT_EQ(result, shared);
    EXPECT_EQ(ChildNames(*shared), (std::vector<std::string>{"y", "x", "z"}));

    // With replace on, the earlier children are dropped first, leaving only w.
    ASSERT_TRUE(Load(Write("w.xml", "<w/>"), true, false, 0, shared));
    EXPECT_EQ(ChildNames(*shared), std::vector<std::string>{"w"});
}

TEST_F(XMLLoaderTest, HierarchyEndsTheParseAfterItsChunk)
{
    LogCapture capture;
    // The hierarchy closes in the first chunk; the garbage beyond the chunk is never read.
    std::string contents = "<language><hierarchy><a>x</a></hierarchy>tail<after>no</after><!--";
    // A comment body of kChunkSize characters pushes the invalid tail beyond the first chunk.
    contents += std::string(XMLLoader::kChunkSize, 'x');
    contents += "-->< this is not XML";
    const IntrusivePtr<XMLElement> root = Load(Write("lang1251.xml", contents), false, false, 1251);
    ASSERT_TRUE(root);
    const IntrusivePtr<XMLElement> language = root->FindChild("language");
    ASSERT_TRUE(language);
    EXPECT_EQ(ChildNames(*language), std::vector<std::string>{"hierarchy"});
    // Neither the tail text nor the after element reaches language, although both lie inside the
    // first chunk.
    EXPECT_EQ(language->GetText(), "");
    EXPECT_EQ(root->GetByPath("language.hierarchy.a")->GetText(), "x");
    EXPECT_TRUE(capture.Messages().empty());

    // Within one final chunk the rest is still parsed, so a malformed rest fails.
    LogCapture second;
    EXPECT_FALSE(Load(Write("short.xml", "<l><hierarchy/></l><extra/>")));
    EXPECT_TRUE(second.Contains("Failed parsing"));
}

TEST_F(XMLLoaderTest, ConvertsOnlyHierarchyTextsToTheCodePage)
{
    LogCapture capture;
    const std::string privet = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"; // Привет
    const std::string path = Write("ru.xml", "<language><before>" + privet + "</before><hierarchy name=\"" + privet +
                                                 "\"><t>" + privet + " &amp; \xE2\x82\xAC</t></hierarchy></language>");
    // With code page 1251, only text inside hierarchy is converted, after entity decoding. The
    // attribute value and the text before hierarchy keep their UTF-8 bytes.
    const IntrusivePtr<XMLElement> converted = Load(path, true, false, 1251);
    ASSERT_TRUE(converted);
    EXPECT_EQ(converted->GetByPath("language.hierarchy.t")->GetText(), "\xCF\xF0\xE8\xE2\xE5\xF2 & \x88");
    EXPECT_EQ(converted->GetByPath("language.hierarchy")->GetAttribute("name"), privet);
    EXPECT_EQ(converted->GetByPath("language.before")->GetText(), privet);

    // Code page 0 leaves the hierarchy text as decoded UTF-8.
    const IntrusivePtr<XMLElement> plain = Load(path, true, false, 0);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->GetByPath("language.hierarchy.t")->GetText(), privet + " & \xE2\x82\xAC");
    EXPECT_TRUE(capture.Messages().empty());
}

TEST_F(XMLLoaderTest, UnknownCodePageEmptiesTheTextWithAnError)
{
    LogCapture capture;
    // Conversion to code page 4242 fails. The tree is still returned, but the converted text is
    // left empty and the converter's error is logged.
    const IntrusivePtr<XMLElement> root = Load(Write("cp.xml", "<l><hierarchy><t>abc</t></hierarchy></l>"), true, false, 4242);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->GetByPath("l.hierarchy.t")->GetText(), "");
    EXPECT_TRUE(capture.Contains("Error: MultiByteToWideChar error: "));
}

TEST_F(XMLLoaderTest, LargeFileParsesAcrossChunks)
{
    LogCapture capture;
    std::string contents = "<list>";
    const int count = 4000;
    for (int i = 0; i < count; ++i)
        contents += "<e i=\"" + std::to_string(i) + "\">value " + std::to_string(i) + "</e>";
    contents += "</list>";
    // The element loop yields more than three chunks of input, so elements and attributes straddle
    // chunk boundaries; each one is then checked in order.
    ASSERT_GT(contents.size(), 3u * XMLLoader::kChunkSize);
    const IntrusivePtr<XMLElement> root = Load(Write("large.xml", contents));
    ASSERT_TRUE(root);
    const auto& children = root->FindChild("list")->GetChildren();
    ASSERT_EQ(children.size(), static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        ASSERT_EQ(children[i].element->GetText(), "value " + std::to_string(i));
        ASSERT_EQ(children[i].element->GetAttribute("i"), std::to_string(i));
    }
}

TEST_F(XMLLoaderTest, FileOfExactlyOneChunkEndsWithAnEmptyFinalChunk)
{
    LogCapture capture;
    std::string contents = "<a>";
    // The filler makes the file exactly kChunkSize bytes: 3 for the opening tag, 4 for the closing
    // tag, and x for the rest.
    contents += std::string(XMLLoader::kChunkSize - contents.size() - 4, 'x');
    contents += "</a>";
    ASSERT_EQ(contents.size(), static_cast<size_t>(XMLLoader::kChunkSize));
    const IntrusivePtr<XMLElement> root = Load(Write("chunk.xml", contents));
    ASSERT_TRUE(root);
    // The text is the chunk minus the 7 tag bytes, so nothing is lost or repeated when the file
    // ends exactly at a chunk boundary.
    EXPECT_EQ(root->FindChild("a")->GetText().size(), static_cast<size_t>(XMLLoader::kChunkSize - 7));
    EXPECT_TRUE(capture.Messages().empty());
}

TEST_F(XMLLoaderTest, GetByPathReportsTheMissingPart)
{
    LogCapture capture;
    const IntrusivePtr<XMLElement> root = Load(Write("p.xml", "<a><b><c>found</c></b></a>"));
    ASSERT_TRUE(root);
    EXPECT_EQ(root->GetByPath("a.b.c")->GetText(), "found");

    // A missing last part returns null and logs nothing.
    EXPECT_FALSE(root->GetByPath("a.b.d"));
    EXPECT_TRUE(capture.Messages().empty());

    // A missing inner part logs its own name once and the lookup stops there, so only x is
    // reported.
    EXPECT_FALSE(root->GetByPath("x.b.c"));
    EXPECT_EQ(capture.Messages(), std::vector<std::string>{"Error: Resource path x not found.\n"});

    EXPECT_FALSE(root->GetByPath("a.y.c"));
    EXPECT_EQ(capture.Messages().back(), "Error: Resource path y not found.\n");
    EXPECT_EQ(capture.Messages().size(), 2u);
}

TEST_F(XMLLoaderTest, DeeplyNestedTreeIsReleasedWithoutRecursion)
{
    LogCapture capture;
    // At 200000 levels, a release that recursed once per level would need that many nested calls.
    const int depth = 200000;
    std::string contents;
    for (int i = 0; i < depth; ++i)
        contents += "<n>";
    for (int i = 0; i < depth; ++i)
        contents += "</n>";
    IntrusivePtr<XMLElement> root = Load(Write("deep.xml", contents));
    ASSERT_TRUE(root);
    // Keep one inner element alive: it must survive the teardown with its parent cleared.
    IntrusivePtr<XMLElement> inner = root->GetByPath("n.n.n");
    ASSERT_TRUE(inner);
    // Dropping the test's root reference releases the tree, except inner, which the test still
    // holds.
    root.Reset();
    EXPECT_EQ(inner->GetParent(), nullptr);
    // inner keeps its own child, so only its link upward is cut.
    EXPECT_EQ(inner->GetChildren().size(), 1u);
}

} // namespace
