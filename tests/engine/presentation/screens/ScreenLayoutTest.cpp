/*
 * Tests how Screen reads a layout file into a tree of GUI components: kind and alignment names,
 * colour literals, each component field and its default, the scene nodes under each component,
 * event reactions, edit-box carets, localised text keys, error reports and the nesting limit. Most
 * tests write a one-component layout through LoadOne, load it with the fixture and read the
 * component back by name. Failure cases call LoadLayout directly and check the return value,
 * readiness and the logged lines. The last tests walk the layouts in the program's data folder and
 * draw the main screen, comparing pixel colours.
 */
#include "engine/presentation/screens/Screen.h"

#include "engine/core/XMLElement.h"
#include "engine/core/XMLLoader.h"
#include "engine/presentation/gui/GUIEventReaction.h"
#include "engine/presentation/scene/Node.h"
#include "engine/presentation/scene/RenderList.h"
#include "engine/presentation/sound/PlayList.h"
#include "engine/presentation/sound/Sound.h"
#include "engine/presentation/text/Languages.h"
#include "tests/engine/presentation/ScreenFixture.h"
#include "tests/support/BuildPath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using testsupport::ScreenFixture;
using testsupport::TestScreen;

// Fixture that keeps the last loaded screen so tests can query it after reading one of its
// components.
class ScreenLayoutDummyVideo : public ScreenFixture
{
protected:
    /// Loads a layout whose root holds one component with `fields` (and a node, so it is drawn).
    IntrusivePtr<GUIComponent> LoadOne(const std::string& fields)
    {
        // Every call overwrites one.xml, so a test can load several layouts in turn under the same
        // file name.
        WriteLayout("one.xml", Layout("<type>panel</type>", Component("<name>it</name>" + fields)));
        m_screen = Load("one.xml");
        // A failed load yields null, which the callers' ASSERT_TRUE reports as a failure.
        if (!m_screen)
            return nullptr;
        return m_screen->GetRootComponent()->FindChild("it");
    }

    // Replaced on each LoadOne call; used, for example, for IsAsianLanguage after reading a
    // component.
    IntrusivePtr<TestScreen> m_screen;
};

// The kind text must match a table entry exactly, by name or number. A capital letter, a leading
// space, an empty text or the number 4 all give -1.
TEST_F(ScreenLayoutDummyVideo, KindNamesAndNumbersAreExactTableEntries)
{
    struct Case
    {
        const char* text;
        int kind;
    };
    const Case cases[] = {{"panel", 0}, {"button", 1}, {"1", 1},  {"label", 2}, {"editbox", 3},
                          {"3", 3},     {"Button", -1}, {"4", -1}, {"", -1},     {" panel", -1}};
    for (const Case& c : cases) {
        const IntrusivePtr<GUIComponent> it = LoadOne(std::string("<type>") + c.text + "</type>");
        ASSERT_TRUE(it) << c.text;
        // The cast lets the unknown kind -1 compare with the plain ints in the table.
        EXPECT_EQ(static_cast<int>(it->GetType()), c.kind) << c.text;
    }
}

// When align and horizontalalign both appear, the later value wins. Unknown names such as "Right"
// and out-of-range numbers such as 5 give 0. Trace: in the first case align sets right and
// horizontalalign then sets left, so horizontal is 1. Vertical stays 0 because nothing sets it.
TEST_F(ScreenLayoutDummyVideo, AlignmentsTakeTheLaterValueAndUnknownNamesCentre)
{
    struct Case
    {
        const char* fields;
        int horizontal;
        int vertical;
    };
    const Case cases[] = {
        {"<align>right</align><horizontalalign>left</horizontalalign>", 1, 0},
        {"<horizontalalign>2</horizontalalign><verticalalign>bottom</verticalalign>", 2, 4},
        {"<align>middle</align><verticalalign>top</verticalalign>", 0, 3},
        {"<align>Right</align><verticalalign>5</verticalalign>", 0, 0},
    };
    for (const Case& c : cases) {
        const IntrusivePtr<GUIComponent> it = LoadOne(std::string("<type>label</type>") + c.fields);
        ASSERT_TRUE(it) << c.fields;
        EXPECT_EQ(it->GetHorizontalAlign(), c.horizontal) << c.fields;
        EXPECT_EQ(it->GetVerticalAlign(), c.vertical) << c.fields;
    }
}

