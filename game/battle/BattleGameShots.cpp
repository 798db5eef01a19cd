/*
 * Plays back one status-effect record. OnStatusEffects decodes the raw bytes with ReadAt and
 * CellAt, charges an own shooter through PayForShot, then either starts a projectile through
 * ShowProjectile or places a splash for a mine. It places floating labels on the map through
 * MapView. The wait it chooses is either fixed or grows with the flight distance, and it is
 * written to m_commandWindowEnd. The free helpers outside the anonymous namespace
 * (PlayBattleSound, ScrollToCell, BuildStatusLabel) are also reachable from other battle files.
 */
#include "game/battle/BattleGame.h"

#include "engine/core/Core.h"
#include "engine/core/Matrix.h"
#include "engine/presentation/nodes/NodeManager.h"
#include "engine/presentation/scene/Keyframe.h"
#include "engine/presentation/scene/Node.h"
#include "engine/presentation/sound/SoundManager.h"
#include "engine/presentation/text/LanguageManager.h"
#include "engine/presentation/text/TextBuilder.h"
#include "game/battle/BattleUnit.h"
#include "game/battle/BattleUnitList.h"
#include "game/battle/BattleUnitView.h"
#include "game/battle/GameScreen.h"
#include "game/battle/Trap.h"
#include "game/battle/TrapManager.h"
#include "game/client/BattleLink.h"
#include "game/model/faces/UnitFaceManager.h"
#include "game/model/items/GameContainer.h"
#include "game/model/items/Stuff.h"
#include "game/model/map/MapView.h"
#include "game/model/prototypes/PrototypeRepository.h"
#include "game/model/prototypes/WeaponPrototype.h"
#include "game/model/units/Unit.h"

#include <cmath>
#include <cstring>

// Status effects (message 209): every shot, throw and trap release is played back here: the
// shooter pays, its ammunition and weapon wear, the projectile flies, the labels pop up, and the
// next message waits until the projectile has landed.

namespace {

// Weapon types by their place in the weapon type table.
constexpr int kWeaponMelee = 0;
// For grenades, as for melee, the use sound plays only when the start or end cell is seen; every
// other unsilenced type always sounds.
constexpr int kWeaponGrenade = 6;
constexpr int kWeaponRocketLauncher = 7;
constexpr int kWeaponMine = 10;

// This is the wait for every type except grenade, rocket launcher and mine, which set their own.
constexpr int kShotDelayMs = 300;
constexpr int kMineDelayMs = 500;
// Flight time grows with distance; for example, 5 cells take 600 ms for a grenade and 300 ms for a
// rocket.
constexpr int kGrenadeMsPerCell = 120;
constexpr int kRocketMsPerCell = 60;
// This is added to the start point's screen y; the arc value is scaled by distance over the item's
// minimum distance and applied to the curve's middle.
constexpr float kGrenadeStartHeight = -60.0f;
constexpr float kGrenadeArcPerMinDistance = -40.0f;
constexpr float kRocketStartHeight = -30.0f;
constexpr int kLabelDelayMs = 300;
constexpr int kProjectileLayer = 4;
constexpr int kSplashLayer = 5;
constexpr float kProjectileDepth = -10.0f;
constexpr int kSplashAfterLandingMs = 20;
// Five steps give six keyframes, at t = 0, 0.2, 0.4, 0.6, 0.8 and 1.
constexpr int kProjectileSteps = 5;

constexpr uint32_t kLabelColor = 0xFFFFFFFFu;
constexpr uint32_t kLabelShadow = 0xFF000000u;

// Offsets such as 23 are not aligned for uint64_t, so the bytes are copied into a value instead of
// being read through a cast pointer; host byte order applies.
template <class T>
T ReadAt(const BattleOperations::StatusEffectRecord& record, size_t offset)
{
    T value{};
    std::memcpy(&value, record.data() + offset, sizeof value);
    return value;
}

// A cell is two int16 values, x first and y two bytes later.
CellPoint CellAt(const BattleOperations::StatusEffectRecord& record, size_t offset)
{
    return CellPoint{ReadAt<int16_t>(record, offset), ReadAt<int16_t>(record, offset + 2)};
}

/// A label of one coloured message line with its icon.
IntrusivePtr<Node> MessageLabel(const char* color, const char* key, const char* icon)
{
    // The colour string is prefixed to the translated text and goes in as the label's middle line,
    // with no caption and no third line.
    return BuildStatusLabel("", color + LanguageManager::Instance().GetText(key), "",
                            NodeManager::Instance().CreateNode(icon));
}

void ShowLabel(CellPoint cell, const IntrusivePtr<Node>& label, int delay)
{
    // A null label, as from a failed build, is silently not shown.
    if (label)
        MapView::Instance().AddFloatingNode(cell, label, delay);
}

/// One text line of a label at height y.
void AddLabelLine(const IntrusivePtr<Node>& label, const std::string& text, int font, float y)
{
    IntrusivePtr<Node> line = MakeIntrusive<Node>();
    line->SetPositionXYZ(0.0f, y, 0.0f);
    // The line becomes a child only when BuildTextNode succeeds, so a failed text leaves no empty
    // node in the label.
    if (BuildTextNode(text, line, font, kLabelColor, -1, kLabelShadow))
        label->AddChild(line);
}

} // namespace

