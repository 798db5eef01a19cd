#include "game/battle/BattleGame.h"

#include "engine/core/Matrix.h"
#include "engine/presentation/gui/GUIComponent.h"
#include "engine/presentation/nodes/NodeManager.h"
#include "engine/presentation/scene/DynamicTexture.h"
#include "engine/presentation/scene/Node.h"
#include "engine/presentation/scene/SpriteInfo.h"
#include "game/battle/BattleUnit.h"
#include "game/battle/BattleUnitList.h"
#include "game/battle/BattleUnitView.h"
#include "game/battle/ExperienceBar.h"
#include "game/battle/GameScreen.h"
#include "game/battle/Minimap.h"
#include "game/battle/Trap.h"
#include "game/battle/TrapManager.h"
#include "game/client/BattleLink.h"
#include "game/client/OwnPlayerData.h"
#include "game/client/RequestSenders.h"
#include "game/model/items/Stuff.h"
#include "game/model/map/MapView.h"
#include "game/model/map/PathFinder.h"
#include "game/model/units/Unit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {

/// The darkness bands: band k is inset 10 + k pixels and its black fades by this much per band.
constexpr int kDarknessBands = 8;
constexpr int kDarknessBandInset = 10;
constexpr uint32_t kDarknessFirstAlpha = 0xE8;
constexpr uint32_t kDarknessAlphaStep = 0x15;

/// The camera frame: the 800 x 600 screen measured in cells of the rotated minimap.
constexpr float kCameraFrameHalfWidth = 9.5f;
constexpr float kCameraFrameHalfHeight = 14.5f;
constexpr float kCameraFrameDepth = -2.0f;
constexpr float kMinimapFogDepth = 1.0f;
constexpr float kMinimapUnitsDepth = 0.5f;

/// The exchange button over a squad mate's figure.
constexpr const char* kExchangeButtonNode = "/gui/component/btn-small-create.xml";
constexpr int kExchangeButtonSize = 22;
constexpr float kExchangeButtonHeight = -90.0f;
constexpr float kExchangeButtonDepth = -20.0f;
constexpr const char* kExchangeButtonHint = "Change stuff";
constexpr const char* kExchangeButtonCaption = "#{btn_change}";

/// A sprite node of `width` x `height` units anchored at its centre, showing the texture.
IntrusivePtr<Node> MakeTextureNode(const IntrusivePtr<DynamicTexture>& texture, int width, int height)
{
    IntrusivePtr<Node> node = MakeIntrusive<Node>();
    SpriteInfo info = node->GetSpriteInfo();
    info.Set(static_cast<float>(width), static_cast<float>(height), -1.0f, -1.0f);
    node->ApplySpriteInfo(info);
    node->SetTextureObject(texture);
    return node;
}

/// A new texture of `width` x `height` pixels, locked whole; every pixel is transparent black, as the
/// graphics layer makes them. Null when it cannot be drawn (a side below one pixel, or the library
/// refused it).
IntrusivePtr<DynamicTexture> BeginTexture(int width, int height)
{
    if (width < 1 || height < 1)
        return nullptr;
    IntrusivePtr<DynamicTexture> texture = MakeIntrusive<DynamicTexture>(width, height);
    texture->BeginDraw(0, 0, width, height);
    if (!texture->IsDrawing())
        return nullptr;
    return texture;
}

/// The black of darkness band k.
uint32_t DarknessBandColor(int band)
{
    return (kDarknessFirstAlpha - kDarknessAlphaStep * static_cast<uint32_t>(band)) << 24;
}

/// The darkness's colour at `depth` pixels from the texture's nearest edge: opaque black up to the
/// first band, then the band the pixel lies deepest in.
uint32_t DarknessAtDepth(int depth)
{
    if (depth < kDarknessBandInset)
        return BattleGame::kDarknessColor;
    return DarknessBandColor(std::min(depth - kDarknessBandInset, kDarknessBands - 1));
}

/// Row y of the darkness (`width` x `height` pixels) before any cell is seen: from each end the
/// colours of the growing depth, the middle in the colour of the row's own depth.
void DarknessRow(uint32_t* row, int y, int width, int height)
{
    const int rowDepth = std::min(y, height - 1 - y);
    const int ends = std::min(rowDepth, width / 2);
    for (int x = 0; x < ends; ++x)
        row[x] = row[width - 1 - x] = DarknessAtDepth(x);
    std::fill(row + ends, row + width - ends, DarknessAtDepth(ends));
}

} // namespace

