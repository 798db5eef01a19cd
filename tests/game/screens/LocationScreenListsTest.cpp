// The lobby's lists: players, games and areas, and its new-game page, over the data set's layout.
#include "game/screens/LocationScreen.h"

#include "engine/core/MemoryFile.h"
#include "engine/core/TextFormat.h"
#include "engine/presentation/gui/GUIComponent.h"
#include "engine/presentation/gui/ListBox.h"
#include "engine/presentation/gui/ScrollBar.h"
#include "engine/presentation/gui/TextBox.h"
#include "engine/presentation/scene/Application.h"
#include "engine/presentation/scene/Node.h"
#include "engine/presentation/scene/TextureRef.h"
#include "engine/presentation/screens/ScreenManager.h"
#include "engine/presentation/text/LanguageManager.h"
#include "game/client/ClientScreens.h"
#include "game/client/Command.h"
#include "game/client/GameClient.h"
#include "game/client/OwnPlayerData.h"
#include "game/client/ServerTimeSync.h"
#include "game/client/UserConfig.h"
#include "game/model/world/GameInfo.h"
#include "game/model/world/LocationArea.h"
#include "game/model/world/LocationManager.h"
#include "game/model/world/OnlinePlayer.h"
#include "game/model/world/OnlinePlayerList.h"
#include "game/model/world/PlayerInfo.h"
#include "game/screens/GameClientScreens.h"
#include "game/screens/LobbyRows.h"
#include "platform/os/WallClock.h"
#include "game/model/world/LocationWorld.h"
#include "tests/engine/presentation/WindowClick.h"
#include "tests/game/client/ReceivedMessage.h"
#include "tests/game/screens/LobbyFixture.h"
#include "tests/game/screens/PixelCount.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using testsupport::DrawnRect;
using testsupport::DrawnRectOf;

using testsupport::LobbyFixture;
using testsupport::OwnRecord;

GameInfo Game(uint64_t id, const std::string& title, uint8_t started)
{
    GameInfo game;
    game.gameId = id;
    game.byteF = started;
    game.firstText = "Hal";
    game.title = title;
    return game;
}

/// The text of a request's string field that follows `skip` bytes of its body.
std::string BodyString(const Command& command, int32_t skip)
{
    const IntrusivePtr<MemoryFile>& body = command.GetBody();
    body->Seek(skip, BaseFile::Begin);
    std::string text;
    *body >> text;
    return text;
}

/// The value a request's body starts with.
template <typename T>
T BodyValue(const Command& command)
{
    const IntrusivePtr<MemoryFile>& body = command.GetBody();
    body->Seek(0, BaseFile::Begin);
    T value{};
    *body >> value;
    return value;
}

uint64_t BodyU64(const Command& command)
{
    return BodyValue<uint64_t>(command);
}

/// The villages a world picture draws: each group of touching pixels in the colours of the
/// villages' houses and yards, as the rectangle it covers where `picture` (the node showing the
/// whole picture) draws it.
std::vector<DrawnRect> DrawnVillages(const Node& picture)
{
    constexpr uint32_t kVillageColours[] = {0xFFC8B890u, 0xFF8A4A30u, 0xFF3A2A1Au};
    std::vector<DrawnRect> villages;
    HGE* hge = Application::Instance().GetHge();
    const HTEXTURE texture = picture.GetTextureRef() ? picture.GetTextureRef()->GetHandle() : 0;
    const uint32_t* pixels = texture ? hge->Texture_Lock(texture, true) : nullptr;
    if (!pixels)
    {
        ADD_FAILURE() << "the world picture cannot be read";
        return villages;
    }
    const int pitch = hge->Texture_GetWidth(texture);
    const SpriteInfo& cut = picture.GetSpriteInfo();
    const int left = static_cast<int>(cut.textureOffsetX);
    const int top = static_cast<int>(cut.textureOffsetY);
    const int width = static_cast<int>(cut.width);
    const int height = static_cast<int>(cut.height);
    const auto isVillage = [&](int x, int y) {
        const uint32_t pixel = pixels[(top + y) * pitch + left + x];
        return std::find(std::begin(kVillageColours), std::end(kVillageColours), pixel) != std::end(kVillageColours);
    };
    const DrawnRect drawn = DrawnRectOf(picture);
    const float sx = (drawn.right - drawn.left) / static_cast<float>(width);
    const float sy = (drawn.bottom - drawn.top) / static_cast<float>(height);
    std::vector<bool> seen(static_cast<size_t>(width * height), false);
    for (int y0 = 0; y0 < height; ++y0)
        for (int x0 = 0; x0 < width; ++x0)
        {
            if (seen[static_cast<size_t>(y0 * width + x0)] || !isVillage(x0, y0))
                continue;
            int minX = x0;
            int maxX = x0;
            int minY = y0;
            int maxY = y0;
            std::vector<std::pair<int, int>> open = {{x0, y0}};
            seen[static_cast<size_t>(y0 * width + x0)] = true;
            while (!open.empty())
            {
                const auto [x, y] = open.back();
                open.pop_back();
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
                for (int ny = std::max(0, y - 1); ny <= std::min(height - 1, y + 1); ++ny)
                    for (int nx = std::max(0, x - 1); nx <= std::min(width - 1, x + 1); ++nx)
                        if (!seen[static_cast<size_t>(ny * width + nx)] && isVillage(nx, ny))
                        {
                            seen[static_cast<size_t>(ny * width + nx)] = true;
                            open.emplace_back(nx, ny);
                        }
            }
            villages.push_back({drawn.left + static_cast<float>(minX) * sx, drawn.top + static_cast<float>(minY) * sy,
                                drawn.left + static_cast<float>(maxX + 1) * sx,
                                drawn.top + static_cast<float>(maxY + 1) * sy});
        }
    hge->Texture_Unlock(texture);
    return villages;
}

