/*
 * Handles the runner driving into one gate of the machine. The trigger does nothing until
 * gateActivated is set, which TripleGateController does once the gate is full. A pass then
 * disables the gates' colliders, sinks the gate with its labels and drains its liquid; when the
 * drain ends, the gate's XP is raised and the runner gets its buff.
 */
#include "runner/TripleGate.h"

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/motion/Tweens.h"
#include "platform/physics/Collider.h"
#include "runner/RunnerSounds.h"
#include "framework/Tovik.h"
#include "framework/LiquidVolume.h"
#include "runner/PlayerController.h"
#include "runner/TripleGateController.h"

using namespace platform;

PR_REGISTER_COMPONENT(TripleGate);

// TripleGateController::FillGate does its own lookup for a gate whose liquid is still unset.
void TripleGate::Start() { liquid = Ref<LiquidVolume>(GetComponent<LiquidVolume>()); }

void TripleGate::OnTriggerEnter(Collider& other) {
    if (!other.sceneObject().CompareTag("Player") || !gateActivated) return;
    PlayerController* runner = other.sceneObject().GetComponent<PlayerController>();
    if (!runner) {
        Log::Warning("Triple gate " + sceneObject().name() + " was entered by a \"Player\" without a runner");
        return;
    }
    Passing(*runner);
    RunnerSounds::Play(*this, RunnerSound::tripleGateSoundSound);
    TovikSDK::Tovik::VibrateMedium(world());
    Tweens::LocalMoveY(transform(), -4, 0.5f);
    // The labels are children of the machine's text objects, not of the gate, so they need their
    // own tweens to sink with it.
    if (SceneObject* t = levelText.Get()) Tweens::LocalMoveY(t->transform(), -36.8f, 0.5f);
    if (SceneObject* t = percentageText.Get()) Tweens::LocalMoveY(t->transform(), -36.8f, 0.5f);
}

void TripleGate::Passing(PlayerController& runner) {
    Transform* parent = transform().parent();
    if (auto* machine = parent ? parent->sceneObject().GetComponent<TripleGateController>() : nullptr)
        for (const auto& g : machine->gates)
            if (SceneObject* gate = g.Get())
                for (Collider* c : gate->GetComponents<Collider>()) c->SetEnabled(false);
    Ref<PlayerController> runnerRef(&runner);
    LiquidVolume* l = liquid.Get();
    auto done = [this, runnerRef] {
        OnCurrentGatePassed.Raise(gateLevel);
        if (PlayerController* r = runnerRef.Get()) r->TripleGateBuff();
    };
    // Without liquid there is no drain to wait for, so the reward is given at once.
    if (!l) {
        done();
        return;
    }
    Tweens::To(*l, [l] { return l->level; }, [l](float v) { l->level = v; }, 0, 0.5f).SetLink(*this).OnComplete(done);
}
