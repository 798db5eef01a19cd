/*
 * Tests IconManager, a singleton that loads icon sets from XML files rooted at icons, keeps the
 * icons in load order, finds them by exact name and builds Node copies for text. Each copy is
 * sized to a line height, tinted and, depending on the shadow type, given a shadow child. The
 * LanguageFixture provides Write for files in the test folder and Logged for captured messages,
 * and IconElement builds an icon with a square mesh. The last test loads icons through a language
 * file before any Application exists, then renders two of them into a captured frame to show their
 * texture is found afterwards.
 */
#include "engine/presentation/text/IconManager.h"

#include "engine/core/StringConversions.h"
#include "engine/core/XMLElement.h"
#include "engine/presentation/nodes/NodeManager.h"
#include "engine/presentation/scene/Node.h"
#include "engine/presentation/text/Icon.h"
#include "platform/hge/HgeTestDriver.h"
#include "tests/engine/presentation/LanguageFixture.h"
#include "tests/engine/presentation/TextureFixture.h"
#include "tests/platform/hge/HgeTestSupport.h"

#include <cstdlib>

namespace {

// A node without a children list counts as having none.
size_t ChildCount(const Node& node)
{
    return node.GetChildren() ? node.GetChildren()->size() : 0;
}

class IconManagerTest : public testsupport::LanguageFixture
{
protected:
    // extra goes between the name and the node, which is where flags are placed; the mesh is size
    // by size.
    static std::string IconElement(const std::string& name, const std::string& extra = "", int size = 10)
    {
        const std::string side = std::to_string(size);
        return "<icon><name>" + name + "</name>" + extra + "<node><mesh><width>" + side + "</width><height>" + side +
               "</height></mesh></node></icon>";
    }
};

TEST_F(IconManagerTest, LoadsIconsInOrderAndTheFirstOfANameWins)
{
    // coin appears in both sets, 10 high in a.xml and 20 high in b.xml, and the other element is
    // not an icon.
    Write("a.xml", "<icons>" + IconElement("coin", "", 10) + "<other/>" + IconElement("star") + "</icons>");
    Write("b.xml", "<icons>" + IconElement("coin", "", 20) + IconElement("heart") + "</icons>");
    IconManager& icons = IconManager::Instance();
    ASSERT_TRUE(icons.LoadIconSet("a.xml"));
    ASSERT_TRUE(icons.LoadIconSet("b.xml"));
    EXPECT_TRUE(Logged("Hint: Loading icon set:a.xml"));
    // All four icons are kept, the duplicate included, but FindIcon returns the first coin, which
    // is 10 high.
    ASSERT_EQ(icons.GetIcons().size(), 4u);
    EXPECT_EQ(icons.GetIcons()[2]->GetName(), "coin");
    ASSERT_TRUE(icons.FindIcon("coin"));
    EXPECT_FLOAT_EQ(icons.FindIcon("coin")->GetNode()->GetSpriteInfo().height, 10.0f);
    EXPECT_TRUE(icons.FindIcon("heart"));
    EXPECT_FALSE(icons.FindIcon("Coin")); // exact names
    icons.Clear();
    EXPECT_FALSE(icons.FindIcon("coin"));
}

TEST_F(IconManagerTest, BadFilesAreRejectedWithTheirName)
{
    Write("wrong.xml", "<icon>" + IconElement("x") + "</icon>");
    Write("broken.xml", "<icons><icon>");
    IconManager& icons = IconManager::Instance();
    // A wrong root, an unclosed document and a missing file all log the same error naming the
    // file, and add nothing.
    for (const char* name : {"wrong.xml", "broken.xml", "missing.xml"})
    {
        EXPECT_FALSE(icons.LoadIconSet(name)) << name;
        EXPECT_TRUE(Logged(std::string("Error: Error loading icons \"") + name + "\" - root item must be <icons>"))
            << name;
    }
    EXPECT_TRUE(icons.GetIcons().empty());
}

TEST_F(IconManagerTest, FlagsAreReadAsBooleans)
{
    struct Case
    {
        const char* text;
        bool value;
    };
    std::string set = "<icons>";
    // Only these four spellings read as true; maybe reads as false, like the negatives.
    const std::vector<Case> cases = {{"yes", true}, {"1", true},   {"on", true},   {"true", true},
                                     {"no", false}, {"0", false},  {"off", false}, {"maybe", false}};
    // Gives the names i0 to i7, one per case.
    const auto name = [](size_t i) { return std::string("i").append(std::to_string(i)); };
    for (size_t i = 0; i < cases.size(); ++i)
        set += IconElement(name(i), std::string("<fixedsize>") + cases[i].text + "</fixedsize><fixedcolor>" +
                                        cases[i].text + "</fixedcolor>");
    Write("flags.xml", set + IconElement("plain") + "</icons>");
    IconManager& icons = IconManager::Instance();
    ASSERT_TRUE(icons.LoadIconSet("flags.xml"));
    for (size_t i = 0; i < cases.size(); ++i)
    {
        IntrusivePtr<Icon> icon = icons.FindIcon(name(i));
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->IsFixedSize(), cases[i].value) << cases[i].text;
        EXPECT_EQ(icon->IsFixedColor(), cases[i].value) << cases[i].text;
    }
    EXPECT_FALSE(icons.FindIcon("plain")->IsFixedSize());
    EXPECT_FALSE(icons.FindIcon("plain")->IsFixedColor());
}

