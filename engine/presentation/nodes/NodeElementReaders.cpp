/*
 * Turns node-file XML elements into vectors, keyframes, emitter rules, sprite descriptions and
 * frame animations. Each reader walks the element's children once in document order, matches child
 * names exactly and converts the child's text with the engine's string conversions. A repeated
 * child therefore overwrites the earlier value, and an unknown child is ignored. ReadVectorElement
 * is shared by the other readers for positions, scales and vertex offsets.
 */
#include "engine/presentation/nodes/NodeElementReaders.h"

#include "engine/core/Log.h"
#include "engine/core/StringConversions.h"
#include "engine/core/XMLElement.h"
#include "engine/presentation/scene/Keyframe.h"
#include "engine/presentation/scene/NodePrototype.h"
#include "engine/presentation/scene/SpriteInfo.h"
#include "engine/presentation/sound/PlayList.h"
#include "engine/presentation/sound/Sound.h"
#include "engine/presentation/sound/SoundManager.h"

#include <cstdlib>
#include <string>

Vector3 ReadVectorElement(const XMLElement& element, const Vector3& defaults)
{
    // Starting from the defaults lets the caller decide what a missing axis means: 0 for
    // positions, 1 for scales. Example: only an x child of 3, with defaults (1,1,1), gives
    // (3,1,1).
    Vector3 value = defaults;
    for (const XMLElement::Child& child : element.GetChildren())
    {
        if (child.name == "x")
            value.x = StringToFloat(child.element->GetText());
        else if (child.name == "y")
            value.y = StringToFloat(child.element->GetText());
        else if (child.name == "z")
            value.z = StringToFloat(child.element->GetText());
    }
    return value;
}

IntrusivePtr<Keyframe> ReadKeyframe(const XMLElement& element)
{
    // Stays null until a "time" child creates the keyframe, because the setters below need an
    // object to write into.
    IntrusivePtr<Keyframe> keyframe;
    for (const XMLElement::Child& child : element.GetChildren())
    {
        const XMLElement& value = *child.element;
        if (child.name == "time")
        {
            // A second "time" replaces the keyframe with a fresh one, and the values read into the
            // old one are dropped.
            keyframe = MakeIntrusive<Keyframe>(static_cast<int64_t>(StringToInt(value.GetText())));
            continue;
        }
        // A value that comes before any "time" makes the whole result null rather than being
        // skipped.
        if (!keyframe)
            return nullptr;
        if (child.name == "position")
        {
            keyframe->SetPosition(ReadVectorElement(value, Vector3(0.0f, 0.0f, 0.0f)));
        }
        else if (child.name == "rotation")
        {
            keyframe->SetRotation(StringToFloat(value.GetText()));
        }
        else if (child.name == "scale")
        {
            // Read as a vector with default 1, so a missing axis leaves that direction unscaled; z
            // is dropped because the keyframe scale has only two axes.
            const Vector3 scale = ReadVectorElement(value, Vector3(1.0f, 1.0f, 1.0f));
            keyframe->SetScale(Vector2(scale.x, scale.y));
        }
        else if (child.name == "color")
        {
            keyframe->SetColor(StringToUnsigned32(value.GetText()));
        }
    }
    return keyframe;
}

IntrusivePtr<NodePrototype> ReadNodePrototype(const XMLElement& element)
{
    // The rule starts from NodePrototype's own defaults, and only the children present change it.
    IntrusivePtr<NodePrototype> rule = MakeIntrusive<NodePrototype>();
    for (const XMLElement::Child& child : element.GetChildren())
    {
        const std::string& text = child.element->GetText();
        if (child.name == "count")
        {
            // Capped as the packed sets cap their slot counts: every copy is a node made at once.
            rule->count = StringToInt(text);
            // Out-of-range counts are clamped rather than rejected, and the warning logs the value
            // as read before clamping: -5 becomes 0, and anything above kMaxCount becomes
            // kMaxCount.
            if (rule->count < 0 || rule->count > NodePrototype::kMaxCount)
            {
                *GetLog() << LogLevel::Warning << "Emitter rule: invalid count: " << rule->count << LogEnd();
                rule->count = rule->count < 0 ? 0 : NodePrototype::kMaxCount;
            }
        }
        else if (child.name == "optional")
        {
            // Only the child's presence matters and its text is ignored, so even a text of "false"
            // turns the flag on.
            rule->optional = true;
        }
        else if (child.name == "attached")
        {
            rule->attached = true;
        }
        else if (child.name == "spawnrate")
        {
            rule->spawnRate = StringToInt(text);
        }
        else if (child.name == "randomvelocity")
        {
            rule->randomVelocity = true;
            // An empty text still enables random velocity but keeps the rule's default range.
            if (!text.empty())
                rule->randomVelocityRange = StringToInt(text);
        }
        else if (child.name == "randomacceleration")
        {
            rule->randomAcceleration = true;
            if (!text.empty())
                rule->randomAccelerationRange = StringToInt(text);
        }
        else if (child.name == "sound")
        {
            // The sound is loaded at parse time, and whatever the sound manager returns is stored
            // without a check.
            rule->sound = SoundManager::Instance().LoadSound(text);
        }
        else if (child.name == "playlist")
        {
            rule->playList = SoundManager::Instance().LoadPlayList(text);
        }
    }
    return rule;
}

