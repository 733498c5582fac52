/*
 * Drives the spray can conveyor in beats 2.5 s apart. On each beat Update calls
 * SprayCanContinuousMovement, which holds for waitTime, scrolls the band textures and, 0.05 s
 * later, raises OnSprayCansMovement. WaitForLiquid sets that hold, and FillSprayCan pours paint
 * into whichever can was last recorded in currentFillingSprayCan.
 */
#include "clicker/ClickerSprayCanManager.h"

#include "clicker/RingManager.h"
#include "clicker/UpgradeRingsButtonController.h"
#include "framework/Tovik.h"
#include "spray_cans/SprayCanController.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/motion/Tweens.h"
#include "platform/render/Material.h"
#include "platform/render/RenderComponent.h"
#include "ui/PlayButtonController.h"

PR_REGISTER_COMPONENT(ClickerSprayCanManager);

using platform::Ref;
using platform::SceneObject;
namespace Tweens = platform::Tweens;

void ClickerSprayCanManager::Fields(platform::FieldVisitor& f) { f("bandRenderer", bandRenderer); }

void ClickerSprayCanManager::OnEnable() {
    RingManager::WaitForLiquid.Subscribe(this, &ClickerSprayCanManager::WaitTime);
    UpgradeRingsButtonController::OnUpgradeButtonPressed.Subscribe(this, &ClickerSprayCanManager::OnFillSceneActive);
    PlayButtonController::OnPlayButtonPressed.Subscribe(this, &ClickerSprayCanManager::OnFillSceneDeactive);
}

void ClickerSprayCanManager::OnDisable() {
    RingManager::WaitForLiquid.Unsubscribe(this, &ClickerSprayCanManager::WaitTime);
    UpgradeRingsButtonController::OnUpgradeButtonPressed.Unsubscribe(this, &ClickerSprayCanManager::OnFillSceneActive);
    PlayButtonController::OnPlayButtonPressed.Unsubscribe(this, &ClickerSprayCanManager::OnFillSceneDeactive);
}

void ClickerSprayCanManager::Update() {
    time -= world().time().deltaTime();
    if (time < 0) {
        SprayCanContinuousMovement();
        // Set afresh, not added to, so the time by which a frame overshoots zero is dropped and a
        // long frame causes only one beat.
        time = 2.5f;
    }
}

void ClickerSprayCanManager::SprayCanContinuousMovement() {
    // The hold is read now: a blob released during it sets waitTime for the next beat, which the end of this hold
    // clears again.
    Tweens::DelayedCall(*this, waitTime, [this] {
        waitTime = 0;
        BandMove();
        Tweens::DelayedCall(*this, 0.05f, [] { OnSprayCansMovement.Raise(); });
    });
}

void ClickerSprayCanManager::BandMove() {
    for (const auto& r : bandRenderer) {
        platform::RenderComponent* band = r.Get();
        if (!band) continue;
        platform::Material* m = band->material();
        if (!m) continue;
        // Starting from the material's present offset lets each scroll continue the last: 0 to
        // -0.15, then -0.15 to -0.3. The 0.5 s tween is over well before the next beat.
        const float offset = m->GetTextureOffset("_BaseMap").x;
        BandMoveTween(*band, offset, offset - 0.15f);
    }
}

void ClickerSprayCanManager::BandMoveTween(platform::RenderComponent& band, float currentOffset, float nextVal) {
    Ref<platform::RenderComponent> ref(&band);
    Tweens::Float(*this, currentOffset, nextVal, 0.5f, [ref](float v) {
        if (platform::RenderComponent* b = ref.Get())
            if (platform::Material* m = b->material()) m->SetTextureOffset("_BaseMap", platform::Vec2(v, 0));
    }).SetEase(platform::Ease::Linear);
}

void ClickerSprayCanManager::FillSprayCan(int level, SceneObject* liq) {
    SceneObject* can = currentFillingSprayCan.Get();
    if (!can) return;
    // Higher levels pour more: level 0 passes 0.05 and 1, level 3 passes 0.2 and 4.
    if (auto* c = can->GetComponent<SprayCanController>()) c->FillTheSprayCan((level + 1) * 0.05f, level + 1);
    if (isFillScene) TovikSDK::Tovik::VibrateMedium(world());
}

void ClickerSprayCanManager::WaitTime() {
    // Assigned, not added, so several events before one beat still hold it for only 0.15 s.
    waitTime = 0.15f;
    platform::Log::Info("wait");
}

// The can recorded here receives all paint until the next call; while there is none, FillSprayCan
// does nothing.
void ClickerSprayCanManager::OnCurrentFillingCupInitiliazed(SceneObject* currentSprayCan) {
    currentFillingSprayCan = Ref<SceneObject>(currentSprayCan);
}
