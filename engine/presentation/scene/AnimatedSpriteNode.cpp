/*
 * Animates a sprite node by keyframes. It keeps a time-sorted list of keyframes, each of which may
 * carry a position, rotation, scale and colour. Four tracks record where each property's
 * interpolation started. UpdateKeyframes, run from Update, marks reached keyframes as passed and
 * restarts tracks at them, finds the next future keyframe for each property, and interpolates
 * toward it before the base node updates. A track start time of 0 means not started and
 * m_lastPassedTime of -1 means none passed; ShiftTime and UpdateKeyframes both keep these markers.
 */
#include "engine/presentation/scene/AnimatedSpriteNode.h"

#include <algorithm>

namespace {

/// One channel (shift 24, 16, 8 or 0) of an integer colour fade, truncated and clamped.
[[nodiscard]] uint32_t BlendChannel(uint32_t from, uint32_t to, int shift, int64_t done, int64_t total)
{
    const int64_t a = (from >> shift) & 0xFF;
    const int64_t b = (to >> shift) & 0xFF;
    // The fade uses integers, and the division truncates toward zero: from 0 to 255 with done 1 of
    // total 3 gives 85, and from 255 to 0 gives 255 - 85 = 170. The clamp keeps a done outside
    // 0..total from leaving 0..255.
    const int64_t value = std::clamp<int64_t>(a + (b - a) * done / total, 0, 255);
    return static_cast<uint32_t>(value) << shift;
}

[[nodiscard]] uint32_t BlendColor(uint32_t from, uint32_t to, int64_t done, int64_t total)
{
    // The channels sit at separate shifts, so OR-ing them rebuilds the ARGB value.
    return BlendChannel(from, to, 24, done, total) | BlendChannel(from, to, 16, done, total) |
           BlendChannel(from, to, 8, done, total) | BlendChannel(from, to, 0, done, total);
}

} // namespace

AnimatedSpriteNode::AnimatedSpriteNode(const AnimatedSpriteNode& other) : SpriteNode(other)
{
    // Each keyframe is deep-copied with its time and marked not passed, so the copy owns separate
    // keyframes and passes them again on its own.
    m_keyframes.reserve(other.m_keyframes.size());
    for (const IntrusivePtr<Keyframe>& keyframe : other.m_keyframes)
    {
        IntrusivePtr<Keyframe> copy = MakeIntrusive<Keyframe>(keyframe->GetTime());
        copy->CopyFrom(*keyframe);
        copy->SetPassed(false);
        m_keyframes.push_back(copy);
    }
    m_positionTrack.used = other.m_positionTrack.used;
    m_rotationTrack.used = other.m_rotationTrack.used;
    m_scaleTrack.used = other.m_scaleTrack.used;
    m_colorTrack.used = other.m_colorTrack.used;
}

IntrusivePtr<HierarchyNode> AnimatedSpriteNode::Clone(bool /*withEmitterRule*/) const
{
    IntrusivePtr<AnimatedSpriteNode> copy(new AnimatedSpriteNode(*this));
    copy->UpdateWorldTransform();
    copy->UpdateColors();
    return copy;
}

void AnimatedSpriteNode::ShiftTime(int64_t delta, bool children)
{
    // The unset markers (-1 passed time, 0 start time) are left alone so that shifting does not
    // turn them into real times.
    if (m_lastPassedTime != -1)
        m_lastPassedTime += delta;
    if (m_positionTrack.startTime != 0)
        m_positionTrack.startTime += delta;
    if (m_rotationTrack.startTime != 0)
        m_rotationTrack.startTime += delta;
    if (m_scaleTrack.startTime != 0)
        m_scaleTrack.startTime += delta;
    if (m_colorTrack.startTime != 0)
        m_colorTrack.startTime += delta;
    for (const IntrusivePtr<Keyframe>& keyframe : m_keyframes)
        keyframe->SetTime(keyframe->GetTime() + delta);
    SpriteNode::ShiftTime(delta, children);
}

