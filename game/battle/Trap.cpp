/*
 * Holds a placed trap's prototype, side and cell for the battle and creates its view lazily. The
 * constructor resolves the id as a trap prototype and keeps null for unknown or non-trap ids.
 * SetPosition creates the view on its first call and only moves it afterwards. The hint shows an
 * enemy trap only as an enemy object, and describes an own trap through a temporary item of the
 * same prototype.
 */
#include "game/battle/Trap.h"

#include "engine/core/Log.h"
#include "engine/presentation/text/LanguageManager.h"
#include "game/battle/BattleGame.h"
#include "game/battle/TrapView.h"
#include "game/client/OwnPlayerData.h"
#include "game/model/items/Stuff.h"
#include "game/model/items/StuffHintText.h"
#include "game/model/prototypes/PrototypeRepository.h"
#include "game/model/prototypes/TrapPrototype.h"
#include "game/model/world/PlayerInfo.h"

Trap::Trap(uint16_t prototypeId, uint64_t id, CellPoint position, int16_t side, int16_t placementValue)
    : m_side(side), m_placementValue(placementValue), m_id(id), m_prototypeId(prototypeId), m_position(position)
{
    // A trap of another or an unknown prototype is still held (its cell, side and removal matter
    // to the battle); its view shows the side marker alone. An unknown id is logged by the lookup.
    const IntrusivePtr<StuffPrototype> prototype = PrototypeRepository::Instance().FindStuff(prototypeId);
    // The cast gives null when the prototype is not a trap, which the next line tells apart from
    // an unknown id.
    m_prototype = StuffPrototypeCast<TrapPrototype>(prototype);
    if (prototype && !m_prototype)
        *GetLog() << LogLevel::Warning << "Trap: prototype " << prototypeId << " is no trap. ID: " << id << LogEnd();
}

Trap::~Trap()
{
    *GetLog() << LogLevel::Hint << "Trap deleted. ID: " << m_id << LogEnd();
}

bool Trap::IsEnemy() const
{
    // The side is compared with the own side on every call, so it is not stored in the trap.
    return static_cast<int16_t>(BattleGame::Instance().GetOwnSide()) != m_side;
}

void Trap::SetPosition(CellPoint position)
{
    m_position = position;
    if (!m_view)
        CreateView();
    else
        m_view->SetPosition(position);
}

void Trap::CreateView()
{
    if (m_view)
        return;
    // Without a trap prototype the view gets an empty visual name.
    m_view = MakeIntrusive<TrapView>(m_prototype ? m_prototype->GetPlacedVisual() : std::string(), IsEnemy());
    m_view->SetPosition(m_position);
}

std::string Trap::GetHintText() const
{
    const LanguageManager& language = LanguageManager::Instance();
    if (IsEnemy())
        return language.GetText("hint.object_enemy");
    // The item exists only to feed the hint text with this prototype.
    IntrusivePtr<Stuff> stuff = MakeIntrusive<Stuff>();
    stuff->SetPrototype(m_prototypeId);
    const IntrusivePtr<PlayerInfo>& player = OwnPlayerData::Instance().GetOwnPlayerInfo();
    // Without own player info, level 0 is passed.
    return GetStuffHintText(stuff, nullptr, player ? player->GetLevel() : 0, nullptr, true) +
           language.GetText("hint.object_friendly");
}
