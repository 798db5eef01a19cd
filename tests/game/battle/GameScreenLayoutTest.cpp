// The battle screen's data: its layout as the engine's layout reader builds it, the texts, icons,
// node files and sounds the battle names, and one drawn picture of the screen's frame.
#include "engine/core/Rng.h"
#include "engine/presentation/gui/GUIComponent.h"
#include "engine/presentation/gui/TextBox.h"
#include "engine/presentation/nodes/NodeManager.h"
#include "engine/presentation/scene/Application.h"
#include "engine/presentation/scene/Node.h"
#include "engine/presentation/text/IconManager.h"
#include "engine/presentation/text/LanguageManager.h"
#include "engine/presentation/text/Languages.h"
#include "game/battle/Minimap.h"
#include "game/model/map/LevelGenerator.h"
#include "game/model/map/MapItem.h"
#include "game/model/map/MapObject.h"
#include "game/model/map/MapPrototypeRepository.h"
#include "game/model/map/MapSetting.h"
#include "game/model/map/MapView.h"
#include "tests/engine/presentation/ScreenFixture.h"
#include "tests/support/BuildPath.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

namespace {

using testsupport::ScreenFixture;
using testsupport::TestScreen;

/// Every component the battle screen and its toolbar find by name in "/gui/gamescreen.xml".
const std::vector<std::string> kLookedUpComponents = {
    "toolbar",         "debugmsg",        "chatbutton",       "chatroot",         "quitbutton",
    "optionsbutton",   "nextunitbutton",  "closechatbutton",  "value_ap",         "value_ap_counter",
    "weaponslot1",     "weaponslot2",     "weaponslot2hint",  "weaponslot2frame", "endbutton",
    "inventorybutton", "swapweaponbutton", "secondweaponicon", "inputbox",        "editbox",
    "cinema",
};

/// Components the screen binds a click to: they must take the mouse.
const std::vector<std::string> kClickedComponents = {
    "quitbutton", "optionsbutton", "nextunitbutton", "closechatbutton", "chatbutton",
    "endbutton",  "inventorybutton", "swapweaponbutton", "weaponslot1",
};

class GameScreenLayoutDummyVideo : public ScreenFixture
{
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        ASSERT_TRUE(testsupport::EnterProgramFolder());
    }

    void TearDown() override
    {
        MapView::DestroyInstance();
        MapPrototypeRepository::DestroyInstance();
        ScreenFixture::TearDown();
    }

    /// Whether a component takes the mouse at the screen point.
    [[nodiscard]] static bool Hits(const GUIComponent& component, float x, float y)
    {
        return component.HitTest(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
    }
};

TEST_F(GameScreenLayoutDummyVideo, TheLayoutHoldsEveryComponentTheBattleLooksUp)
{
    const IntrusivePtr<TestScreen> screen = Load("gamescreen.xml");
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->GetName(), "GameScreen");
    for (const std::string& name : kLookedUpComponents)
        EXPECT_TRUE(screen->FindComponent(name)) << name;
    for (const std::string& name : kClickedComponents)
    {
        const IntrusivePtr<GUIComponent> component = screen->GetRootComponent()->FindChild(name);
        ASSERT_TRUE(component) << name;
        EXPECT_EQ(component->GetType(), GUIButton) << name;
        EXPECT_GT(component->GetWidth(), 0) << name;
        EXPECT_GT(component->GetHeight(), 0) << name;
    }

    // No two of them overlap: a click always has one meaning.
    const auto rect = [&](const std::string& name) {
        const GUIComponent& c = *screen->GetRootComponent()->FindChild(name);
        const Vector3& at = c.GetSceneNode()->GetWorldPosition();
        const float x = at.x + static_cast<float>(c.GetCenterOffset().first);
        const float y = at.y + static_cast<float>(c.GetCenterOffset().second);
        const float w = static_cast<float>(c.GetWidth()) / 2.0f;
        const float h = static_cast<float>(c.GetHeight()) / 2.0f;
        return std::array<float, 4>{x - w, y - h, x + w, y + h};
    };
    for (size_t i = 0; i < kClickedComponents.size(); ++i)
        for (size_t j = i + 1; j < kClickedComponents.size(); ++j)
        {
            const auto a = rect(kClickedComponents[i]);
            const auto b = rect(kClickedComponents[j]);
            const bool apart = a[2] <= b[0] || b[2] <= a[0] || a[3] <= b[1] || b[3] <= a[1];
            EXPECT_TRUE(apart) << kClickedComponents[i] << " and " << kClickedComponents[j];
        }

