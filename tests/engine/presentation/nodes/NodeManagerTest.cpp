/*
 * Tests NodeManager loading node files into cached prototypes and handing out copies.
 * LoadPrototype parses a file once and returns the same cached tree, and GetPrototype returns a
 * fresh deep copy on each call. CreateNode copies a prototype and moves its death time and
 * keyframes to a given or current start time. The fixture writes data files and drives the game
 * clock. The tests cover element order, apply, replace and nested includes, self-inclusion, the
 * nesting limit, failed loads, and the quad and path helpers that build line children.
 */
#include "engine/presentation/nodes/NodeManager.h"

#include "engine/core/Core.h"
#include "engine/presentation/scene/TextureRef.h"
#include "tests/engine/core/LogCapture.h"
#include "tests/engine/presentation/NodeFileFixture.h"
#include "tests/engine/presentation/TextureFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using testsupport::LogCapture;

class NodeManagerTest : public testsupport::NodeFileFixture
{
protected:
    // Every test reaches the one shared manager, so its cache and settings carry over between
    // calls.
    static NodeManager& Manager() { return NodeManager::Instance(); }

    /// The node's children as nodes, in the order of the children set.
    static std::vector<IntrusivePtr<Node>> Children(const Node& node)
    {
        std::vector<IntrusivePtr<Node>> result;
        // A node without a children set yields an empty list.
        if (const IntrusivePtr<NodeChildren> children = node.GetChildren())
            for (const IntrusivePtr<HierarchyNode>& child : *children)
                result.push_back(StaticPointerCast<Node>(child));
        return result;
    }
};

void ExpectVector(const Vector3& actual, float x, float y, float z)
{
    EXPECT_FLOAT_EQ(actual.x, x);
    EXPECT_FLOAT_EQ(actual.y, y);
    EXPECT_FLOAT_EQ(actual.z, z);
}

void ExpectVector(const Vector2& actual, float x, float y)
{
    EXPECT_FLOAT_EQ(actual.x, x);
    EXPECT_FLOAT_EQ(actual.y, y);
}

TEST_F(NodeManagerTest, PlacementAndTreeElementsBuildTheNodeAndItsChildren)
{
    const IntrusivePtr<Node> node = Manager().LoadPrototype("/object/test/transform.xml");
    ASSERT_TRUE(node);
    // Loaded nodes run on the core's game timer.
    EXPECT_EQ(node->GetTimer(), Core::Instance().GetGameTimer());
    EXPECT_EQ(node->GetDeathTime(), 1500);
    ExpectVector(node->GetPosition(), 10.0f, -4.5f, 0.25f);
    EXPECT_FLOAT_EQ(node->GetRotation(), 1.5f);
    ExpectVector(node->GetScale(), 1.0f, 2.0f); // a lone y keeps x at 1
    EXPECT_EQ(node->GetLayer(), 3);
    EXPECT_FALSE(node->IsVisible());
    EXPECT_TRUE(node->IsVivid());
    EXPECT_EQ(node->GetBlendMode(), 1);

    const std::vector<IntrusivePtr<Node>> children = Children(*node);
    ASSERT_EQ(children.size(), 2u);
    // The children set has no fixed order, so the inline child is told apart by its x of 7.
    const bool inlineFirst = children[0]->GetPosition().x == 7.0f;
    const IntrusivePtr<Node>& inlined = children[inlineFirst ? 0 : 1];
    const IntrusivePtr<Node>& fromFile = children[inlineFirst ? 1 : 0];

    // Layer and visibility were set on the parent alone.
    ExpectVector(inlined->GetPosition(), 7.0f, 0.0f, 0.0f);
    EXPECT_EQ(inlined->GetLayer(), 5);
    EXPECT_TRUE(inlined->IsVisible());
    EXPECT_EQ(inlined->GetParent(), node.Get());

    // The file-loaded child keeps its own death time and keyframe, still relative to 0 as in the
    // prototype.
    ExpectVector(fromFile->GetPosition(), 0.0f, 9.0f, 0.0f);
    EXPECT_EQ(fromFile->GetDeathTime(), 200);
    ASSERT_EQ(fromFile->GetKeyframes().size(), 1u);
    EXPECT_EQ(fromFile->GetKeyframes()[0]->GetTime(), 100);
    // The world transform follows the parent at once.
    EXPECT_FLOAT_EQ(inlined->GetWorldPosition().z, 0.25f);
}

