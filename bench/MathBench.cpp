// The table-driven sine and cosine against the precise ones on the same angles, measured in the same
// run: the ratio tells whether the table still pays for the per-frame rotation of scene nodes.
#include "engine/core/MathUtils.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

std::vector<float> Angles()
{
    std::vector<float> angles(256);
    for (size_t i = 0; i < angles.size(); ++i)
        angles[i] = -10.0f + 0.0789f * static_cast<float>(i);
    return angles;
}

void BM_FastSinCos(benchmark::State& state)
{
    const std::vector<float> angles = Angles();
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (float a : angles)
            sum += FastSin(a) + FastCos(a);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_FastSinCos);

void BM_PreciseSinCosBaseline(benchmark::State& state)
{
    const std::vector<float> angles = Angles();
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (float a : angles)
            sum += Sin(a) + Cos(a);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PreciseSinCosBaseline);

} // namespace