void AnimatedSpriteNode::StartTracksAt(const Keyframe& keyframe)
{
    // Each property the keyframe carries restarts its track at the keyframe's time and value; a
    // property it lacks keeps its current track.
    const int64_t time = keyframe.GetTime();
    if (keyframe.HasPosition())
    {
        m_positionTrack.startTime = time;
        m_positionTrack.startValue = keyframe.GetPosition();
    }
    if (keyframe.HasRotation())
    {
        m_rotationTrack.startTime = time;
        m_rotationTrack.startValue = keyframe.GetRotation();
    }
    if (keyframe.HasScale())
    {
        m_scaleTrack.startTime = time;
        m_scaleTrack.startValue = keyframe.GetScale();
    }
    if (keyframe.HasColor())
    {
        m_colorTrack.startTime = time;
        m_colorTrack.startValue = keyframe.GetColor();
    }
}

void AnimatedSpriteNode::ApplyColor(uint32_t argb)
{
    // The colour goes through a copy of the sprite info, which is set and then applied back as a
    // whole.
    SpriteInfo info = GetSpriteInfo();
    info.SetColor(argb);
    ApplySpriteInfo(info);
}

void AnimatedSpriteNode::AddKeyframe(IntrusivePtr<Keyframe> keyframe)
{
    if (!keyframe)
        return;
    // A binary search over the time-sorted list keeps it sorted. A keyframe at a time already
    // present is merged into the stored one by CopyFrom instead of being inserted, so each time
    // has at most one keyframe; passing the stored object itself changes nothing.
    auto position = std::lower_bound(m_keyframes.begin(), m_keyframes.end(), keyframe->GetTime(),
                                     [](const IntrusivePtr<Keyframe>& k, int64_t time) { return k->GetTime() < time; });
    if (position != m_keyframes.end() && (*position)->GetTime() == keyframe->GetTime())
    {
        if (position->Get() != keyframe.Get())
            (*position)->CopyFrom(*keyframe);
    }
    else
    {
        m_keyframes.insert(position, keyframe);
    }

    // A keyframe at or before the current time takes effect at once: its tracks restart at it, and
    // each property it carries is set directly.
    if (keyframe->GetTime() <= m_currentTime)
    {
        StartTracksAt(*keyframe);
        if (keyframe->HasPosition())
            SetPosition(keyframe->GetPosition(), true);
        if (keyframe->HasRotation())
            SetRotation(keyframe->GetRotation(), true);
        if (keyframe->HasScale())
            SetScale(keyframe->GetScale(), true);
        if (keyframe->HasColor())
            ApplyColor(keyframe->GetColor());
    }
    UpdateTrackFlags();
}

void AnimatedSpriteNode::AddScaleKeyframe(bool on, const int64_t& time1, const int64_t& time2, const Vector2& scale1,
                                          const Vector2& scale2)
{
    if (on)
    {
        IntrusivePtr<Keyframe> first = MakeIntrusive<Keyframe>(time1);
        first->SetScale(scale1);
        AddKeyframe(first);
        IntrusivePtr<Keyframe> second = MakeIntrusive<Keyframe>(time2);
        second->SetScale(scale2);
        AddKeyframe(second);
    }
    else
    {
        ClearKeyframeProperty(PropertyScale);
    }
    UpdateTrackFlags();
}

void AnimatedSpriteNode::AddAlphaKeyframes(bool on, const int64_t& time1, const int64_t& time2, uint8_t alpha1,
                                           uint8_t alpha2)
{
    if (on)
    {
        IntrusivePtr<Keyframe> first = MakeIntrusive<Keyframe>(time1);
        // The colour is white with the given alpha, so alpha 0x80 gives 0x80FFFFFF; the two parts
        // share no bits, so adding them equals OR-ing them.
        first->SetColor((static_cast<uint32_t>(alpha1) << 24) + 0xFFFFFFu);
        AddKeyframe(first);
        IntrusivePtr<Keyframe> second = MakeIntrusive<Keyframe>(time2);
        second->SetColor((static_cast<uint32_t>(alpha2) << 24) + 0xFFFFFFu);
        AddKeyframe(second);
    }
    else
    {
        ClearKeyframeProperty(PropertyColor);
    }
    UpdateTrackFlags();
}

