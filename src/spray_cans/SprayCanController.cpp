/*
 * Runs one spray can, either on the conveyor or, with isGameSprayCan set, off it. A conveyor can's
 * local x is its state: at 0 it is the can being filled, at -4 it is capped and reports its
 * damage, and at -16 it returns to 16 as a fresh can. Each conveyor beat moves it by -4, and these
 * positions are tested when the move ends. The label and the liquid colour both derive from
 * damageValue, so a change to it has to be followed by ShowDamage and ColorChange.
 */
#include "spray_cans/SprayCanController.h"

#include "platform/canvas/TextLabel.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/motion/Tweens.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "framework/LiquidVolume.h"
#include "platform/render/ParticleSystem.h"
#include "spray_cans/SprayCanConveyor.h"
#include "spray_cans/SprayCanSignals.h"

using namespace platform;

PR_REGISTER_COMPONENT(SprayCanController);

void SprayCanController::Fields(FieldVisitor& f) {
    f("sprayCanCover", sprayCanCover);
    f("sprayCanBlend", sprayCanBlend);
    f("sprayCanCoverParticle", sprayCanCoverParticle);
    f("damageText", damageText);
    f("sprayCanLiquid", sprayCanLiquid);
    f("isGameSprayCan", isGameSprayCan);
    f("colors", colors);
}

void SprayCanController::Awake() {
    damageValue = 1;
    ShowDamage();
    // Kept as the size that the pulse in FillTheSprayCan returns to.
    startScale = transform().localScale();
    Transform* parent = transform().parent();
    Transform* grandparent = parent ? parent->parent() : nullptr;
    // The conveyor is expected exactly two levels above the can; elsewhere it isn't found and the
    // can never registers as the one being filled.
    sprayCanManager = Ref<SprayCanConveyor>(
        grandparent ? grandparent->sceneObject().GetComponent<SprayCanConveyor>() : nullptr);
    // Needs the conveyor found above: a can placed at x 0 has to register itself here, before any
    // beat has moved it.
    CheckCurrentFillingSprayCan();
    // Remembered so that a recycled can gets its initial liquid back.
    startLiqLevel = liquidLevel();
    if (isGameSprayCan)
        if (SceneObject* cap = sprayCanCover.Get()) {
            // The same height at which SprayCanCoverMovement leaves a conveyor can's cap.
            cap->transform().SetLocalPosition(Vec3(0, 0.35f, 0));
            cap->SetActive(true);
        }
    ColorChange();
}

void SprayCanController::OnEnable() {
    SprayCanSignals::OnConveyorBeat.Subscribe(this, &SprayCanController::SprayCanMovement);
}

void SprayCanController::OnDisable() {
    SprayCanSignals::OnConveyorBeat.Unsubscribe(this, &SprayCanController::SprayCanMovement);
}

float SprayCanController::liquidLevel() const {
    LiquidVolume* l = sprayCanLiquid.Get();
    return l ? l->level : 0.0f;
}

void SprayCanController::SetLiquidLevel(float level) {
    if (LiquidVolume* l = sprayCanLiquid.Get()) l->level = level;
}

void SprayCanController::ShowDamage() {
    SceneObject* t = damageText.Get();
    if (!t) return;
    if (auto* label = t->GetComponent<TextLabel>()) label->SetText(std::to_string(damageValue));
}

void SprayCanController::SetDamageTextShown(bool shown) {
    if (SceneObject* t = damageText.Get()) t->SetActive(shown);
}

void SprayCanController::ColorChange() {
    LiquidVolume* l = sprayCanLiquid.Get();
    if (!l) return;
    if (colors.empty()) {
        if (!warnedNoColors_) Log::Warning("Spray can " + sceneObject().name() + " has no liquid colours");
        warnedNoColors_ = true;
        return;
    }
    int count = static_cast<int>(colors.size());
    // Damage 1 takes the first colour and higher values wrap round: with five colours, damage 7
    // gives index 6 and then 1. Damage below 1 falls back to index 0.
    int i = damageValue - 1;
    if (i >= count) i %= count;
    if (i < 0) i = 0;
    l->liquidColor1 = colors[static_cast<size_t>(i)];
}

void SprayCanController::TweenLiquidTo(float level, float duration, bool linear) {
    LiquidVolume* l = sprayCanLiquid.Get();
    if (!l) return;
    Tween t = Tweens::To(*l, [l] { return l->level; }, [l](float v) { l->level = v; }, level, duration);
    if (linear) t.SetEase(Ease::Linear);
}