void ReadSpriteInfoElement(const XMLElement& element, SpriteInfo& info)
{
    for (const XMLElement::Child& child : element.GetChildren())
    {
        const std::string& name = child.name;
        const std::string& text = child.element->GetText();
        if (name == "width")
        {
            // Width also resets the bound width and centres the anchor, overriding any
            // "boundwidth" or "anchorx" read earlier: a width of 64 gives boundWidth 64 and
            // anchorX 32.
            info.width = StringToFloat(text);
            info.boundWidth = info.width;
            info.anchorX = info.width * 0.5f;
        }
        else if (name == "height")
        {
            info.height = StringToFloat(text);
            info.boundHeight = info.height;
            info.anchorY = info.height * 0.5f;
        }
        else if (name == "boundwidth")
        {
            info.boundWidth = StringToFloat(text);
        }
        else if (name == "boundheight")
        {
            info.boundHeight = StringToFloat(text);
        }
        else if (name == "colorappliestochild")
        {
            info.colorAppliesToChild = StringToBool(text);
        }
        else if (name == "textureoffsetx")
        {
            info.textureOffsetX = StringToFloat(text);
        }
        else if (name == "textureoffsety")
        {
            info.textureOffsetY = StringToFloat(text);
        }
        else if (name == "anchorx")
        {
            info.anchorX = StringToFloat(text);
        }
        else if (name == "anchory")
        {
            info.anchorY = StringToFloat(text);
        }
        else if (name == "fliphorizontal")
        {
            info.flipHorizontal = StringToBool(text);
        }
        else if (name == "flipvertical")
        {
            info.flipVertical = StringToBool(text);
        }
        else if (name.size() == 7 && name.compare(0, 6, "vertex") == 0 && name[6] >= '1' && name[6] <= '4')
        {
            // Only x and y are kept, because vertex offsets are two-dimensional; a missing axis is
            // 0.
            const Vector3 offset = ReadVectorElement(*child.element, Vector3(0.0f, 0.0f, 0.0f));
            info.offsets[name[6] - '1'] = Vector2(offset.x, offset.y);
        }
        else if (name == "color")
        {
            info.SetColor(StringToUnsigned32(text));
        }
        else if (name.size() == 6 && name.compare(0, 5, "color") == 0 && name[5] >= '1' && name[5] <= '4')
        {
            // "color2" writes colors[1]. The length and digit tests limit the index to 0 to 3, and
            // the plain "color" never reaches this branch because its length is 5.
            info.colors[name[5] - '1'] = StringToUnsigned32(text);
        }
    }
}

// No child is required here: each field is overwritten on its own, and fields without a child keep
// the values the caller passed in, which in NodeManager are the node's current animation.
void ReadAnimationElement(const XMLElement& element, SpriteAnimation& animation)
{
    for (const XMLElement::Child& child : element.GetChildren())
    {
        const std::string& name = child.name;
        const std::string& text = child.element->GetText();
        if (name == "enabled")
            animation.enabled = StringToBool(text);
        else if (name == "framebegin")
            animation.frameBegin = StringToInt(text);
        else if (name == "frameend")
            animation.frameEnd = StringToInt(text);
        else if (name == "currentframe")
            animation.currentFrame = StringToInt(text);
        else if (name == "fps")
            animation.fps = StringToInt(text);
        else if (name == "isplaying")
            animation.isPlaying = StringToBool(text);
        else if (name == "islooped")
            animation.isLooped = StringToBool(text);
        else if (name == "isforward")
            animation.isForward = StringToBool(text);
        else if (name == "swapdirection")
            animation.swapDirection = StringToBool(text);
    }
}
