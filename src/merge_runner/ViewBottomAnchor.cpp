#include "merge_runner/ViewBottomAnchor.h"

#include <algorithm>

#include "platform/core/Fields.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/StableMath.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"

PR_REGISTER_COMPONENT(ViewBottomAnchor);

void ViewBottomAnchor::Fields(platform::FieldVisitor& f) { f("depth", depth); }

void ViewBottomAnchor::Awake() {
    base_ = transform().localPosition();
    Apply();
}

void ViewBottomAnchor::LateUpdate() {
    // Written only when the screen or the lens changed, so an idle tray does not mark its transforms moved.
    if (Shift() != applied_) Apply();
}

float ViewBottomAnchor::Shift() const {
    platform::Transform* parent = transform().parent();
    const platform::Camera* camera = parent ? parent->sceneObject().GetComponent<platform::Camera>() : nullptr;
    const platform::Screen& screen = world().screen();
    if (!camera || screen.height() <= 0) return 0;
    auto halfTan = [](float fov) { return platform::stable::Tan(glm::radians(std::clamp(fov, 1.0f, 179.0f)) * 0.5f); };
    const float composed = halfTan(camera->fieldOfView), now = halfTan(camera->screenFieldOfView());
    // Down by what the taller view adds below, up by the bottom safe inset (pixels to units at that depth).
    const float inset = std::max(0.0f, screen.safeArea().y) * 2.0f * depth * now / static_cast<float>(screen.height());
    return inset - depth * (now - composed);
}

void ViewBottomAnchor::Apply() {
    applied_ = Shift();
    transform().SetLocalPosition(base_ + platform::Vec3(0, applied_, 0));
}
