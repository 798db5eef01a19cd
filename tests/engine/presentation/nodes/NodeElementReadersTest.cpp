/*
 * Exercises the readers that turn one XML element's children into a keyframe, sprite info, emitter
 * rule or animation record. Element builds a parent whose children carry text in the given order,
 * and AddVector nests an x/y/z vector child. Each test therefore controls exactly which children
 * appear and in what sequence. The tests pin child order, defaults for missing components, how
 * colour and count text converts, and which bad values are logged.
 */
#include "engine/presentation/nodes/NodeElementReaders.h"

#include "engine/core/StringConversions.h"
#include "engine/core/XMLElement.h"
#include "engine/presentation/scene/Keyframe.h"
#include "engine/presentation/scene/NodePrototype.h"
#include "engine/presentation/scene/SpriteInfo.h"
#include "tests/engine/core/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

/// An element whose children are (name, text) pairs, in order.
IntrusivePtr<XMLElement> Element(const std::vector<std::pair<std::string, std::string>>& values)
{
    IntrusivePtr<XMLElement> element = MakeIntrusive<XMLElement>();
    for (const auto& [name, text] : values)
    {
        // Each child is its own element, so one name may appear more than once, as the repeated
        // "time" case needs.
        IntrusivePtr<XMLElement> child = MakeIntrusive<XMLElement>();
        child->AppendText(text);
        element->AppendChild(name, child);
    }
    return element;
}

/// Appends a vector child with the given components ("x", "y", "z").
void AddVector(XMLElement& element, const std::string& name, const std::vector<std::pair<std::string, std::string>>& xyz)
{
    element.AppendChild(name, Element(xyz));
}

TEST(NodeElementReaders, KeyframeNeedsTimeFirstAndKeepsTheLastOne)
{
    IntrusivePtr<XMLElement> element = Element({{"time", "250"}, {"rotation", "1.5"}, {"color", "0x80FF0000"}});
    // Missing components take defaults: position's missing y becomes 0, while scale's missing x
    // becomes 1.
    AddVector(*element, "position", {{"x", "3"}, {"z", "-2"}});
    AddVector(*element, "scale", {{"y", "4"}});
    IntrusivePtr<Keyframe> keyframe = ReadKeyframe(*element);
    ASSERT_NE(keyframe, nullptr);
    EXPECT_EQ(keyframe->GetTime(), 250);
    EXPECT_FLOAT_EQ(keyframe->GetRotation(), 1.5f);
    EXPECT_EQ(keyframe->GetColor(), 0x80FF0000u);
    EXPECT_EQ(keyframe->GetPosition(), Vector3(3, 0, -2));
    EXPECT_EQ(keyframe->GetScale(), Vector2(1, 4));

    // A keyframe whose first child is not "time" is refused, even though a time follows.
    EXPECT_EQ(ReadKeyframe(*Element({{"rotation", "1"}, {"time", "5"}})), nullptr);

    // A second "time" starts the keyframe over: the rotation read after the first one is gone and
    // time 9 stands.
    IntrusivePtr<Keyframe> second = ReadKeyframe(*Element({{"time", "1"}, {"rotation", "1"}, {"time", "9"}}));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetTime(), 9);
    EXPECT_FALSE(second->HasRotation());
    // An unknown child is passed over without refusing the keyframe.
    EXPECT_EQ(ReadKeyframe(*Element({{"time", "3"}, {"unknown", "x"}}))->GetTime(), 3);
}

TEST(NodeElementReaders, ColoursReadInTheBaseTheirPrefixGivesAndSaturateAt32BitsAsInMarkUp)
{
    // The prefix picks the base: "0x" is hex, a leading 0 is octal ("010" is 8), and anything else
    // is decimal. Empty text is 0, values past 32 bits and "-1" saturate to 0xFFFFFFFF, and a
    // leading space is skipped.
    const std::vector<std::pair<std::string, uint32_t>> cases = {
        {"0xFF00FF00", 0xFF00FF00u}, {"4278190080", 0xFF000000u}, {"010", 8u},
        {"", 0u},                    {"0x100000000", 0xFFFFFFFFu}, {"4294967296", 0xFFFFFFFFu},
        {"-1", 0xFFFFFFFFu},         {" 0x80FFFFFF", 0x80FFFFFFu},
    };
    for (const auto& [text, value] : cases)
    {
        SCOPED_TRACE(text);
        SpriteInfo info;
        // The same text goes into "color" and "color2", which land in colors[0] and colors[1].
        ReadSpriteInfoElement(*Element({{"color", text}, {"color2", text}}), info);
        EXPECT_EQ(info.colors[0], value);
        EXPECT_EQ(info.colors[1], value);
        IntrusivePtr<Keyframe> keyframe = ReadKeyframe(*Element({{"time", "0"}, {"color", text}}));
        ASSERT_NE(keyframe, nullptr);
        EXPECT_EQ(keyframe->GetColor(), value);
        // The mark-up reads the same text to the same number.
        size_t end = 0;
        EXPECT_EQ(StringToUnsigned32(text, 0, end), value);
    }
}

