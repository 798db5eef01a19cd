/*
 * Tests node motion over the scene fixture's hand-stepped clock: velocity, acceleration, steady
 * and swaying turns, the direction angle and facing the velocity. The first Update after a change
 * moves nothing, so tests call Update once, advance the clock, then update again.
 */
#include "engine/presentation/scene/MovingNode.h"

#include "engine/presentation/scene/Node.h"
#include "tests/engine/presentation/SceneFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using testsupport::MakeNode;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

class MovingNodeTest : public testsupport::SceneFixture
{
};

TEST_F(MovingNodeTest, VelocityMovesInXAndYOnlyAndNotOnTheFirstUpdate)
{
    IntrusivePtr<Node> node = MakeNode(10, 20, 5);
    node->SetMotionVector(Vector3(100, -40, 30));
    // The first update only starts the step timing: x stays 10.
    node->Update();
    EXPECT_FLOAT_EQ(node->GetPosition().x, 10.0f);
    Advance(500);
    node->Update();
    // 500 ms at 100 per second gives 10 + 50 = 60 in x and 20 - 20 = 0 in y, while z stays 5
    // despite the motion's 30.
    EXPECT_FLOAT_EQ(node->GetPosition().x, 60.0f);
    EXPECT_FLOAT_EQ(node->GetPosition().y, 0.0f);
    EXPECT_FLOAT_EQ(node->GetPosition().z, 5.0f);
    // Without a parent the world position equals the local one.
    EXPECT_FLOAT_EQ(node->GetWorldPosition().x, 60.0f);
}

TEST_F(MovingNodeTest, AccelerationChangesTheVelocityBeforeTheStep)
{
    IntrusivePtr<Node> node = MakeNode();
    node->SetAcceleration(Vector3(0, 10, 0));
    EXPECT_TRUE(node->HasAcceleration());
    node->Update();
    Advance(1000);
    node->Update();
    EXPECT_FLOAT_EQ(node->GetMotionVector().y, 10.0f);
    // Acceleration is applied before the step: after 1 s the velocity is 10 and the step already
    // uses it, so y is 10; after another second it is 10 + 20 = 30.
    EXPECT_FLOAT_EQ(node->GetPosition().y, 10.0f);
    Advance(1000);
    node->Update();
    EXPECT_FLOAT_EQ(node->GetPosition().y, 30.0f);
}

TEST_F(MovingNodeTest, SteadyTurnRotatesTheStoredVelocity)
{
    IntrusivePtr<Node> node = MakeNode();
    node->SetMotionVector(Vector3(10, 0, 0));
    node->SetTurnMode(MovingNode::TurnSteady, kPi / 2.0f);
    node->Update();
    Advance(1000);
    node->Update();
    // A quarter turn per second rotates (10, 0) to (0, 10); the position's y of 10 shows that the
    // step used the turned velocity.
    EXPECT_NEAR(node->GetMotionVector().x, 0.0f, 1e-4f);
    EXPECT_NEAR(node->GetMotionVector().y, 10.0f, 1e-4f);
    EXPECT_NEAR(node->GetPosition().y, 10.0f, 1e-4f);
}

TEST_F(MovingNodeTest, SwayTurnsOnlyTheStepAndKeepsTheVelocity)
{
    IntrusivePtr<Node> node = MakeNode();
    node->SetMotionVector(Vector3(10, 0, 0));
    node->SetTurnMode(MovingNode::TurnSway, 1.0f);
    node->Update();
    // The clock stands at 1250 ms: sin(0.25 * 2 pi) = 1, so this step is turned by 1 radian.
    Advance(250);
    node->Update();
    EXPECT_FLOAT_EQ(node->GetMotionVector().x, 10.0f);
    EXPECT_FLOAT_EQ(node->GetMotionVector().y, 0.0f);
    // A step of 250 ms at speed 10 is 2.5 long, turned by 1 radian, while the stored velocity
    // stays (10, 0).
    EXPECT_NEAR(node->GetPosition().x, 2.5f * std::cos(1.0f), 1e-4f);
    EXPECT_NEAR(node->GetPosition().y, 2.5f * std::sin(1.0f), 1e-4f);
}

TEST_F(MovingNodeTest, DirectionAngleIsTheAngleOfTheOppositeVector)
{
    struct Case
    {
        Vector3 v;
        float angle;
    };
    // Nonzero results fall in (0, 2 pi]: (-1, 0) gives 2 pi rather than 0, and zero or near-zero
    // vectors such as 1e-7 give 0.
    const Case cases[] = {
        {{1, 0, 0}, kPi},
        {{0, 1, 0}, 3 * kPi / 2},
        {{0, -1, 0}, kPi / 2},
        {{-1, 0, 0}, 2 * kPi},
        {{0, 0, 0}, 0},
        {{0.0000001f, 0, 0}, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(DirectionAngle(c.v), c.angle, 1e-5f) << c.v.x << "," << c.v.y;
}

TEST_F(MovingNodeTest, RotateToDirectionFacesTheVelocity)
{
    IntrusivePtr<Node> node = MakeNode();
    node->SetRotateToDirection(true);
    node->SetMotionVector(Vector3(0, -5, 0));
    node->Update();
    // The rotation is already set by the first update, before any time has passed.
    EXPECT_NEAR(node->GetRotation(), kPi, 1e-5f);
}

} // namespace