    // The chat input: hidden until opened, its edit box inside it.
    const IntrusivePtr<GUIComponent> input = screen->GetRootComponent()->FindChild("inputbox");
    ASSERT_TRUE(input);
    EXPECT_FALSE(input->IsVisible());
    const IntrusivePtr<GUIComponent> edit = input->FindChild("editbox");
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->GetType(), GUIEditBox);
    // The second weapon slot slides with its frame.
    const IntrusivePtr<GUIComponent> frame = screen->GetRootComponent()->FindChild("weaponslot2frame");
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->FindChild("weaponslot2"));
    // The unit's parts of the panel hide with the toolbar.
    const IntrusivePtr<GUIComponent> toolbar = screen->GetRootComponent()->FindChild("toolbar");
    ASSERT_TRUE(toolbar);
    for (const char* name : {"value_ap", "value_ap_counter", "weaponslot1", "weaponslot2hint", "weaponslot2frame",
                             "endbutton", "inventorybutton", "swapweaponbutton", "secondweaponicon"})
        EXPECT_TRUE(toolbar->FindChild(name)) << name;

    // Captions are texts of the language, not keys.
    for (const char* name : {"quitbutton", "optionsbutton", "endbutton", "chatbutton"})
    {
        const std::string caption = screen->GetRootComponent()->FindChild(name)->GetCaption();
        EXPECT_FALSE(caption.empty()) << name;
        EXPECT_NE(caption.front(), '$') << name << ": " << caption;
    }

    // The ten item buttons the toolbar makes at (210 + 42 i, 5) on its node, 38 x 66: inside the
    // screen, over no other component, on the toolbar down to the bottom band where the map scrolls
    // (the buttons take the mouse there themselves).
    const Vector3& origin = toolbar->GetSceneNode()->GetWorldPosition();
    for (int i = 0; i < 10; ++i)
    {
        const float x = origin.x + 210.0f + 42.0f * static_cast<float>(i);
        const float y = origin.y + 5.0f;
        for (const auto& [dx, dy] : {std::pair{0.0f, 0.0f}, {-18.0f, -32.0f}, {18.0f, -32.0f}, {-18.0f, 32.0f},
                                     {18.0f, 32.0f}})
        {
            const float px = x + dx;
            const float py = y + dy;
            EXPECT_TRUE(px > -400.0f && px < 400.0f && py > -300.0f && py < 300.0f) << "button " << i;
            EXPECT_EQ(Hits(*toolbar, px, py), py < 280.0f) << "button " << i;
            for (const IntrusivePtr<GUIComponent>& other : screen->GetRootComponent()->FindComponentsAt(
                     static_cast<int>(std::lround(px)), static_cast<int>(std::lround(py))))
                EXPECT_EQ(other, toolbar) << "button " << i << " lies over " << other->GetName();
        }
    }

    for (const std::string& line : m_log->Messages())
        EXPECT_TRUE(line.find("Error:") == std::string::npos && line.find("Warning:") == std::string::npos) << line;
}

