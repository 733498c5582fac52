/*
 * Sends the app from the loader to the current level's scene. Start queues LoadRoutine, which
 * waits a frame; StopLoadRoutine can get there first by cancelling it. Both end in LoadNextScene,
 * and isNextSceneLoaded keeps the two paths from loading twice.
 */
#include "framework/LevelController.h"

#include "framework/Data.h"
#include "framework/LevelSceneChoice.h"
#include "platform/canvas/UiActionRegistry.h"
#include "platform/content/SceneManager.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/prefs/Prefs.h"

PR_REGISTER_COMPONENT(LevelController);
PR_REGISTER_UI_ACTION(LevelController, StopLoadRoutine);

void LevelController::Fields(platform::FieldVisitor& f) { f("loadObject", loadObject); }

void LevelController::Start() {
    isNextSceneLoaded = false;
    StartRoutine(LoadRoutine());
}

platform::Routine LevelController::LoadRoutine() {
    co_await platform::NextFrame();
    if (!isNextSceneLoaded) LoadNextScene();
}

void LevelController::StopLoadRoutine() {
    if (isNextSceneLoaded) return;
    StopAllRoutines();
    LoadNextScene();
}

void LevelController::LoadNextScene() {
    // Set before the checks, so a failed attempt also counts and StopLoadRoutine will not retry
    // it.
    isNextSceneLoaded = true;
    auto* scenes = world().GetSystem<platform::SceneManager>();
    if (!scenes) {
        platform::Log::Error("LevelController: no scene manager to load the level scene with");
        return;
    }
    int level = Data::GetLevel(platform::Prefs::Of(world()));
    LevelSceneChoice choice = LevelSceneChoice::For(level, scenes->buildList());
    if (!choice.valid()) {
        platform::Log::Error("LevelController: the build list holds no level scenes (" +
                             std::to_string(choice.sceneCount) + " scenes); staying in the loader");
        return;
    }
    std::string name = choice.SceneName();
    // When the level's scene is already active, loading it again would restart it, and this
    // component with it if it sits there.
    if (name != scenes->activeSceneName()) scenes->LoadScene(name);
}
