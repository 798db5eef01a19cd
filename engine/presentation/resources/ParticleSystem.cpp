/*
 * Simulates sprite particles for one emitter, whose description is either read from a 128-byte
 * little-endian block or passed in directly. Particles live in a vector of kMaxParticles entries,
 * and only the first m_count of them are alive. m_age holds the emitter's state: -2 stopped, -1
 * running without end, otherwise seconds since Fire. Update runs Step either with the given time
 * or at a fixed step. Step ages, moves and removes particles, then emits new ones, carrying the
 * fractional part of the wanted count from step to step. Emit places new particles along the path
 * the emitter took since the last step, so MoveEmitter between updates spreads emission along that
 * path.
 */
#include "engine/presentation/resources/ParticleSystem.h"

#include <cmath>
#include <cstring>

namespace {

constexpr float kPi = 3.14159265358979323846f;

// The bytes are assembled little-endian whatever the host order, and memcpy reinterprets the bits
// without breaking aliasing rules; bytes 01 02 03 04 give bits 0x04030201.
float ReadFloat(const uint8_t* p)
{
    const uint32_t bits = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                          (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

int32_t ReadInt(const uint8_t* p)
{
    const uint32_t bits = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                          (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
    return static_cast<int32_t>(bits);
}

UtilityColor ReadColor(const uint8_t* p)
{
    // A colour takes 16 bytes: four consecutive floats.
    return {ReadFloat(p), ReadFloat(p + 4), ReadFloat(p + 8), ReadFloat(p + 12)};
}

} // namespace

bool ParticleSystemInfo::Read(const uint8_t* data, size_t size)
{
    // A short or null block returns false and leaves every field as it was.
    if (!data || size < kFileSize)
        return false;
    // The first four bytes are skipped; that field is replaced by the sprite pointer.
    emission = ReadInt(data + 4);
    lifetime = ReadFloat(data + 8);
    particleLifeMin = ReadFloat(data + 12);
    particleLifeMax = ReadFloat(data + 16);
    direction = ReadFloat(data + 20);
    spread = ReadFloat(data + 24);
    // A single byte holds the flag; the floats resume at offset 32.
    relative = data[28] != 0;
    speedMin = ReadFloat(data + 32);
    speedMax = ReadFloat(data + 36);
    gravityMin = ReadFloat(data + 40);
    gravityMax = ReadFloat(data + 44);
    radialAccelMin = ReadFloat(data + 48);
    radialAccelMax = ReadFloat(data + 52);
    tangentialAccelMin = ReadFloat(data + 56);
    tangentialAccelMax = ReadFloat(data + 60);
    sizeStart = ReadFloat(data + 64);
    sizeEnd = ReadFloat(data + 68);
    sizeVar = ReadFloat(data + 72);
    spinStart = ReadFloat(data + 76);
    spinEnd = ReadFloat(data + 80);
    spinVar = ReadFloat(data + 84);
    colorStart = ReadColor(data + 88);
    colorEnd = ReadColor(data + 104);
    colorVar = ReadFloat(data + 120);
    alphaVar = ReadFloat(data + 124);
    return true;
}

ParticleSystem::ParticleSystem(const std::string& fileName, Sprite* sprite, float fps)
    : m_hge(hgeCreate(HGE_VERSION)), m_fixedStep(fps != 0.0f ? 1.0f / fps : 0.0f), m_particles(kMaxParticles)
{
    uint32_t size = 0;
    void* data = m_hge->Resource_Load(fileName.c_str(), &size);
    // A short file is logged and leaves the default description, whose emission of 0 emits
    // nothing.
    if (data && !info.Read(static_cast<const uint8_t*>(data), size))
        m_hge->System_Log("Particle system %s: the file has %u bytes, its description needs %u", fileName.c_str(),
                          size, static_cast<unsigned>(ParticleSystemInfo::kFileSize));
    if (data)
        m_hge->Resource_Free(data);
    // The sprite is set even when reading failed, so Render still draws any particles.
    info.sprite = sprite;
}

ParticleSystem::ParticleSystem(const ParticleSystemInfo& description, float fps)
    : info(description), m_hge(hgeCreate(HGE_VERSION)), m_fixedStep(fps != 0.0f ? 1.0f / fps : 0.0f),
      m_particles(kMaxParticles)
{
}

ParticleSystem::ParticleSystem(const ParticleSystem& other) : m_hge(hgeCreate(HGE_VERSION))
{
    *this = other;
}

ParticleSystem& ParticleSystem::operator=(const ParticleSystem& other)
{
    if (this == &other)
        return *this;
    // The interface reference stays this system's own.
    info = other.info;
    m_fixedStep = other.m_fixedStep;
    m_accumulator = other.m_accumulator;
    m_age = other.m_age;
    m_emissionRemainder = other.m_emissionRemainder;
    m_previousLocation = other.m_previousLocation;
    m_location = other.m_location;
    m_offset = other.m_offset;
    m_count = other.m_count;
    m_boundingBox = other.m_boundingBox;
    m_boundsTracking = other.m_boundsTracking;
    m_particles = other.m_particles;
    return *this;
}

ParticleSystem::~ParticleSystem()
{
    m_hge->Release();
}

void ParticleSystem::Fire()
{
    // An endless system keeps age -1, which Step never advances; any other lifetime counts up from
    // 0.
    m_age = info.lifetime == -1.0f ? -1.0f : 0.0f;
    m_emissionRemainder = 0;
}

void ParticleSystem::StartAt(float x, float y)
{
    // Stopping first makes MoveEmitter see age -2 and set the previous location to the target, so
    // the first burst does not streak from the old position.
    Stop(false);
    MoveEmitter(x, y, false);
    Fire();
}

void ParticleSystem::Stop(bool killExisting)
{
    // Age -2 only halts emission; live particles keep moving unless killExisting drops them all at
    // once.
    m_age = -2;
    if (killExisting) {
        m_count = 0;
        m_boundingBox.Clear();
    }
}

void ParticleSystem::MoveEmitter(float x, float y, bool moveExisting)
{
    const UtilityVector target(x, y);
    if (moveExisting) {
        const UtilityVector shift = target - m_location;
        // Shifting particles and the previous location by the same amount moves the whole effect
        // rigidly, with no emission streak.
        for (int i = 0; i < m_count; ++i)
            m_particles[i].location += shift;
        m_previousLocation += shift;
    } else {
        // While running, the old location becomes the start of the path the next emission is
        // spread along; when stopped there is no path, so both ends are the target.
        m_previousLocation = m_age == -2.0f ? target : m_location;
    }
    m_location = target;
}

void ParticleSystem::Update(float seconds)
{
    if (m_fixedStep == 0.0f) {
        Step(seconds);
        return;
    }
    m_accumulator += seconds;
    if (m_accumulator >= m_fixedStep) {
        // Example: with a step of 1/60 s and 0.04 s gathered, one step runs and about 0.0067 s
        // carries over.
        Step(m_fixedStep);
        // At most one step per call; what remains stays below one step.
        m_accumulator = std::fmod(m_accumulator, m_fixedStep);
    }
}

void ParticleSystem::Step(float dt)
{
    if (m_age >= 0) {
        m_age += dt;
        // Reaching the lifetime stops emission; an endless emitter stays at -1 and never gets
        // here.
        if (m_age >= info.lifetime)
            m_age = -2;
    }
    if (m_boundsTracking)
        m_boundingBox.Clear();

    for (int i = 0; i < m_count;) {
        Particle& particle = m_particles[i];
        particle.age += dt;
        if (particle.age >= particle.terminalAge) {
            // Swap removal keeps the live particles packed at the front; i does not advance, so
            // the moved particle is handled in this place.
            particle = m_particles[--m_count];
            continue; // the moved particle is processed in this place
        }
        // Radial points from the emitter to the particle, and tangential is that direction turned
        // by a quarter turn.
        UtilityVector radial = particle.location - m_location;
        radial.Normalize();
        const UtilityVector tangential(-radial.y, radial.x);
        const UtilityVector acceleration = radial * particle.radialAccel + tangential * particle.tangentialAccel;
        particle.velocity += acceleration * dt;
        particle.velocity.y += particle.gravity * dt;
        particle.location += particle.velocity;
        particle.spin += particle.spinDelta * dt;
        particle.size += particle.sizeDelta * dt;
        particle.color += particle.colorDelta * dt;
        if (m_boundsTracking)
            m_boundingBox.Encapsulate(particle.location.x, particle.location.y);
        ++i;
    }

    if (m_age != -2.0f) {
        // Example: 100 per second at dt 0.016 wants 1.6, emits 2 and carries -0.4; the next step
        // wants 1.2, emits 1 and carries 0.2.
        const float wanted = dt * static_cast<float>(info.emission) + m_emissionRemainder;
        const long count = std::lround(wanted);
        m_emissionRemainder = wanted - static_cast<float>(count);
        if (count > 0)
            Emit(static_cast<int>(count < kMaxParticles ? count : kMaxParticles));
    }
    // The next step's emission path starts from here.
    m_previousLocation = m_location;
}

void ParticleSystem::Emit(int count)
{
    // Emission stops early once the pool is full.
    for (int n = 0; n < count && m_count < kMaxParticles; ++n) {
        Particle& p = m_particles[m_count++];
        p.age = 0;
        p.terminalAge = m_hge->Random_Float(info.particleLifeMin, info.particleLifeMax);
        // A random point on the segment the emitter moved along, plus up to 2 units of jitter on
        // each axis.
        p.location = m_previousLocation + (m_location - m_previousLocation) * m_hge->Random_Float(0, 1);
        p.location.x += m_hge->Random_Float(-2, 2);
        p.location.y += m_hge->Random_Float(-2, 2);
        // The spread is centred on the direction, offset by a quarter turn; relative mode adds the
        // angle of the emitter's movement.
        float angle = info.direction - kPi / 2 + m_hge->Random_Float(0, info.spread) - info.spread / 2;
        if (info.relative)
            angle += (m_previousLocation - m_location).Angle() + kPi / 2;
        p.velocity = UtilityVector(std::cos(angle), std::sin(angle)) * m_hge->Random_Float(info.speedMin, info.speedMax);
        p.gravity = m_hge->Random_Float(info.gravityMin, info.gravityMax);
        p.radialAccel = m_hge->Random_Float(info.radialAccelMin, info.radialAccelMax);
        p.tangentialAccel = m_hge->Random_Float(info.tangentialAccelMin, info.tangentialAccelMax);
        // Start values are drawn between the start and a var-weighted point toward the end, and
        // each delta is set so the value reaches its end value at terminalAge.
        p.size = m_hge->Random_Float(info.sizeStart, info.sizeStart + (info.sizeEnd - info.sizeStart) * info.sizeVar);
        p.sizeDelta = (info.sizeEnd - p.size) / p.terminalAge;
        p.spin = m_hge->Random_Float(info.spinStart, info.spinStart + (info.spinEnd - info.spinStart) * info.spinVar);
        p.spinDelta = (info.spinEnd - p.spin) / p.terminalAge;
        const UtilityColor& from = info.colorStart;
        const UtilityColor& to = info.colorEnd;
        p.color.r = m_hge->Random_Float(from.r, from.r + (to.r - from.r) * info.colorVar);
        p.color.g = m_hge->Random_Float(from.g, from.g + (to.g - from.g) * info.colorVar);
        p.color.b = m_hge->Random_Float(from.b, from.b + (to.b - from.b) * info.colorVar);
        p.color.a = m_hge->Random_Float(from.a, from.a + (to.a - from.a) * info.alphaVar);
        p.colorDelta.r = (to.r - p.color.r) / p.terminalAge;
        p.colorDelta.g = (to.g - p.color.g) / p.terminalAge;
        p.colorDelta.b = (to.b - p.color.b) / p.terminalAge;
        p.colorDelta.a = (to.a - p.color.a) / p.terminalAge;
        if (m_boundsTracking)
            m_boundingBox.Encapsulate(p.location.x, p.location.y);
    }
}

void ParticleSystem::Render()
{
    Sprite* sprite = info.sprite;
    if (!sprite)
        return;
    // The sprite may be shared, so its colour is saved and restored after each particle has been
    // tinted.
    const uint32_t before = sprite->GetColor(0);
    for (int i = 0; i < m_count; ++i) {
        const Particle& p = m_particles[i];
        sprite->SetColor(p.color.GetARGB());
        // Rotation is spin times age, and size is the scale factor.
        sprite->RenderTransformed(p.location.x + m_offset.x, p.location.y + m_offset.y, p.spin * p.age, p.size);
    }
    sprite->SetColor(before);
}
