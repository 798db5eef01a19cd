/*
 * Applies battle messages from the server to the client's map, unit list, traps and participant
 * list, and shows the results as sounds, floating labels and effect nodes, mostly only where the
 * own side can see. OnMapObjects walks one batch of object records, hands containers and doors to
 * OnContainerObject and OnDoorObject, and gathers what they need into one MapObjectFlags value. It
 * acts on those flags once, after the whole batch. Bags that appear on a dead unit's cell wait in
 * m_waitingBags until PlaceDueBags finds them due, and OnAttackResult calls RemoveDeadUnits once a
 * unit's hit points reach zero.
 */
#include "game/battle/BattleGame.h"

#include "engine/core/Core.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtils.h"
#include "engine/core/Matrix.h"
#include "engine/core/TextFormat.h"
#include "engine/presentation/nodes/NodeManager.h"
#include "engine/presentation/scene/Keyframe.h"
#include "engine/presentation/scene/Node.h"
#include "engine/presentation/sound/SoundManager.h"
#include "engine/presentation/text/LanguageManager.h"
#include "game/battle/BattleUnit.h"
#include "game/battle/BattleUnitList.h"
#include "game/battle/GameScreen.h"
#include "game/battle/Minimap.h"
#include "game/battle/Trap.h"
#include "game/battle/TrapManager.h"
#include "game/battle/WayPointManager.h"
#include "game/client/BattleLink.h"
#include "game/client/GameClient.h"
#include "game/model/items/GameContainer.h"
#include "game/model/items/Stuff.h"
#include "game/model/map/MapDynamicObject.h"
#include "game/model/map/MapDynamicObjectManager.h"
#include "game/model/map/MapItem.h"
#include "game/model/map/MapObject.h"
#include "game/model/map/MapPrototypeRepository.h"
#include "game/model/map/MapView.h"
#include "game/model/units/Unit.h"
#include "game/model/world/GameParticipant.h"
#include "game/model/world/GameParticipantList.h"
#include "game/model/world/PlayerInfo.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

// The battle's events: map objects appearing, moving and vanishing (210), attack results (207),
// turn changes (211), departures (201), weapon switches (218) and the removal of the dead. They
// keep the map, the unit list and the traps in step with the server, show what the own side sees,
// and hold the next message back while their effects play.

namespace {

// Kind codes as read from MapDynamicObject::GetKind, also passed to FindItemAt as the item kind to
// look for at a cell.
enum EMapObjectKind : int
{
    KindDoor = 1,
    KindContainer = 2,
    KindTrap = 3,
    KindUnit = 4,
};

/// A trap in this state was set off or taken away.
constexpr int8_t kTrapGoneState = -2;
// How far each object batch pushes the command window ahead of the current game time.
constexpr uint64_t kMapObjectsWindowMs = 250;
constexpr uint64_t kHitWindowMs = 200;
constexpr uint64_t kDeathWindowMs = 100;
// Gap between floating labels shown on the same cell, so they do not overlap.
constexpr int kLabelStepMs = 100;
/// Losses this large (a kill far beyond the unit's health) show no number.
constexpr int kLargestShownLoss = -3000;
constexpr int kEffectLayer = 5;
constexpr int kDamageLayer = 2;
constexpr int64_t kDamageDirectionLife = 800;
// Time after creation at which the arrow reaches full opacity.
constexpr int64_t kDamageDirectionShown = 100;
/// Obstacles at or above this value block a path.
constexpr int kPathObstacleThreshold = 1;
// Used both to recognise a bag among existing containers and to look up the prototype when a new
// bag is made.
constexpr const char* kBagPrototype = "bag";


// Damage kinds sent with an attack result; poison never gets a direction arrow.
enum EDamageKind : int8_t
{
    DamagePoison = 0,
    DamageScratch = 1,
    DamageNormal = 2,
    DamageCritical = 3,
};
// Weapon classes that add a third text line (melee or trap) to the damage label.
constexpr int8_t kMeleeClass = 0;
constexpr int8_t kTrapClass = 10;

// Loads the playlist and plays its next entry; if loading yields nothing, nothing plays.
void PlayListNext(const std::string& fileName)
{
    if (IntrusivePtr<PlayList> list = SoundManager::Instance().LoadPlayList(fileName))
        list->PlayNext();
}

std::string Text(const std::string& key)
{
    return LanguageManager::Instance().GetText(key);
}

} // namespace

