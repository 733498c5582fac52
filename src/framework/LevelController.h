#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace platform {
class SceneObject;
}

// The loader scene's component: one frame after start it sends the app to the scene of the player's current level
// (unless that scene is already the active one).
class LevelController : public platform::Component {
    PR_COMPONENT(LevelController)

public:
    platform::Ref<platform::SceneObject> loadObject;  // set in the loader scene; nothing reads it
    bool isNextSceneLoaded = false;

    void Fields(platform::FieldVisitor& f) override;
    void Start() override;

    // Loads at once instead of waiting for the routine (a control of the loader scene can call it).
    void StopLoadRoutine();
    void LoadNextScene();

private:
    platform::Routine LoadRoutine();
};