// Colours are read as C integer literals with the base taken from the prefix. 0x or 0X is hex, a
// leading 0 is octal (010 gives 8), anything else is decimal. 4294967295 fills all 32 bits, and a
// non-number gives 0.
TEST_F(ScreenLayoutDummyVideo, ColoursAreCLiteralsInAnyBase)
{
    struct Case
    {
        const char* text;
        uint32_t value;
    };
    const Case cases[] = {{"0xFF22FF22", 0xFF22FF22u}, {"255", 255u}, {"010", 8u}, {"0XA0B0C0D0", 0xA0B0C0D0u},
                          {"4294967295", 0xFFFFFFFFu}, {"junk", 0u}};
    for (const Case& c : cases) {
        const IntrusivePtr<GUIComponent> it =
            LoadOne(std::string("<type>label</type><captioncolor>") + c.text + "</captioncolor><captioncolor3>" +
                    c.text + "</captioncolor3>");
        ASSERT_TRUE(it) << c.text;
        EXPECT_EQ(it->GetCaptionColor(), c.value) << c.text;
        // captioncolor3 fills only corner index 2; the other corners, such as index 0, stay 0.
        EXPECT_EQ(it->GetCaptionCornerColors()[2], c.value) << c.text;
        EXPECT_EQ(it->GetCaptionCornerColors()[0], 0u) << c.text;
    }
}

// One component carrying every field the reader knows, plus an unknown tag that must not stop the
// others from being read.
TEST_F(ScreenLayoutDummyVideo, EveryComponentFieldIsRead)
{
    const IntrusivePtr<GUIComponent> it = LoadOne(
        "<type>button</type><layer>7</layer><xcenter>-12</xcenter><ycenter>34</ycenter><hasfocus>1</hasfocus>"
        "<maxchar>9</maxchar><forcehint>0</forcehint><captionshadowcolor>0xFF112233</captionshadowcolor>"
        "<captionscale>1.5</captionscale><tag>77</tag><font>3</font><width>120</width><height>30</height>"
        "<enabled>0</enabled><visible>0</visible><hotkey>KEY_ESCAPE</hotkey><cursor>2</cursor>"
        "<hint>plain hint</hint><caption>Plain</caption><unknown>1</unknown>");
    ASSERT_TRUE(it);
    EXPECT_EQ(it->GetLayer(), 7);
    EXPECT_EQ(it->GetCenterOffset(), (std::pair<int, int>(-12, 34)));
    EXPECT_EQ(it->GetMaxChars(), 9);
    EXPECT_TRUE(it->GetForceHint()); // present: its text is not read
    // A shadow colour without a shadow type switches shadow type 0 on.
    EXPECT_EQ(it->GetCaptionShadowColor(), 0xFF112233u);
    EXPECT_EQ(it->GetCaptionShadowType(), 0);
    EXPECT_FLOAT_EQ(it->GetCaptionScale(), 1.5f);
    EXPECT_EQ(it->GetUserData(), 77);
    EXPECT_EQ(it->GetFont(), 3);
    EXPECT_EQ(it->GetWidth(), 120);
    EXPECT_EQ(it->GetHeight(), 30);
    EXPECT_FALSE(it->GetEnabledFlag());
    EXPECT_FALSE(it->GetVisibleFlag());
    // The key name KEY_ESCAPE is mapped to a key code, here expected as 1.
    EXPECT_EQ(it->GetHotkey(), 1);
    EXPECT_EQ(it->GetCursor(), 2);
    EXPECT_EQ(it->GetHint(), "plain hint");
    EXPECT_EQ(it->GetCaption(), "Plain");
    // ("hasfocus" is read, but loading ends by giving the focus to the first usable edit box only.)
    EXPECT_FALSE(it->HasFocus());

    // A shadow type given after the colour keeps the colour; one given before is kept by it.
    const IntrusivePtr<GUIComponent> later = LoadOne(
        "<captionshadowtype>2</captionshadowtype><captionshadowcolor>0xFF445566</captionshadowcolor>");
    ASSERT_TRUE(later);
    EXPECT_EQ(later->GetCaptionShadowType(), 2);
    EXPECT_EQ(later->GetCaptionShadowColor(), 0xFF445566u);
    // Defaults where the file says nothing.
    const IntrusivePtr<GUIComponent> bare = LoadOne("<type>panel</type>");
    ASSERT_TRUE(bare);
    // Defaults: layer -1, which makes the node use the screen's layer as the tree test shows;
    // cursor 1; font 1; no shadow (-1); and opaque black caption text.
    EXPECT_EQ(bare->GetLayer(), -1);
    EXPECT_EQ(bare->GetCursor(), 1);
    EXPECT_EQ(bare->GetFont(), 1);
    EXPECT_EQ(bare->GetCaptionShadowType(), -1);
    EXPECT_EQ(bare->GetCaptionColor(), 0xFF000000u);
}

