/*
 * Reads a map setting's background element into a ground node file, decoration elements, a road
 * half-width and fourteen road tile files, then builds a generated map's ground grid and node
 * tree. The constructor fills the fields and calls DisableTiles, which clears the crossing tiles
 * whose end pieces are missing and lists the tiles that remain; Build chooses only from that list.
 * Build draws from the Rng in a fixed order: crossing row, crossing column, tile, then two draws
 * per decoration copy. Roads are marked as squares along rays from the crossing, then a roadside
 * border is marked around them.
 */
#include "game/model/map/LevelBackground.h"

#include "engine/core/CellPoint.h"
#include "engine/core/Log.h"
#include "engine/core/Matrix.h"
#include "engine/core/Rng.h"
#include "engine/core/StringConversions.h"
#include "engine/core/XMLElement.h"
#include "engine/presentation/nodes/NodeManager.h"
#include "engine/presentation/scene/Node.h"
#include "game/model/map/MapViewHook.h"
#include "game/model/names/GameNames.h"
#include "game/model/prototypes/PrototypeFile.h"

#include <algorithm>

namespace {

enum EDirection
{
    Up = 0,
    Down = 1,
    Left = 2,
    Right = 3,
};

// Indexed by EDirection: up lowers y and down raises it.
constexpr CellPoint kDirectionSteps[4] = {CellPoint(0, -1), CellPoint(0, 1), CellPoint(-1, 0), CellPoint(1, 0)};
/// The end piece tile of each direction.
constexpr int kEndPieces[4] = {LevelBackground::WayU, LevelBackground::WayD, LevelBackground::WayL,
                               LevelBackground::WayR};

/// The directions (in the order up, down, left, right) the road leaves a crossing of tile `tile`.
std::vector<int> TileDirections(int tile)
{
    // The end pieces 0..3 are not crossings and fall to the default, which gives no directions.
    switch (tile)
    {
    case LevelBackground::WayH: return {Left, Right};
    case LevelBackground::WayV: return {Up, Down};
    case LevelBackground::WayUL: return {Up, Left};
    case LevelBackground::WayUR: return {Up, Right};
    case LevelBackground::WayDL: return {Down, Left};
    case LevelBackground::WayDR: return {Down, Right};
    case LevelBackground::WayULR: return {Up, Left, Right};
    case LevelBackground::WayDLR: return {Down, Left, Right};
    case LevelBackground::WayUDL: return {Up, Down, Left};
    case LevelBackground::WayUDR: return {Up, Down, Right};
    default: return {};
    }
}

/// Sets every inside cell of the square of half-side `k` around `centre` to `kind`, where it holds
/// `only` (any value when `only` is negative).
void MarkSquare(Matrix& ground, CellPoint centre, int k, int kind, int only)
{
    // Only the square's part on the grid is visited: a road as wide as the map costs no more than it.
    const int64_t top = std::max<int64_t>(int64_t{centre.y} - k, 0);
    // Bounds are computed in 64 bits so the centre plus or minus a large half-width cannot
    // overflow; a square wholly off the grid gives top > bottom or left > right and visits no
    // cell.
    const int64_t bottom = std::min<int64_t>(int64_t{centre.y} + k, ground.GetHeight() - 1);
    const int64_t left = std::max<int64_t>(int64_t{centre.x} - k, 0);
    const int64_t right = std::min<int64_t>(int64_t{centre.x} + k, ground.GetWidth() - 1);
    for (int32_t y = static_cast<int32_t>(top); y <= bottom; ++y)
        for (int32_t x = static_cast<int32_t>(left); x <= right; ++x)
            if (only < 0 || ground.At(x, y) == only)
                ground.At(x, y) = kind;
}

void AddNodeAt(Node& root, const std::string& fileName, float x, float y, float z)
{
    // A node file that fails to load is skipped, and the caller's other nodes are still added.
    IntrusivePtr<Node> node = NodeManager::Instance().CreateNode(fileName);
    if (!node)
        return;
    node->SetPosition(Vector3(x, y, z), true);
    root.AddChild(node);
}

} // namespace

LevelBackground::LevelBackground() : m_ground(GameNames::kDefaultGroundNode) {}

LevelBackground::LevelBackground(const XMLElement& element, const std::string& fileName) : LevelBackground()
{
    for (const XMLElement::Child& child : element.GetChildren())
    {
        const std::string& text = child.element->GetText();
        // A repeated ground, way_thickness or tile child overwrites the earlier value, while each
        // groundelement child appends a new element.
        if (child.name == "ground")
            m_ground = text;
        else if (child.name == "groundelement")
        {
            GroundElement ground;
            for (const XMLElement::Child& field : child.element->GetChildren())
            {
                if (field.name == "node")
                    ground.node = field.element->GetText();
                else if (field.name == "maxcount")
                    ground.maxCount = LimitFileValue(fileName, "groundelement/maxcount",
                                                     StringToInt(field.element->GetText()), 0, kMaxGroundCopies);
            }
            // An element without a node file is warned about and not kept.
            if (ground.node.empty())
                *GetLog() << LogLevel::Warning << "Empty ground element found" << LogEnd();
            else
                m_groundElements.push_back(ground);
        }
        else if (child.name == "way_thickness")
            m_wayThickness = LimitFileValue(fileName, "way_thickness", StringToInt(text), 0, kMaxWayThickness);
        else
        {
            // Any other name is looked up in the road tile name table; a negative result means an
            // unknown name, which is ignored.
            const int tile = GameNames::Find(GameNames::kRoadTiles, child.name);
            if (tile >= 0)
                m_roadTiles[static_cast<size_t>(tile)] = text;
        }
    }
    DisableTiles();
}