// What the battle and its screen name besides the layout: the texts in both languages, the player
// list's and the action point display's icons, the node files and the sounds.
TEST_F(GameScreenLayoutDummyVideo, TheBattleScreensTextsIconsNodesAndSoundsAreShipped)
{
    for (int language : {LanguageEnglish, LanguageRussian})
    {
        LanguageManager& languages = LanguageManager::Instance();
        ASSERT_TRUE(languages.SwitchLanguage(language)) << language;
        for (const char* key : {"Screen.Game.quitpopup", "Screen.Game.endturnpopup", "Screen.Game.saytoall",
                                "Screen.Game.saytofriend"})
            EXPECT_FALSE(languages.GetText(key).empty()) << language << " " << key;
        for (const char* icon :
             {"ownunit", "friendunit", "ap_common", "ap_common_h", "ap_move", "ap_move_h", "ap_void"})
            EXPECT_TRUE(IconManager::Instance().FindIcon(icon)) << language << " " << icon;
        LanguageManager::DestroyInstance();
        IconManager::DestroyInstance();
    }
    for (const char* file : {"/object/select.xml", "/gui/component/btn-small-create.xml",
                             "/gui/component/btn-toolbar-create.xml", "/gui/component/btn-toolbar-disable.xml",
                             "/gui/component/btn-toolbar-mousein.xml", "/object/status/upgrade_gui_icon_optic.xml",
                             "/object/status/upgrade_gui_icon_subsword.xml",
                             "/object/status/upgrade_gui_icon_subgrenade.xml"})
        EXPECT_TRUE(NodeManager::Instance().CreateNode(file, 0)) << file;
    for (const char* sound : {"data/sound/combatstarted.ogg", "data/sound/window_moves_in.ogg"})
        EXPECT_TRUE(std::filesystem::is_regular_file(sound)) << sound;
}