// Collects, over one OnMapObjects batch, what must be refreshed afterwards. A highlight with x
// below zero means none; a later spotting overwrites an earlier one, so at most one highlight is
// placed per batch.
struct BattleGame::MapObjectFlags
{
    bool refreshView = false;
    bool refreshPath = false;
    bool stopWayPoints = false;
    bool ownUnitMoved = false;
    bool scrolled = false;
    CellPoint highlight{-1, -1};

    /// Something the own side must react to has come into sight.
    void Spotted(CellPoint cell, const char* sound)
    {
        refreshPath = true;
        stopWayPoints = true;
        highlight = cell;
        PlayBattleSound(sound);
    }
};

void BattleGame::OnMapObjects(const BattleOperations::MapObjectList& objects)
{
    // The window is extended here, before any record is handled, so the whole batch counts from
    // the same moment.
    ExtendCommandWindow(GetGameTime() + kMapObjectsWindowMs);
    // Runs on every batch, so bags whose wait has ended get placed even when this batch holds no
    // container.
    PlaceDueBags();
    if (m_dynamicObjects)
    {
        // The manager receives its own copies of the records; null entries are skipped here and
        // again in the loop below.
        MapDynamicObjectManager::ObjectList copies;
        for (const IntrusivePtr<MapDynamicObject>& object : objects)
            if (object)
                copies.push_back(MakeIntrusive<MapDynamicObject>(*object));
        m_dynamicObjects->Update(copies);
    }

    MapObjectFlags flags;
    for (const IntrusivePtr<MapDynamicObject>& record : objects)
    {
        if (!record)
            continue;
        const MapDynamicObject& o = *record;
        // A negative state marks an object that has left the map or the sight.
        const bool gone = o.GetState() < 0;
        const int side = o.GetOwner();
        if (gone)
        {
            flags.refreshView = true;
            if (m_dynamicObjects)
                (void)m_dynamicObjects->DelObjectByTypeAndID(o.GetId());
            if (const IntrusivePtr<MapItem> item = m_map ? m_map->FindItemById(o.GetId()) : nullptr)
                m_map->RemoveItem(item);
            else
                *GetLog() << LogLevel::Warning << "MapItem not found. ID: " << o.GetId() << ", type: " << o.GetKind()
                          << LogEnd();
            // A trap that went off where the own side looks is gone for good; elsewhere it may
            // only have left the sight.
            if (o.GetKind() == KindTrap && IsCellSeen(o.GetCell()) && o.GetState() == kTrapGoneState && m_trapManager)
                (void)m_trapManager->Remove(o.GetId());
        }

        // Gone records still reach this switch, so a gone trap is moved off the map and a gone
        // unit takes the record's cell.
        switch (o.GetKind())
        {
        case KindUnit:
        {
            // Dead or unknown units are ignored, so nothing in this case runs for them.
            const IntrusivePtr<BattleUnit> unit = m_unitList ? m_unitList->FindAliveUnit(o.GetId()) : nullptr;
            if (!unit)
                break;
            const CellPoint oldCell = unit->GetCell();
            unit->SetCell(o.GetCell());
            if (unit->IsOwn())
            {
                flags.ownUnitMoved = true;
                // An x below zero means the unit was off the map; the first own unit to appear
                // scrolls the view, and flags.scrolled keeps it to one scroll per batch.
                if (oldCell.x < 0 && !flags.scrolled)
                {
                    ScrollToCell(o.GetCell());
                    flags.scrolled = true;
                }
                if (unit->GetId() == m_selectedUnitId && m_gameScreen)
                    m_gameScreen->UpdateUnitPanel(unit);
            }
            UpdatePathPreview(0);
            if (side == m_ownSide)
                flags.refreshView = true;
            if (side != 0)
            {
                // An enemy counts as spotted only when it moves from off the map (x < 0) onto it.
                if (side != m_ownSide && oldCell.x < 0 && o.GetCell().x >= 0)
                    flags.Spotted(o.GetCell(), "/sound/lookedenemy.ogg");
                // This does not set flags.scrolled, so several off-screen non-own units each
                // scroll in turn and the last one decides the view.
                if (!unit->IsOwn() && !MapView::Instance().IsOnScreen(o.GetCell()) && !flags.scrolled)
                    ScrollToCell(o.GetCell());
            }
            break;
        }
        case KindTrap:
        {
            const IntrusivePtr<Trap> trap = m_trapManager ? m_trapManager->Find(o.GetId()) : nullptr;
            if (!trap)
                break;
            const CellPoint old = trap->GetPosition();
            // Parking a gone trap at x = -1 makes its next reappearance count as off map to on
            // map, so it is spotted again.
            trap->SetPosition(gone ? CellPoint{-1, -1000} : o.GetCell());
            if (side != 0 && side != m_ownSide && old.x < 0 && o.GetCell().x >= 0)
                flags.Spotted(o.GetCell(), "/sound/lookedenemy.ogg");
            break;
        }
        case KindContainer:
            OnContainerObject(o, flags);
            break;
        case KindDoor:
            OnDoorObject(o, flags);
            break;
        default:
            break;
        }
    }

    // Without a map nothing further runs, and the gathered flags are dropped.
    if (!m_map)
        return;
    if (m_unitList)
        for (const IntrusivePtr<BattleUnit>& unit : m_unitList->GetUnits(0))
            if (unit->GetTeam() != m_ownSide && m_map->IsInside(unit->GetCell()))
                m_map->AddZoneSource(unit->GetCell(), 0.0f, 0);
    if (m_minimap)
        m_minimap->UpdateSeeThrough();
    UpdateFog(flags.refreshView);
    // The obstacle grid is rebuilt after every batch, because doors, containers and units may have
    // moved.
    m_pathObstacles = m_map->GetObstacleGrid(kPathObstacleThreshold);

    // Pending waypoints advance only when an own unit moved and nothing was spotted; a spotting
    // stops them below instead.
    if (flags.ownUnitMoved && !flags.stopWayPoints && m_pendingWayPoints)
        m_pendingWayPoints->Step();
    // Clearing the pending object and rebuilding the path finder happen only while the selected
    // unit is an own one.
    if (IsOwnUnit(m_selectedUnitId))
    {
        if (flags.stopWayPoints)
            ClearPendingObject();
        if (flags.refreshPath)
            RebuildPathFinder();
    }
    if (flags.highlight.x >= 0)
        MapView::Instance().PlaceNodeAtCell(flags.highlight,
                                            NodeManager::Instance().CreateNode("/object/effect/highlight.xml"), 0,
                                            kEffectLayer);
    RefreshSelectedUnit(0, 0);
}

