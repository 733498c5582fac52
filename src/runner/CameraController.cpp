/*
 * Switches views by rewriting virtual-camera priorities when observer events arrive. Start
 * subscribes the three handlers and OnDestroy removes them. The numbers only matter relative to
 * each other and to the default of 10: the mini-game view rises to 11, while the level-end and
 * painting views go to 12.
 */
#include "runner/CameraController.h"

#include "framework/ObserverManager.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/motion/Tweens.h"
#include "platform/render/VirtualCamera.h"

using namespace platform;

PR_REGISTER_COMPONENT(CameraController);

void CameraController::Fields(FieldVisitor& f) {
    f("RunnerCam", RunnerCam);
    f("MinigameCam", MinigameCam);
    f("LevelEndCam", LevelEndCam);
    f("CamLookPainting", CamLookPainting);
}

void CameraController::Awake() { instance_ = Ref<CameraController>(this); }

void CameraController::Start() {
    ObserverManager::OnMiniGameStarted.Subscribe(this, &CameraController::MiniGameCameraActive);
    ObserverManager::OnMiniGameEnd.Subscribe(this, &CameraController::MiniGameCameraDisactive);
    ObserverManager::OnLevelEndStarted.Subscribe(this, &CameraController::LevelEndCamera);
    subscribed_ = true;
}

// The subscriptions end with the component, so that a later scene's raise never reaches a destroyed one.
void CameraController::OnDestroy() {
    // A component destroyed before its Start has nothing to unsubscribe.
    if (!subscribed_) return;
    ObserverManager::OnMiniGameStarted.Unsubscribe(this, &CameraController::MiniGameCameraActive);
    ObserverManager::OnMiniGameEnd.Unsubscribe(this, &CameraController::MiniGameCameraDisactive);
    ObserverManager::OnLevelEndStarted.Unsubscribe(this, &CameraController::LevelEndCamera);
}

void CameraController::MiniGameCameraActive() {
    // An unset camera reference makes the event do nothing here, and the other handlers treat
    // theirs the same way.
    if (auto* c = MinigameCam.Get()) c->priority = 11;
}

void CameraController::LevelEndCamera() {
    if (auto* c = LevelEndCam.Get()) c->priority = 12;
}

void CameraController::MiniGameCameraDisactive() {
    // 12 beats the mini-game camera's 11 at once, so the painting view holds for the one-second
    // delay. Then both drop to 9, under the default of 10.
    if (auto* c = CamLookPainting.Get()) c->priority = 12;
    Tweens::DelayedCall(
        *this, 1.0f,
        [this] {
            if (auto* c = MinigameCam.Get()) c->priority = 9;
            if (auto* c = CamLookPainting.Get()) c->priority = 9;
        },
        true);
}
