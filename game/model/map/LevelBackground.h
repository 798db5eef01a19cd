#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/RefCountedObject.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class Matrix;
class Rng;
class XMLElement;

/// The ground of a generated map: one large ground node, decorations scattered at random cells and a
/// road crossing whose tile is chosen at random. Its draws come first in a map's random sequence.
class LevelBackground : public RefCountedObject
{
public:
    /// A decoration node file and the number of copies scattered.
    struct GroundElement
    {
        std::string node;
        int maxCount = 0;
    };

    static constexpr size_t kRoadTileCount = 14;
    /// Road tile numbers (the order of the road tile name table).
    enum ERoadTile
    {
        WayU = 0,
        WayD = 1,
        WayL = 2,
        WayR = 3,
        WayH = 4,
        WayV = 5,
        WayUL = 6,
        WayUR = 7,
        WayDL = 8,
        WayDR = 9,
        WayULR = 10,
        WayDLR = 11,
        WayUDL = 12,
        WayUDR = 13,
    };
    /// Ground kinds written by the roads.
    static constexpr int kGroundRoad = 2;
    static constexpr int kGroundRoadside = 3;

    /// The defaults: the concrete ground node, roads 2 cells wide on each side, no tiles.
    LevelBackground();
    /// The half-widths a file's "way_thickness" may give (our data set uses 1 and 2).
    static constexpr int32_t kMaxWayThickness = 32;
    /// The copies a ground element may ask for (each is a scene node; our data set asks for 12).
    static constexpr int32_t kMaxGroundCopies = 1000;

    /// Reads the children of a map setting's "background" element, then disables the road tiles whose
    /// end pieces are missing. `fileName` names the setting file in warnings; a way thickness or a
    /// ground element count outside its limits is limited with a warning.
    LevelBackground(const XMLElement& element, const std::string& fileName);

    [[nodiscard]] const std::string& GetGround() const { return m_ground; }
    [[nodiscard]] const std::vector<GroundElement>& GetGroundElements() const { return m_groundElements; }
    [[nodiscard]] int GetWayThickness() const { return m_wayThickness; }
    [[nodiscard]] const std::string& GetRoadTile(size_t tile) const { return m_roadTiles[tile]; }
    /// The tiles 4..13 that may form the crossing, ascending.
    [[nodiscard]] const std::vector<int>& GetEnabledTiles() const { return m_enabledTiles; }

    /// Draws the roads (2) and roadsides (3) into `ground` (the map's width x height), builds the
    /// background node tree and hands it to the map view. Without a ground node file it logs an error
    /// and changes no ground, but still sets the map view up for this map (with no background), so
    /// the previous battle's view does not stay.
    void Build(Rng& rng, Matrix& ground) const;

private:
    void DisableTiles();

    std::string m_ground;
    std::vector<GroundElement> m_groundElements;
    int m_wayThickness = 2;
    std::array<std::string, kRoadTileCount> m_roadTiles;
    std::vector<int> m_enabledTiles;
};
