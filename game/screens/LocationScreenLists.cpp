// The lobby's three lists (players, games, areas) and its new-game page.
#include "game/screens/LocationScreen.h"

#include "engine/core/PlatformUtils.h"
#include "engine/core/TextFormat.h"
#include "engine/presentation/gui/ListBox.h"
#include "engine/presentation/nodes/NodeManager.h"
#include "engine/presentation/scene/Node.h"
#include "engine/presentation/scene/SpriteNode.h"
#include "engine/presentation/text/LanguageManager.h"
#include "engine/presentation/text/TextBuilder.h"
#include "game/client/GameClient.h"
#include "game/client/OwnPlayerData.h"
#include "game/client/RequestSenders.h"
#include "game/client/ServerTimeSync.h"
#include "game/client/UserConfig.h"
#include "game/model/world/ClanRepository.h"
#include "game/model/world/LocationArea.h"
#include "game/model/world/LocationManager.h"
#include "game/model/world/LocationWorld.h"
#include "game/model/world/OnlinePlayer.h"
#include "game/model/world/OnlinePlayerList.h"
#include "game/model/world/PlayerDisplayName.h"
#include "game/model/world/PlayerInfo.h"
#include "game/screens/LobbyRows.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr uint32_t kRowTextColor = 0xFFFFFFFFu;
constexpr uint32_t kRowShadowColor = 0xFF000000u;
// This is set on mouse-in, and mouse-out replaces it with kAreaAvailableTint.
constexpr uint32_t kAreaHoverTint = 0x77FFFF00u;
constexpr uint32_t kAreaAvailableTint = 0x00FFFFFFu;
constexpr uint32_t kAreaLockedTint = 0xAA000000u;

/// A list row: the marked-up text in white with a black shadow, at `position` on a node of its own.
IntrusivePtr<Node> MakeRowNode(const std::string& text, const Vector3& position)
{
    // The label has a node of its own, so `position` offsets the text inside the row node that the
    // list item receives.
    IntrusivePtr<Node> row = MakeIntrusive<Node>();
    IntrusivePtr<Node> label = MakeIntrusive<Node>();
    label->SetPosition(position, false);
    BuildTextNode(text, label, 0, kRowTextColor, 0, kRowShadowColor);
    row->AddChild(label);
    return row;
}

void TintSprite(const GUIComponent& component, uint32_t argb)
{
    // Nodes that are not sprites are left untouched.
    if (const IntrusivePtr<Node>& node = component.GetSceneNode())
        if (SpriteNode* sprite = node->AsSpriteNode())
            sprite->SetColor(argb);
}

} // namespace

IntrusivePtr<GUIComponent> LocationScreen::GetAreaButton(int index) const
{
    // Indexes outside 0..19 give null instead of reading past the array.
    if (index < 0 || index >= kAreaButtonCount)
        return nullptr;
    return m_areaButtons[static_cast<size_t>(index)];
}

void LocationScreen::CreateAreaButtons()
{
    if (!m_areaRoot)
        return;
    NodeManager& nodes = NodeManager::Instance();
    // All 20 buttons are made hidden up front; UpdateAreas shows as many as the current world has
    // areas.
    for (IntrusivePtr<GUIComponent>& button : m_areaButtons)
    {
        button = MakeIntrusive<GUIComponent>(m_areaRoot, nodes.CreateNode("/gui/component/areabtn.xml"), GUIButton);
        KeepChildrenOpaque(*button);
        button->SetVisible(false);
        button->SetForceHint(true);
        button->SetFont(0);
        button->SetCaptionColor(0xFFFFFFFFu, false);
        button->SetCaptionColors(0, 0xFF000000u, false);
        button->SetHandler(GUIEventClick, [](IntrusivePtr<GUIComponent> sender, int, int) {
            (void)SendEnterLocation(static_cast<uint16_t>(sender->GetUserData()));
        });
        button->SetHandler(GUIEventMouseIn,
                           [](IntrusivePtr<GUIComponent> sender, int, int) { TintSprite(*sender, kAreaHoverTint); });
        button->SetHandler(GUIEventMouseOut,
                           [](IntrusivePtr<GUIComponent> sender, int, int) { TintSprite(*sender, kAreaAvailableTint); });
        const IntrusivePtr<GUIComponent> lock =
            MakeIntrusive<GUIComponent>(button, nodes.CreateNode("/gui/component/lock.xml"), GUIPanel);
        // UpdateAreas finds the lock by this name through FindChild.
        lock->SetName("lock");
        lock->SetPosition(0.0f, -25.0f, -0.1f);
        lock->SetVisible(false);
    }
}

