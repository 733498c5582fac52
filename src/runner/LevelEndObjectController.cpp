/*
 * Moves a decoration along a straight line and back without end, while a countdown in Update
 * triggers Recolour. The two looping tweens share their duration and easing, so height and depth
 * stay in step.
 */
#include "runner/LevelEndObjectController.h"

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/motion/Tweens.h"
#include "framework/PaintSphere.h"
#include "platform/render/ParticleSystem.h"

using namespace platform;

PR_REGISTER_COMPONENT(LevelEndObjectController);

void LevelEndObjectController::Fields(FieldVisitor& f) {
    f("paint", paint);
    f("colors", colors);
    f("time", time);
}

void LevelEndObjectController::Start() {
    Tweens::LocalMoveY(transform(), 14, 3).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
    Tweens::LocalMoveZ(transform(), -20, 3).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
}

void LevelEndObjectController::Update() {
    time -= world().time().deltaTime();
    // The first change comes after the starting value of `time`, later ones after 2 s. The
    // countdown is set afresh, so any overshoot of the frame is dropped.
    if (time < 0) {
        Recolour();
        time = 2;
    }
}

void LevelEndObjectController::Recolour() {
    if (colors.empty()) {
        Log::Warning("Level-end object " + sceneObject().name() + " has no colours");
        return;
    }
    // The last colour of the list is never picked.
    int i = world().random().Range(0, static_cast<int>(colors.size()) - 1);
    SceneObject* p = paint.Get();
    if (!p) return;
    // Effect and sphere take the same index, so their colours match when both are present.
    if (auto* effect = p->GetComponent<ParticleSystem>()) effect->startColor = colors[static_cast<size_t>(i)];
    if (auto* sphere = p->GetComponent<PaintSphere>()) sphere->color = colors[static_cast<size_t>(i)];
}