void BattleGame::OnContainerObject(const MapDynamicObject& o, MapObjectFlags& flags)
{
    if (!m_map)
        return;
    m_map->MarkDirty();
    // An existing container at the cell is updated in place; a new one is only ever created as a
    // bag.
    if (const IntrusivePtr<MapItem> box = m_map->FindItemAt(o.GetCell(), KindContainer, false))
    {
        // A container still in state 0 before this update is treated as newly seen: it is
        // highlighted, and if it is not a bag it also stops waypoints and forces a path rebuild.
        if (box->GetState() == 0)
        {
            const bool bag = box->GetPrototype() && box->GetPrototype()->GetName() == kBagPrototype;
            if (!bag)
            {
                flags.refreshPath = true;
                flags.stopWayPoints = true;
            }
            flags.highlight = o.GetCell();
            PlayBattleSound("/sound/lookedcontainer.ogg");
        }
        else if (IsCellSeen(box->GetCell()))
            PlayBattleSound("/sound/open_inventory.ogg");
        (void)box->SetState(o.GetState(), 0);
        // The record's id is copied onto the item, so later lookups by id find it.
        box->SetId(o.GetId());
        return;
    }
    // Gone records and ids already on the map never create a bag.
    if (o.GetState() < 0 || m_map->FindItemById(o.GetId()))
        return;
    const IntrusivePtr<MapObject> prototype = MapPrototypeRepository::Instance().FindObject(kBagPrototype);
    if (!prototype)
        return;
    IntrusivePtr<MapItem> bag = MakeIntrusive<MapItem>(o.GetCell(), prototype);
    bag->SetId(o.GetId());
    (void)bag->SetState(o.GetState(), 0);
    // A bag left by a unit that has just died waits until its grave has faded.
    int64_t due = 0;
    // With no recently removed unit on the cell, due stays 0 and PlaceDueBags below places the bag
    // at once, since 0 is never later than now.
    if (const IntrusivePtr<BattleUnit> body = m_unitList ? m_unitList->FindRecentlyRemovedUnitAt(o.GetCell()) : nullptr)
        due = body->GetRemovalTime() + BattleUnit::kRecentRemovalTime;
    m_waitingBags.push_back(WaitingBag{bag, due});
    // Called here so an undelayed bag shows in the same batch.
    PlaceDueBags();
}

