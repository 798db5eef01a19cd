/*
 * Builds the battle's minimap picture and fades tall map objects that stand in front of zone
 * sources. The constructor keeps only a usable map. It changes how the obstacle grid counts idle
 * containers, creates a sprite node the size of the map, and paints a texture with one pixel per
 * cell. UpdateSeeThrough goes through every placed item on each call. It records each part's
 * previous hidden flag, recomputes the flag from scratch, then fades or restores parts by
 * comparing the two. Cover nodes keep a last-hidden stamp, taken from the cover node's own clock,
 * which holds them invisible for kCoverHoldTime before they come back.
 */
#include "game/battle/Minimap.h"

#include "engine/core/Matrix.h"
#include "engine/presentation/scene/DynamicTexture.h"
#include "engine/presentation/scene/Keyframe.h"
#include "engine/presentation/scene/Node.h"
#include "engine/presentation/scene/SpriteInfo.h"
#include "game/model/map/Map.h"

#include <algorithm>
#include <vector>

namespace {

/// The node reaches `argb` at `time` of its clock.
void AddColorKeyframe(Node& node, int64_t time, uint32_t argb)
{
    IntrusivePtr<Keyframe> keyframe = MakeIntrusive<Keyframe>(time);
    keyframe->SetColor(argb);
    node.AddKeyframe(keyframe);
}

/// The part node of an element on a placed item; null when the element shows none there.
MapItemNode* PartOf(const MapItem& item, const MapElement& element)
{
    // A negative node index means the element has no part on the item; an entry whose node is
    // unset counts as no part too.
    const int16_t index = element.GetNodeIndex();
    const std::vector<IntrusivePtr<MapItemNode>>& parts = item.GetElementNodes();
    if (index < 0 || static_cast<size_t>(index) >= parts.size() || !parts[static_cast<size_t>(index)]->GetNode())
        return nullptr;
    return parts[static_cast<size_t>(index)].Get();
}

/// How many cells the element rises over the cells behind it in the item's state (state 0 when the
/// element has no record for that state).
int ElementHeight(const MapItem& item, const MapElement& element)
{
    // An item state the element has no record for falls back to the element's state 0 height.
    const int state = element.HasState(item.GetState()) ? item.GetState() : 0;
    return element.GetState(state).height;
}

/// Whether a zone source stands where the element's rising part is drawn: on the screen column of
/// the element's cell, 1 to `height` cells up (the cells (c.x + k, c.y - k)).
bool HidesASource(CellPoint cell, int height, const std::vector<ZoneSource>& sources)
{
    // The source must lie on the cell's up diagonal at k = source.x - cell.x with 1 <= k <=
    // height. For example, with cell (5,5) and height 2, sources at (6,4) and (7,3) count, while
    // (5,5) (k = 0) and (8,2) (k = 3) do not.
    for (const ZoneSource& source : sources)
        if (cell.x - source.cell.x == source.cell.y - cell.y && cell.x < source.cell.x &&
            source.cell.x <= cell.x + height)
            return true;
    return false;
}

} // namespace

Minimap::Minimap(IntrusivePtr<Map> map)
{
    // m_map stays null here, which is what makes every other method return early or answer as
    // blocked.
    if (!IsUsableMap(map.Get()))
        return;
    m_map = std::move(map);
    // The battle counts idle containers in the obstacle grid only as far as they block.
    m_map->SetIdleContainersBlock(false);
    // PaintPicture reads the obstacle grid next, so the grid must be marked for rebuilding under
    // the new container rule first.
    m_map->MarkDirty();

    m_node = MakeIntrusive<Node>();
    SpriteInfo info = m_node->GetSpriteInfo();
    // One sprite unit per map cell, so the texture of width x height pixels maps one pixel onto
    // each cell.
    info.Set(static_cast<float>(m_map->GetWidth()), static_cast<float>(m_map->GetHeight()), -1.0f, -1.0f);
    info.SetColor(kOpaqueColor);
    m_node->ApplySpriteInfo(info);
    PaintPicture();
}

Minimap::~Minimap()
{
    m_node.Reset();
    m_map.Reset();
}

bool Minimap::IsUsableMap(const Map* map)
{
    // Only the longer side is checked, so a map such as 5 x 0 passes here; PaintPicture then skips
    // it.
    return map && std::max(map->GetWidth(), map->GetHeight()) >= 1;
}

