#pragma once
// A paint blob: hangs on a ring in the brush, falls when the ring leaves it, and fills the can at the conveyor's
// filling spot when it lands in the conveyor's trigger.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class Material;
class ParticleSystem;
}  // namespace platform

class ClickerPaintManager : public platform::Component {
    PR_COMPONENT(ClickerPaintManager)

public:
    platform::Ref<platform::SceneObject> ModelParent;
    platform::Ref<platform::SceneObject> CurrentModel;
    platform::Ref<platform::ParticleSystem> CurrentModelPartSys;
    platform::Material* ModelMaterial = nullptr;
    int Level = 0;

    void Fields(platform::FieldVisitor& f) override;
    void Start() override;
    void OnTriggerEnter(platform::Collider& other) override;

    void GetMaterialFromModel();
    void ChangeLevel(int newLevel) { Level = newLevel; }
};
