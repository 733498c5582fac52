/*
 * Keeps a gate's signed amount, picks its look by the sign and closes it once. Awake runs
 * OnCreate, which must record startScale before a Bounce can use it. Paint goes from TakePaint to
 * BuffGateAmount, which bounces the gate, caps the amount and refreshes the text; AssignGateText
 * in turn refreshes the materials. DeactivateGate ends this: it switches the collider off, shrinks
 * the gate and, in a pair, has DoubleGateManager switch the other collider off.
 */
#include "runner/GateController.h"

#include "framework/Data.h"
#include "framework/TovikExtensions.h"
#include "platform/canvas/TextLabel.h"
#include "platform/content/Template.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/motion/Tweens.h"
#include "platform/physics/Collider.h"
#include "platform/prefs/Prefs.h"
#include "runner/DoubleGateManager.h"
#include "runner/RunnerSounds.h"
#include "framework/Tovik.h"
#include "framework/LiquidVolume.h"
#include "runner/PlayerController.h"
#include "platform/render/Material.h"
#include "platform/render/RenderComponent.h"

using namespace platform;

PR_REGISTER_COMPONENT(GateController);

void GateController::Fields(FieldVisitor& f) {
    f("currentGateBuffType", currentGateBuffType);
    f("BuffAmount", BuffAmount);
    f("shouldIncreaseAmountPerLevel", shouldIncreaseAmountPerLevel);
    f("numOfIncreasePerLevel", numOfIncreasePerLevel);
    f("increasePerLevelMultiplier", increasePerLevelMultiplier);
    f("maxBuffAmount", maxBuffAmount);
    f("GateText", GateText);
    f("GatePositiveLiqColor", GatePositiveLiqColor);
    f("GatePositiveLiq2Color", GatePositiveLiq2Color);
    f("GateNegativeLiqColor", GateNegativeLiqColor);
    f("GateNegativeLiq2Color", GateNegativeLiq2Color);
    f("GatePositiveMaterial", GatePositiveMaterial);
    f("GateNegativeMaterial", GateNegativeMaterial);
    f("GatePositiveGradientMaterial", GatePositiveGradientMaterial);
    f("GateNegativeGradientMaterial", GateNegativeGradientMaterial);
    f("PositiveModel", PositiveModel);
    f("NegativeModel", NegativeModel);
    f("GateModel", GateModel);
    f("Gradiant", Gradiant);
    f("GateParticle", GateParticle);
    f("editOnEditor", editOnEditor);
}

void GateController::Awake() { OnCreate(); }

void GateController::OnCreate() {
    if (Transform* parent = transform().parent()) {
        if (auto* pair = parent->sceneObject().GetComponent<DoubleGateManager>()) {
            doubleGateManager = Ref<DoubleGateManager>(pair);
            isDoubleGate = true;
        }
    }
    // XP gates are capped at 50, whatever maxBuffAmount held before.
    if (currentGateBuffType == GateBuffType::XP) maxBuffAmount = 50;
    startScale = transform().localScale();
    AssignGateText();
    IncreaseGateAmountPerLevel(numOfIncreasePerLevel, increasePerLevelMultiplier);
}

void GateController::IncreaseGateAmountPerLevel(int level, float multiplier) {
    if (!shouldIncreaseAmountPerLevel) return;
    int L = Data::GetLevel(Prefs::Of(world()), 0);
    // Integer division counts whole steps: at level 9 with a step of 4, k is 2, so 5 with
    // multiplier 1 becomes 5 + 5 * 2 = 15. A step of 0 adds nothing instead of dividing by zero.
    int k = level == 0 ? 0 : L / level;
    BuffAmount = BuffAmount + BuffAmount * static_cast<float>(k) * multiplier;
    AssignGateModel();
}

std::string GateController::ParseGateBuffName(const std::string& curGateName) {
    std::string out;
    for (char c : curGateName) {
        if (c >= 'A' && c <= 'Z') out += ' ';
        out += c;
    }
    size_t first = out.find_first_not_of(' ');
    // A name that is empty or only spaces has no first letter and gives an empty string.
    return first == std::string::npos ? std::string() : out.substr(first);
}

