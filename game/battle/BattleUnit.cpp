#include "game/battle/BattleUnit.h"

#include "engine/core/BaseFile.h"
#include "engine/core/Core.h"
#include "engine/core/MathUtils.h"
#include "engine/core/MemoryFile.h"
#include "engine/core/TextFormat.h"
#include "engine/core/Timer.h"
#include "engine/presentation/gui/GUIHint.h"
#include "engine/presentation/nodes/NodeManager.h"
#include "engine/presentation/scene/Keyframe.h"
#include "engine/presentation/scene/MovingNode.h"
#include "engine/presentation/scene/Node.h"
#include "engine/presentation/sound/Sound.h"
#include "engine/presentation/sound/SoundManager.h"
#include "engine/presentation/text/LanguageManager.h"
#include "engine/presentation/text/TextBuilder.h"
#include "game/battle/BattleUnitView.h"
#include "game/model/faces/UnitFaceManager.h"
#include "game/model/items/GameContainer.h"
#include "game/model/items/Stuff.h"
#include "game/model/map/MapView.h"
#include "game/model/prototypes/PrototypeRepository.h"
#include "game/model/prototypes/StuffUpgrade.h"
#include "game/model/units/Unit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace {

// Stat table positions read here.
constexpr size_t kStatMaxStuffWeight = 0;
constexpr size_t kStatHitPoints = 2;
constexpr size_t kStatCommonPoints = 4;
constexpr size_t kStatMovePoints = 5;

// The upgrade kind of a blade that fights as a weapon of its own.
constexpr int kUpgradeTypeSword = 3;

constexpr uint32_t kNoViewColor = 0xFFFFFFFFu;
constexpr uint32_t kEnemyStateColor = 0xFF888888u;
constexpr uint32_t kFriendStateColor = 0xFFFF2200u;

// The hit point bar of the hint: its width and how far above the hint's bottom it stands.
constexpr float kHintBarWidth = 122.0f;
constexpr float kHintBarRise = 14.0f;

// The ghost figure shows only these layers of the unit's face.
const std::set<int> kGhostLayers = {15, 16, 17, 18, 19};
constexpr int kDeathEffectTime = 5000;
constexpr int64_t kGraveFadeStart = 4900;
constexpr int kSoulLayer = 5;
constexpr int kGraveLayer = 3;

// The category mark-up, a space and the display name of an item of the prototype, for the weapon
// and armour lines; empty for a prototype the data set does not know.
std::string StuffNameOf(uint16_t prototypeId)
{
    IntrusivePtr<Stuff> stuff = MakeIntrusive<Stuff>();
    stuff->SetPrototype(prototypeId);
    const IntrusivePtr<StuffPrototype>& prototype = stuff->GetPrototype();
    if (!prototype)
        return {};
    return prototype->GetCategoryText() + " " + stuff->GetDisplayName();
}

void PlaySound(const std::string& fileName)
{
    if (IntrusivePtr<Sound> sound = SoundManager::Instance().LoadSound(fileName))
        (void)sound->Play();
}

} // namespace

void BattleUnitCondition::Read(BaseFile& stream)
{
    stream >> hitPoints;
    for (uint8_t& byte : kept)
        stream >> byte;
    stream >> movePoints >> commonPoints >> shock >> poison >> blindness;
}

void BattleUnitCondition::Write(BaseFile& stream) const
{
    stream << hitPoints;
    for (uint8_t byte : kept)
        stream << byte;
    stream << movePoints << commonPoints << shock << poison << blindness;
}

BattleUnitCondition BattleUnitCondition::FromBytes(const Bytes& bytes)
{
    IntrusivePtr<MemoryFile> stream = MakeIntrusive<MemoryFile>();
    stream->Write(bytes.data(), kSize);
    stream->Seek(0, BaseFile::Begin);
    BattleUnitCondition condition;
    condition.Read(*stream);
    return condition;
}

BattleUnitCondition::Bytes BattleUnitCondition::ToBytes() const
{
    IntrusivePtr<MemoryFile> stream = MakeIntrusive<MemoryFile>();
    Write(*stream);
    stream->Seek(0, BaseFile::Begin);
    Bytes bytes{};
    stream->Read(bytes.data(), kSize);
    return bytes;
}

BattleUnit::BattleUnit() = default;

BattleUnit::~BattleUnit() = default;

