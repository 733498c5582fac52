/*
 * Keeps a virtual camera listed in its world's RenderScene while enabled and moves its transform
 * after its targets. UpdateState places the camera first and aims it second, so the aim uses the
 * new position.
 */
#include "platform/render/VirtualCamera.h"

#include <cmath>

#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/StableMath.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/RenderScene.h"

namespace platform {

PR_REGISTER_COMPONENT(VirtualCamera);

void VirtualCamera::Fields(FieldVisitor& f) {
    f("priority", priority);
    f("follow", follow);
    f("lookAt", lookAt);
    f("followOffset", followOffset);
    f("followDamping", followDamping);
    f("fieldOfView", fieldOfView);
}

void VirtualCamera::OnEnable() {
    RenderScene& s = RenderScene::Of(world());
    s.virtualCameras.Add(this, sceneSlot_);
    // Taken anew at each enabling, so the stamp tells which camera was switched on later.
    enableStamp_ = s.NextEnableStamp();
}

void VirtualCamera::OnDisable() {
    if (RenderScene* s = RenderScene::Find(world())) s->virtualCameras.Remove(sceneSlot_);
}

void VirtualCamera::UpdateState(float dt) {
    Transform& t = transform();
    Vec3 pos = t.position();
    if (Transform* target = follow.Get()) {
        Vec3 desired = target->position() + followOffset;
        // Closes a share of the gap that depends on elapsed time, not on frame count: after
        // followDamping seconds about 95% is gone, since exp(-3) is about 0.05.
        if (followDamping > 0 && dt > 0) pos = glm::mix(pos, desired, 1.0f - stable::Exp(-dt * 3.0f / followDamping));
        else pos = desired;
        t.SetPosition(pos);
    }
    if (Transform* target = lookAt.Get()) {
        Vec3 d = target->position() - pos;
        // A target at the camera's own position gives no direction to normalize, so the old
        // rotation stays.
        if (glm::dot(d, d) > 1e-10f) t.SetRotation(math::LookRotation(glm::normalize(d)));
    }
}

}  // namespace platform