std::string GateController::AmountText() const {
    std::string sign = BuffAmount >= 0 ? "+" : "";
    std::string name = GateBuffTypeName(currentGateBuffType);
    // XP is left whole, as the split before capitals would make it "X P".
    if (currentGateBuffType != GateBuffType::XP) name = ParseGateBuffName(name);
    return sign + TovikExtensions::VX_ConvertNumberToString(BuffAmount, false) + "\n" + name;
}

void GateController::AssignGateText() {
    if (TextLabel* t = GateText.Get()) t->SetText(AmountText());
    AssignGateModel();
}

LiquidVolume* GateController::GradiantLiquid() const {
    SceneObject* g = Gradiant.Get();
    return g ? g->GetComponent<LiquidVolume>() : nullptr;
}

void GateController::AssignGateModel() {
    // Zero counts as positive, here and for the plus sign in AmountText.
    bool positive = BuffAmount >= 0;
    Material* body = positive ? GatePositiveMaterial : GateNegativeMaterial;
    if (SceneObject* model = GateModel.Get())
        if (auto* r = model->GetComponent<RenderComponent>(); r && body) r->SetSharedMaterial(body, 0);
    Material* gradient = positive ? GatePositiveGradientMaterial : GateNegativeGradientMaterial;
    LiquidVolume* liquid = GradiantLiquid();
    // A gradient object without a LiquidVolume takes the material directly on its renderer.
    if (!liquid) {
        if (SceneObject* g = Gradiant.Get())
            if (auto* r = g->GetComponent<RenderComponent>(); r && gradient) r->SetSharedMaterial(gradient, 0);
        return;
    }
    liquid->liquidColor1 = positive ? GatePositiveLiqColor : GateNegativeLiqColor;
    liquid->liquidColor2 = positive ? GatePositiveLiq2Color : GateNegativeLiq2Color;
    if (gradient) liquid->flaskMaterial = gradient;
    liquid->SetEnabled(false);
}

void GateController::Bounce(Sequence& bounce) {
    // The old sequence is killed so that two do not scale the gate at once. Both steps aim at
    // fixed sizes taken from startScale, so quick hits cannot make the gate grow step by step.
    bounce.Kill();
    bounce = Tweens::Sequence(*this)
                 .Append(TweenPart::Scale(transform(), startScale + Vec3(0.1f), 0.3f))
                 .Append(TweenPart::Scale(transform(), startScale, 0.3f));
}

void GateController::BuffGateAmount(float amount) {
    Bounce(bounceTween);
    BuffAmount += amount;
    Log::Info("buff" + TovikExtensions::VX_ToText(BuffAmount));
    // The cap applies after the addition: 48 + 5 with a cap of 50 gives 50. A cap of 0 stops a
    // negative gate at 0, so -3 + 5 gives 0. There is no lower bound.
    if (BuffAmount > maxBuffAmount) BuffAmount = maxBuffAmount;
    AssignGateText();
}

void GateController::DeactivateGate(bool shouldShowEffects) {
    // A second call returns here, so the burst and the vibration come once per gate.
    if (isDeactivated) return;
    isDeactivated = true;
    // A bounce still running would work against the shrink.
    Tweens::Kill(transform());
    if (auto* c = GetComponent<Collider>()) c->SetEnabled(false);
    TovikExtensions::VX_ScaleToZeroY(transform(), 0.4f, true, false);
    if (shouldShowEffects) {
        // The burst keeps the template's own rotation.
        if (GateParticle)
            if (SceneObject* burst = Instantiate(world(), *GateParticle))
                burst->transform().SetPosition(transform().position() + Vec3(0, 1, 0));
        TovikSDK::Tovik::VibrateMedium(world());
    }
    if (isDoubleGate)
        if (DoubleGateManager* pair = doubleGateManager.Get()) pair->DeactivateGates(sceneObject());
}

void GateController::TakePaint(Collider& other) {
    if (!other.sceneObject().CompareTag("Paint")) return;
    PlayerController* runner = PlayerController::FromPaintCollider(other);
    if (!runner) return;
    // The inner cast drops the fraction: damage 2.9 adds 2.
    BuffGateAmount(static_cast<float>(static_cast<int>(runner->currentSprayDamageValue)));
    TovikSDK::Tovik::VibrateMedium(world());
}
