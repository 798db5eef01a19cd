/*
 * Builds the location lobby from its layout and ties its controls to server requests and other
 * screens. The constructor reads the new-game settings from the user configuration, binds the
 * buttons, creates the game list, the chat box and the player list, and then creates the area
 * buttons. Every control is looked up through Find, and each step tests the pointer it got before
 * using it. Tab selection waits for the first Update, and every Update then feeds the chat box
 * through ShowNextChatMessage. Refresh, UpdateAreas and the list methods are driven from outside
 * by location messages.
 */
#include "game/screens/LocationScreen.h"

#include "engine/core/Core.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "engine/presentation/gui/GUIHint.h"
#include "engine/presentation/gui/ListBox.h"
#include "engine/presentation/gui/TextBox.h"
#include "engine/presentation/screens/MessageBoxScreen.h"
#include "engine/presentation/screens/ScreenManager.h"
#include "engine/presentation/sound/Sound.h"
#include "engine/presentation/sound/SoundManager.h"
#include "engine/presentation/text/LanguageManager.h"
#include "game/client/ChatInput.h"
#include "game/client/ClientScreens.h"
#include "game/client/MessageBoxes.h"
#include "game/client/OwnPlayerData.h"
#include "game/client/RequestSenders.h"
#include "game/battle/ExperienceBar.h"
#include "game/client/UserConfig.h"
#include "game/model/faces/UnitFaceManager.h"
#include "game/model/items/GameContainer.h"
#include "game/model/items/Stuff.h"
#include "game/model/units/StatelessHelper.h"
#include "game/model/units/Unit.h"
#include "game/model/world/ClanRepository.h"
#include "game/model/world/LocationManager.h"
#include "game/model/world/PlayerInfo.h"
#include "game/screens/ChatFeed.h"
#include "game/screens/LobbyRows.h"

#include <string>
#include <utility>

namespace {

/// Page and tab button of each tab, in tab order.
constexpr std::array<std::pair<const char*, const char*>, LocationScreen::kTabCount> kTabs = {{
    {"gamelistpage", "findgamebutton"},
    {"locationpage", "locationbutton"},
    {"unitspage", "unitsbutton"},
    {"newgamepage", "creategamebutton"},
}};

/// Chat lines are wrapped to this width in font 0, with their time.
constexpr float kChatLineWidth = 560.0f;
// This value is passed to SetHintDelay in the constructor.
constexpr int kHintDelayMs = 50;

} // namespace

void LocationScreen::KeepChildrenOpaque(const GUIComponent& component)
{
    // A component without a scene node is left as it is.
    if (const IntrusivePtr<Node>& node = component.GetSceneNode())
    {
        // SpriteInfo is a local copy, so the flag only takes effect once ApplySpriteInfo writes it
        // back.
        SpriteInfo info = node->GetSpriteInfo();
        info.colorAppliesToChild = false;
        node->ApplySpriteInfo(info);
    }
}

void LocationScreen::KeepRowsOpaque(const ListBox& list)
{
    // This covers the list's root and each cell that GetCells returns at the moment of the call.
    KeepChildrenOpaque(*list.GetRootComponent());
    for (const IntrusivePtr<GUIComponent>& cell : list.GetCells())
        KeepChildrenOpaque(*cell);
}

