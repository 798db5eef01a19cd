// Team creation over the data set (bin/data: layout, name presets, face elements) under SDL's dummy
// video driver: the switcher rows and their wrap-around, the hair colour, the seeded random name, the
// name rule at the accept button, the team request and the quit, and a picture of the screen.
#include "game/screens/MakeTeamScreen.h"

#include "engine/core/Core.h"
#include "engine/presentation/gui/GUIComponent.h"
#include "engine/presentation/screens/MessageBoxScreen.h"
#include "engine/presentation/screens/ScreenManager.h"
#include "engine/presentation/text/LanguageManager.h"
#include "game/client/ClientScreens.h"
#include "game/client/GameClient.h"
#include "game/model/faces/UnitFaceManager.h"
#include "game/model/faces/UnitFaceRepository.h"
#include "game/screens/GameClientScreens.h"
#include "game/screens/TeamNames.h"
#include "tests/engine/core/ServerSession.h"
#include "tests/game/screens/LobbyFixture.h"
#include "tests/game/screens/PixelCount.h"
#include "tests/support/BuildPath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::LobbyFixture;
using testsupport::WireBytes;

constexpr int kBodySlot = 0;
constexpr int kHairSlot = 6;

/// What the test game server's world makes of a new team's body: its team name, the unit names,
/// the faults it finds for the login "newbie" and whether the record ended with the body, as JSON.
[[nodiscard]] std::string WorldVerdict(const std::vector<uint8_t>& body)
{
    std::string hex;
    for (const uint8_t byte : body)
    {
        static constexpr char kDigits[] = "0123456789abcdef";
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 15];
    }
    const std::string command = std::string(TARVIK_PYTHON) + " -c \"import sys, json; sys.path.insert(0, '" +
                                TARVIK_TESTSERVER_DIR + "'); import gamemessages as g, world as w; "
                                "r = g.Reader(bytes.fromhex('" + hex + "')); t = g.decode_new_team(r); "
                                "print(json.dumps([t['team'], [u['name'] for u in t['units']], "
                                "w.World.new_team_faults(t, 'newbie'), r.at_end()]))\"";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        (void)pclose(pipe);
    }
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

class MakeTeamFixture : public LobbyFixture
{
protected:
    void SetUp() override
    {
        LobbyFixture::SetUp();
        GameClient::Instance().SetUserName("newbie");
        std::srand(1);
    }

    /// The screen pushed as its opener does.
    [[nodiscard]] static IntrusivePtr<MakeTeamScreen> Open(int male)
    {
        IntrusivePtr<MakeTeamScreen> screen = MakeIntrusive<MakeTeamScreen>(male);
        ScreenManager::Instance().AddScreen(screen, 0);
        return screen;
    }

    /// The arrow of switcher `index` whose tag is `tag`; null when the row has none.
    [[nodiscard]] static IntrusivePtr<GUIComponent> Arrow(const MakeTeamScreen& screen, int index, int tag)
    {
        const IntrusivePtr<GUIComponent>& label = screen.GetSwitcher(index).label;
        if (!label)
            return nullptr;
        for (const IntrusivePtr<GUIComponent>& child : label->GetChildren())
            if (child->GetType() == GUIButton && child->GetUserData() == tag)
                return child;
        return nullptr;
    }

    static void Click(const IntrusivePtr<GUIComponent>& component)
    {
        ASSERT_NE(component, nullptr);
        component->Click(true);
    }

    static void SetName(const MakeTeamScreen& screen, const std::string& name)
    {
        screen.FindComponent("editunitname")->SetCaption(name);
    }

    [[nodiscard]] static uint32_t Slot(const MakeTeamScreen& screen, int slot)
    {
        return screen.GetTeam().faces[static_cast<size_t>(screen.GetCurrentUnit())].permanent[static_cast<size_t>(slot)];
    }

    /// The information boxes standing over the screen.
    [[nodiscard]] static bool InfoBoxShown() { return ScreenManager::Instance().FindScreen("PopupScreen") != nullptr; }
};

