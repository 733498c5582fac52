/*
 * Runs a ring's looks and the paint blob it carries, driven by trigger contacts. Touching the
 * brush makes SpawnPaint create a blob and keep it in CurrentPaint; leaving the brush makes
 * DropPaint release it and raise WaitForLiquid, while DestroyPaint removes a held blob without
 * that signal. Contact with a brush bone squeezes the bone instead. Button events switch
 * isFillScene, which decides whether picking up paint makes a sound.
 */
#include "clicker/RingManager.h"

#include <string>

#include "clicker/BrushBoneManager.h"
#include "clicker/ClickerPaintManager.h"
#include "clicker/UpgradeRingsButtonController.h"
#include "merge/MergeGateController.h"
#include "merge/MergeSound.h"
#include "platform/content/Template.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/motion/Tweens.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Trail.h"
#include "ui/PlayButtonController.h"

PR_REGISTER_COMPONENT(RingManager);

using platform::Ref;
using platform::SceneObject;
namespace Tweens = platform::Tweens;

void RingManager::Fields(platform::FieldVisitor& f) {
    f("Level", Level);
    f("RingModels", RingModels);
    f("PaintPrefab", PaintPrefab);
    f("PaintSpawnPoint", PaintSpawnPoint);
    f("BubbleTrailParticle", BubbleTrailParticle);
}

// The events are static and outlive the ring, so OnDisable has to take back each subscription made
// here.
void RingManager::OnEnable() {
    PlayButtonController::OnPlayButtonPressed.Subscribe(this, &RingManager::OnFillSceneDeactive);
    UpgradeRingsButtonController::OnUpgradeButtonPressed.Subscribe(this, &RingManager::OnFillSceneActive);
}

void RingManager::OnDisable() {
    PlayButtonController::OnPlayButtonPressed.Unsubscribe(this, &RingManager::OnFillSceneDeactive);
    UpgradeRingsButtonController::OnUpgradeButtonPressed.Unsubscribe(this, &RingManager::OnFillSceneActive);
}

void RingManager::Start() {
    isFillScene = true;
    if (SceneObject* bubbles = BubbleTrailParticle.Get())
        if (auto* ps = bubbles->GetComponent<platform::ParticleSystem>()) ps->emissionRate = 0;
}

// Levels count from 1 and models from 0, hence Level - 1. With 5 models, level 7 is cut to 5 and
// shows model 4; with no models, level 1 becomes 0 and ChangeSkin ignores the index -1.
void RingManager::SetLevel(int newLevel) {
    const int models = static_cast<int>(RingModels.size());
    Level = newLevel;
    if (newLevel >= models) {
        platform::Log::Info("Level is too high.");
        Level = models;
    }
    platform::Log::Info("RingManager SetLevel: " + std::to_string(Level) + "-" + std::to_string(newLevel));
    ChangeSkin(Level - 1);
}

// An index outside the list is rejected before a model is touched, so the current look survives.
void RingManager::ChangeSkin(int index) {
    if (index < 0 || index >= static_cast<int>(RingModels.size())) return;
    for (int i = 0; i < static_cast<int>(RingModels.size()); ++i)
        if (SceneObject* m = RingModels[i].Get()) m->SetActive(i == index);
}

void RingManager::EvolveRing() {
    SetLevel(Level + 1);
    ChangeSkin(Level - 1);
}

void RingManager::CurrentTrailActiveDeactivate(bool isActive) {
    for (const auto& r : RingModels) {
        SceneObject* m = r.Get();
        if (!m || !m->activeSelf()) continue;
        if (auto* trail = m->GetComponentInChildren<platform::Trail>(true)) trail->SetEnabled(isActive);
    }
}

void RingManager::ActivateCollider() {
    if (auto* c = sceneObject().GetComponent<platform::Collider>()) c->SetEnabled(true);
}

