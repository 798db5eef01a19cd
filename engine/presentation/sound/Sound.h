#pragma once

#include "engine/core/RefCountedObject.h"

#include <cstdint>

/// Sound groups whose volume the sound manager sets as a whole.
enum ESoundGroup : int32_t
{
    SoundGroupEffects = 0,
    SoundGroupMusic = 1,
};

/// One sound file that may sound several times at once: a stack of instances, the first idle one
/// started on each play request, and a hold delay that refuses a new start too soon after the last.
/// Made by a SoundDevice; used on the main thread only.
class Sound : public RefCountedObject
{
public:
    ~Sound() override = default;

    /// Starts one instance; false when the hold delay has not passed or every instance plays.
    virtual bool Play() = 0;
    /// Stops every instance; true.
    virtual bool Stop() = 0;
    /// True while any instance plays.
    [[nodiscard]] virtual bool IsPlaying() = 0;
    /// Grows the stack to `n` instances (never shrinks it); 0 releases them all.
    virtual void SetStackSize(unsigned n) = 0;
    [[nodiscard]] virtual unsigned GetStackSize() = 0;
    /// Loops every instance.
    virtual void SetRepeat(bool repeat) = 0;
    [[nodiscard]] virtual bool GetRepeat() = 0;
    /// Volume factor, 0 to 1.
    virtual void SetVolume(float volume) = 0;
    [[nodiscard]] virtual float GetVolume() = 0;
    /// Left-right pan, -1 to 1.
    virtual void SetPan(float pan) = 0;
    virtual void SetVerticalPan(float pan) = 0;
    [[nodiscard]] virtual float GetPan() = 0;
    [[nodiscard]] virtual float GetVerticalPan() = 0;
    /// Pitch-shift factor, 1 unchanged.
    virtual void SetPitch(float pitch) = 0;
    [[nodiscard]] virtual float GetPitch() = 0;
    /// Milliseconds of the system timer that must pass between two starts.
    virtual void SetHoldDelay(int64_t ms) = 0;
    [[nodiscard]] virtual int64_t GetHoldDelay() = 0;

    /// The sound group (ESoundGroup), 0 unless the preload file says otherwise.
    [[nodiscard]] int32_t GetGroup() const { return m_group; }
    void SetGroup(int32_t group) { m_group = group; }

private:
    int32_t m_group = SoundGroupEffects;
};
