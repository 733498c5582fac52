/*
 * Keeps a gate's buff covered until paint has worn its layer away, then leaves the gate to the
 * GateController behaviour. The text, model, buff and deactivation overrides ask layered(): while
 * currentStepCount_ is above zero they take their own path, afterwards they call the base. A paint
 * hit runs BuffGateAmount, which starts the fill tween in FillLayer. When that tween completes,
 * the count drops, the slider moves and AssignGateText redraws the gate, uncovering it once the
 * count is spent.
 */
#include "runner/LayerGateController.h"

#include "platform/canvas/Image.h"
#include "platform/canvas/TextLabel.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/motion/Tweens.h"
#include "platform/render/Material.h"
#include "platform/render/RenderComponent.h"
#include "runner/RunnerSounds.h"
#include "framework/Tovik.h"
#include "framework/LiquidVolume.h"
#include "platform/render/RenderComponent.h"

using namespace platform;

PR_REGISTER_COMPONENT(LayerGateController);

LayerGateController::~LayerGateController() = default;

void LayerGateController::Fields(FieldVisitor& f) {
    GateController::Fields(f);
    f("layerMaterial", layerMaterial);
    f("layerGradientMaterial", layerGradientMaterial);
    f("layerModel", layerModel);
    f("layerStepCount", layerStepCount);
    f("isSliderActive", isSliderActive);
    f("sliderParent", sliderParent);
    f("slider", slider);
}

void LayerGateController::OnCreate() {
    // Set before the base OnCreate, so that any override reached from there already sees the right
    // answer from layered().
    currentStepCount_ = layerStepCount;
    GateController::OnCreate();
    if (isSliderActive) SetSliderShown(true);
}

void LayerGateController::SetSliderShown(bool shown) {
    if (Transform* t = sliderParent.Get()) t->sceneObject().SetActive(shown);
}

void LayerGateController::AssignGateText() {
    if (!layered()) {
        GateController::AssignGateText();
        return;
    }
    if (TextLabel* t = GateText.Get()) t->SetText("??\n?????");
    AssignGateModel();
}

void LayerGateController::AssignGateModel() {
    LiquidVolume* liquid = GradiantLiquid();
    if (!layered()) {
        if (SceneObject* cover = layerModel.Get()) cover->SetActive(false);
        if (liquid) liquid->SetEnabled(false);
        GateController::AssignGateModel();
        return;
    }
    // Both models go off whatever the sign of the buff, so the gate's look does not give the
    // hidden value away.
    if (SceneObject* m = NegativeModel.Get()) m->SetActive(false);
    if (SceneObject* m = PositiveModel.Get()) m->SetActive(false);
    if (SceneObject* cover = layerModel.Get()) cover->SetActive(true);
    if (SceneObject* model = GateModel.Get())
        if (auto* r = model->GetComponent<RenderComponent>(); r && layerMaterial) r->SetSharedMaterial(layerMaterial, 0);
    if (liquid) {
        liquid->liquidColor1 = GatePositiveLiqColor;
        liquid->liquidColor2 = GatePositiveLiq2Color;
        // The flask takes the layer's colour on a copy of its own, so other gates' flasks keep theirs.
        if (layerGradientMaterial) {
            // The copy is made once and reused on later redraws. This gate owns it and the liquid
            // only gets a pointer, so layerFlask_ must stay alive as long as the liquid uses it.
            if (!layerFlask_ && liquid->flaskMaterial) layerFlask_ = std::make_unique<Material>(*liquid->flaskMaterial);
            if (layerFlask_) {
                layerFlask_->SetColor(layerGradientMaterial->color());
                liquid->flaskMaterial = layerFlask_.get();
            }
        }
    }
}

void LayerGateController::BuffGateAmount(float amount) {
    if (!layered()) {
        if (LiquidVolume* liquid = GradiantLiquid()) liquid->SetEnabled(false);
        GateController::BuffGateAmount(1);
        return;
    }
    RunnerSounds::Play(*this, RunnerSound::fillingLiquidSound);
    Bounce(layerBounce_);
    FillLayer(amount);
    AssignGateText();
}

void LayerGateController::FillLayer(float amount) {
    LiquidVolume* liquid = GradiantLiquid();
    // With a layerStepCount of 5 and a buff of zero or more, a hit of 1 raises the liquid by 0.2,
    // so five such hits raise it by 1. A negative buff lowers it by 0.04 per point instead.
    // BuffGateAmount comes here only while the count is above zero.
    float step = BuffAmount < 0 ? -0.04f : 1.0f / layerStepCount;
    float from = liquid ? liquid->level : 0.0f;
    Ref<LiquidVolume> target(liquid);
    Tweens::Float(*this, from, from + amount * step, 0.3f,
                  [target](float v) {
                      if (LiquidVolume* l = target.Get()) l->level = v;
                  })
        .SetEase(Ease::Linear)
        .OnComplete([this, amount] {
            // The count falls when the tween ends, not at the hit, so the gate stays layered for
            // those 0.3 s. Going from 5 to 4 sends the slider to 1 - 4/5 = 0.2.
            currentStepCount_ -= amount;
            SetSlider(1 - currentStepCount_ / layerStepCount, 0.25f, true);
            AssignGateText();
        });
}

void LayerGateController::SetSlider(float fillAmount, float duration, bool shouldDeactiveWhenFull) {
    if (!isSliderActive) {
        SetSliderShown(false);
        return;
    }
    Image* image = slider.Get();
    if (!image) {
        Log::Warning("Layer gate " + sceneObject().name() + " has no slider image");
        return;
    }
    Tweens::To(*image, [image] { return image->fillAmount(); }, [image](float v) { image->SetFillAmount(v); },
               fillAmount, duration)
        .SetLink(*this)
        .OnComplete([this, image, shouldDeactiveWhenFull] {
            if (shouldDeactiveWhenFull && image->fillAmount() == 1.0f) SetSliderShown(false);
        });
}

// A covered gate refuses to be collected; the base deactivation runs only after the count has
// reached zero.
void LayerGateController::DeactivateGate(bool shouldShowEffects) {
    if (layered()) {
        Log::Info("gate layer is active so gate could not be collected");
        return;
    }
    GateController::DeactivateGate(shouldShowEffects);
}
