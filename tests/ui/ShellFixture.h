#pragma once
// A world with everything the UI shell runs on (preference store, tweens, canvas, silent audio, haptics, scene manager
// over the build's content) and helpers to load the panel test scene and drive it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/Data.h"
#include "framework/DataAssets.h"
#include "framework/GameController.h"
#include "framework/MasterVolume.h"
#include "platform/audio/AudioSystem.h"
#include "platform/canvas/CanvasSystem.h"
#include "platform/canvas/TextLabel.h"
#include "platform/content/AssetDatabase.h"
#include "platform/content/SceneManager.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/device/Haptics.h"
#include "platform/motion/TweenEngine.h"
#include "platform/prefs/Prefs.h"
#include "support/WorldFixture.h"
#include "ui/PanelManager.h"
#include "ui/UiQueries.h"

namespace shell_test {

class ShellTest : public testing_support::WorldTest {
protected:
    std::unique_ptr<platform::AssetDatabase> db;
    platform::SceneManager* scenes = nullptr;
    platform::Haptics* haptics = nullptr;

    // The build list the scene manager sees: two scenes that are not levels, then the level scenes.
    virtual std::vector<std::string> BuildScenes() const {
        return {"Loader", "TestPanels", "Level 1", "Level 2", "Level 3"};
    }
    virtual bool HapticPatterns() const { return true; }
    // True: the scene manager reads the build's own list (content/build.json) instead of BuildScenes().
    virtual bool ShippedBuildList() const { return false; }

    void SetUp() override {
        world.screen().Set(1080, 1920, {0, 0, 1080, 1920});
        world.EmplaceSystem<platform::Prefs>();
        platform::TweenEngine::Install(world);
        world.EmplaceSystem<platform::CanvasSystem>(PR_CONTENT_DIR);
        world.EmplaceSystem<platform::AudioSystem>(platform::AudioOutput::Silent);
        haptics = &world.EmplaceSystem<platform::Haptics>(world, HapticPatterns());
        db = std::make_unique<platform::AssetDatabase>(PR_CONTENT_DIR);
        scenes = ShippedBuildList()
                     ? &world.EmplaceSystem<platform::SceneManager>(world, *db)
                     : &world.EmplaceSystem<platform::SceneManager>(world, *db, platform::BuildList(BuildScenes()),
                                                                    platform::ProjectSettings{});
    }
    // Objects hold the database's assets: they go before it does.
    void TearDown() override {
        for (platform::SceneObject* o : world.RootObjects()) world.DestroyImmediate(*o);
    }

    platform::PreferenceStore& prefs() { return platform::Prefs::Of(world); }

    // Loads the panel test scene and runs its first frame (the panel manager's start).
    void LoadPanels(const std::string& scene = "TestPanels") {
        ASSERT_TRUE(scenes->LoadSceneNow(scene)) << scene;
        Frames(1);
    }

    template <class T>
    T& PanelOf() {
        T* p = PanelManager::GetPanel<T>();
        EXPECT_NE(p, nullptr);
        return *p;
    }
    std::string Current() { return UiQueries::CurrentPanelClassName(world); }
    GameController& Game() { return *GameController::instance(); }
    FloatVariable& Session() { return *Game().sessionCurrency; }
    float Wallet() { return prefs().GetFloat(Data::TotalCurrency, 0); }
    float Volume() { return MasterVolume::Get(world); }
    float TimeScale() { return world.time().timeScale(); }

    // A tap on the element at a scene path, then one frame.
    void Press(const std::string& path) {
        EXPECT_TRUE(UiQueries::PressUiElement(world, path)) << path;
        Frames(1);
    }
    platform::SceneObject* Object(const std::string& path) {
        size_t slash = path.find('/');
        for (platform::SceneObject* root : world.RootObjects()) {
            if (root->name() != path.substr(0, slash)) continue;
            if (slash == std::string::npos) return root;
            if (platform::Transform* t = root->transform().Find(path.substr(slash + 1))) return &t->sceneObject();
        }
        return nullptr;
    }
    bool Shown(const std::string& path) {
        platform::SceneObject* o = Object(path);
        EXPECT_NE(o, nullptr) << path;
        return o && o->activeInHierarchy();
    }
    template <class T>
    T* ComponentAt(const std::string& path) {
        platform::SceneObject* o = Object(path);
        EXPECT_NE(o, nullptr) << path;
        return o ? o->GetComponent<T>() : nullptr;
    }
    std::string TextAt(const std::string& path) {
        auto* label = ComponentAt<platform::TextLabel>(path);
        return label ? label->text() : std::string("<no text>");
    }

    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
};

}  // namespace shell_test
