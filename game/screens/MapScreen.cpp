/*
 * Builds the world map from its layout and the location data. Each world gets a button sprite cut
 * from the zone texture, plus a lock and level hint when the player's level is too low, and a
 * player count label. Clicking a world selects it: this sets the target area and moves the
 * selector onto that button. Both closing buttons go through OnClose, which may ask the server to
 * enter the target area before the screen closes.
 */
#include "game/screens/MapScreen.h"

#include "engine/core/TextFormat.h"
#include "engine/presentation/nodes/NodeManager.h"
#include "engine/presentation/scene/Node.h"
#include "engine/presentation/scene/SpriteNode.h"
#include "engine/presentation/screens/ScreenManager.h"
#include "engine/presentation/text/Font.h"
#include "engine/presentation/text/LanguageManager.h"
#include "engine/presentation/text/TextBuilder.h"
#include "game/client/OwnPlayerData.h"
#include "game/client/RequestSenders.h"
#include "game/model/world/LocationArea.h"
#include "game/model/world/LocationManager.h"
#include "game/model/world/LocationWorld.h"
#include "game/model/world/PlayerInfo.h"

#include <string>

namespace {

/// Each world's button shows this square of the locations' zone picture, at the world's texture
/// offset, stretched to kButtonDrawnSize: the zone picture holds each world's shape at that scale.
constexpr float kButtonSize = 85.0f;
constexpr float kButtonDrawnSize = 370.0f;
constexpr uint32_t kHoverTint = 0x77FFFF00u;
constexpr uint32_t kAvailableTint = 0x00FFFFFFu;
constexpr uint32_t kLockedTint = 0xAA000000u;
constexpr uint32_t kCountColor = 0xFFFFFFFFu;
constexpr int kFont = 1;

// Does nothing when the component has no scene node or the node is not a sprite.
void TintButton(const GUIComponent& component, uint32_t argb)
{
    if (const IntrusivePtr<Node>& node = component.GetSceneNode())
        if (SpriteNode* sprite = node->AsSpriteNode())
            sprite->SetColor(argb);
}

} // namespace

MapScreen::MapScreen()
{
    if (!LoadLayout(kLayoutFile))
        return;
    // OK and Cancel share one handler. OnClose tells them apart by the user data the layout gives
    // them, and only a non-zero value can send a request.
    for (const char* name : {"okbutton", "cancelbutton"})
        SetComponentHandler(name, GUIEventClick,
                            [this](IntrusivePtr<GUIComponent> sender, int, int) { OnClose(*sender); });

    // Without own player info, the current area keeps its default.
    if (const IntrusivePtr<PlayerInfo>& own = OwnPlayerData::Instance().GetOwnPlayerInfo())
        m_currentArea = own->GetCurrentArea();
    // A current area the locations lack leaves no current world; then nothing is selected until
    // the player picks a world.
    if (const IntrusivePtr<LocationWorld> world = LocationManager::Instance().FindWorldOfArea(m_currentArea))
        m_currentWorld = static_cast<uint16_t>(world->GetId());
    // The target starts equal to the current area, so closing without a pick sends nothing.
    m_targetArea = m_currentArea;

    m_worldRoot = FindComponent("worldroot");
    m_worldSelector = FindComponent("worldselector");
    if (m_worldRoot && m_worldRoot->GetSceneNode())
        if (SpriteNode* sprite = m_worldRoot->GetSceneNode()->AsSpriteNode())
            sprite->SetTexture(LocationManager::Instance().GetScreenZone().backgroundTexture);
    if (m_worldSelector)
        m_worldSelector->SetVisible(false);
    CreateWorldButtons();
    // Selecting the current world places the selector on the player's own world at the start. If
    // no such world is found, SelectWorld returns and the selector stays hidden.
    SelectWorld(m_currentWorld);
}