// Reads the screen's own layer and name, ignores unknown tags, and checks that children keep their
// order and that the scene nodes nest like the components.
TEST_F(ScreenLayoutDummyVideo, ScreenNameLayerAndTheTreeOfNodes)
{
    WriteLayout("tree.xml",
                "<screen><layer>9</layer><ignored>1</ignored><name>Tree</name><rootcomponent><type>panel</type>" +
                    QuadEvent("create", 0, 0, 100, 100, "0xFF000080") +
                    Component("<name>a</name>" + QuadEvent("create", -20, 0, 10, 10, "0xFFFF0000") +
                              Component("<name>a1</name>" + QuadEvent("create", 5, 5, 4, 4, "0xFF00FF00"))) +
                    Component("<name>b</name>" + QuadEvent("create", 20, 0, 10, 10, "0xFF0000FF")) +
                    "</rootcomponent></screen>");
    const IntrusivePtr<TestScreen> screen = Load("tree.xml");
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->IsReady());
    EXPECT_EQ(screen->GetName(), "Tree");
    EXPECT_EQ(screen->m_layer, 9);
    // A successful load logs a Hint line with the layout path; the failure test checks that this
    // line is absent.
    EXPECT_TRUE(Logged("Hint: Loaded: /gui/tree.xml"));

    const IntrusivePtr<GUIComponent>& root = screen->GetRootComponent();
    ASSERT_EQ(root->GetChildren().size(), 2u);
    EXPECT_EQ(root->GetChildren()[0]->GetName(), "a");
    EXPECT_EQ(root->GetChildren()[1]->GetName(), "b");
    const IntrusivePtr<GUIComponent> a1 = root->FindChild("a1");
    ASSERT_TRUE(a1);
    EXPECT_EQ(a1->GetParent(), root->GetChildren()[0].Get());
    EXPECT_EQ(a1->GetScreen(), screen.Get());

    // Each child's scene node hangs under its parent's, and the whole tree is in the render list.
    ASSERT_TRUE(root->GetSceneNode());
    ASSERT_TRUE(a1->GetSceneNode());
    EXPECT_EQ(a1->GetSceneNode()->GetParent(), root->GetChildren()[0]->GetSceneNode().Get());
    EXPECT_EQ(root->GetChildren()[1]->GetSceneNode()->GetParent(), root->GetSceneNode().Get());
    // No frame has run yet, so the root's node may still be pending rather than in the render
    // list.
    EXPECT_TRUE(Application::Instance().GetRenderList().Contains(*root->GetSceneNode()) ||
                Application::Instance().GetRenderList().IsPending(*root->GetSceneNode()));
    EXPECT_TRUE(a1->GetSceneNode()->GetRenderListOwner() || a1->GetSceneNode()->GetPendingOwner());
    // Components without a layer of their own draw on the screen's layer.
    EXPECT_EQ(a1->GetSceneNode()->GetLayer(), 9);
}

