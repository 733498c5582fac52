#pragma once
#include <memory>
#include <string>

#include "app/AppOptions.h"
#include "app/InputScript.h"
#include "app/StateDump.h"

namespace platform {
class AssetDatabase;
class PreferenceStore;
class SceneManager;
class World;
}  // namespace platform

namespace app {

// Owns the world, the preference store and the devices of one run of the game, and drives the main loop.
class GameApp {
public:
    explicit GameApp(AppOptions options);
    ~GameApp();

    // Returns the process exit code.
    int Run();

private:
    bool Init(std::string& error);
    void Frame();
    void FeedScript();
    bool ShouldStop() const;
    void Shutdown();
    std::string ActiveSceneName() const;
    static std::string DefaultContentDir();

    AppOptions options_;
    InputScript script_;
    StateDump dump_;
    std::unique_ptr<platform::PreferenceStore> prefs_;
    std::unique_ptr<platform::AssetDatabase> assets_;
    std::unique_ptr<platform::World> world_;
    platform::SceneManager* scenes_ = nullptr;
    bool quit_ = false;
    long frames_ = 0;
};

}  // namespace app