/// The game set-up a new-game request carries.
GameSetup SentSetup(const Command& command)
{
    const IntrusivePtr<MemoryFile>& body = command.GetBody();
    body->Seek(0, BaseFile::Begin);
    GameSetup sent;
    sent.Read(*body);
    return sent;
}

TEST_F(LobbyFixture, TheFirstGameIsSelectedAndOnlyOpenGamesCanBeJoined)
{
    const IntrusivePtr<LocationScreen> lobby = OpenLobby();
    Frame();
    ListBox& list = *lobby->GetGameList();
    GUIComponent& join = *lobby->FindComponent("joingamebutton");
    GUIComponent& passwordMessage = *lobby->FindComponent("joingamepasswordmsg");

    lobby->ClearGameList();
    EXPECT_FALSE(join.GetEnabledFlag());
    lobby->AddGame(Game(7, "Open", 0), false);
    EXPECT_EQ(list.GetSelectedIndex(), 0);
    EXPECT_TRUE(join.GetEnabledFlag());
    EXPECT_FALSE(passwordMessage.IsVisible());
    lobby->AddGame(Game(8, "Running", 1), false);
    lobby->AddGame(Game(9, "Locked", 0), true);
    EXPECT_EQ(list.GetItemCount(), 3);
    EXPECT_EQ(list.GetSelectedIndex(), 0) << "later adds keep the selection";

    lobby->FindComponent("joingamepassword")->SetCaption("sesame");
    join.Click(true);
    ASSERT_EQ(SentIds(), std::vector<int>{104});
    EXPECT_EQ(BodyU64(*m_sent[0]), 7u);
    EXPECT_EQ(BodyString(*m_sent[0], 8), "sesame");

    // A started game can be selected but not joined.
    list.SetSelectedIndex(1);
    EXPECT_FALSE(join.GetEnabledFlag());
    EXPECT_FALSE(passwordMessage.IsVisible());
    join.Click(true);
    EXPECT_EQ(m_sent.size(), 1u);
    EXPECT_EQ(list.GetItem(1)->GetHint(), "The battle has already begun");

    list.SetSelectedIndex(2);
    EXPECT_TRUE(join.GetEnabledFlag());
    EXPECT_TRUE(passwordMessage.IsVisible());

    lobby->ClearGameList();
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_FALSE(join.GetEnabledFlag());
    join.Click(true);
    EXPECT_EQ(m_sent.size(), 1u);
}

TEST_F(LobbyFixture, ModeratorRecordsSeeGameIdsInTheHints)
{
    OwnRecord record;
    record.rights = 0x80;
    SetOwnRecord(record);
    const IntrusivePtr<LocationScreen> lobby = OpenLobby();
    lobby->AddGame(Game(1234, "Seen", 0), false);
    EXPECT_EQ(lobby->GetGameList()->GetItem(0)->GetHint(), " GameID: 1234");
}

TEST_F(LobbyFixture, ThePlayerListFollowsTheOnlinePlayersInNameOrderWithTheirHints)
{
    // The server's clock runs 1000 s ahead of the local one.
    platform::SetWallClockOverride([] { return int64_t{1700000000000}; });
    const uint64_t local = platform::GetFileTimeNow(true);
    const uint64_t server = local + 1000 * 10000000ull;
    GameClient::Instance().SetServerTimeSync(MakeIntrusive<ServerTimeSync>(server, local));
    IntrusivePtr<OnlinePlayerList> players = MakeIntrusive<OnlinePlayerList>();
    const auto add = [&](const std::string& name, uint8_t flags, uint64_t silencedUntil) {
        IntrusivePtr<OnlinePlayer> player = MakeIntrusive<OnlinePlayer>();
        player->SetName(name);
        player->SetFlags(flags);
        player->SetSilencedUntil(silencedUntil);
        players->Insert(player);
    };
    add("Zed", 0, 0);
    add("Bob", 0, 0);
    add("amy", 0x40, server + 90 * 10000000ull);
    // Silenced by the local clock but no longer by the server's.
    add("Cid", 0, local + 90 * 10000000ull);
    GameClient::Instance().SetOnlinePlayers(players);

    const IntrusivePtr<LocationScreen> lobby = OpenLobby();
    platform::SetWallClockOverride(nullptr);
    ListBox& list = *lobby->GetPlayerList();
    ASSERT_EQ(list.GetItemCount(), 4);
    const char* hints[] = {"ModeratorSilenced for (min): 1", "", "", ""};
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(list.GetItem(row)->GetHint(), hints[row]) << row;

    GUIComponent& info = *lobby->FindComponent("playerinfobutton");
    GUIComponent& trade = *lobby->FindComponent("tradebutton");
    GUIComponent& whisper = *lobby->FindComponent("privatesaybutton");
    EXPECT_FALSE(info.IsVisible());
    // Row 1 is the own player: only the information button.
    list.SetSelectedIndex(1);
    EXPECT_TRUE(info.IsVisible());
    EXPECT_FALSE(trade.IsVisible());
    EXPECT_FALSE(whisper.IsVisible());
    list.SetSelectedIndex(3);
    EXPECT_TRUE(trade.IsVisible());
    EXPECT_TRUE(whisper.IsVisible());
    EXPECT_EQ(trade.GetHint(), "Offer Zed a trade");
    EXPECT_EQ(whisper.GetHint(), "Whisper to Zed");

    trade.Click(true);
    lobby->FindComponent("inputbox")->SetCaption("hello there");
    // Each chat line waits for the chat's pause after the one before.
    Advance(5000);
    whisper.Click(true);
    // Past the chat's pause between two lines.
    Advance(5000);
    info.Click(true);
    ASSERT_EQ(SentIds(), (std::vector<int>{76, 54, 54}));
    EXPECT_EQ(BodyString(*m_sent[0], 0), "Zed");
    EXPECT_EQ(BodyString(*m_sent[1], 0), "Zed");
    EXPECT_EQ(lobby->FindComponent("inputbox")->GetCaption(), "");

    // A refresh keeps the rows' scroll place and rebuilds the rows.
    players->Remove("Zed");
    lobby->Refresh();
    EXPECT_EQ(list.GetItemCount(), 3);
    list.SetSelectedIndex(-1);
    EXPECT_FALSE(info.IsVisible());
    EXPECT_FALSE(trade.IsVisible());
    info.Click(true);
    trade.Click(true);
    EXPECT_EQ(m_sent.size(), 3u);
}

