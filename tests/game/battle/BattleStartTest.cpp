#include "game/battle/BattleGame.h"

#include "engine/core/FileLogTarget.h"
#include "engine/core/Log.h"
#include "engine/presentation/screens/MessageBoxScreen.h"
#include "engine/presentation/screens/ScreenManager.h"
#include "game/battle/BattleUnitList.h"
#include "game/battle/BattleUnitView.h"
#include "game/battle/GameScreen.h"
#include "game/battle/GameScreenOpener.h"
#include "game/battle/Minimap.h"
#include "game/client/ClientScreens.h"
#include "game/client/GameClient.h"
#include "game/model/faces/UnitFaceManager.h"
#include "game/model/faces/UnitFaces.h"
#include "game/model/units/UnitSkills.h"
#include "game/model/world/GameParticipantList.h"
#include "platform/hge/HgeTestDriver.h"
#include "tests/game/battle/BattleStartFixture.h"
#include "tests/support/BuildPath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::array<uint64_t, 3> kSquad = {501, 502, 503};
/// A skill value of the own squad that the start data's records do not carry.
constexpr uint16_t kSquadSkill = 2;
constexpr const char* kCheckError = "Warning: Map generator CRC error.";

/// The client's screens as the lobby will install them: the switch to the battle screen takes the
/// battle game's steps.
class BattleSwitchScreens : public ClientScreens
{
public:
    void SwitchToGameScreen() override { ::SwitchToGameScreen(); }
};

/// Battle starts from the test game server's start data over the data set, with the own player "Me"
/// (500) and his squad 501..503, the program log writing "log.txt" in the storage folder before the
/// battle game exists (as the client's start-up sets it), and a client whose requests are dropped.
class BattleStartTest : public testsupport::BattleStartFixture
{
protected:
    void SetUp() override
    {
        BattleStartFixture::SetUp();
        m_programLog = MakeIntrusive<Log>();
        m_programLog->AddTarget(MakeIntrusive<FileLogTarget>(StorageFile("log.txt")));
        Log::Instance() = m_programLog;
        SetOwnSquad(5);
        for (int slot = 0; slot < 3; ++slot)
            OwnPlayerData::Instance().GetSquadUnit(slot)->GetSkills().SetSkill(0, kSquadSkill);
    }

    [[nodiscard]] static std::string StorageFile(const std::string& name)
    {
        return testsupport::TestFolder() + "/" + name;
    }

    /// How often `text` stands in the storage folder's file.
    [[nodiscard]] static int CountInFile(const std::string& name, const std::string& text)
    {
        const std::string contents = testsupport::ReadTextFile(StorageFile(name));
        int count = 0;
        for (size_t at = contents.find(text); at != std::string::npos; at = contents.find(text, at + 1))
            ++count;
        return count;
    }

    /// One frame 10 ms after the last: the screens' tasks and the scene.
    static void Frame()
    {
        s_ticks += 10;
        ASSERT_FALSE(hgetest::StepFrame());
    }

    /// The battle step a few times with the battle screen on top; the message boxes it opened.
    [[nodiscard]] static int RunBattleSteps(int steps)
    {
        int boxes = 0;
        for (int step = 0; step < steps; ++step)
        {
            const int before = ScreenManager::Instance().GetScreenCount();
            BattleGame::Instance().Update();
            boxes += ScreenManager::Instance().GetScreenCount() - before;
            // The player closes the box at once; the battle screen is on top again.
            if (ScreenManager::Instance().GetTopScreen().Get() != BattleGame::Instance().GetGameScreen().Get())
                (void)ScreenManager::Instance().RemoveScreen(nullptr);
        }
        return boxes;
    }

    IntrusivePtr<Log> m_programLog;
};