void AnimatedSpriteNode::ClearKeyframeProperty(int property)
{
    // The property is removed from every keyframe, and keyframes left empty or already passed are
    // then dropped; an unknown property changes no keyframe but still triggers the drop.
    for (const IntrusivePtr<Keyframe>& keyframe : m_keyframes)
    {
        switch (property)
        {
        case PropertyPosition: keyframe->ClearPosition(); break;
        case PropertyScale: keyframe->ClearScale(); break;
        case PropertyRotation: keyframe->ClearRotation(); break;
        case PropertyColor: keyframe->ClearColor(); break;
        default: break;
        }
    }
    DropPassedAndEmptyKeyframes();
}

void AnimatedSpriteNode::DropPassedAndEmptyKeyframes()
{
    std::erase_if(m_keyframes, [](const IntrusivePtr<Keyframe>& k) { return k->IsPassed() || k->IsEmpty(); });
}

void AnimatedSpriteNode::ResetKeyframes()
{
    m_keyframes.clear();
    m_lastPassedTime = -1;
    m_positionTrack = {};
    m_rotationTrack = {};
    m_scaleTrack = {};
    m_colorTrack = {};
}

bool AnimatedSpriteNode::HasFutureKeyframes() const
{
    // Only keyframes strictly after the timer count; one exactly at the current time counts as
    // reached.
    const int64_t now = GetTimerTime();
    return std::any_of(m_keyframes.begin(), m_keyframes.end(),
                       [now](const IntrusivePtr<Keyframe>& k) { return k->GetTime() > now; });
}

void AnimatedSpriteNode::UpdateTrackFlags()
{
    m_positionTrack.used = std::any_of(m_keyframes.begin(), m_keyframes.end(),
                                       [](const IntrusivePtr<Keyframe>& k) { return k->HasPosition(); });
    m_rotationTrack.used = std::any_of(m_keyframes.begin(), m_keyframes.end(),
                                       [](const IntrusivePtr<Keyframe>& k) { return k->HasRotation(); });
    m_scaleTrack.used = std::any_of(m_keyframes.begin(), m_keyframes.end(),
                                    [](const IntrusivePtr<Keyframe>& k) { return k->HasScale(); });
    m_colorTrack.used = std::any_of(m_keyframes.begin(), m_keyframes.end(),
                                    [](const IntrusivePtr<Keyframe>& k) { return k->HasColor(); });
    // An unused track's start time is zeroed so that the next UpdateKeyframes seeds it again from
    // the node's current value.
    if (!m_positionTrack.used)
        m_positionTrack.startTime = 0;
    if (!m_rotationTrack.used)
        m_rotationTrack.startTime = 0;
    if (!m_scaleTrack.used)
        m_scaleTrack.startTime = 0;
    if (!m_colorTrack.used)
        m_colorTrack.startTime = 0;
}

void AnimatedSpriteNode::Update()
{
    UpdateKeyframes();
}

