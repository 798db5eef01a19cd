/*
 * Builds and sends the client's requests to the game server. Senders with a body start from
 * NewRequest, a command with an empty MemoryFile, and stream their fields into it in wire order.
 * Senders without one send a bare Command. Guards read shared state: OwnPlayerData for the own
 * unit, own name, assortment value, storage and squad; BattleLink for a running battle and the
 * current turn; BattleOperations for live units. A failing guard returns false before anything is
 * handed to GameClient::Send. The unit-and-cell and unit-and-id helpers keep the own-unit check of
 * the battle actions in one place.
 */
#include "game/client/RequestSenders.h"

#include "engine/core/MemoryFile.h"
#include "game/client/BattleLink.h"
#include "game/client/BattleOperations.h"
#include "game/client/ClientScreens.h"
#include "game/client/Command.h"
#include "game/client/GameClient.h"
#include "game/client/MessageIds.h"
#include "game/client/OwnPlayerData.h"
#include "game/model/items/GameContainer.h"
#include "game/model/items/Stuff.h"
#include "game/model/units/NewTeam.h"
#include "game/model/units/Unit.h"
#include "game/model/world/GameInfo.h"

#include <optional>

namespace {

/// A message with an empty body to write into.
[[nodiscard]] IntrusivePtr<Command> NewRequest(int16_t id)
{
    // The body starts out empty, and each sender appends its fields to it with the stream
    // operators.
    IntrusivePtr<Command> command = MakeIntrusive<Command>(id);
    command->SetBody(MakeIntrusive<MemoryFile>());
    return command;
}

// Used in this file only on commands from NewRequest, which always carry a body.
[[nodiscard]] BaseFile& BodyOf(const IntrusivePtr<Command>& command)
{
    return *command->GetBody();
}

bool Send(const IntrusivePtr<Command>& command)
{
    return GameClient::Instance().Send(command);
}

bool SendEmpty(int16_t id)
{
    // The command gets no body at all, not even an empty one.
    return Send(MakeIntrusive<Command>(id));
}

void WriteCell(BaseFile& body, CellPoint cell)
{
    // x is written before y.
    body << cell.x << cell.y;
}

bool SendUnitAndCell(int16_t id, uint64_t unitId, CellPoint cell)
{
    // The check comes before the command is built, so nothing is allocated for a unit outside the
    // squad.
    if (!OwnPlayerData::Instance().IsOwnUnit(unitId))
        return false;
    IntrusivePtr<Command> command = NewRequest(id);
    BodyOf(command) << unitId;
    WriteCell(BodyOf(command), cell);
    return Send(command);
}

bool SendUnitCellAndValue(int16_t id, uint64_t unitId, CellPoint cell, uint16_t value)
{
    if (!OwnPlayerData::Instance().IsOwnUnit(unitId))
        return false;
    IntrusivePtr<Command> command = NewRequest(id);
    BodyOf(command) << unitId;
    WriteCell(BodyOf(command), cell);
    // The u16 value follows the cell, matching the layout of messages 219 and 220.
    BodyOf(command) << value;
    return Send(command);
}

bool SendUnitAndId(int16_t id, uint64_t unitId, uint64_t otherId)
{
    if (!OwnPlayerData::Instance().IsOwnUnit(unitId))
        return false;
    IntrusivePtr<Command> command = NewRequest(id);
    BodyOf(command) << unitId << otherId;
    return Send(command);
}

bool SendBytes(int16_t id, uint8_t first, uint8_t second)
{
    IntrusivePtr<Command> command = NewRequest(id);
    // The two bytes are written in argument order; the slot senders depend on that order.
    BodyOf(command) << first << second;
    return Send(command);
}

} // namespace

bool SendCreateTeam(const NewTeam& team)
{
    IntrusivePtr<Command> command = NewRequest(MessageId::kCreateTeam);
    team.Write(BodyOf(command));
    return Send(command);
}

bool SendSelectPlayer(uint64_t playerId)
{
    IntrusivePtr<Command> command = NewRequest(MessageId::kSelectPlayer);
    BodyOf(command) << playerId;
    return Send(command);
}

bool SendEnterLocation(uint16_t areaId)
{
    IntrusivePtr<Command> command = NewRequest(MessageId::kEnterLocation);
    BodyOf(command) << areaId;
    return Send(command);
}

bool SendOpenShop()
{
    const OwnPlayerData& ownData = OwnPlayerData::Instance();
    IntrusivePtr<Command> command = NewRequest(MessageId::kOpenShop);
    // HasShopAssortment decides, not the value itself, so a stored value of 0 and having no
    // assortment both send 0.
    BodyOf(command) << (ownData.HasShopAssortment() ? ownData.GetShopAssortmentValue() : 0u);
    return Send(command);
}