void BattleGame::SetMinimap(IntrusivePtr<Minimap> minimap)
{
    if (minimap != m_minimap)
    {
        // What the own side saw belongs to the old map: a new one starts unseen until its first fog
        // update (the start sets the map, the first turn change brings the fog).
        m_zoneGrid = nullptr;
        m_minimapFog = nullptr;
        m_minimapUnits = nullptr;
    }
    m_minimap = std::move(minimap);
    m_map = m_minimap ? m_minimap->GetMap() : nullptr;
}

bool BattleGame::IsCellSeen(CellPoint cell) const
{
    return m_zoneGrid && m_zoneGrid->IsInside(cell) && m_zoneGrid->At(cell) > 0;
}

void BattleGame::UpdateFog(bool clearZoneMarks)
{
    if (clearZoneMarks)
        m_zoneMarks.clear();
    if (!Minimap::IsUsableMap(m_map.Get()))
        return;
    m_zoneGrid = m_map->BuildZoneGrid(m_zoneMarks);
    const int width = m_map->GetWidth();
    const int height = m_map->GetHeight();

    // Each picture is written pixel by pixel, each pixel once, straight from the zone grid's rows.
    const Matrix& zone = *m_zoneGrid;

    // The minimap fog: a white frame one pixel wide around a shade over every cell not seen.
    m_minimapFog = nullptr;
    if (IntrusivePtr<DynamicTexture> fog = BeginTexture(width + 2, height + 2))
    {
        fog->FillRect(kFogFrameColor, 0, 0, width + 2, 1);
        fog->FillRect(kFogFrameColor, 0, height + 1, width + 2, 1);
        for (int y = 0; y < height; ++y)
        {
            uint32_t* row = fog->PixelAddress(0, y + 1);
            const int32_t* seen = zone.Row(y);
            row[0] = kFogFrameColor;
            for (int x = 0; x < width; ++x)
                row[x + 1] = seen[x] > 0 ? kFogSeenColor : kFogUnseenColor;
            row[width + 1] = kFogFrameColor;
        }
        fog->EndDraw();
        m_minimapFog = MakeTextureNode(fog, width + 2, height + 2);
    }

    // The map darkness: black beyond the map, lightening in bands towards it, clear where seen.
    const int darkWidth = width + 2 * kDarknessMargin;
    const int darkHeight = height + 2 * kDarknessMargin;
    const IntrusivePtr<Node> overlay = MapView::HasInstance() ? MapView::Instance().GetOverlay() : nullptr;
    if (overlay)
        if (IntrusivePtr<DynamicTexture> darkness = BeginTexture(darkWidth, darkHeight))
        {
            // Band k lies k pixels inside the one before; the last one is the map itself.
            if (width < 1 || height < 1)
            {
                // A map without cells on one side: its last band has no size, which the texture
                // reads as its whole side; the bands are laid as rectangles, as they always were.
                darkness->FillRect(kDarknessColor, 0, 0, darkWidth, darkHeight);
                for (int k = 0; k < kDarknessBands; ++k)
                {
                    const int inset = kDarknessBandInset + k;
                    darkness->FillRect(DarknessBandColor(k), inset, inset, darkWidth - 2 * inset,
                                       darkHeight - 2 * inset);
                }
            }
            else
            {
                for (int y = 0; y < darkHeight; ++y)
                {
                    uint32_t* row = darkness->PixelAddress(0, y);
                    DarknessRow(row, y, darkWidth, darkHeight);
                    const int cellY = y - kDarknessMargin;
                    if (cellY < 0 || cellY >= height)
                        continue;
                    const int32_t* seen = zone.Row(cellY);
                    uint32_t* cells = row + kDarknessMargin;
                    for (int x = 0; x < width; ++x)
                        if (seen[x] > 0)
                            cells[x] = kFogSeenColor;
                }
            }
            darkness->EndDraw();

            // The texture's corners lie on the outer vertices of the margin's corner cells, so that
            // each pixel covers its cell's diamond.
            const MapView& view = MapView::Instance();
            const int16_t low = static_cast<int16_t>(-kDarknessMargin);
            const int16_t right = static_cast<int16_t>(width + kDarknessMargin - 1);
            const int16_t bottom = static_cast<int16_t>(height + kDarknessMargin - 1);
            SpriteInfo info = overlay->GetSpriteInfo();
            info.Set(static_cast<float>(darkWidth), static_cast<float>(darkHeight), -1.0f, -1.0f);
            info.offsets[0] = view.CellToScreen(CellPoint(low, low), false) + Vector2(-30.0f, 0.0f);
            info.offsets[1] = view.CellToScreen(CellPoint(right, low), false) + Vector2(0.0f, -15.0f);
            info.offsets[2] = view.CellToScreen(CellPoint(right, bottom), false) + Vector2(30.0f, 0.0f);
            info.offsets[3] = view.CellToScreen(CellPoint(low, bottom), false) + Vector2(0.0f, 15.0f);
            overlay->ApplySpriteInfo(info);
            overlay->SetTextureObject(darkness);
        }

    // The minimap's unit markers: green for the own team, red for the others; units the server has
    // not placed (or has taken away) stand outside the map and get none.
    m_minimapUnits = nullptr;
    if (IntrusivePtr<DynamicTexture> markers = BeginTexture(width, height))
    {
        if (m_unitList)
            for (const IntrusivePtr<BattleUnit>& unit : m_unitList->GetUnits(0))
            {
                const CellPoint cell = unit->GetCell();
                if (!m_map->IsInside(cell))
                    continue;
                const bool friendly = IsOwnUnit(unit->GetId()) || unit->GetTeam() == m_ownSide;
                markers->SetPixel(cell.x, cell.y, friendly ? kFriendMarkerColor : kEnemyMarkerColor);
            }
        markers->EndDraw();
        m_minimapUnits = MakeTextureNode(markers, width, height);
    }
}