// The frame drawn over a plain ground with a selection marker, with the village's minimap in its
// corner, the chat open and a player list as the screen makes them:
// "screenshots/battle-screen-layout.png" for a person to look at.
TEST_F(GameScreenLayoutDummyVideo, TheBattleScreenIsDrawnAndSavedAsAPicture)
{
    const IntrusivePtr<TestScreen> screen = Load("gamescreen.xml");
    ASSERT_TRUE(screen);
    ScreenManager::Instance().AddScreen(screen, 0);

    IntrusivePtr<Node> ground = CreateColoredBoxNode(800.0f, 600.0f, 0xFF4A5A34u);
    ground->SetLayer(1, false);
    ASSERT_TRUE(Application::Instance().AddToRenderList(ground, true, true));
    // The selection marker on a cell of the map.
    const IntrusivePtr<Node> marker = NodeManager::Instance().CreateNode("/object/select.xml", 0);
    ASSERT_TRUE(marker);
    marker->SetPosition(Vector3(120.0f, -150.0f, -1.0f), true);
    marker->SetLayer(1, true);
    ASSERT_TRUE(Application::Instance().AddToRenderList(marker, true, true));

    const IntrusivePtr<MapSetting> setting = MapPrototypeRepository::Instance().FindSetting(3);
    ASSERT_TRUE(setting);
    Rng rng;
    rng.SetSeed(7);
    std::vector<IntrusivePtr<MapDynamicObject>> dynamicObjects;
    const IntrusivePtr<Minimap> minimap = MakeIntrusive<Minimap>(GenerateMap(*setting, rng, dynamicObjects));
    const IntrusivePtr<Node> view = minimap->CloneNode();
    ASSERT_TRUE(view);
    view->SetPosition(Vector3(-300.0f, -200.0f, -1.0f), true);
    view->SetRotation(std::numbers::pi_v<float> * -0.25f, true);
    view->SetScaleUniform(120.0f / static_cast<float>(std::max(setting->GetWidth(), setting->GetHeight())));
    view->SetLayer(screen->m_layer, true);
    ASSERT_TRUE(Application::Instance().AddToRenderList(view, true, true));

    const IntrusivePtr<GUIComponent> input = screen->FindComponent("inputbox");
    ASSERT_TRUE(input);
    input->SetCaption(LanguageManager::Instance().GetText("Screen.Game.saytoall"));
    input->SetVisible(true);
    input->FindChild("editbox")->SetCaption("meet at the well");
    const IntrusivePtr<GUIComponent> chat = screen->FindComponent("chatroot");
    ASSERT_TRUE(chat);
    chat->SetVisible(true);
    const IntrusivePtr<TextBox> chatBox = MakeIntrusive<TextBox>(chat, 600, 166, 0, 1, 0.0f);
    // Opaque backings: the text box's rows take on its background's alpha.
    chatBox->SetBackgroundColor(0xFF1A232Au);
    chatBox->AddLine("#{!0xFF00FF00}Arden#{!0xFFFEFEBA}: flank them through the village");
    chatBox->AddLine("#{!0xFF2C95FE}Bryn#{!0xFFFEFEBA}: I hold the fence");
    const IntrusivePtr<TextBox> players = MakeIntrusive<TextBox>(screen->GetRootComponent(), 110, 300, 1, 2, 0.0f);
    players->SetBackgroundColor(0xFF1A232Au);
    players->SetPosition(Vector3(340.0f, -150.0f, 0.0f));
    players->AddLine("01:25 #{ownunit}#{!0xFF00FF00}Arden");
    players->AddLine("#{friendunit}#{!0xFF2C95FE}Bryn");
    players->AddLine("#{!0xFFFFCC00}Cole");
    players->AddLine("(disconnected) #{!0xFFFE7474}Dana");
    screen->FindComponent("value_ap_counter")->SetCaption("7");
    // The second weapon's frame where it slides to while the swap button is hovered.
    const IntrusivePtr<Node>& frame = screen->FindComponent("weaponslot2frame")->GetSceneNode();
    frame->SetPosition(Vector3(frame->GetPosition().x, -82.0f, 5.0f), true);
    screen->FindComponent("value_ap")->SetCaption(
        "#{ap_common}#{ap_common}#{ap_common}#{ap_common_h}#{ap_common_h}#{ap_move}#{ap_move_h}#{ap_void}");
    screen->FindComponent("debugmsg")->SetCaption("31 : 17");

    hgetest::InjectMouseMove(400 + 120, 300 + 60);
    const std::vector<uint32_t> pixels = DrawFrames(5);
    ASSERT_FALSE(pixels.empty());
    const int width = 800;
    const auto pixel = [&](int x, int y) { return pixels[static_cast<size_t>(y * width + x)] & 0xFFFFFFu; };
    const auto red = [&](int x, int y) { return (pixel(x, y) >> 16) & 0xFFu; };
    const auto blue = [&](int x, int y) { return pixel(x, y) & 0xFFu; };
    // Pixels of the picture: (x + 400, y + 300) of the screen's point (x, y). The map's ground shows
    // in the middle; the toolbar is a dark band along the bottom under a golden rim; the end-turn
    // button is golden; the player list's own-player icon is green.
    EXPECT_EQ(pixel(400 + 200, 300 - 150), 0x4A5A34u);
    // The marker is a diamond: bright at its middle, ground at the corners of its box.
    EXPECT_GT(red(400 + 120, 300 - 150), 0xA0u);
    EXPECT_EQ(pixel(400 + 120 - 27, 300 - 150 - 13), 0x4A5A34u);
    EXPECT_GT(red(400 + 120 - 26, 300 - 150), 0x90u);
    EXPECT_LT(red(400 + 0, 300 + 290), 0x40u);
    EXPECT_GT(red(400 + 100, 300 + 210), 0x90u);
    EXPECT_GT(red(400 + 290, 300 + 278), 0x90u);
    EXPECT_LT(blue(400 + 290, 300 + 278), 0x70u);
    // The minimap's frame: its rim at the diamond's top tip; the village's walls and clutter drawn
    // inside it.
    EXPECT_GT(red(400 - 300, 300 - 200 - 92), 0x90u);
    int painted = 0;
    for (int y = 40; y < 160; ++y)
        for (int x = 40; x < 160; ++x)
            painted += pixel(x, y) == 0xFFFF88u || pixel(x, y) == 0x777755u;
    EXPECT_GT(painted, 50);
    // The own player's icon is grown to the line's height, so its greens come filtered: grey-greens
    // with red equal to blue, which the pure green of the name never has.
    int green = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 680; x < 800; ++x)
        {
            const uint32_t c = pixel(x, y);
            const int r = static_cast<int>(c >> 16 & 0xFF);
            const int g = static_cast<int>(c >> 8 & 0xFF);
            const int b = static_cast<int>(c & 0xFF);
            green += r >= 0x30 && std::abs(r - b) <= 3 && g > 0x90 && g > 2 * r + 0x40;
        }
    EXPECT_GT(green, 5) << "the own player's icon";
    // The action point row above the end-turn button: golden, spent red, green, and a grey ring.
    int golden = 0;
    int spent = 0;
    for (int y = 300 + 215; y < 300 + 240; ++y)
        for (int x = 600; x < 790; ++x)
        {
            golden += pixel(x, y) == 0xE0B020u;
            spent += pixel(x, y) == 0xF05A28u;
        }
    EXPECT_GT(golden, 20);
    EXPECT_GT(spent, 20);
    // The raised frame of the second weapon stands above the toolbar, left of the item buttons.
    EXPECT_GT(red(400 - 330, 300 + 173 - 37), 0x70u);
    EXPECT_EQ(pixel(400 - 330, 300 + 120), 0x4A5A34u);

    std::filesystem::create_directories(TARVIK_SCREENSHOT_DIR);
    EXPECT_TRUE(hgetest::SaveLastFrame(std::string(TARVIK_SCREENSHOT_DIR) + "/battle-screen-layout.png"));
}

