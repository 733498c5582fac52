#pragma once
// Feeds the live particles of an effect (up to 256 positions and sizes) to its renderer's shader, which draws them as
// merging blobs of liquid. The arrays are allocated once and reused every frame.
#include <array>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/render/Particle.h"

namespace platform {
class MaterialPropertyBlock;
class ParticleSystem;
}  // namespace platform

class MetaballParticleManager : public platform::Component {
    PR_COMPONENT(MetaballParticleManager)

public:
    static constexpr int MaxParticles = 256;
    static inline const std::string NumParticles = "_NumParticles";
    static inline const std::string ParticlesSize = "_ParticlesSize";
    static inline const std::string ParticlesPos = "_ParticlesPos";

    platform::Ref<platform::ParticleSystem> _particleSystem;

    MetaballParticleManager();
    ~MetaballParticleManager() override;

    void Fields(platform::FieldVisitor& f) override { f("_particleSystem", _particleSystem); }
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    int numParticles() const { return _numParticles; }

private:
    platform::Ref<platform::ParticleSystem> _renderer;  // the effect draws its own particles
    std::unique_ptr<platform::MaterialPropertyBlock> _materialPropertyBlock;
    int _numParticles = 0;
    std::unique_ptr<std::array<platform::Particle, MaxParticles>> _particles;
    std::unique_ptr<std::array<platform::Vec4, MaxParticles>> _particlesPos;
    std::unique_ptr<std::array<float, MaxParticles>> _particlesSize;
};
