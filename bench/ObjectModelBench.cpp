// Copying an IntrusivePtr against copying a std::shared_ptr of the same object, measured in the same
// run: the ratio tells whether plain (non-atomic) counting keeps its edge on this machine.
#include "engine/core/IntrusivePtr.h"
#include "engine/core/RefCountedObject.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

struct Payload : RefCountedObject
{
    int m_value = 1;
};

void BM_IntrusivePtrCopy(benchmark::State& state)
{
    IntrusivePtr<Payload> source(new Payload);
    std::vector<IntrusivePtr<Payload>> copies(64);
    for (auto _ : state)
    {
        for (auto& copy : copies)
            copy = source;
        benchmark::DoNotOptimize(copies.data());
        for (auto& copy : copies)
            copy.Reset();
    }
}
BENCHMARK(BM_IntrusivePtrCopy);

void BM_SharedPtrCopyBaseline(benchmark::State& state)
{
    auto source = std::make_shared<int>(1);
    std::vector<std::shared_ptr<int>> copies(64);
    for (auto _ : state)
    {
        for (auto& copy : copies)
            copy = source;
        benchmark::DoNotOptimize(copies.data());
        for (auto& copy : copies)
            copy.reset();
    }
}
BENCHMARK(BM_SharedPtrCopyBaseline);

} // namespace