void PlayBattleSound(const std::string& fileName)
{
    // A sound that fails to load is skipped without any report.
    if (IntrusivePtr<Sound> sound = SoundManager::Instance().LoadSound(fileName))
        (void)sound->Play();
}

void ScrollToCell(CellPoint cell)
{
    MapView& view = MapView::Instance();
    (void)view.ScrollTo(view.CellToScreen(cell, false) * -1.0f);
}

IntrusivePtr<Node> BuildStatusLabel(const std::string& line3, const std::string& line2, const std::string& caption,
                                    const IntrusivePtr<Node>& icon)
{
    IntrusivePtr<Node> label = MakeIntrusive<Node>();
    // Lines stack at decreasing y. With all three lines the caption sits at 0, line2 at -20 and
    // line3 at -35. Without a caption, line2 starts at 0 and line3 sits at -15.
    float y = 0.0f;
    if (!caption.empty())
    {
        AddLabelLine(label, caption, 2, y);
        y = -20.0f;
    }
    if (!line2.empty())
    {
        AddLabelLine(label, line2, 1, y);
        y -= 15.0f;
    }
    if (!line3.empty())
        AddLabelLine(label, line3, 1, y);
    if (icon)
    {
        icon->SetVisible(true, true, true);
        // The icon is made visible first and added after the text lines, so it is the label's last
        // child.
        label->AddChild(icon);
    }
    return label;
}