TEST_F(BattleStartTest, SlotColoursFollowTheTableAndAnUnknownSlotIsWhite)
{
    const struct
    {
        int slot;
        uint32_t color;
    } cases[] = {{0, 0xFF00FF00u},  {1, 0xFF2C95FEu}, {3, 0xFFFE7474u},  {7, 0xFFB4B401u},  {12, 0xFF2525FEu},
                 {13, 0xFFE3FF1Eu}, {14, 0xFFFFFFFFu}, {255, 0xFFFFFFFFu}, {-1, 0xFFFFFFFFu}};
    for (const auto& c : cases)
        EXPECT_EQ(GetSlotColor(c.slot), c.color) << c.slot;
}

// The village battle: the own side is the first own unit's team, relations follow it, the squad's
// records become the battle's, units of participants start off the map with their player's colour
// and name, and the one without a participant is left as read.
TEST_F(BattleStartTest, StartSharesTheSquadAndPlacesAndColoursTheUnits)
{
    StartWith("village.bin");
    BattleGame& game = BattleGame::Instance();
    ASSERT_TRUE(game.IsActive());
    EXPECT_FALSE(BattleLink::Instance().GetStartData());
    EXPECT_EQ(game.GetOwnSide(), 1);
    ASSERT_TRUE(game.GetMap());
    EXPECT_EQ(game.GetMapSize(), (CellPoint{64, 64}));
    ASSERT_TRUE(game.GetGameScreen());
    EXPECT_EQ(ScreenManager::Instance().FindScreen(GameScreen::kName).Get(), game.GetGameScreen().Get());
    EXPECT_EQ(game.GetGameSetup().valueJ, 3);
    EXPECT_EQ(game.GetGameSetup().info.title, "Start");
    ASSERT_EQ(game.GetParticipants()->GetParticipants().size(), 3u);
    ASSERT_EQ(game.GetUnitList()->GetAll().size(), 5u);
    EXPECT_TRUE(game.GetTrapManager());

    const OwnPlayerData& own = OwnPlayerData::Instance();
    for (int slot = 0; slot < 2; ++slot)
    {
        const IntrusivePtr<BattleUnit> unit = UnitOf(kSquad[static_cast<size_t>(slot)]);
        ASSERT_TRUE(unit);
        EXPECT_EQ(unit->GetUnit(), own.GetSquadUnit(slot)) << slot;
        EXPECT_EQ(unit->GetContainer(), own.GetSquadContainer(slot)) << slot;
        // The squad keeps its own skills, whatever the record carried.
        EXPECT_EQ(own.GetSquadUnit(slot)->GetSkills().GetSkill(0), kSquadSkill) << slot;
    }

    const struct
    {
        uint64_t id;
        int32_t relation;
        bool placed;
        uint32_t teamColor;
        uint32_t shadow;
        const char* name;
    } cases[] = {
        {501, BattleUnit::RelationOwn, true, 0, 0xFF000000u, "Me"},
        {502, BattleUnit::RelationOwn, true, 0, 0xFF000000u, "Me"},
        {601, BattleUnit::RelationAlly, true, 0xFFFE7474u, 0xFF000000u, "Al"},
        {701, BattleUnit::RelationEnemy, true, 0xFFFFFFFFu, 0xFF800000u, "En"},
        {801, BattleUnit::RelationEnemy, false, 0, 0, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        const IntrusivePtr<BattleUnit> unit = UnitOf(c.id);
        ASSERT_TRUE(unit);
        EXPECT_EQ(unit->GetRelation(), c.relation);
        if (!c.placed)
        {
            EXPECT_EQ(unit->GetCell(), (CellPoint{-1, -1}));
            EXPECT_FALSE(unit->GetView());
            continue;
        }
        EXPECT_EQ(unit->GetCell(), (CellPoint{-1000, -1000}));
        const IntrusivePtr<BattleUnitView>& view = unit->GetView();
        ASSERT_TRUE(view);
        if (c.relation != BattleUnit::RelationOwn)
        {
            EXPECT_EQ(view->GetTeamColor(), c.teamColor);
        }
        EXPECT_EQ(view->GetFigure()->GetShadowColour(), c.shadow);
        EXPECT_EQ(view->GetName(), c.name);
    }
}

// The battle log takes every line from the start to the reset; then "log.txt" does again. A battle
// without an own unit says so in the battle log and goes on against team 0.
TEST_F(BattleStartTest, TheBattleLogHoldsTheBattleAndTheProgramLogComesBackAfterTheReset)
{
    StartWith("no_own.bin");
    BattleGame& game = BattleGame::Instance();
    ASSERT_TRUE(game.IsActive());
    EXPECT_EQ(game.GetOwnSide(), 0);
    // Against team 0 every team is another.
    EXPECT_EQ(UnitOf(701)->GetRelation(), BattleUnit::RelationEnemy);
    *GetLog() << LogLevel::Warning << "during the battle" << LogEnd();
    game.Reset();
    *GetLog() << LogLevel::Warning << "after the battle" << LogEnd();

    EXPECT_EQ(CountInFile("game.txt", "Own group not detected!"), 1);
    EXPECT_EQ(CountInFile("game.txt", "during the battle"), 1);
    EXPECT_EQ(CountInFile("game.txt", "after the battle"), 0);
    EXPECT_EQ(CountInFile("log.txt", "Own group not detected!"), 0);
    EXPECT_EQ(CountInFile("log.txt", "during the battle"), 0);
    EXPECT_EQ(CountInFile("log.txt", "after the battle"), 1);
}

// The generated map matches the server's check value: no box. A different value: one box with the
// setting and seed, however often the battle steps.
TEST_F(BattleStartTest, TheMapCheckReportsADifferentMapOnce)
{
    const struct
    {
        const char* file;
        int boxes;
    } cases[] = {{"village.bin", 0}, {"wrong_check.bin", 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        StartWith(c.file);
        ASSERT_TRUE(BattleGame::Instance().GetMap());
        EXPECT_EQ(RunBattleSteps(5), c.boxes);
        EXPECT_EQ(CountInFile("game.txt", std::string(kCheckError) + "\nSetting id: 3, Gen: 4242"), c.boxes);
        BattleGame::Instance().Reset();
        (void)ScreenManager::Instance().RemoveAllScreens();
        std::filesystem::remove(StorageFile("game.txt"));
    }
}

// The box reporting a different map outlasts the world's first turn change, which closes the
// battle's task screens and comes right after the start: its button is the player's only way to
// bring the map data up to date.
TEST_F(BattleStartTest, TheMapCheckBoxOutlastsTheTurnChange)
{
    StartWith("wrong_check.bin");
    BattleGame& game = BattleGame::Instance();
    ScreenManager& screens = ScreenManager::Instance();
    ASSERT_EQ(screens.GetTopScreen().Get(), game.GetGameScreen().Get());
    game.Update();
    const IntrusivePtr<Screen> box = screens.GetTopScreen();
    ASSERT_TRUE(DynamicPointerCast<MessageBoxScreen>(box));
    ASSERT_EQ(box->GetName(), "PopupScreen");

    EXPECT_TRUE(game.OnTurnChange(kOwnId, 60000));
    EXPECT_EQ(screens.GetTopScreen(), box);
    game.CloseTaskScreens();
    EXPECT_EQ(screens.GetTopScreen(), box);

    // The next battle's boxes are task screens again.
    (void)screens.RemoveScreen(box);
    game.Reset();
    StartWith("village.bin");
    screens.AddScreen(box, 0);
    game.CloseTaskScreens();
    EXPECT_EQ(screens.FindScreen("PopupScreen"), nullptr);
}

// A setting this client does not know leaves the battle without a map, even right after a battle
// that had one: the map queries answer as outside the map, the check reports it once, and its
// button restarts the launcher (the box's yes callback).
TEST_F(BattleStartTest, AnUnknownSettingAfterABattleWithAMapStartsWithoutAMap)
{
    StartWith("village.bin");
    BattleGame& game = BattleGame::Instance();
    ASSERT_TRUE(game.GetMap());
    game.Reset();
    // The reset keeps the last battle's map.
    EXPECT_TRUE(game.GetMap());

    StartWith("unknown_setting.bin");
    EXPECT_TRUE(game.IsActive());
    EXPECT_FALSE(game.GetMap());
    EXPECT_FALSE(game.GetMinimap());
    EXPECT_EQ(game.GetMapSize(), (CellPoint{0, 0}));
    EXPECT_FALSE(game.IsCellOpen(CellPoint{1, 1}));
    EXPECT_EQ(game.GetOwnSide(), 1);
    EXPECT_EQ(UnitOf(501)->GetCell(), (CellPoint{-1000, -1000}));

    game.Update();
    const IntrusivePtr<MessageBoxScreen> box =
        DynamicPointerCast<MessageBoxScreen>(ScreenManager::Instance().GetTopScreen());
    ASSERT_TRUE(box);
    EXPECT_EQ(CountInFile("game.txt", std::string(kCheckError) + "\nSetting id: 999, Gen: 4242"), 1);
    (void)ScreenManager::Instance().RemoveScreen(nullptr);
    EXPECT_EQ(RunBattleSteps(3), 0);
}

// A map whose longer side is below one cell counts as none.
TEST_F(BattleStartTest, AnEmptyMapCountsAsNoMap)
{
    BattleGame& game = BattleGame::Instance();
    game.SetMinimap(MakeIntrusive<Minimap>(MakeIntrusive<Map>(int16_t{0}, int16_t{0})));
    EXPECT_FALSE(game.GetMap());
    EXPECT_EQ(game.GetMapSize(), (CellPoint{0, 0}));
    EXPECT_FALSE(game.IsCellOpen(CellPoint{0, 0}));
}

// A message cut short, and one announcing far more participants than it holds, start the battle with
// what they carried; the read past the end is logged once.
TEST_F(BattleStartTest, StartDataCutShortStartsWithWhatWasRead)
{
    StartWith("cut_short.bin");
    BattleGame& game = BattleGame::Instance();
    ASSERT_TRUE(game.IsActive());
    EXPECT_EQ(game.GetParticipants()->GetParticipants().size(), 3u);
    // The last record lost its end: four of five units.
    EXPECT_EQ(game.GetUnitList()->GetAll().size(), 4u);
    EXPECT_TRUE(game.GetMap());
    EXPECT_EQ(game.GetOwnSide(), 1);
    // No check value came: nothing to report.
    EXPECT_EQ(RunBattleSteps(2), 0);
    EXPECT_EQ(CountInFile("log.txt", "Stream read past its end: command 204"), 1);
    game.Reset();

    StartWith("absurd_counts.bin");
    ASSERT_TRUE(game.IsActive());
    ASSERT_EQ(game.GetParticipants()->GetParticipants().size(), 1u);
    EXPECT_EQ(game.GetParticipants()->GetParticipants()[0]->GetPlayer()->GetName(), "Me");
    EXPECT_TRUE(game.GetUnitList()->GetAll().empty());
    EXPECT_EQ(game.GetGameSetup().valueJ, 3);
    EXPECT_EQ(CountInFile("log.txt", "Stream read past its end: command 204"), 2);
    game.Reset();

    // Without the whole setup there is no setting to grow a map from: no map, and the check says so.
    StartWith("cut_setup.bin");
    ASSERT_TRUE(game.IsActive());
    EXPECT_FALSE(game.GetMap());
    EXPECT_TRUE(game.GetParticipants()->GetParticipants().empty());
    EXPECT_EQ(game.GetGameSetup().valueJ, 0);
    EXPECT_EQ(RunBattleSteps(2), 1);
    EXPECT_EQ(CountInFile("game.txt", std::string(kCheckError) + "\nSetting id: 0, Gen: 0"), 1);
    EXPECT_EQ(CountInFile("log.txt", "Stream read past its end: command 204"), 3);
}

// The game server's 204 goes through the client's dispatch: the switch holds the client from the
// message until the battle stands behind the transition's black, and the opener releases it.
TEST_F(BattleStartTest, TheClientIsHeldThroughTheSwitchUntilTheBattleStands)
{
    ClientScreens::Install(std::make_unique<BattleSwitchScreens>());
    GameClient& client = GameClient::Instance();
    ASSERT_FALSE(client.IsHeld());
    ASSERT_TRUE(client.ProcessCommand(StartMessage("village.bin")));
    EXPECT_TRUE(client.IsHeld());
    EXPECT_TRUE(BattleLink::Instance().GetStartData());
    EXPECT_FALSE(BattleGame::Instance().IsActive());

    int frames = 0;
    while (!BattleGame::Instance().IsActive() && frames < 200)
    {
        EXPECT_TRUE(client.IsHeld());
        Frame();
        ++frames;
    }
    ASSERT_TRUE(BattleGame::Instance().IsActive());
    EXPECT_GE(frames * 10, static_cast<int>(TransitionScreen::kSwitchAfter) - 10);
    EXPECT_FALSE(client.IsHeld());
    EXPECT_FALSE(BattleLink::Instance().GetStartData());
    EXPECT_NE(ScreenManager::Instance().FindScreen(GameScreen::kName), nullptr);
    EXPECT_EQ(BattleGame::Instance().GetOwnSide(), 1);
}

} // namespace

namespace {

// A started village battle drawn under the dummy driver: the generated map, the own squad and an
// enemy where the server would first report them (set here by hand, since the map object messages
// are not played), with the battle screen over it; kept as "screenshots/battle-start.png".
TEST_F(BattleStartTest, AStartedBattleIsDrawnWithMapFiguresAndTheBattleScreen)
{
    // The squad's own records carry the faces the battle shows (body, face, eyes, hair, clothes).
    for (int slot = 0; slot < 2; ++slot)
        for (const uint32_t element : {1u, 11u, 15u, 61u, 16u, 17u, 18u})
            EXPECT_TRUE(SetFaceElement(OwnPlayerData::Instance().GetSquadUnit(slot)->GetFace(), element, 0));
    StartWith("village.bin");
    BattleGame& game = BattleGame::Instance();
    ASSERT_TRUE(game.GetMap());
    // Open cells around the map's middle, as the server would place a squad.
    std::vector<CellPoint> open;
    for (int radius = 0; radius < 20 && open.size() < 3; ++radius)
        for (int dx = -radius; dx <= radius && open.size() < 3; ++dx)
        {
            const CellPoint cell(static_cast<int16_t>(32 + dx), static_cast<int16_t>(32 + radius));
            if (game.IsCellOpen(cell))
                open.push_back(cell);
        }
    ASSERT_EQ(open.size(), 3u);
    UnitOf(501)->SetCell(open[0]);
    UnitOf(502)->SetCell(open[1]);
    UnitOf(701)->SetCell(open[2]);
    game.UpdateFog(true);
    const Vector2 middle = MapView::Instance().CellToScreen(open[0], false);
    MapView::Instance().SetCameraPosition(Vector2(-middle.x, -middle.y));

    const std::vector<uint32_t> pixels = DrawFrames(60);
    ASSERT_FALSE(pixels.empty()) << "60 frames of 800 x 600 drawn";
    // The map is drawn: the middle of the picture is not one flat colour.
    std::vector<uint32_t> colors;
    for (int y = 200; y < 400; y += 4)
        for (int x = 300; x < 500; x += 4)
        {
            const uint32_t color = pixels[static_cast<size_t>(y * 800 + x)] & 0xFFFFFFu;
            if (std::find(colors.begin(), colors.end(), color) == colors.end())
                colors.push_back(color);
        }
    EXPECT_GT(colors.size(), 10u);

    std::filesystem::create_directories(TARVIK_SCREENSHOT_DIR);
    EXPECT_TRUE(hgetest::SaveLastFrame(std::string(TARVIK_SCREENSHOT_DIR) + "/battle-start.png"));
}

} // namespace
