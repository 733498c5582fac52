/*
 * Turns pointer drags into sideways motion of the runner and scrolls the textures of the track's
 * bands. Steer works on the change since its last call: mouseStartPos holds the last x handled, so
 * a press has to set it before a drag can move anything. The run's state lives in
 * PlayerController; this class keeps just the wheel's tween and a flag that limits the
 * missing-follower error to one log line.
 */
#include "runner/RunnerSteering.h"

#include "framework/DataAssets.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/motion/SplineFollower.h"
#include "platform/motion/Tweens.h"
#include "platform/render/Material.h"
#include "platform/render/RenderComponent.h"
#include "runner/GunController.h"
#include "runner/PlayerController.h"

using namespace platform;

namespace {
// Clamp the way the game's math does it: below min gives min, else above max gives max.
float ClampValue(float v, float min, float max) {
    if (v < min) return min;
    if (v > max) return max;
    return v;
}
}  // namespace

void RunnerSteering::Steer() {
    PlayerController& r = runner_;
    Transform& self = r.transform();
    if (!r.isGameStarted) {
        // Set before the lookup, so the start-up block runs once even when no follower is found.
        r.isGameStarted = true;
        Transform* parent = self.parent();
        r.follower = Ref<SplineFollower>(parent ? parent->sceneObject().GetComponent<SplineFollower>() : nullptr);
        if (!r.follower && !warnedNoFollower_) {
            warnedNoFollower_ = true;
            Log::Error("Runner " + r.sceneObject().name() + " has no spline follower on its parent");
        }
        r.SetPlayerSpeed();
        if (SplineFollower* f = r.follower.Get()) f->follow = true;
    }
    const Input& in = r.world().input();
    float x = in.pointerPosition().x;
    if (in.GetPointerDown()) {
        // A press only records where the drag begins; moving here would make the runner jump by
        // the distance from the previous touch.
        r.mouseStartPos = x;
        return;
    }
    if (!in.GetPointer()) return;
    float dx = x - r.mouseStartPos;
    // One hundred units of pointer travel move the runner by one unit.
    Vec3 p = self.localPosition() + Vec3(1, 0, 0) * (dx / 100.0f);
    if (r.platformLimits) p.x = ClampValue(p.x, r.platformLimits->MinValue, r.platformLimits->MaxValue);
    self.SetLocalPosition(p);
    // Updated even when the clamp held the runner back, so a drag that turns round at the limit
    // takes effect at once.
    r.mouseStartPos = x;
    GunController* gun = r.currentGunController();
    SceneObject* wheel = gun ? gun->gunWheel.Get() : nullptr;
    if (!wheel) return;
    // The wheel rests at 180 degrees. A dx of 4 gives 160, a dx of 9 or more gives 135, and a held
    // but still pointer turns it back to 180.
    float angle = ClampValue(-5.0f * dx, -45, 45) + 180;
    // The newest turn decides where the wheel goes; the one it replaces would be overwritten anyway.
    wheelTween_.Kill();
    wheelTween_ = Tweens::Rotate(wheel->transform(), Vec3(0, 0, angle), 0.4f, RotateMode::Fast);
}

void RunnerSteering::ScrollBands() {
    float dt = runner_.world().time().deltaTime();
    auto scroll = [dt](const std::vector<Ref<SceneObject>>& bands, size_t slot) {
        for (const auto& b : bands) {
            SceneObject* band = b.Get();
            RenderComponent* r = band ? band->GetComponent<RenderComponent>() : nullptr;
            Material* m = r ? r->material(slot) : nullptr;
            // The offset falls by one per second of game time, whatever the frame rate.
            if (m) m->SetMainTextureOffset(m->mainTextureOffset() - Vec2(0, dt));
        }
    };
    // The two lists differ in the material slot that scrolls: 0 for bandList, 1 for speedBands.
    scroll(runner_.bandList, 0);
    scroll(runner_.speedBands, 1);
}
