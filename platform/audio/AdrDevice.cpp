/*
 * Opens an audio output and mixes registered voices into it. AdrOpenDevice chooses the output by
 * name ("manual", "null" or "sdl"; any other name gives no device), with a rate taken from the
 * parameters. SDL output pulls float stereo frames through SdlCallback. When SDL cannot start, the
 * device falls back to a silent clock thread that consumes frames at the same rate. Both paths end
 * in Mix, which holds m_mutex while AdrMixVoices fills the buffer, so Register and Unregister
 * never change the voice list in the middle of a mix.
 */
#include "platform/audio/AdrDevice.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kDefaultRate = 44100;
constexpr int kMinRate = 8000;
constexpr int kMaxRate = 192000;
constexpr Uint16 kSdlBufferFrames = 1024;
constexpr auto kSilentClockPeriod = std::chrono::milliseconds(10);

std::mutex g_defaultMutex;
std::string g_defaultDevice = "sdl";

std::string DefaultDeviceName()
{
    std::lock_guard lock(g_defaultMutex);
    return g_defaultDevice;
}

// "rate=22050,global=1" -> the rate, or the default when absent or out of range.
int ParseRate(const char* parameters)
{
    // Takes the first "rate=" pair whose value lies in 8000..192000: "rate=22050,global=1" gives
    // 22050, while "rate=abc" (strtol gives 0) or a missing pair gives 44100; the loop stops once
    // start passes the end.
    std::string text = parameters ? parameters : "";
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find(',', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string pair = text.substr(start, end - start);
        if (pair.rfind("rate=", 0) == 0)
        {
            const long rate = std::strtol(pair.c_str() + 5, nullptr, 10);
            if (rate >= kMinRate && rate <= kMaxRate)
                return static_cast<int>(rate);
        }
        start = end + 1;
    }
    return kDefaultRate;
}

void SdlCallback(void* userData, Uint8* stream, int length)
{
    auto* device = static_cast<AdrDevice*>(userData);
    // length is in bytes; dividing by sizeof(float) gives samples, two per stereo frame, matching
    // the AUDIO_F32SYS format requested.
    device->Mix({reinterpret_cast<float*>(stream), static_cast<size_t>(length) / sizeof(float)});
}

} // namespace

AdrDevice::AdrDevice(EOutput output, int sampleRate)
    : m_output(output)
    , m_sampleRate(sampleRate)
{
}

AdrDevice::~AdrDevice()
{
    // The SDL device is closed before the subsystem quits, which stops the callbacks; the clock
    // thread is told to stop under m_clockMutex and woken, so it does not wait out its period
    // before join.
    if (m_sdlDevice != 0)
        SDL_CloseAudioDevice(m_sdlDevice);
    if (m_sdlInitialised)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (m_clockThread.joinable())
    {
        {
            std::lock_guard lock(m_clockMutex);
            m_clockStop = true;
        }
        m_clockWake.notify_all();
        m_clockThread.join();
    }
}

void AdrDevice::OpenSdlOutput()
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    {
        m_outputProblem = std::string("SDL audio could not start: ") + SDL_GetError();
        return;
    }
    m_sdlInitialised = true;

    SDL_AudioSpec wanted{};
    wanted.freq = m_sampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = kSdlBufferFrames;
    wanted.callback = &SdlCallback;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts our float stereo to whatever the hardware takes.
    m_sdlDevice = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (m_sdlDevice == 0)
    {
        m_outputProblem = std::string("no sound device could be opened: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_sdlInitialised = false;
        return;
    }
    // Unpausing starts the callbacks; until then SDL asks for no frames.
    SDL_PauseAudioDevice(m_sdlDevice, 0);
}

void AdrDevice::StartSilentClock()
{
    m_clockThread = std::thread([this] { RunSilentClock(); });
}

// Stands in for a sound card: consumes mixed frames at the output rate so that sounds end on time.
void AdrDevice::RunSilentClock()
{
    using Clock = std::chrono::steady_clock;
    std::vector<float> scratch;
    const Clock::time_point start = Clock::now();
    uint64_t framesDone = 0;
    std::unique_lock lock(m_clockMutex);
    while (!m_clockStop)
    {
        m_clockWake.wait_for(lock, kSilentClockPeriod, [this] { return m_clockStop; });
        if (m_clockStop)
            break;
        const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
        // Due frames are counted from the start time, not per period, so rounding never drifts: at
        // 44100 Hz, 25000 µs gives 1102 and 35000 µs gives 1543, so that step mixes 441 frames.
        const uint64_t framesDue = static_cast<uint64_t>(elapsed) * static_cast<uint64_t>(m_sampleRate) / 1000000u;
        // After a long stall (a suspended machine) catch up by at most one second.
        const uint64_t frames = std::min<uint64_t>(framesDue - framesDone, static_cast<uint64_t>(m_sampleRate));
        framesDone = framesDue;
        // Two samples per stereo frame; whatever Mix writes here is thrown away.
        scratch.resize(static_cast<size_t>(frames) * 2);
        // The clock mutex is released during Mix so the destructor can set m_clockStop without
        // waiting for a mix to finish.
        lock.unlock();
        Mix(scratch);
        lock.lock();
    }
}

void AdrDevice::Mix(std::span<float> out)
{
    std::lock_guard lock(m_mutex);
    AdrMixVoices(m_voices, out, m_sampleRate);
}

void AdrDevice::Register(AdrVoice* voice)
{
    std::lock_guard lock(m_mutex);
    m_voices.push_back(voice);
}

void AdrDevice::Unregister(AdrVoice* voice)
{
    std::lock_guard lock(m_mutex);
    m_voices.erase(std::remove(m_voices.begin(), m_voices.end(), voice), m_voices.end());
}

AdrDevicePtr AdrOpenDevice(const char* name, const char* parameters)
{
    // A null or empty name uses the default, which is "sdl" unless AdrSetDefaultDevice has changed
    // it.
    std::string deviceName = name && *name ? name : DefaultDeviceName();
    const int rate = ParseRate(parameters);
    if (deviceName == "manual")
        return AdrDevicePtr(new AdrDevice(AdrDevice::EOutput::Manual, rate));
    if (deviceName == "null")
    {
        AdrDevicePtr device(new AdrDevice(AdrDevice::EOutput::Silent, rate));
        device->StartSilentClock();
        return device;
    }
    if (deviceName != "sdl")
        return nullptr;

    AdrDevicePtr device(new AdrDevice(AdrDevice::EOutput::Sdl, rate));
    device->OpenSdlOutput();
    // A failed SDL open still returns a device, switched to Silent with the clock running so
    // voices keep advancing; m_outputProblem keeps the reason.
    if (!device->m_outputProblem.empty())
    {
        device->m_output = AdrDevice::EOutput::Silent;
        device->StartSilentClock();
    }
    return device;
}

void AdrSetDefaultDevice(const std::string& name)
{
    std::lock_guard lock(g_defaultMutex);
    g_defaultDevice = name;
}