bool BattleGame::OnStatusEffects(const BattleOperations::StatusEffectRecord& record)
{
    // The record is kept before any check, so it is stored even when the prototype turns out not
    // to be a weapon.
    m_lastStatusEffect = record;
    // The layout is: source id at 0, from-cell at 8, to-cell at 12, prototype at 16, three flag
    // bytes at 18 to 20, ammunition id at 23; bytes 21 and 22 are not read here.
    const uint64_t sourceId = ReadAt<uint64_t>(record, 0);
    const CellPoint from = CellAt(record, 8);
    const CellPoint to = CellAt(record, 12);
    const uint16_t prototypeId = ReadAt<uint16_t>(record, 16);
    const bool silenced = record[18] != 0;
    const bool poison = record[19] != 0;
    const bool killer = record[20] != 0;
    const uint64_t ammoId = ReadAt<uint64_t>(record, 23);

    const IntrusivePtr<WeaponPrototype> weapon =
        StuffPrototypeCast<WeaponPrototype>(PrototypeRepository::Instance().FindStuff(prototypeId));
    // An unknown or non-weapon prototype returns false before anything is paid, played or delayed,
    // and m_commandWindowEnd stays as it was.
    if (!weapon)
        return false;

    int delay = kShotDelayMs;
    const IntrusivePtr<BattleUnit> unit = m_unitList ? m_unitList->FindAliveUnit(sourceId) : nullptr;
    // A trap is looked up only when no alive unit has the id; if neither matches, sourceCell stays
    // at {-1, -1}.
    const IntrusivePtr<Trap> trap = !unit && m_trapManager ? m_trapManager->Find(sourceId) : nullptr;
    CellPoint sourceCell{-1, -1};
    if (unit)
    {
        sourceCell = unit->GetCell();
        if (unit->IsOwn())
            PayForShot(unit, *weapon, ammoId);
        if (const IntrusivePtr<BattleUnitView>& view = unit->GetView())
            view->SetDirection(UnitFaceManager::GetDirection(to - unit->GetCell()), UnitFaceManager::Action);
    }
    else if (trap)
    {
        sourceCell = trap->GetPosition();
        IntrusivePtr<Node> label = MakeIntrusive<Node>();
        AddLabelLine(label, LanguageManager::Instance().GetText("Message.Trap"), 1, 0.0f);
        ShowLabel(sourceCell, label, 0);
    }

    const bool fromVisible = IsCellSeen(from);
    const bool toVisible = IsCellSeen(to);
    // The view jumps to the target only on another player's turn, so the own player's view is left
    // alone during its own shots.
    if (toVisible && !IsOwnPlayer(BattleLink::Instance().GetCurrentTurnPlayer()))
        ScrollToCell(to);

    const int type = weapon->GetWeaponType();
    const bool seen = fromVisible || toVisible;
    // Unsilenced ranged types always sound; melee, grenades and silenced shots sound only when at
    // least one end is seen.
    if ((type != kWeaponMelee && type != kWeaponGrenade && !silenced) || seen)
        (void)weapon->PlayUseSound(silenced);

    // In 64 bits: the squares of two 16-bit differences overflow int for cells far apart.
    const int64_t dx = static_cast<int64_t>(to.x) - from.x;
    const int64_t dy = static_cast<int64_t>(to.y) - from.y;
    // The distance is measured in cells; for example, from (0,0) to (3,4) it is 5.
    const float distance = std::sqrt(static_cast<float>(dx * dx + dy * dy));
    if (type == kWeaponGrenade)
    {
        const int flight = static_cast<int>(distance * kGrenadeMsPerCell);
        // A throwaway Stuff built from the prototype id is needed to ask for the minimum distance,
        // because the record carries no item.
        IntrusivePtr<Stuff> fresh = MakeIntrusive<Stuff>();
        fresh->SetPrototype(prototypeId);
        float minDistance = fresh->GetMinDistance(nullptr);
        // A weapon without a minimum distance throws as if it were one cell.
        if (minDistance <= 0.0f)
            minDistance = 1.0f;
        // For example, at distance 6 with a minimum distance of 3, the arc is 6 / 3 * -40 = -80
        // and the flight lasts 720 ms.
        ShowProjectile(from, to, kGrenadeStartHeight, distance / minDistance * kGrenadeArcPerMinDistance, flight);
        delay = flight;
    }
    else if (type == kWeaponRocketLauncher)
    {
        const int flight = static_cast<int>(distance * kRocketMsPerCell);
        // A rocket flies straight: its arc is 0, so the path is the line between the two points.
        ShowProjectile(from, to, kRocketStartHeight, 0.0f, flight);
        delay = flight;
    }
    else if (type == kWeaponMine)
    {
        delay = kMineDelayMs;
        // A mine gets no projectile: the splash appears at the target at once, and the wait is
        // fixed at 500 ms.
        MapView::Instance().PlaceNodeAtCell(to, NodeManager::Instance().CreateNode("/object/effect/splash-trap.xml"),
                                            0, kSplashLayer);
    }

    if (fromVisible && killer)
        ShowLabel(sourceCell, MessageLabel(kShockLabelColor, "Message.Killer", "/object/status/eff_killer.xml"), delay);
    if (toVisible && poison)
        ShowLabel(to, MessageLabel(kPoisonLabelColor, "Message.Poison", "/object/status/eff_damage_poison.xml"), delay);

    // For example, a 5-cell grenade thrown at game time 10000 holds the next command until 10600.
    m_commandWindowEnd = GetGameTime() + static_cast<uint64_t>(delay);
    return true;
}

void BattleGame::PayForShot(const IntrusivePtr<BattleUnit>& unit, const WeaponPrototype& used, uint64_t ammoId)
{
    // Enemies and allies carry no container: only own units pay here, and only what they hold.
    const IntrusivePtr<Stuff> weapon = unit->GetWeapon(1);
    // If the item used is not the one held in slot 1, its prototype's action point cost is charged
    // instead of the held weapon's cost.
    const bool otherItem = !weapon || weapon->GetPrototypeId() != used.GetId();
    unit->SpendActionPoints(otherItem ? used.GetActionPoints() : weapon->GetActionPointCost(), false);

    const IntrusivePtr<GameContainer>& container = unit->GetContainer();
    // Ammunition is looked up only when the unit has a container and the record names a nonzero
    // ammunition id.
    const IntrusivePtr<Stuff> ammo = container && ammoId != 0 ? container->FindStuff(ammoId) : nullptr;
    if (ammo)
    {
        // In int: more bullets per shot than are left, or a count already 0, must empty the stack
        // rather than wrap it to a huge count that stays.
        const int left = static_cast<int>(ammo->GetCount()) - static_cast<int>(used.GetBulletsPerShot());
        // For example, a count of 1 with 3 bullets per shot gives left = -2, so the stack is set
        // to 0 and removed.
        ammo->SetCount(static_cast<uint16_t>(left > 0 ? left : 0));
        if (left <= 0)
            (void)container->RemoveStuff(ammoId);
        // A fresh Stuff of the fired prototype asks the container whether any ammunition for it is
        // still held, which decides the out-of-ammo label.
        IntrusivePtr<Stuff> shooter = MakeIntrusive<Stuff>();
        shooter->SetPrototype(used.GetId());
        if (!container->FindAmmoFor(shooter))
            ShowLabel(unit->GetCell(),
                      MessageLabel(kHitLabelColor, "Message.OutOfAmmo", "/object/status/eff_out_of_ammo.xml"),
                      kLabelDelayMs);
    }

    if (weapon && weapon->HasAttrition())
    {
        // Wear is 2 when the fired prototype is the held weapon's upgrade 2, and 1 in every other
        // case.
        weapon->Wear(otherItem && weapon->GetUpgrade(2) == used.GetId() ? 2 : 1);
        if (weapon->IsUsedUp())
        {
            PlayBattleSound("/sound/weaponbroken.ogg");
            if (container)
                (void)container->RemoveStuff(weapon->GetId());
            const IntrusivePtr<Unit>& record = unit->GetUnit();
            // When the weapon breaks, what was in equipment slot 2 moves into slot 1 and slot 2 is
            // emptied.
            record->SetEquippedId(1, record->GetEquippedId(2));
            record->SetEquippedId(2, 0);
            // Items whose maximum attrition is 1 break without a label, with only the sound.
            if (weapon->GetMaxAttrition() > 1)
                ShowLabel(unit->GetCell(),
                          MessageLabel(kHitLabelColor, "Message.BrokenWeapon", "/object/status/eff_broken_weapon.xml"),
                          kLabelDelayMs);
        }
    }

    if (unit->GetId() == m_selectedUnitId && m_gameScreen)
        m_gameScreen->UpdateUnitPanel(unit);
    // This runs after every payment, whether or not the paying unit is the selected one.
    RefreshSelectedUnit(0, 0);
}

