#pragma once

#include "engine/core/CellPoint.h"
#include "engine/core/IntrusivePtr.h"
#include "engine/core/Singleton.h"
#include "engine/core/Vector2.h"
#include "game/client/BattleOperations.h"
#include "game/model/map/Map.h"
#include "game/model/world/GameInfo.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class BattleUnit;
class BattleUnitList;
class Command;
class GameParticipantList;
class GameScreen;
class GUIComponent;
class Log;
class MapDynamicObjectManager;
class Matrix;
class Minimap;
class Node;
class PathFinder;
class Screen;
class Stuff;
class StuffPrototype;
class Timer;
class MapItem;
class TrapManager;
class WayPointManager;
class WeaponPrototype;

/// The battle game: the client's model and controller of the one battle that may be running. The
/// server's battle messages are queued (in the battle link) while a battle runs and played back
/// one per step, each once the command window that the previous one set has passed, so that the
/// animations, sounds and texts of one event finish before the next is shown. Every time of the
/// battle (command windows, click guard, automatic end of turn) is read from the game timer, which
/// stops while the window is inactive: playback pauses in the background while the queue fills.
///
/// The active flag, the queue, the current-turn player and the start data stay in `BattleLink`
/// (game/client), which the protocol layer reads; the own player's records stay in `OwnPlayerData`.
/// The battle game reaches both; the protocol handlers reach the battle game through
/// `BattleOperations`, which `BattleGameOperations` implements over this singleton.
class BattleGame : public Singleton<BattleGame>
{
public:
    /// Map clicks are ignored this long after an activation, an own turn's start or an item
    /// screen's close (ms of game time).
    static constexpr uint64_t kBusyDelayMs = 500;
    /// The automatic end of turn checks at most this often (ms of game time).
    static constexpr uint64_t kAutoEndTurnPeriodMs = 1000;
    /// Action points of a weapon switch.
    static constexpr int kSwitchWeaponCost = 1;
    /// Scene layers of the battle's map, figures and effects; the reset kills them.
    static constexpr int kFirstBattleLayer = 0;
    static constexpr int kLastBattleLayer = 90;

    // ---- Queue and dispatch ------------------------------------------------------------------

    /// Appends a received battle message to the queue (no limit).
    void QueueCommand(const IntrusivePtr<Command>& command);
    /// Id 0: the queue is not empty; otherwise a queued message has that id.
    [[nodiscard]] bool HasQueuedCommand(int16_t id) const;
    /// Plays at most one queued message once the game time has reached the command window end:
    /// the handler's result; false when nothing was played or the message had no body.
    bool DispatchNextCommand();
    /// Game-timer ms before which the next queued message waits.
    [[nodiscard]] uint64_t GetCommandWindowEnd() const { return m_commandWindowEnd; }
    void SetCommandWindowEnd(uint64_t ms) { m_commandWindowEnd = ms; }
    /// Moves the command window end to `ms` unless it already lies later.
    void ExtendCommandWindow(uint64_t ms);

    /// The clock of the battle: the core's "*GameTimer" unless a test gives another one.
    void SetGameTimer(IntrusivePtr<Timer> timer);
    /// The battle clock's time in ms.
    [[nodiscard]] uint64_t GetGameTime() const;

    // ---- Life cycle --------------------------------------------------------------------------

    /// Turns the start data (message 204's body) into a running battle.
    void Start();
    /// Ends a battle: the battle log goes, the queue is emptied, the scene layers of the battle
    /// die, the unit list, participants, trap manager and dynamic objects are released.
    void Reset();
    /// One battle step of the game client's run (every 10 ms); nothing without a battle screen.
    void Update();
    /// Map clicks are ignored until game time + 500 ms.
    void SetBusyDelay();
    /// The core's activate hook: the click that activates the window does not act on the map, and
    /// the taskbar button stops flashing.
    void OnActivate();
    /// Sends the end of the own turn once its time has run out (and no walk is pending), or once
    /// the own units have no action points left while the battle screen is on top. Checks at most
    /// once per second.
    void AutoEndTurn();
    /// Stops figures that have not taken a step for 500 ms.
    void FinishMoveAnimations();

    // ---- Shared queries ----------------------------------------------------------------------

