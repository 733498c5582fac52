#pragma once
// A sponge that eats foam particles touching it: their experience fills it, and when it is full it levels up,
// sprays water and changes its model.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {
class Template;
}

class SpongeManager : public platform::Component {
    PR_COMPONENT(SpongeManager)

public:
    int Level = 1;
    std::vector<platform::Ref<platform::SceneObject>> SpongeModels;
    platform::Ref<platform::SceneObject> CurrentSponge;
    float CurrentExperience = 0;
    float NeededExperience = 10;
    const platform::Template* BubbleParticle = nullptr;
    const platform::Template* LevelUpParticle = nullptr;
    platform::Ref<platform::SceneObject> MainBubbleParticle;
    std::vector<platform::Ref<platform::SceneObject>> WaterParticles;
    platform::Vec3 startScale{1};
    bool animationPlaying = false;
    // Layers of the eaten particles and of the foam lumps that are cleared away (layers are numbers here).
    int foamParticleLayer = 9;
    int foamLayer = 10;

    void Fields(platform::FieldVisitor& f) override;
    void Start() override;
    void OnTriggerEnter(platform::Collider& other) override;

    void GainExperience(float expAmount);
    void StartChangingSkin();
    void ChangeSkin(int index);
    void SetLevel(int newLevel);
    void OpenWaterParticles() { SetWaterEmission(100); }
    void CloseWaterParticles() { SetWaterEmission(0); }

private:
    void SetWaterEmission(float rate);
    void SetBlend(float weight);
    void Tint(const platform::Color& c);
    void Bounce();
    void ShrinkSelf();
};
