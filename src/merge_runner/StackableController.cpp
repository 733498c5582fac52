/*
 * Keeps a running count of hits and drives three displays from it: a bounce, a fill bar and a
 * number. Stack is the entry point and ignores hits once the count has reached maxStackCount.
 * Start records the resting scale that the bounces use and hides the displays that are switched
 * off.
 */
#include "merge_runner/StackableController.h"

#include "framework/NumberText.h"
#include "framework/Tovik.h"
#include "framework/TovikExtensions.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/TextLabel.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/motion/Tweens.h"

PR_REGISTER_COMPONENT(StackableController);

void StackableController::Fields(platform::FieldVisitor& f) {
    f("isSliderActive", isSliderActive);
    f("isTextActive", isTextActive);
    f("maxStackCount", maxStackCount);
    f("currentStackCount", currentStackCount);
    f("sliderParent", sliderParent);
    f("textParent", textParent);
    f("slider", slider);
    f("text", text);
}

void StackableController::Start() {
    // Bounce is given this resting scale instead of the current one, so hits that land during a
    // bounce do not build on a scale already enlarged.
    startScale = transform().localScale();
    if (!isSliderActive)
        if (platform::SceneObject* p = sliderParent.Get()) p->SetActive(false);
    if (!isTextActive)
        if (platform::SceneObject* p = textParent.Get()) p->SetActive(false);
    // Written as a negation so that NaN is reported as well as zero and negative values.
    if (!(maxStackCount > 0))
        platform::Log::Error("StackableController on \"" + sceneObject().name() + "\": maxStackCount is " +
                             NumberText::Default(maxStackCount) + "; the target can never take a hit");
}

void StackableController::Stack(float damageAmount) {
    if (currentStackCount >= maxStackCount) return;
    currentStackCount += damageAmount;
    Bounce();
    // With maxStackCount 5, the third hit of 1 sends the bar to 3 / 5 = 0.6.
    SetSlider(currentStackCount / maxStackCount, 0.25f, true);
    SetText(currentStackCount);
}

void StackableController::Bounce() { TovikExtensions::VX_Bounce(transform(), startScale, 0.2f, 1.1f); }

void StackableController::SetSlider(float fillAmount, float duration, bool shouldDeactiveWhenFull) {
    if (!isSliderActive) return;
    platform::Image* image = slider.Get();
    if (!image) return;
    // A hit can arrive within the 0.25 s of the last fill; without this, two tweens would write
    // the same image.
    fillTween_.Kill();
    // The callbacks run in later frames, when the image may be gone, so they hold a Ref and test
    // it.
    platform::Ref<platform::Image> ref(image);
    fillTween_ = platform::Tweens::To(
                     *image, [ref] { return ref ? ref->fillAmount() : 0.0f; },
                     [ref](float v) {
                         if (platform::Image* i = ref.Get()) i->SetFillAmount(v);
                     },
                     fillAmount, duration)
                     .OnComplete([ref, shouldDeactiveWhenFull] {
                         platform::Image* i = ref.Get();
                         // Reads the fill the image ended on, so a bar that stops at 0.8 stays
                         // visible.
                         if (!i || !shouldDeactiveWhenFull || i->fillAmount() != 1.0f) return;
                         if (platform::Transform* parent = i->transform().parent()) parent->sceneObject().SetActive(false);
                     });
}

void StackableController::SetText(float amount) {
    if (!isTextActive) return;
    if (platform::TextLabel* label = text.Get()) label->SetText(NumberText::Default(amount));
}