void RingManager::SpawnPaint() {
    if (!PaintPrefab) {
        platform::Log::Error("RingManager on \"" + sceneObject().name() + "\": no PaintPrefab to pick paint up with");
        return;
    }
    SceneObject* spawnPoint = PaintSpawnPoint.Get();
    SceneObject* blob = platform::Instantiate(world(), *PaintPrefab, spawnPoint ? &spawnPoint->transform() : &transform());
    if (!blob) return;
    blob->transform().SetLocalPosition(platform::Vec3(0));
    CurrentPaint = Ref<SceneObject>(blob);
    auto* paint = blob->GetComponent<ClickerPaintManager>();
    PaintParticle = paint ? paint->CurrentModelPartSys : Ref<platform::ParticleSystem>();
    // Without a MergeGateController on the ring, the blob's own Level is left untouched.
    if (paint)
        if (auto* gate = sceneObject().GetComponent<MergeGateController>()) paint->Level = gate->version();
    if (isFillScene) MergeSoundPlayer::Play(*this, MergeSound::liquidSound);
    platform::Transform* container = transform().parent();
    // Only a ring whose parent sits at local height 7 or lower gets its blob's box centred;
    // otherwise the box keeps the centre it came with.
    if (container && container->localPosition().y <= 7)
        if (auto* box = blob->GetComponent<platform::BoxCollider>()) box->SetCenter(platform::Vec3(0));
}

// Tweens are killed before the object goes, so that none is left driving a destroyed transform.
// Clearing CurrentPaint keeps a later brush exit from trying to drop the blob.
void RingManager::DestroyPaint() {
    SceneObject* blob = CurrentPaint.Get();
    if (!blob) return;
    Tweens::Kill(blob->transform());
    world().Destroy(*blob);
    CurrentPaint = Ref<SceneObject>();
    PaintParticle = Ref<platform::ParticleSystem>();
}

// IsMerging blocks only the picking up of paint; bones are squeezed regardless.
void RingManager::OnTriggerEnter(platform::Collider& other) {
    SceneObject& o = other.sceneObject();
    if (o.tag() == "BrushBone") {
        SqueezeBone(o);
    } else if (o.tag() == "Brush" && !IsMerging) {
        SpawnPaint();
    }
}

// Shrinks the bone to 0.4 in 0.1 s and returns it to 1 in 0.2 s. FreeToScale stays false for these
// 0.3 s, so another ring can't start a second squeeze over the first. The callbacks hold a Ref and
// test it, since the bone may be gone by the time they run.
void RingManager::SqueezeBone(SceneObject& bone) {
    auto* b = bone.GetComponent<BrushBoneManager>();
    if (!b || !b->FreeToScale) return;
    b->FreeToScale = false;
    Ref<BrushBoneManager> ref(b);
    Tweens::Scale(bone.transform(), platform::Vec3(0.4f), 0.1f).OnComplete([ref] {
        BrushBoneManager* m = ref.Get();
        if (!m) return;
        Tweens::Scale(m->transform(), platform::Vec3(1), 0.2f).OnComplete([ref] {
            if (BrushBoneManager* mm = ref.Get()) mm->FreeToScale = true;
        });
    });
}

void RingManager::OnTriggerExit(platform::Collider& other) {
    if (other.sceneObject().tag() == "Brush" && CurrentPaint) DropPaint();
}

// Needs a held blob: OnTriggerExit tests CurrentPaint first, and the pointer is used here without
// a further test.
void RingManager::DropPaint() {
    SceneObject* blob = CurrentPaint.Get();
    Tweens::Kill(blob->transform());
    // Detached before the fall starts, so the blob no longer moves with the ring.
    blob->transform().SetParent(nullptr, true);
    Tweens::MoveY(blob->transform(), -8, 4);
    // Cleared before the signal, so listeners find the ring without paint.
    CurrentPaint = Ref<SceneObject>();
    PaintParticle = Ref<platform::ParticleSystem>();
    WaitForLiquid.Raise();
}
