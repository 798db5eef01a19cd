// The lobby's lists and its idle frames, each against a baseline measured in the same run, under
// SDL's dummy video driver over the build's data set:
// - "ratio_to_rows_once": refreshing the player list with 1,000 players and filling the game list
//   with 200 games, against building the same 1,200 row texts into nodes once, without lists. Tells
//   whether the lists add much to the text building they cannot avoid. Its limit is 2: a list may
//   cost as much again as its rows' texts (keeping its rows, their hints and its scrolling), no more.
// - "ratio_to_short_titles": filling the game list with 50 games whose titles are 10,000 bytes long
//   (the longest text a message carries), against the same games with 200-byte titles. Both are cut
//   to the row and show the same, so the ratio is what the bytes past the row cost; near 1 when
//   cutting a title takes one pass over it.
// - "ratio_to_empty_screen": process CPU time of 200 frames with the lobby open and nothing
//   happening, against 200 frames of a screen without components.
#include "bench/BenchEngine.h"
#include "engine/core/BaseFile.h"
#include "engine/core/Core.h"
#include "engine/core/EngineConfig.h"
#include "engine/presentation/input/InputManager.h"
#include "engine/presentation/nodes/NodeManager.h"
#include "engine/presentation/scene/Application.h"
#include "engine/presentation/scene/Node.h"
#include "engine/presentation/screens/Screen.h"
#include "engine/presentation/screens/ScreenManager.h"
#include "engine/presentation/sound/SoundManager.h"
#include "engine/presentation/text/IconManager.h"
#include "engine/presentation/text/LanguageManager.h"
#include "engine/presentation/text/TextBuilder.h"
#include "game/client/ChatMessageQueue.h"
#include "game/client/GameClient.h"
#include "game/client/OwnPlayerData.h"
#include "game/client/UserConfig.h"
#include "game/model/world/ClanRepository.h"
#include "game/model/world/GameInfo.h"
#include "game/model/world/LocationManager.h"
#include "game/model/world/OnlinePlayer.h"
#include "game/model/world/OnlinePlayerList.h"
#include "game/model/world/PlayerDisplayName.h"
#include "game/model/world/PlayerInfo.h"
#include "game/screens/LobbyRows.h"
#include "game/screens/LocationScreen.h"
#include "platform/hge/HgeTestDriver.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPlayers = 1000;
constexpr int kGames = 200;
constexpr int kIdleFrames = 200;
constexpr int kLongTitleGames = 50;
constexpr size_t kLongTitleBytes = 10000;
constexpr size_t kShortTitleBytes = 200;

void Prepare()
{
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    StartBenchEngine("tarvik-bench-lobby");
    IntrusivePtr<PlayerInfo> own = MakeIntrusive<PlayerInfo>(0, "Bob", 1);
    own->SetCurrentArea(1);
    OwnPlayerData::Instance().SetOwnPlayerInfo(own);
    IntrusivePtr<OnlinePlayerList> players = MakeIntrusive<OnlinePlayerList>();
    for (int i = 0; i < kPlayers; ++i)
    {
        IntrusivePtr<OnlinePlayer> player = MakeIntrusive<OnlinePlayer>();
        player->SetName("Player_" + std::to_string(i));
        player->SetLevel(static_cast<uint8_t>(1 + i % 30));
        player->SetFlags(i % 50 == 0 ? 0x40 : 0);
        players->Insert(player);
    }
    GameClient::Instance().SetOnlinePlayers(players);
}

std::vector<GameInfo> Games()
{
    std::vector<GameInfo> games(kGames);
    for (int i = 0; i < kGames; ++i)
    {
        games[static_cast<size_t>(i)].gameId = static_cast<uint64_t>(i);
        games[static_cast<size_t>(i)].title = "Game number " + std::to_string(i);
        games[static_cast<size_t>(i)].firstText = "Host_" + std::to_string(i);
        games[static_cast<size_t>(i)].byteF = static_cast<uint8_t>(i % 3 == 0);
    }
    return games;
}

/// The row texts built into nodes once, as the lists build them, without the lists.
Clock::duration BuildRowsOnce(const std::vector<GameInfo>& games)
{
    const Clock::time_point start = Clock::now();
    std::vector<IntrusivePtr<Node>> rows;
    for (const auto& [key, player] : GameClient::Instance().GetOnlinePlayers()->GetPlayers())
    {
        IntrusivePtr<Node> row = MakeIntrusive<Node>();
        BuildTextNode(GetPlayerDisplayName(*player, 0, 100, true), row, 0, 0xFFFFFFFFu, 0, 0xFF000000u);
        benchmark::DoNotOptimize(GetPlayerRowHint(*player, 0));
        rows.push_back(row);
    }
    for (const GameInfo& game : games)
    {
        IntrusivePtr<Node> row = MakeIntrusive<Node>();
        BuildTextNode(FormatGameListLine(game), row, 0, 0xFFFFFFFFu, 0, 0xFF000000u);
        rows.push_back(row);
    }
    benchmark::DoNotOptimize(rows.data());
    return Clock::now() - start;
}