TEST_F(MakeTeamFixture, TheSwitchersListTheGendersElementsAndEachNonEmptyOneGetsARow)
{
    struct Case
    {
        int male;
        std::vector<uint32_t> hair;
        std::vector<uint32_t> bodies;
        const char* presetFile;
    };
    const Case cases[] = {
        {1, {61}, {1, 3}, MakeTeamScreen::kMalePresetFile},
        {0, {71}, {2, 3}, MakeTeamScreen::kFemalePresetFile},
    };
    for (const Case& c : cases)
    {
        const IntrusivePtr<MakeTeamScreen> screen = Open(c.male);
        ASSERT_TRUE(screen->IsReady());
        EXPECT_EQ(screen->GetGender(), c.male != 0 ? 1 : 2);
        EXPECT_EQ(screen->GetSwitcher(0).values, c.hair);
        EXPECT_EQ(screen->GetSwitcher(1).values, (std::vector<uint32_t>{0, 1, 2}));
        EXPECT_EQ(screen->GetSwitcher(2).values, c.bodies);
        EXPECT_EQ(screen->GetSwitcher(3).values, (std::vector<uint32_t>{16, 26}));
        EXPECT_EQ(screen->GetSwitcher(4).values, (std::vector<uint32_t>{17, 27}));
        EXPECT_EQ(screen->GetSwitcher(5).values, (std::vector<uint32_t>{18}));
        EXPECT_EQ(screen->GetNamePresets(), MakeTeamScreen::LoadNamePresets(c.presetFile));
        EXPECT_FALSE(screen->GetNamePresets().empty());
        for (int i = 0; i < MakeTeamScreen::kSwitcherCount; ++i)
        {
            const IntrusivePtr<GUIComponent>& label = screen->GetSwitcher(i).label;
            ASSERT_NE(label, nullptr) << i;
            EXPECT_FLOAT_EQ(label->GetPosition().y, MakeTeamScreen::kRowHeight * static_cast<float>(i)) << i;
            EXPECT_NE(Arrow(*screen, i, -(i + 1)), nullptr) << i;
            EXPECT_NE(Arrow(*screen, i, i + 1), nullptr) << i;
        }
        // The face fits the gender: hair of the gender's style, a body of the list.
        const uint32_t hair = Slot(*screen, kHairSlot);
        EXPECT_EQ(hair - hair % 10, c.hair.front() - 1) << hair;
        EXPECT_NE(std::find(c.bodies.begin(), c.bodies.end(), Slot(*screen, kBodySlot)), c.bodies.end());
        ScreenManager::DestroyInstance();
    }
}