void BattleGame::ShowProjectile(CellPoint from, CellPoint to, float startHeight, float arcHeight, int32_t flightTimeMs)
{
    MapView& view = MapView::Instance();
    const Vector2 end = view.CellToScreen(to, false);
    Vector2 start = view.CellToScreen(from, false);
    start.y += startHeight;
    // The middle point is the midpoint of start and end, moved by arcHeight; that offset becomes
    // the curve's lift at half flight.
    const Vector2 middle{(start.x + end.x) * 0.5f, (start.y + end.y) * 0.5f + arcHeight};
    // The parabola through start, middle and end, written in the flight's share t rather than as y
    // over x: it is the same curve, and it stays defined for a throw straight up or down the screen
    // or at the thrower's own cell, where y over x has no answer.
    const float lift = middle.y - (start.y + end.y) * 0.5f;

    IntrusivePtr<Node> node = NodeManager::Instance().CreateNode("/object/effect/shot-grenade.xml");
    if (node)
    {
        // The node dies when the flight time ends, which is the moment the splash's timing is
        // built on.
        node->KillAfter(flightTimeMs);
        node->SetLayer(kProjectileLayer, true);
        // The node starts with the colour unseen keyframes also use, so nothing shows before the
        // first seen cell.
        node->SetColor(0x00FFFFFFu);
        node->SetPositionXYZ(start.x, start.y, kProjectileDepth);
        const int64_t now = node->GetTimerTime();
        // Integer division spreads the flight over six intervals; for example, 600 ms gives 100 ms
        // steps, so the last keyframe sits at 500 ms, before the node dies at 600.
        const int64_t stepTime = flightTimeMs / (kProjectileSteps + 1);
        bool visible = false;
        for (int i = 0; i <= kProjectileSteps; ++i)
        {
            const float t = static_cast<float>(i) / kProjectileSteps;
            const float x = start.x + (end.x - start.x) * t;
            // The added term is 0 at both ends and equals lift at t = 0.5; for example, with lift
            // -80 it adds -51.2 at t = 0.2.
            const float y = start.y + (end.y - start.y) * t + 4.0f * t * (1.0f - t) * lift;
            // The projectile shows from the first point over a cell the own side sees.
            visible = visible || IsCellSeen(view.ScreenToCell(Vector2{x, y}, false));
            IntrusivePtr<Keyframe> key = MakeIntrusive<Keyframe>(now + stepTime * i);
            key->SetPositionXYZ(x, y, kProjectileDepth);
            // Once one point has been over a seen cell, every later keyframe stays at 0xFFFFFFFF.
            key->SetColor(visible ? 0xFFFFFFFFu : 0x00FFFFFFu);
            node->AddKeyframe(key);
        }
        view.AddNode(node);
    }
    // The splash is placed even when the projectile node could not be created, 20 ms after the
    // flight ends.
    view.PlaceNodeAtCell(to, NodeManager::Instance().CreateNode("/object/effect/splash.xml"),
                         flightTimeMs + kSplashAfterLandingMs, kSplashLayer);
}
