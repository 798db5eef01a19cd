/*
 * Opens the audio layer's output once and makes AudiereSound objects that each hold a reference to
 * this device.
 */
#include "engine/presentation/sound/AudiereSoundDevice.h"

#include "engine/core/Log.h"
#include "engine/presentation/sound/AudiereSound.h"

AudiereSoundDevice::AudiereSoundDevice()
    : m_device(AdrOpenDevice(nullptr, "global=1"))
{
    IntrusivePtr<Log> log = GetLog();
    // A null device is logged as an error; a device that reports an output problem is only warned
    // about and kept.
    if (!m_device)
        *log << LogLevel::Error << "Failed to create Audiere audio device." << LogEnd();
    else if (!m_device->GetOutputProblem().empty())
        *log << LogLevel::Warning << "No sound output, the game runs silent: " << m_device->GetOutputProblem()
             << LogEnd();
}

AudiereSoundDevice::~AudiereSoundDevice() = default;

IntrusivePtr<Sound> AudiereSoundDevice::CreateSound(const Sound& original)
{
    // Only the file name and group are copied. A non-AudiereSound original yields an empty name,
    // so Open logs a failure and the copy has no streams.
    const auto* source = dynamic_cast<const AudiereSound*>(&original);
    IntrusivePtr<AudiereSound> sound(new AudiereSound(IntrusivePtr<AudiereSoundDevice>(this)));
    sound->Open(source ? source->GetFileName() : std::string());
    sound->SetGroup(original.GetGroup());
    return sound;
}

IntrusivePtr<Sound> AudiereSoundDevice::CreateSound(const std::string& fileName)
{
    IntrusivePtr<AudiereSound> sound(new AudiereSound(IntrusivePtr<AudiereSoundDevice>(this)));
    sound->Open(fileName);
    return sound;
}