void BattleUnit::Read(BaseFile& stream)
{
    for (float& stat : m_stats.stats)
        stream >> stat;
    for (int16_t& skill : m_stats.skills)
        stream >> skill;
    m_condition.Read(stream);
    stream >> m_team;
    m_unit = MakeIntrusive<Unit>();
    m_unit->Read(stream);
}

int32_t BattleUnit::GetActionPoints(int kind) const
{
    const int32_t left = m_condition.commonPoints + m_condition.movePoints;
    switch (kind)
    {
    case ActionPointsCommon:
        return m_condition.commonPoints;
    case ActionPointsMove:
        return m_condition.movePoints;
    case ActionPointsLeft:
        return left;
    case ActionPointsSpent:
    {
        // The stats come from the server: a sum that is no number or beyond what the two byte
        // counters can hold is kept inside their range instead of overflowing the conversion.
        const float total = m_stats.stats[kStatMovePoints] + m_stats.stats[kStatCommonPoints];
        return std::clamp(ClampedCast<int32_t>(total), 0, kMaxSpentActionPoints) - left;
    }
    default:
        return 0;
    }
}

void BattleUnit::SpendActionPoints(int32_t n, bool moveFirst)
{
    if (n <= 0)
        return;
    if (moveFirst)
    {
        const int32_t fromMove = std::min<int32_t>(m_condition.movePoints, n);
        m_condition.movePoints = static_cast<uint8_t>(m_condition.movePoints - fromMove);
        n -= fromMove;
    }
    const int32_t fromCommon = std::min<int32_t>(m_condition.commonPoints, n);
    m_condition.commonPoints = static_cast<uint8_t>(m_condition.commonPoints - fromCommon);
}

int32_t BattleUnit::GetMaxHitPoints() const
{
    return ClampedCast<int32_t>(m_stats.stats[kStatHitPoints]);
}

void BattleUnit::ChangeHitPoints(int16_t delta)
{
    const int32_t sum = static_cast<int32_t>(m_condition.hitPoints) + delta;
    int32_t hitPoints = sum < kMinHitPoints ? kMinHitPoints : std::min(sum, GetMaxHitPoints());
    // A maximum beyond what the record holds must not wrap the stored value.
    hitPoints = std::clamp<int32_t>(hitPoints, kMinHitPoints, std::numeric_limits<int16_t>::max());
    m_condition.hitPoints = static_cast<int16_t>(hitPoints);
    if (!m_view)
        return;
    // A maximum of 0 or below (or no number) shows an empty bar instead of dividing by it.
    const float maximum = m_stats.stats[kStatHitPoints];
    m_view->SetLifeBar(maximum > 0.0f ? static_cast<float>(m_condition.hitPoints) / maximum : 0.0f);
    if (delta < 0)
        m_view->FlashHit();
}

bool BattleUnit::IsOverloaded() const
{
    if (!m_container)
        return false;
    return ClampedCast<int32_t>(m_stats.stats[kStatMaxStuffWeight]) < m_container->GetWeight();
}

void BattleUnit::SetCell(CellPoint cell)
{
    if (!m_view)
    {
        m_cell = cell;
        CreateView();
        return;
    }
    // The start puts every unit off the map until the server reports it: the first real cell (or
    // a return into sight) places the unit, it is no step.
    if (m_relation == RelationOwn && !(cell == m_cell) && m_cell.x >= 0)
        SpendActionPoints(1, true);
    m_cell = cell;
    m_view->SetCell(cell);
}

void BattleUnit::CreateView()
{
    if (m_view)
        return;
    m_view = MakeIntrusive<BattleUnitView>(m_unit ? m_unit->GetFace() : UnitFace(), m_look);
    m_view->SetCell(m_cell);
    m_view->SetLifeBar(1.0f);
}

void BattleUnit::SetLook(const UnitLook& look)
{
    m_look = look;
    if (m_view)
        m_view->UpdateFigure(look);
}

void BattleUnit::SetContainer(IntrusivePtr<GameContainer> container)
{
    m_container = std::move(container);
}

void BattleUnit::SetUnit(IntrusivePtr<Unit> unit)
{
    m_unit = std::move(unit);
}

uint64_t BattleUnit::GetId() const
{
    return m_unit ? m_unit->GetId() : 0;
}

uint64_t BattleUnit::GetOwnerId() const
{
    return m_unit ? m_unit->GetOwnerId() : 0;
}

