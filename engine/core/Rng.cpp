#include "engine/core/Rng.h"

#include <random>

Rng::Rng()
{
    SetSeed(0);
}

void Rng::SetSeed(uint32_t seed)
{
    // A zero seed asks for an unpredictable start; the runtime's rand() would repeat the same
    // sequence on every run, so draw from the system's random source instead.
    while (seed == 0)
        seed = std::random_device()();
    m_seed = seed;
}

int32_t Rng::Next()
{
    ++m_callCount;
    m_seed = m_seed * 214013u + 2531011u;
    return static_cast<int32_t>((m_seed >> 16) & 32767u);
}

float Rng::NextFloat()
{
    const int32_t value = Next() % 1000000;
    return static_cast<float>(value) * 1e-6f;
}
