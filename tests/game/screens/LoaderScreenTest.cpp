// The loader screen's road from its creation to the intro chain, on the hand-stepped clock, over
// the data set of bin/data: which states it passes and when, and how the client ends when the road
// breaks.
#include "game/screens/LoaderScreen.h"

#include "engine/core/EngineConfig.h"
#include "engine/core/MemoryFile.h"
#include "engine/presentation/sound/PlayList.h"
#include "engine/presentation/sound/SoundManager.h"
#include "engine/presentation/text/LanguageManager.h"
#include "game/client/Command.h"
#include "game/client/GameClient.h"
#include "game/client/MessageIds.h"
#include "game/client/PlayerHandlers.h"
#include "tests/engine/presentation/TextureFixture.h"
#include "tests/game/screens/ScreensFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using testsupport::ScreensFixture;
using testsupport::ServerSession;

constexpr int64_t kNever = -1;

struct Transition
{
    int32_t state;
    int64_t at; ///< ms after the loader's creation, at the first frame that may show it
};

struct Seen
{
    int32_t state;
    int64_t at;
    std::string message;
};

struct LoaderCase
{
    const char* name;
    /// When the game server's address becomes known: 0 with "-g" (from the start), later with "-a"
    /// (the login delivers it), or never.
    int64_t addressAt;
    /// When the server's acceptance of the entry is dispatched, or never.
    int64_t answerAt;
    /// The address names a port where nobody listens.
    bool unreachable;
    /// The window is inactive until then.
    int64_t activeFrom;
    std::vector<Transition> transitions;
    /// The core's exit code once it shut down; 0 with `shutdown` false.
    bool shutdown;
    int32_t exitCode;
    const char* logLine;
};

void PrintTo(const LoaderCase& c, std::ostream* out)
{
    *out << c.name;
}

const LoaderCase kCases[] = {
    // With "-g" the loader goes from preload straight to the entry, and shows itself 2000 ms.
    {"TicketAnsweredEarly", 0, 500, false, 0, {{1, 100}, {3, 110}, {4, 2000}}, false, 0,
     "Hint: Entered the game server as tester"},
    {"TicketAnsweredLate", 0, 2500, false, 0, {{1, 100}, {3, 110}, {4, 2500}}, false, 0, "Hint: Loader finished"},
    // With "-a" it waits for the login's address, counting from its creation.
    {"LoginAddressAfterFiveSeconds", 5000, 6000, false, 0, {{2, 100}, {3, 5000}, {4, 6000}}, false, 0,
     "Hint: Entered the game server as tester"},
    {"LoginWithoutAddress", kNever, kNever, false, 0, {{2, 100}, {5, 30000}}, true, LoaderScreen::kExitFailure,
     "Error: Ticket not taken."},
    {"TicketNeverAnswered", 0, kNever, false, 0, {{1, 100}, {3, 110}, {5, 60000}}, true, LoaderScreen::kExitFailure,
     "Error: Game server not response"},
    {"AddressLateAndNeverAnswered", 29000, kNever, false, 0, {{2, 100}, {3, 29000}, {5, 60000}}, true,
     LoaderScreen::kExitFailure, "Error: Game server not response"},
    {"UnreachableServer", 0, kNever, true, 0, {{1, 100}, {5, 110}}, true, LoaderScreen::kExitFailure,
     "Error: Cannot enter game server."},
    // The system timer runs on while the window is away: the first active frames end the wait at once.
    {"LoginInTheBackgroundTooLong", kNever, kNever, false, 31000, {{2, 31000}, {5, 31000}}, true,
     LoaderScreen::kExitFailure, "Error: Ticket not taken."},
};

class LoaderScreenDummyVideo : public ScreensFixture, public ::testing::WithParamInterface<LoaderCase>
{
protected:
    /// The first moment of the case not yet well past at `now` (the frames right after a moment
    /// show what it changed): an event the case sets off or a transition it expects.
    static int64_t NextMoment(const LoaderCase& c, int64_t now)
    {
        int64_t next = 70000;
        const auto consider = [&](int64_t at) {
            if (at > now - 30 && at < next)
                next = at;
        };
        for (const int64_t at : {c.addressAt, c.answerAt, c.activeFrom})
            consider(at);
        for (const Transition& transition : c.transitions)
            consider(transition.at);
        return next;
    }
};

