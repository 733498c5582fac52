#pragma once
#include <memory>
#include <string>

#include "app/AppOptions.h"
#include "app/InputScript.h"
#include "app/StateDump.h"
#include "platform/core/Math.h"

namespace platform {
class AssetDatabase;
class Device;
class PreferenceStore;
class Renderer;
class SceneManager;
class World;
}  // namespace platform

namespace app {

// Owns the world, the preference store and the devices of one run of the game, and drives the main loop:
//   input.BeginFrame; device.PollEvents; scripted input; world.Step; screenshots due; SwapBuffers; pace.
// Headless runs step a fixed dt and never look at the wall clock.
class GameApp {
public:
    explicit GameApp(AppOptions options);
    ~GameApp();

    // Returns the process exit code.
    int Run();
    // Adds a top-level field to the --dump output (the game's subsystems add the current panel and the wallet).
    StateDump& dump() { return dump_; }

private:
    bool Init(std::string& error);
    // The log file: --log FILE, else paintrunner.log in the data folder.
    bool OpenLog(const std::string& dataDir, std::string& error);
    bool InitDevice(std::string& error);
    bool InitContent(std::string& error);
    void Frame();
    void FeedScript();
    void TakeScreenshots();
    // Screen centre of the UI element at a scene path such as "Canvas/StartPanel/StartArea".
    bool UiElementCentre(const std::string& path, platform::Vec2& centre) const;
    bool ShouldStop() const;
    void Shutdown();
    std::string ActiveSceneName() const;
    static std::string DefaultContentDir();
    static constexpr const char* kDefaultLogName = "paintrunner.log";

    AppOptions options_;
    InputScript script_;
    StateDump dump_;
    std::string contentDir_;
    std::unique_ptr<platform::PreferenceStore> prefs_;
    std::unique_ptr<platform::Device> device_;
    std::unique_ptr<platform::AssetDatabase> assets_;
    std::unique_ptr<platform::World> world_;
    platform::SceneManager* scenes_ = nullptr;
    platform::Renderer* renderer_ = nullptr;
    size_t nextScreenshot_ = 0;
    double dt_ = 1.0 / 60.0;
    bool quit_ = false;
    long frames_ = 0;
};

}  // namespace app