void LocationScreen::RefreshPlayerList()
{
    const IntrusivePtr<OnlinePlayerList>& players = GameClient::Instance().GetOnlinePlayers();
    if (!players || !m_playerList)
        return;
    // The scroll position is restored only if still valid. For example, row 20 is kept when 25
    // players remain and dropped when 15 remain.
    const int firstRow = m_playerList->GetFirstVisibleRow();
    // Without the time taken on entering the game server nobody shows as silenced: no silence ends
    // after the last moment.
    const IntrusivePtr<ServerTimeSync>& sync = GameClient::Instance().GetServerTimeSync();
    const uint64_t serverNow = sync ? sync->ToServerTime(GetFileTimeNow(true)) : UINT64_MAX;
    // All rows at once: appended one by one, every row would rebuild the visible cells.
    std::vector<IntrusivePtr<ListBoxItem>> rows;
    rows.reserve(static_cast<size_t>(players->GetCount()));
    // Rows follow the order of GetPlayers; GetPlayerName maps a row back through GetAt with the
    // same index.
    for (const auto& [key, player] : players->GetPlayers())
        rows.push_back(MakeIntrusive<IconListItem>(
            MakeRowNode(GetPlayerDisplayName(*player, 0, 100, true), Vector3(-54.0f, -8.0f, -0.2f)),
            GetPlayerRowHint(*player, serverNow), 0));
    m_playerList->SetItems(std::move(rows));
    // SetItems replaces every row, so without this the list would keep its own position after a
    // rebuild.
    if (m_playerList->IsValidIndex(firstRow))
        m_playerList->SetFirstVisibleRow(firstRow);
}

std::string LocationScreen::GetPlayerName(const ListBox& list, int row)
{
    const IntrusivePtr<OnlinePlayerList>& players = GameClient::Instance().GetOnlinePlayers();
    if (!players || !list.IsValidIndex(row))
        return std::string();
    // The row number is used directly as the index into the online player list. It names the right
    // player only while that list is in the same order as when the rows were built.
    const IntrusivePtr<OnlinePlayer> player = players->GetAt(row);
    return player ? player->GetName() : std::string();
}

std::string LocationScreen::GetSelectedPlayerName() const
{
    // With no selection the index is not valid, so the name is empty.
    return m_playerList ? GetPlayerName(*m_playerList, m_playerList->GetSelectedIndex()) : std::string();
}

void LocationScreen::UpdatePlayerButtons()
{
    // The info button shows for any valid row, the own one included.
    const bool valid = m_playerList && m_playerList->IsValidIndex(m_playerList->GetSelectedIndex());
    if (m_playerInfoButton)
        m_playerInfoButton->SetVisible(valid);
    const std::string name = GetSelectedPlayerName();
    // Trade and whisper need another player: an empty name or the own name hides both.
    const bool other = !name.empty() && name != OwnPlayerData::Instance().GetOwnPlayerName();
    const LanguageManager& languages = LanguageManager::Instance();
    if (m_tradeButton)
    {
        if (other)
            m_tradeButton->SetHint(FormatText(languages.GetText("Screen.Main.trade_with"), {name}));
        m_tradeButton->SetVisible(other);
    }
    if (m_privateSayButton)
    {
        if (other)
            m_privateSayButton->SetHint(FormatText(languages.GetText("Screen.Main.whisper_to"), {name}));
        m_privateSayButton->SetVisible(other);
    }
}

void LocationScreen::ClearGameList()
{
    // m_games and the list rows are cleared together, so a row index keeps naming its entry in
    // m_games.
    m_games.clear();
    if (m_gameList)
        m_gameList->Clear();
    if (m_joinButton)
        m_joinButton->SetEnabled(false);
}

