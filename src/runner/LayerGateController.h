#pragma once
#include <memory>

#include "platform/render/Material.h"
#include "runner/GateController.h"

namespace platform {
class Image;
class Transform;
}  // namespace platform

// A gate that hides its buff behind question marks until paint has cleared its layer (`layerStepCount` of damage);
// a slider can show the progress. Once cleared it is a normal gate that gains 1 per paint hit.
class LayerGateController : public GateController {
    PR_COMPONENT(LayerGateController)

public:
    platform::Material* layerMaterial = nullptr;
    platform::Material* layerGradientMaterial = nullptr;
    platform::Ref<platform::SceneObject> layerModel;
    float layerStepCount = 0;
    bool isSliderActive = false;
    platform::Ref<platform::Transform> sliderParent;
    platform::Ref<platform::Image> slider;

    ~LayerGateController() override;
    void Fields(platform::FieldVisitor& f) override;
    void OnTriggerEnter(platform::Collider& other) override { TakePaint(other); }

    void BuffGateAmount(float amount = 1) override;
    void AssignGateModel() override;
    void AssignGateText() override;
    void DeactivateGate(bool shouldShowEffects = true) override;
    void SetSlider(float fillAmount, float duration = 0.25f, bool shouldDeactiveWhenFull = true);

    float currentStepCount() const { return currentStepCount_; }

protected:
    void OnCreate() override;

private:
    bool layered() const { return currentStepCount_ > 0; }
    void FillLayer(float amount);
    void SetSliderShown(bool shown);

    float currentStepCount_ = 0;
    platform::Sequence layerBounce_;
    std::unique_ptr<platform::Material> layerFlask_;
};