IntrusivePtr<Stuff> BattleUnit::GetArmor() const
{
    if (!m_container || !m_unit)
        return nullptr;
    return m_container->FindStuff(m_unit->GetEquippedId(0));
}

IntrusivePtr<Stuff> BattleUnit::GetWeapon(int slot) const
{
    if (!m_container || !m_unit || (slot != 1 && slot != 2))
        return nullptr;
    const uint64_t id = m_unit->GetEquippedId(slot);
    IntrusivePtr<Stuff> stuff = id != 0 ? m_container->FindStuff(id) : nullptr;
    if (stuff && stuff->GetKind() == StuffKindWeapon)
        return stuff;
    if (stuff)
    {
        // A blade carried as an upgrade fights as the weapon it names.
        IntrusivePtr<StuffUpgrade> upgrade = StuffPrototypeCast<StuffUpgrade>(stuff->GetPrototype());
        if (upgrade && upgrade->GetUpgradeType() == kUpgradeTypeSword && upgrade->GetFreePrototypeId() != 0)
        {
            IntrusivePtr<Stuff> weapon = MakeIntrusive<Stuff>();
            weapon->SetPrototype(upgrade->GetFreePrototypeId());
            return weapon;
        }
    }
    IntrusivePtr<Stuff> hands = MakeIntrusive<Stuff>();
    hands->SetPrototype(kBareHandsPrototype);
    return hands;
}

int BattleUnit::GetDamageStage(float share)
{
    if (!(share > 0.2f))
        return 5;
    if (share <= 0.4f)
        return 4;
    if (share <= 0.6f)
        return 3;
    if (share <= 0.8f)
        return 2;
    if (share <= 0.999f)
        return 1;
    return 0;
}

std::string BattleUnit::GetHintLines(const std::string& extra) const
{
    const LanguageManager& language = LanguageManager::Instance();
    const bool enemy = m_relation == RelationEnemy;
    const std::string playerName = m_view ? m_view->GetName() : std::string();
    const uint32_t color = m_view ? m_view->GetTeamColor() : kNoViewColor;
    std::string relationText;
    if (m_relation == RelationEnemy)
        relationText = language.GetText("hint.unit_enemy");
    else if (m_relation == RelationAlly)
        relationText = language.GetText("hint.unit_friendly");
    const std::string unitName = m_unit ? m_unit->GetName() : std::string();

    // Players choose the names: the formats are filled by FormatText, which never overflows and
    // takes every argument as what it is.
    std::string text =
        FormatText(language.GetText("hint.unithintheader"), {color, playerName, unitName, relationText, extra});
    if (!enemy)
    {
        if (m_look.weapon != 0 && m_look.weapon != kBareHandsPrototype)
        {
            // A prototype the data set does not know leaves its line out.
            const std::string name = StuffNameOf(m_look.weapon);
            if (!name.empty())
                text += FormatText(language.GetText("hint.unithintweapon"), {name});
        }
        if (m_look.armor != 0)
        {
            const std::string name = StuffNameOf(m_look.armor);
            if (!name.empty())
                text += FormatText(language.GetText("hint.unithintarmor"), {name});
        }
    }

    const uint32_t stateColor = enemy ? kEnemyStateColor : kFriendStateColor;
    const int32_t shock = ClampedCast<int32_t>(m_condition.shock * 100.0f);
    if (shock != 0)
        text += FormatText(language.GetText("hint.unitstateshock"), {stateColor, shock});
    const int32_t blindness = ClampedCast<int32_t>(m_condition.blindness * 100.0f);
    if (blindness != 0)
        text += FormatText(language.GetText("hint.unitstateblind"), {stateColor, blindness});
    if (m_condition.poison != 0)
        text += FormatText(language.GetText("hint.unitstatepoison"), {stateColor, m_condition.poison});
    if (IsOverloaded())
        text += FormatText(language.GetText("hint.unitstateoverload"), {stateColor});
    return text + "\n#[*0]#{hpbar}";
}

float BattleUnit::GetHealthShare() const
{
    // Clamped to the whole maximum, divided by the maximum as it is: a unit at its whole points
    // under a fractional maximum is not quite unhurt.
    const float maximum = m_stats.stats[kStatHitPoints];
    if (!(maximum > 0.0f))
        return 0.0f;
    const int32_t points = std::clamp<int32_t>(m_condition.hitPoints, 0, std::max<int32_t>(GetMaxHitPoints(), 0));
    return static_cast<float>(points) / maximum;
}