// A missing file, another root tag and broken XML all report that <screen> is not found. A screen
// without rootcomponent, or with only text in it, warns about the format. An empty rootcomponent
// logs an error followed by the format warning.
TEST_F(ScreenLayoutDummyVideo, FailuresAreReportedAndLeaveTheScreenNotReady)
{
    struct Case
    {
        const char* name;
        const char* contents; // null: no file at all
        const char* message;
    };
    const Case cases[] = {
        {"missing.xml", nullptr, "Error: /gui/missing.xml: root tag <screen> not found"},
        {"wrongroot.xml", "<layout><rootcomponent><type>panel</type></rootcomponent></layout>",
         "Error: /gui/wrongroot.xml: root tag <screen> not found"},
        {"broken.xml", "<screen><rootcomponent>", "Error: /gui/broken.xml: root tag <screen> not found"},
        {"norootcomponent.xml", "<screen><name>x</name></screen>", "Warning: /gui/norootcomponent.xml: incorrect format"},
        {"emptyroot.xml", "<screen><rootcomponent></rootcomponent></screen>",
         "Error: /gui/emptyroot.xml: tag <component> has no subtags"},
        {"textroot.xml", "<screen><rootcomponent>panel</rootcomponent></screen>",
         "Warning: /gui/textroot.xml: incorrect format"},
    };
    for (const Case& c : cases) {
        if (c.contents)
            WriteLayout(c.name, c.contents);
        // A fresh screen per case, so the readiness checked below comes from this load alone.
        IntrusivePtr<TestScreen> screen = MakeIntrusive<TestScreen>();
        // LoadLayout takes the path under /gui/, the same path the logged messages show.
        EXPECT_FALSE(screen->LoadLayout(std::string("/gui/") + c.name)) << c.name;
        EXPECT_FALSE(screen->IsReady()) << c.name;
        EXPECT_TRUE(Logged(c.message)) << c.name;
        EXPECT_FALSE(Logged(std::string("Loaded: /gui/") + c.name)) << c.name;
        // A screen that is not ready does nothing in its update.
        screen->Update();
        EXPECT_FALSE(screen->IsShown()) << c.name;
    }
    // The empty root reports both lines, in this order.
    EXPECT_EQ(CountLogged("/gui/emptyroot.xml: tag <component> has no subtags"), 1);
    EXPECT_EQ(CountLogged("/gui/emptyroot.xml: incorrect format"), 1);
}

// Only the first rootcomponent that builds is used. The empty first one is skipped with an error,
// the panel becomes the root, and the later label root is never read.
TEST_F(ScreenLayoutDummyVideo, AnEmptyComponentIsDroppedAndOnlyTheFirstGoodRootCounts)
{
    WriteLayout("drops.xml", "<screen><rootcomponent></rootcomponent>"
                             "<rootcomponent><type>panel</type>" +
                                 Component("") + Component("<name>kept</name>") + Component("<component/>") +
                                 "</rootcomponent><rootcomponent><type>label</type><name>second</name>"
                                 "</rootcomponent></screen>");
    const IntrusivePtr<TestScreen> screen = Load("drops.xml");
    ASSERT_TRUE(screen);
    const IntrusivePtr<GUIComponent>& root = screen->GetRootComponent();
    EXPECT_EQ(root->GetType(), GUIPanel);
    EXPECT_EQ(root->GetName(), "");
    // The empty one is dropped; the one whose only child is an empty component stays, without it.
    ASSERT_EQ(root->GetChildren().size(), 2u);
    EXPECT_EQ(root->GetChildren()[0]->GetName(), "kept");
    EXPECT_TRUE(root->GetChildren()[1]->GetChildren().empty());
    // Three errors: the empty first rootcomponent, the empty Component(""), and the empty
    // <component/> inside the third child.
    EXPECT_EQ(CountLogged("/gui/drops.xml: tag <component> has no subtags"), 3);
}

// Layouts come from the update server: components nested deep enough to exhaust the stack are
// refused at a fixed depth with one error line; the rest of the layout is still read.
TEST_F(ScreenLayoutDummyVideo, ComponentsNestedBeyondTheLimitAreRefusedAndTheRestIsRead)
{
    // 5000 levels are far past the limit, so this case checks that the cut happens and the reading
    // goes on.
    constexpr int kLevels = 5000;
    std::string chain;
    for (int i = 0; i < kLevels; ++i)
        chain += "<component><name>c</name>";
    for (int i = 0; i < kLevels; ++i)
        chain += "</component>";
    WriteLayout("deep.xml", Layout("<type>panel</type>", chain + Component("<name>after</name>")));
    const IntrusivePtr<TestScreen> screen = Load("deep.xml");
    ASSERT_TRUE(screen);
    const IntrusivePtr<GUIComponent>& root = screen->GetRootComponent();
    ASSERT_EQ(root->GetChildren().size(), 2u);
    EXPECT_EQ(root->GetChildren()[1]->GetName(), "after");
    // The root and 255 levels below it.
    int depth = 1;
    // Walks the single-child chain, counting the root as depth 1. With 255 levels below the root,
    // depth ends at 256, equal to kMaxComponentNesting.
    for (IntrusivePtr<GUIComponent> level = root->GetChildren()[0]; level; ++depth)
    {
        ASSERT_LE(level->GetChildren().size(), 1u);
        level = level->GetChildren().empty() ? nullptr : level->GetChildren()[0];
    }
    EXPECT_EQ(depth, Screen::kMaxComponentNesting);
    EXPECT_EQ(CountLogged("Error: /gui/deep.xml: components nested deeper than 256 levels"), 1);
    // Only one error line for the whole file: the refused deeper levels do not each report.
    EXPECT_EQ(CountLogged("Error: /gui/deep.xml"), 1);
}

