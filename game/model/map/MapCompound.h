#pragma once

#include "engine/core/CellPoint.h"
#include "engine/core/IntrusivePtr.h"
#include "engine/core/RefCountedObject.h"
#include "game/model/map/MapObject.h"

#include <array>
#include <string>
#include <vector>

class Map;
class MapItem;
class Matrix;
class Rng;

/// Map objects placed together at an offset in a compound's footprint; one candidate is chosen.
struct MapCompoundGroup
{
    CellPoint offset;
    std::vector<IntrusivePtr<MapObject>> objects;
    /// Compared with the generator's random value (which never exceeds 0.032767).
    float chance = 1.0f;
};

/// A rule of the level generator: a group of map objects at a random free place, or (when it has a
/// segment count) a chain of wall pieces along a random walk, with ground constraints.
class MapCompound : public RefCountedObject
{
public:
    static constexpr size_t kWallKindCount = 7;
    /// Wall segment kinds, in the order of the wall segment name table.
    enum EWallKind
    {
        WallLeft = 0,
        WallRight = 1,
        CornerLeft = 2,
        CornerRight = 3,
        CornerTop = 4,
        CornerBottom = 5,
        CornerCenter = 6,
    };
    /// Start cells tried by a chain before it gives up (the server stops at the same count).
    static constexpr int kMaxChainStartTries = 10000;

    MapCompound() = default;
    /// Reads a map compound file ("mapcompound" root); map objects are looked up in the repository.
    explicit MapCompound(const std::string& fileName);

    [[nodiscard]] const std::string& GetName() const { return m_name; }
    [[nodiscard]] bool IsChain() const { return m_maxSegmentCount != 0; }
    [[nodiscard]] int GetMaxSegmentCount() const { return m_maxSegmentCount; }
    [[nodiscard]] bool GetEnableDisruptions() const { return m_enableDisruptions; }
    [[nodiscard]] const IntrusivePtr<MapObject>& GetWallKind(EWallKind kind) const { return m_wallKinds[kind]; }
    [[nodiscard]] const std::vector<MapCompoundGroup>& GetGroups() const { return m_groups; }
    [[nodiscard]] float GetAvoidDistance() const { return m_avoidDistance; }
    [[nodiscard]] int GetReplaceGround() const { return m_replaceGround; }

    /// True when the needground list is empty or holds `kind`.
    [[nodiscard]] bool NeedsGround(int kind) const;
    /// True when the avoidground list holds `kind`.
    [[nodiscard]] bool AvoidsGround(int kind) const;
    /// True when the avoidmapobject list holds this very prototype.
    [[nodiscard]] bool AvoidsObject(const MapObject* object) const;

    /// Places the compound on the snapshot of the map's obstacle grid (a cell is free when it holds 0),
    /// writing ground kinds into `ground`. On success `placed` holds the new items at their final
    /// cells (not yet on `map`); on failure it is empty. Every draw follows the server's order.
    [[nodiscard]] bool Place(const Matrix& snapshot, Matrix& ground, Rng& rng, std::vector<IntrusivePtr<MapItem>>& placed,
                             Map& map) const;
    [[nodiscard]] bool PlaceGroups(const Matrix& snapshot, Matrix& ground, Rng& rng,
                                   std::vector<IntrusivePtr<MapItem>>& placed, Map& map) const;
    [[nodiscard]] bool PlaceChain(const Matrix& snapshot, Matrix& ground, Rng& rng,
                                  std::vector<IntrusivePtr<MapItem>>& placed) const;

    /// How a wall run of `length` cells is split into pieces of `pieceLength` (at least 1) cells: the
    /// pieces and the cells left over for gaps. A long run whose rest is too short for a gap gives one
    /// piece up: 10 cells of 3 give 3 pieces and no rest, 14 give 3 pieces and a rest of 4.
    struct WallRun
    {
        int32_t pieces = 0;
        int32_t rest = 0;
    };
    [[nodiscard]] static WallRun SplitWallRun(int32_t length, int32_t pieceLength);

    /// For building compounds in code (tests, tools).
    void SetName(const std::string& name) { m_name = name; }
    void SetMaxSegmentCount(int count) { m_maxSegmentCount = count; }
    void SetWallKind(EWallKind kind, const IntrusivePtr<MapObject>& object) { m_wallKinds[kind] = object; }
    void AddGroup(const MapCompoundGroup& group) { m_groups.push_back(group); }
    void AddNeedGround(int kind) { m_needGround.push_back(kind); }
    void AddAvoidGround(int kind) { m_avoidGround.push_back(kind); }
    void AddAvoidObject(const IntrusivePtr<MapObject>& object) { m_avoidObjects.push_back(object); }
    void SetAvoidDistance(float distance) { m_avoidDistance = distance; }
    void SetReplaceGround(int kind) { m_replaceGround = kind; }

private:
    void ReadChain(const XMLElement& chain);
    void ReadGroup(const XMLElement& element);

    std::string m_name;
    int m_maxSegmentCount = 0;
    bool m_enableDisruptions = true;
    std::array<IntrusivePtr<MapObject>, kWallKindCount> m_wallKinds;
    std::vector<MapCompoundGroup> m_groups;
    std::vector<int> m_needGround;
    std::vector<int> m_avoidGround;
    float m_avoidDistance = 0.0f;
    std::vector<IntrusivePtr<MapObject>> m_avoidObjects;
    int m_replaceGround = -1;
};