    /// The own player's record lists the unit among its squad.
    [[nodiscard]] bool IsOwnUnit(uint64_t unitId) const;
    /// The id is the own player's (never 0).
    [[nodiscard]] bool IsOwnPlayer(uint64_t playerId) const;
    /// The squad slot 0..2 of an own unit, else -1.
    [[nodiscard]] int16_t GetOwnUnitIndex(uint64_t unitId) const;
    /// (width, height) of the battle map; (0, 0) without a map.
    [[nodiscard]] CellPoint GetMapSize() const;
    /// A map exists, the cell lies inside it and nothing blocks it.
    [[nodiscard]] bool IsCellOpen(CellPoint cell) const;
    /// Drops the pending way points.
    void ClearPendingObject();
    /// True while a move order walks its way points.
    [[nodiscard]] bool HasPendingWayPoints() const { return static_cast<bool>(m_pendingWayPoints); }
    /// The walk of the last move order; null when none is pending. A report of an own unit's new
    /// cell steps it on.
    [[nodiscard]] const IntrusivePtr<WayPointManager>& GetPendingWayPoints() const { return m_pendingWayPoints; }
    /// Sends the weapon switch (218) for the selected unit when it may act: alive, own, own turn,
    /// at least one common point and an item in weapon slot 1 or 2. False when nothing was sent.
    bool RequestSwitchWeapon();
    /// Opens the unit inventory screen for an own unit alive on the map that has a container.
    void OpenUnitInventory(uint64_t unitId);
    /// The unit with this id on the map (removal time not set) and its hit and action points
    /// (both counters); nothing without a unit list or such a unit.
    [[nodiscard]] std::optional<BattleOperations::LiveUnit> FindLiveUnit(uint64_t unitId) const;

    // ---- Server updates (messages 203, 205, 206, 220, 221, 222) -----------------------------

    bool SetUnitStatusBytes(uint64_t unitId, uint8_t movePoints, uint8_t commonPoints);
    bool SetUnitStateBlock(uint64_t unitId, const BattleOperations::UnitStateBlock& block);
    bool SetParticipantValue(uint64_t playerId, int32_t value);
    bool ConsumeStuff(uint64_t unitId, uint64_t stuffId);
    bool OnTrapPlaced(uint64_t ownerId, uint16_t side, uint16_t trapPrototypeId, uint64_t trapStuffId,
                      uint16_t placement);
    bool OnUseStuffAtCell(uint64_t unitId, CellPoint cell, uint16_t prototypeId);

    // ---- Status effects and shots (message 209) ---------------------------------------------

    bool OnStatusEffects(const BattleOperations::StatusEffectRecord& record);
    /// Flies a projectile from one cell to another along an arc (heights in screen units, the
    /// flight time in ms).
    void ShowProjectile(CellPoint from, CellPoint to, float startHeight, float arcHeight, int32_t flightTimeMs);

    // ---- Cursor feedback and path preview ---------------------------------------------------

    /// The cell under the mouse; true when it is open.
    bool SetCursorCell(CellPoint cell, bool force);
    void UpdateCursor();
    /// Rebuilds the path preview for the cursor cell with these action points; 0 only clears it.
    void UpdatePathPreview(int32_t actionPoints);
    /// kind 0: a cost in common points, 1: the cost of a move.
    void ShowActionPointCost(Vector2 position, int32_t kind, int32_t cost, bool showRemaining);

    // ---- Attack checks and zones ------------------------------------------------------------

    /// The hover text of an attack by `unit` on the cell: why it is not possible, or what it does.
    [[nodiscard]] std::string CheckAttack(const IntrusivePtr<BattleUnit>& unit, CellPoint target);
    /// A null prototype only hides the view zone.
    void ShowViewZone(CellPoint cell, const IntrusivePtr<StuffPrototype>& optic, bool ok);
    /// A null weapon only hides the shot zone.
    void ShowShotZone(CellPoint shooter, CellPoint target, const IntrusivePtr<Stuff>& weapon);
    /// The zone shown now (view zone, blast, reach or cone) and the marks of the cells a shot would hit.
    [[nodiscard]] const IntrusivePtr<Node>& GetZoneNode() const { return m_zoneNode; }
    [[nodiscard]] const IntrusivePtr<Node>& GetDamagedCells() const { return m_damagedCells; }
    /// The path preview's node (its lines and the preview figure); null while none is shown.
    [[nodiscard]] const IntrusivePtr<Node>& GetPathView() const { return m_pathView; }

    // ---- Fog, minimap, path finder, action mode, exchange buttons ---------------------------