// An event is kept only with a non-empty name and a node, and a later event of the same name
// replaces the earlier one. A create reaction also answers onshow when no onshow of its own
// exists.
TEST_F(ScreenLayoutDummyVideo, EventsNeedANameAndANodeAndCreateDoublesAsOnShow)
{
    const IntrusivePtr<GUIComponent> it =
        LoadOne(QuadEvent("create", 0, 0, 10, 10, "0xFFFFFFFF") + QuadEvent("mousein", 0, 0, 12, 12, "0xFFFFFFFF") +
                "<event><name>click</name></event>"                             // no node
                "<event><node><layer>3</layer></node></event>"                  // no name
                "<event><name></name><node><layer>3</layer></node></event>" +   // empty name
                QuadEvent("mousein", 0, 0, 14, 14, "0xFFFFFFFF"));              // replaces the first
    ASSERT_TRUE(it);
    GUIEventReaction reaction;
    ASSERT_TRUE(it->GetEventReaction("create", reaction));
    ASSERT_TRUE(reaction.m_node);
    GUIEventReaction onShow;
    ASSERT_TRUE(it->GetEventReaction("onshow", onShow));
    // The onshow reaction shares the create node itself rather than a second node.
    EXPECT_EQ(onShow.m_node, reaction.m_node);
    EXPECT_FALSE(it->GetEventReaction("click", reaction));
    EXPECT_FALSE(it->GetEventReaction("", reaction));
    ASSERT_TRUE(it->GetEventReaction("mousein", reaction));
    // 14 comes from the second mousein event, which replaced the 12-wide one.
    EXPECT_FLOAT_EQ(reaction.m_node->GetSpriteInfo().width, 14.0f);

    // An "onshow" of its own is kept, whichever comes first.
    const IntrusivePtr<GUIComponent> own =
        LoadOne(QuadEvent("onshow", 0, 0, 20, 20, "0xFFFFFFFF") + QuadEvent("create", 0, 0, 10, 10, "0xFFFFFFFF"));
    ASSERT_TRUE(own);
    ASSERT_TRUE(own->GetEventReaction("onshow", onShow));
    EXPECT_FLOAT_EQ(onShow.m_node->GetSpriteInfo().width, 20.0f);
}

// Edit boxes get width 200 when none is given, a caret and a selection node. The caret height is 1
// at the default caption scale and 2 at scale 0.5.
TEST_F(ScreenLayoutDummyVideo, EditBoxesGetCaretSelectionAndAWidth)
{
    const IntrusivePtr<GUIComponent> it = LoadOne("<type>editbox</type><caption>abcd</caption>");
    ASSERT_TRUE(it);
    EXPECT_EQ(it->GetWidth(), 200);
    ASSERT_TRUE(it->GetCaretNode());
    // The first usable edit box takes the focus when the layout is loaded, and shows its caret.
    EXPECT_TRUE(it->HasFocus());
    EXPECT_TRUE(it->GetCaretNode()->IsVisible());
    EXPECT_FLOAT_EQ(it->GetCaretNode()->GetSpriteInfo().height, 1.0f);
    // The caret starts after the fourth character of "abcd".
    EXPECT_EQ(it->GetCaretPosition(), 4);
    EXPECT_TRUE(it->GetSelectionNode());

    const IntrusivePtr<GUIComponent> small = LoadOne("<type>3</type><width>80</width><captionscale>0.5</captionscale>");
    ASSERT_TRUE(small);
    EXPECT_EQ(small->GetWidth(), 80);
    ASSERT_TRUE(small->GetCaretNode());
    EXPECT_FLOAT_EQ(small->GetCaretNode()->GetSpriteInfo().height, 2.0f);

    const IntrusivePtr<GUIComponent> button = LoadOne("<type>button</type>");
    ASSERT_TRUE(button);
    EXPECT_FALSE(button->GetCaretNode());
    // Non-edit components get no caret and keep width 0.
    EXPECT_EQ(button->GetWidth(), 0);
}

