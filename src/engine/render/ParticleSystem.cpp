/*
 * Simulates a pool of particles on the CPU. Simulate measures the emitter's motion, ages and moves
 * the living particles, then emits by rate and by burst through EmitOne, which reads the motion
 * just measured. ColorOf, SizeOf and WorldBounds work out the current look from each particle's
 * age and change nothing. The random numbers come from one per-system sequence, so adding,
 * dropping or reordering Random01 calls changes every later particle of a seeded run.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/assets/FieldCodec.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/Scene.h"

namespace engine {

float ParticleSystem::Random01() {
    // xorshift32: small, fast and the same on every machine.
    _rng ^= _rng << 13;
    _rng ^= _rng >> 17;
    _rng ^= _rng << 5;
    // The top 24 bits fit a float exactly, so dividing by 2^24 gives a value from 0 up to but not
    // including 1. The state must never be 0, since the shifts would keep it there; SetRandomSeed
    // turns 0 into 1.
    return static_cast<float>(_rng >> 8) * (1.0f / 16777216.0f);
}

void ParticleSystem::Play() {
    // Only a stopped system starts a new cycle; after Pause, Play carries on from the same cycle
    // time. Forgetting the last position keeps distance covered while stopped from emitting
    // particles.
    if (!_playing) {
        _cycleTime = 0.0f;
        _emitDebt = 0.0f;
        _hasLastPosition = false;
    }
    _playing = true;
    _paused = false;
}

void ParticleSystem::Stop(bool clear) {
    _playing = false;
    _paused = false;
    if (clear) _particles.clear();
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne();
}

Color ParticleSystem::ColorOf(const Particle& q) const {
    // t runs from 0 at birth to 1 at death; a lifetime of zero counts as already at the end.
    const float t = q.lifetime > 0.0f ? Mathf::Clamp01(q.age / q.lifetime) : 1.0f;
    Color c = q.color * Color::Lerp(Color::White(), endTint, t);
    // Replaces the alpha from the product above, so that endAlpha and the tint's alpha both apply.
    // With endAlpha 0 and an opaque tint, a particle halfway through its life has half its
    // starting alpha.
    c.a = q.color.a * Mathf::LerpUnclamped(1.0f, endAlpha, t) * Mathf::LerpUnclamped(1.0f, endTint.a, t);
    return c;
}

float ParticleSystem::SizeOf(const Particle& q) const {
    const float t = q.lifetime > 0.0f ? Mathf::Clamp01(q.age / q.lifetime) : 1.0f;
    return q.size * Mathf::LerpUnclamped(1.0f, endSizeScale, t);
}

std::optional<Bounds> ParticleSystem::WorldBounds() const {
    if (_particles.empty()) return std::nullopt;
    const Matrix4x4 local = worldSpace ? Matrix4x4::Identity() : transform()->LocalToWorldMatrix();
    std::optional<Bounds> box;
    for (const Particle& q : _particles) {
        const float half = 0.5f * SizeOf(q);
        const Bounds b{worldSpace ? q.position : local.MultiplyPoint3x4(q.position), Vector3(half, half, half)};
        if (box) box->Encapsulate(b);
        else box = b;
    }
    return box;
}

void ParticleSystem::EmitOne(float back) {
    // At the limit the new particle is dropped before any random number is drawn; living ones are
    // never replaced.
    if (static_cast<int>(_particles.size()) >= std::max(0, maxParticles)) return;
    Particle p;
    Vector3 dir, offset;
    switch (shape) {
        case ParticleShape::Cone: {
            // Uniform over the spherical cap of the cone's half angle, about +Z.
            const float cosMax = std::cos(Mathf::Clamp(shapeAngle, 0.0f, 90.0f) * Mathf::Deg2Rad);
            // Equal steps in z cover equal areas of a sphere, so picking z evenly between cosMax
            // and 1 spreads directions evenly instead of crowding the axis. At 25 degrees cosMax
            // is about 0.906.
            const float cz = 1.0f - Random01() * (1.0f - cosMax);
            const float sz = std::sqrt(std::max(0.0f, 1.0f - cz * cz));
            const float phi = Random01() * 2.0f * Mathf::PI;
            dir = {sz * std::cos(phi), sz * std::sin(phi), cz};
            // The square root spreads starting points evenly over the disc; a plain random radius
            // would bunch them at the centre.
            const float r = shapeRadius * std::sqrt(Random01());
            const float a = Random01() * 2.0f * Mathf::PI;
            offset = {r * std::cos(a), r * std::sin(a), 0.0f};
            break;
        }
        case ParticleShape::Sphere:
        case ParticleShape::Hemisphere: {
            const float z = Random01() * 2.0f - 1.0f;
            const float phi = Random01() * 2.0f * Mathf::PI;
            const float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
            // Taking the absolute value folds the lower half of the sphere onto the upper, keeping
            // the spread even about +Z.
            dir = {s * std::cos(phi), s * std::sin(phi), shape == ParticleShape::Hemisphere ? std::fabs(z) : z};
            // The cube root does for a ball's volume what the square root does for a disc.
            offset = dir * (shapeRadius * std::cbrt(Random01()));
            break;
        }
    }
    // The floor keeps a lifetime positive even when the range is zero or negative.
    p.lifetime = std::max(1e-3f, startLifetimeMin + (startLifetimeMax - startLifetimeMin) * Random01());
    const float speed = startSpeedMin + (startSpeedMax - startSpeedMin) * Random01();
    p.size = std::max(0.0f, startSizeMin + (startSizeMax - startSizeMin) * Random01());
    p.color = Color::Lerp(startColor, startColor2, Random01());
    if (worldSpace) {
        const Quaternion rot = transform()->Rotation();
        // With back 0.25 the particle starts a quarter of the frame's motion behind the emitter,
        // and below it has already flown for a quarter of the frame time.
        p.position = transform()->Position() - _frameMotion * back + rot * offset;
        p.velocity = rot * dir * speed + _emitterVelocity * inheritVelocity;
        // Born part of a frame ago: it has flown that long already.
        const float age = back * _frameDt;
        if (age > 0.0f) {
            // Stays just short of the lifetime, so a short-lived particle is not born dead.
            p.age = std::min(age, 0.999f * p.lifetime);
            p.position += p.velocity * p.age;
        }
    } else {
        p.position = offset;
        p.velocity = dir * speed;
    }
    _particles.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    // Returning on a zero step also protects the division by dt below.
    if (_paused || dt <= 0.0f) return;
    // The emitter's own motion this frame, for inherited velocity and for spreading
    // this frame's particles along the path.
    const Vector3 here = transform()->Position();
    _frameMotion = _hasFramePosition ? here - _framePosition : Vector3{};
    _emitterVelocity = _frameMotion / dt;
    _framePosition = here;
    _hasFramePosition = true;
    _frameDt = dt;
    // Age and move what is alive; the dead are swapped out.
    const Vector3 gravity = Vector3{0.0f, -9.81f, 0.0f} * gravityModifier;
    // Exponential decay makes the loss independent of frame rate: drag 2 over half a second leaves
    // about 37% of the speed, however many steps it takes.
    const float dragFactor = drag > 0.0f ? std::exp(-drag * dt) : 1.0f;
    for (size_t i = 0; i < _particles.size();) {
        Particle& p = _particles[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last particle takes the dead one's place and i stays put, so the moved one is
            // still aged this frame. Order in the list is not kept.
            p = _particles.back();
            _particles.pop_back();
            continue;
        }
        p.velocity = (p.velocity + gravity * dt) * dragFactor;
        p.position += p.velocity * dt;
        ++i;
    }
    // Checked only after the particles have moved, so those alive after Stop finish their flight.
    if (!_playing) return;
    // Emission over time, over distance and in bursts (a burst fires when the cycle
    // clock passes its time).
    float count = std::max(0.0f, rateOverTime) * dt;
    const Vector3 pos = transform()->Position();
    if (rateOverDistance > 0.0f && _hasLastPosition) count += rateOverDistance * (pos - _lastEmitterPosition).Magnitude();
    _lastEmitterPosition = pos;
    _hasLastPosition = true;
    // Fractions carry over between frames: 40 per second at 0.02 s adds 0.8, so the first frame
    // emits none and the second, at 1.6, emits one and keeps 0.6.
    _emitDebt += count;
    const int n = static_cast<int>(_emitDebt);
    // Each particle gets its own slice of the frame with a random place in it: for n = 4, i = 1
    // falls between 0.25 and 0.5. Local particles move with the object and need no spreading.
    for (int i = 0; i < n; ++i) EmitOne(worldSpace ? (static_cast<float>(i) + Random01()) / static_cast<float>(n) : 0.0f);
    _emitDebt -= static_cast<float>(n);
    auto fire = [this](float from, float to) {
        // The range includes its start but not its end, so a burst on the border of two frames
        // fires once. One timed at or beyond the cycle length never fires.
        for (const Burst& b : bursts)
            if (b.time >= from && b.time < to) Emit(b.count);
    };
    const float cycle = std::max(duration, 1e-3f);
    const float end = _cycleTime + dt;
    if (end < cycle) {
        fire(_cycleTime, end);
        _cycleTime = end;
    } else {
        fire(_cycleTime, cycle);
        if (looping) {
            // Finishes the old cycle, then starts the next with the remainder: a 1 s cycle at 0.9
            // stepped by 0.2 fires 0.9 to 1, then 0 to 0.1.
            _cycleTime = std::fmod(end, cycle);
            fire(0.0f, _cycleTime);
        } else {
            _playing = false;
        }
    }
}

void ParticleSystem::OnEnable() {
    _hasFramePosition = false;  // no velocity from wherever it was before
    _frameMotion = _emitterVelocity = Vector3{};
    scene()->GetSystem<RenderWorld>().Add(this);
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    scene()->GetSystem<RenderWorld>().Remove(this);
    // Clearing also resets the playing state, so enabling again starts empty, and emits by itself
    // only with playOnAwake.
    Stop(true);
}

}  // namespace engine

using engine::ParticleBurst;
using engine::ParticleSystem;
ENGINE_REGISTER_RECORD(ParticleBurst) {
    t.Field("time", &ParticleBurst::time);
    t.Field("count", &ParticleBurst::count);
}

// Registers the settings only; the living particles, the clocks and the random state are left out.
ENGINE_REGISTER_COMPONENT(ParticleSystem) {
    t.Field("duration", &ParticleSystem::duration);
    t.Field("looping", &ParticleSystem::looping);
    t.Field("playOnAwake", &ParticleSystem::playOnAwake);
    t.Field("startLifetimeMin", &ParticleSystem::startLifetimeMin);
    t.Field("startLifetimeMax", &ParticleSystem::startLifetimeMax);
    t.Field("startSpeedMin", &ParticleSystem::startSpeedMin);
    t.Field("startSpeedMax", &ParticleSystem::startSpeedMax);
    t.Field("startSizeMin", &ParticleSystem::startSizeMin);
    t.Field("startSizeMax", &ParticleSystem::startSizeMax);
    t.Field("startColor", &ParticleSystem::startColor);
    t.Field("startColor2", &ParticleSystem::startColor2);
    t.Field("gravityModifier", &ParticleSystem::gravityModifier);
    t.Field("drag", &ParticleSystem::drag);
    t.Field("worldSpace", &ParticleSystem::worldSpace);
    t.Field("inheritVelocity", &ParticleSystem::inheritVelocity);
    t.Field("maxParticles", &ParticleSystem::maxParticles);
    t.Field("rateOverTime", &ParticleSystem::rateOverTime);
    t.Field("rateOverDistance", &ParticleSystem::rateOverDistance);
    t.Field("bursts", &ParticleSystem::bursts);
    t.Field("shape", &ParticleSystem::shape);
    t.Field("shapeAngle", &ParticleSystem::shapeAngle);
    t.Field("shapeRadius", &ParticleSystem::shapeRadius);
    t.Field("endSizeScale", &ParticleSystem::endSizeScale);
    t.Field("endAlpha", &ParticleSystem::endAlpha);
    t.Field("endTint", &ParticleSystem::endTint);
    t.Field("stretched", &ParticleSystem::stretched);
    t.Field("lengthScale", &ParticleSystem::lengthScale);
    t.Field("additive", &ParticleSystem::additive);
}