/// The window point at the middle of a list's cell (the layout's origin is the window's centre).
std::pair<int, int> CellPoint(const ListBox& list, int cell)
{
    const GUIComponent& component = *list.GetCells()[static_cast<size_t>(cell)];
    const Vector3 at = component.GetWorldPosition();
    return {static_cast<int>(at.x) + component.GetCenterOffset().first + 400,
            static_cast<int>(at.y) + component.GetCenterOffset().second + 300};
}

// The rows of both lists answer the mouse through the window: a right click on a player's row adds
// the name to the chat line; a double click asks for the player's details or joins the game.
TEST_F(LobbyFixture, RowsOfThePlayerAndGameListsAnswerRightAndDoubleClicks)
{
    IntrusivePtr<OnlinePlayerList> players = MakeIntrusive<OnlinePlayerList>();
    for (const char* name : {"Ann", "Bob", "Cid"})
    {
        IntrusivePtr<OnlinePlayer> player = MakeIntrusive<OnlinePlayer>();
        player->SetName(name);
        players->Insert(player);
    }
    GameClient::Instance().SetOnlinePlayers(players);
    const IntrusivePtr<LocationScreen> lobby = OpenLobby();
    Frame();
    lobby->AddGame(Game(7, "Open", 0), false);
    lobby->AddGame(Game(8, "Other", 0), false);
    ListBox& playerList = *lobby->GetPlayerList();
    ListBox& gameList = *lobby->GetGameList();
    GUIComponent& input = *lobby->FindComponent("inputbox");
    // Presses and lets go of a mouse button (1 left, 3 right) at a window point, a frame a step.
    const auto ClickAt = [](std::pair<int, int> point, int button = 1) {
        hgetest::InjectMouseMove(point.first, point.second);
        Frame();
        hgetest::InjectMouseButton(button, true);
        Frame();
        hgetest::InjectMouseButton(button, false);
        Frame();
    };

    // A right click on a row adds the name; one below the last row adds nothing.
    input.SetCaption("hi");
    ClickAt(CellPoint(playerList, 2), 3);
    EXPECT_EQ(input.GetCaption(), "hi Cid ");
    ClickAt(CellPoint(playerList, 5), 3);
    EXPECT_EQ(input.GetCaption(), "hi Cid ");
    EXPECT_TRUE(m_sent.empty());

    // One click selects; the second within the double-click time asks the server about the player.
    ClickAt(CellPoint(playerList, 0));
    EXPECT_EQ(playerList.GetSelectedIndex(), 0);
    EXPECT_TRUE(m_sent.empty()) << "a single click only selects";
    ClickAt(CellPoint(playerList, 0));
    ASSERT_EQ(SentIds(), std::vector<int>{54});
    EXPECT_EQ(BodyString(*m_sent[0], 0), "");
    EXPECT_EQ(BodyString(*m_sent[0], 2), "/whois Ann");

    // The same on the second game's row joins that game.
    m_sent.clear();
    ClickAt(CellPoint(gameList, 1));
    EXPECT_EQ(gameList.GetSelectedIndex(), 1);
    EXPECT_TRUE(m_sent.empty());
    ClickAt(CellPoint(gameList, 1));
    ASSERT_EQ(SentIds(), std::vector<int>{104});
    EXPECT_EQ(BodyU64(*m_sent[0]), 8u);
}