void MapScreen::CreateWorldButtons()
{
    if (!m_worldRoot || !m_worldRoot->GetSceneNode())
        return;
    const IntrusivePtr<Node>& rootNode = m_worldRoot->GetSceneNode();
    const LocationManager& locations = LocationManager::Instance();
    const LanguageManager& languages = LanguageManager::Instance();
    const std::string lockedFormat = languages.GetText("Screen.Map.locked");
    const IntrusivePtr<Font> font = languages.GetFont(kFont);
    const IntrusivePtr<PlayerInfo>& own = OwnPlayerData::Instance().GetOwnPlayerInfo();
    // Without own player info, level 1 is used for the lock check.
    const int level = own ? own->GetLevel() : 1;
    NodeManager& nodes = NodeManager::Instance();

    for (const IntrusivePtr<LocationWorld>& world : locations.GetWorlds())
    {
        const ScreenZone& zone = world->GetScreenZone();
        IntrusivePtr<GUIComponent> button =
            MakeIntrusive<GUIComponent>(m_worldRoot, nodes.CreateNode("/gui/component/areabtn.xml"), GUIButton);
        // The world id is stored as user data. The click handler passes it to SelectWorld, and
        // SelectWorld matches it to find the button for the selector.
        button->SetUserData(world->GetId());
        button->SetFont(kFont);
        button->SetWidth(static_cast<int>(zone.buttonBounds.x));
        button->SetHeight(static_cast<int>(zone.buttonBounds.y));
        button->SetCenterOffset({static_cast<int>(zone.buttonOffset.x), static_cast<int>(zone.buttonOffset.y)});
        button->SetPosition(zone.position.x, zone.position.y, -2.0f);

        const int minimumLevel = world->GetMinRequiredLevel();
        // With level 4 and a minimum of 5, the world is locked; with level 5 it is open.
        const bool locked = level < minimumLevel;
        // A world without areas has nowhere to enter: it is shown but cannot be chosen.
        button->SetEnabled(!locked && !world->GetAreas().empty());
        button->SetForceHint(true);
        button->SetHandler(GUIEventClick, [this](IntrusivePtr<GUIComponent> sender, int, int) {
            SelectWorld(static_cast<uint16_t>(sender->GetUserData()));
        });
        button->SetHandler(GUIEventMouseIn,
                           [](IntrusivePtr<GUIComponent> sender, int, int) { TintButton(*sender, kHoverTint); });
        button->SetHandler(GUIEventMouseOut,
                           [](IntrusivePtr<GUIComponent> sender, int, int) { TintButton(*sender, kAvailableTint); });

        if (button->GetSceneNode())
            if (SpriteNode* sprite = button->GetSceneNode()->AsSpriteNode())
            {
                sprite->SetTexture(locations.GetScreenZone().zoneTexture);
                SpriteInfo info = sprite->GetSpriteInfo();
                info.Set(kButtonSize, kButtonSize, kButtonDrawnSize, kButtonDrawnSize);
                info.textureOffsetX = zone.textureOffset.x;
                info.textureOffsetY = zone.textureOffset.y;
                // The sprite starts with the locked or available tint. The hover handlers then
                // switch between the hover and available tints.
                info.SetColor(locked ? kLockedTint : kAvailableTint);
                sprite->ApplySpriteInfo(info);
            }

        const Vector3 at = button->GetPosition();
        std::string hint = zone.hintReference.empty() ? std::string() : languages.GetText(zone.hintReference);
        if (locked)
        {
            IntrusivePtr<Node> lock = nodes.CreateNode("/gui/component/lock.xml");
            if (lock)
            {
                // The lock sits 5 units above the button's position and one step nearer on z. It
                // copies the root's layer so it draws with the map.
                lock->SetPosition(Vector3(at.x, at.y - 5.0f, at.z - 1.0f), true);
                lock->SetLayer(rootNode->GetLayer(), true);
                rootNode->AddChild(lock);
            }
            if (!hint.empty())
                hint += "\n";
            // The locked text takes the minimum level and follows the zone's own hint on a new
            // line. With no zone hint, it is the whole hint.
            hint += FormatText(lockedFormat, {minimumLevel});
        }
        button->SetHint(hint);
        m_worldButtons.push_back(button);

        int players = 0;
        world->GetPlayerCount(players);
        const std::string count = "Players: " + std::to_string(players);
        IntrusivePtr<Node> label = MakeIntrusive<Node>();
        if (BuildTextNode(count, label, kFont, kCountColor, 0, 0))
        {
            const float width = font ? font->GetTextWidth(count) : 0.0f;
            // Shifting left by half the text width centres the count 20 units below the button.
            // Without a font the width is 0, so the text starts at the button's centre instead.
            label->SetPosition(Vector3(at.x - width / 2.0f, at.y + 20.0f, at.z - 3.0f), true);
            label->SetLayer(rootNode->GetLayer(), true);
            rootNode->AddChild(label);
        }
    }
}

void MapScreen::SelectWorld(uint16_t id)
{
    const IntrusivePtr<LocationWorld> world = LocationManager::Instance().FindWorld(static_cast<int16_t>(id));
    // Worlds without areas are ignored, which matches the disabled state of their buttons.
    if (!world || world->GetAreas().empty())
        return;
    m_selectedWorld = id;
    // Reselecting the player's own world restores the current area. Any other world targets its
    // first area.
    m_targetArea = id == m_currentWorld ? m_currentArea : world->GetAreas().front()->GetId();
    if (!m_worldSelector)
        return;
    for (const IntrusivePtr<GUIComponent>& button : m_worldButtons)
        if (button->GetUserData() == id)
        {
            const Vector3 at = button->GetPosition();
            // The selector is placed one step nearer than the matched button so it draws over it.
            m_worldSelector->SetPosition(at.x, at.y, at.z - 1.0f);
            m_worldSelector->SetVisible(true);
        }
}

void MapScreen::OnClose(const GUIComponent& sender)
{
    // Both buttons close the screen. A request is sent only when the sender's user data is
    // non-zero and a different area is targeted.
    if (sender.GetUserData() != 0 && m_targetArea != m_currentArea)
        (void)SendEnterLocation(m_targetArea);
    Close(nullptr);
}

void OpenMapScreen()
{
    // The map is added on top of the current screen directly, with no transition or client hold.
    ScreenManager::Instance().AddScreen(MakeIntrusive<MapScreen>(), 0);
}
