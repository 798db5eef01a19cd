#pragma once

#include <cstdint>

/// The deterministic random generator of the battle map. Its sequence is shared with the game server:
/// the client generates the map from the server's seed and must draw exactly the same numbers, so the
/// formulas here must never change.
class Rng
{
public:
    /// Call counter 0, then SetSeed(0): an unpredictable start.
    Rng();

    /// Takes `seed` as the next state; 0 is replaced by an unpredictable non-zero value.
    void SetSeed(uint32_t seed);

    /// The current state (after the last draw); the map's generation check value.
    [[nodiscard]] uint32_t GetSeed() const { return m_seed; }

    /// The number of Next draws made so far (NextFloat counts as one).
    [[nodiscard]] uint32_t GetCallCount() const { return m_callCount; }

    /// seed = seed * 214013 + 2531011 (mod 2^32); returns bits 16..30 of the new seed (0..32767).
    int32_t Next();

    /// (Next() mod 1000000) * 1e-6 in single precision. Always in [0, 0.032767], never rescaled: the map
    /// generator compares these draws with the prototypes' chances exactly as the server does.
    float NextFloat();

private:
    uint32_t m_callCount = 0;
    uint32_t m_seed = 0;
};