    /// Fog pixels (ARGB): the minimap fog's frame and unseen cells, the minimap's unit markers, and
    /// the map darkness, opaque outside the map and fading in eight bands towards it.
    static constexpr uint32_t kFogFrameColor = 0xFFFFFFFFu;
    static constexpr uint32_t kFogUnseenColor = 0x55000000u;
    static constexpr uint32_t kFogSeenColor = 0x00000000u;
    static constexpr uint32_t kFriendMarkerColor = 0xFF00FF00u;
    static constexpr uint32_t kEnemyMarkerColor = 0xFFFF0000u;
    static constexpr uint32_t kDarknessColor = 0xFF000000u;
    /// The darkness texture reaches this many cells beyond the map on every side.
    static constexpr int kDarknessMargin = 17;
    /// Squad mates get exchange buttons only while the selected unit has this many common points.
    static constexpr int32_t kExchangeMinimumPoints = 2;

    /// Rebuilds the zone grid from the map's zone sources (the units' view radii) and the zone marks
    /// (emptied first when asked: a turn change ends what optics revealed), then the minimap fog,
    /// the map darkness on the map view's overlay and the minimap's unit markers. Without a map only
    /// the marks are emptied.
    void UpdateFog(bool clearZoneMarks);
    /// A copy of the minimap picture with the fog, the unit markers and the camera frame laid over
    /// it, for the battle screen's minimap panel; null without a map.
    [[nodiscard]] IntrusivePtr<Node> BuildMinimapView();
    /// A new path finder from the selected unit's cell over the obstacle grid with units and enemy
    /// traps blocked; only in the own turn, for a selected unit alive on the map, with an obstacle grid.
    void RebuildPathFinder();
    /// Sets the action mode (0 plain, others hide the exchange buttons) and the action item (0 with an
    /// own unit selected: its weapon in slot 1), refreshing the cursor in between.
    void RefreshSelectedUnit(uint32_t actionMode, uint16_t actionItem);
    /// Drops the exchange buttons and, unless `hide`, gives squad mates next to the selected unit new
    /// ones. True when the selection allowed buttons (own turn, a selected unit alive with at least
    /// two common points).
    bool UpdateExchangeButtons(bool hide);
    /// The own side sees the cell: false outside the map and before the first fog update.
    [[nodiscard]] bool IsCellSeen(CellPoint cell) const;
    /// Adds a zone mark (an optic used at a cell) to every zone grid built until the marks are emptied.
    void AddZoneMark(const VisibilityArea& mark) { m_zoneMarks.push_back(mark); }
    [[nodiscard]] const std::vector<VisibilityArea>& GetZoneMarks() const { return m_zoneMarks; }
    [[nodiscard]] const IntrusivePtr<Node>& GetMinimapFog() const { return m_minimapFog; }
    [[nodiscard]] const IntrusivePtr<Node>& GetMinimapUnits() const { return m_minimapUnits; }
    [[nodiscard]] const IntrusivePtr<PathFinder>& GetPathFinder() const { return m_pathFinder; }
    /// The exchange buttons shown now, in the order of the own player's units (null entries unused).
    [[nodiscard]] const std::array<IntrusivePtr<GUIComponent>, 3>& GetExchangeButtons() const
    {
        return m_exchangeButtons;
    }

    // ---- Selected unit actions and map clicks -----------------------------------------------

    bool SelectUnit(uint64_t unitId);
    bool SelectNextOwnUnit(bool includeWithoutActionPoints, bool keepCurrent);
    bool UseItem(uint16_t prototypeId);
    bool SelectWeaponAttack();
    void OnMapClick(CellPoint cell, bool left);
    /// Removes the pop-up, change-stuff, inventory, options, credits and player information screens.
    void CloseTaskScreens();

    // ---- Battle events (messages 201, 207, 210, 211, 218) -----------------------------------

    void OnMapObjects(const BattleOperations::MapObjectList& objects);
    bool OnAttackResult(uint64_t unitId, const BattleOperations::ConditionBlock& block, int8_t damageKind,
                        int8_t weaponClass);
    bool OnTurnChange(uint64_t playerId, int32_t turnTime);
    bool OnPlayerQuit(uint64_t playerId);
    bool OnWeaponSwitched(uint64_t unitId);
    void RemoveDeadUnits();
    /// Puts the bags whose dead owner's grave has faded (system-timer ms) on the map.
    void PlaceDueBags();
    /// Bags reported on a fresh grave, waiting for it to fade.
    [[nodiscard]] size_t GetWaitingBagCount() const { return m_waitingBags.size(); }