LocationScreen::LocationScreen()
{
    // The worlds are counted before the layout loads. Without an own player record, the worlds
    // open at level 1 are counted.
    const int worldCount = [] {
        const IntrusivePtr<PlayerInfo>& own = OwnPlayerData::Instance().GetOwnPlayerInfo();
        return static_cast<int>(LocationManager::Instance().GetAvailableWorlds(own ? own->GetLevel() : 1).size());
    }();
    // On a failed load the constructor returns with nothing bound or created, so every control
    // pointer stays null.
    if (!LoadLayout(kLayoutFile))
        return;
    SetHintDelay(kHintDelayMs);

    const UserConfigData& config = UserConfig::Instance().GetData();
    // The title is taken as stored, unlike the type and the turn time below.
    m_setup.info.title = config.gametitle;
    // The file may hold anything: the page starts from values its own buttons can show and send.
    m_setup.info.gameType = OfferedGameType(config.gametype);
    // For example, a stored 0 or a missing timeout becomes 40000.
    m_setup.info.turnTime = OfferedTurnTime(config.timeout);
    m_gameNameEditBox = Find("gamenameeditbox");
    if (m_gameNameEditBox)
        m_gameNameEditBox->SetCaption(m_setup.info.title);

    // BindButtons fills m_tabPages, and CreateLists needs the squad page from it for the
    // experience bar, so this order must stay.
    BindButtons();
    CreateLists();

    m_inputBox = Find("inputbox");
    m_joinButton = Find("joingamebutton");
    // A double-click on the game list calls the same OnJoinGame.
    if (m_joinButton)
        m_joinButton->SetHandler(GUIEventClick, [this](IntrusivePtr<GUIComponent>, int, int) { OnJoinGame(); });
    m_joinPasswordMessage = Find("joingamepasswordmsg");

    m_changeWorldButton = Find("changeworldbtn");
    if (m_changeWorldButton)
    {
        m_changeWorldButton->SetHandler(GUIEventClick,
                                        [](IntrusivePtr<GUIComponent>, int, int) { ClientScreens::Get().OpenWorldMap(); });
        // The button is enabled only when the own level opens more than one world; with a single
        // world it stays disabled.
        m_changeWorldButton->SetEnabled(worldCount > 1);
    }
    m_areaRoot = Find("arearoot");
    m_areaSelector = Find("areaselector");
    // This needs m_areaRoot from the line above. Without it no area buttons are made, and
    // GetAreaButton returns null for every index.
    CreateAreaButtons();
}

LocationScreen::~LocationScreen() = default;

IntrusivePtr<GUIComponent> LocationScreen::Find(const std::string& name) const
{
    return FindComponent(name);
}

void LocationScreen::BindButtons()
{
    // The helper wraps an action that takes no arguments into the click handler's three-argument
    // form, and moves the action into the handler.
    const auto bind = [this](const char* name, std::function<void()> action) {
        SetComponentHandler(name, GUIEventClick,
                            [action = std::move(action)](IntrusivePtr<GUIComponent>, int, int) { action(); });
    };
    bind("saybutton", [this] { OnSay(); });
    bind("quitbutton", [this] { OnQuit(); });
    bind("optionsbutton", [] { ClientScreens::Get().OpenOptions(); });
    // Not in the shipped layout: a layout for testing may carry it.
    if (GetRootComponent() && GetRootComponent()->FindChild("exbutton"))
        bind("exbutton", [this] { OnTestExperience(); });
    bind("shopbutton", [] { (void)SendOpenShop(); });
    bind("newgamebutton", [this] { OnNewGame(); });
    bind("gametypeswitch", [this] { OnGameTypeSwitch(); });
    // Both step buttons share one handler; OnTurnTimeStep reads the direction from the sender's
    // user data, where non-zero means up.
    for (const char* name : {"nexttimelimit", "prevtimelimit"})
        SetComponentHandler(name, GUIEventClick,
                            [this](IntrusivePtr<GUIComponent> sender, int, int) { OnTurnTimeStep(*sender); });

    // These are kept as members because UpdatePlayerButtons shows and hides them on each selection
    // change.
    m_playerInfoButton = Find("playerinfobutton");
    m_privateSayButton = Find("privatesaybutton");
    m_tradeButton = Find("tradebutton");
    m_onlineCounter = Find("onlinecounter");
    if (m_playerInfoButton)
        bind("playerinfobutton", [this] { OnPlayerInfo(); });
    if (m_privateSayButton)
        bind("privatesaybutton", [this] { OnPrivateSay(); });
    if (m_tradeButton)
        bind("tradebutton", [this] { OnTrade(); });

    for (size_t tab = 0; tab < kTabs.size(); ++tab)
    {
        m_tabPages[tab] = Find(kTabs[tab].first);
        m_tabButtons[tab] = Find(kTabs[tab].second);
        if (m_tabButtons[tab])
            m_tabButtons[tab]->SetHandler(GUIEventClick, [this](IntrusivePtr<GUIComponent> sender, int, int) {
                // The tab comes from the button's user data, not from the loop index, so the
                // layout must give each button its position in kTabs.
                SelectTab(sender->GetUserData());
            });
    }
    // Both the perks and the storage open at unit 0.
    bind("skillsbtn", [] { ClientScreens::Get().OpenUnitPerks(0); });
    bind("openinventorybtn", [] { ClientScreens::Get().OpenUnitStorage(0); });
}