// Rebuilds the queue from the bags not yet due. Due bags are placed, unless an item with the same
// id is already on the map, in which case the bag is dropped. For example, a bag due at 7000 stays
// queued while the timer reads 6500 and is placed on the first call at or after 7000.
void BattleGame::PlaceDueBags()
{
    if (m_waitingBags.empty())
        return;
    const int64_t now = static_cast<int64_t>(Core::Instance().GetSystemTimer()->GetTime());
    std::vector<WaitingBag> waiting;
    for (WaitingBag& bag : m_waitingBags)
    {
        if (bag.due > now)
            waiting.push_back(bag);
        else if (m_map && !m_map->FindItemById(bag.item->GetId()))
            m_map->PlaceItem(bag.item, 0);
    }
    m_waitingBags.swap(waiting);
}

void BattleGame::OnDoorObject(const MapDynamicObject& o, MapObjectFlags& flags)
{
    if (!m_map)
        return;
    m_map->MarkDirty();
    // Doors are never created here; a record for a cell with no door only logs a warning.
    const IntrusivePtr<MapItem> door = m_map->FindItemAt(o.GetCell(), KindDoor, false);
    if (!door)
    {
        *GetLog() << LogLevel::Warning << "MapDynObj: Unknown Gate ID: " << o.GetId() << LogEnd();
        return;
    }
    // Every door record forces a path rebuild, whether it opens or closes.
    flags.refreshPath = true;
    (void)door->SetState(o.GetState(), 0);
    door->SetId(o.GetId());
    if (IsCellSeen(door->GetCell()))
        PlayListNext(o.GetState() == 0 ? "/sound/group_door_close.xml" : "/sound/group_door_open.xml");
}