TEST_F(MakeTeamFixture, ASwitcherWithoutElementsGetsNoRowAndTheRowsBelowMoveUp)
{
    // The data set's bodies and hair, and clothes without any undershirt.
    const std::string folder = testsupport::TestFolder() + "/faces";
    std::filesystem::create_directories(folder);
    for (const char* file : {"bodies.xml", "hair.xml"})
        std::filesystem::copy_file(std::string("data/prototype/faceelement/") + file, folder + "/" + file);
    ASSERT_TRUE(testsupport::WriteTextFile(folder + "/clothes.xml", R"(<group>
  <unitfaceelement><id>17</id><forgender>0</forgender><category>10</category><lifetime>0</lifetime><part><type>19</type><visual>data/object/packed/pants_blue.xml</visual></part></unitfaceelement>
  <unitfaceelement><id>18</id><forgender>0</forgender><category>9</category><lifetime>0</lifetime><part><type>13</type><visual>data/object/packed/shoes_black.xml</visual></part></unitfaceelement>
</group>)"));
    UnitFaceRepository::Instance().LoadDirectory(folder);

    const IntrusivePtr<MakeTeamScreen> screen = Open(1);
    EXPECT_TRUE(screen->GetSwitcher(3).values.empty());
    EXPECT_EQ(screen->GetSwitcher(3).label, nullptr);
    const float rowOf[] = {0, 1, 2, -1, 3, 4};
    for (int i : {0, 1, 2, 4, 5})
    {
        ASSERT_NE(screen->GetSwitcher(i).label, nullptr) << i;
        EXPECT_FLOAT_EQ(screen->GetSwitcher(i).label->GetPosition().y, MakeTeamScreen::kRowHeight * rowOf[i]) << i;
    }
    // Its arrows' tags step nothing, and the undershirt slot stays empty.
    screen->Step(4);
    screen->Step(-4);
    EXPECT_EQ(Slot(*screen, 7), 0u);
    EXPECT_EQ(Slot(*screen, 10), 17u);
    UnitFaceRepository::DestroyInstance();
}

TEST_F(MakeTeamFixture, TheArrowsWrapAroundAndSetTheShownElement)
{
    const IntrusivePtr<MakeTeamScreen> screen = Open(1);
    const int body = 2;
    // From the first body (1) left wraps to the last (3), right from the last back to the first.
    while (screen->GetSwitcher(body).position != 0)
        Click(Arrow(*screen, body, body + 1));
    EXPECT_EQ(Slot(*screen, kBodySlot), 1u);
    Click(Arrow(*screen, body, -(body + 1)));
    EXPECT_EQ(screen->GetSwitcher(body).position, 1);
    EXPECT_EQ(Slot(*screen, kBodySlot), 3u);
    EXPECT_EQ(screen->GetSwitcher(body).label->GetCaption(), "Dark body");
    Click(Arrow(*screen, body, body + 1));
    EXPECT_EQ(screen->GetSwitcher(body).position, 0);
    EXPECT_EQ(Slot(*screen, kBodySlot), 1u);
    EXPECT_EQ(screen->GetSwitcher(body).label->GetCaption(), "Light body");

    // A list of one stays where it is either way.
    Click(Arrow(*screen, 5, 6));
    Click(Arrow(*screen, 5, -6));
    EXPECT_EQ(screen->GetSwitcher(5).position, 0);
    // Tags of no switcher change nothing.
    const NewTeam before = screen->GetTeam();
    for (const int tag : {0, 7, -7, 100})
        screen->Step(tag);
    EXPECT_EQ(screen->GetTeam().faces[0].permanent, before.faces[0].permanent);
}

TEST_F(MakeTeamFixture, TheHairColourChangesTheHairElementOfTheFigure)
{
    const IntrusivePtr<MakeTeamScreen> screen = Open(1);
    while (screen->GetSwitcher(1).position != 0)
        Click(Arrow(*screen, 1, 2));
    const IntrusivePtr<UnitFaceManager> before = screen->GetFigure();
    struct Step
    {
        int tag;
        uint32_t hair;
        const char* colourCaption;
        const char* hairCaption;
    };
    const Step steps[] = {
        {2, 62, "Medium", "Short brown hair"},
        {2, 63, "Light", "Short blond hair"},
        {2, 61, "Dark", "Short black hair"},
        {-2, 63, "Light", "Short blond hair"},
    };
    for (const Step& step : steps)
    {
        Click(Arrow(*screen, 1, step.tag));
        EXPECT_EQ(Slot(*screen, kHairSlot), step.hair);
        EXPECT_EQ(screen->GetSwitcher(1).label->GetCaption(), step.colourCaption);
        EXPECT_EQ(screen->GetSwitcher(0).label->GetCaption(), step.hairCaption);
    }
    // The figure was made anew for the changed face.
    EXPECT_NE(screen->GetFigure(), before);
    EXPECT_NE(screen->GetFigure(), nullptr);
}

TEST_F(MakeTeamFixture, ARandomNameIsAPresetTheRuleTakesDrawnFromTheSeededRand)
{
    const IntrusivePtr<MakeTeamScreen> screen = Open(1);
    const std::vector<std::string>& presets = screen->GetNamePresets();
    ASSERT_FALSE(presets.empty());
    // Some presets break the rule: they must never come out.
    size_t broken = 0;
    for (const std::string& name : presets)
        broken += IsAllowedUnitName(name, {}) ? 0 : 1;
    EXPECT_GE(broken, 3u);

    for (const unsigned seed : {1u, 2u, 17u, 4242u, 99991u})
    {
        std::srand(seed);
        screen->RandomName();
        const std::string picked = screen->FindComponent("editunitname")->GetCaption();
        // The same draws by hand: rand() modulo the count until a name the rule takes.
        std::srand(seed);
        std::string expected;
        do
            expected = presets[static_cast<size_t>(std::rand()) % presets.size()];
        while (!IsAllowedUnitName(expected, {}));
        EXPECT_EQ(picked, expected) << seed;
    }
}

// A preset file that is missing or whose first element is no "namepreset" is logged and gives no
// names. Team creation over such a file offers no random name, and accepting the empty name shows the
// information box with the text that says what is wrong.
TEST_F(MakeTeamFixture, AnInvalidNamePresetIsLoggedAndLeavesTheNameToThePlayer)
{
    namespace fs = std::filesystem;
    const std::string presets = testsupport::TestFolder() + "/presets/";
    struct Case
    {
        const char* file;
        const char* text; ///< null: no such file
    };
    const Case cases[] = {
        {"missing.xml", nullptr},
        {"wrongroot.xml", "<?xml version=\"1.0\"?>\n<names><name>Ash</name></names>\n"},
        {"empty.xml", ""},
        {"plain.xml", "Ash, Birch"},
    };
    for (const Case& c : cases)
    {
        const std::string path = presets + c.file;
        if (c.text)
        {
            ASSERT_TRUE(testsupport::WriteTextFile(path, c.text));
        }
        EXPECT_TRUE(MakeTeamScreen::LoadNamePresets(path).empty()) << c.file;
        EXPECT_EQ(CountLogged("Warning: Invalid name preset: " + path), 1) << c.file;
    }

    // An installation of its own: the data set, but male names whose root is wrong.
    const fs::path data = fs::current_path() / "data";
    const fs::path install = testsupport::TestFolder() + "/install";
    fs::create_directories(install / "data" / "preset");
    for (const fs::directory_entry& entry : fs::directory_iterator(data))
        if (entry.path().filename() != "preset")
            fs::create_directory_symlink(entry.path(), install / "data" / entry.path().filename());
    for (const fs::directory_entry& entry : fs::directory_iterator(data / "preset"))
        if (entry.path().filename() != "male-unitname.xml")
            fs::create_symlink(entry.path(), install / "data" / "preset" / entry.path().filename());
    ASSERT_TRUE(testsupport::WriteTextFile((install / "data" / "preset" / "male-unitname.xml").string(),
                                           "<?xml version=\"1.0\"?>\n<names><name>Ash</name></names>\n"));
    fs::current_path(install);

    const IntrusivePtr<MakeTeamScreen> screen = Open(1);
    ASSERT_TRUE(screen->IsReady());
    EXPECT_TRUE(screen->GetNamePresets().empty());
    EXPECT_EQ(CountLogged("Warning: Invalid name preset: " + std::string(MakeTeamScreen::kMalePresetFile)), 1);
    EXPECT_EQ(screen->FindComponent("editunitname")->GetCaption(), "");
    screen->RandomName();
    EXPECT_EQ(screen->FindComponent("editunitname")->GetCaption(), "") << "nothing to draw from";

    screen->FindComponent("okbutton")->Click(true);
    const IntrusivePtr<MessageBoxScreen> box =
        DynamicPointerCast<MessageBoxScreen>(ScreenManager::Instance().FindScreen("PopupScreen"));
    ASSERT_TRUE(box);
    const std::string text = LanguageManager::Instance().GetText("Screen.MakeTeam.nexterror");
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(box->GetText(), text);
    EXPECT_FALSE(box->FindComponent("messagetext")->GetCaption().empty());
    EXPECT_EQ(screen->GetCurrentUnit(), 0);
    EXPECT_TRUE(SentIds().empty());
}

TEST_F(MakeTeamFixture, TheAcceptButtonAppliesTheNameRuleUnitByUnit)
{
    const IntrusivePtr<MakeTeamScreen> screen = Open(1);
    const IntrusivePtr<GUIComponent> ok = screen->FindComponent("okbutton");
    const IntrusivePtr<GUIComponent> arrow = screen->FindComponent("arrow");
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->GetPosition().x, screen->FindComponent("unit1")->GetPosition().x - 90.0f);

    struct Attempt
    {
        const char* name;
        int unitAfter; // the unit being edited afterwards
        bool refused;
    };
    const Attempt attempts[] = {
        {"", 0, true},         {"Ash Tree", 0, true}, {"Ash.", 0, true}, {"Ren\xc3\xa9", 0, true},
        {"Ash_1", 1, false},   {"Ash_1", 1, true},    {"ash_1", 2, false},
    };
    for (const Attempt& attempt : attempts)
    {
        SetName(*screen, attempt.name);
        ok->Click(true);
        EXPECT_EQ(InfoBoxShown(), attempt.refused) << attempt.name;
        EXPECT_EQ(screen->GetCurrentUnit(), attempt.unitAfter) << attempt.name;
        if (const IntrusivePtr<Screen> box = ScreenManager::Instance().FindScreen("PopupScreen"))
            (void)ScreenManager::Instance().RemoveScreen(box);
    }
    EXPECT_EQ(screen->GetTeam().unitNames[0], "Ash_1");
    EXPECT_EQ(screen->GetTeam().unitNames[1], "ash_1");
    EXPECT_EQ(screen->FindComponent("unit1")->GetCaption(), "Ash_1");
    EXPECT_EQ(screen->FindComponent("unit2")->GetCaption(), "ash_1");
    // The marker stands at the third unit and a fresh random name waits in the edit box.
    EXPECT_EQ(arrow->GetPosition().x, screen->FindComponent("unit3")->GetPosition().x - 90.0f);
    const std::string offered = screen->FindComponent("editunitname")->GetCaption();
    EXPECT_TRUE(IsAllowedUnitName(offered, {"Ash_1", "ash_1"})) << offered;
    // The third unit cannot take the second one's name either.
    SetName(*screen, "ash_1");
    ok->Click(true);
    EXPECT_TRUE(InfoBoxShown());
    EXPECT_EQ(screen->GetCurrentUnit(), 2);
    EXPECT_TRUE(SentIds().empty());
}