void Minimap::PaintPicture()
{
    const int width = m_map->GetWidth();
    const int height = m_map->GetHeight();
    // A map that is long on one side only has no cell to paint.
    if (width < 1 || height < 1)
        return;
    m_texture = MakeIntrusive<DynamicTexture>(width, height);
    m_texture->BeginDraw(0, 0, width, height);
    // When drawing cannot start, the texture object is kept but never attached to the node.
    if (!m_texture->IsDrawing())
        return;
    m_texture->FillRect(kFreeColor, 0, 0, width, height);
    const IntrusivePtr<Matrix> grid = m_map->GetObstacleGrid(1);
    for (int16_t x = 0; x < width; ++x)
        for (int16_t y = 0; y < height; ++y)
        {
            const CellPoint cell(x, y);
            const int32_t value = grid->At(cell);
            // A zero value is free. Cells holding a container or a door are skipped whatever their
            // value, so they stay transparent.
            if (value == 0 || m_map->FindItemAt(cell, MapObject::kTypeContainer, false) ||
                m_map->FindItemAt(cell, MapObject::kTypeDoor, false))
                continue;
            // Value 1 or 2 paints as a low obstacle; 3 and above paint as a wall.
            m_texture->SetPixel(x, y, value < 3 ? kLowObstacleColor : kWallColor);
        }
    m_texture->EndDraw();
    m_node->SetTextureObject(m_texture);
}

bool Minimap::MapCellTest(CellPoint cell) const
{
    if (!m_map)
        return true;
    return m_map->GetCellValue(cell) >= 1;
}

IntrusivePtr<Node> Minimap::CloneNode() const
{
    if (!m_node)
        return nullptr;
    // A copy lets the minimap view add its overlays without touching the shared node.
    return StaticPointerCast<Node>(m_node->CloneTree(false));
}

void Minimap::UpdateSeeThrough()
{
    if (!m_map)
        return;
    const std::vector<ZoneSource>& sources = m_map->GetZoneSources();
    for (const IntrusivePtr<MapItem>& item : m_map->GetItems())
    {
        const MapObject* prototype = item->GetPrototype().Get();
        if (!prototype)
            continue;
        const IntrusivePtr<Node>& cover = item->GetCoverNode();
        // The last-hidden stamps are compared in the cover node's clock. Without a cover node the
        // time is 0, which the cover step below skips.
        const uint64_t now = cover ? static_cast<uint64_t>(cover->GetTimerTime()) : 0;
        const std::vector<IntrusivePtr<MapElement>>& elements = prototype->GetElements();

        for (const IntrusivePtr<MapElement>& element : elements)
            if (MapItemNode* part = PartOf(*item, *element))
            {
                // The previous flag is kept before clearing, so only parts that change state get
                // new keyframes below.
                part->SetWasHidden(part->IsHidden());
                part->SetHidden(false);
            }

        // Only plain objects are re-hidden; parts of other types stay unhidden and are restored if
        // they were hidden before.
        if (prototype->GetType() == MapObject::kTypePlain)
        {
            // One tall part covering a source is enough to hide every tall part of the object;
            // parts of height 0 stay visible.
            const bool found = std::any_of(elements.begin(), elements.end(), [&](const IntrusivePtr<MapElement>& e) {
                const int height = ElementHeight(*item, *e);
                return height != 0 && PartOf(*item, *e) &&
                       HidesASource(item->GetCell() + CellPoint(e->GetX(), e->GetY()), height, sources);
            });
            if (found)
                for (const IntrusivePtr<MapElement>& element : elements)
                    if (MapItemNode* part = PartOf(*item, *element); part && ElementHeight(*item, *element) != 0)
                        part->SetHidden(true);
        }

        for (const IntrusivePtr<MapElement>& element : elements)
        {
            MapItemNode* part = PartOf(*item, *element);
            if (!part)
                continue;
            if (part->IsHidden())
            {
                // The fade restarts from the node's current clock on each call while the part
                // stays hidden, and the item's stamp moves to now.
                FadePart(*part->GetNode());
                item->SetLastHiddenTime(now);
            }
            else if (part->WasHidden())
                RestorePart(*part->GetNode());
        }

        const uint64_t lastHidden = item->GetLastHiddenTime();
        if (!cover || lastHidden == 0)
            continue;
        const int64_t coverNow = static_cast<int64_t>(now);
        // A part was hidden on this call, so the cover fades out over kFadeOutTime and its colour
        // is held until kCoverHoldTime.
        if (lastHidden == now)
        {
            cover->ResetKeyframes();
            AddColorKeyframe(*cover, coverNow + kFadeOutTime, kFadedCoverColor);
            AddColorKeyframe(*cover, coverNow + kCoverHoldTime, kFadedCoverColor);
        }
        else if (now > lastHidden + static_cast<uint64_t>(kCoverHoldTime))
        {
            cover->ResetKeyframes();
            AddColorKeyframe(*cover, coverNow + kRestoreTime, kOpaqueColor);
            item->SetLastHiddenTime(0);
        }
    }
}

void Minimap::FadePart(Node& node)
{
    node.ResetKeyframes();
    // The keyframe is relative to the node's own clock, so the fade always lasts kFadeOutTime from
    // this call.
    AddColorKeyframe(node, node.GetTimerTime() + kFadeOutTime, kFadedPartColor);
}

void Minimap::RestorePart(Node& node)
{
    node.ResetKeyframes();
    AddColorKeyframe(node, node.GetTimerTime() + kRestoreTime, kOpaqueColor);
}