// The enter answer as the server sends it: accepted, male, the server's file time.
IntrusivePtr<Command> EnterAnswer()
{
    IntrusivePtr<Command> command = MakeIntrusive<Command>(MessageId::kEnterGameServer);
    IntrusivePtr<MemoryFile> body = MakeIntrusive<MemoryFile>();
    *body << uint8_t{1} << uint8_t{1} << uint64_t{133000000000000000ull};
    body->Seek(0, BaseFile::ESeekType::Begin);
    command->SetBody(body);
    return command;
}

TEST_P(LoaderScreenDummyVideo, PassesItsStatesAsTheTableSays)
{
    const LoaderCase& c = GetParam();
    ServerSession server;
    GameClient& client = GameClient::Instance();
    client.SetUserName("tester");
    uint16_t port = 1;
    if (!c.unreachable && c.addressAt != kNever)
    {
        ASSERT_TRUE(server.Start({"expect 17"}));
        port = server.Port();
    }
    const auto giveAddress = [&] {
        client.GetAuthorizationInfo().m_servers.push_back(GameServerAddress{"127.0.0.1", port, -1, 0});
    };
    if (c.addressAt == 0)
        giveAddress();
    Core::Instance().SetActive(c.activeFrom == 0);
    // Volumes of the player's own: the loader hands them to the sounds once it is done.
    EngineConfig::Instance().GetSettings().soundvolume = 0.25f;
    EngineConfig::Instance().GetSettings().musicvolume = 0.625f;

    const IntrusivePtr<LoaderScreen> loader = MakeIntrusive<LoaderScreen>();
    ScreenManager::Instance().AddScreen(loader, 0);
    EXPECT_EQ(loader->GetName(), "LoaderScreen");
    const uint64_t start = loader->GetStartTime();

    std::vector<Seen> seen;
    const IntrusivePtr<GUIComponent> message = loader->FindComponent("message");
    ASSERT_TRUE(message);
    int32_t state = loader->GetState();
    bool addressGiven = c.addressAt == 0;
    bool answered = false;
    bool running = true;
    bool customCursorBeforeDone = false;
    while (running && state != LoaderScreen::kFailed && state != LoaderScreen::kDone)
    {
        const int64_t now = static_cast<int64_t>(Now() - start);
        if (now > 70000)
            break;
        if (!addressGiven && c.addressAt != kNever && now >= c.addressAt)
        {
            giveAddress();
            addressGiven = true;
        }
        if (!answered && c.answerAt != kNever && now >= c.answerAt && loader->GetState() == LoaderScreen::kEntering)
        {
            ASSERT_TRUE(Proceed_Enter_Game_Server(EnterAnswer()));
            answered = true;
        }
        if (c.activeFrom > 0 && now >= c.activeFrom)
            Core::Instance().SetActive(true);
        // Between the moments of the case the clock jumps ahead (as on a slow machine), so that a
        // minute of waiting takes a few frames: the scripted server's patience is real time.
        const int64_t next = NextMoment(c, now);
        if (next > now + 40)
            s_ticks += next - now - 30;
        running = StepFrame();
        if (loader->GetState() < LoaderScreen::kDone)
            customCursorBeforeDone = customCursorBeforeDone || Mouse().IsCustomCursorOn();
        if (loader->GetState() != state)
        {
            state = loader->GetState();
            seen.push_back({state, static_cast<int64_t>(Now() - start), message->GetCaption()});
        }
    }

    ASSERT_EQ(seen.size(), c.transitions.size());
    for (size_t i = 0; i < seen.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].state, c.transitions[i].state);
        // A state changes at the first frame after its moment; frames are 10 ms apart.
        EXPECT_GE(seen[i].at, c.transitions[i].at);
        EXPECT_LE(seen[i].at, c.transitions[i].at + 20);
        // What the player reads while the loader waits.
        if (seen[i].state == LoaderScreen::kWaitingForAddress)
        {
            EXPECT_EQ(seen[i].message, LanguageManager::Instance().GetText("authorization"));
        }
        if (seen[i].state == LoaderScreen::kEntering)
        {
            EXPECT_EQ(seen[i].message, LanguageManager::Instance().GetText("enteringgame"));
        }
    }
    EXPECT_EQ(!running, c.shutdown);
    if (c.shutdown)
    {
        EXPECT_EQ(Core::Instance().m_exitCode, c.exitCode);
    }
    EXPECT_TRUE(Logged(c.logLine)) << c.logLine;
    EXPECT_TRUE(Logged("Hint: Preload succeeded."));
    EXPECT_FALSE(LanguageManager::Instance().GetText("authorization").empty());
    EXPECT_FALSE(LanguageManager::Instance().GetText("enteringgame").empty());
    if (state == LoaderScreen::kDone)
    {
        EXPECT_TRUE(client.IsHeld()) << "the server's messages wait until the last intro screen ends";
        EXPECT_TRUE(ScreenManager::Instance().FindScreen("*TransitionScreen")) << "the intro chain starts";
        EXPECT_EQ(MusicPlayer::Instance().GetCurrentIndex(), MusicPlayer::kMenuMusic);
        // Done: the game's own cursor and the configured volumes, effects (group 0) and music (1).
        EXPECT_TRUE(Mouse().IsCustomCursorOn());
        SoundManager& sounds = SoundManager::Instance();
        EXPECT_FLOAT_EQ(sounds.LoadSound("/sound/mouseclick.ogg")->GetVolume(), 0.25f);
        EXPECT_FLOAT_EQ(sounds.LoadSound("/sound/invite.ogg")->GetVolume(), 0.25f);
        const IntrusivePtr<PlayList> music = sounds.LoadPlayList("/sound/gamemusic.xml");
        ASSERT_TRUE(music);
        EXPECT_FLOAT_EQ(music->GetVolume(), 0.625f);
    }
    else
    {
        EXPECT_FALSE(Mouse().IsCustomCursorOn()) << "the loader keeps the system cursor until it is done";
        EXPECT_NE(SoundManager::Instance().LoadSound("/sound/mouseclick.ogg")->GetVolume(), 0.25f);
    }
    EXPECT_FALSE(customCursorBeforeDone) << "the game's cursor comes with the end of the loading";
    client.Disconnect();
    if (!c.unreachable && c.addressAt != kNever)
    {
        EXPECT_EQ(server.Finish(), 0) << "the ticket was sent as message 17";
    }
}