TEST_F(NodeManagerTest, SpriteMotionAndAnimationElements)
{
    const IntrusivePtr<Node> node = Manager().LoadPrototype("/object/test/motion.xml");
    ASSERT_TRUE(node);
    ExpectVector(node->GetMotionVector(), 3.0f, 0.0f, 0.0f); // one number is the x component
    ASSERT_TRUE(node->HasAcceleration());
    ExpectVector(node->GetAcceleration(), 0.0f, -2.0f, 1.0f);
    EXPECT_TRUE(node->GetRotateToDirection()); // empty text means true
    ExpectVector(node->GetScale(), 2.0f, 2.0f); // one number scales both axes

    const SpriteInfo& info = node->GetSpriteInfo();
    EXPECT_FLOAT_EQ(info.width, 16.0f);
    EXPECT_FLOAT_EQ(info.height, 8.0f);
    EXPECT_FLOAT_EQ(info.anchorX, 2.0f);
    EXPECT_FLOAT_EQ(info.anchorY, 4.0f);
    EXPECT_EQ(info.colors[0], 0x80FF0000u);
    EXPECT_EQ(info.colors[3], 0x80FF0000u);

    const SpriteAnimation& animation = node->GetAnimation();
    EXPECT_TRUE(animation.enabled);
    EXPECT_EQ(animation.frameEnd, 3);
    EXPECT_EQ(animation.fps, 12);

    ASSERT_EQ(node->GetKeyframes().size(), 2u);
    EXPECT_EQ(node->GetKeyframes()[1]->GetTime(), 500);
    ExpectVector(node->GetKeyframes()[1]->GetScale(), 2.0f, 1.0f);
    EXPECT_EQ(node->GetKeyframes()[1]->GetColor(), 0xFF00FF00u);

    // Noise is held by pointer and exists only when the file gives a noise element.
    ASSERT_TRUE(node->GetNoise());
    const NodeNoise& noise = *node->GetNoise();
    EXPECT_EQ(noise.timeBegin, 100);
    EXPECT_EQ(noise.timeEnd, 900);
    EXPECT_EQ(noise.frequency, 50);
    ExpectVector(noise.positionAmplitude, 3.0f, 4.0f, 0.0f);
    ExpectVector(noise.scaleAmplitude, 0.5f, 0.5f);
}

TEST_F(NodeManagerTest, LaterElementsSwitchOffWhatEarlierOnesSet)
{
    const IntrusivePtr<Node> node = Manager().LoadPrototype("/object/test/switches.xml");
    ASSERT_TRUE(node);
    // The motion set earlier survives; only what later elements switched off is gone.
    ExpectVector(node->GetMotionVector(), 1.0f, 2.0f, 0.0f);
    EXPECT_FALSE(node->HasAcceleration());
    EXPECT_FALSE(node->GetRotateToDirection());
    EXPECT_FALSE(node->GetNoise()); // an empty noise element removes the noise
    EXPECT_FALSE(node->GetTrail());  // and an empty trail element the trail
    EXPECT_FALSE(node->GetChildren() && node->GetChildren()->size() != 0);
}

TEST_F(NodeManagerTest, TrailElementGivesTheNodeATrailChildThatCopiesKeep)
{
    const IntrusivePtr<Node> node = Manager().LoadPrototype("/object/test/trail.xml");
    ASSERT_TRUE(node);
    ASSERT_TRUE(node->GetTrail());
    EXPECT_EQ(node->GetTrail()->GetParent(), node.Get());

    const IntrusivePtr<Node> copy = Manager().GetPrototype("/object/test/trail.xml");
    ASSERT_TRUE(copy);
    ASSERT_TRUE(copy->GetTrail());
    // The copy gets its own trail node, parented to the copy rather than shared with the
    // prototype.
    EXPECT_NE(copy->GetTrail(), node->GetTrail());
    EXPECT_EQ(copy->GetTrail()->GetParent(), copy.Get());
}

