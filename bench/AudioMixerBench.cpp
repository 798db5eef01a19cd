// Mixing 32 voices for one second of output against a plain copy of the same samples, measured in the
// same run: the "ratio_to_copy" counter says what resampling, panning and clamping cost over the
// memory traffic alone.
#include "platform/audio/AdrMixer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr int kVoices = 32;
constexpr int kOutputRate = 44100;

struct Fixture
{
    std::vector<AdrSampleSourcePtr> sources;
    std::vector<AdrVoice> voices;
    std::vector<AdrVoice*> voicePointers;
    std::vector<float> out = std::vector<float>(static_cast<size_t>(kOutputRate) * 2);

    Fixture()
    {
        for (int v = 0; v < kVoices; ++v)
        {
            // Mono and stereo tones at the common rates, a little more than a second long each.
            const int rate = v % 2 == 0 ? 44100 : 22050;
            const int channels = v % 3 == 0 ? 2 : 1;
            std::vector<float> samples(static_cast<size_t>(rate + 1000) * channels);
            for (size_t i = 0; i < samples.size(); ++i)
                samples[i] = 0.5f * std::sin(static_cast<float>(i) * 0.01f * static_cast<float>(v + 1));
            sources.push_back(std::make_shared<AdrSampleSource>(rate, channels, std::move(samples)));
        }
        voices.resize(kVoices);
        for (int v = 0; v < kVoices; ++v)
        {
            voices[v].source = sources[v];
            voices[v].pitch = 0.9f + 0.01f * static_cast<float>(v);
            voices[v].pan = -1.0f + 2.0f * static_cast<float>(v) / kVoices;
            voices[v].volume = 0.1f;
            voices[v].repeat = true;
            voicePointers.push_back(&voices[v]);
        }
    }

    void Mix()
    {
        for (AdrVoice& voice : voices)
        {
            voice.playing = true;
            voice.position = 0.0;
        }
        AdrMixVoices(voicePointers, out, kOutputRate);
        benchmark::DoNotOptimize(out.data());
    }

    // The baseline: every voice's samples for the same second copied into the output, no arithmetic.
    void Copy()
    {
        for (const AdrSampleSourcePtr& source : sources)
        {
            const size_t count = std::min(out.size(), source->GetSamples().size());
            std::memcpy(out.data(), source->GetSamples().data(), count * sizeof(float));
            benchmark::DoNotOptimize(out.data());
        }
    }
};

void BM_Mix32VoicesOneSecond(benchmark::State& state)
{
    Fixture fixture;
    using Clock = std::chrono::steady_clock;
    Clock::duration mixTime{};
    Clock::duration copyTime{};
    for (auto _ : state)
    {
        const auto start = Clock::now();
        fixture.Mix();
        const auto middle = Clock::now();
        fixture.Copy();
        mixTime += middle - start;
        copyTime += Clock::now() - middle;
    }
    state.counters["ratio_to_copy"] =
        static_cast<double>(mixTime.count()) / static_cast<double>(std::max<Clock::rep>(copyTime.count(), 1));
}
BENCHMARK(BM_Mix32VoicesOneSecond)->Unit(benchmark::kMillisecond);

void BM_Copy32VoicesOneSecondBaseline(benchmark::State& state)
{
    Fixture fixture;
    for (auto _ : state)
        fixture.Copy();
}
BENCHMARK(BM_Copy32VoicesOneSecondBaseline)->Unit(benchmark::kMillisecond);

} // namespace