// The shop button asks the server for the shop (21) with the assortment value the client holds, 0
// before it holds one.
TEST_F(LobbyFixture, TheShopButtonAsksForTheShop)
{
    const IntrusivePtr<LocationScreen> lobby = OpenLobby();
    lobby->FindComponent("shopbutton")->Click(true);
    OwnPlayerData::Instance().SetShopAssortmentValue(0x01020304u);
    lobby->FindComponent("shopbutton")->Click(true);
    ASSERT_EQ(SentIds(), (std::vector<int>{21, 21}));
    EXPECT_EQ(BodyOf(m_sent[0]), (std::vector<uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(BodyOf(m_sent[1]), (std::vector<uint8_t>{4, 3, 2, 1}));
}

// The world button opens the world map only when the player's level reaches more than one world of
// the data set (the second needs level 6).
TEST_F(LobbyFixture, TheWorldButtonIsEnabledOnlyWithMoreThanOneWorld)
{
    for (const auto& [level, enabled] : {std::pair<uint16_t, bool>{1, false}, {5, false}, {6, true}})
    {
        OwnRecord record;
        record.level = level;
        SetOwnRecord(record);
        const IntrusivePtr<LocationScreen> lobby = OpenLobby();
        EXPECT_EQ(lobby->FindComponent("changeworldbtn")->GetEnabledFlag(), enabled) << level;
        ScreenManager::DestroyInstance();
    }
}

// A user.cfg written by hand or by another version: the page shows and sends only what its own
// buttons offer.
TEST_F(LobbyFixture, TheNewGamePageTakesTheConfiguredTypeAndTurnTimeWithinWhatItOffers)
{
    struct Case
    {
        int32_t type;
        int32_t time;
        const char* typeCaption;
        const char* timeCaption;
        int32_t sentType;
        int32_t sentTime;
    };
    const Case cases[] = {
        {5, 0, "Two teams", "40", 0, 40000},
        {-3, 600000, "Two teams", "120", 0, 120000},
        {1, 60000, "Every man for himself", "60", 1, 60000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.time));
        UserConfig::DestroyInstance();
        ASSERT_TRUE(testsupport::WriteTextFile(testsupport::TestFolder() + "/" + UserConfig::kFileName,
                                               UserConfig::Format(UserConfigData{"user", "Night raid", c.type, c.time})));
        ASSERT_EQ(UserConfig::Instance().GetData().gametype, c.type) << "the file as written";
        m_sent.clear();
        const IntrusivePtr<LocationScreen> lobby = OpenLobby();
        Frame();
        lobby->FindComponent("creategamebutton")->Click(true);
        EXPECT_EQ(lobby->FindComponent("gametypeswitch")->GetCaption(), c.typeCaption);
        EXPECT_EQ(lobby->FindComponent("timelimitswitch")->GetCaption(), c.timeCaption);
        lobby->FindComponent("newgamebutton")->Click(true);
        ASSERT_EQ(SentIds(), std::vector<int>{101});
        const GameSetup sent = SentSetup(*m_sent[0]);
        EXPECT_EQ(sent.info.gameType, c.sentType);
        EXPECT_EQ(sent.info.turnTime, c.sentTime);
        ScreenManager::Instance().RemoveAllScreens();
        Frame();
    }
}

TEST_F(LobbyFixture, TheNewGamePageStepsTheTurnTimeAndCyclesTheGameType)
{
    UserConfig::Instance().GetData() = UserConfigData{"user", "Night raid", 1, 40000};
    const IntrusivePtr<LocationScreen> lobby = OpenLobby();
    Frame();
    lobby->FindComponent("creategamebutton")->Click(true);
    EXPECT_EQ(lobby->FindComponent("gamenameeditbox")->GetCaption(), "Night raid");
    GUIComponent& time = *lobby->FindComponent("timelimitswitch");
    GUIComponent& type = *lobby->FindComponent("gametypeswitch");
    EXPECT_EQ(time.GetCaption(), "40");
    EXPECT_EQ(type.GetCaption(), "Every man for himself");

    std::vector<std::string> shown;
    for (int press = 0; press < 5; ++press)
    {
        lobby->FindComponent("nexttimelimit")->Click(true);
        shown.push_back(time.GetCaption());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"60", "80", "100", "120", "120"}));
    shown.clear();
    for (int press = 0; press < 5; ++press)
    {
        lobby->FindComponent("prevtimelimit")->Click(true);
        shown.push_back(time.GetCaption());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"100", "80", "60", "40", "40"}));
    EXPECT_EQ(UserConfig::Instance().GetData().timeout, 40000) << "the steps leave the configuration alone";

    type.Click(true);
    EXPECT_EQ(type.GetCaption(), "Two teams");
    EXPECT_EQ(UserConfig::Instance().GetData().gametype, 0);
    type.Click(true);
    EXPECT_EQ(type.GetCaption(), "Every man for himself");
    EXPECT_EQ(UserConfig::Instance().GetData().gametype, 1);

    lobby->FindComponent("nexttimelimit")->Click(true);
    lobby->FindComponent("gamenameeditbox")->SetCaption("Dawn");
    lobby->FindComponent("passwordeditbox")->SetCaption("pw");
    lobby->FindComponent("newgamebutton")->Click(true);
    ASSERT_EQ(SentIds(), std::vector<int>{101});
    const GameSetup sent = SentSetup(*m_sent[0]);
    EXPECT_EQ(sent.info.title, "Dawn");
    EXPECT_EQ(sent.info.gameType, 1);
    EXPECT_EQ(sent.info.turnTime, 60000);
    EXPECT_EQ(sent.password, "pw");
    const UserConfigData& config = UserConfig::Instance().GetData();
    EXPECT_EQ(config.gametitle, "Dawn");
    EXPECT_EQ(config.gametype, 1);
    EXPECT_EQ(config.timeout, 60000);
}