void LocationScreen::CreateLists()
{
    if (m_tabPages[kSquadTab])
    {
        // The bar is a child of the squad page, so it shows and hides with that tab.
        m_experienceBar = MakeIntrusive<ExperienceBar>(m_tabPages[kSquadTab]);
        m_experienceBar->SetPosition(Vector3(-130.0f, 80.0f, -2.0f));
    }
    if (const IntrusivePtr<GUIComponent> page = Find("gamelistpage"))
    {
        m_gameList = MakeIntrusive<ListBox>(page, 1, 11, 600.0f, 15.0f);
        KeepRowsOpaque(*m_gameList);
        m_gameList->SetPosition(Vector3(0.0f, 0.0f, -1.0f));
        m_gameList->SetBackgroundColor(0x22000000u);
        m_gameList->SetMarkerColor(0x99FFFF00u);
        m_gameList->SetCellColors(0, 0);
        m_gameList->SetSelectOnClick(true);
        m_gameList->SetUserData(this);
        // Selecting a game only enables the join button and the password note; the double-click
        // below sends the join at once.
        m_gameList->SetHandler(GUIEventChange, [this](IntrusivePtr<ListBox>, int) { OnGameSelected(); });
        m_gameList->SetHandler(GUIEventDoubleClick, [this](IntrusivePtr<ListBox>, int) { OnJoinGame(); });
    }
    if (const IntrusivePtr<GUIComponent> root = Find("chatroot"))
    {
        m_chatBox = MakeIntrusive<TextBox>(root, 600, 210, 0, 1, 0.0f);
        KeepChildrenOpaque(*m_chatBox->GetRootComponent());
        m_chatBox->SetBackgroundColor(0);
    }
    if (const IntrusivePtr<GUIComponent> root = Find("playerlistroot"))
    {
        m_playerList = MakeIntrusive<ListBox>(root, 1, 29, 110.0f, 15.0f);
        KeepRowsOpaque(*m_playerList);
        m_playerList->SetPosition(Vector3(-5.0f, 0.0f, -1.0f));
        m_playerList->SetBackgroundColor(0);
        m_playerList->SetMarkerColor(0xFF888888u);
        m_playerList->SetCellColors(0, 0);
        m_playerList->SetSelectOnClick(true);
        m_playerList->SetUserData(this);
        m_playerList->SetHandler(GUIEventChange, [this](IntrusivePtr<ListBox>, int) { UpdatePlayerButtons(); });
        m_playerList->SetHandler(GUIEventDoubleClick, [this](IntrusivePtr<ListBox>, int) { OnPlayerInfo(); });
        // The clicked row, not the selection, gives the name. For example, input "hi" becomes "hi
        // <name> ". An empty name, or a missing input box, changes nothing.
        m_playerList->SetHandler(GUIEventRightClick, [this](IntrusivePtr<ListBox> list, int index) {
            const std::string name = GetPlayerName(*list, index);
            if (m_inputBox && !name.empty())
                m_inputBox->SetCaption(m_inputBox->GetCaption() + " " + name + " ");
        });
    }
}