TEST_F(MakeTeamFixture, TheThirdAcceptedUnitSendsTheTeamOnceUnderTheLoginName)
{
    const IntrusivePtr<MakeTeamScreen> screen = Open(0);
    const IntrusivePtr<GUIComponent> ok = screen->FindComponent("okbutton");
    const char* names[] = {"Kira", "Lark", "Wren-3"};
    for (const char* name : names)
    {
        SetName(*screen, name);
        ok->Click(true);
    }
    ASSERT_EQ(SentIds(), (std::vector<int>{13}));
    EXPECT_TRUE(screen->IsTeamSent());
    const NewTeam& team = screen->GetTeam();
    EXPECT_EQ(team.teamName, "newbie");

    // The body by hand: the team name, then each unit's name and its 208-byte face record.
    WireBytes expected;
    expected.Str("newbie");
    for (size_t unit = 0; unit < 3; ++unit)
    {
        expected.Str(names[unit]);
        const UnitFace& face = team.faces[unit];
        for (const uint32_t id : face.permanent)
            expected.U32(id);
        for (const uint32_t id : face.temporary)
            expected.U32(id);
        for (const uint64_t end : face.expiry)
            expected.U64(end);
        // Women's looks: a woman's hair, a body for women or both, dressed in every slot switched.
        EXPECT_EQ(face.permanent[kHairSlot] / 10, 7u) << unit;
        EXPECT_NE(face.permanent[kBodySlot], 1u) << unit;
        for (const int slot : {0, 6, 7, 9, 10})
            EXPECT_NE(face.permanent[static_cast<size_t>(slot)], 0u) << unit << " " << slot;
    }
    EXPECT_EQ(WireBytes::Contents(*m_sent.front()->GetBody()), expected.Bytes());
    // The world server reads it exactly and finds nothing wrong with it.
    EXPECT_EQ(WorldVerdict(expected.Bytes()), R"(["newbie", ["Kira", "Lark", "Wren-3"], [], true])");

    // Another click while the answer is on its way sends nothing more.
    SetName(*screen, "Zia_K");
    ok->Click(true);
    EXPECT_EQ(SentIds(), (std::vector<int>{13}));
}