/// A world of five areas for the area buttons; world 2 has 22 areas, more than the lobby shows.
std::string LocationsFile()
{
    const auto zone = [](int x, int y, const std::string& hint) {
        return "<screenzone><buttonbounds><x>64</x><y>32</y></buttonbounds><buttonoffset><x>-4</x><y>-2</y>"
               "</buttonoffset><position><x>" + std::to_string(x) + "</x><y>" + std::to_string(y) +
               "</y></position><textureoffset><x>2</x><y>3</y></textureoffset><hintreference>" + hint +
               "</hintreference><child_texture_bg>/texture/worldmap/world1.png</child_texture_bg>"
               "<child_texture_zone>/texture/worldmap/world1-zone.png</child_texture_zone></screenzone>";
    };
    const auto area = [&](int id, int level, int x, int y, const std::string& hint) {
        return "<area><id>" + std::to_string(id) + "</id><requiredlevel>" + std::to_string(level) +
               "</requiredlevel>" + zone(x, y, hint) + "<setting><chance>1</chance><settingid>1</settingid></setting></area>";
    };
    std::string text = "<?xml version=\"1.0\"?>\n<locations><world><id>1</id>" + zone(0, 0, "") +
                       area(10, 1, -100, -50, "Screen.WorldMap.area1") + area(11, 2, 0, -50, "") +
                       area(12, 9, 100, -50, "Screen.WorldMap.area2") + area(13, 9, 100, 50, "") +
                       area(14, 3, -100, 50, "") + "</world><world><id>2</id>" + zone(0, 0, "");
    for (int id = 100; id < 122; ++id)
        text += area(id, 1, id - 110, 0, "");
    return text + "</world></locations>\n";
}

struct AreaButtonCase
{
    uint16_t id;
    bool enabled;
    bool locked;
    const char* caption;
    const char* hint;
};

TEST_F(LobbyFixture, AreaButtonsShowTheWorldsAreasWithCountsLocksAndTheCurrentOne)
{
    ASSERT_TRUE(testsupport::WriteTextFile(testsupport::TestFolder() + "/locations.xml", LocationsFile()));
    LocationManager& locations = LocationManager::Instance();
    locations.Load(testsupport::TestFolder() + "/locations.xml");
    locations.FindArea(10)->SetPlayerCount(5);
    locations.FindArea(11)->SetPlayerCount(7);
    locations.FindArea(11)->SetSecondCounter(1);
    locations.FindArea(12)->SetSecondCounter(99);
    OwnRecord record;
    record.area = 10;
    record.level = 3;
    SetOwnRecord(record);
    const IntrusivePtr<LocationScreen> lobby = OpenLobby();
    lobby->UpdateAreas(31);

    EXPECT_EQ(lobby->FindComponent("onlinecounter")->GetCaption(), "Online: 31");
    const AreaButtonCase cases[] = {
        {10, false, false, "Online: 5", "Mill Meadows: open fields and a crossroads"},
        {11, true, false, "Online: 7\nTop Clan: #{clan1}Iron Gulls", ""},
        {12, false, true, "Online: 0", "Old Village\nNeeds level 9"},
        {13, false, true, "Online: 0", "Needs level 9"},
        {14, true, false, "Online: 0", ""},
    };
    for (int index = 0; index < 5; ++index)
    {
        const AreaButtonCase& c = cases[index];
        const IntrusivePtr<GUIComponent> button = lobby->GetAreaButton(index);
        ASSERT_TRUE(button) << index;
        EXPECT_EQ(button->GetUserData(), c.id) << index;
        EXPECT_TRUE(button->GetVisibleFlag()) << index;
        EXPECT_EQ(button->GetEnabledFlag(), c.enabled) << index;
        EXPECT_EQ(button->FindChild("lock")->GetVisibleFlag(), c.locked) << index;
        EXPECT_EQ(button->GetCaption(), c.caption) << index;
        EXPECT_EQ(button->GetHint(), c.hint) << index;
        EXPECT_EQ(button->GetWidth(), 64) << index;
        EXPECT_EQ(button->GetHeight(), 32) << index;
        EXPECT_EQ(button->GetCenterOffset(), (std::pair<int, int>{-4, -2})) << index;
    }
    for (int index = 5; index < LocationScreen::kAreaButtonCount; ++index)
        EXPECT_FALSE(lobby->GetAreaButton(index)->GetVisibleFlag()) << index;
    // The selector stands above the current area's button.
    GUIComponent& selector = *lobby->FindComponent("areaselector");
    EXPECT_TRUE(selector.GetVisibleFlag());
    const Vector3 at = selector.GetPosition();
    EXPECT_FLOAT_EQ(at.x, -100.0f);
    EXPECT_FLOAT_EQ(at.y, -75.0f);

    // On the location page: the pictures see-through over the world when open, dark when locked,
    // yellow under the mouse; a click enters the area of the button.
    lobby->SelectTab(1);
    const auto tint = [&](int index) { return lobby->GetAreaButton(index)->GetSceneNode()->GetSpriteInfo().colors[0]; };
    EXPECT_EQ(tint(1), 0x00FFFFFFu);
    EXPECT_EQ(tint(2), 0xAA000000u);
    lobby->GetAreaButton(1)->FireEvent(GUIEventMouseIn, 0, 0);
    EXPECT_EQ(tint(1), 0x77FFFF00u);
    lobby->GetAreaButton(1)->FireEvent(GUIEventMouseOut, 0, 0);
    EXPECT_EQ(tint(1), 0x00FFFFFFu);
    lobby->GetAreaButton(1)->Click(true);
    ASSERT_EQ(SentIds(), std::vector<int>{51});
    EXPECT_EQ(BodyValue<uint16_t>(*m_sent[0]), 11);

    // A world of more areas than buttons shows the first twenty; the counter sums every area.
    record.area = 100;
    SetOwnRecord(record);
    lobby->UpdateAreas();
    for (int index = 0; index < LocationScreen::kAreaButtonCount; ++index)
        EXPECT_EQ(lobby->GetAreaButton(index)->GetUserData(), 100 + index) << index;

    // An area of no world hides every button and keeps the counter's text.
    record.area = 555;
    SetOwnRecord(record);
    lobby->UpdateAreas(3);
    for (int index = 0; index < LocationScreen::kAreaButtonCount; ++index)
        EXPECT_FALSE(lobby->GetAreaButton(index)->GetVisibleFlag()) << index;
    EXPECT_FALSE(selector.GetVisibleFlag());
    EXPECT_EQ(lobby->FindComponent("onlinecounter")->GetCaption(), "Online: 12") << "the last count shown stays";
}

