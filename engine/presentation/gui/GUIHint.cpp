/*
 * Builds hint nodes: the text over a translucent box, optionally fading in. The fade's delay is
 * one shared setting that each hint reads when it is built.
 */
#include "engine/presentation/gui/GUIHint.h"

#include "engine/presentation/scene/Keyframe.h"
#include "engine/presentation/scene/Node.h"
#include "engine/presentation/scene/SpriteInfo.h"
#include "engine/presentation/text/TextBuilder.h"

namespace {

constexpr int kHintLayer = 101;
constexpr uint32_t kHintBoxColor = 0xAA000000u;
constexpr int64_t kHintFadeTime = 100;

// A function-local static shared by all callers; a change affects only hints built after it.
int& HintDelay()
{
    static int delay = 0;
    return delay;
}

} // namespace

void SetHintDelay(int milliseconds)
{
    HintDelay() = milliseconds;
}

int GetHintDelay()
{
    return HintDelay();
}

IntrusivePtr<Node> CreateHintNode(const std::string& text, Vector2& size, bool fade)
{
    IntrusivePtr<Node> node = MakeIntrusive<Node>();
    (void)BuildTextNode(text, node, 0, 0xFFFFFFFFu, -1, 0xFF000000u);
    Vector2 min;
    Vector2 max;
    node->GetBounds(min, max);
    // size is the text's bounding box. For empty text no box is added, and size is whatever bounds
    // the empty node reports.
    size = Vector2(max.x - min.x, max.y - min.y);

    if (!text.empty())
    {
        // The box reaches 5 units beyond the text on each side.
        IntrusivePtr<Node> box = MakeIntrusive<Node>();
        SpriteInfo info;
        // Example: text 80 by 20 gives a box 90 by 30, offset by the 5,5 anchor so it reaches 5
        // units beyond each edge.
        info.Set(size.x + 10.0f, size.y + 10.0f, size.x + 10.0f, size.y + 10.0f);
        info.anchorX = 5.0f;
        info.anchorY = 5.0f;
        info.SetColor(kHintBoxColor);
        box->ApplySpriteInfo(info);
        box->SetLayer(node->GetLayer(), false);
        box->SetPosition(Vector3(0.0f, 0.0f, 0.01f), true);
        node->AddChild(box);
    }

    if (fade)
    {
        // With a delay of 500, the node stays transparent until now + 500, holds transparent white
        // at that keyframe, and is opaque white at now + 600.
        node->SetAlpha(0);
        const int64_t now = node->GetTimerTime();
        IntrusivePtr<Keyframe> start = MakeIntrusive<Keyframe>(now + HintDelay());
        start->SetColor(0x00FFFFFFu);
        node->AddKeyframe(start);
        IntrusivePtr<Keyframe> end = MakeIntrusive<Keyframe>(now + HintDelay() + kHintFadeTime);
        end->SetColor(0xFFFFFFFFu);
        node->AddKeyframe(end);
    }
    node->SetLayer(kHintLayer, true);
    return node;
}
