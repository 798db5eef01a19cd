// The player information overlay over the data set's layout (bin/data): the captions from a
// received record, the unit panels with their figures, and the refill of a standing screen.
#include "game/screens/PlayerInfoScreen.h"

#include "engine/presentation/gui/GUIComponent.h"
#include "engine/presentation/scene/SceneNode.h"
#include "engine/presentation/screens/ScreenManager.h"
#include "game/client/ClientScreens.h"
#include "game/client/PlayerDetailsData.h"
#include "game/model/faces/UnitFaces.h"
#include "game/screens/GameClientScreens.h"
#include "tests/game/screens/LobbyFixture.h"
#include "tests/game/screens/PixelCount.h"
#include "tests/support/BuildPath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::LobbyFixture;
using testsupport::WireBytes;

/// What the received player record holds.
struct Record
{
    // Defaults that Details writes into the wire bytes; tests change single fields to steer one
    // caption.
    std::string name = "Marlow";
    uint16_t level = 7;
    uint64_t experience = 4200;
    uint32_t killed = 31;
    uint32_t lost = 12;
    uint64_t damageTaken = 900;
    uint64_t damageGiven = 2500;
    uint32_t won = 9;
    uint32_t gamesLost = 4;
};

// Helpers that build player details as the handler would and read back the shown captions, the
// unit names and the scene nodes of each unit figure by panel number 1 to 3.
class PlayerInfoFixture : public LobbyFixture
{
protected:
    /// Details as the handler builds them: the record read from hand-made wire bytes, three named
    /// units in the data set's body, face, eyes, hair, undershirt, pants and boots.
    [[nodiscard]] static IntrusivePtr<PlayerDetailsData> Details(const Record& record,
                                                                 const std::vector<std::string>& unitNames)
    {
        // Fields are written in the order the player reader takes them; the record's values sit
        // among fixed numbers and zero fill, and the stream read must consume them in exactly this
        // order.
        WireBytes bytes;
        bytes.U64(700).Fill(14, 0).U64(201).U64(202).U64(203);
        bytes.U8(0).U16(1).U16(2).U64(50).Str(record.name).U8(1);
        bytes.U16(record.level).U64(record.experience).U64(0).U64(0);
        bytes.U32(record.killed).U32(record.lost).U64(record.damageTaken).U64(record.damageGiven);
        bytes.U32(record.won).U32(record.gamesLost).U64(0).U8(0);
        IntrusivePtr<PlayerDetailsData> details = MakeIntrusive<PlayerDetailsData>();
        details->player->Read(*bytes.Stream());
        // unitNames needs one name per unit slot. Every unit gets the same face elements except
        // the first, 1 + slot, and each set must succeed for the figures to be comparable.
        for (size_t slot = 0; slot < details->units.size(); ++slot)
        {
            Unit& unit = *details->units[slot];
            unit.SetName(unitNames[slot]);
            for (const uint32_t element : {1u + static_cast<uint32_t>(slot), 11u, 15u, 61u, 16u, 17u, 18u})
                EXPECT_TRUE(SetFaceElement(unit.GetFace(), element, 0)) << element;
        }
        return details;
    }

    [[nodiscard]] static std::string Caption(const Screen& screen, const std::string& name)
    {
        const IntrusivePtr<GUIComponent> component = screen.FindComponent(name);
        return component ? component->GetCaption() : std::string("<none>");
    }

    [[nodiscard]] static std::string UnitName(const Screen& screen, int n)
    {
        const IntrusivePtr<GUIComponent> panel = screen.FindComponent("unitpanel" + std::to_string(n));
        const IntrusivePtr<GUIComponent> name = panel ? panel->FindChild("unitname") : nullptr;
        return name ? name->GetCaption() : std::string("<none>");
    }

    // Counts only direct children of the face's scene node, and gives 0 when the panel, the face
    // or its node is missing.
    [[nodiscard]] static size_t FigureNodes(const Screen& screen, int n)
    {
        const IntrusivePtr<GUIComponent> panel = screen.FindComponent("unitpanel" + std::to_string(n));
        const IntrusivePtr<GUIComponent> face = panel ? panel->FindChild("unitface") : nullptr;
        if (!face || !face->GetSceneNode())
            return 0;
        const IntrusivePtr<NodeChildren> children = face->GetSceneNode()->GetChildren();
        return children ? children->size() : 0;
    }

    /// The pictures drawn below a node: its sprite descendants, itself included.
    [[nodiscard]] static size_t Sprites(SceneNode& node)
    {
        // Counts this node when it is a sprite, then recurses into every child, so nested layers
        // are all counted.
        size_t count = node.AsSpriteNode() ? 1 : 0;
        if (const IntrusivePtr<NodeChildren> children = node.GetChildren())
            for (SceneNode* child : children->GetSceneNodes())
                count += Sprites(*child);
        return count;
    }

