#pragma once

#include "platform/audio/AdrMixer.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

class AdrStream;

/// An audio output and the voices it mixes. Output streams keep their device alive; the device mixes
/// on its own thread (SDL's audio callback, or a silent clock when there is no sound card), except a
/// "manual" device, which mixes only when its owner calls `Mix`.
class AdrDevice
{
public:
    /// How the mixed sound leaves the device.
    enum class EOutput
    {
        Sdl,    ///< The SDL audio device.
        Silent, ///< Nowhere, but voices advance in real time, so sounds still end.
        Manual, ///< Nowhere, and voices advance only through `Mix`.
    };

    ~AdrDevice();
    AdrDevice(const AdrDevice&) = delete;
    AdrDevice& operator=(const AdrDevice&) = delete;

    [[nodiscard]] EOutput GetOutput() const { return m_output; }
    /// Output frames per second.
    [[nodiscard]] int GetSampleRate() const { return m_sampleRate; }
    /// Why a device asked for sound output runs silent ("" when it plays, or was asked to be silent).
    [[nodiscard]] const std::string& GetOutputProblem() const { return m_outputProblem; }

    /// Mixes every playing voice into `out` (interleaved stereo floats), advancing them. Called by the
    /// output thread; tests call it on a manual device to step time by `out.size() / 2` frames.
    void Mix(std::span<float> out);

private:
    friend class AdrStream;
    friend std::shared_ptr<AdrDevice> AdrOpenDevice(const char* name, const char* parameters);

    AdrDevice(EOutput output, int sampleRate);
    void OpenSdlOutput();
    void StartSilentClock();
    void RunSilentClock();

    void Register(AdrVoice* voice);
    void Unregister(AdrVoice* voice);

    EOutput m_output;
    int m_sampleRate;
    std::string m_outputProblem;
    uint32_t m_sdlDevice = 0;
    bool m_sdlInitialised = false;

    // Guards the voices (their fields too) between the owner's thread and the mixing thread.
    std::mutex m_mutex;
    std::vector<AdrVoice*> m_voices;

    std::thread m_clockThread;
    std::mutex m_clockMutex;
    std::condition_variable m_clockWake;
    bool m_clockStop = false;
};

using AdrDevicePtr = std::shared_ptr<AdrDevice>;

/// Opens an output device. `name`: null or "" for the default device (see AdrSetDefaultDevice),
/// "sdl" for the system's sound output, "null" for a silent device whose sounds still run in real
/// time, "manual" for a device mixed only by explicit `Mix` calls. `parameters`: comma-separated
/// "key=value" pairs; "rate" sets the output frames per second (8000 to 192000, default 44100);
/// others are accepted and ignored. "sdl" falls back to silent output when the system has no usable
/// sound device (`GetOutputProblem` says why). Null for an unknown name.
[[nodiscard]] AdrDevicePtr AdrOpenDevice(const char* name = nullptr, const char* parameters = "");

/// Chooses what the default device name means for later AdrOpenDevice calls ("sdl" at start). Tests
/// select "manual" so that the engine's own device can be stepped by hand.
void AdrSetDefaultDevice(const std::string& name);