TEST_F(LobbyFixture, TradeRequestsAreAskedOnlyWhileTheLobbyIsOnTop)
{
    const IntrusivePtr<LocationScreen> opened = OpenLobby();
    const IntrusivePtr<Screen> lobby = opened;
    Frame();
    opened->OnTradeRequest("Ann");
    const IntrusivePtr<Screen> box = ScreenManager::Instance().GetTopScreen();
    ASSERT_NE(box, lobby);
    EXPECT_EQ(box->FindComponent("messagetext")->GetCaption(),
              FormatText(LanguageManager::Instance().GetText("Screen.Trade.TradeStartQuery"), {"Ann"}));
    EXPECT_NE(box->FindComponent("messagetext")->GetCaption().find("offers you a trade"), std::string::npos);
    EXPECT_TRUE(m_sent.empty());

    // A second request while the question stands is declined at once.
    opened->OnTradeRequest("Cid");
    EXPECT_EQ(SentIds(), std::vector<int>{80});
    EXPECT_EQ(ScreenManager::Instance().GetTopScreen(), box);

    box->FindComponent("yesbutton")->Click(true);
    for (int frame = 0; frame < 50 && ScreenManager::Instance().GetTopScreen() != lobby; ++frame)
        Frame();
    EXPECT_EQ(SentIds(), (std::vector<int>{80, 77}));

    opened->OnTradeRequest("Dee");
    const IntrusivePtr<Screen> second = ScreenManager::Instance().GetTopScreen();
    ASSERT_NE(second, lobby);
    second->FindComponent("nobutton")->Click(true);
    for (int frame = 0; frame < 50 && ScreenManager::Instance().GetTopScreen() != lobby; ++frame)
        Frame();
    EXPECT_EQ(SentIds(), (std::vector<int>{80, 77, 80}));
}

// Each area of the data set's worlds is drawn as a village of the world's picture: a click on the
// village's middle (found from the picture's pixels) enters the area, and so does a click on the
// button's picture (its middle and each corner); its count stands on the village, and the current
// area's marker on the map right above its picture.
TEST_F(LobbyFixture, TheDataSetsAreasTakeClicksOnTheirVillagesAndPicturesAndTheMarkerStandsOnTheMap)
{
    OwnRecord record;
    record.level = 99;
    SetOwnRecord(record);
    const IntrusivePtr<LocationScreen> lobby = OpenLobby();
    Frame();
    lobby->SelectTab(1);
    const IntrusivePtr<GUIComponent> root = lobby->FindComponent("arearoot");
    const IntrusivePtr<GUIComponent> marker = lobby->FindComponent("areaselector");
    ASSERT_TRUE(root && marker);
    const DrawnRect window{-400, -300, 400, 300};
    // The area of the one request (51) that a click through the window at (x, y) sent; 0 for none.
    const auto enteredByClick = [this](float x, float y) {
        m_sent.clear();
        testsupport::ClickThroughWindow(static_cast<int>(x), static_cast<int>(y), Frame);
        if (m_sent.size() != 1 || m_sent[0]->GetId() != 51)
            return 0;
        return static_cast<int>(BodyValue<uint16_t>(*m_sent[0]));
    };
    int checked = 0;
    for (const IntrusivePtr<LocationWorld>& world : LocationManager::Instance().GetWorlds())
    {
        const std::vector<IntrusivePtr<LocationArea>>& areas = world->GetAreas();
        for (size_t index = 0; index < areas.size(); ++index)
        {
            // The player stands in another area of the world: the clicked one is open.
            const int id = areas[index]->GetId();
            ASSERT_GE(areas.size(), 2u) << "world " << world->GetId();
            const size_t currentIndex = (index + 1) % areas.size();
            record.area = static_cast<uint16_t>(areas[currentIndex]->GetId());
            SetOwnRecord(record);
            lobby->UpdateAreas();
            Frame();
            const DrawnRect map = DrawnRectOf(*root->GetSceneNode());
            const DrawnRect marked = DrawnRectOf(*marker->GetSceneNode());
            // The marker stands on the map right above the current area's picture.
            const DrawnRect current = DrawnRectOf(*lobby->GetAreaButton(static_cast<int>(currentIndex))->GetSceneNode());
            EXPECT_TRUE(marked.Inside(map)) << "the marker of area " << record.area << " leaves the map";
            EXPECT_FLOAT_EQ(marked.CentreX(), current.CentreX()) << "area " << record.area;
            EXPECT_LE(marked.bottom, current.top) << "area " << record.area;
            EXPECT_GT(marked.bottom, current.top - 10) << "area " << record.area;
            const IntrusivePtr<GUIComponent> button = lobby->GetAreaButton(static_cast<int>(index));
            ASSERT_TRUE(button && button->GetUserData() == id) << id;
            const DrawnRect picture = DrawnRectOf(*button->GetSceneNode());
            EXPECT_TRUE(picture.Inside(map)) << "area " << id;
            EXPECT_TRUE(picture.Inside(window)) << "area " << id;

            // The area's village: the one drawn nearest to its button, close enough to be its own.
            const std::vector<DrawnRect> villages = DrawnVillages(*root->GetSceneNode());
            ASSERT_FALSE(villages.empty()) << "world " << world->GetId();
            const auto distance = [&](const DrawnRect& village) {
                return std::hypot(village.CentreX() - picture.CentreX(), village.CentreY() - picture.CentreY());
            };
            const DrawnRect village = *std::min_element(
                villages.begin(), villages.end(),
                [&](const DrawnRect& a, const DrawnRect& b) { return distance(a) < distance(b); });
            EXPECT_LT(distance(village), 40.0f) << "area " << id << " has no village of its own";
            const Vector3 label = button->GetWorldPosition();
            EXPECT_TRUE(village.left < label.x && label.x < village.right && village.top < label.y &&
                        label.y < village.bottom)
                << "the count of area " << id << " lies off its village";
            EXPECT_EQ(enteredByClick(village.CentreX(), village.CentreY()), id)
                << "the village of area " << id << " at " << village.CentreX() << "," << village.CentreY();
            // The picture's middle and each corner, two pixels in.
            const std::pair<float, float> points[] = {
                {picture.CentreX(), picture.CentreY()},  {picture.left + 2, picture.top + 2},
                {picture.right - 2, picture.top + 2},    {picture.left + 2, picture.bottom - 2},
                {picture.right - 2, picture.bottom - 2},
            };
            for (const auto& [x, y] : points)
                EXPECT_EQ(enteredByClick(x, y), id) << "area " << id << " at " << x << "," << y;
            ++checked;
        }
    }
    EXPECT_EQ(checked, 4) << "the data set's areas";
}