void LocationScreen::AddGame(const GameInfo& game, bool hasPassword)
{
    // The entry is stored even without a list, so m_games still follows the order of AddGame
    // calls.
    m_games.push_back(GameEntry{game, hasPassword});
    if (!m_gameList)
        return;
    const IntrusivePtr<PlayerInfo>& own = OwnPlayerData::Instance().GetOwnPlayerInfo();
    // Without an own record the rights count as 0, so no game ids are shown.
    m_gameList->AddItem(MakeIntrusive<IconListItem>(MakeRowNode(FormatGameListLine(game), Vector3(-298.0f, -8.0f, -0.2f)),
                                                    GetGameRowHint(game, own ? own->GetRights() : 0), 0));
    // Only the first row is selected automatically; later rows leave the selection as it is.
    if (m_gameList->GetItemCount() == 1)
        m_gameList->SetSelectedIndex(0);
}

void LocationScreen::OnGameSelected()
{
    // Both are reset first, so an invalid selection or a started game leaves joining disabled and
    // the note hidden.
    if (m_joinButton)
        m_joinButton->SetEnabled(false);
    if (m_joinPasswordMessage)
        m_joinPasswordMessage->SetVisible(false);
    const int index = m_gameList ? m_gameList->GetSelectedIndex() : -1;
    if (index < 0 || static_cast<size_t>(index) >= m_games.size() || m_games[static_cast<size_t>(index)].game.byteF != 0)
        return;
    if (m_joinButton)
        m_joinButton->SetEnabled(true);
    if (m_joinPasswordMessage)
        m_joinPasswordMessage->SetVisible(m_games[static_cast<size_t>(index)].hasPassword);
}

void LocationScreen::OnJoinGame()
{
    const int index = m_gameList ? m_gameList->GetSelectedIndex() : -1;
    if (index < 0 || static_cast<size_t>(index) >= m_games.size())
        return;
    const GameInfo& game = m_games[static_cast<size_t>(index)].game;
    // A started game is refused here too, since a double-click reaches this without
    // OnGameSelected's check.
    if (game.byteF != 0)
        return;
    const IntrusivePtr<GUIComponent> password = Find("joingamepassword");
    (void)SendJoinGame(game.gameId, password ? password->GetCaption() : std::string());
}

void LocationScreen::UpdateNewGamePage()
{
    if (const IntrusivePtr<GUIComponent> type = Find("gametypeswitch"))
        type->SetCaption(GetGameTypeName(m_setup.info.gameType));
    if (const IntrusivePtr<GUIComponent> time = Find("timelimitswitch"))
        time->SetCaption(std::to_string(m_setup.info.turnTime / 1000));
}

void LocationScreen::OnGameTypeSwitch()
{
    m_setup.info.gameType = NextGameType(m_setup.info.gameType);
    // The type is saved to the configuration at once, while the turn time and the title are saved
    // only by OnNewGame.
    UserConfig::Instance().GetData().gametype = m_setup.info.gameType;
    UpdateNewGamePage();
}

void LocationScreen::OnTurnTimeStep(const GUIComponent& button)
{
    // Non-zero user data steps up and zero steps down.
    m_setup.info.turnTime = StepTurnTime(m_setup.info.turnTime, button.GetUserData() != 0);
    UpdateNewGamePage();
}

void LocationScreen::OnNewGame()
{
    if (m_gameNameEditBox)
        m_setup.info.title = m_gameNameEditBox->GetCaption();
    if (const IntrusivePtr<GUIComponent> password = Find("passwordeditbox"))
        m_setup.password = password->GetCaption();
    // The configuration is written before the request goes out, whatever the send returns.
    UserConfigData& config = UserConfig::Instance().GetData();
    config.gametitle = m_setup.info.title;
    config.gametype = m_setup.info.gameType;
    config.timeout = m_setup.info.turnTime;
    (void)SendCreateGame(m_setup);
}

void LocationScreen::UpdateAreas()
{
    int count = 0;
    // The count stays 0 unless GetPlayerCount sets it.
    LocationManager::Instance().GetPlayerCount(count);
    UpdateAreas(count);
}

