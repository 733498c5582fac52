#pragma once
// What a world has to draw: renderers, cameras, virtual cameras, outlines and lights register here while enabled,
// so the renderer walks only them. Made on first use.
#include <cstdint>

#include "platform/core/System.h"
#include "platform/render/ComponentList.h"

namespace platform {

class World;
class RenderComponent;
class Camera;
class VirtualCamera;
class Outline;
class DirectionalLight;

class RenderScene : public System {
public:
    static RenderScene& Of(World& world);
    static RenderScene* Find(World& world);

    ComponentList<RenderComponent> renderers;
    ComponentList<Camera> cameras;
    ComponentList<VirtualCamera> virtualCameras;
    ComponentList<Outline> outlines;
    ComponentList<DirectionalLight> lights;

    // Increases on every virtual camera enable: "most recently enabled" wins priority ties.
    uint64_t NextEnableStamp() { return ++enableStamp_; }

private:
    uint64_t enableStamp_ = 0;
};

}  // namespace platform