// With more lines or games than they show, the chat's and the game list's scroll bars appear; every
// part of them stays inside the frame drawn around its list, and the frames stay apart from the
// player list's frame.
TEST_F(LobbyFixture, TheChatAndGameListScrollBarsLieInsideTheirFrames)
{
    const IntrusivePtr<LocationScreen> lobby = OpenLobby();
    Frame();
    for (int line = 0; line < 30; ++line)
        lobby->GetChatBox()->AddLine("line " + std::to_string(line));
    for (uint64_t game = 1; game <= 20; ++game)
        lobby->AddGame(Game(game, "Game " + std::to_string(game), 0), false);
    for (int frame = 0; frame < 3; ++frame)
        Frame();

    struct Case
    {
        const char* frame;
        IntrusivePtr<ScrollBar> bar;
    };
    const Case cases[] = {{"chatframe", lobby->GetChatBox()->GetScrollBar()},
                          {"pageframe", lobby->GetGameList()->GetScrollBar()}};
    const IntrusivePtr<GUIComponent> players = lobby->FindComponent("playerframe");
    ASSERT_TRUE(players);
    const DrawnRect playerFrame = DrawnRectOf(*players->GetSceneNode());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.frame);
        const IntrusivePtr<GUIComponent> component = lobby->FindComponent(c.frame);
        ASSERT_TRUE(component && c.bar);
        const DrawnRect frame = DrawnRectOf(*component->GetSceneNode());
        EXPECT_LT(frame.right, playerFrame.left);
        for (int part = ScrollBar::PartTrack; part <= ScrollBar::PartCursor; ++part)
        {
            const IntrusivePtr<GUIComponent> shown = c.bar->GetPart(part);
            ASSERT_TRUE(shown && shown->IsVisible()) << part;
            const DrawnRect drawn = DrawnRectOf(*shown->GetSceneNode());
            EXPECT_TRUE(drawn.Inside(frame)) << "part " << part << " spans " << drawn.left << " to " << drawn.right
                                             << ", the frame " << frame.left << " to " << frame.right;
        }
    }
}

// A game row of the data set's languages reads right for one player as for many: one format serves
// every count, so the count stands after its label ("players: 1") instead of before a noun that
// would need its singular ("1 players").
TEST_F(LobbyFixture, AGameRowShowsItsPlayerCountAfterItsLabelInEveryLanguage)
{
    for (const char* language : {"English", "Russian"})
    {
        SCOPED_TRACE(language);
        ASSERT_TRUE(LanguageManager::Instance().LoadLanguage(language));
        GameInfo game = Game(1, "Dawn raid", 0);
        game.turnTime = 60000;
        game.byteG = 1;
        const std::string one = FormatGameListLine(game);
        game.byteG = 2;
        const std::string two = FormatGameListLine(game);
        ASSERT_EQ(one.size(), two.size());
        const size_t count = static_cast<size_t>(std::mismatch(one.begin(), one.end(), two.begin()).first - one.begin());
        ASSERT_LT(count, one.size()) << one;
        EXPECT_EQ(one[count], '1') << one;
        // Up to the next field: no word follows the count. Bytes from 0xC0 up are letters in both
        // code pages (Cyrillic in 1251, accented Latin in 1252).
        const std::string after = one.substr(count + 1, one.find('|', count) - count - 1);
        const bool word = std::any_of(after.begin(), after.end(), [](char c) {
            return std::isalpha(static_cast<unsigned char>(c)) != 0 || static_cast<unsigned char>(c) >= 0xC0;
        });
        EXPECT_FALSE(word) << one;
    }
}