IntrusivePtr<Node> BattleGame::BuildMinimapView()
{
    if (!m_minimap || !m_map)
        return nullptr;
    IntrusivePtr<Node> view = m_minimap->CloneNode();
    if (!view)
        return nullptr;
    const auto addCopy = [&view](const IntrusivePtr<Node>& node, float depth) {
        if (!node)
            return;
        IntrusivePtr<Node> copy = StaticPointerCast<Node>(node->CloneTree(false));
        copy->SetPosition(Vector3(0.0f, 0.0f, depth), true);
        view->AddChild(copy);
    };
    addCopy(m_minimapFog, kMinimapFogDepth);
    addCopy(m_minimapUnits, kMinimapUnitsDepth);

    IntrusivePtr<Node> frame =
        NodeManager::Instance().CreateQuadNode(Vector2(-kCameraFrameHalfWidth, -kCameraFrameHalfHeight),
                                               Vector2(kCameraFrameHalfWidth, kCameraFrameHalfHeight), 0xFFFFFFFFu);
    if (frame)
    {
        // The cell at the screen's centre, counted from the map's centre like the picture's pixels.
        const MapView& mapView = MapView::Instance();
        const CellPoint camera = mapView.ScreenToCell(mapView.GetCameraPosition(), false);
        const float x = -(static_cast<float>(camera.x) - static_cast<float>(m_map->GetWidth()) * 0.5f);
        const float y = -(static_cast<float>(camera.y) - static_cast<float>(m_map->GetHeight()) * 0.5f);
        frame->SetPosition(Vector3(x, y, kCameraFrameDepth), true);
        frame->SetRotation(std::numbers::pi_v<float> / 4.0f, true);
        view->AddChild(frame);
    }
    return view;
}

void BattleGame::RebuildPathFinder()
{
    if (!m_unitList || !m_pathObstacles || !IsOwnPlayer(BattleLink::Instance().GetCurrentTurnPlayer()))
        return;
    const IntrusivePtr<BattleUnit> selected = m_unitList->FindAliveUnit(m_selectedUnitId);
    if (!selected || !selected->IsLiving())
        return;
    (void)UpdateExchangeButtons(false);

    Matrix grid(*m_pathObstacles);
    for (int32_t y = 0; y < grid.GetHeight(); ++y)
        for (int32_t x = 0; x < grid.GetWidth(); ++x)
            if (grid.At(x, y) != 0)
                grid.At(x, y) = PathFinder::kBlocked;
    for (const IntrusivePtr<BattleUnit>& unit : m_unitList->GetUnits(0))
        if (grid.IsInside(unit->GetCell()))
            grid.At(unit->GetCell()) = PathFinder::kBlocked;
    // Own and allied traps can be walked over; the others would go off.
    if (m_trapManager)
        for (const IntrusivePtr<Trap>& trap : m_trapManager->GetActivatable())
            if (trap->GetSide() != static_cast<int16_t>(m_ownSide) && grid.IsInside(trap->GetPosition()))
                grid.At(trap->GetPosition()) = PathFinder::kBlocked;
    m_pathFinder = MakeIntrusive<PathFinder>(&grid, selected->GetCell());
}