void AnimatedSpriteNode::UpdateKeyframes()
{
    const int64_t now = GetTimerTime();
    // A track that has not started begins now from the node's current value; the colour track
    // takes the sprite info's first corner colour.
    if (m_positionTrack.startTime == 0)
    {
        m_positionTrack.startTime = now;
        m_positionTrack.startValue = GetPosition();
    }
    if (m_rotationTrack.startTime == 0)
    {
        m_rotationTrack.startTime = now;
        m_rotationTrack.startValue = GetRotation();
    }
    if (m_scaleTrack.startTime == 0)
    {
        m_scaleTrack.startTime = now;
        m_scaleTrack.startValue = GetScale();
    }
    if (m_colorTrack.startTime == 0)
    {
        m_colorTrack.startTime = now;
        m_colorTrack.startValue = GetSpriteInfo().colors[0];
    }

    const Keyframe* nextPosition = nullptr;
    const Keyframe* nextRotation = nullptr;
    const Keyframe* nextScale = nullptr;
    const Keyframe* nextColor = nullptr;
    // Keyframes are visited in time order. Those at or before m_lastPassedTime are marked passed.
    // Those after it and up to now restart their tracks, so the latest one wins, and they advance
    // m_lastPassedTime. For each property, the first future keyframe carrying it becomes its
    // target. The loop stops once all four targets are found, since every later keyframe is also
    // in the future.
    for (const IntrusivePtr<Keyframe>& keyframe : m_keyframes)
    {
        const int64_t time = keyframe->GetTime();
        if (time <= m_lastPassedTime)
        {
            keyframe->SetPassed(true);
        }
        else if (time > now)
        {
            if (keyframe->HasPosition() && !nextPosition)
                nextPosition = keyframe.Get();
            if (keyframe->HasRotation() && !nextRotation)
                nextRotation = keyframe.Get();
            if (keyframe->HasScale() && !nextScale)
                nextScale = keyframe.Get();
            if (keyframe->HasColor() && !nextColor)
                nextColor = keyframe.Get();
            if (nextPosition && nextRotation && nextScale && nextColor)
                break;
        }
        else
        {
            StartTracksAt(*keyframe);
            m_lastPassedTime = time;
            keyframe->SetPassed(true);
        }
    }

    // The share of the way from a track's start to its next keyframe; 1 once there is no way left.
    auto share = [now](int64_t start, int64_t next) {
        // With start 1000, next 1500 and now 1250 the share is 0.5; a next that is not after start
        // gives 1, which means the target value.
        return next > start ? static_cast<float>(now - start) / static_cast<float>(next - start) : 1.0f;
    };
    // An unused track leaves the node's property alone; a used track with no future target holds
    // its start value.
    if (m_positionTrack.used)
    {
        Vector3 value = m_positionTrack.startValue;
        if (nextPosition)
        {
            const float t = share(m_positionTrack.startTime, nextPosition->GetTime());
            const Vector3& to = nextPosition->GetPosition();
            value = Vector3(value.x + (to.x - value.x) * t, value.y + (to.y - value.y) * t, value.z + (to.z - value.z) * t);
        }
        SetPosition(value, true);
    }
    if (m_rotationTrack.used)
    {
        float value = m_rotationTrack.startValue;
        if (nextRotation)
            value = value + (nextRotation->GetRotation() - value) * share(m_rotationTrack.startTime, nextRotation->GetTime());
        SetRotation(value, true);
    }
    if (m_scaleTrack.used)
    {
        Vector2 value = m_scaleTrack.startValue;
        if (nextScale)
        {
            const float t = share(m_scaleTrack.startTime, nextScale->GetTime());
            const Vector2& to = nextScale->GetScale();
            value = Vector2(value.x + (to.x - value.x) * t, value.y + (to.y - value.y) * t);
        }
        SetScale(value, true);
    }
    if (m_colorTrack.used)
    {
        uint32_t value = m_colorTrack.startValue;
        if (nextColor)
        {
            // The colour is blended per channel in integers over the elapsed time; a target at or
            // before the track's start is taken as it is.
            const int64_t total = nextColor->GetTime() - m_colorTrack.startTime;
            value = total > 0 ? BlendColor(value, nextColor->GetColor(), now - m_colorTrack.startTime, total)
                              : nextColor->GetColor();
        }
        ApplyColor(value);
    }

    // Passed keyframes are removed only when cleanup is pending; otherwise they stay in the list,
    // marked.
    if (m_cleanupPending)
        DropPassedAndEmptyKeyframes();
    SpriteNode::Update();
}