TEST_F(IconManagerTest, EmptyIconsStayInTheListWithAWarning)
{
    // An icon with neither name nor node, one with only a name, and one complete icon.
    Write("empty.xml", "<icons><icon/><icon><name>blank</name></icon>" + IconElement("full") + "</icons>");
    IconManager& icons = IconManager::Instance();
    ASSERT_TRUE(icons.LoadIconSet("empty.xml"));
    EXPECT_TRUE(Logged("Warning: <icon> group is empty"));
    EXPECT_TRUE(Logged("Warning: Icon \"blank\" is empty"));
    EXPECT_FALSE(Logged("Icon \"full\" is empty"));
    ASSERT_EQ(icons.GetIcons().size(), 3u);
    // The nameless icon keeps its place with an empty name.
    EXPECT_EQ(icons.GetIcons()[0]->GetName(), "");
    ASSERT_TRUE(icons.FindIcon("blank"));
    EXPECT_FALSE(icons.FindIcon("blank")->GetNode());
    // A text naming it gets a node without picture.
    IntrusivePtr<Node> node = icons.CreateIconNode("blank", 0xFFFFFFFF, 12.0f, -1, 0);
    ASSERT_TRUE(node);
    EXPECT_EQ(ChildCount(*node), 0u);
}

TEST_F(IconManagerTest, UnknownIconNameGivesNoNodeAndAWarning)
{
    IconManager& icons = IconManager::Instance();
    EXPECT_FALSE(icons.CreateIconNode("nothing", 0xFFFFFFFF, 12.0f, -1, 0));
    EXPECT_TRUE(Logged("Warning: Invalid Icon ID:nothing"));
}

TEST_F(IconManagerTest, IconNodesTakeTheLineHeightAndColourUnlessFixed)
{
    Write("set.xml", "<icons>" + IconElement("plain", "", 20) +
                         IconElement("sized", "<fixedsize>1</fixedsize><fixedcolor>1</fixedcolor>", 20) + "</icons>");
    IconManager& icons = IconManager::Instance();
    ASSERT_TRUE(icons.LoadIconSet("set.xml"));

    // Line height 10 shrinks the drawn bounds to 10 x 10, and the colour passed in is applied.
    IntrusivePtr<Node> plain = icons.CreateIconNode("plain", 0xFF112233, 10.0f, -1, 0);
    ASSERT_TRUE(plain);
    EXPECT_FLOAT_EQ(plain->GetSpriteInfo().boundHeight, 10.0f);
    EXPECT_FLOAT_EQ(plain->GetSpriteInfo().boundWidth, 10.0f);
    // Only the drawn size changes: the rectangle cut from the texture stays inside it.
    EXPECT_FLOAT_EQ(plain->GetSpriteInfo().width, 20.0f);
    EXPECT_FLOAT_EQ(plain->GetSpriteInfo().height, 20.0f);
    // Line height 30 enlarges the bounds to 30 while the 20 x 20 source rectangle stays.
    IntrusivePtr<Node> grown = icons.CreateIconNode("plain", 0xFF112233, 30.0f, -1, 0);
    EXPECT_FLOAT_EQ(grown->GetSpriteInfo().boundWidth, 30.0f);
    EXPECT_FLOAT_EQ(grown->GetSpriteInfo().width, 20.0f);
    EXPECT_EQ(plain->GetSpriteInfo().colors[0], 0xFF112233u);
    EXPECT_EQ(ChildCount(*plain), 0u); // no shadow for type -1
    // The icon itself is untouched: every text gets its own copy.
    EXPECT_FLOAT_EQ(icons.FindIcon("plain")->GetNode()->GetSpriteInfo().boundHeight, 20.0f);
    EXPECT_EQ(icons.FindIcon("plain")->GetNode()->GetSpriteInfo().colors[0], 0xFFFFFFFFu);

    // With fixed size and fixed colour the node keeps its own 20 and white.
    IntrusivePtr<Node> sized = icons.CreateIconNode("sized", 0xFF112233, 10.0f, -1, 0);
    EXPECT_FLOAT_EQ(sized->GetSpriteInfo().boundHeight, 20.0f);
    EXPECT_EQ(sized->GetSpriteInfo().colors[0], 0xFFFFFFFFu);
}