std::string BattleUnit::GetHitPointLine() const
{
    const LanguageManager& language = LanguageManager::Instance();
    if (m_relation == RelationEnemy)
    {
        const std::string stage = language.GetText("hint.damagestage" + std::to_string(GetDamageStage(GetHealthShare())));
        return FormatText(language.GetText("hint.unithinthp_stage"), {stage});
    }
    const int32_t maximum = GetMaxHitPoints();
    const int32_t points = std::clamp<int32_t>(m_condition.hitPoints, 0, std::max<int32_t>(maximum, 0));
    return FormatText(language.GetText("hint.unithinthp"), {points, maximum});
}

void BattleUnit::GetHintText(IntrusivePtr<Node>& out, const std::string& extra) const
{
    Vector2 size;
    IntrusivePtr<Node> hint = CreateHintNode(GetHintLines(extra), size, GetHintDelay() > 0);

    IntrusivePtr<Node> line = MakeIntrusive<Node>();
    (void)BuildTextNode(GetHitPointLine(), line, 0, 0xFFFFFFFFu, -1, 0xFF000000u);
    line->SetPosition(Vector3(0.0f, 0.0f, -1.0f), true);
    line->AlignAt(Vector2(size.x * 0.5f, size.y - kHintBarRise), 0, 0);
    line->SetLayer(hint->GetLayer(), true);
    hint->AddChild(line);

    if (IntrusivePtr<Node> bar = NodeManager::Instance().CreateNode("/object/status/hpbar-indicator.xml"))
    {
        bar->SetLayer(hint->GetLayer(), true);
        bar->SetPosition(Vector3((size.x - kHintBarWidth) * 0.5f, size.y - kHintBarRise, 0.001f), true);
        // The indicator's anchor is its left edge: it shrinks towards it.
        SpriteInfo info = bar->GetSpriteInfo();
        info.width = kHintBarWidth * GetHealthShare();
        info.boundWidth = info.width;
        bar->ApplySpriteInfo(info);
        hint->AddChild(bar);
    }
    out = hint;
}

void BattleUnit::ShowDeath()
{
    if (m_removalTime > 0)
        return;
    m_removalTime = static_cast<int64_t>(Core::Instance().GetSystemTimer()->GetTime());
    // The figure fades away as its view goes. The elimination sound belongs to the death, not to
    // the view: the end of a battle releases every view without a sound.
    if (m_view)
    {
        m_view.Reset();
        PlaySound("/sound/unit_eliminated.ogg");
    }

    NodeManager& nodes = NodeManager::Instance();
    if (IntrusivePtr<Node> soul = nodes.CreateNode("/object/effect/soulfly.xml"))
    {
        soul->KillAfter(kDeathEffectTime);
        IntrusivePtr<UnitFaceManager> ghost = MakeIntrusive<UnitFaceManager>(m_unit ? m_unit->GetFace() : UnitFace());
        ghost->FillFromElementIds(&kGhostLayers);
        IntrusivePtr<Node> ghostNode = MakeIntrusive<Node>();
        ghost->SetParentNode(ghostNode);
        soul->AddChild(ghostNode);
        ghost->Update(false);
        soul->SetTurnMode(MovingNode::TurnSway, 1.0f);
        MapView::Instance().PlaceNodeAtCell(m_cell, soul, 0, kSoulLayer);
    }

    IntrusivePtr<Timer> gameTimer = Core::Instance().GetGameTimer();
    const int64_t now = static_cast<int64_t>(gameTimer->GetTime());
    if (IntrusivePtr<Node> grave = nodes.CreateNode("/object/grave.xml", now))
    {
        grave->SetTimer(gameTimer, true, true);
        grave->KillAfter(kDeathEffectTime);
        IntrusivePtr<Keyframe> stay = MakeIntrusive<Keyframe>(now + kGraveFadeStart);
        stay->SetColor(0xFFFFFFFFu);
        grave->AddKeyframe(stay);
        IntrusivePtr<Keyframe> gone = MakeIntrusive<Keyframe>(now + kDeathEffectTime);
        gone->SetColor(0x00FFFFFFu);
        grave->AddKeyframe(gone);
        // Placing with no delay starts the grave at once.
        MapView::Instance().PlaceNodeAtCell(m_cell, grave, 0, kGraveLayer);
    }
    PlaySound("/sound/arfa.ogg");
}