// Captions and hints that start with $ are keys into the current language's texts. Both language
// files hold the same texts, so only the caption scale shows which language is active.
TEST_F(ScreenLayoutDummyVideo, TextKeysAreLocalisedAndAsianLanguagesKeepCaptionScale)
{
    const std::string texts = "<Screen><Main><online>Online</online><hint>Play</hint></Main></Screen>";
    WriteLanguage("English_1252.xml", texts);
    WriteLanguage("Japanese_1252.xml", texts);
    const IntrusivePtr<GUIComponent> it =
        LoadOne("<caption>$Screen.Main.online</caption><hint>$Screen.Main.hint</hint><captionscale>2</captionscale>");
    ASSERT_TRUE(it);
    EXPECT_FALSE(m_screen->IsAsianLanguage());
    EXPECT_EQ(it->GetCaption(), "Online");
    EXPECT_EQ(it->GetHint(), "Play");
    EXPECT_FLOAT_EQ(it->GetCaptionScale(), 2.0f);

    const IntrusivePtr<GUIComponent> missing = LoadOne("<caption>$Screen.Main.offline</caption><hint>$</hint>");
    ASSERT_TRUE(missing);
    // A missing key keeps the raw text, and the lookup failure is logged with the key without its
    // $.
    EXPECT_EQ(missing->GetCaption(), "$Screen.Main.offline");
    EXPECT_TRUE(Logged("Local resources not found: Screen.Main.offline"));

    // After the switch to Japanese, a caption scale of 2 is read as 1.0 while the text still
    // resolves.
    ASSERT_TRUE(LanguageManager::Instance().SwitchLanguage(LanguageJapanese));
    const IntrusivePtr<GUIComponent> asian = LoadOne("<caption>$Screen.Main.online</caption><captionscale>2</captionscale>");
    ASSERT_TRUE(asian);
    EXPECT_TRUE(m_screen->IsAsianLanguage());
    EXPECT_FLOAT_EQ(asian->GetCaptionScale(), 1.0f);
    EXPECT_EQ(asian->GetCaption(), "Online");
}

