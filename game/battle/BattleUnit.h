#pragma once

#include "engine/core/CellPoint.h"
#include "engine/core/IntrusivePtr.h"
#include "engine/core/RefCountedObject.h"
#include "game/model/units/UnitLook.h"
#include "game/model/units/UnitStats.h"

#include <array>
#include <cstdint>
#include <string>

class BaseFile;
class BattleUnitView;
class GameContainer;
class Node;
class Stuff;
class Unit;

/// A battle unit's condition as the server keeps it: hit points, the two action point counters,
/// shock, poison and blindness. Read from the start data and replaced whole by an attack result.
///
/// Wire record, 18 bytes, little-endian: hit points (i16), 4 bytes kept as they came, move points
/// (u8), common points (u8), shock (float, a fraction), poison strength (i16), blindness (float, a
/// fraction).
struct BattleUnitCondition
{
    static constexpr int kSize = 18;
    using Bytes = std::array<uint8_t, kSize>;

    int16_t hitPoints = 0;
    std::array<uint8_t, 4> kept{};
    uint8_t movePoints = 0;
    uint8_t commonPoints = 0;
    float shock = 0.0f;
    int16_t poison = 0;
    float blindness = 0.0f;

    void Read(BaseFile& stream);
    void Write(BaseFile& stream) const;
    /// The record from its 18 wire bytes (as an attack result carries them).
    [[nodiscard]] static BattleUnitCondition FromBytes(const Bytes& bytes);
    [[nodiscard]] Bytes ToBytes() const;
};

/// One unit on the battle map as the client knows it: its condition, computed stats, team, `Unit`
/// record, for own units the squad container, the look its figure shows, its view, its relation to
/// the own player, when it was removed from the map (died) and its cell.
///
/// Wire record (start data): the stats (17 floats, 12 i16; 92 bytes), the condition (18 bytes), the
/// team number (u8), the `Unit` record.
///
/// Two tests of being alive are kept apart: a unit is on the map while its removal time is 0 or
/// below (the list's FindAlive* queries); it is living while its hit points are above 0 (GetUnits).
/// Holds its `Unit`, container and view; the view is created on the first SetCell.
class BattleUnit : public RefCountedObject
{
public:
    /// The prototype of bare hands: what a unit without a weapon fights with.
    static constexpr uint16_t kBareHandsPrototype = 58999;
    /// The stored hit points never drop below this.
    static constexpr int kMinHitPoints = -10000;
    /// The highest value the points spent this turn (kind 3) report.
    static constexpr int kMaxSpentActionPoints = 510;
    /// Removed units count as occupying their cell for this long (ms of the system timer).
    static constexpr int64_t kRecentRemovalTime = 5000;

    enum ERelation : int32_t
    {
        RelationOwn = 0,
        RelationAlly = 1,
        RelationEnemy = 2,
    };

    enum EActionPointKind : int
    {
        /// Counter 0: what actions other than moving cost.
        ActionPointsCommon = 0,
        /// Counter 1: what steps cost first.
        ActionPointsMove = 1,
        /// Both counters: what the unit can still do.
        ActionPointsLeft = 2,
        /// The points spent this turn: the stats' apmove + apcommon minus what is left.
        ActionPointsSpent = 3,
    };

    /// Everything zero or null; relation enemy, cell (-1, -1).
    BattleUnit();
    ~BattleUnit() override;

    /// Reads the wire record into this unit (a new `Unit` takes the unit record). A record cut short
    /// leaves the stream's overrun flag set (the memory stream warns); the list's reader stops there.
    void Read(BaseFile& stream);

    /// The points of an action point kind (EActionPointKind); 0 for any other kind.
    [[nodiscard]] int32_t GetActionPoints(int kind) const;
    /// Pays `n` points: from the move points first when `moveFirst`, then from the common points.
    /// Neither counter goes below 0; what cannot be paid is dropped.
    void SpendActionPoints(int32_t n, bool moveFirst);
    /// Adds `delta` to the hit points, stopping at the integer part of the maximum and at
    /// kMinHitPoints (there is no clamp at 0), and refreshes the life bar; a loss flashes the view.
    void ChangeHitPoints(int16_t delta);
    /// The container's weight exceeds the integer part of `maxstuffweight`; false without container.
    [[nodiscard]] bool IsOverloaded() const;

    [[nodiscard]] CellPoint GetCell() const { return m_cell; }
    /// The first call creates the view there (free); later an own unit pays one step (move points
    /// first) for every change of cell, and the view walks to the new cell. A move from a cell off
    /// the map (x below 0: the start's hidden place, or out of sight) is a placement and free.
    void SetCell(CellPoint cell);
    /// Makes the view (once): the figure of the unit's face and look at the unit's cell, full life bar.
    void CreateView();

