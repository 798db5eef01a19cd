/*
 * Checks a particle system. Each update emits the rate times the delta, rounded, and the rounding
 * remainder is carried to the next update. The tests also cover an optional fixed step rate, a
 * lifetime that ends emission, the particle cap, moving the emitter, reading a 128-byte
 * description file, rendering and a run inside HGE's frame loop with a fake clock. GetAge gives −1
 * for an endless system and −2 once emission has ended or before a loaded system is fired. SetUp
 * seeds HGE's random generator so particle placement repeats from run to run.
 */
#include "engine/presentation/resources/ParticleSystem.h"

#include "platform/hge/HgeTestDriver.h"
#include "platform/os/AbsoluteFolders.h"
#include "tests/platform/hge/HgeTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// Particle life is one value for both bounds, and size and colour stay constant (size 1, opaque
// white), so only emission and timing vary.
ParticleSystemInfo Description(int emission, float lifetime, float life)
{
    ParticleSystemInfo info;
    info.emission = emission;
    info.lifetime = lifetime;
    info.particleLifeMin = life;
    info.particleLifeMax = life;
    info.sizeStart = info.sizeEnd = 1;
    info.colorStart = {1, 1, 1, 1};
    info.colorEnd = {1, 1, 1, 1};
    return info;
}

class ParticleSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::AddAbsoluteFolder(testsupport::TestFolder());
        hge = hgeCreate(HGE_VERSION);
        hge->System_SetState(HGE_LOGFILE, (testsupport::TestFolder() + "/hgelog.txt").c_str());
        hge->Random_Seed(12345);
    }
    void TearDown() override
    {
        hge->Release();
        platform::ClearAddedAbsoluteFolders();
    }
    HGE* hge = nullptr;
};

TEST_F(ParticleSystemTest, EmissionCarriesTheRoundingRemainder)
{
    // A step rate of 0 uses each delta as given. At 0.16 per update the sum reaches 0.64 on the
    // fourth update, which rounds to 1 and carries −0.36. It takes six more updates to climb back
    // to 0.6, which adds the second particle.
    ParticleSystem system(Description(10, -1, 100), 0);
    system.Fire();
    const int expected[] = {0, 0, 0, 1, 1, 1, 1, 1, 1, 2}; // 0.16 per step, rounded, the rest carried
    for (int count : expected) {
        system.Update(0.016f);
        EXPECT_EQ(system.GetParticlesAlive(), count);
    }
    EXPECT_EQ(system.GetAge(), -1.0f); // endless
}

TEST_F(ParticleSystemTest, FixedRateRunsAtMostOneStepPerUpdate)
{
    // A rate of 50 gives a 0.02 s step, and 100 per second × 0.02 = 2 particles per step, whatever
    // the size of the delta.
    ParticleSystem system(Description(100, 5, 100), 50);
    system.Fire();
    system.Update(0.05f); // one step of 0.02 s: two particles
    EXPECT_FLOAT_EQ(system.GetAge(), 0.02f);
    EXPECT_EQ(system.GetParticlesAlive(), 2);
    system.Update(0.005f); // 0.015 gathered: no step
    EXPECT_FLOAT_EQ(system.GetAge(), 0.02f);
    system.Update(0.01f);
    // The 0.01 s delta brings the gathered time past 0.02, so a second step runs and two more
    // particles appear.
    EXPECT_FLOAT_EQ(system.GetAge(), 0.04f);
    EXPECT_EQ(system.GetParticlesAlive(), 4);
}

TEST_F(ParticleSystemTest, LifetimeStopsEmissionParticlesLiveOn)
{
    // The first 0.05 s emits 5 particles. The second update reaches the 0.1 s lifetime and emits
    // none.
    ParticleSystem system(Description(100, 0.1f, 0.25f), 0);
    system.Fire();
    system.Update(0.05f);
    system.Update(0.05f); // the system's lifetime is reached in this step
    EXPECT_EQ(system.GetAge(), -2.0f);
    const int alive = system.GetParticlesAlive();
    EXPECT_EQ(alive, 5); // emitted in the first step only
    system.Update(0.1f);
    // The particles are 0.2 s old, still under their 0.25 s life.
    EXPECT_EQ(system.GetParticlesAlive(), alive);
    system.Update(0.11f); // past their 0.25 s
    EXPECT_EQ(system.GetParticlesAlive(), 0);
}