bool SendLogout()
{
    // Without a connection, nothing is built and false is returned.
    if (!GameClient::Instance().IsConnected())
        return false;
    return SendEmpty(MessageId::kLogout);
}

bool SendTradeInvite(const std::string& partnerName)
{
    // An exact std::string comparison, so a name that differs only in letter case is let through.
    if (partnerName == OwnPlayerData::Instance().GetOwnPlayerName())
        return false;
    IntrusivePtr<Command> command = NewRequest(MessageId::kTradeInvite);
    WriteString(BodyOf(command), partnerName);
    return Send(command);
}

bool SendTradeAccept()
{
    return SendEmpty(MessageId::kTradeAccept);
}

bool SendDropStuff(uint64_t itemId)
{
    IntrusivePtr<Command> command = NewRequest(MessageId::kDropStuff);
    BodyOf(command) << itemId;
    return Send(command);
}

bool SendTradeOffer(const GameContainer& offer)
{
    IntrusivePtr<Command> command = NewRequest(MessageId::kTradeOffer);
    // First the container's count, narrowed to u16, then one id per entry of GetItems. A null
    // entry writes 0, so the later ids keep their positions.
    BodyOf(command) << static_cast<uint16_t>(offer.GetCount());
    for (const IntrusivePtr<Stuff>& item : offer.GetItems())
        BodyOf(command) << (item ? item->GetId() : uint64_t{0});
    return Send(command);
}

bool SendTradeAgreement(bool agree)
{
    return SendEmpty(agree ? MessageId::kTradeAgree : MessageId::kTradeDisagree);
}

bool SendTradeConfirm()
{
    return SendEmpty(MessageId::kTradeConfirm);
}

bool SendTradeCancel()
{
    return SendEmpty(MessageId::kTradeCancel);
}

bool SendCreateGame(const GameSetup& setup)
{
    IntrusivePtr<Command> command = NewRequest(MessageId::kCreateGame);
    setup.Write(BodyOf(command));
    return Send(command);
}

bool SendUpdateGame(const GameInfo& game)
{
    IntrusivePtr<Command> command = NewRequest(MessageId::kUpdateGame);
    game.Write(BodyOf(command));
    return Send(command);
}

bool SendJoinGame(uint64_t gameId, const std::string& password)
{
    IntrusivePtr<Command> command = NewRequest(MessageId::kJoinGame);
    BodyOf(command) << gameId;
    WriteString(BodyOf(command), password);
    return Send(command);
}

bool SendLeaveGame()
{
    return SendEmpty(MessageId::kLeaveGame);
}

bool SendSetReady(uint8_t ready)
{
    IntrusivePtr<Command> command = NewRequest(MessageId::kSetReady);
    BodyOf(command) << ready;
    return Send(command);
}

bool SendStartGame()
{
    return SendEmpty(MessageId::kStartGame);
}

bool SendKickPlayer(const std::string& playerName, uint8_t ban)
{
    IntrusivePtr<Command> command = NewRequest(MessageId::kKickPlayer);
    WriteString(BodyOf(command), playerName);
    BodyOf(command) << ban;
    return Send(command);
}

bool SendMovePlayer(uint8_t fromSlot, uint8_t toSlot)
{
    return SendBytes(MessageId::kMovePlayer, fromSlot, toSlot);
}

bool SendSetSlotClosed(uint8_t slot, uint8_t closed)
{
    return SendBytes(MessageId::kSetSlotClosed, slot, closed);
}

bool SendEndTurn()
{
    BattleLink& battle = BattleLink::Instance();
    // Only the player whose turn it is may end it. The turn is cleared before the send, and since
    // IsOwnPlayer is false for 0, a repeated call returns false.
    if (!OwnPlayerData::Instance().IsOwnPlayer(battle.GetCurrentTurnPlayer()))
        return false;
    battle.SetCurrentTurnPlayer(0);
    return SendEmpty(MessageId::kEndTurn);
}

bool SendMoveUnit(uint64_t unitId, CellPoint cell)
{
    // The unit must be alive on the battle map and have at least one action point. The own-unit
    // check follows in SendUnitAndCell.
    const std::optional<BattleOperations::LiveUnit> unit = BattleOperations::Get().FindLiveUnit(unitId);
    if (!unit || unit->actionPoints < 1)
        return false;
    return SendUnitAndCell(MessageId::kMoveUnit, unitId, cell);
}