void BM_LobbyListsAgainstRowsOnce(benchmark::State& state)
{
    Prepare();
    const IntrusivePtr<LocationScreen> lobby = MakeIntrusive<LocationScreen>();
    const std::vector<GameInfo> games = Games();
    Clock::duration listTime{};
    Clock::duration rowsTime{};
    for (auto _ : state)
    {
        const Clock::time_point start = Clock::now();
        lobby->RefreshPlayerList();
        lobby->ClearGameList();
        for (const GameInfo& game : games)
            lobby->AddGame(game, false);
        const Clock::duration elapsed = Clock::now() - start;
        listTime += elapsed;
        rowsTime += BuildRowsOnce(games);
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
    }
    state.counters["ratio_to_rows_once"] =
        static_cast<double>(listTime.count()) / static_cast<double>(std::max<Clock::rep>(rowsTime.count(), 1));
}
BENCHMARK(BM_LobbyListsAgainstRowsOnce)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

/// The first games of Games(), each titled with `titleBytes` bytes of words.
std::vector<GameInfo> GamesTitled(size_t titleBytes)
{
    std::vector<GameInfo> games = Games();
    games.resize(kLongTitleGames);
    for (GameInfo& game : games)
    {
        std::string title;
        while (title.size() < titleBytes)
            title += "Endless siege of the northern pass " + std::to_string(game.gameId) + " ";
        title.resize(titleBytes);
        game.title = title;
    }
    return games;
}

Clock::duration FillGameList(LocationScreen& lobby, const std::vector<GameInfo>& games)
{
    const Clock::time_point start = Clock::now();
    lobby.ClearGameList();
    for (const GameInfo& game : games)
        lobby.AddGame(game, false);
    return Clock::now() - start;
}

void BM_LobbyLongTitlesAgainstShortTitles(benchmark::State& state)
{
    Prepare();
    const IntrusivePtr<LocationScreen> lobby = MakeIntrusive<LocationScreen>();
    const std::vector<GameInfo> longTitles = GamesTitled(kLongTitleBytes);
    const std::vector<GameInfo> shortTitles = GamesTitled(kShortTitleBytes);
    if (FormatGameListLine(shortTitles.front()) != FormatGameListLine(longTitles.front()))
    {
        state.SkipWithError("the short titles must be cut to the same row as the long ones");
        return;
    }
    Clock::duration longTime{};
    Clock::duration shortTime{};
    for (auto _ : state)
    {
        const Clock::duration elapsed = FillGameList(*lobby, longTitles);
        longTime += elapsed;
        shortTime += FillGameList(*lobby, shortTitles);
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
    }
    state.counters["ratio_to_short_titles"] =
        static_cast<double>(longTime.count()) / static_cast<double>(std::max<Clock::rep>(shortTime.count(), 1));
}
BENCHMARK(BM_LobbyLongTitlesAgainstShortTitles)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

/// Process CPU seconds of `frames` frames with `screen` on top.
double FramesCpu(const IntrusivePtr<Screen>& screen, int frames)
{
    ScreenManager::Instance().AddScreen(screen, 0);
    (void)hgetest::StepFrame();
    const std::clock_t start = std::clock();
    for (int frame = 0; frame < frames; ++frame)
        (void)hgetest::StepFrame();
    const double cpu = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    (void)ScreenManager::Instance().RemoveScreen(screen);
    (void)hgetest::StepFrame();
    return cpu;
}

void BM_LobbyIdleAgainstEmptyScreen(benchmark::State& state)
{
    Prepare();
    double lobbyCpu = 0.0;
    double emptyCpu = 0.0;
    for (auto _ : state)
    {
        const IntrusivePtr<LocationScreen> lobby = MakeIntrusive<LocationScreen>();
        lobby->Refresh();
        lobby->AddGame(Games().front(), false);
        const double cpu = FramesCpu(lobby, kIdleFrames);
        lobbyCpu += cpu;
        emptyCpu += FramesCpu(MakeIntrusive<Screen>(), kIdleFrames);
        state.SetIterationTime(cpu);
    }
    state.counters["ratio_to_empty_screen"] = lobbyCpu / std::max(emptyCpu, 1e-9);
}
BENCHMARK(BM_LobbyIdleAgainstEmptyScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

/// The singletons in the order the client ends them: screens and scenes before the graphics.
void DestroyLobby()
{
    ScreenManager::DestroyInstance();
    ChatMessageQueue::DestroyInstance();
    OwnPlayerData::DestroyInstance();
    GameClient::DestroyInstance();
    LocationManager::DestroyInstance();
    ClanRepository::DestroyInstance();
    UserConfig::DestroyInstance();
    DestroyEngineSingletons();
}

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksThenTeardown(argc, argv, &DestroyLobby);
}
