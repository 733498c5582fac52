/*
 * Simulates particles on the CPU and turns them into camera-facing quads. Each Update ages and
 * moves the living particles first, then emits new ones from the rate and the bursts, so a
 * particle is not aged in the frame it is born. Play and Stop only switch emission: living
 * particles go on until they expire unless Stop is told to clear them. Positions and velocities
 * are kept in world or emitter space according to worldSpace, and gravity, drawing and bounds each
 * convert to match.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Registry.h"
#include "platform/core/StableMath.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/CameraState.h"
#include "platform/render/DynamicGeometry.h"

namespace platform {

PR_REGISTER_COMPONENT(ParticleSystem);

void ParticleSystem::Fields(FieldVisitor& f) {
    f("duration", duration);
    f("looping", looping);
    f("playOnAwake", playOnAwake);
    f("startLifetime", startLifetime);
    f("startSpeed", startSpeed);
    f("startSize", startSize);
    f("randomness", randomness);
    f("startColor", startColor);
    f("gravityModifier", gravityModifier);
    f("maxParticles", maxParticles);
    f("worldSpace", worldSpace);
    f("randomSeed", randomSeed);
    f("emissionRate", emissionRate);
    f("bursts", bursts);
    f("shape", shape);
    f("shapeAngle", shapeAngle);
    f("shapeRadius", shapeRadius);
    f("boxSize", boxSize);
    f("colorOverLifetimeEnabled", colorOverLifetimeEnabled);
    f("colorOverLifetime", colorOverLifetime);
    f("endSize", endSize);
    RenderComponent::Fields(f);
}

void ParticleSystem::Awake() {
    RenderComponent::Awake();
    // Without a fixed seed this draws one number from the world's random stream, which shifts what
    // later users of that stream get.
    rng_.InitState(randomSeed != 0 ? static_cast<uint32_t>(randomSeed) : world().random().NextU32());
    particles_.reserve(static_cast<size_t>(std::clamp(maxParticles, 0, 100000)));
}

void ParticleSystem::OnEnable() {
    RenderComponent::OnEnable();
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    RenderComponent::OnDisable();
    // Clears the particles too, so enabling the component again starts with none.
    Stop(true);
}

void ParticleSystem::Update() { Simulate(world().time().deltaTime()); }

void ParticleSystem::Play() {
    // Calling Play on a system that is already playing does not restart its cycle or repeat its
    // bursts.
    if (!playing_) {
        // A fixed seed restarts the same sequence on every play.
        if (randomSeed != 0) rng_.InitState(static_cast<uint32_t>(randomSeed));
        cycleTime_ = 0;
        emitCarry_ = 0;
        // Bursts at time 0 go off at once.
        for (const ParticleBurst& b : bursts)
            if (b.time <= 0) Emit(b.count);
    }
    playing_ = true;
    stopped_ = false;
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    stopped_ = true;
    if (clear) particles_.clear();
}

void ParticleSystem::Emit(int count) {
    // The limit is checked before every particle, so a burst that does not fit is cut short and
    // the rest is lost, not postponed.
    for (int i = 0; i < count && particleCount() < maxParticles; ++i) EmitOne();
}

Mat4 ParticleSystem::emitterMatrix() const { return transform().localToWorldMatrix(); }

void ParticleSystem::EmitOne() {
    // Draws a random number only when randomness is above 0. The order of the draws in this method
    // decides what a fixed seed produces, so reordering them changes existing effects.
    auto vary = [&](float v) { return randomness > 0 ? v * (1 + randomness * rng_.Range(-1.0f, 1.0f)) : v; };
    Vec3 pos(0), dir(0, 0, 1);
    switch (shape) {
        // Shares the cone's leaning direction, but its particles all start at the origin.
        case ParticleShape::Point:
        case ParticleShape::Cone: {
            // A point in the unit disc: where on the base it starts, and how far its direction leans out.
            float a = rng_.Range(0.0f, 2 * math::kPi);
            // The square root spreads points evenly over the disc's area: a quarter of them fall
            // within half the radius, which covers a quarter of the area.
            float r = std::sqrt(rng_.value());
            Vec2 d(stable::Cos(a) * r, stable::Sin(a) * r);
            // Capped at 89 degrees because the tangent grows without bound towards 90. A point on
            // the rim leans by the full angle, one at the centre not at all.
            float lean = stable::Tan(glm::radians(std::clamp(shapeAngle, 0.0f, 89.0f)));
            if (shape == ParticleShape::Cone) pos = Vec3(d * shapeRadius, 0);
            dir = glm::normalize(Vec3(d * lean, 1));
            break;
        }
        case ParticleShape::Sphere: {
            float z = rng_.Range(-1.0f, 1.0f), a = rng_.Range(0.0f, 2 * math::kPi);
            float s = std::sqrt(std::max(0.0f, 1 - z * z));
            dir = Vec3(s * stable::Cos(a), s * stable::Sin(a), z);
            // The cube root does for volume what the square root does for area: a draw of 0.125
            // lands at half the radius.
            pos = dir * shapeRadius * stable::Cbrt(rng_.value());
            break;
        }
        case ParticleShape::Box:
            // The direction stays at its initial +Z, so a box emits straight forward.
            pos = Vec3(rng_.Range(-0.5f, 0.5f), rng_.Range(-0.5f, 0.5f), rng_.Range(-0.5f, 0.5f)) * boxSize;
            break;
    }
    Particle p;
    p.velocity = dir * vary(startSpeed);
    p.position = pos;
    if (worldSpace) {
        Mat4 m = emitterMatrix();
        p.position = Vec3(m * Vec4(pos, 1));
        // The 3x3 part turns and scales the velocity but leaves out the emitter's position.
        p.velocity = glm::mat3(m) * p.velocity;
    }
    p.startColor = p.color = startColor;
    if (colorOverLifetimeEnabled) {
        Color g = colorOverLifetime.Evaluate(0);
        p.color = {startColor.r * g.r, startColor.g * g.g, startColor.b * g.b, startColor.a * g.a};
    }
    p.startSize = p.size = std::max(0.0f, vary(startSize));
    // The floor keeps the division by startLifetime in Simulate defined.
    p.startLifetime = p.remainingLifetime = std::max(1e-3f, vary(startLifetime));
    // Played before its object woke (it is still inactive), the system has no buffer yet: it gets the whole of it
    // at once, as waking would have given it, instead of growing it particle by particle.
    if (particles_.size() == particles_.capacity())
        particles_.reserve(std::max(particles_.size() + 1, static_cast<size_t>(std::clamp(maxParticles, 0, 100000))));
    particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    if (dt < 0) dt = 0;
    // Nothing alive and nothing to emit (most effects, most of the time): nothing to do.
    if (particles_.empty() && !playing_) return;
    // Age and move what is alive.
    Vec3 g = Vec3(0, -9.81f, 0) * gravityModifier;
    // Local velocities need gravity in local space. Under an emitter scaled by 2 it becomes
    // -4.905, which is -9.81 again once drawn.
    if (!worldSpace) g = glm::inverse(glm::mat3(emitterMatrix())) * g;
    const Vec3 pull = g * dt;
    const float grow = endSize - 1;
    const bool tint = colorOverLifetimeEnabled;
    Particle* live = particles_.data();
    size_t alive = particles_.size();
    for (size_t i = 0; i < alive;) {
        Particle& p = live[i];
        p.remainingLifetime -= dt;
        if (p.remainingLifetime <= 0) {
            // Fills the gap with the last living particle and does not advance i, so the moved one
            // is still processed this frame. Particle order is therefore not kept.
            p = live[--alive];
            continue;
        }
        p.velocity += pull;
        p.position += p.velocity * dt;
        // Runs from 0 at birth to 1 at death. With endSize 0 a particle is at half its start size
        // when t is 0.5.
        const float t = 1 - p.remainingLifetime / p.startLifetime;
        Color c = p.startColor;
        if (tint) {
            const Color k = colorOverLifetime.Evaluate(t);
            c = {c.r * k.r, c.g * k.g, c.b * k.b, c.a * k.a};
        }
        p.color = c;
        p.size = p.startSize * (1 + grow * t);
        ++i;
    }
    particles_.resize(alive);
    if (!playing_) return;
    // Then emit for this frame: the rate, and bursts whose time falls inside it.
    float prev = cycleTime_;
    float cycle = std::max(duration, 1e-3f);
    cycleTime_ += dt;
    // Carries the fraction over between frames. At 10 per second and 0.016 s a frame adds 0.16, so
    // the first particle comes on the seventh frame, with 0.12 left over.
    emitCarry_ += std::max(0.0f, emissionRate) * dt;
    int n = static_cast<int>(emitCarry_);
    emitCarry_ -= n;
    Emit(n);
    for (const ParticleBurst& b : bursts)
        if (b.time > prev && b.time <= cycleTime_) Emit(b.count);
    if (cycleTime_ >= cycle) {
        if (looping) {
            // Keeps the overshoot: with duration 5, a step from 4.95 to 5.05 continues at 0.05,
            // and the loop below fires the bursts from 0 to 0.05 for the new cycle.
            cycleTime_ -= cycle;
            for (const ParticleBurst& b : bursts)
                if (b.time <= cycleTime_) Emit(b.count);
        } else {
            playing_ = false;  // stopped_ stays false: isPlaying until the last particle dies
        }
    }
}

// Copies at most max particles and returns how many; a negative max copies nothing and returns 0.
int ParticleSystem::GetParticles(Particle* out, int max) const {
    int n = std::min(max, particleCount());
    for (int i = 0; i < n; ++i) out[i] = particles_[i];
    return std::max(0, n);
}

void ParticleSystem::BuildDynamic(DynamicGeometry& out, const CameraState& cam) const {
    if (particles_.empty()) return;
    Mat4 m = worldSpace ? Mat4(1.0f) : emitterMatrix();
    Vec3 ls = transform().lossyScale();
    // A quad has a single size, so the emitter's x and y scales are averaged. This applies to
    // world-space systems as well.
    float sizeScale = (std::abs(ls.x) + std::abs(ls.y)) * 0.5f;
    // The loop writes exactly four vertices per particle through this pointer, going round the
    // quad from its lower left corner.
    DynamicVertex* v = out.AppendQuads(particles_.size());
    for (const Particle& p : particles_) {
        Vec3 c = worldSpace ? p.position : Vec3(m * Vec4(p.position, 1));
        float h = p.size * sizeScale * 0.5f;
        Vec3 r = cam.right * h, u = cam.up * h;
        *v++ = {c - r - u, {0, 0}, p.color};
        *v++ = {c + r - u, {1, 0}, p.color};
        *v++ = {c + r + u, {1, 1}, p.color};
        *v++ = {c - r + u, {0, 1}, p.color};
    }
}

Bounds ParticleSystem::worldBounds() const {
    Bounds b;
    Mat4 m = worldSpace ? Mat4(1.0f) : emitterMatrix();
    float pad = 0;
    for (const Particle& p : particles_) {
        b.Encapsulate(worldSpace ? p.position : Vec3(m * Vec4(p.position, 1)));
        pad = std::max(pad, p.size);
    }
    // With no particles the box closes on the emitter's position instead of staying empty.
    if (b.empty()) b.Encapsulate(transform().position());
    b.min -= Vec3(pad);
    b.max += Vec3(pad);
    return b;
}

}  // namespace platform