TEST_F(ParticleSystemTest, NeverMoreThanFiveHundred)
{
    ParticleSystem system(Description(1000000, -1, 100), 0);
    system.Fire();
    system.Update(1);
    EXPECT_EQ(system.GetParticlesAlive(), ParticleSystem::kMaxParticles);
    // Stop(true) removes the live particles as well as ending emission.
    system.Stop(true);
    EXPECT_EQ(system.GetParticlesAlive(), 0);
}

TEST_F(ParticleSystemTest, ParticlesStartNearTheEmitterAndMoveWithIt)
{
    ParticleSystemInfo info = Description(100, -1, 100);
    ParticleSystem system(info, 0);
    system.TrackBoundingBox(true);
    system.FireAt(200, 100);
    system.Update(0.1f);
    // 100 per second × 0.1 s = 10 particles, each expected within 2 pixels of the emitter at (200,
    // 100).
    ASSERT_EQ(system.GetParticlesAlive(), 10);
    for (int i = 0; i < system.GetParticlesAlive(); ++i) {
        const Particle& p = system.GetParticle(i);
        EXPECT_LE(std::fabs(p.location.x - 200), 2.0f);
        EXPECT_LE(std::fabs(p.location.y - 100), 2.0f);
    }
    EXPECT_FALSE(system.GetBoundingBox().IsClean());
    const float before = system.GetParticle(0).location.x;
    // Passing true moves the live particles along with the emitter, by +50 here.
    system.MoveEmitter(250, 100, true);
    EXPECT_FLOAT_EQ(system.GetParticle(0).location.x, before + 50);
    float x, y;
    system.GetPosition(x, y);
    EXPECT_FLOAT_EQ(x, 250);
}

TEST_F(ParticleSystemTest, ReadsTheDescriptionBlock)
{
    // The asserts below tie the byte offsets to fields: 4 emission, 8 lifetime, 12 and 16 the
    // particle life bounds, byte 28 the relative flag, 64 start size, 88 and 100 start red and
    // alpha, 116 end alpha and 124 alpha variation.
    std::string block(140, '\0'); // longer files are fine: the first 128 bytes count
    auto putInt = [&block](size_t offset, int32_t value) { std::memcpy(&block[offset], &value, 4); };
    auto putFloat = [&block](size_t offset, float value) { std::memcpy(&block[offset], &value, 4); };
    putInt(4, 25);
    putFloat(8, -1);
    putFloat(12, 0.5f);
    putFloat(16, 1.5f);
    block[28] = 1;
    putFloat(64, 2);
    putFloat(88, 0.25f);
    putFloat(100, 1);
    putFloat(116, 0.5f);
    putFloat(124, 0.75f);
    const std::string path = testsupport::TestFolder() + "/smoke.psi";
    ASSERT_TRUE(testsupport::WriteTextFile(path, block));
    Sprite sprite(0, 0, 0, 4, 4);
    ParticleSystem system(path, &sprite, 0);
    EXPECT_EQ(system.info.sprite, &sprite);
    EXPECT_EQ(system.info.emission, 25);
    EXPECT_FLOAT_EQ(system.info.lifetime, -1);
    EXPECT_FLOAT_EQ(system.info.particleLifeMin, 0.5f);
    EXPECT_FLOAT_EQ(system.info.particleLifeMax, 1.5f);
    EXPECT_TRUE(system.info.relative);
    EXPECT_FLOAT_EQ(system.info.sizeStart, 2);
    EXPECT_FLOAT_EQ(system.info.colorStart.r, 0.25f);
    EXPECT_FLOAT_EQ(system.info.colorStart.a, 1);
    EXPECT_FLOAT_EQ(system.info.colorEnd.a, 0.5f);
    EXPECT_FLOAT_EQ(system.info.alphaVar, 0.75f);
    // The loaded system has not been fired, so it reports −2.
    EXPECT_EQ(system.GetAge(), -2.0f);
}

TEST_F(ParticleSystemTest, RefusesAShortFile)
{
    std::string block(100, '\0');
    const int32_t emission = 50;
    std::memcpy(&block[4], &emission, 4);
    const std::string path = testsupport::TestFolder() + "/short.psi";
    ASSERT_TRUE(testsupport::WriteTextFile(path, block));
    // The 100-byte file is refused: the 50 written at offset 4 is not taken, and nothing is
    // emitted.
    ParticleSystem system(path, nullptr, 0);
    EXPECT_EQ(system.info.emission, 0);
    system.Fire();
    system.Update(1);
    EXPECT_EQ(system.GetParticlesAlive(), 0);
    const std::string log = testsupport::ReadTextFile(testsupport::TestFolder() + "/hgelog.txt");
    EXPECT_NE(log.find("short.psi: the file has 100 bytes, its description needs 128"), std::string::npos);

    // A missing file also leaves emission at 0.
    ParticleSystem missing(testsupport::TestFolder() + "/none.psi", nullptr, 0);
    EXPECT_EQ(missing.info.emission, 0);
}

