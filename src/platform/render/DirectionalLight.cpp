/*
 * Lists each enabled light in its world's RenderScene, where the frame builder reads the first
 * one, and exposes its colours and intensity as named fields.
 */
#include "platform/render/DirectionalLight.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/render/RenderScene.h"

namespace platform {

PR_REGISTER_COMPONENT(DirectionalLight);

void DirectionalLight::Fields(FieldVisitor& f) {
    f("color", color);
    f("intensity", intensity);
    f("skyAmbient", skyAmbient);
    f("groundAmbient", groundAmbient);
}

void DirectionalLight::OnEnable() { RenderScene::Of(world()).lights.Add(this, sceneSlot_); }

void DirectionalLight::OnDisable() {
    // Find can give null, and then there is no list.
    if (RenderScene* s = RenderScene::Find(world())) s->lights.Remove(sceneSlot_);
}

}  // namespace platform