// Every ".png" and ".dds" below "data/texture" is loaded and counted; one that does not load is
// logged and left out, and the preload goes on.
class LoaderTexturesDummyVideo : public ScreensFixture
{
};

TEST_F(LoaderTexturesDummyVideo, CountsTheTexturesThatLoad)
{
    // A folder of the test's own instead of the data set.
    std::filesystem::current_path(m_folder);
    const std::string textures = m_folder + "/data/texture";
    ASSERT_TRUE(presentationtest::WriteSolidDds(textures + "/deep/good.dds", 4, 4, 0xFF336699u));
    ASSERT_TRUE(testsupport::WriteTextFile(textures + "/bad.png", "not a picture"));
    ASSERT_TRUE(testsupport::WriteTextFile(textures + "/notes.txt", "not a texture"));
    const IntrusivePtr<LoaderScreen> loader = MakeIntrusive<LoaderScreen>();
    ScreenManager::Instance().AddScreen(loader, 0);
    ASSERT_TRUE(StepFor(120));
    EXPECT_EQ(loader->GetState(), LoaderScreen::kWaitingForAddress);
    EXPECT_EQ(loader->GetTextureCount(), 1);
    EXPECT_TRUE(Logged("Error: Can't load texture: data/texture/bad.png"));
    EXPECT_FALSE(Logged("notes.txt"));
    EXPECT_TRUE(Logged("Hint: Textures loaded (total: 1)"));
    EXPECT_TRUE(Logged("Hint: Preload succeeded."));

    std::filesystem::remove_all(textures);
    const IntrusivePtr<LoaderScreen> empty = MakeIntrusive<LoaderScreen>();
    ScreenManager::Instance().AddScreen(empty, 0);
    ASSERT_TRUE(StepFor(120));
    EXPECT_EQ(empty->GetTextureCount(), 0);
    EXPECT_TRUE(Logged("Hint: Textures loaded (total: 0)"));
}

INSTANTIATE_TEST_SUITE_P(Cases, LoaderScreenDummyVideo, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