TEST_F(NodeManagerTest, EmitterChildrenBecomeTemplatesAndEmittersStayUnshifted)
{
    const IntrusivePtr<Node> node = Manager().LoadPrototype("/object/test/emitter.xml");
    ASSERT_TRUE(node);
    ASSERT_TRUE(node->IsEmitter());
    EXPECT_EQ(node->GetEmitterRule()->count, 3);
    EXPECT_EQ(node->GetEmitterRule()->spawnRate, 100);
    const std::vector<IntrusivePtr<Node>> children = Children(*node);
    ASSERT_EQ(children.size(), 1u);
    // An emitter's children are kept as hidden templates instead of ordinary visible children.
    EXPECT_TRUE(children[0]->IsTemplate());
    EXPECT_FALSE(children[0]->IsVisible());

    const IntrusivePtr<Node> created = Manager().CreateNode("/object/test/emitter.xml", 5000);
    ASSERT_TRUE(created);
    ASSERT_TRUE(created->IsEmitter());
    // Unlike the plain node in the next test, an emitter created at 5000 keeps its death time of
    // 1000 and its keyframe at 100 unshifted.
    EXPECT_EQ(created->GetDeathTime(), 1000);
    ASSERT_EQ(created->GetKeyframes().size(), 1u);
    EXPECT_EQ(created->GetKeyframes()[0]->GetTime(), 100);
}

TEST_F(NodeManagerTest, CreateNodeStartsTheCopyAtTheGivenTimeOrNow)
{
    const IntrusivePtr<Node> atFiveSeconds = Manager().CreateNode("/object/test/transform.xml", 5000);
    ASSERT_TRUE(atFiveSeconds);
    // Times are shifted by the start: death 1500 + 5000 = 6500.
    EXPECT_EQ(atFiveSeconds->GetDeathTime(), 6500);
    bool sawLeaf = false;
    for (const IntrusivePtr<Node>& child : Children(*atFiveSeconds))
    {
        // Only the file-loaded child has keyframes, so the inline child is skipped.
        if (child->GetKeyframes().empty())
            continue;
        sawLeaf = true;
        // The child's 200 and 100 move by the same 5000.
        EXPECT_EQ(child->GetDeathTime(), 5200);
        EXPECT_EQ(child->GetKeyframes()[0]->GetTime(), 5100);
    }
    EXPECT_TRUE(sawLeaf);

    Advance(250);
    const int64_t now = Now();
    // Without a time, the copy starts at the clock's current value, read after advancing 250.
    const IntrusivePtr<Node> started = Manager().CreateNode("/object/test/leaf.xml");
    ASSERT_TRUE(started);
    EXPECT_EQ(started->GetDeathTime(), now + 200);
    EXPECT_EQ(started->GetKeyframes()[0]->GetTime(), now + 100);

    // The cached prototype keeps its times relative to 0.
    EXPECT_EQ(Manager().LoadPrototype("/object/test/leaf.xml")->GetDeathTime(), 200);
}

