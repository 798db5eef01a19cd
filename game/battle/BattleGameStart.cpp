#include "game/battle/BattleGame.h"

#include "engine/core/Core.h"
#include "engine/core/DebuggerLogTarget.h"
#include "engine/core/FileLogTarget.h"
#include "engine/core/Log.h"
#include "engine/core/MemoryFile.h"
#include "engine/core/Rng.h"
#include "engine/presentation/nodes/NodeManager.h"
#include "engine/presentation/scene/Node.h"
#include "engine/presentation/screens/ScreenManager.h"
#include "engine/presentation/sound/Sound.h"
#include "engine/presentation/sound/SoundManager.h"
#include "game/battle/BattleUnitList.h"
#include "game/battle/BattleUnitView.h"
#include "game/battle/GameScreen.h"
#include "game/battle/Minimap.h"
#include "game/battle/TrapManager.h"
#include "game/client/BattleLink.h"
#include "game/client/Command.h"
#include "game/client/OwnPlayerData.h"
#include "game/model/items/GameContainer.h"
#include "game/model/items/Stuff.h"
#include "game/model/map/LevelGenerator.h"
#include "game/model/map/MapDynamicObjectManager.h"
#include "game/model/map/MapPrototypeRepository.h"
#include "game/model/map/MapSetting.h"
#include "game/model/map/MapView.h"
#include "game/model/units/Unit.h"
#include "game/model/units/UnitSkills.h"
#include "game/model/world/GameParticipantList.h"

#include <array>
#include <string>
#include <vector>

namespace {

/// The participants' colours by colour slot (ARGB).
constexpr std::array<uint32_t, 14> kSlotColors = {
    0xFF00FF00u, 0xFF2C95FEu, 0xFFFFCC00u, 0xFFFE7474u, 0xFF66FFFFu, 0xFFCCCCCCu, 0xFFFF66FFu,
    0xFFB4B401u, 0xFF0CFEB5u, 0xFF9933FFu, 0xFFFF0099u, 0xFF709A96u, 0xFF2525FEu, 0xFFE3FF1Eu};
constexpr uint32_t kUnknownSlotColor = 0xFFFFFFFFu;

constexpr uint32_t kEnemyShadowColor = 0xFF800000u;
constexpr uint32_t kShadowColor = 0xFF000000u;
/// Units start off the map and stay hidden until the server reports where they stand.
constexpr CellPoint kOffMapCell{-1000, -1000};
/// The selection marker lies over the ground and under the figures.
constexpr int kSelectionMarkerLayer = 3;

constexpr const char* kBattleLogName = "game";
constexpr const char* kBattleLogExtension = ".txt";
constexpr const char* kSelectionMarkerFile = "/object/select.xml";
constexpr const char* kStartSound = "/sound/combatstarted.ogg";

/// What the start data holds; whatever a message cut short did not carry stays empty or 0.
struct StartData
{
    GameSetup setup;
    IntrusivePtr<GameParticipantList> participants = MakeIntrusive<GameParticipantList>();
    BattleUnitList::Units units;
    uint32_t mapCheckValue = 0;
};

/// Reads the start data in its order and stops at the first read past its end (which the message
/// check then logs), so that a message cut short, or one announcing more records than it holds,
/// starts the battle with what it did carry.
StartData ReadStartData(const IntrusivePtr<Command>& command)
{
    StartData data;
    // A setup that did not come names no setting: the battle then has no map rather than one
    // grown from the defaults of a new game.
    data.setup.valueJ = 0;
    data.setup.randomNumber = 0;
    MemoryFile* body = command ? RequireBody(*command) : nullptr;
    if (!body)
        return data;
    GameSetup setup;
    setup.Read(*body);
    if (!body->IsOverrun())
    {
        data.setup = setup;
        data.participants->Read(*body);
    }
    if (!body->IsOverrun())
    {
        int16_t unitCount = 0;
        *body >> unitCount;
        if (!body->IsOverrun())
            data.units = BattleUnitList::ReadUnits(*body, unitCount);
    }
    if (!body->IsOverrun())
    {
        uint32_t checkValue = 0;
        *body >> checkValue;
        if (!body->IsOverrun())
            data.mapCheckValue = checkValue;
    }
    (void)CheckStreamEnd(*command);
    return data;
}

/// The map of the setting grown from the seed, exactly as the server grows it; null for a setting
/// this client does not know.
IntrusivePtr<Map> GenerateBattleMap(const GameSetup& setup)
{
    const IntrusivePtr<MapSetting> setting = MapPrototypeRepository::Instance().FindSetting(setup.valueJ);
    if (!setting)
    {
        *GetLog() << LogLevel::Error << "Battle: no map setting " << setup.valueJ << LogEnd();
        return nullptr;
    }
    Rng rng;
    rng.SetSeed(static_cast<uint32_t>(setup.randomNumber));
    std::vector<IntrusivePtr<MapDynamicObject>> generatedObjects;
    return GenerateMap(*setting, rng, generatedObjects);
}

/// The battle log: the storage folder's "game.txt" and the debugger.
IntrusivePtr<Log> MakeBattleLog()
{
    IntrusivePtr<Log> log = MakeIntrusive<Log>();
    log->AddTarget(MakeIntrusive<FileLogTarget>(Core::Instance().GetStoragePath() + kBattleLogName +
                                                kBattleLogExtension));
    log->AddTarget(MakeIntrusive<DebuggerLogTarget>());
    return log;
}

} // namespace

