#pragma once

#include "engine/presentation/scene/Keyframe.h"
#include "engine/presentation/scene/SpriteNode.h"

#include <vector>

/// A sprite node that moves, turns, scales and fades along keyframes. Each of the four properties
/// has a track: it starts at the last keyframe passed (or at the node's value) and runs linearly
/// to the next keyframe that sets the property. Keyframes do not loop; after the last one every
/// track keeps its last value. Colours interpolate per channel in integers.
class AnimatedSpriteNode : public SpriteNode
{
public:
    /// Property numbers of ClearKeyframeProperty.
    enum EProperty
    {
        PropertyPosition = 0,
        PropertyScale = 1,
        PropertyRotation = 2,
        PropertyColor = 3,
    };

    AnimatedSpriteNode() = default;

    void Update() override;
    [[nodiscard]] IntrusivePtr<HierarchyNode> Clone(bool withEmitterRule) const override;
    void ShiftTime(int64_t delta, bool children) override;

    /// Inserts the keyframe (or lets the one with the same time take over its values); one whose
    /// time is already reached applies at once.
    void AddKeyframe(IntrusivePtr<Keyframe> keyframe);
    /// Scale keyframes at time1 and time2; off clears the scale of every keyframe.
    void AddScaleKeyframe(bool on, const int64_t& time1, const int64_t& time2, const Vector2& scale1,
                          const Vector2& scale2);
    /// A fade of white from alpha1 at time1 to alpha2 at time2; off clears every keyframe's colour.
    void AddAlphaKeyframes(bool on, const int64_t& time1, const int64_t& time2, uint8_t alpha1, uint8_t alpha2);
    /// Clears property `property` (EProperty) in every keyframe, then drops passed and empty ones.
    void ClearKeyframeProperty(int property);
    /// Drops every keyframe and stops every track.
    void ResetKeyframes();
    [[nodiscard]] bool HasFutureKeyframes() const;
    /// Each track's flag = some keyframe sets that property; a track without one stops.
    void UpdateTrackFlags();

    /// The keyframes in time order.
    [[nodiscard]] const std::vector<IntrusivePtr<Keyframe>>& GetKeyframes() const { return m_keyframes; }

protected:
    AnimatedSpriteNode(const AnimatedSpriteNode& other);

    /// The keyframe part of the update, then the sprite node's.
    void UpdateKeyframes();

private:
    template <class T>
    struct Track
    {
        int64_t startTime = 0;
        T startValue{};
        bool used = false;
    };

    /// Starts the tracks of every property `keyframe` sets at its time and value.
    void StartTracksAt(const Keyframe& keyframe);
    void DropPassedAndEmptyKeyframes();
    void ApplyColor(uint32_t argb);

    std::vector<IntrusivePtr<Keyframe>> m_keyframes;
    int64_t m_lastPassedTime = -1;
    Track<Vector3> m_positionTrack;
    Track<float> m_rotationTrack;
    Track<Vector2> m_scaleTrack;
    Track<uint32_t> m_colorTrack;
};