    // ---- State ------------------------------------------------------------------------------

    [[nodiscard]] bool IsActive() const;
    [[nodiscard]] uint64_t GetSelectedUnitId() const { return m_selectedUnitId; }
    void SetSelectedUnitId(uint64_t unitId) { m_selectedUnitId = unitId; }
    /// The team number of the first own unit of the battle; 0 while unknown.
    [[nodiscard]] uint8_t GetOwnSide() const { return m_ownSide; }
    void SetOwnSide(uint8_t side) { m_ownSide = side; }
    [[nodiscard]] uint64_t GetLastWalkTime() const { return m_lastWalkTime; }
    /// Set by a unit view at each walking step (game-timer ms).
    void SetLastWalkTime(uint64_t ms) { m_lastWalkTime = ms; }
    [[nodiscard]] uint64_t GetClickGuardTime() const { return m_clickGuardTime; }
    [[nodiscard]] CellPoint GetCursorCell() const { return m_cursorCell; }

    [[nodiscard]] const IntrusivePtr<BattleUnitList>& GetUnitList() const { return m_unitList; }
    void SetUnitList(IntrusivePtr<BattleUnitList> list);
    [[nodiscard]] const IntrusivePtr<TrapManager>& GetTrapManager() const { return m_trapManager; }
    void SetTrapManager(IntrusivePtr<TrapManager> manager);
    [[nodiscard]] const IntrusivePtr<GameParticipantList>& GetParticipants() const { return m_participants; }
    void SetParticipants(IntrusivePtr<GameParticipantList> participants);
    /// The generated map of the battle: the minimap's (set with it); null before the first battle
    /// and in a battle without a usable map. The last battle's map stays after its reset until the
    /// next start.
    [[nodiscard]] const IntrusivePtr<Map>& GetMap() const { return m_map; }
    /// The holder of the battle map and the minimap picture: every map query of the battle goes
    /// through it. Kept by the reset until the next battle replaces it. Setting it sets the map to
    /// its map (null with it); another minimap drops the zone grid and the minimap's fog and markers,
    /// so that the new map is unseen until its first fog update.
    [[nodiscard]] const IntrusivePtr<Minimap>& GetMinimap() const { return m_minimap; }
    void SetMinimap(IntrusivePtr<Minimap> minimap);
    [[nodiscard]] const IntrusivePtr<GameScreen>& GetGameScreen() const { return m_gameScreen; }
    void SetGameScreen(IntrusivePtr<GameScreen> screen);
    [[nodiscard]] const IntrusivePtr<Matrix>& GetZoneGrid() const { return m_zoneGrid; }
    [[nodiscard]] const IntrusivePtr<Matrix>& GetPathObstacles() const { return m_pathObstacles; }
    /// Replace the zone grid (cells the own side sees) and the path obstacle grid; the unit views
    /// read them when a unit comes into sight.
    void SetZoneGrid(IntrusivePtr<Matrix> grid);
    void SetPathObstacles(IntrusivePtr<Matrix> grid);
    [[nodiscard]] uint32_t GetActionMode() const { return m_actionMode; }
    [[nodiscard]] uint16_t GetActionItem() const { return m_actionItem; }
    [[nodiscard]] const GameSetup& GetGameSetup() const { return m_gameSetup; }

private:
    friend Singleton<BattleGame>;
    BattleGame();
    ~BattleGame();

    /// An own unit's shot: its action points, ammunition and weapon wear, and the labels they raise.
    void PayForShot(const IntrusivePtr<BattleUnit>& unit, const WeaponPrototype& used, uint64_t ammoId);
    /// One record of a map objects message for a container or a door.
    struct MapObjectFlags;
    void OnContainerObject(const MapDynamicObject& object, MapObjectFlags& flags);
    void OnDoorObject(const MapDynamicObject& object, MapObjectFlags& flags);

    struct WaitingBag
    {
        IntrusivePtr<MapItem> item;
        /// System-timer ms at which the bag goes on the map.
        int64_t due = 0;
    };