uint32_t GetSlotColor(int slot)
{
    if (slot < 0 || static_cast<size_t>(slot) >= kSlotColors.size())
        return kUnknownSlotColor;
    return kSlotColors[static_cast<size_t>(slot)];
}

void BattleGame::Start()
{
    Reset();
    // The last battle's map outlives its reset; a battle without a map of its own must not play on it.
    SetMinimap(nullptr);

    BattleLink& link = BattleLink::Instance();
    const IntrusivePtr<Command> command = link.GetStartData();
    link.SetStartData(nullptr);
    StartData data = ReadStartData(command);
    m_participants = data.participants;
    m_mapCheckValue = data.mapCheckValue;
    m_gameSetup = data.setup;
    link.SetActive(true);

    m_gameScreen = MakeIntrusive<GameScreen>();
    ScreenManager::Instance().AddScreen(m_gameScreen, 0);

    IntrusivePtr<Minimap> minimap = MakeIntrusive<Minimap>(GenerateBattleMap(m_gameSetup));
    if (minimap->GetMap())
        SetMinimap(minimap);
    else
        m_mapMissing = true;

    Log::Instance() = MakeBattleLog();

    m_trapManager = MakeIntrusive<TrapManager>();
    m_unitList = MakeIntrusive<BattleUnitList>(std::move(data.units));

    // The squad's records become the battle's: what the battle changes, the squad screens show.
    OwnPlayerData& own = OwnPlayerData::Instance();
    for (const IntrusivePtr<BattleUnit>& unit : m_unitList->GetAll())
    {
        if (!IsOwnUnit(unit->GetId()))
            continue;
        if (m_ownSide == 0)
            m_ownSide = unit->GetTeam();
        const int slot = GetOwnUnitIndex(unit->GetId());
        const IntrusivePtr<Unit> squadUnit = slot >= 0 ? own.GetSquadUnit(slot) : nullptr;
        if (!squadUnit)
            continue;
        unit->GetUnit()->GetSkills().CopyFrom(squadUnit->GetSkills());
        unit->SetUnit(squadUnit);
        unit->SetContainer(own.GetSquadContainer(slot));
    }

    for (const IntrusivePtr<BattleUnit>& unit : m_unitList->GetAll())
    {
        const bool own = IsOwnUnit(unit->GetId());
        unit->SetRelation(own                           ? BattleUnit::RelationOwn
                          : unit->GetTeam() == m_ownSide ? BattleUnit::RelationAlly
                                                         : BattleUnit::RelationEnemy);
        const IntrusivePtr<GameParticipant> participant = m_participants->FindByUnit(unit->GetId());
        if (!participant)
            continue;
        unit->SetCell(kOffMapCell);
        unit->ChangeHitPoints(0);
        if (const IntrusivePtr<BattleUnitView>& view = unit->GetView())
        {
            if (!own)
                view->SetTeamColor(GetSlotColor(participant->GetByteL()));
            view->SetShadowColor(unit->GetRelation() == BattleUnit::RelationEnemy ? kEnemyShadowColor : kShadowColor);
            if (participant->GetPlayer())
                view->SetName(participant->GetPlayer()->GetName());
        }
        UpdateUnitStatusIcons(unit);
    }

    if (const IntrusivePtr<Map>& map = GetMap())
        m_dynamicObjects = MakeIntrusive<MapDynamicObjectManager>(m_ownSide, map, MapDynamicObjectManager::ObjectList{});

    if (m_ownSide == 0)
        *GetLog() << LogLevel::Warning << "Own group not detected!" << LogEnd();

    m_gameScreen->UpdatePlayerList();

    m_selectionMarker = NodeManager::Instance().CreateNode(kSelectionMarkerFile);
    if (m_selectionMarker)
    {
        m_selectionMarker->SetLayer(kSelectionMarkerLayer, true);
        MapView::Instance().AddNode(m_selectionMarker);
    }

    RefreshSelectedUnit(0, 0);

    if (const IntrusivePtr<Sound> sound = SoundManager::Instance().LoadSound(kStartSound))
        (void)sound->Play();
}