void LocationScreen::Refresh()
{
    const IntrusivePtr<PlayerInfo>& own = OwnPlayerData::Instance().GetOwnPlayerInfo();
    // Without an own record the area counts as 0.
    const uint16_t area = own ? own->GetCurrentArea() : 0;
    // m_lastArea starts at 0, so the first Refresh in area 3 clears the chat, while further
    // refreshes in area 3 keep it.
    if (area != m_lastArea && m_chatBox)
        m_chatBox->Clear();
    // This is updated even without a chat box, so the next comparison still sees the latest area.
    m_lastArea = area;
    UpdateAreas();
    RefreshPlayerList();
}

void LocationScreen::SelectTab(int index)
{
    // m_currentTab starts at -1, so the first call with 0 always goes through.
    if (index == m_currentTab)
        return;
    m_currentTab = index;
    for (int tab = 0; tab < kTabCount; ++tab)
    {
        if (m_tabPages[tab])
            m_tabPages[tab]->SetVisible(tab == m_currentTab);
        if (m_tabButtons[tab])
            m_tabButtons[tab]->SetEnabled(tab != m_currentTab);
    }
    // Both updates come after m_currentTab is set: UpdatePlayerPanel acts only when the new tab is
    // the squad page.
    UpdatePlayerPanel();
    UpdateNewGamePage();
}

void LocationScreen::Update()
{
    Screen::Update();
    if (!m_started)
    {
        // The flag stays true for the screen's life, so tab 0 is forced only once.
        m_started = true;
        SelectTab(0);
    }
    ShowNextChatMessage(m_chatBox.Get(), kChatLineWidth);
}

void LocationScreen::OnTradeRequest(const std::string& name)
{
    // The sound plays even when the invite is declined below.
    if (const IntrusivePtr<Sound> sound = SoundManager::Instance().LoadSound(kInviteSound))
        sound->Play();
    const IntrusivePtr<Screen> top = ScreenManager::Instance().GetTopScreen();
    // Screens are compared by name, so another screen with the lobby's name also counts as the
    // lobby.
    if (!top || top->GetName() != GetName())
    {
        (void)SendTradeCancel();
        return;
    }
    AskQuestion(
        FormatText(LanguageManager::Instance().GetText("Screen.Trade.TradeStartQuery"), {name}),
        [](IntrusivePtr<Screen>) {
            // The answer may come after the lobby closed. The lobby is looked up again then, and
            // without it a yes sends nothing at all, not even a cancel.
            if (ScreenManager::Instance().FindScreen(kName))
                (void)SendTradeAccept();
        },
        [](IntrusivePtr<Screen>) { (void)SendTradeCancel(); });
}

void LocationScreen::OnSay()
{
    // An empty whisperTo leaves the receiver to the line itself.
    SendInputLine(std::string());
}

void LocationScreen::OnPrivateSay()
{
    const std::string name = GetSelectedPlayerName();
    // Without a selected player the typed line stays in the box unsent.
    if (!name.empty())
        SendInputLine(name);
}

void LocationScreen::SendInputLine(const std::string& whisperTo)
{
    if (m_inputBox)
        (void)SendChatInput(*m_inputBox, whisperTo);
}

void LocationScreen::OnTrade()
{
    const std::string name = GetSelectedPlayerName();
    if (!name.empty())
        (void)SendTradeInvite(name);
}

void LocationScreen::OnPlayerInfo()
{
    const std::string name = GetSelectedPlayerName();
    // This runs on a double-click as well, which also works on the own row.
    if (!name.empty())
        (void)SendWhois(name);
}

void LocationScreen::OnQuit()
{
    // The confirm layout's own text stands: the box is given none.
    const IntrusivePtr<MessageBoxScreen> box = MakeIntrusive<MessageBoxScreen>(MessageBoxScreen::KindConfirm, "");
    // Only the yes answer has a callback, and it shuts the client down with exit code 0.
    box->SetYesCallback([](IntrusivePtr<Screen>) { Core::Instance().Shutdown(0); });
    ScreenManager::Instance().AddScreen(box, 0);
}

