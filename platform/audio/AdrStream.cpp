/*
 * Lets callers control one voice on a device. The constructor registers the stream's own AdrVoice
 * with the device, and the destructor unregisters it, so that voice's address is registered only
 * while the stream exists. Every getter and setter takes the device's mutex, because the mixing
 * thread reads and advances the same fields.
 */
#include "platform/audio/AdrStream.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// A NaN from a caller's arithmetic would poison the whole mix; it leaves the setting as it was.
float Bounded(float value, float previous, float low, float high)
{
    // SetVolume(1.5) stores 1, and SetVolume(NaN) keeps the volume as it was.
    return std::isnan(value) ? previous : std::clamp(value, low, high);
}

} // namespace

AdrStream::AdrStream(AdrDevicePtr device, AdrSampleSourcePtr source)
    : m_device(std::move(device))
{
    // The source is set before Register, so the voice is complete when the mixing thread can first
    // see it.
    m_voice.source = std::move(source);
    m_device->Register(&m_voice);
}

AdrStream::~AdrStream()
{
    // m_device is destroyed only after this body runs, so the device still exists while the voice
    // is removed.
    m_device->Unregister(&m_voice);
}

void AdrStream::Play()
{
    std::lock_guard lock(m_device->m_mutex);
    // The position is left alone. A sound the mixer ended was already rewound to 0, so Play starts
    // it over.
    m_voice.playing = true;
}

void AdrStream::Stop()
{
    std::lock_guard lock(m_device->m_mutex);
    m_voice.playing = false;
    // Rewinding here makes the next Play start from the beginning.
    m_voice.position = 0.0;
}

bool AdrStream::IsPlaying() const
{
    std::lock_guard lock(m_device->m_mutex);
    return m_voice.playing;
}

void AdrStream::SetRepeat(bool repeat)
{
    std::lock_guard lock(m_device->m_mutex);
    m_voice.repeat = repeat;
}

bool AdrStream::GetRepeat() const
{
    std::lock_guard lock(m_device->m_mutex);
    return m_voice.repeat;
}

void AdrStream::SetVolume(float volume)
{
    std::lock_guard lock(m_device->m_mutex);
    m_voice.volume = Bounded(volume, m_voice.volume, 0.0f, 1.0f);
}

float AdrStream::GetVolume() const
{
    std::lock_guard lock(m_device->m_mutex);
    return m_voice.volume;
}

void AdrStream::SetPan(float pan)
{
    std::lock_guard lock(m_device->m_mutex);
    m_voice.pan = Bounded(pan, m_voice.pan, -1.0f, 1.0f);
}

float AdrStream::GetPan() const
{
    std::lock_guard lock(m_device->m_mutex);
    return m_voice.pan;
}

void AdrStream::SetPitchShift(float pitch)
{
    std::lock_guard lock(m_device->m_mutex);
    m_voice.pitch = Bounded(pitch, m_voice.pitch, kAdrMinPitch, kAdrMaxPitch);
}

float AdrStream::GetPitchShift() const
{
    std::lock_guard lock(m_device->m_mutex);
    return m_voice.pitch;
}

double AdrStream::GetPosition() const
{
    std::lock_guard lock(m_device->m_mutex);
    return m_voice.position;
}

AdrStreamPtr AdrOpenSound(const AdrDevicePtr& device, const AdrSampleSourcePtr& source, bool /*streaming*/)
{
    if (!device || !source)
        return nullptr;
    // The streaming flag is ignored; every stream reads the whole decoded source.
    return std::make_shared<AdrStream>(device, source);
}