// The village's shack (walls, floor and its roof) placed on the map so that one lies under the
// toolbar's item and end-turn buttons and another under the options and quit buttons: the map is
// drawn under the battle screen's frame, never over it. The frame's pixels keep the colours they
// have without the buildings (the toolbar lets a trace of the map through); the shack's walls show
// on the open map above the toolbar. "screenshots/battle-screen-buildings.png" for a person to look at.
TEST_F(GameScreenLayoutDummyVideo, MapBuildingsLieUnderTheBattleScreensFrame)
{
    const IntrusivePtr<TestScreen> screen = Load("gamescreen.xml");
    ASSERT_TRUE(screen);
    ScreenManager::Instance().AddScreen(screen, 0);
    const IntrusivePtr<MapObject> shack = MapPrototypeRepository::Instance().FindObject("shack");
    ASSERT_TRUE(shack);
    ASSERT_TRUE(shack->CloneCoverNode()) << "the shack has a roof";

    MapView& view = MapView::Instance();
    view.SetMap(50, 50, nullptr);
    // Cell (25, 25) projects to (30, 0) and cell (42, 8) to (30, -510): with this camera they sit
    // at (240, 230), in the toolbar between the item buttons and the end-turn button, and at
    // (240, -280), on the quit button; the shacks reach right and up from there.
    view.SetCameraPosition(Vector2(210.0f, 230.0f));
    hgetest::InjectMouseMove(400, 300);
    const std::vector<uint32_t> before = DrawFrames(5);
    ASSERT_FALSE(before.empty());

    std::vector<IntrusivePtr<MapItem>> buildings;
    for (const CellPoint cell : {CellPoint(25, 25), CellPoint(42, 8)})
    {
        IntrusivePtr<MapItem> building = MakeIntrusive<MapItem>(cell, shack);
        building->SetVisual(true);
        ASSERT_TRUE(building->SetState(0, 0));
        buildings.push_back(building);
    }
    const std::vector<uint32_t> after = DrawFrames(5);
    ASSERT_FALSE(after.empty());

    // The largest difference of one colour channel between the two pictures at a pixel.
    const auto change = [&](int x, int y) {
        const uint32_t a = before[static_cast<size_t>(y * 800 + x)];
        const uint32_t b = after[static_cast<size_t>(y * 800 + x)];
        int largest = 0;
        for (int shift = 0; shift < 24; shift += 8)
            largest = std::max(largest, std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)));
        return largest;
    };
    // Pixels changed by more than the toolbar's slight see-through allows.
    const auto changed = [&](int left, int top, int right, int bottom) {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                count += change(x, y) > 0x18;
        return count;
    };
    // The toolbar from its rim down, across the item, inventory and end-turn buttons.
    EXPECT_EQ(changed(520, 512, 800, 600), 0);
    // The options and quit buttons of the top bar (the map shows in the gap between them).
    EXPECT_EQ(changed(502, 7, 578, 25), 0);
    EXPECT_EQ(changed(587, 7, 663, 25), 0);
    // The shack's walls on the open map above the toolbar, right of the first shack's corner.
    EXPECT_GT(changed(640, 420, 800, 505), 500);

    std::filesystem::create_directories(TARVIK_SCREENSHOT_DIR);
    EXPECT_TRUE(hgetest::SaveLastFrame(std::string(TARVIK_SCREENSHOT_DIR) + "/battle-screen-buildings.png"));
    for (const IntrusivePtr<MapItem>& building : buildings)
        building->ClearNodes();
}

} // namespace