TEST_F(ParticleSystemTest, RenderRestoresTheSpriteColour)
{
    Sprite sprite(0, 0, 0, 4, 4);
    sprite.SetColor(0xFF102030);
    ParticleSystemInfo info = Description(100, -1, 100);
    info.sprite = &sprite;
    // Particles are drawn red at half alpha. Afterwards vertices 0 and 3 must show the sprite's
    // own colour again.
    info.colorStart = info.colorEnd = {1, 0, 0, 0.5f};
    ParticleSystem system(info, 0);
    system.FireAt(10, 10);
    system.Update(0.1f);
    system.Render();
    EXPECT_EQ(sprite.GetColor(0), 0xFF102030u);
    EXPECT_EQ(sprite.GetColor(3), 0xFF102030u);
    ParticleSystem copy(system);
    EXPECT_EQ(copy.GetParticlesAlive(), system.GetParticlesAlive());
}

// The frame function takes no arguments, so it reaches the system and HGE through these globals.
// The test clears g_loopSystem when it ends.
ParticleSystem* g_loopSystem = nullptr;
HGE* g_loopHge = nullptr;
std::vector<int> g_alivePerFrame;

bool ParticleFrame()
{
    g_loopSystem->Update(g_loopHge->Timer_GetDelta());
    g_alivePerFrame.push_back(g_loopSystem->GetParticlesAlive());
    // Returning false tells the HGE frame loop to keep running, which is why StepFrame returns
    // false.
    return false;
}

TEST(ParticleSystemDummyVideo, EmissionFollowsTheFrameLoopClock)
{
    // The fake clock is installed before the window opens, so Timer_GetDelta gives 0 on the first
    // frame and 1/64 s after that.
    hgetestsupport::FakeClock clock;
    clock.Install();
    HGE* hge = hgetestsupport::OpenWindow();
    ASSERT_NE(hge, nullptr);
    hge->System_SetState(HGE_FPS, 64);
    hge->System_SetState(HGE_FRAMEFUNC, ParticleFrame);
    ParticleSystem system(Description(48, -1, 100), 0); // three particles every four frames
    system.Fire();
    g_loopSystem = &system;
    g_loopHge = hge;
    for (int i = 0; i < 9; ++i)
        ASSERT_FALSE(hgetest::StepFrame());
    // Deltas 0, then 1/64 s: 0.75 per frame, rounded with the rest carried.
    const std::vector<int> expected = {0, 1, 2, 2, 3, 4, 5, 5, 6};
    // 0.75 rounds to 1 with −0.25 carried, then 0.5 rounds to 1 with −0.5 carried, then 0.25
    // rounds to 0, and the cycle repeats.
    EXPECT_EQ(g_alivePerFrame, expected);
    g_loopSystem = nullptr;
    hgetestsupport::Close(hge);
}

TEST(UtilityMath, FastInverseSqrtAndColours)
{
    EXPECT_NEAR(FastInverseSqrt(4.0f), 0.5f, 0.002f);
    EXPECT_NEAR(FastInverseSqrt(100.0f), 0.1f, 0.0005f);
    UtilityVector v(3, 4);
    v.Normalize();
    EXPECT_NEAR(v.x, 0.6f, 0.002f);
    UtilityVector zero;
    // Normalising a zero vector is expected to leave it zero.
    zero.Normalize();
    EXPECT_EQ(zero.x, 0.0f);
    EXPECT_NEAR(UtilityVector(0, 1).Angle(), 1.5707963f, 1e-6);
    EXPECT_NEAR(UtilityVector(1, 0).Angle(UtilityVector(0, 2)), 1.5707963f, 0.01f);
    UtilityVector r(1, 0);
    r.Rotate(1.5707963f);
    EXPECT_NEAR(r.y, 1, 1e-6);
    const UtilityColor c{1, 0.5f, 0, 0.25f};
    // Components are scaled to bytes in ARGB order: alpha 0.25 gives 0x40, red 1 gives 0xFF and
    // green 0.5 gives 0x80.
    EXPECT_EQ(c.GetARGB(), 0x40FF8000u);
    // Out-of-range components are clamped: 2 and 1.01 become 0xFF, and −1 becomes 0.
    EXPECT_EQ((UtilityColor{2, -1, 0, 1.01f}).GetARGB(), 0xFFFF0000u);
}

} // namespace
