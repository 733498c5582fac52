/*
 * Copies an effect's particles into fixed arrays every frame and passes them to the shader through
 * a property block. OnEnable creates that block and OnDisable drops it; Update does nothing while
 * there is none.
 */
#include "runner/MetaballParticleManager.h"

#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "platform/render/ParticleSystem.h"

using namespace platform;

PR_REGISTER_COMPONENT(MetaballParticleManager);

MetaballParticleManager::MetaballParticleManager()
    : _particles(std::make_unique<std::array<Particle, MaxParticles>>()),
      _particlesPos(std::make_unique<std::array<Vec4, MaxParticles>>()),
      _particlesSize(std::make_unique<std::array<float, MaxParticles>>()) {}

MetaballParticleManager::~MetaballParticleManager() = default;

void MetaballParticleManager::OnEnable() {
    _materialPropertyBlock = std::make_unique<MaterialPropertyBlock>();
    // A count of zero is set first, so the shader is not told of particles before Update has
    // filled the arrays.
    _materialPropertyBlock->SetInt(NumParticles, 0);
    _renderer = _particleSystem;
    if (ParticleSystem* r = _renderer.Get()) r->SetPropertyBlock(*_materialPropertyBlock);
}

void MetaballParticleManager::OnDisable() {
    if (_materialPropertyBlock) _materialPropertyBlock->Clear();
    _materialPropertyBlock.reset();
    if (ParticleSystem* r = _renderer.Get()) r->ClearPropertyBlock();
}

void MetaballParticleManager::Update() {
    ParticleSystem* effect = _particleSystem.Get();
    ParticleSystem* r = _renderer.Get();
    if (!effect || !r || !_materialPropertyBlock) return;
    _numParticles = effect->particleCount();
    effect->GetParticles(_particles->data(), MaxParticles);
    // Slot 0 is always written, so an empty effect still hands the shader a defined first entry.
    for (int i = 0; i < MaxParticles; ++i) {
        const Particle& p = (*_particles)[static_cast<size_t>(i)];
        (*_particlesPos)[static_cast<size_t>(i)] = Vec4(p.position, 0);
        (*_particlesSize)[static_cast<size_t>(i)] = p.size;
        // Tested after the write: with 3 particles, slots 0 to 2 are filled and the loop ends at i
        // = 2. Later slots keep whatever an earlier frame left there.
        if (i + 1 >= _numParticles) break;
    }
    // The arrays go over at full length whatever the number of live particles, so the shader needs
    // the separate count to tell current entries from old ones.
    _materialPropertyBlock->SetVectorArray(ParticlesPos, _particlesPos->data(), MaxParticles);
    _materialPropertyBlock->SetFloatArray(ParticlesSize, _particlesSize->data(), MaxParticles);
    _materialPropertyBlock->SetInt(NumParticles, _numParticles);
    r->SetPropertyBlock(*_materialPropertyBlock);
}
