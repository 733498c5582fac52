/*
 * Sorts the runner's trigger contacts by tag and applies them to its speed, guns or run state. An
 * obstacle first stops the runner; an end-game obstacle then closes the run, while an ordinary one
 * pushes the runner back along the spline and loses health. Zones change the follower's speed on
 * entry, and leaving one returns to the speed asset's value. A spline knockback outlives the call
 * that began it, and the speed comes back in its completion callback.
 */
#include "runner/RunnerContacts.h"

#include "framework/DataAssets.h"
#include "framework/GameController.h"
#include "framework/TovikExtensions.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/motion/SplineFollower.h"
#include "platform/motion/Tweens.h"
#include "platform/physics/Collider.h"
#include "platform/render/VirtualCamera.h"
#include "runner/EndGameManager.h"
#include "runner/GateController.h"
#include "runner/MoneyCollectableController.h"
#include "runner/ObstacleController.h"
#include "runner/PlayerController.h"
#include "runner/RunnerSounds.h"
#include "spray_cans/SprayCanManager.h"

using namespace platform;

void RunnerContacts::OnTriggerEnter(Collider& other) {
    PlayerController& r = runner_;
    SceneObject& o = other.sceneObject();
    if (o.CompareTag("Collectable"))
        if (auto* money = o.GetComponent<MoneyCollectableController>()) money->MoneyCollected();
    if (o.CompareTag("Obstacle")) OnBodyObstacle(o);
    if (o.CompareTag("Gate")) {
        if (GateController* g = o.GetComponent<GateController>()) {
            if (g->IsDeactivated()) {
                TovikExtensions::VX_Print("Cannot get the gate buffs because it is deactivated before.");
            } else {
                // The buff is applied before the gate is deactivated; the check above then keeps a
                // second contact from granting it again.
                r.UpgradePlayer(g->GetGateBuffType(), g->GetBuffAmount());
                g->DeactivateGate(true);
            }
        }
    }
    // Relative to the present speed: from 5.2, a slow zone gives 2.7 and a speed zone 7.7.
    // Overlapping zones add up.
    if (o.CompareTag("Slow")) r.SetSpeed(r.speed() - 2.5f);
    if (o.CompareTag("Speed")) r.SetSpeed(r.speed() + 2.5f);
    if (o.CompareTag("LevelEnd")) {
        // The asset is changed first because SetPlayerSpeed reads it, and later restores then also
        // use 6.
        if (r.playerSpeed) r.playerSpeed->Value = 6;
        r.SetPlayerSpeed();
        if (VirtualCamera* cam = r.gamePlayCamera.Get())
            Tweens::LocalRotate(cam->transform(), Vec3(25, 0, 0), 0.5f).SetEase(Ease::Linear);
    }
}

void RunnerContacts::OnBodyObstacle(SceneObject& other) {
    PlayerController& r = runner_;
    ObstacleController* o = other.GetComponent<ObstacleController>();
    if (!o) {
        Log::Warning("Obstacle " + other.name() + " has no obstacle controller");
        return;
    }
    // Covers both outcomes: at the end wall the runner stays stopped, and after an ordinary
    // obstacle the knockback's end restores the speed.
    r.SetSpeed(0);
    if (o->IsEndGameObstacle()) {
        // The run ends once, at the first standing block it meets; its neighbours touched in the same moment add
        // nothing.
        if (r.isGameEnded) return;
        // Set before the event is raised, so a contact arriving while the listeners run returns
        // above and the end is not reported twice.
        r.isGameEnded = true;
        if (Transform* wall = other.transform().parent())
            if (auto* manager = wall->sceneObject().GetComponent<EndGameManager>())
                manager->SetHighscorePosition(r.transform().position().z);
        PlayerController::OnGameEnded.Raise();
        if (SprayCanManager* cans = r.sprayCanManager.Get()) cans->SprayCanData();
        RunnerSounds::Play(r, RunnerSound::levelEndSound);
        o->EndGameOnLevelEnd();
        if (GameController* gc = GameController::instance()) gc->LevelCompleted();
        else Log::Error("The level end is not reported: the scene has no game controller");
        return;
    }
    r.KnockbackPlayer(1, 1, true);
    o->DecreaseHealth(1, 0);
}

// Leaving one zone restores the asset's speed even if the runner is still inside another.
void RunnerContacts::OnTriggerExit(Collider& other) {
    SceneObject& o = other.sceneObject();
    if (o.CompareTag("Slow") || o.CompareTag("Speed")) runner_.SetPlayerSpeed();
}

void RunnerContacts::KnockbackPlayer(float forceAmount, float time, bool isUsingSpline) {
    PlayerController& r = runner_;
    if (forceAmount >= 25) {
        TovikExtensions::VX_Print("Too much force for knockback. Setting it to 25f.");
        forceAmount = 25;
    }
    // Moves the transform by forceAmount along z, relative to where it stands, and leaves the
    // follower and its speed untouched.
    if (!isUsingSpline) {
        Tweens::MoveZ(r.transform(), forceAmount, time).SetRelative().OnComplete([] {
            TovikExtensions::VX_Print("Knockback done.");
        });
        return;
    }
    SplineFollower* f = r.follower.Get();
    if (!f) {
        Log::Warning("Runner " + r.sceneObject().name() + " cannot be knocked back without a spline follower");
        return;
    }
    // The follower must stand still, or its own advance would work against the tween that sets its
    // percent.
    f->followSpeed = 0;
    float p = f->percent();
    float push = forceAmount / 100.0f;
    // A force of 1 is a push of 0.01, so 0.40 goes back to 0.39. Near the start the target stops
    // at 0 instead of going negative.
    float target = push < p ? p - push : 0.0f;
    PlayerController* runner = &r;
    Tweens::Float(r, p, target, time,
                  [runner](float v) {
                      // The follower is looked up at each step because it may be gone before the
                      // tween ends.
                      if (SplineFollower* fl = runner->follower.Get()) fl->SetPercent(v);
                  })
        .OnComplete([runner] {
            runner->SetPlayerSpeed();
            TovikExtensions::VX_Print("Knockback done.");
        });
}