// The world may send the game list (102) and the players of the area (51, 52) whatever page the
// player looks at. Each page draws exactly its own components: the game list's rows and its
// selection bar appear with the games page only, and on every other page the list's place keeps
// the pixels it had before the messages (the location page's map with its captions among them);
// the player list, which stands beside the pages, takes its new row on every page. Back on the
// games page the list received meanwhile is there, its first game selected.
TEST_F(LobbyFixture, ListsArrivingWhileAnyPageIsCurrentAreDrawnOnlyWithTheGamesPage)
{
    using testsupport::WireBytes;
    // The messages reach the lobby through the screens' side of the client, as from the world.
    struct Screens
    {
        Screens() { ClientScreens::Install(std::make_unique<GameClientScreens>()); }
        ~Screens() { ClientScreens::Install(nullptr); }
    } const screens;
    OwnRecord record;
    record.level = 99;
    SetOwnRecord(record);
    const IntrusivePtr<LocationScreen> lobby = OpenLobby();
    Frame();
    const auto dispatch = [](int16_t id, const WireBytes& body) {
        return GameClient::Instance().ProcessCommand(testsupport::Received(id, body));
    };
    // An online player entry: name, level, clan, male flag, flags, byte E, silence end.
    const auto player = [](const std::string& name) {
        return WireBytes().Str(name).U8(3).U16(0).U8(1).U8(0).U8(0).U64(0);
    };
    // A game list of `count` open games without passwords.
    const auto games = [](int count) {
        WireBytes body;
        body.U16(static_cast<uint16_t>(count));
        for (int game = 1; game <= count; ++game)
            body.U64(static_cast<uint64_t>(game)).U8(0).U32(0).U32(60000).Str("Hal")
                .Str("Game " + std::to_string(game)).U8(2).U16(0xFFFF).U8(0);
        return body;
    };
    ListBox& gameList = *lobby->GetGameList();
    ListBox& playerList = *lobby->GetPlayerList();
    // A list's place in window pixels: its background, with the scroll bar's room at its right.
    struct Place
    {
        int left, top, right, bottom;
    };
    const auto placeOf = [](const ListBox& list) {
        const DrawnRect drawn = DrawnRectOf(*list.GetRootComponent()->GetSceneNode());
        return Place{static_cast<int>(drawn.left) + 400, static_cast<int>(drawn.top) + 300,
                     static_cast<int>(drawn.right + ListBox::kScrollBarWidth) + 400,
                     static_cast<int>(drawn.bottom) + 300};
    };
    const Place gamesPlace = placeOf(gameList);
    const Place playersPlace = placeOf(playerList);
    const auto lightText = [](const std::vector<uint32_t>& pixels, const Place& place) {
        return testsupport::CountPixels(pixels, place.left, place.top, place.right, place.bottom,
                                        testsupport::IsLightText);
    };
    const auto samePixels = [](const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, const Place& place) {
        int differ = 0;
        for (int y = place.top; y < place.bottom; ++y)
            for (int x = place.left; x < place.right; ++x)
                differ += a[static_cast<size_t>(y * 800 + x)] != b[static_cast<size_t>(y * 800 + x)] ? 1 : 0;
        return differ;
    };

    const char* buttons[] = {"findgamebutton", "locationbutton", "unitsbutton", "creategamebutton"};
    int playerCount = 2;
    uint16_t area = 1;
    // The games page last: the list it shows was filled while the others were current.
    for (const int page : {1, 2, 3, 0})
    {
        SCOPED_TRACE(buttons[page]);
        lobby->FindComponent(buttons[page])->Click(true);
        ASSERT_EQ(lobby->GetCurrentTab(), page);
        // The road of the report: another area, its players, and no games there yet.
        area = area == 1 ? 2 : 1;
        WireBytes enter = WireBytes().U16(area).U16(static_cast<uint16_t>(playerCount));
        for (int index = 0; index < playerCount; ++index)
            enter.Append(player("Player" + std::to_string(index)));
        ASSERT_TRUE(dispatch(51, enter));
        ASSERT_TRUE(dispatch(102, games(0)));
        const std::vector<uint32_t> before = DrawFrames(3);
        ASSERT_FALSE(before.empty());

        ASSERT_TRUE(dispatch(102, games(6)));
        ASSERT_TRUE(dispatch(52, player("Player" + std::to_string(playerCount))));
        ++playerCount;
        const std::vector<uint32_t> after = DrawFrames(3);
        ASSERT_FALSE(after.empty());
        ASSERT_EQ(gameList.GetItemCount(), 6);
        ASSERT_EQ(gameList.GetSelectedIndex(), 0);
        ASSERT_EQ(playerList.GetItemCount(), playerCount);

        EXPECT_GT(lightText(after, playersPlace), lightText(before, playersPlace)) << "the new player's row";
        if (page == 0)
        {
            EXPECT_EQ(lightText(before, gamesPlace), 0) << "no games yet";
            EXPECT_GT(lightText(after, gamesPlace), 6 * 20) << "six rows of games";
            // The selection bar: the yellow of the marker over the first row.
            const Place firstRow{gamesPlace.left, gamesPlace.top, gamesPlace.right - 20, gamesPlace.top + 15};
            const auto yellow = [](testsupport::Rgb c) { return c.r > 0x50 && c.g > 0x50 && c.b + 0x30 < c.g; };
            EXPECT_GT(testsupport::CountPixels(after, firstRow.left, firstRow.top, firstRow.right, firstRow.bottom,
                                               yellow),
                      400)
                << "the selection bar";
        }
        else
        {
            EXPECT_EQ(samePixels(before, after, gamesPlace), 0) << "the games page's list drawn over another page";
        }
    }
}

} // namespace
