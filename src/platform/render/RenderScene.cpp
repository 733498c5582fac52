/*
 * Looks up a world's render scene: Of creates it when absent, while Find only looks and may return
 * null.
 */
#include "platform/render/RenderScene.h"

#include "platform/core/World.h"

namespace platform {

RenderScene& RenderScene::Of(World& world) {
    if (RenderScene* s = world.GetSystem<RenderScene>()) return *s;
    return world.EmplaceSystem<RenderScene>();
}

RenderScene* RenderScene::Find(World& world) { return world.GetSystem<RenderScene>(); }

}  // namespace platform