// An emitter spawns `count` copies per emission: a count from a hostile file would run for ever and
// fill the memory, so it is capped (and a negative one is none), with a warning.
TEST(NodeElementReaders, EmitterCountsOutsideTheRangeAreCappedWithAWarning)
{
    struct Case
    {
        const char* text;
        int count;
        bool warned;
    };
    // The limit itself is accepted without a warning. One above it or anything larger is cut to
    // the limit with a warning, and a negative count becomes 0 with a warning.
    const std::vector<Case> cases = {
        {"0", 0, false},
        {"1000", NodePrototype::kMaxCount, false},
        {"1001", NodePrototype::kMaxCount, true},
        {"2000000000", NodePrototype::kMaxCount, true},
        {"-5", 0, true},
    };
    // The case table spells out 1000 and 1001, so it only holds while the limit stays 1000.
    ASSERT_EQ(NodePrototype::kMaxCount, 1000);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // The capture is scoped per case, so each expectation sees only the log lines of its own
        // read.
        testsupport::LogCapture capture;
        IntrusivePtr<NodePrototype> rule = ReadNodePrototype(*Element({{"count", c.text}}));
        ASSERT_NE(rule, nullptr);
        EXPECT_EQ(rule->count, c.count);
        // The warning quotes the text as written, e.g. "invalid count: 2000000000", not the capped
        // value.
        EXPECT_EQ(capture.Contains(std::string("Warning: Emitter rule: invalid count: ") + c.text), c.warned);
    }
}

TEST(NodeElementReaders, PrototypeFlagsByPresenceAndRangesByText)
{
    // Empty "optional" and "randomvelocity" still switch their flags on, and a number after
    // "randomacceleration" also fills its range.
    IntrusivePtr<NodePrototype> rule = ReadNodePrototype(*Element(
        {{"count", "4"}, {"optional", ""}, {"spawnrate", "120"}, {"randomvelocity", ""}, {"randomacceleration", "30"}}));
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(rule->count, 4);
    EXPECT_TRUE(rule->optional);
    // Elements not present keep their defaults: not attached, no sound, and a range of 0 for the
    // random velocity given without text.
    EXPECT_FALSE(rule->attached);
    EXPECT_EQ(rule->spawnRate, 120);
    EXPECT_TRUE(rule->randomVelocity);
    EXPECT_EQ(rule->randomVelocityRange, 0);
    EXPECT_TRUE(rule->randomAcceleration);
    EXPECT_EQ(rule->randomAccelerationRange, 30);
    EXPECT_EQ(rule->sound, nullptr);
}

TEST(NodeElementReaders, MeshChildrenApplyInDocumentOrder)
{
    SpriteInfo info;
    // Children apply one by one. "width" of 20 resets the earlier anchorX to half of it (10) and
    // sets boundWidth to 20. "height" of 10 gives anchorY 5, and the later "boundheight" of 30
    // stands.
    ReadSpriteInfoElement(*Element({{"anchorx", "1"}, {"width", "20"}, {"height", "10"}, {"boundheight", "30"},
                                    {"textureoffsetx", "64"}, {"color", "0x11223344"}, {"color3", "0xFF000000"},
                                    {"colorappliestochild", "false"}, {"fliphorizontal", "1"}}),
                          info);
    // "anchorx" before "width" does not survive it.
    EXPECT_FLOAT_EQ(info.anchorX, 10.0f);
    EXPECT_FLOAT_EQ(info.width, 20.0f);
    EXPECT_FLOAT_EQ(info.boundWidth, 20.0f);
    EXPECT_FLOAT_EQ(info.anchorY, 5.0f);
    EXPECT_FLOAT_EQ(info.boundHeight, 30.0f);
    EXPECT_FLOAT_EQ(info.textureOffsetX, 64.0f);
    // "color3" lands in colors[2], one below its suffix, while plain "color" fills colors[0].
    EXPECT_EQ(info.colors[0], 0x11223344u);
    EXPECT_EQ(info.colors[2], 0xFF000000u);
    EXPECT_FALSE(info.colorAppliesToChild);
    EXPECT_TRUE(info.flipHorizontal);
    // A texture offset does not count as an offset in use; none is until a vertex child is read.
    EXPECT_FALSE(info.IsAnyOffsetInUse());

    IntrusivePtr<XMLElement> withVertex = Element({});
    // vertex2 fills offsets[1] with x and y; the z of 9 is not part of the 2D offset.
    AddVector(*withVertex, "vertex2", {{"x", "-3"}, {"y", "7"}, {"z", "9"}});
    ReadSpriteInfoElement(*withVertex, info);
    EXPECT_TRUE(info.IsOffsetInUse(1));
    // Reading into the same info marks only slot 1, so slot 0 stays unused.
    EXPECT_FALSE(info.IsOffsetInUse(0));
    EXPECT_EQ(info.offsets[1], Vector2(-3, 7));
}

TEST(NodeElementReaders, AnimationRecordFieldByField)
{
    SpriteAnimation animation;
    // "true", "yes" and "on" read as true, while "0" and "false" read as false. The negative
    // current frame is kept as is, and the unknown "other" child is ignored.
    ReadAnimationElement(*Element({{"enabled", "true"}, {"framebegin", "2"}, {"frameend", "7"}, {"currentframe", "-1"},
                                   {"fps", "12"}, {"isplaying", "yes"}, {"islooped", "0"}, {"isforward", "false"},
                                   {"swapdirection", "on"}, {"other", "1"}}),
                         animation);
    EXPECT_TRUE(animation.enabled);
    EXPECT_EQ(animation.frameBegin, 2);
    EXPECT_EQ(animation.frameEnd, 7);
    EXPECT_EQ(animation.currentFrame, -1);
    EXPECT_EQ(animation.fps, 12);
    EXPECT_TRUE(animation.isPlaying);
    EXPECT_FALSE(animation.isLooped);
    EXPECT_FALSE(animation.isForward);
    EXPECT_TRUE(animation.swapDirection);
}

} // namespace