bool SendUseDoor(uint64_t unitId, CellPoint cell)
{
    return SendUnitAndCell(MessageId::kUseDoor, unitId, cell);
}

bool SendOpenContainer(uint64_t unitId, uint64_t objectId)
{
    // The battle is checked here; the own-unit check happens in SendUnitAndId.
    if (!BattleLink::Instance().IsActive())
        return false;
    return SendUnitAndId(MessageId::kOpenContainer, unitId, objectId);
}

bool SendChangeStuff(uint64_t unitId, const GameContainer& container)
{
    const BattleLink& battle = BattleLink::Instance();
    // Both the own-unit check and a running battle are required before the body is built.
    if (!OwnPlayerData::Instance().IsOwnUnit(unitId) || !battle.IsActive())
        return false;
    IntrusivePtr<Command> command = NewRequest(MessageId::kChangeStuff);
    BodyOf(command) << unitId;
    container.Write(BodyOf(command));
    return Send(command);
}

bool SendSaveInventory()
{
    // Refused while a battle is running.
    if (BattleLink::Instance().IsActive())
        return false;
    OwnPlayerData& ownData = OwnPlayerData::Instance();
    IntrusivePtr<Command> command = NewRequest(MessageId::kSaveInventory);
    // Without the player's data a message would tell the server to empty the storage and the
    // backpacks: nothing is sent then.
    if (!ownData.GetStorage())
        return false;
    // Every slot needs both a unit and a container. The body has a fixed three-slot layout, so a
    // single gap cancels the whole save.
    for (int slot = 0; slot < OwnPlayerData::kSquadSize; ++slot)
        if (!ownData.GetSquadUnit(slot) || !ownData.GetSquadContainer(slot))
            return false;
    BaseFile& body = BodyOf(command);
    ownData.GetStorage()->Write(body);
    for (int slot = 0; slot < OwnPlayerData::kSquadSize; ++slot)
    {
        const IntrusivePtr<Unit> unit = ownData.GetSquadUnit(slot);
        const IntrusivePtr<GameContainer> container = ownData.GetSquadContainer(slot);
        // A copy of the equipped ids is checked against the unit's own container. The result is
        // written both into the unit and into the body, so the client's unit matches what the
        // server receives.
        std::array<uint64_t, Unit::kEquipmentSlotCount> equipped = unit->GetEquippedIds();
        ClearStaleEquippedIds(equipped, *container);
        for (int equipment = 0; equipment < Unit::kEquipmentSlotCount; ++equipment)
        {
            unit->SetEquippedId(equipment, equipped[static_cast<size_t>(equipment)]);
            body << equipped[static_cast<size_t>(equipment)];
        }
        // Each slot is written as its three ids followed by its container, after the storage at
        // the front.
        container->Write(body);
    }
    // The panel is refreshed before the send, from the ids just written into the units.
    ClientScreens::Get().UpdatePlayerPanel();
    return Send(command);
}

bool SendInventoryUpdate(uint64_t unitId, const std::array<uint64_t, 3>& equipped, const GameContainer& container)
{
    if (!BattleLink::Instance().IsActive())
        return false;
    IntrusivePtr<Command> command = NewRequest(MessageId::kInventoryUpdate);
    BodyOf(command) << unitId;
    // Exactly three ids, in array order, then the container.
    for (uint64_t id : equipped)
        BodyOf(command) << id;
    container.Write(BodyOf(command));
    return Send(command);
}

bool SendSwitchWeapon(uint64_t unitId)
{
    if (!OwnPlayerData::Instance().IsOwnUnit(unitId))
        return false;
    IntrusivePtr<Command> command = NewRequest(MessageId::kSwitchWeapon);
    // Only the unit id goes into the body.
    BodyOf(command) << unitId;
    return Send(command);
}

bool SendAttack(uint64_t unitId, CellPoint cell, uint16_t value)
{
    return SendUnitCellAndValue(MessageId::kAttack, unitId, cell, value);
}

bool SendUseStuffAtCell(uint64_t unitId, CellPoint cell, uint16_t value)
{
    return SendUnitCellAndValue(MessageId::kUseStuffAtCell, unitId, cell, value);
}

bool SendUseStuff(uint64_t unitId, uint64_t itemId)
{
    return SendUnitAndId(MessageId::kUseStuff, unitId, itemId);
}

bool SendPlaceTrap(uint64_t unitId, uint64_t itemId)
{
    return SendUnitAndId(MessageId::kPlaceTrap, unitId, itemId);
}