// Returns false when the unit is not among the living, leaving all state untouched. Otherwise it
// shows the change between the unit's stored condition and the new one, applies it, and refreshes
// the panel, cursor and status icons.
bool BattleGame::OnAttackResult(uint64_t unitId, const BattleOperations::ConditionBlock& block, int8_t damageKind,
                                int8_t weaponClass)
{
    const IntrusivePtr<BattleUnit> unit = m_unitList ? m_unitList->FindAliveUnit(unitId) : nullptr;
    if (!unit)
        return false;
    // Any pending object is dropped before anything else changes.
    ClearPendingObject();
    const BattleUnitCondition condition = BattleUnitCondition::FromBytes(block);
    // A reference to the stored condition: every difference must be taken before SetCondition
    // below replaces it.
    const BattleUnitCondition& old = unit->GetCondition();
    const CellPoint cell = unit->GetCell();
    const bool onMap = m_map && m_map->IsInside(cell);
    // In 32 bits: an overkill must not wrap into a heal.
    const int32_t dHp = static_cast<int32_t>(condition.hitPoints) - static_cast<int32_t>(old.hitPoints);
    // The server's floats may be anything: a change beyond the range of int (or no number) is
    // clamped rather than converted into undefined behaviour.
    const int32_t dShock = ClampedCast<int32_t>((condition.shock - old.shock) * 100.0f);
    const int32_t dBlind = ClampedCast<int32_t>((condition.blindness - old.blindness) * 100.0f);
    MapView& view = MapView::Instance();
    NodeManager& nodes = NodeManager::Instance();

    if (onMap && (dHp < 0 || dShock > 0 || dBlind > 0))
    {
        // This sets the window end to now plus 200 ms rather than extending it.
        m_commandWindowEnd = GetGameTime() + kHitWindowMs;
        // The source cell is read as two little-endian 16-bit values from bytes 8 to 11 of the
        // last status effect.
        const CellPoint source{static_cast<int16_t>(m_lastStatusEffect[8] | (m_lastStatusEffect[9] << 8)),
                               static_cast<int16_t>(m_lastStatusEffect[10] | (m_lastStatusEffect[11] << 8))};
        const bool sourceSeen = IsCellSeen(source);
        view.PlaceNodeAtCell(cell, nodes.CreateNode("/object/effect/damage.xml"), 0, kDamageLayer);
        if (damageKind != DamagePoison && (m_lastStatusEffect[18] == 0 || sourceSeen))
        {
            if (IntrusivePtr<Node> arrow = nodes.CreateNode("/object/effect/damagedir.xml"))
            {
                const Vector2 target = view.CellToScreen(cell, false);
                const Vector2 from = view.CellToScreen(source, false);
                // The angle from the unit toward the source, turned by pi, so the arrow points
                // from the source at the unit.
                arrow->SetRotation((from - target).GetAngle() + std::numbers::pi_v<float>, true);
                arrow->SetPositionXYZ(target.x, target.y, 0.0f);
                arrow->SetLayer(kDamageLayer, true);
                view.AddNode(arrow);
                arrow->KillAfter(kDamageDirectionLife);
                // Both keyframes are timed on the arrow's own timer, so they line up with
                // KillAfter.
                const int64_t now = arrow->GetTimerTime();
                IntrusivePtr<Keyframe> shown = MakeIntrusive<Keyframe>(now + kDamageDirectionShown);
                shown->SetColor(0xFFFFFFFFu);
                arrow->AddKeyframe(shown);
                IntrusivePtr<Keyframe> faded = MakeIntrusive<Keyframe>(now + kDamageDirectionLife);
                faded->SetColor(0x00FFFFFFu);
                faded->SetScaleUniform(0.8f);
                arrow->AddKeyframe(faded);
            }
        }
    }

    int delay = 0;
    if (onMap)
    {
        // A change of zero shows nothing, and so does any loss of 3000 or more: for example, dHp =
        // -3500 skips the label, while -15 shows it.
        if (dHp != 0 && dHp > kLargestShownLoss)
        {
            const std::string line3 = weaponClass == kMeleeClass  ? Text("Message.Melee")
                                      : weaponClass == kTrapClass ? Text("Message.Trap")
                                                                  : std::string();
            std::string color;
            std::string message;
            std::string icon;
            std::string sound;
            bool soundIsList = false;
            // Heals are checked first, whatever the damage kind; normal damage gets no message and
            // no sound, and an unknown kind gets no color, icon or sound.
            if (dHp > 0)
            {
                color = kHealLabelColor;
                message = Text("Message.Cure");
                icon = "/object/status/eff_healing.xml";
                sound = "/sound/group_medikit.xml";
                soundIsList = true;
            }
            else if (damageKind == DamagePoison)
            {
                color = kPoisonLabelColor;
                message = Text("Message.Poison");
                icon = "/object/status/eff_damage_poison.xml";
                sound = "/sound/damage_poison.ogg";
            }
            else if (damageKind == DamageScratch || damageKind == DamageNormal)
            {
                color = kHitLabelColor;
                if (damageKind == DamageScratch)
                    message = Text("Message.Scratch");
                icon = "/object/status/eff_damage_normal.xml";
            }
            else if (damageKind == DamageCritical)
            {
                color = kCriticalLabelColor;
                message = Text("Message.Critical");
                icon = "/object/status/eff_damage_critical.xml";
                sound = "/sound/damage_critical.ogg";
            }
            // The caption is the color code followed by the size of the change, so -15 gives the
            // color code followed by "15".
            const std::string caption = color + std::to_string(std::abs(dHp));
            const std::string line2 = message.empty() ? std::string() : color + message;
            view.AddFloatingNode(cell,
                                 BuildStatusLabel(line3, line2, caption, icon.empty() ? nullptr : nodes.CreateNode(icon)),
                                 0);
            if (soundIsList)
                PlayListNext(sound);
            else if (!sound.empty())
                PlayBattleSound(sound);
            // The hit-point label runs at delay 0, so shock then blind follow at 100 and 200 ms.
            delay = kLabelStepMs;
        }
        const struct
        {
            int32_t change;
            const char* color;
            const char* key;
            const char* icon;
            const char* sound;
        } states[] = {
            {dShock, kShockLabelColor, "Message.Shock", "/object/status/eff_damage_shock.xml", "/sound/damage_shock.ogg"},
            {dBlind, kBlindLabelColor, "Message.Blind", "/object/status/eff_damage_blind.xml", "/sound/damage_blind.ogg"},
        };
        for (const auto& state : states)
        {
            // Only rises in shock or blindness are shown; recoveries give no label.
            if (state.change <= 0)
                continue;
            view.AddFloatingNode(cell,
                                 BuildStatusLabel("", state.color + Text(state.key),
                                                  state.color + std::to_string(state.change) + "%",
                                                  nodes.CreateNode(state.icon)),
                                 delay);
            delay += kLabelStepMs;
            PlayBattleSound(state.sound);
        }
    }

    // Clamped to the 16-bit range, so a change of -40000 is applied as -32768.
    unit->ChangeHitPoints(static_cast<int16_t>(std::clamp<int32_t>(dHp, INT16_MIN, INT16_MAX)));

    // Only normal or critical hits that cost hit points wear armor, one unit per hit.
    if (dHp < 0 && (damageKind == DamageNormal || damageKind == DamageCritical))
    {
        const IntrusivePtr<Stuff> armor = unit->GetArmor();
        if (armor && armor->HasAttrition())
        {
            armor->Wear(1);
            if (armor->IsUsedUp())
            {
                PlayBattleSound("/sound/armorbroken.ogg");
                // Used-up armor leaves the unit's container; its label reuses the current delay
                // without advancing it.
                if (unit->GetContainer())
                    (void)unit->GetContainer()->RemoveStuff(armor->GetId());
                view.AddFloatingNode(cell,
                                     BuildStatusLabel("", kHitLabelColor + Text("Message.BrokenArmor"), "",
                                                      nodes.CreateNode("/object/status/eff_broken_armor.xml")),
                                     delay);
            }
        }
    }

    unit->SetCondition(condition);
    // Runs after the new condition is stored, so the scan sees this unit's hit points.
    if (condition.hitPoints <= 0)
        RemoveDeadUnits();
    if (unit->GetId() == m_selectedUnitId && m_gameScreen)
        m_gameScreen->UpdateUnitPanel(unit);
    // Refreshes the cursor when it rests on the unit's cell, so what it shows matches the new
    // condition.
    if (cell == m_cursorCell)
        (void)SetCursorCell(m_cursorCell, true);
    UpdateUnitStatusIcons(unit);
    (void)SetUnitStatusBytes(unitId, condition.movePoints, condition.commonPoints);
    return true;
}

