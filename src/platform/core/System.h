#pragma once

namespace platform {

class World;

// A world-wide service with optional hooks into the frame loop (physics, tweens, renderer, scene manager, ...).
// Hooks of several systems run in ascending `order`.
class System {
public:
    virtual ~System() = default;
    virtual int order() const { return 0; }
    virtual void BeginFrame(World&) {}   // before physics and Update, after input
    virtual void FixedStep(World&) {}    // after every FixedUpdate pass
    virtual void AfterUpdate(World&) {}  // after Update and the timed routines, before LateUpdate
    virtual void Render(World&) {}       // after LateUpdate
    virtual void EndOfFrame(World&) {}   // after pending destructions
    virtual void ApplicationPause(World&, bool /*paused*/) {}  // after the components' OnApplicationPause
    virtual void SceneLoaded(World&) {}  // after a scene load replaced the scene, before OnSceneLoaded is raised
};

}  // namespace platform