    bool m_pathInReach = false;
    uint64_t m_clickGuardTime = 0;
    CellPoint m_cursorCell{-1, -1};
    BattleOperations::StatusEffectRecord m_lastStatusEffect{};
    uint8_t m_ownSide = 0;
    uint64_t m_selectedUnitId = 0;
    IntrusivePtr<GameScreen> m_gameScreen;
    IntrusivePtr<BattleUnitList> m_unitList;
    IntrusivePtr<TrapManager> m_trapManager;
    IntrusivePtr<GameParticipantList> m_participants;
    IntrusivePtr<MapDynamicObjectManager> m_dynamicObjects;
    /// The minimap's map, kept beside it for the many queries; only SetMinimap sets it.
    IntrusivePtr<Map> m_map;
    IntrusivePtr<Minimap> m_minimap;
    uint64_t m_commandWindowEnd = 0;
    uint64_t m_lastWalkTime = 0;
    IntrusivePtr<Matrix> m_zoneGrid;
    IntrusivePtr<Matrix> m_pathObstacles;
    IntrusivePtr<Node> m_selectionMarker;
    IntrusivePtr<Node> m_minimapFog;
    IntrusivePtr<Node> m_minimapUnits;
    IntrusivePtr<Node> m_pathView;
    IntrusivePtr<PathFinder> m_pathFinder;
    IntrusivePtr<WayPointManager> m_pendingWayPoints;
    std::vector<VisibilityArea> m_zoneMarks;
    std::array<IntrusivePtr<GUIComponent>, 3> m_exchangeButtons;
    GameSetup m_gameSetup;
    IntrusivePtr<Log> m_savedLog;
    uint32_t m_mapCheckValue = 0;
    /// The start found no usable map for the setting: the map check reports it once.
    bool m_mapMissing = false;
    /// The box that reports a map differing from the server's. The battle's own task-screen
    /// closing leaves it standing: its button, restarting the launcher, is the player's only way to
    /// bring the data up to date, and the world's first turn change would otherwise close it.
    IntrusivePtr<Screen> m_mapErrorBox;
    IntrusivePtr<Node> m_actionPointText;
    IntrusivePtr<Node> m_zoneNode;
    IntrusivePtr<Node> m_damagedCells;
    uint32_t m_actionMode = 0;
    uint16_t m_actionItem = 0;
    /// Game-timer ms of the automatic end of turn's last check.
    uint64_t m_lastAutoEndTurnCheck = 0;
    IntrusivePtr<Timer> m_gameTimer;
    std::vector<WaitingBag> m_waitingBags;
};

/// The colour (ARGB) of a participant's colour slot 0..13; 0xFFFFFFFF for a slot outside the table.
[[nodiscard]] uint32_t GetSlotColor(int slot);
/// Gives the unit's view the icons of its states (overload, poison, blindness, shock); nothing for a
/// unit without view.
void UpdateUnitStatusIcons(const IntrusivePtr<BattleUnit>& unit);
/// An effect label over a cell: up to three text lines stacked upwards (`line3` lowest) and an
/// optional icon; the new label node.
[[nodiscard]] IntrusivePtr<Node> BuildStatusLabel(const std::string& line3, const std::string& line2,
                                                  const std::string& caption, const IntrusivePtr<Node>& icon);
/// Plays a sound file of the data set once (nothing when it cannot be loaded).
void PlayBattleSound(const std::string& fileName);
/// Scrolls the camera so that the cell comes to the middle of the screen.
void ScrollToCell(CellPoint cell);
/// Colour mark-up put in front of the numbers and messages of the effect labels.
inline constexpr const char* kHealLabelColor = "#{!0xFF2200FF!0xFF2200FF!0xFFFFFFFF!0xFFFFFFFF}";
/// Hits, and the warnings of broken armour, missing rounds and broken weapons.
inline constexpr const char* kHitLabelColor = "#{!0xFFFF2200!0xFFFF2200!0xFFFFFF00!0xFFFFFF00}";
inline constexpr const char* kCriticalLabelColor = "#{!0xFFFF0000!0xFFFF0000!0xFF992222!0xFF992222}";
/// Shock and the killer mark.
inline constexpr const char* kShockLabelColor = "#{!0xFFFF22FF!0xFFFF22FF!0xFFFFFFFF!0xFFFFFFFF}";
inline constexpr const char* kBlindLabelColor = "#{!0xFF8000FF!0xFF8000FF!0xFFFFFFFF!0xFFFFFFFF}";
inline constexpr const char* kPoisonLabelColor = "#{!0xFF22FF55!0xFF22FF55!0xFFFFFFFF!0xFFFFFFFF}";
/// The click on an exchange button over a squad mate: opens the exchange of equipment between the
/// selected unit and the squad mate whose slot the button carries.
void OnExchangeButtonClick(const IntrusivePtr<GUIComponent>& component);
