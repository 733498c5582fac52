/*
 * Collects paint for a machine of gates and hands each gate its XP value and labels.
 * AssignGateTexts pairs XP label, percentage label and gate by index, so the three lists must be
 * in the same order; it runs at Start and again after a gun upgrade. CollectableCollected raises
 * the tank and passes the paint to the first gate not yet activated. FillGate animates that gate
 * and, once it is full, sets the flag TripleGate tests before it reacts to the runner.
 */
#include "runner/TripleGateController.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "framework/NumberText.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/TextLabel.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/motion/Tweens.h"
#include "framework/LiquidVolume.h"
#include "runner/PlayerController.h"
#include "runner/TripleGate.h"

using namespace platform;

PR_REGISTER_COMPONENT(TripleGateController);

void TripleGateController::Fields(FieldVisitor& f) {
    f("levelTextUI", levelTextUI);
    f("percentageTextUI", percentageTextUI);
    f("machineLiquid", machineLiquid);
    f("gates", gates);
}

void TripleGateController::Start() { AssignGateTexts(); }

// Paired with the Unsubscribe in OnDisable, so a disabled machine no longer reacts to upgrades.
void TripleGateController::OnEnable() { PlayerController::OnGunUpgraded.Subscribe(this, &TripleGateController::OnGunUpgraded); }

void TripleGateController::OnDisable() {
    PlayerController::OnGunUpgraded.Unsubscribe(this, &TripleGateController::OnGunUpgraded);
}

namespace {
// Gives null for a missing parent or child, which lets callers treat an incomplete scene as having
// no label.
SceneObject* ChildOf(const Ref<SceneObject>& parent, size_t i) {
    SceneObject* p = parent.Get();
    Transform* c = p ? p->transform().GetChild(i) : nullptr;
    return c ? &c->sceneObject() : nullptr;
}

TripleGate* GateOf(const Ref<SceneObject>& g) {
    SceneObject* o = g.Get();
    return o ? o->GetComponent<TripleGate>() : nullptr;
}
}  // namespace

void TripleGateController::AssignGateTexts() {
    SceneObject* labels = levelTextUI.Get();
    size_t count = labels ? labels->transform().childCount() : 0;
    for (size_t i = 0; i < count; ++i) {
        // Labels 0, 1 and 2 give 10, 30 and 50. The same number is stored as the gate's gateLevel,
        // the value raised when the runner passes.
        int xp = 10 + 20 * static_cast<int>(i);
        SceneObject* label = ChildOf(levelTextUI, i);
        if (auto* text = label->GetComponent<TextLabel>()) text->SetText(std::to_string(xp) + "XP");
        // There may be fewer gates than labels; a label without a gate still shows its XP but is
        // otherwise skipped.
        TripleGate* gate = i < gates.size() ? GateOf(gates[i]) : nullptr;
        if (!gate) {
            Log::Warning("Triple-gate machine " + sceneObject().name() + " has no gate for label " + std::to_string(i));
            continue;
        }
        gate->levelText = Ref<SceneObject>(label);
        gate->percentageText = Ref<SceneObject>(ChildOf(percentageTextUI, i));
        gate->gateLevel = static_cast<float>(xp);
    }
}

void TripleGateController::OnGunUpgraded(int, bool isGameStarted) {
    if (!isGameStarted) {
        AssignGateTexts();
        return;
    }
    // During a run the texts are reassigned 0.8 s after the upgrade, before it at once.
    Tweens::DelayedCall(*this, 0.8f, [this] { AssignGateTexts(); });
}