void LocationScreen::UpdateAreas(int onlineCount)
{
    // Everything is hidden first, so areas of an earlier world do not linger, and the early
    // returns below leave the map empty.
    if (m_areaSelector)
        m_areaSelector->SetVisible(false);
    for (const IntrusivePtr<GUIComponent>& button : m_areaButtons)
        if (button)
            button->SetVisible(false);
    const IntrusivePtr<PlayerInfo>& own = OwnPlayerData::Instance().GetOwnPlayerInfo();
    if (!own)
        return;
    const uint16_t currentArea = own->GetCurrentArea();
    const int level = own->GetLevel();
    const IntrusivePtr<LocationWorld> world = LocationManager::Instance().FindWorldOfArea(currentArea);
    if (!world)
        return;
    const LanguageManager& languages = LanguageManager::Instance();
    const std::string onlineFormat = languages.GetText("Screen.Main.online");
    // The same online format serves the counter and each area's caption.
    if (m_onlineCounter)
        m_onlineCounter->SetCaption(FormatText(onlineFormat, {onlineCount}));
    const ScreenZone& worldZone = world->GetScreenZone();
    if (m_areaRoot && m_areaRoot->GetSceneNode())
        if (SpriteNode* sprite = m_areaRoot->GetSceneNode()->AsSpriteNode())
            sprite->SetTexture(worldZone.backgroundTexture);
    const std::string lockedFormat = languages.GetText("Screen.Map.locked");

    size_t next = 0;
    for (const IntrusivePtr<LocationArea>& area : world->GetAreas())
    {
        // More areas than buttons cannot be shown.
        if (next >= m_areaButtons.size() || !m_areaButtons[next])
            break;
        GUIComponent& button = *m_areaButtons[next++];
        // The clan whose id the area's second counter holds is shown as the top clan; with no such
        // clan, no line is added.
        const IntrusivePtr<Clan> topClan = ClanRepository::Instance().FindClan(area->GetSecondCounter());
        const bool available = area->IsAvailable(level);
        const bool current = area->GetId() == currentArea;
        button.SetUserData(area->GetId());
        button.SetVisible(true);
        // The current area's button is disabled even when it is available.
        button.SetEnabled(available && !current);

        const ScreenZone& zone = area->GetScreenZone();
        button.SetWidth(static_cast<int>(zone.buttonBounds.x));
        button.SetHeight(static_cast<int>(zone.buttonBounds.y));
        button.SetCenterOffset({static_cast<int>(zone.buttonOffset.x), static_cast<int>(zone.buttonOffset.y)});
        button.SetPosition(zone.position.x, zone.position.y, -2.0f);
        if (button.GetSceneNode())
            if (SpriteNode* sprite = button.GetSceneNode()->AsSpriteNode())
            {
                sprite->SetTexture(worldZone.zoneTexture);
                SpriteInfo info = sprite->GetSpriteInfo();
                info.Set(zone.buttonBounds.x, zone.buttonBounds.y, zone.buttonBounds.x, zone.buttonBounds.y);
                // The tint is the picture's alone: the caption and the lock keep their alpha.
                info.colorAppliesToChild = false;
                // All buttons share the world's zone texture, and the offset picks out each area's
                // own part of it.
                info.textureOffsetX = zone.textureOffset.x;
                info.textureOffsetY = zone.textureOffset.y;
                info.SetColor(available ? kAreaAvailableTint : kAreaLockedTint);
                sprite->ApplySpriteInfo(info);
            }

        std::string hint = zone.hintReference.empty() ? std::string() : languages.GetText(zone.hintReference);
        if (const IntrusivePtr<GUIComponent> lock = button.FindChild("lock"))
            lock->SetVisible(!available);
        // For example, an area with 12 players gets the online format filled with 12, then a "Top
        // Clan" line if a clan was found.
        std::string caption = FormatText(onlineFormat, {area->GetPlayerCount()});
        if (topClan)
            caption += "\nTop Clan: " + GetClanIconTag(topClan->GetId()) + topClan->GetTitle();
        button.SetCaption(caption);
        if (!available)
        {
            if (!hint.empty())
                hint += "\n";
            // For a locked area, the required level is appended on its own line after any hint
            // from the language file.
            hint += FormatText(lockedFormat, {area->GetRequiredLevel()});
        }
        button.SetHint(hint);
        if (current && m_areaSelector)
        {
            const Vector3 at = button.GetPosition();
            // The selector sits 25 lower on y and 1 lower on z than the current area's button.
            m_areaSelector->SetPosition(at.x, at.y - 25.0f, at.z - 1.0f);
            m_areaSelector->SetVisible(true);
        }
    }
}