TEST_F(MakeTeamFixture, QuitLogsOutAndShutsTheProgramDown)
{
    // A real connection: the logout goes only while one stands.
    GameClient::Instance().m_sendHook = nullptr;
    const std::string messages = testsupport::TestFolder() + "/messages.jsonl";
    testsupport::ServerSession server;
    ASSERT_TRUE(server.Start({}, {"--messages", messages}));
    ASSERT_TRUE(GameClient::Instance().Connect("127.0.0.1", server.Port()));

    const IntrusivePtr<MakeTeamScreen> screen = Open(1);
    EXPECT_FALSE(Logged("Core shutdown"));
    Click(screen->FindComponent("exitbutton"));
    EXPECT_TRUE(Logged("Core shutdown"));
    GameClient::Instance().Disconnect();
    EXPECT_EQ(server.Finish(), 0);
    const std::string received = testsupport::ReadTextFile(messages);
    EXPECT_NE(received.find("\"id\": 18, \"name\": \"Logout\""), std::string::npos) << received;
}

TEST_F(MakeTeamFixture, TheSwitchStandsTheScreenBehindTheFadeForTheAccountsGender)
{
    ClientScreens::Install(std::make_unique<GameClientScreens>());
    GameClient::Instance().GetAuthorizationInfo().m_male = 0;
    ClientScreens::Get().SwitchToMakeTeamScreen();
    EXPECT_TRUE(GameClient::Instance().IsHeld());
    for (int frame = 0; frame < 120 && !ScreenManager::Instance().FindScreen("MakeTeamScreen"); ++frame)
        Frame();
    const IntrusivePtr<MakeTeamScreen> screen =
        DynamicPointerCast<MakeTeamScreen>(ScreenManager::Instance().FindScreen("MakeTeamScreen"));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetGender(), 2);
    EXPECT_FALSE(GameClient::Instance().IsHeld());
    ClientScreens::Install(nullptr);
}