// Every layout the data set ships must build, and its root needs a "create" reaction (or the root's
// node never appears and the screen removes itself at once) and a "destroy" reaction whose node
// dies (or a closed screen never finishes closing).
TEST_F(ScreenLayoutDummyVideo, EveryShippedLayoutBuildsWithCreateAndAMortalDestroyReaction)
{
    // TARVIK_BIN_DIR must name the build's program folder; the test changes into it so the
    // relative data/gui paths resolve.
    const char* bin = std::getenv("TARVIK_BIN_DIR");
    ASSERT_NE(bin, nullptr);
    std::filesystem::current_path(bin);
    std::vector<std::string> layouts;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(bin) + "/data/gui"))
        if (entry.path().extension() == ".xml")
            layouts.push_back(entry.path().filename().string());
    // Requiring at least three layouts keeps a wrong or empty folder from passing.
    ASSERT_GE(layouts.size(), 3u);

    for (const std::string& name : layouts) {
        // The file itself: the root's own "event" elements.
        const IntrusivePtr<XMLLoader> loader = MakeIntrusive<XMLLoader>("data/gui/" + name);
        const IntrusivePtr<XMLElement> document = loader->Execute(true, false, 0);
        ASSERT_TRUE(document && !document->GetChildren().empty()) << name;
        // The document's first child is taken as the <screen> element, whose rootcomponent holds
        // the root's events.
        const IntrusivePtr<XMLElement> root = document->GetChildren().front().element->FindChild("rootcomponent");
        ASSERT_TRUE(root) << name;
        bool create = false;
        bool destroy = false;
        for (const XMLElement::Child& child : root->GetChildren()) {
            if (child.name != "event")
                continue;
            const IntrusivePtr<XMLElement> eventName = child.element->FindChild("name");
            const IntrusivePtr<XMLElement> node = child.element->FindChild("node");
            if (!eventName || !node)
                continue;
            if (eventName->GetText() == "create")
                create = true;
            // A destroy reaction counts only with a positive lifetime. A non-numeric lifetime
            // makes std::stoi throw, which fails the test.
            if (eventName->GetText() == "destroy" && node->FindChild("lifetime") &&
                std::stoi(node->FindChild("lifetime")->GetText()) > 0)
                destroy = true;
        }
        EXPECT_TRUE(create) << name << ": the root has no create reaction";
        EXPECT_TRUE(destroy) << name << ": the root has no destroy reaction with a life time";

        // And the screen built from it.
        const IntrusivePtr<TestScreen> screen = Load(name);
        ASSERT_TRUE(screen) << name;
        GUIEventReaction reaction;
        EXPECT_TRUE(screen->GetRootComponent()->GetEventReaction("create", reaction)) << name;
        ASSERT_TRUE(screen->GetRootComponent()->GetEventReaction("destroy", reaction)) << name;
        ASSERT_TRUE(reaction.m_node) << name;
        // A positive death time confirms that the built node, not only the file, carries the
        // lifetime.
        EXPECT_GT(reaction.m_node->GetDeathTime(), 0) << name;
    }
    for (const std::string& line : m_log->Messages()) {
        if (line.find("Icon \"") != std::string::npos) // the icon set's pictures are not this test's
            continue;
        // Any other error or warning from loading the shipped layouts fails the test, line by
        // line.
        EXPECT_TRUE(line.find("Error:") == std::string::npos && line.find("Warning:") == std::string::npos) << line;
    }
}

} // namespace

namespace {

// The main screen of the data set, drawn by the graphics layer and kept as a picture in the build
// tree ("screenshots/mainscreen.png") for a person to look at.
TEST_F(ScreenLayoutDummyVideo, TheMainScreenIsDrawnAndSavedAsAPicture)
{
    // The test moves into the program folder so mainscreen.xml and its textures load from the data
    // set.
    ASSERT_TRUE(testsupport::EnterProgramFolder());
    const IntrusivePtr<TestScreen> screen = Load("mainscreen.xml");
    ASSERT_TRUE(screen);
    ScreenManager::Instance().AddScreen(screen, 0);
    // Screen position (150, 200), i.e. window (550, 500), where the arrow checks below look.
    hgetest::InjectMouseMove(400 + 150, 300 + 200);
    const std::vector<uint32_t> pixels = DrawFrames(5);
    ASSERT_FALSE(pixels.empty());
    // Pixels are 800 per row. Red is read from bits 16 to 23 and blue from bits 0 to 7.
    const int width = 800;
    const auto pixel = [&](int x, int y) { return pixels[static_cast<size_t>(y * width + x)]; };
    const auto red = [&](int x, int y) { return (pixel(x, y) >> 16) & 0xFFu; };
    const auto blue = [&](int x, int y) { return pixel(x, y) & 0xFFu; };
    // The panel is dark and bluish; the buttons (at y -60, 0 and 60, 200 wide) are golden.
    EXPECT_LT(red(20, 300), 0x60u);
    EXPECT_GT(blue(20, 300), red(20, 300));
    // Window rows 240, 300 and 360 are the button rows -60, 0 and 60, each checked 12 rows lower
    // at x 310.
    for (const int y : {240 + 12, 300 + 12, 360 + 12}) {
        EXPECT_GT(red(310, y), 0x90u) << y;
        EXPECT_LT(blue(310, y), 0x70u) << y;
    }
    // The arrow cursor is drawn at the mouse: its outline just below the tip is dark, its inside light.
    EXPECT_LT(red(550, 300 + 200 + 4), 0x30u);
    EXPECT_GT(red(552, 300 + 200 + 8), 0xC0u);

    std::filesystem::create_directories(TARVIK_SCREENSHOT_DIR);
    EXPECT_TRUE(hgetest::SaveLastFrame(std::string(TARVIK_SCREENSHOT_DIR) + "/mainscreen.png"));
}

} // namespace