TEST_F(NodeManagerTest, EachFileIsParsedOnceAndEveryRequestGetsItsOwnTree)
{
    const std::string name = "/cache/box.xml";
    // A parent with layer 1 and one child with layer 2.
    ASSERT_TRUE(WriteDataFile("cache/box.xml", "<node><layer>1</layer><node><layer>2</layer></node></node>"));
    const IntrusivePtr<Node> prototype = Manager().LoadPrototype(name);
    ASSERT_TRUE(prototype);
    EXPECT_TRUE(Manager().HasPrototype(name));

    // Changing the file on disk no longer changes what the manager hands out.
    ASSERT_TRUE(WriteDataFile("cache/box.xml", "<node><layer>9</layer></node>"));
    // The second load returns the very same cached object, not a reread of the changed file.
    EXPECT_EQ(Manager().LoadPrototype(name), prototype);
    const IntrusivePtr<Node> first = Manager().GetPrototype(name);
    const IntrusivePtr<Node> second = Manager().GetPrototype(name);
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    // Each GetPrototype call gives a separate tree down to the children, distinct from the cached
    // one too.
    EXPECT_NE(first, second);
    EXPECT_NE(first, prototype);
    EXPECT_EQ(first->GetLayer(), 1);
    ASSERT_EQ(Children(*first).size(), 1u);
    EXPECT_NE(Children(*first)[0], Children(*second)[0]);
    EXPECT_NE(Children(*first)[0], Children(*prototype)[0]);

    // Changing a copy leaves the prototype alone.
    first->SetLayer(4, true);
    // Neither the cached root nor its child sees the copy's new layer.
    EXPECT_EQ(prototype->GetLayer(), 1);
    EXPECT_EQ(Children(*prototype)[0]->GetLayer(), 2);

    // "apply" reads the file itself each time, never the cache.
    ASSERT_TRUE(WriteDataFile("cache/apply.xml", "<node><apply>/cache/box.xml</apply></node>"));
    const IntrusivePtr<Node> applied = Manager().LoadPrototype("/cache/apply.xml");
    ASSERT_TRUE(applied);
    // Layer 9 comes from the rewritten file, while the cache still holds layer 1.
    EXPECT_EQ(applied->GetLayer(), 9);
}

TEST_F(NodeManagerTest, FailedLoadsAreNotCachedAndAreTriedAgain)
{
    LogCapture log;
    const std::string name = "/cache/late.xml";
    // The missing file logs a failure and leaves no cache entry.
    EXPECT_FALSE(Manager().LoadPrototype(name));
    EXPECT_FALSE(Manager().HasPrototype(name));
    EXPECT_TRUE(log.Contains("Failed to load node from \"/cache/late.xml\"!"));
    // CreateNode fails the same way while the file is absent.
    EXPECT_FALSE(Manager().CreateNode(name));

    ASSERT_TRUE(WriteDataFile("cache/late.xml", "<node><layer>6</layer></node>"));
    // Once the file exists, the next request reads it, since the failure was not remembered.
    const IntrusivePtr<Node> node = Manager().CreateNode(name);
    ASSERT_TRUE(node);
    EXPECT_EQ(node->GetLayer(), 6);
}

TEST_F(NodeManagerTest, RootOtherThanNodeIsRefused)
{
    LogCapture log;
    EXPECT_FALSE(Manager().LoadPrototype("/object/test/nodes_root.xml"));
    // A wrong root logs its own error first, then the general load failure.
    EXPECT_TRUE(log.Contains("Error loading file \"/object/test/nodes_root.xml\" - root item must be <node>"));
    EXPECT_TRUE(log.Contains("Failed to load node from \"/object/test/nodes_root.xml\"!"));
}

TEST_F(NodeManagerTest, ApplyAddsTheOtherFilesElementsInPlace)
{
    const IntrusivePtr<Node> node = Manager().LoadPrototype("/object/test/apply.xml");
    ASSERT_TRUE(node);
    EXPECT_FLOAT_EQ(node->GetRotation(), 0.5f); // set before the apply, kept
    EXPECT_EQ(node->GetLayer(), 7);
    ExpectVector(node->GetScale(), 2.0f, 2.0f);
    ExpectVector(node->GetPosition(), 30.0f, 0.0f, 0.0f); // set after the apply, wins
}

