/*
 * Plays one sound file as a stack of audio-layer streams, so a sound can overlap itself up to the
 * stack size. Open resets the stack to one stream, while PushSound and SetStackSize add streams
 * that share the first stream's decoded samples. Play starts the first idle stream, subject to a
 * hold delay on the system timer. Each setter applies to the streams open at the call and stores
 * the value for its getter.
 */
#include "engine/presentation/sound/AudiereSound.h"

#include "engine/core/Core.h"
#include "engine/core/Log.h"
#include "engine/core/StringConversions.h"
#include "engine/presentation/sound/AudiereSoundDevice.h"
#include "platform/audio/AdrSampleSource.h"

#include <utility>

namespace {

// System-timer milliseconds, the clock that both Play's hold delay and the last play time use.
int64_t SystemTimeMs()
{
    return static_cast<int64_t>(Core::Instance().GetSystemTimer()->GetTime());
}

void LogError(const std::string& text)
{
    *GetLog() << LogLevel::Error << text << LogEnd();
}

} // namespace

AudiereSound::AudiereSound(IntrusivePtr<AudiereSoundDevice> device)
    : m_device(std::move(device))
{
}

AudiereSound::~AudiereSound() = default;

void AudiereSound::Open(const std::string& fileName)
{
    m_streams.clear();
    m_fileName = fileName;
    PushSound();
}

void AudiereSound::PushSound()
{
    const std::string path = NormalizeResourcePath(m_fileName);
    // Without an audio device no stream is opened, and the failure is logged below.
    const AdrDevicePtr& device = m_device ? m_device->GetAudioDevice() : AdrDevicePtr();
    AdrStreamPtr stream;
    if (device)
    {
        // Instances of one sound share its decoded samples: a stack costs one copy of the file.
        AdrSampleSourcePtr source = m_streams.empty() ? AdrOpenSampleSource(path.c_str(), AdrFileFormat::AutoDetect)
                                                      : m_streams.front()->GetSource();
        // A file that cannot be decoded gives no source, and so no stream.
        if (source)
            stream = AdrOpenSound(device, source, false);
    }
    if (!stream)
    {
        // Nothing is pushed on failure, so a caller can tell by the stack size staying the same.
        LogErrorAtLocation("Failed to create Audiere sound object from file \"" + m_fileName + "\".");
        return;
    }
    m_streams.push_back(std::move(stream));
}

bool AudiereSound::Play()
{
    const int64_t now = SystemTimeMs();
    // Refuses while the hold delay since the last start is still running. With the last start at
    // 1000 and a delay of 200, a call at 1100 gives false and a call at 1200 plays.
    if (m_lastPlayTime + m_holdDelay > now)
        return false;
    // Starts the first idle stream in stack order; when all are playing it gives false and the
    // last play time stays as it was.
    for (const AdrStreamPtr& stream : m_streams)
    {
        if (!stream->IsPlaying())
        {
            stream->Play();
            m_lastPlayTime = now;
            return true;
        }
    }
    return false;
}

bool AudiereSound::Stop()
{
    for (const AdrStreamPtr& stream : m_streams)
        stream->Stop();
    return true;
}

bool AudiereSound::IsPlaying()
{
    for (const AdrStreamPtr& stream : m_streams)
        if (stream->IsPlaying())
            return true;
    return false;
}

void AudiereSound::SetStackSize(unsigned n)
{
    // Zero empties the stack; a later SetStackSize can fill it again, because the file name is
    // kept.
    if (n == 0)
    {
        m_streams.clear();
        return;
    }
    // The stack only grows: a nonzero n at or below the current size leaves every stream as it is.
    if (m_fileName.empty())
    {
        LogError("Trying to set stack size of empty sound.");
        return;
    }
    // A stream that fails to open is logged and not added; stop there instead of trying forever.
    while (m_streams.size() < n)
    {
        const size_t before = m_streams.size();
        PushSound();
        if (m_streams.size() == before)
            break;
    }
}

unsigned AudiereSound::GetStackSize()
{
    return static_cast<unsigned>(m_streams.size());
}

void AudiereSound::SetRepeat(bool repeat)
{
    for (const AdrStreamPtr& stream : m_streams)
        stream->SetRepeat(repeat);
    m_repeat = repeat;
}

bool AudiereSound::GetRepeat()
{
    return m_repeat;
}

void AudiereSound::SetVolume(float volume)
{
    for (const AdrStreamPtr& stream : m_streams)
        stream->SetVolume(volume);
    m_volume = volume;
}

float AudiereSound::GetVolume()
{
    return m_volume;
}

void AudiereSound::SetPan(float pan)
{
    for (const AdrStreamPtr& stream : m_streams)
        stream->SetPan(pan);
    m_pan = pan;
}

void AudiereSound::SetVerticalPan(float /*pan*/)
{
    // The value is dropped, so GetVerticalPan keeps returning its initial 0.
    LogError("Audiere does not support vertical pan.");
}

float AudiereSound::GetPan()
{
    return m_pan;
}

float AudiereSound::GetVerticalPan()
{
    return m_verticalPan;
}

void AudiereSound::SetPitch(float pitch)
{
    for (const AdrStreamPtr& stream : m_streams)
        stream->SetPitchShift(pitch);
    m_pitch = pitch;
}

float AudiereSound::GetPitch()
{
    return m_pitch;
}

void AudiereSound::SetHoldDelay(int64_t ms)
{
    m_holdDelay = ms;
}

int64_t AudiereSound::GetHoldDelay()
{
    return m_holdDelay;
}
