/*
 * Lists the outline in its world's render scene while enabled, keeping the slot it was added with
 * for removal.
 */
#include "platform/render/Outline.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/render/RenderScene.h"

namespace platform {

PR_REGISTER_COMPONENT(Outline);

void Outline::Fields(FieldVisitor& f) {
    f("outlineColor", outlineColor);
    f("outlineWidth", outlineWidth);
}

void Outline::OnEnable() { RenderScene::Of(world()).outlines.Add(this, sceneSlot_); }

void Outline::OnDisable() {
    // Find and the null check make this do nothing when there is no scene.
    if (RenderScene* s = RenderScene::Find(world())) s->outlines.Remove(sceneSlot_);
}

}  // namespace platform