TEST_F(NodeManagerTest, ReplaceDropsWhatWasSetBeforeIt)
{
    // The position is set before the replace and so is lost, while layer 2 and width 12 come from
    // the replacing file.
    const IntrusivePtr<Node> before = Manager().LoadPrototype("/object/test/position_then_replace.xml");
    ASSERT_TRUE(before);
    ExpectVector(before->GetPosition(), 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(before->GetLayer(), 2);
    EXPECT_FLOAT_EQ(before->GetSpriteInfo().width, 12.0f);

    // With the position after the replace, it is kept.
    const IntrusivePtr<Node> after = Manager().LoadPrototype("/object/test/replace_then_position.xml");
    ASSERT_TRUE(after);
    ExpectVector(after->GetPosition(), 50.0f, 60.0f, 0.0f);
    EXPECT_EQ(after->GetLayer(), 2);

    // The replacement is a copy, not the cached prototype of the other file.
    EXPECT_NE(after, Manager().LoadPrototype("/object/test/sized.xml"));
    // The position written after the replace landed on the copy; the other file's cached prototype
    // is still at the origin.
    ExpectVector(Manager().LoadPrototype("/object/test/sized.xml")->GetPosition(), 0.0f, 0.0f, 0.0f);
}

TEST_F(NodeManagerTest, BadElementsAreLoggedAndSkipped)
{
    LogCapture log;
    const IntrusivePtr<Node> node = Manager().LoadPrototype("/object/test/bad_keyframe.xml");
    ASSERT_TRUE(node);
    // The invalid keyframe is dropped with an error, reading carries on, and the valid keyframe at
    // 200 is kept.
    EXPECT_TRUE(log.Contains("Error loading file \"/object/test/bad_keyframe.xml\" - keyframe parameters are invalid"));
    ASSERT_EQ(node->GetKeyframes().size(), 1u);
    EXPECT_EQ(node->GetKeyframes()[0]->GetTime(), 200);
    // The missing file named by apply, node and replace changes nothing.
    EXPECT_TRUE(log.Contains("Failed to load node from \"/object/test/missing.xml\"!"));
    EXPECT_FALSE(node->GetChildren() && node->GetChildren()->size() != 0);
    EXPECT_EQ(node->GetLayer(), 4);
}

TEST_F(NodeManagerTest, FilesIncludingThemselvesAreRefusedInsteadOfRecursing)
{
    // Each file refers back to itself through a different element: apply, replace or node.
    for (const std::string name : {"self_apply", "self_replace", "self_node"})
    {
        SCOPED_TRACE(name);
        LogCapture log;
        const std::string fileName = "/object/test/" + name + ".xml";
        const IntrusivePtr<Node> node = Manager().LoadPrototype(fileName);
        ASSERT_TRUE(node);
        EXPECT_TRUE(log.Contains("Error loading file \"" + fileName + "\" - the file includes itself"));
        // The element that refers back has no effect; the rest of the file is read.
        EXPECT_EQ(node->GetLayer(), 1);
        EXPECT_FLOAT_EQ(node->GetRotation(), 2.0f);
        EXPECT_FALSE(node->GetChildren() && node->GetChildren()->size() != 0);
    }
}

TEST_F(NodeManagerTest, IncludeChainsBackToAFileBeingReadAreRefused)
{
    LogCapture log;
    // chain_a nests chain_b, whose trail names chain_a again (written with backslashes).
    const IntrusivePtr<Node> node = Manager().LoadPrototype("/object/test/chain_a.xml");
    ASSERT_TRUE(node);
    // The error names the file as the trail wrote it, backslashes and all, so the check spells it
    // that way.
    EXPECT_TRUE(log.Contains("Error loading file \"\\object\\test\\chain_a.xml\" - the file includes itself"));
    const std::vector<IntrusivePtr<Node>> level1 = Children(*node);
    ASSERT_EQ(level1.size(), 1u);
    const std::vector<IntrusivePtr<Node>> level2 = Children(*level1[0]);
    ASSERT_EQ(level2.size(), 1u);
    EXPECT_EQ(level2[0]->GetLayer(), 7); // chain_b's own layer, then base.xml's through apply
    // The trail that would lead back to chain_a is not created.
    EXPECT_FALSE(level2[0]->GetTrail());

    // The same file may still be used twice when it does not include itself.
    ASSERT_TRUE(WriteDataFile("cache/twice.xml", "<node><node>/object/test/leaf.xml</node>"
                                                  "<node>/object/test/leaf.xml</node></node>"));
    // The guard covers only files still being read, so two sibling references to leaf.xml both
    // load.
    const IntrusivePtr<Node> twice = Manager().LoadPrototype("/cache/twice.xml");
    ASSERT_TRUE(twice);
    EXPECT_EQ(Children(*twice).size(), 2u);
}

TEST_F(NodeManagerTest, QuadNodeIsAClosedOutlineOfFourLines)
{
    // The two points are opposite corners of a 10 by 20 rectangle.
    const IntrusivePtr<Node> quad = Manager().CreateQuadNode(Vector2(10.0f, 20.0f), Vector2(0.0f, 0.0f), 0xFF112233u);
    ASSERT_TRUE(quad);
    const std::vector<IntrusivePtr<Node>> lines = Children(*quad);
    ASSERT_EQ(lines.size(), 4u);
    // Each edge's line sits at its midpoint, as long as the edge and one line width thick.
    struct Edge
    {
        float x, y, length;
        bool horizontal;
    };
    // Bottom, right, top and left edges. The bottom one runs from (0, 0) to (10, 0), so its line
    // is centred at (5, 0) with length 10.
    const std::vector<Edge> expected = {{5, 0, 10, true}, {10, 10, 20, false}, {5, 20, 10, true}, {0, 10, 20, false}};
    for (const Edge& edge : expected)
    {
        bool found = false;
        for (const IntrusivePtr<Node>& line : lines)
        {
            // Lines are matched by midpoint because children come in no fixed order.
            if (line->GetPosition().x != edge.x || line->GetPosition().y != edge.y)
                continue;
            found = true;
            EXPECT_FLOAT_EQ(line->GetPosition().z, 0.0f);
            EXPECT_FLOAT_EQ(line->GetSpriteInfo().width, edge.length);
            EXPECT_FLOAT_EQ(line->GetSpriteInfo().height, 1.0f);
            EXPECT_EQ(line->GetSpriteInfo().colors[2], 0xFF112233u);
            const float rotation = line->GetRotation();
            // A horizontal line's rotation has a sine near 0 and a vertical one a cosine near 0,
            // so either direction along the edge passes.
            EXPECT_NEAR(edge.horizontal ? std::sin(rotation) : std::cos(rotation), 0.0f, 1e-3f);
        }
        EXPECT_TRUE(found) << edge.x << ", " << edge.y;
    }

    // With depths: the sorted corners keep theirs, the other two corners take the mean.
    const IntrusivePtr<Node> deep =
        Manager().CreateQuadNode(Vector3(10.0f, 0.0f, 2.0f), Vector3(0.0f, 20.0f, 4.0f), 0xFFFFFFFFu);
    for (const IntrusivePtr<Node>& line : Children(*deep))
    {
        const Vector3& p = line->GetPosition();
        // Edges from (0, 0, 2) are at depth 2.5, edges from (10, 20, 4) at 3.5.
        EXPECT_FLOAT_EQ(p.z, (p.x == 0.0f || p.y == 0.0f) ? 2.5f : 3.5f) << p.x << ", " << p.y;
    }
}

TEST_F(NodeManagerTest, PathNodeHasSegmentsAndJointDots)
{
    const std::vector<Vector2> points = {Vector2(0, 0), Vector2(10, 0), Vector2(10, 10)};
    struct Case
    {
        bool closed;
        bool joints;
        size_t lines;
        size_t dots;
    };
    // Three points give two segments when open and three when closed. With joints on, an open path
    // has two dots and a closed one three; with joints off there are none.
    for (const Case& c : {Case{false, true, 2, 2}, Case{true, true, 3, 3}, Case{false, false, 2, 0}})
    {
        // Joints and line width are manager settings, set before each path is built from them.
        Manager().SetDrawJoints(c.joints);
        Manager().SetLineWidth(4.0f);
        const IntrusivePtr<Node> path = Manager().CreatePathNode(points, 0xFF00FF00u, c.closed);
        size_t lines = 0;
        size_t dots = 0;
        for (const IntrusivePtr<Node>& child : Children(*path))
        {
            const SpriteInfo& info = child->GetSpriteInfo();
            EXPECT_EQ(info.colors[0], 0xFF00FF00u);
            // Joint dots are the children with a fixed width; every other child is a segment.
            if (info.fixedWidth)
            {
                ++dots;
                EXPECT_TRUE(info.fixedHeight);
                EXPECT_FLOAT_EQ(info.width, 20.0f);
                EXPECT_FLOAT_EQ(info.height, 20.0f);
            }
            else
            {
                ++lines;
                // A segment's thickness is the line width set above.
                EXPECT_FLOAT_EQ(info.height, 4.0f);
            }
        }
        EXPECT_EQ(lines, c.lines) << c.closed << c.joints;
        EXPECT_EQ(dots, c.dots) << c.closed << c.joints;
    }
    // No points yield a node with no children, even when the path is closed.
    EXPECT_TRUE(Children(*Manager().CreatePathNode({}, 0xFFFFFFFFu, true)).empty());
}

class NodeManagerDummyVideo : public NodeManagerTest
{
};

TEST_F(NodeManagerDummyVideo, TexturedNodeWithoutMeshTakesTheTextureSize)
{
    // Writes the 32 by 16 texture that textured.xml names.
    ASSERT_TRUE(presentationtest::WriteSolidDds(testsupport::TestFolder() + "/data/texture/test/box.dds", 32, 16,
                                                0xFF808080u));
    ASSERT_TRUE(StartApplication());

    const IntrusivePtr<Node> plain = NodeManager::Instance().CreateNode("/object/test/textured.xml");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->GetTextureName(), "/texture/test/box.dds");
    // With no mesh, the sprite takes the texture's 32 by 16 size, and anchorX is half the width,
    // 16.
    EXPECT_FLOAT_EQ(plain->GetSpriteInfo().width, 32.0f);
    EXPECT_FLOAT_EQ(plain->GetSpriteInfo().height, 16.0f);
    EXPECT_FLOAT_EQ(plain->GetSpriteInfo().anchorX, 16.0f);
    ASSERT_NE(plain->GetSprite(), nullptr);

    const IntrusivePtr<Node> meshed = NodeManager::Instance().CreateNode("/object/test/textured_mesh.xml");
    ASSERT_TRUE(meshed);
    // The file's mesh overrides the texture size with its own 8 by 4.
    EXPECT_FLOAT_EQ(meshed->GetSpriteInfo().width, 8.0f);
    EXPECT_FLOAT_EQ(meshed->GetSpriteInfo().height, 4.0f);
}