void BattleGame::RefreshSelectedUnit(uint32_t actionMode, uint16_t actionItem)
{
    // Any mode but the plain one is an aimed action: no exchange while it lasts.
    (void)UpdateExchangeButtons(actionMode != 0);
    m_actionMode = actionMode;
    (void)SetCursorCell(m_cursorCell, true);

    m_actionItem = 0;
    if (!IsOwnUnit(m_selectedUnitId))
        return;
    const IntrusivePtr<BattleUnit> unit = m_unitList ? m_unitList->FindAliveUnit(m_selectedUnitId) : nullptr;
    if (unit && unit->IsLiving() && actionItem == 0)
    {
        // A unit without a container has no weapon at all: nothing to act with.
        const IntrusivePtr<Stuff> weapon = unit->GetWeapon(1);
        m_actionItem = weapon ? weapon->GetPrototypeId() : 0;
    }
    else
    {
        m_actionItem = actionItem;
    }
}

bool BattleGame::UpdateExchangeButtons(bool hide)
{
    for (IntrusivePtr<GUIComponent>& button : m_exchangeButtons)
    {
        if (button && button->GetParent())
            button->GetParent()->RemoveChild(button);
        button = nullptr;
    }
    if (hide || m_selectedUnitId == 0 || !IsOwnPlayer(BattleLink::Instance().GetCurrentTurnPlayer()) || !m_unitList)
        return false;
    const IntrusivePtr<BattleUnit> selected = m_unitList->FindAliveUnit(m_selectedUnitId);
    if (!selected || !selected->IsLiving() ||
        selected->GetActionPoints(BattleUnit::ActionPointsCommon) < kExchangeMinimumPoints)
        return false;

    const IntrusivePtr<GUIComponent> root = m_gameScreen ? m_gameScreen->GetRootComponent() : nullptr;
    const BattleUnitList::Units mates = m_unitList->GetUnitsOfPlayer(OwnPlayerData::Instance().GetOwnPlayerId());
    size_t next = 0;
    for (size_t i = 0; i < mates.size() && i < m_exchangeButtons.size(); ++i)
    {
        const IntrusivePtr<BattleUnit>& mate = mates[i];
        const CellPoint a = mate->GetCell();
        const CellPoint b = selected->GetCell();
        if (!root || !mate->GetView() || mate == selected || std::abs(a.x - b.x) > 1 || std::abs(a.y - b.y) > 1)
            continue;
        IntrusivePtr<GUIComponent> button =
            MakeIntrusive<GUIComponent>(root, NodeManager::Instance().CreateNode(kExchangeButtonNode), GUIButton);
        button->SetWidth(kExchangeButtonSize);
        button->SetHeight(kExchangeButtonSize);
        button->SetPosition(0.0f, kExchangeButtonHeight, kExchangeButtonDepth);
        button->SetHint(kExchangeButtonHint);
        button->SetCaption(kExchangeButtonCaption);
        button->SetUserData(GetOwnUnitIndex(mate->GetId()));
        button->SetHandler(GUIEventClick, [](IntrusivePtr<GUIComponent> sender, int, int) {
            OnExchangeButtonClick(sender);
        });
        // The buttons react to nothing but the click.
        button->SetHandler(GUIEventMouseIn, IgnoreEvent);
        button->SetHandler(GUIEventMouseOut, IgnoreEvent);
        button->SetParentNode(mate->GetView()->GetRoot());
        m_exchangeButtons[next++] = button;
    }
    return true;
}

void OnExchangeButtonClick(const IntrusivePtr<GUIComponent>& component)
{
    if (!component)
        return;
    const int slot = component->GetUserData();
    if (slot < 0 || slot > 2)
        return;
    const IntrusivePtr<Unit> mate = OwnPlayerData::Instance().GetSquadUnit(slot);
    if (!mate)
        return;
    (void)SendOpenContainer(BattleGame::Instance().GetSelectedUnitId(), mate->GetId());
}
