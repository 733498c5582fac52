#pragma once
// A target that counts the hits it takes up to `maxStackCount`, bounces on each and shows its progress on a fill
// bar (hidden once full) and a number.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/motion/Tween.h"

namespace platform {
class Image;
class TextLabel;
}  // namespace platform

class StackableController : public platform::Component {
    PR_COMPONENT(StackableController)

public:
    bool isSliderActive = true;
    bool isTextActive = true;
    float maxStackCount = 5;
    float currentStackCount = 0;
    platform::Ref<platform::SceneObject> sliderParent;
    platform::Ref<platform::SceneObject> textParent;
    platform::Ref<platform::Image> slider;
    platform::Ref<platform::TextLabel> text;
    platform::Vec3 startScale{1, 1, 1};

    void Fields(platform::FieldVisitor& f) override;
    void Start() override;

    void Stack(float damageAmount);
    void Bounce();
    void SetSlider(float fillAmount, float duration = 0.25f, bool shouldDeactiveWhenFull = true);
    void SetText(float amount);
    bool IsFull() const { return currentStackCount >= maxStackCount; }

private:
    platform::Tween fillTween_;
};