    /// The pictures of unit `n`'s figure (one per drawn layer of its face elements).
    [[nodiscard]] static size_t FigureSprites(const Screen& screen, int n)
    {
        const IntrusivePtr<GUIComponent> panel = screen.FindComponent("unitpanel" + std::to_string(n));
        const IntrusivePtr<GUIComponent> face = panel ? panel->FindChild("unitface") : nullptr;
        return face && face->GetSceneNode() ? Sprites(*face->GetSceneNode()) : 0;
    }

    /// Screens standing (each test starts without any).
    [[nodiscard]] static int Screens() { return ScreenManager::Instance().GetScreenCount(); }
};

// Wide figures are shown by their low 32 bits as signed values: 0x1FFFFFFFE gives -2, 0x100000005
// gives 5, and 0x80000000 gives -2147483648. The rank caption is a dash.
TEST_F(PlayerInfoFixture, TheCaptionsComeFromTheRecordAndTheRankIsADash)
{
    Record record;
    record.experience = 0x1FFFFFFFEull; // low 32 bits: -2
    record.damageTaken = 0x100000005ull;
    record.damageGiven = 0x80000000ull;
    ShowPlayerInfoScreen(Details(record, {"Ash", "Birch", "Cedar"}));
    const IntrusivePtr<Screen> screen = ScreenManager::Instance().FindScreen(PlayerInfoScreen::kName);
    ASSERT_NE(screen, nullptr);

    struct Expected
    {
        const char* component;
        const char* caption;
    };
    const Expected expected[] = {
        {"title", "Marlow"},           {"playerrankvalue", "-"},    {"playerlevelvalue", "7"},
        {"playerexpvalue", "-2"},      {"gamewinsvalue", "9"},      {"gamelostvalue", "4"},
        {"unitkilledvalue", "31"},     {"unitlostvalue", "12"},     {"damagetakenvalue", "5"},
        {"damagegivenvalue", "-2147483648"},
    };
    for (const Expected& e : expected)
        EXPECT_EQ(Caption(*screen, e.component), e.caption) << e.component;
    EXPECT_EQ(UnitName(*screen, 1), "Ash");
    EXPECT_EQ(UnitName(*screen, 2), "Birch");
    EXPECT_EQ(UnitName(*screen, 3), "Cedar");
    for (int n = 1; n <= 3; ++n)
        EXPECT_GT(FigureNodes(*screen, n), 0u) << n;

    // OK closes the screen; frames run until no screen stands or 100 frames pass.
    screen->FindComponent("okbutton")->Click(true);
    for (int frame = 0; frame < 100 && Screens() != 0; ++frame)
        Frame();
    EXPECT_EQ(Screens(), 0);
}

// A second show while the screen stands must refill it in place: still one screen, the same
// object, with the new captions and unit names.
TEST_F(PlayerInfoFixture, ASecondPlayersDetailsRefillTheStandingScreen)
{
    ShowPlayerInfoScreen(Details(Record(), {"Ash", "Birch", "Cedar"}));
    const IntrusivePtr<Screen> first = ScreenManager::Instance().FindScreen(PlayerInfoScreen::kName);
    ASSERT_NE(first, nullptr);
    // The node count of a figure, taken before the refill, is the baseline for the replaced
    // figure.
    const size_t figureNodes = FigureNodes(*first, 2);
    Frame();

    Record other;
    other.name = "Quinn";
    other.level = 3;
    other.won = 1;
    ShowPlayerInfoScreen(Details(other, {"Dune", "Elm", "Fir"}));
    EXPECT_EQ(Screens(), 1);
    EXPECT_EQ(ScreenManager::Instance().FindScreen(PlayerInfoScreen::kName), first);
    EXPECT_EQ(Caption(*first, "title"), "Quinn");
    EXPECT_EQ(Caption(*first, "playerlevelvalue"), "3");
    EXPECT_EQ(Caption(*first, "gamewinsvalue"), "1");
    EXPECT_EQ(UnitName(*first, 1), "Dune");
    EXPECT_EQ(UnitName(*first, 3), "Fir");
    // The old figure was replaced, not drawn over.
    EXPECT_EQ(FigureNodes(*first, 2), figureNodes);
}

// The 80-letter title and the 20-letter unit names must fit their fields, short names stay whole,
// and a cut name ends in "...".
TEST_F(PlayerInfoFixture, LongNamesAreCutToTheirFieldsAndShortOnesStayWhole)
{
    // Twenty of the widest letter is a name team creation allows; a server name may be longer still.
    const std::string wide(20, 'W');
    Record record;
    record.name = std::string(80, 'W');
    ShowPlayerInfoScreen(Details(record, {wide, "Birch", wide}));
    const IntrusivePtr<Screen> screen = ScreenManager::Instance().FindScreen(PlayerInfoScreen::kName);
    ASSERT_NE(screen, nullptr);
    // Drawn width of a caption, and the width its field gives it.
    const auto widths = [](const GUIComponent& component) {
        Vector2 min;
        Vector2 max;
        EXPECT_TRUE(component.GetCaptionNode());
        if (component.GetCaptionNode())
            component.GetCaptionNode()->GetBounds(min, max);
        return std::pair<float, float>(max.x - min.x, static_cast<float>(component.GetWidth()));
    };
    for (int n = 1; n <= 3; ++n)
    {
        const IntrusivePtr<GUIComponent> name = screen->FindComponent("unitpanel" + std::to_string(n))->FindChild("unitname");
        ASSERT_NE(name, nullptr);
        const auto [drawn, field] = widths(*name);
        EXPECT_GT(field, 0.0f) << n;
        EXPECT_LE(drawn, field) << n << ": " << name->GetCaption();
    }
    EXPECT_EQ(UnitName(*screen, 2), "Birch");
    EXPECT_NE(UnitName(*screen, 1), wide) << "the wide name is cut";
    EXPECT_EQ(UnitName(*screen, 1).substr(UnitName(*screen, 1).size() - 3), "...");
    const IntrusivePtr<GUIComponent> title = screen->FindComponent("title");
    const auto [drawn, field] = widths(*title);
    EXPECT_GT(field, 0.0f);
    EXPECT_LE(drawn, field) << title->GetCaption();
}

