#pragma once
// Billboard particles: emitted over time and in bursts from a shape along the object's +Z, moved by their speed and
// gravity, coloured by the start colour and an optional colour over lifetime. Random draws come from the system's
// own generator, seeded by `randomSeed` or (when 0) from the world's random on creation: runs repeat exactly.
#include <vector>

#include "platform/core/Random.h"
#include "platform/render/Gradient.h"
#include "platform/render/Particle.h"
#include "platform/render/RenderComponent.h"

namespace platform {

enum class ParticleShape { Point, Cone, Sphere, Box };

struct ParticleBurst {
    float time = 0;  // seconds into each cycle of `duration`
    int count = 10;
    void Fields(FieldVisitor& f) {
        f("time", time);
        f("count", count);
    }
};

class ParticleSystem : public RenderComponent {
    PR_COMPONENT(ParticleSystem)
public:
    void Fields(FieldVisitor& f) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    RenderKind renderKind() const override { return RenderKind::Particles; }
    void BuildDynamic(DynamicGeometry& out, const CameraState& camera) const override;
    Bounds worldBounds() const override;

    // Main
    float duration = 5;
    bool looping = true;
    bool playOnAwake = true;
    float startLifetime = 1.5f;
    float startSpeed = 3;
    float startSize = 0.3f;
    float randomness = 0;  // 0..1: lifetime, speed and size each vary by up to this fraction
    Color startColor = Color::White();
    float gravityModifier = 0;
    int maxParticles = 1000;
    bool worldSpace = true;
    int randomSeed = 0;
    // Emission
    float emissionRate = 10;  // particles per second
    std::vector<ParticleBurst> bursts;
    // Shape
    ParticleShape shape = ParticleShape::Cone;
    float shapeAngle = 25;     // cone half angle, degrees
    float shapeRadius = 0.1f;  // cone base / sphere radius
    Vec3 boxSize{1, 1, 1};
    // Over lifetime
    bool colorOverLifetimeEnabled = false;
    Gradient colorOverLifetime;
    float endSize = 1;  // size at the end of life as a multiple of the start size

    void Play();
    // Stops emitting; live particles finish their lives unless `clear`.
    void Stop(bool clear = false);
    void Clear() { particles_.clear(); }
    void Emit(int count);
    // From Play until Stop; after a non-looping cycle ends, until its last particle is gone.
    bool isPlaying() const { return playing_ || (!stopped_ && !particles_.empty()); }
    bool isEmitting() const { return playing_; }
    bool isStopped() const { return !isPlaying(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Copies up to `max` live particles; returns how many.
    int GetParticles(Particle* out, int max) const;
    float time() const { return cycleTime_; }

    // Advances the simulation (Update does this with the frame time).
    void Simulate(float dt);

private:
    void EmitOne();
    Mat4 emitterMatrix() const;

    std::vector<Particle> particles_;
    Random rng_;
    bool playing_ = false;
    bool stopped_ = true;  // Stop was called (or never played)
    float cycleTime_ = 0;
    float emitCarry_ = 0;
};

}  // namespace platform

PR_ENUM_NAMES(platform::ParticleShape, {"Point", 0}, {"Cone", 1}, {"Sphere", 2}, {"Box", 3});
