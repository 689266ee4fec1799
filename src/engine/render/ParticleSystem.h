#pragma once
// Small particle effects: sprays of dirt and sparks. Particles are emitted from a cone,
// sphere or hemisphere around the object (continuously, per distance moved, in bursts
// or on request), may carry along a share of the emitter's own velocity, fly with
// gravity and drag, shrink, fade and change colour over their life, and are drawn as
// soft round camera-facing sprites (or stretched along their velocity). Particles
// emitted by rate while the emitter moves are spread along the path it took during
// the frame, so a fast emitter leaves a continuous spray rather than one clump a frame.
// Simulated every frame by the scene's RenderWorld with game time, headless too; each
// system has its own seeded random sequence, so runs repeat exactly and the shared
// Random is left alone.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/assets/FieldCodec.h"
#include "engine/core/Color.h"
#include "engine/core/Vector3.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Behaviour.h"

namespace engine {

enum class ParticleShape { Cone, Sphere, Hemisphere };
ENGINE_ENUM(ParticleShape, Cone, Sphere, Hemisphere)

/// A number of particles emitted at once, a time into each emission cycle.
struct ParticleBurst {
    ENGINE_RECORD(ParticleBurst)
    float time = 0.0f;  ///< s after Play (within each cycle when looping)
    int count = 10;
};

class ParticleSystem : public Behaviour {
public:
    ENGINE_COMPONENT(ParticleSystem)

    struct Particle {
        Vector3 position;   ///< world space (or local, when !worldSpace)
        Vector3 velocity;   ///< m/s
        float age = 0.0f;
        float lifetime = 1.0f;
        float size = 0.1f;  ///< m, at birth
        Color color;
    };
    using Burst = ParticleBurst;

    // ---- main ----
    float duration = 1.0f;             ///< s of one emission cycle
    bool looping = true;
    bool playOnAwake = true;           ///< Play when enabled
    float startLifetimeMin = 0.4f, startLifetimeMax = 0.8f;  ///< s
    float startSpeedMin = 2.0f, startSpeedMax = 4.0f;        ///< m/s
    float startSizeMin = 0.06f, startSizeMax = 0.14f;        ///< m
    Color startColor = Color::White();   ///< each particle picks between startColor and startColor2
    Color startColor2 = Color::White();
    float gravityModifier = 1.0f;      ///< share of world gravity (9.81 m/s^2 down)
    float drag = 0.0f;                 ///< 1/s, velocity loss
    bool worldSpace = true;            ///< particles stay where emitted when the object moves
    float inheritVelocity = 0.0f;      ///< share of the emitter's velocity a new particle starts with (world space only)
    int maxParticles = 256;
    // ---- emission ----
    float rateOverTime = 40.0f;        ///< particles per second while playing
    float rateOverDistance = 0.0f;     ///< particles per metre the object moves while playing
    std::vector<Burst> bursts;
    // ---- shape ----
    ParticleShape shape = ParticleShape::Cone;
    float shapeAngle = 25.0f;          ///< degrees, cone half angle about the object's +Z
    float shapeRadius = 0.05f;         ///< m, radius of the emitting disc or sphere
    // ---- over lifetime ----
    float endSizeScale = 0.3f;         ///< size at death relative to birth
    float endAlpha = 0.0f;             ///< alpha at death relative to birth
    Color endTint = Color::White();    ///< colour at death relative to birth (multiplied; white keeps the colour)
    // ---- look ----
    bool stretched = false;            ///< stretch along velocity (sparks)
    float lengthScale = 0.05f;         ///< s of travel a stretched particle spans
    bool additive = false;             ///< adds light (sparks) instead of covering

    /// Starts (or restarts after Stop) emitting; particles already alive live on.
    void Play();
    /// Stops emitting; with clear also removes the particles alive now.
    void Stop(bool clear = false);
    void Pause() { _paused = true; }
    /// Removes every particle.
    void Clear() { _particles.clear(); }
    /// Emits count particles now, playing or not.
    void Emit(int count);
    /// Between Play and Stop (a finished non-looping system stops by itself).
    bool IsPlaying() const { return _playing && !_paused; }
    bool IsPaused() const { return _paused; }
    /// Emitting or with particles alive.
    bool IsAlive() const { return IsPlaying() || !_particles.empty(); }
    int ParticleCount() const { return static_cast<int>(_particles.size()); }
    const std::vector<Particle>& Particles() const { return _particles; }
    /// Reseeds this system's random sequence.
    void SetRandomSeed(uint32_t seed) { _rng = seed ? seed : 1u; }
    /// Advances by dt seconds (RenderWorld calls it every frame).
    void Simulate(float dt);
    /// The emitter's velocity over the last simulated frame (m/s, world); zero before
    /// its second frame.
    Vector3 EmitterVelocity() const { return _emitterVelocity; }
    /// Colour of particle q as drawn now: start colour times the tint over its life,
    /// alpha faded toward endAlpha.
    Color ColorOf(const Particle& q) const;
    /// Size of particle q as drawn now (m).
    float SizeOf(const Particle& q) const;
    /// World-space box around the live particles as drawn now (each one's size about
    /// its centre); none without particles.
    std::optional<Bounds> WorldBounds() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    float Random01();
    /// One particle; back is the share of the last frame's motion it was born before
    /// the emitter's current position (0: here and now).
    void EmitOne(float back = 0.0f);

    std::vector<Particle> _particles;
    uint32_t _rng = 0x9E3779B9u;
    float _cycleTime = 0.0f;
    float _emitDebt = 0.0f;
    Vector3 _lastEmitterPosition;
    bool _hasLastPosition = false;
    Vector3 _framePosition;           // emitter position at the last Simulate
    Vector3 _frameMotion;             // its move during that frame
    float _frameDt = 0.0f;
    bool _hasFramePosition = false;
    Vector3 _emitterVelocity;
    bool _playing = false;
    bool _paused = false;
};

}  // namespace engine
