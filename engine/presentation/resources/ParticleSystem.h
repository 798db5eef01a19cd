#pragma once

#include "engine/presentation/resources/Rect.h"
#include "engine/presentation/resources/Sprite.h"
#include "engine/presentation/resources/UtilityMath.h"

#include <string>
#include <cstddef>
#include <vector>

/// The description of a particle system: the first 128 bytes of a particle file (little-endian,
/// 32-bit floats), the first field replaced by the particle sprite.
struct ParticleSystemInfo {
    Sprite* sprite = nullptr; ///< Not owned.
    int emission = 0;         ///< Particles per second.
    float lifetime = 0;       ///< Seconds; -1 = endless.
    float particleLifeMin = 0;
    float particleLifeMax = 0;
    float direction = 0; ///< Radians.
    float spread = 0;
    bool relative = false; ///< Direction taken relative to the emitter's movement.
    float speedMin = 0;
    float speedMax = 0;
    float gravityMin = 0;
    float gravityMax = 0;
    float radialAccelMin = 0;
    float radialAccelMax = 0;
    float tangentialAccelMin = 0;
    float tangentialAccelMax = 0;
    float sizeStart = 0;
    float sizeEnd = 0;
    float sizeVar = 0;
    float spinStart = 0;
    float spinEnd = 0;
    float spinVar = 0;
    UtilityColor colorStart;
    UtilityColor colorEnd;
    float colorVar = 0;
    float alphaVar = 0;

    static constexpr size_t kFileSize = 128;
    /// Reads the 128-byte block; false when fewer bytes are given.
    [[nodiscard]] bool Read(const uint8_t* data, size_t size);
};

struct Particle {
    UtilityVector location;
    UtilityVector velocity;
    float gravity = 0;
    float radialAccel = 0;
    float tangentialAccel = 0;
    float spin = 0;
    float spinDelta = 0;
    float size = 0;
    float sizeDelta = 0;
    UtilityColor color;
    UtilityColor colorDelta;
    float age = 0;
    float terminalAge = 0;
};

/// An emitter of up to 500 sprite particles. Uses the graphics layer's random numbers.
class ParticleSystem
{
public:
    static constexpr int kMaxParticles = 500;

    /// Reads the description from a particle file. A missing file, or one shorter than its 128-byte
    /// block, is logged and leaves a system that emits nothing.
    ParticleSystem(const std::string& fileName, Sprite* sprite, float fps = 0.0f);
    ParticleSystem(const ParticleSystemInfo& info, float fps = 0.0f);
    ParticleSystem(const ParticleSystem& other);
    ParticleSystem& operator=(const ParticleSystem& other);
    ~ParticleSystem();

    void Render();
    void FireAt(float x, float y) { StartAt(x, y); }
    void StartAt(float x, float y);
    void Fire();
    void Stop(bool killExisting = false);
    /// With a fixed frame rate, runs at most one step once a step's time has gathered; without,
    /// one step of `seconds`.
    void Update(float seconds);
    void MoveEmitter(float x, float y, bool moveExisting = false);
    void Transpose(float x, float y) { m_offset = UtilityVector(x, y); }
    void TrackBoundingBox(bool track) { m_boundsTracking = track; }

    [[nodiscard]] int GetParticlesAlive() const { return m_count; }
    [[nodiscard]] float GetAge() const { return m_age; }
    void GetPosition(float& x, float& y) const
    {
        x = m_location.x;
        y = m_location.y;
    }
    [[nodiscard]] const Rect& GetBoundingBox() const { return m_boundingBox; }
    [[nodiscard]] const Particle& GetParticle(int index) const { return m_particles[index]; }

    ParticleSystemInfo info;

private:
    void Step(float dt);
    void Emit(int count);

    HGE* m_hge = nullptr;
    float m_fixedStep = 0;
    float m_accumulator = 0;
    float m_age = -2;
    float m_emissionRemainder = 0;
    UtilityVector m_previousLocation;
    UtilityVector m_location;
    UtilityVector m_offset;
    int m_count = 0;
    Rect m_boundingBox;
    bool m_boundsTracking = false;
    std::vector<Particle> m_particles;
};