void LevelBackground::DisableTiles()
{
    // Each rule pairs an end piece with the crossing tiles that have a road leaving in its
    // direction; without that piece those tiles are cleared. WayH and WayV are absent because
    // straight tiles need no end piece.
    struct Rule
    {
        int missing;
        std::vector<int> tiles;
    };
    const Rule rules[] = {
        {WayL, {WayUL, WayDL, WayULR, WayDLR, WayUDL}},
        {WayR, {WayUR, WayDR, WayULR, WayDLR, WayUDR}},
        {WayU, {WayUL, WayUR, WayULR, WayUDL, WayUDR}},
        {WayD, {WayDL, WayDR, WayDLR, WayUDL, WayUDR}},
    };
    for (const Rule& rule : rules)
    {
        if (!m_roadTiles[static_cast<size_t>(rule.missing)].empty())
            continue;
        for (int tile : rule.tiles)
        {
            std::string& file = m_roadTiles[static_cast<size_t>(tile)];
            if (file.empty())
                continue;
            *GetLog() << LogLevel::Warning << "LevelBackground: way element disabled: " << file << LogEnd();
            file.clear();
        }
    }
    m_enabledTiles.clear();
    // Only tiles 4..13 can be listed, so an end piece is never chosen as the crossing.
    for (int tile = WayH; tile <= WayUDR; ++tile)
        if (!m_roadTiles[static_cast<size_t>(tile)].empty())
            m_enabledTiles.push_back(tile);
}

void LevelBackground::Build(Rng& rng, Matrix& ground) const
{
    const int32_t width = ground.GetWidth();
    const int32_t height = ground.GetHeight();
    MapViewHook& view = MapViewHook::Get();
    if (m_ground.empty())
    {
        *GetLog() << LogLevel::Error << "Level background node is not specified" << LogEnd();
        // The view must show this map, not keep the previous battle's tree.
        view.SetMap(static_cast<int16_t>(width), static_cast<int16_t>(height), nullptr);
        return;
    }
    view.SetSize(static_cast<int16_t>(width), static_cast<int16_t>(height));
    IntrusivePtr<Node> root = NodeManager::Instance().CreateNode(m_ground);
    if (!root)
        root = MakeIntrusive<Node>(); // the failure is logged; the roads and decorations still draw

    if (!m_enabledTiles.empty())
    {
        // The crossing lies in the middle third of each axis: on a 30-wide map thirdW is 10, and a
        // draw of 0.55 gives cx = 5 + 10 = 15.
        const int32_t thirdH = height / 3;
        const int32_t thirdW = width / 3;
        const int32_t cy = thirdH + static_cast<int32_t>(rng.NextFloat() * static_cast<float>(thirdH));
        const int32_t cx = static_cast<int32_t>(rng.NextFloat() * static_cast<float>(thirdW)) + thirdW;
        const CellPoint crossing(static_cast<int16_t>(cx), static_cast<int16_t>(cy));
        // The tile comes from the next draw modulo the enabled count: with four enabled tiles, a
        // draw of 9 picks index 1.
        const int tile = m_enabledTiles[static_cast<size_t>(rng.Next()) % m_enabledTiles.size()];
        const std::vector<int> directions = TileDirections(tile);
        // Each direction marks squares of half-width m_wayThickness, stepping from the crossing
        // until the cell leaves the grid, so every road reaches the map edge.
        for (int direction : directions)
            for (CellPoint cell = crossing; ground.IsInside(cell); cell += kDirectionSteps[direction])
                MarkSquare(ground, cell, m_wayThickness, kGroundRoad, -1);
        // Roadside squares of half-width 2 are marked around each road cell, but only over cells
        // still holding 0, so roads keep their kind; roadside cells never spawn further squares.
        for (int32_t x = 0; x < width; ++x)
            for (int32_t y = 0; y < height; ++y)
                if (ground.At(x, y) == kGroundRoad)
                    MarkSquare(ground, CellPoint(static_cast<int16_t>(x), static_cast<int16_t>(y)), 2,
                               kGroundRoadside, 0);
        const Vector2 p = view.CellToScreen(crossing, false);
        // Each end piece is placed at the same screen point as the crossing tile, at z -2.0
        // against the crossing's -2.1.
        AddNodeAt(*root, m_roadTiles[static_cast<size_t>(tile)], p.x, p.y, -2.1f);
        // The straight tiles run off the map at both ends and need no end piece.
        if (tile != WayH && tile != WayV)
            for (int direction : directions)
                AddNodeAt(*root, m_roadTiles[static_cast<size_t>(kEndPieces[direction])], p.x, p.y, -2.0f);
    }

    // A map without cells has nowhere to scatter (and the cell would be taken modulo 0).
    if (width > 0 && height > 0)
        for (const GroundElement& element : m_groundElements)
            for (int i = 0; i < element.maxCount; ++i)
            {
                // Two draws are made per copy, the first used as the row and the second as the
                // column. With width 40, height 30, a = 95 and b = 83, the cell is (3, 5). Copies
                // may land on the same cell.
                const uint32_t a = static_cast<uint32_t>(rng.Next());
                const uint32_t b = static_cast<uint32_t>(rng.Next());
                const CellPoint cell(static_cast<int16_t>(b % static_cast<uint32_t>(width)),
                                     static_cast<int16_t>(a % static_cast<uint32_t>(height)));
                const Vector2 q = view.CellToScreen(cell, false);
                AddNodeAt(*root, element.node, q.x, q.y, -1.0f);
            }
    else if (!m_groundElements.empty())
        *GetLog() << LogLevel::Warning << "LevelBackground: no cell to scatter ground elements on" << LogEnd();

    // The tree is handed over even when only the empty fallback root was created.
    view.SetMap(static_cast<int16_t>(width), static_cast<int16_t>(height), root);
}