void TripleGateController::CollectableCollected(float amount) {
    currentGateValue += amount;
    // The tank only displays: gates are filled from the amount, not from its level. An amount of
    // 10 raises it by 0.05.
    if (LiquidVolume* tank = machineLiquid.Get())
        Tweens::To(*tank, [tank] { return tank->level; }, [tank](float v) { tank->level = v; },
                   tank->level + 0.005f * amount, 0.3f);
    for (size_t k = 0; k < gates.size(); ++k) {
        TripleGate* gate = GateOf(gates[k]);
        // The flag is set when a fill tween ends, so paint arriving during the last tween still
        // goes to the same gate and not to the next.
        if (!gate || gate->gateActivated) continue;
        // Gives 1, 1.5 and 3 for gates 0, 1 and 2. Gate 0 needs its own case because the formula
        // would yield 0, and FillGate divides by m.
        float m = k == 0 ? 1.0f : 1.5f * static_cast<float>(k);
        FillGate(*gate, amount, m, ChildOf(percentageTextUI, k), static_cast<int>(k));
        return;
    }
}

void TripleGateController::FillGate(TripleGate& gate, float amount, float m, SceneObject* label, int k) {
    LiquidVolume* l = gate.liquid.Get();
    if (!l) l = gate.GetComponent<LiquidVolume>();
    if (!l) {
        Log::Warning("Triple gate " + gate.sceneObject().name() + " has no liquid to fill");
        return;
    }
    if (l->level >= TripleGate::kFullLevel) return;
    // An amount of 1 adds 0.08 to the first gate, about 0.053 to the second and about 0.027 to the
    // third. The cap discards any surplus; it is not carried to the next gate.
    float to = std::min(l->level + 0.08f * amount / m, TripleGate::kFullLevel);
    // The gate and its label are looked up again when the tween ends, as either may be gone by
    // then.
    Ref<TripleGate> gateRef(&gate);
    Ref<SceneObject> labelRef(label);
    Tweens::To(*l, [l] { return l->level; }, [l](float v) { l->level = v; }, to, 0.2f)
        .SetLink(*this)
        .OnComplete([this, l, gateRef, labelRef, k] {
            // Depends on the tween ending exactly on its target: a level even slightly below
            // kFullLevel leaves the gate inactive and updates just the percentage.
            if (l->level >= TripleGate::kFullLevel) {
                l->level = TripleGate::kFullLevel;
                if (TripleGate* g = gateRef.Get()) g->gateActivated = true;
                // Child 0 of the XP label is the mark that turns white when the gate opens.
                if (SceneObject* xpLabel = ChildOf(levelTextUI, static_cast<size_t>(k)))
                    if (Transform* mark = xpLabel->transform().GetChild(0))
                        if (auto* image = mark->sceneObject().GetComponent<Image>()) image->SetColor(Color::White());
            }
            if (SceneObject* lab = labelRef.Get())
                if (auto* text = lab->GetComponent<TextLabel>()) text->SetText(PercentageText(l->level));
        });
}

std::string TripleGateController::PercentageText(float level) {
    // The share is relative to a full gate, not to 1: a level of 0.425 gives "50%" and 0.08 gives
    // "9.4%".
    float p = level / TripleGate::kFullLevel * 100.0f;
    float r = std::nearbyint(p);  // ties to even under the default rounding mode
    // The tolerance grows with the value, about 0.0001 at 100. The tiny floor matters at 0, where
    // the scaled part is 0 and the strict comparison below would otherwise fail.
    float tolerance = std::max(1e-6f * std::max(std::fabs(p), std::fabs(r)), 8 * std::numeric_limits<float>::denorm_min());
    bool whole = std::fabs(r - p) < tolerance;
    return NumberText::Fixed(p, whole ? 0 : 1) + "%";
}

TripleGateController* TripleGateController::FromTrigger(SceneObject& trigger) {
    Transform* parent = trigger.transform().parent();
    Transform* machine = parent ? parent->GetChild(0) : nullptr;
    TripleGateController* c = machine ? machine->sceneObject().GetComponent<TripleGateController>() : nullptr;
    // Any broken link on the way ends in this warning and a null result, so callers must check for
    // it.
    if (!c) Log::Warning("Trigger " + trigger.name() + " leads to no triple-gate machine");
    return c;
}