TEST_F(MakeTeamFixture, TeamCreationIsSavedAsAPicture)
{
    const IntrusivePtr<MakeTeamScreen> screen = Open(1);
    SetName(*screen, "Corvin");
    screen->FindComponent("okbutton")->Click(true);
    const std::vector<uint32_t> pixels = DrawFrames(5);
    ASSERT_FALSE(pixels.empty());
    using testsupport::CountPixels;
    // The switcher rows: white names on the left, the chosen elements in yellow between the arrows.
    EXPECT_GT(CountPixels(pixels, 180, 270, 280, 465, testsupport::IsLightText), 300) << "switcher names";
    const auto yellow = [](testsupport::Rgb c) { return c.r > 0xC0 && c.g > 0xC0 && c.b < 0x60; };
    EXPECT_GT(CountPixels(pixels, 340, 270, 500, 465, yellow), 500) << "switcher values";
    // The accepted first unit and the second one being made stand in their panels; the third is empty.
    const auto skin = [](testsupport::Rgb c) { return c.r > 0xC0 && c.g > 0x90 && c.b > 0x70 && c.r > c.b + 0x30; };
    EXPECT_GT(CountPixels(pixels, 160, 105, 200, 175, skin), 30) << "first figure";
    EXPECT_GT(CountPixels(pixels, 380, 105, 420, 175, skin), 30) << "second figure";
    const auto lit = [](testsupport::Rgb c) { return c.r > 0x60; };
    EXPECT_EQ(CountPixels(pixels, 550, 80, 690, 220, lit), 0) << "third panel";
    EXPECT_GT(CountPixels(pixels, 640, 553, 760, 578, testsupport::IsGold), 1000) << "the accept button";
    std::filesystem::create_directories(TARVIK_SCREENSHOT_DIR);
    EXPECT_TRUE(hgetest::SaveLastFrame(std::string(TARVIK_SCREENSHOT_DIR) + "/make-team.png"));
}

// The marker beside the unit being edited stands out from the dark screen behind it.
TEST_F(MakeTeamFixture, TheCurrentUnitsMarkerIsLightOnTheDarkScreen)
{
    const IntrusivePtr<MakeTeamScreen> screen = Open(1);
    const IntrusivePtr<GUIComponent> arrow = screen->FindComponent("arrow");
    ASSERT_NE(arrow, nullptr);
    const std::vector<uint32_t> pixels = DrawFrames(5);
    ASSERT_FALSE(pixels.empty());
    ASSERT_TRUE(arrow->GetCaptionNode());
    Vector2 min;
    Vector2 max;
    arrow->GetCaptionNode()->GetBounds(min, max);
    const Vector3& at = arrow->GetCaptionNode()->GetWorldPosition();
    ASSERT_GT(max.x - min.x, 10.0f) << "a marker to see";
    int light = 0;
    int dark = 0;
    for (int y = static_cast<int>(at.y + min.y); y < static_cast<int>(at.y + max.y); ++y)
        for (int x = static_cast<int>(at.x + min.x); x < static_cast<int>(at.x + max.x); ++x)
        {
            const uint32_t pixel = pixels[static_cast<size_t>((y + 300) * 800 + x + 400)];
            const uint32_t luminance = ((pixel >> 16 & 0xFF) * 299 + (pixel >> 8 & 0xFF) * 587 + (pixel & 0xFF) * 114) / 1000;
            light += luminance > 0xB0;
            dark += luminance < 0x50;
        }
    // The ground around the marker is dark; a good part of the marker itself is light.
    EXPECT_GT(dark, 0);
    EXPECT_GT(light, static_cast<int>((max.x - min.x) * (max.y - min.y)) / 8);
}

} // namespace
