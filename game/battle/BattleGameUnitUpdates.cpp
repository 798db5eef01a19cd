#include "game/battle/BattleGame.h"

#include "engine/core/MemoryFile.h"
#include "engine/presentation/sound/SoundManager.h"
#include "game/battle/BattleUnit.h"
#include "game/battle/BattleUnitList.h"
#include "game/battle/BattleUnitView.h"
#include "game/battle/GameScreen.h"
#include "game/battle/TrapManager.h"
#include "game/client/OwnPlayerData.h"
#include "game/model/items/GameContainer.h"
#include "game/model/items/Stuff.h"
#include "game/model/map/MapView.h"
#include "game/model/prototypes/OpticPrototype.h"
#include "game/model/units/Unit.h"
#include "game/model/world/GameParticipant.h"
#include "game/model/world/GameParticipantList.h"

// The server's updates of units, participants, items and traps (messages 203, 205, 206, 220, 221,
// 222): each finds what it concerns, changes it and refreshes what shows it; an unknown id changes
// nothing.

namespace {

constexpr const char* kTrapPlacedSound = "/sound/trap_placed.ogg";

} // namespace

void UpdateUnitStatusIcons(const IntrusivePtr<BattleUnit>& unit)
{
    if (unit && unit->GetView())
        unit->GetView()->UpdateStatusIcons(unit->GetCondition(), unit->IsOverloaded());
}

bool BattleGame::SetUnitStatusBytes(uint64_t unitId, uint8_t movePoints, uint8_t commonPoints)
{
    const IntrusivePtr<BattleUnit> unit = m_unitList ? m_unitList->FindAliveUnit(unitId) : nullptr;
    if (!unit)
        return false;
    unit->GetCondition().movePoints = movePoints;
    unit->GetCondition().commonPoints = commonPoints;
    if (unitId == m_selectedUnitId && m_gameScreen)
        m_gameScreen->UpdateUnitPanel(unit);
    return true;
}

bool BattleGame::SetUnitStateBlock(uint64_t unitId, const BattleOperations::UnitStateBlock& block)
{
    const IntrusivePtr<BattleUnit> unit = m_unitList ? m_unitList->FindAliveUnit(unitId) : nullptr;
    if (!unit || !unit->GetView())
        return false;
    // The look stores the block and lets the view refill and step its figure.
    MemoryFile stream;
    (void)stream.Write(block.data(), static_cast<int32_t>(block.size()));
    (void)stream.Seek(0, BaseFile::Begin);
    UnitLook look;
    look.Read(stream);
    unit->SetLook(look);
    return true;
}

bool BattleGame::SetParticipantValue(uint64_t playerId, int32_t value)
{
    const IntrusivePtr<GameParticipant> participant = m_participants ? m_participants->FindByPlayer(playerId) : nullptr;
    if (!participant)
        return false;
    // The message carries the connection state; the remaining turn time beside it is the turn
    // timer's, and overwriting it would end the own turn at the next check.
    participant->SetConnectionState(value);
    if (m_gameScreen)
        m_gameScreen->UpdatePlayerList();
    return true;
}

bool BattleGame::ConsumeStuff(uint64_t unitId, uint64_t stuffId)
{
    const int16_t slot = GetOwnUnitIndex(unitId);
    if (slot < 0)
        return false;
    OwnPlayerData& own = OwnPlayerData::Instance();
    const IntrusivePtr<GameContainer>& container = own.GetSquadContainer(slot);
    const IntrusivePtr<Stuff> stuff = container ? container->FindStuff(stuffId) : nullptr;
    if (!stuff)
        return true;
    // Counted in int: a count already at 0 must not wrap to a huge stack that never goes.
    const int count = static_cast<int>(stuff->GetCount()) - 1;
    stuff->SetCount(static_cast<uint16_t>(count > 0 ? count : 0));
    stuff->Wear(1);
    if (count <= 0 || stuff->IsUsedUp())
        (void)container->RemoveStuff(stuffId);
    const IntrusivePtr<Unit>& squadUnit = own.GetSquadUnit(slot);
    const IntrusivePtr<BattleUnit> unit =
        m_unitList && squadUnit ? m_unitList->FindAliveUnit(squadUnit->GetId()) : nullptr;
    if (unit)
    {
        unit->SpendActionPoints(stuff->GetActionPointCost(), false);
        if (m_gameScreen)
            m_gameScreen->UpdateUnitPanel(unit);
    }
    return true;
}

bool BattleGame::OnTrapPlaced(uint64_t ownerId, uint16_t side, uint16_t trapPrototypeId, uint64_t trapStuffId,
                              uint16_t placement)
{
    // The own trap leaves the squad whatever is selected now: a selection changed before the echo
    // must not leave a ghost trap behind in a container.
    if (IsOwnPlayer(ownerId))
    {
        OwnPlayerData& own = OwnPlayerData::Instance();
        for (int slot = 0; slot < 3; ++slot)
        {
            const IntrusivePtr<GameContainer>& container = own.GetSquadContainer(slot);
            // Looked into first: removing what a container lacks is reported as a fault.
            if (container && container->FindStuff(trapStuffId) && container->RemoveStuff(trapStuffId))
            {
                const IntrusivePtr<BattleUnit> selected =
                    m_unitList ? m_unitList->FindAliveUnit(m_selectedUnitId) : nullptr;
                if (selected && m_gameScreen)
                    m_gameScreen->UpdateUnitPanel(selected);
                break;
            }
        }
    }
    const IntrusivePtr<GameParticipant> owner = m_participants ? m_participants->FindByPlayer(ownerId) : nullptr;
    if (owner && owner->GetTeam() == m_ownSide)
        PlayBattleSound(kTrapPlacedSound);
    if (m_trapManager)
        m_trapManager->Add(trapPrototypeId, trapStuffId, CellPoint{-1, -1}, static_cast<int16_t>(side), ownerId,
                           static_cast<int16_t>(placement));
    return true;
}

bool BattleGame::OnUseStuffAtCell(uint64_t unitId, CellPoint cell, uint16_t prototypeId)
{
    const IntrusivePtr<BattleUnit> unit = m_unitList ? m_unitList->FindAliveUnit(unitId) : nullptr;
    IntrusivePtr<Stuff> stuff = MakeIntrusive<Stuff>();
    stuff->SetPrototype(prototypeId);
    const IntrusivePtr<StuffPrototype>& prototype = stuff->GetPrototype();
    if (!unit || !prototype)
        return false;
    if (unit->IsOwn())
    {
        unit->SpendActionPoints(stuff->GetActionPointCost(), false);
        if (unitId == m_selectedUnitId && m_gameScreen)
            m_gameScreen->UpdateUnitPanel(unit);
    }
    const IntrusivePtr<OpticPrototype> optic = StuffPrototypeCast<OpticPrototype>(prototype);
    const float radius = optic ? optic->GetViewRadius() : 0.0f;
    AddZoneMark(VisibilityArea{unit->GetCell(), cell.x, cell.y, static_cast<int16_t>(radius)});
    ScrollToCell(cell);
    UpdateFog(false);
    return true;
}