    /// The armour worn (equipment slot 0) from the container; null without container or armour.
    [[nodiscard]] IntrusivePtr<Stuff> GetArmor() const;
    /// The weapon of equipment slot 1 or 2: the weapon itself, a new item of the weapon a sword
    /// upgrade stands for, or bare hands. Null for another slot and for a unit without container
    /// (enemies and allies have none; callers check).
    [[nodiscard]] IntrusivePtr<Stuff> GetWeapon(int slot) const;

    /// The hover hint as a node: header (player colour and name, unit name, relation, `extra`),
    /// for own and allied units the weapon and armour in hand, the state lines and the hit points
    /// (a damage stage in words for enemies) over a bar. Every format comes from the language file
    /// and is filled by FormatText.
    void GetHintText(IntrusivePtr<Node>& out, const std::string& extra) const;
    /// The death effects, once: notes the removal time, releases the view (which fades the figure
    /// out), lets a soul fly up and a grave stand for 5 s, plays the death sound.
    void ShowDeath();

    /// The hint's text down to its last line (which holds the hit point bar's icon).
    [[nodiscard]] std::string GetHintLines(const std::string& extra) const;
    /// The hint's hit point line: "hit points / maximum" for own and allied units, the damage stage
    /// in words for an enemy.
    [[nodiscard]] std::string GetHitPointLine() const;
    /// The hit points clamped to 0 .. the integer part of the maximum, over the maximum itself (the
    /// float stat); 0 when the maximum is not above 0 (no health to show).
    [[nodiscard]] float GetHealthShare() const;
    /// The damage stage (0 unhurt .. 5 nearly dead) of a share of the maximum hit points.
    [[nodiscard]] static int GetDamageStage(float share);

    [[nodiscard]] BattleUnitCondition& GetCondition() { return m_condition; }
    [[nodiscard]] const BattleUnitCondition& GetCondition() const { return m_condition; }
    void SetCondition(const BattleUnitCondition& condition) { m_condition = condition; }
    [[nodiscard]] UnitStats& GetStats() { return m_stats; }
    [[nodiscard]] const UnitStats& GetStats() const { return m_stats; }
    /// The integer part of the maximum hit points (stat `hp`); 0 for a value that is no number.
    [[nodiscard]] int32_t GetMaxHitPoints() const;
    [[nodiscard]] uint8_t GetTeam() const { return m_team; }
    void SetTeam(uint8_t team) { m_team = team; }
    [[nodiscard]] const IntrusivePtr<GameContainer>& GetContainer() const { return m_container; }
    void SetContainer(IntrusivePtr<GameContainer> container);
    /// Never null once read or set.
    [[nodiscard]] const IntrusivePtr<Unit>& GetUnit() const { return m_unit; }
    void SetUnit(IntrusivePtr<Unit> unit);
    /// The unit's id; 0 without a `Unit`.
    [[nodiscard]] uint64_t GetId() const;
    /// The owner player's id; 0 without a `Unit`.
    [[nodiscard]] uint64_t GetOwnerId() const;
    [[nodiscard]] const UnitLook& GetLook() const { return m_look; }
    /// Stores the look (message 205); the view, when there is one, redraws its figure.
    void SetLook(const UnitLook& look);
    [[nodiscard]] const IntrusivePtr<BattleUnitView>& GetView() const { return m_view; }
    [[nodiscard]] int32_t GetRelation() const { return m_relation; }
    void SetRelation(int32_t relation) { m_relation = relation; }
    [[nodiscard]] bool IsOwn() const { return m_relation == RelationOwn; }
    /// System-timer ms at which the unit was removed from the map; 0 while it is on it.
    [[nodiscard]] int64_t GetRemovalTime() const { return m_removalTime; }
    void SetRemovalTime(int64_t time) { m_removalTime = time; }
    /// Still on the map (removal time 0 or below).
    [[nodiscard]] bool IsOnMap() const { return m_removalTime <= 0; }
    /// Hit points above 0.
    [[nodiscard]] bool IsLiving() const { return m_condition.hitPoints > 0; }

private:
    BattleUnitCondition m_condition;
    UnitStats m_stats;
    uint8_t m_team = 0;
    IntrusivePtr<GameContainer> m_container;
    IntrusivePtr<Unit> m_unit;
    UnitLook m_look;
    IntrusivePtr<BattleUnitView> m_view;
    int32_t m_relation = RelationEnemy;
    int64_t m_removalTime = 0;
    CellPoint m_cell{-1, -1};
};