// Each unit with no hit points left and no removal time yet has its death shown; units with a
// positive removal time are skipped. Each death resets the window end to now plus 100 ms, and a
// selected dead unit is deselected. Task screens close when the last unit removed in the loop has
// a nonzero owner id.
void BattleGame::RemoveDeadUnits()
{
    if (!m_unitList)
        return;
    bool removed = false;
    uint64_t owner = 0;
    for (const IntrusivePtr<BattleUnit>& unit : m_unitList->GetAll())
    {
        if (unit->GetCondition().hitPoints > 0 || unit->GetRemovalTime() > 0)
            continue;
        unit->ShowDeath();
        m_commandWindowEnd = GetGameTime() + kDeathWindowMs;
        if (unit->GetId() == m_selectedUnitId)
        {
            if (m_gameScreen)
                m_gameScreen->UpdateUnitPanel(nullptr);
            m_selectedUnitId = 0;
        }
        removed = true;
        owner = unit->GetOwnerId();
    }
    if (removed && owner != 0)
        CloseTaskScreens();
}

// Returns false when no participants remain; an unknown player id still becomes the current turn
// player, but gets no message.
bool BattleGame::OnTurnChange(uint64_t playerId, int32_t turnTime)
{
    // Once every participant has left, nobody's turn is left to change to.
    if (!m_participants || m_participants->GetParticipants().empty())
        return false;
    ClearPendingObject();
    UpdatePathPreview(0);
    UpdateFog(true);
    BattleLink& link = BattleLink::Instance();
    // Read before SetCurrentTurnPlayer, so it reflects the turn that is ending.
    const bool wasOwn = IsOwnPlayer(link.GetCurrentTurnPlayer());
    const IntrusivePtr<GameParticipant> participant = m_participants->FindByPlayer(playerId);
    if (participant)
        participant->SetRemainingTurnTime(turnTime);
    link.SetCurrentTurnPlayer(playerId);
    if (m_gameScreen)
        m_gameScreen->UpdatePlayerList();
    const bool isOwn = IsOwnPlayer(playerId);
    // Task screens close when the turn leaves or reaches the own player.
    if (wasOwn || isOwn)
        CloseTaskScreens();
    if (participant)
    {
        std::string text;
        if (isOwn)
        {
            SetBusyDelay();
            // The window flashes only when the application is not active.
            if (!Core::Instance().IsActive())
                GameClient::Instance().SetFlashing(true);
            text = FormatText(Text("Screen.Game.youturn"), {});
            PlayBattleSound("/sound/startround.ogg");
            (void)SelectNextOwnUnit(true, true);
        }
        else
        {
            const IntrusivePtr<PlayerInfo>& player = participant->GetPlayer();
            // The name is wrapped in color markup that carries the participant's slot color
            // number, then reset.
            const std::string name = "#{!" + std::to_string(static_cast<int32_t>(GetSlotColor(participant->GetByteL()))) +
                                     "}" + (player ? player->GetName() : std::string()) + "#{!}";
            text = FormatText(Text("Screen.Game.otherturn"), {name});
        }
        (void)ShowCenterMessage(text, 0);
        if (m_gameScreen)
            m_gameScreen->AddChatLine(text);
    }
    if (m_gameScreen)
        m_gameScreen->SetOwnTurn(isOwn);
    RefreshSelectedUnit(0, 0);
    if (m_gameScreen)
        m_gameScreen->UpdateUnitPanel(m_unitList ? m_unitList->FindAliveUnit(m_selectedUnitId) : nullptr);
    return true;
}