// Node files come from the update server: a nesting deep enough to exhaust the stack is refused at a
// fixed depth with one error line, and the rest of the file is still read.
TEST_F(NodeManagerTest, NodesNestedBeyondTheLimitAreRefusedAndTheRestIsRead)
{
    LogCapture capture;
    // Far more levels than the limit of 256.
    constexpr int kLevels = 5000;
    std::string file = "<node><layer>7</layer>";
    for (int i = 0; i < kLevels; ++i)
        file += "<node>";
    for (int i = 0; i < kLevels; ++i)
        file += "</node>";
    // These elements follow the deep chain and must still be read once the chain is cut off.
    file += "<vivid>1</vivid><node><layer>9</layer></node></node>";
    ASSERT_TRUE(WriteDataFile("object/deep.xml", file));

    const IntrusivePtr<Node> node = Manager().LoadPrototype("/object/deep.xml");
    ASSERT_TRUE(node);
    EXPECT_EQ(node->GetLayer(), 7);
    EXPECT_TRUE(node->IsVivid());
    const std::vector<IntrusivePtr<Node>> children = Children(*node);
    ASSERT_EQ(children.size(), 2u);
    // The chain is kept down to the limit: the root and 255 levels below it.
    int depth = 1;
    // The layer-9 sibling is the short one, so the other child is the chain.
    IntrusivePtr<Node> deepest = children[0]->GetLayer() == 9 ? children[1] : children[0];
    // Counts the root as level 1 and adds one per node walked, so the loop ends with the number of
    // levels kept.
    for (; deepest; ++depth)
    {
        const std::vector<IntrusivePtr<Node>> below = Children(*deepest);
        // Each kept level has at most one child, as in the file.
        ASSERT_LE(below.size(), 1u);
        deepest = below.empty() ? nullptr : below[0];
    }
    EXPECT_EQ(depth, NodeManager::kMaxNesting);
    int errors = 0;
    for (const std::string& line : capture.Messages())
        if (line.rfind("Error: ", 0) == 0)
            ++errors;
    // Only one error line is logged for the whole cut chain, not one per refused level.
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(capture.Contains("Error loading file \"/object/deep.xml\" - nodes nested deeper than 256 levels"));
}

} // namespace
