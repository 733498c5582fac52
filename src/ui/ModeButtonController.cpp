/*
 * Turns a button press into a scene load. Awake hooks the click to OpenMode, which asks
 * TargetScene for a name and loads it; an empty name means the reason has been logged and nothing
 * opens. The level is read at the press, while the label is refreshed only when the object is
 * enabled.
 */
#include "ui/ModeButtonController.h"

#include "framework/Data.h"
#include "framework/LevelSceneChoice.h"
#include "platform/canvas/Button.h"
#include "platform/canvas/TextLabel.h"
#include "platform/content/SceneManager.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/prefs/Prefs.h"

PR_REGISTER_COMPONENT(ModeButtonController);

void ModeButtonController::Fields(platform::FieldVisitor& f) {
    f("sceneName", sceneName);
    f("levelText", levelText);
}

void ModeButtonController::Awake() {
    button_ = platform::Ref<platform::Button>(sceneObject().GetComponent<platform::Button>());
    if (button_)
        button_->onClick.AddListener(this, &ModeButtonController::OpenMode);
    else
        platform::Log::Error("ModeButtonController on \"" + sceneObject().name() + "\": the object has no Button");
}

void ModeButtonController::OnEnable() {
    if (levelText) levelText->SetText("LEVEL " + std::to_string(Data::GetLevel(platform::Prefs::Of(world()))));
}

std::string ModeButtonController::TargetScene() {
    auto* scenes = world().GetSystem<platform::SceneManager>();
    if (!scenes) {
        platform::Log::Error("ModeButtonController on \"" + sceneObject().name() + "\": no scene manager");
        return {};
    }
    if (!sceneName.empty()) {
        // The name is checked only against a build list that has entries; with an empty list it is
        // passed on unchecked.
        if (scenes->buildList().count() > 0 && !scenes->buildList().Contains(sceneName)) {
            platform::Log::Error("ModeButtonController on \"" + sceneObject().name() + "\": the scene \"" + sceneName +
                                 "\" is not in the build list; nothing opened");
            return {};
        }
        return sceneName;
    }
    // The stored level may not match a scene directly, so the choice is made against the build
    // list and can be invalid.
    LevelSceneChoice choice = LevelSceneChoice::For(Data::GetLevel(platform::Prefs::Of(world())), scenes->buildList());
    if (!choice.valid()) {
        platform::Log::Error("ModeButtonController on \"" + sceneObject().name() +
                             "\": the build list holds no level scenes; nothing opened");
        return {};
    }
    return choice.SceneName();
}

void ModeButtonController::OpenMode() {
    std::string scene = TargetScene();
    if (scene.empty()) return;
    platform::Log::Info("Opening the mode scene \"" + scene + "\"");
    // The manager needs no null check here, because TargetScene returns a name only after finding
    // it.
    world().GetSystem<platform::SceneManager>()->LoadScene(scene);
}