void LocationScreen::OnTestExperience()
{
    OwnPlayerData& own = OwnPlayerData::Instance();
    const IntrusivePtr<PlayerInfo>& player = own.GetOwnPlayerInfo();
    std::array<IntrusivePtr<Unit>, StatelessHelper::kTeamSize> units;
    for (int slot = 0; slot < StatelessHelper::kTeamSize; ++slot)
    {
        units[static_cast<size_t>(slot)] = own.GetSquadUnit(slot);
        // The points of a new level go to every squad unit: without the whole squad there is no one
        // to give them to.
        if (!units[static_cast<size_t>(slot)])
            return;
    }
    // The squad is checked before the record, so a missing squad unit ends the call even when the
    // record is there.
    if (!player)
        return;
    StatelessHelper::Instance().AddExperience(*player, units, kTestExperience);
    // The panel is refreshed only if the squad tab is open, since UpdatePlayerPanel checks that
    // itself.
    UpdatePlayerPanel();
}

void LocationScreen::UpdatePlayerPanel()
{
    if (m_currentTab != kSquadTab)
        return;
    OwnPlayerData& own = OwnPlayerData::Instance();
    const IntrusivePtr<PlayerInfo>& player = own.GetOwnPlayerInfo();
    if (!player)
        return;
    std::string name = player->GetName();
    // For example, clan 7 titled "T" turns the name "N" into "#{clan7} N (T)".
    if (const IntrusivePtr<Clan> clan = ClanRepository::Instance().FindClan(player->GetClanId()))
        name = GetClanIconTag(clan->GetId()) + " " + name + " (" + clan->GetTitle() + ")";
    // A component missing from the layout is skipped, and the rest of the captions are still set.
    const auto caption = [this](const char* component, const std::string& text) {
        if (const IntrusivePtr<GUIComponent> found = Find(component))
            found->SetCaption(text);
    };
    // The 64-bit damage counters are shown by their low 32 bits, signed.
    const auto low = [](uint64_t value) { return std::to_string(static_cast<int32_t>(static_cast<uint32_t>(value))); };
    caption("playernamevalue", name);
    caption("playerrankvalue", "rank");
    caption("gamewonlostvalue", std::to_string(player->GetGamesWon()) + " / " + std::to_string(player->GetGamesLost()));
    caption("unitkilledlostvalue",
            std::to_string(player->GetUnitsKilled()) + " / " + std::to_string(player->GetUnitsLost()));
    // For example, a counter of 4294967301 shows 5, and 4294967295 shows -1.
    caption("damagetakengivenvalue", low(player->GetDamageGiven()) + " / " + low(player->GetDamageTaken()));
    if (m_experienceBar)
        m_experienceBar->SetExperience(static_cast<int64_t>(player->GetExperience()));

    // Each slot is matched to panels named unitpanel1, unitpanel2 and so on, up to the size of
    // m_faces.
    for (int slot = 0; slot < static_cast<int>(m_faces.size()); ++slot)
    {
        const IntrusivePtr<GUIComponent> panel = Find("unitpanel" + std::to_string(slot + 1));
        const IntrusivePtr<GUIComponent> face = panel ? panel->FindChild("unitface") : nullptr;
        const IntrusivePtr<Unit> unit = own.GetSquadUnit(slot);
        const IntrusivePtr<GameContainer> container = own.GetSquadContainer(slot);
        // A slot without a panel, face, unit or container keeps whatever it showed before.
        if (!face || !unit || !container)
            continue;
        // The old figure's nodes are removed first, so repeated refreshes never stack figures.
        face->GetSceneNode()->RemoveAllChildren();
        IntrusivePtr<UnitFaceManager> figure = MakeIntrusive<UnitFaceManager>(unit->GetFace());
        figure->SetParentNode(face->GetSceneNode());
        figure->FillFromUnit(unit->GetEquippedStuff(*container));
        figure->Update(false);
        // Storing the manager keeps it alive until the next refresh of that slot replaces it.
        m_faces[static_cast<size_t>(slot)] = std::move(figure);
        face->SetHint(unit->GetHintText());
    }
}