// Returns false for an unknown player. The name is read before the participant is removed, so the
// chat line can still show it.
bool BattleGame::OnPlayerQuit(uint64_t playerId)
{
    const IntrusivePtr<GameParticipant> participant = m_participants ? m_participants->FindByPlayer(playerId) : nullptr;
    if (!participant)
        return false;
    CloseTaskScreens();
    const IntrusivePtr<PlayerInfo>& player = participant->GetPlayer();
    if (m_gameScreen)
        m_gameScreen->AddChatLine(FormatText(Text("Screen.Game.playerquit"), {player ? player->GetName() : std::string()}));
    (void)m_participants->Remove(playerId);
    if (m_gameScreen)
        m_gameScreen->UpdatePlayerList();
    return true;
}

// Returns false when the unit is not among the living. The switch costs kSwitchWeaponCost, and the
// ids equipped in slots 1 and 2 trade places.
bool BattleGame::OnWeaponSwitched(uint64_t unitId)
{
    const IntrusivePtr<BattleUnit> unit = m_unitList ? m_unitList->FindAliveUnit(unitId) : nullptr;
    if (!unit)
        return false;
    unit->SpendActionPoints(kSwitchWeaponCost, false);
    const IntrusivePtr<Unit>& record = unit->GetUnit();
    const uint64_t first = record->GetEquippedId(1);
    record->SetEquippedId(1, record->GetEquippedId(2));
    record->SetEquippedId(2, first);
    // Enemies and allies carry no container, hence no weapon to read; and the action item is the
    // selected unit's alone.
    if (unit->IsOwn() && unitId == m_selectedUnitId)
        if (const IntrusivePtr<Stuff> weapon = unit->GetWeapon(1))
            m_actionItem = weapon->GetPrototypeId();
    PlayBattleSound("/sound/switchweapon.ogg");
    if (m_gameScreen)
        m_gameScreen->UpdateUnitPanel(unit);
    // Run last, so the refresh sees the swapped slots and the new action item.
    RefreshSelectedUnit(0, 0);
    return true;
}