// The details go through the installed screens' ShowPlayerInfo to the same screen that
// ShowPlayerInfoScreen builds.
TEST_F(PlayerInfoFixture, TheInstalledScreensShowTheDetailsTheHandlerHandsOver)
{
    ClientScreens::Install(std::make_unique<GameClientScreens>());
    ClientScreens::Get().ShowPlayerInfo(Details(Record(), {"Ash", "Birch", "Cedar"}));
    const IntrusivePtr<Screen> screen = ScreenManager::Instance().FindScreen(PlayerInfoScreen::kName);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(Caption(*screen, "title"), "Marlow");
    ClientScreens::Install(nullptr);
}

TEST_F(PlayerInfoFixture, UnknownFaceElementsAreSkippedAndTheRestIsDrawn)
{
    IntrusivePtr<PlayerDetailsData> details = Details(Record(), {"Ash", "Birch", "Cedar"});
    // The first show counts the sprites of unit 1 with every element known; that count is the
    // baseline for the broken face.
    const size_t known = [&] {
        ShowPlayerInfoScreen(details);
        return FigureSprites(*ScreenManager::Instance().FindScreen(PlayerInfoScreen::kName), 1);
    }();
    // A slot naming an element the data set does not have.
    UnitFace& face = details->units[0]->GetFace();
    // Only unit 1's element 61 is replaced, so unit 2 keeps every layer.
    for (uint32_t& element : face.permanent)
        if (element == 61u)
            element = 99999u;
    // No such warning exists before the second show, so the one found afterwards comes from
    // redrawing this face.
    EXPECT_EQ(CountLogged("Invalid face element id: 99999"), 0);
    ShowPlayerInfoScreen(details);
    const IntrusivePtr<Screen> screen = ScreenManager::Instance().FindScreen(PlayerInfoScreen::kName);
    EXPECT_TRUE(Logged("Warning: Invalid face element id: 99999"));
    EXPECT_GT(FigureNodes(*screen, 1), 0u);
    EXPECT_LT(FigureSprites(*screen, 1), known) << "the hair is not drawn";
    EXPECT_EQ(FigureSprites(*screen, 2), known) << "the next unit keeps its hair";
    EXPECT_EQ(UnitName(*screen, 1), "Ash");
}

// Checks regions of the drawn frame: the name, the record block, a white undershirt in a 40 x 50
// box under each of the three panels at x 230, 400 and 570, and the OK button.
TEST_F(PlayerInfoFixture, ThePlayerInformationIsDrawnOverTheLobbyAndSavedAsAPicture)
{
    (void)OpenLobby();
    ShowPlayerInfoScreen(Details(Record(), {"Ash", "Birch", "Cedar"}));
    const std::vector<uint32_t> pixels = DrawFrames(5);
    ASSERT_FALSE(pixels.empty());
    using testsupport::CountPixels;
    // The player's name in pale gold, the record's lines, a figure in each unit panel (the white
    // undershirt) and the golden OK button.
    const auto paleGold = [](testsupport::Rgb c) { return c.r > 0xE0 && c.g > 0xC0 && c.b < 0xC0; };
    const auto white = [](testsupport::Rgb c) { return c.r > 0xE0 && c.g > 0xE0 && c.b > 0xE0; };
    EXPECT_GT(CountPixels(pixels, 360, 90, 440, 110, paleGold), 40) << "the name";
    EXPECT_GT(CountPixels(pixels, 140, 130, 620, 245, testsupport::IsLightText), 400) << "the record";
    for (const int x : {230, 400, 570})
    {
        EXPECT_GT(CountPixels(pixels, x - 20, 350, x + 20, 400, white), 60) << "the figure at " << x;
    }
    EXPECT_GT(CountPixels(pixels, 350, 495, 450, 525, testsupport::IsGold), 1000) << "OK";
    // The directory is created before saving so the picture can be written on a clean build.
    std::filesystem::create_directories(TARVIK_SCREENSHOT_DIR);
    EXPECT_TRUE(hgetest::SaveLastFrame(std::string(TARVIK_SCREENSHOT_DIR) + "/player-info.png"));
}

} // namespace