TEST_F(IconManagerTest, ShadowCopiesFollowTheShadowType)
{
    Write("set.xml", "<icons>" + IconElement("plain") + "</icons>");
    IconManager& icons = IconManager::Instance();
    ASSERT_TRUE(icons.LoadIconSet("set.xml"));
    struct Case
    {
        int type;
        float x;
        float y;
        float scale;
    };
    // Type 0 offsets the shadow by (1, 1), type 1 by (-1, 1), and type 2 scales it by 1.1 without
    // an offset; the unknown type 7 still gets a plain shadow.
    for (const Case& c : {Case{0, 1.0f, 1.0f, 1.0f}, Case{1, -1.0f, 1.0f, 1.0f}, Case{2, 0.0f, 0.0f, 1.1f},
                          Case{7, 0.0f, 0.0f, 1.0f}})
    {
        IntrusivePtr<Node> node = icons.CreateIconNode("plain", 0xFFFFFFFF, 10.0f, c.type, 0x80000000);
        ASSERT_TRUE(node);
        ASSERT_EQ(ChildCount(*node), 1u) << c.type;
        HierarchyNode* child = node->GetChildren()->begin()->Get();
        auto* shadow = dynamic_cast<Node*>(child);
        ASSERT_NE(shadow, nullptr);
        EXPECT_FLOAT_EQ(shadow->GetPosition().x, c.x) << c.type;
        EXPECT_FLOAT_EQ(shadow->GetPosition().y, c.y) << c.type;
        // In every case the shadow sits 0.001 deeper in z, takes the shadow colour passed in, is
        // vivid and has the parent's bounds.
        EXPECT_FLOAT_EQ(shadow->GetPosition().z, 0.001f) << c.type;
        EXPECT_FLOAT_EQ(shadow->GetScale().x, c.scale) << c.type;
        EXPECT_EQ(shadow->GetSpriteInfo().colors[0], 0x80000000u) << c.type;
        EXPECT_TRUE(shadow->IsVivid()) << c.type;
        EXPECT_FLOAT_EQ(shadow->GetSpriteInfo().boundHeight, 10.0f) << c.type;
    }
}

// The game loads its language (fonts, icons) before the application exists: a texture named then
// is found once the application is there, and a size taken from the texture follows it.
TEST_F(IconManagerTest, IconsLoadedBeforeTheApplicationDrawWithTheirTexture)
{
    // The dummy video driver and software renderer let the Application start and render without a
    // window.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    // A solid red 16 x 16 texture, so drawn pixels show whether the texture was used.
    ASSERT_TRUE(presentationtest::WriteSolidDds(m_folder + "/data/texture/red.dds", 16, 16, 0xFFFF0000u));
    Write("data/icons/set.xml",
          "<icons><icon><name>sized</name><fixedsize>yes</fixedsize><fixedcolor>yes</fixedcolor><node>"
          "<texture>/texture/red.dds</texture><mesh><width>10</width><height>10</height></mesh></node></icon>"
          "<icon><name>bare</name><fixedcolor>yes</fixedcolor><node><texture>/texture/red.dds</texture></node>"
          "</icon></icons>");
    Write("data/language/English_1252.xml", Hierarchy("<iconset1>/icons/set.xml</iconset1>"));
    // The fixture has already loaded language 0, and with it the icon set, before the Application
    // exists.
    ASSERT_EQ(LanguageManager::Instance().GetCurrentLanguage(), 0);
    ASSERT_TRUE(IconManager::Instance().FindIcon("bare"));
    ASSERT_FALSE(Application::HasInstance());

    Application& application = Application::Instance();
    ASSERT_TRUE(application.IsInitialized());
    hgetest::SetFrameCapture(true);
    IconManager& icons = IconManager::Instance();
    // Fixed size: its own 10 x 10. Without a mesh: the texture's 16 x 16, scaled to the line height 12.
    IntrusivePtr<Node> sized = icons.CreateIconNode("sized", 0xFFFFFFFFu, 12.0f, -1, 0);
    IntrusivePtr<Node> bare = icons.CreateIconNode("bare", 0xFFFFFFFFu, 12.0f, -1, 0);
    ASSERT_TRUE(sized);
    ASSERT_TRUE(bare);
    // bare has no mesh, so it takes the texture's 16 x 16 and is scaled to 12.
    EXPECT_FLOAT_EQ(bare->GetSpriteInfo().boundHeight, 12.0f);
    // Screen x 300 corresponds to -100 and 500 to 100, which is where the pixel checks look.
    sized->SetPosition(Vector3(-100.0f, 0.0f, 0.0f), true);
    bare->SetPosition(Vector3(100.0f, 0.0f, 0.0f), true);
    application.AddToRenderList(sized, true, true);
    application.AddToRenderList(bare, true, true);
    application.BeginScene();
    application.RenderScene();
    application.EndScene();

    // Red from the texture; an untextured quad would be white.
    auto rgb = [](int x, int y) { return hgetestsupport::FramePixel(x, y) & 0x00FFFFFFu; };
    // sized covers about 10 pixels around 300, so 306 is already black; bare covers about 12
    // around 500, so 505 is red but 507 is black.
    EXPECT_EQ(rgb(300, 300), 0xFF0000u);
    EXPECT_EQ(rgb(296, 296), 0xFF0000u);
    EXPECT_EQ(rgb(306, 300), 0x000000u);
    EXPECT_EQ(rgb(500, 300), 0xFF0000u);
    EXPECT_EQ(rgb(505, 305), 0xFF0000u);
    EXPECT_EQ(rgb(507, 300), 0x000000u);
    EXPECT_FALSE(Logged("Texture not found"));
}

} // namespace