void SprayCanController::FillTheSprayCan(float liquidFillValue, int ringLevel) {
    // The fill is capped at 0.8: a level of 0.7 plus 0.2 ends at 0.8, not 0.9.
    float next = std::min(liquidLevel() + liquidFillValue, 0.8f);
    // Both steps aim at sizes derived from startScale instead of the current scale, so repeated
    // fills don't make the can grow.
    Tweens::Sequence(*this)
        .Append(TweenPart::Scale(transform(), startScale + Vec3(0.3f), 0.15f))
        .Append(TweenPart::Scale(transform(), startScale, 0.15f));
    float from = liquidLevel();
    Tweens::Float(*this, from, next, 0.2f, [this](float v) { SetLiquidLevel(v); })
        .SetEase(Ease::Linear)
        .OnComplete([this, ringLevel, next] {
            // Damage, label and colour change only once the liquid has risen. The full test uses
            // the target computed before the tween.
            damageValue += ringLevel;
            ShowDamage();
            ColorChange();
            if (next >= 0.8f) sprayCanFilled = true;
        });
}

void SprayCanController::SprayCanMovement() {
    if (isGameSprayCan) return;
    // The slot is cleared as the move begins, and the can that lands on x 0 claims it 0.3 s later.
    // Clearing on completion could wipe out a claim just made by another can.
    if (SprayCanConveyor* conveyor = sprayCanManager.Get()) conveyor->currentFillingSprayCan.Reset();
    float x = transform().localPosition().x;
    // The position tests use exact equality, so cans must stand at multiples of 4 and each move
    // must end exactly on its target.
    Tweens::LocalMoveX(transform(), x - 4, 0.3f).SetEase(Ease::Linear).OnComplete([this] {
        CheckCurrentFillingSprayCan();
        SprayCanSetInitialPosition();
        // The damageAdded flag limits the report to one per trip; recycling the can clears it.
        if (!damageAdded && transform().localPosition().x == -4) {
            if (!covered) SprayCanCoverMovement();
            damageAdded = true;
            OnDamageValueChanged.Raise(damageValue);
        }
    });
}

void SprayCanController::CheckCurrentFillingSprayCan() {
    if (transform().localPosition().x != 0 || isGameSprayCan) return;
    if (SprayCanConveyor* conveyor = sprayCanManager.Get())
        conveyor->currentFillingSprayCan = Ref<SceneObject>(&sceneObject());
}

void SprayCanController::SprayCanSetInitialPosition() {
    // At 4 units a beat the way from 16 to -16 takes eight beats. Everything the trip changed has
    // to be reset here, or the next trip would start with old damage, liquid or cap.
    if (transform().localPosition().x != -16) return;
    damageValue = 1;
    damageAdded = false;
    ShowDamage();
    transform().SetLocalPosition(Vec3(16, 0, 0));
    SetLiquidLevel(startLiqLevel);
    sprayCanFilled = false;
    covered = false;
    if (SceneObject* cap = sprayCanCover.Get()) {
        // Raised and hidden, ready for SprayCanCoverMovement to lower it to 0.35 on the next trip.
        cap->transform().SetLocalPosition(Vec3(0, 0.8f, 0));
        cap->SetActive(false);
    }
    if (SceneObject* p = sprayCanCoverParticle.Get()) p->SetActive(false);
    ColorChange();
}

void SprayCanController::SprayCanCoverMovement() {
    if (transform().localPosition().x != -4) return;
    covered = true;
    SceneObject* cap = sprayCanCover.Get();
    if (cap) {
        cap->SetActive(true);
        // The callback gets its own Ref to the particle object, so it doesn't need this can.
        Ref<SceneObject> particle = sprayCanCoverParticle;
        Tweens::LocalMove(cap->transform(), Vec3(0, 0.35f, 0), 0.2f).SetEase(Ease::Linear).OnComplete([particle] {
            if (SceneObject* p = particle.Get()) p->SetActive(true);
        });
    }
    if (SceneObject* p = sprayCanCoverParticle.Get())
        if (auto* effect = p->GetComponent<ParticleSystem>()) effect->Play();
}

// The squeeze for a fired can, called by RunnerSprayCycle::Shoot: the blend shapes of the body and
// of the liquid go to 100 in 0.15 s while the liquid drains in 0.2 s. A part without a skinned
// mesh is skipped.
void SprayCanController::SprayCanBlendMovement() {
    SetDamageTextShown(false);
    auto squeeze = [](SceneObject* o) {
        auto* shapes = o ? o->GetComponent<SkinnedMeshRenderer>() : nullptr;
        if (!shapes) return;
        Tweens::To(*shapes, [shapes] { return shapes->GetBlendShapeWeight(0); },
                   [shapes](float v) { shapes->SetBlendShapeWeight(0, v); }, 100, 0.15f);
    };
    squeeze(sprayCanBlend.Get());
    LiquidVolume* l = sprayCanLiquid.Get();
    squeeze(l ? &l->sceneObject() : nullptr);
    TweenLiquidTo(0, 0.2f, false);
}

void SprayCanController::SetLiqValue() {
    // The level follows from the damage: 1 gives 0.4 and 5 gives 0.6.
    SetLiquidLevel(0.4f + 0.05f * static_cast<float>(damageValue - 1));
    SetDamageTextShown(true);
    ColorChange();
}

void SprayCanController::SprayCanContinuousMovement() {
    // Only a conveyor can raises the signal; a game can ignores the call.
    if (!isGameSprayCan) OnSprayCanCanMove.Raise();
}
