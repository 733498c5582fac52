#pragma once
#include <memory>
#include <string>

#include "platform/app/AppOptions.h"
#include "platform/app/ErrorScreen.h"
#include "platform/app/GameInfo.h"
#include "platform/app/InputScript.h"
#include "platform/app/StateDump.h"
#include "platform/app/StateHashes.h"
#include "platform/core/Math.h"

namespace platform {

class AssetDatabase;
class Device;
class DeveloperOverlay;
class PreferenceStore;
class Renderer;
class SceneManager;
class World;

// Owns the world, the preference store and the devices of one run of a game, and drives the main loop:
//   input.BeginFrame; device.PollEvents; scripted input; world.Step; screenshots due; SwapBuffers; pace.
// Headless runs step a fixed dt and never look at the wall clock.
class AppRunner {
public:
    AppRunner(const GameInfo& game, AppOptions options);
    ~AppRunner();

    // The whole program: parses the command line, prints usage or errors, runs. Returns the process exit code.
    static int Main(const GameInfo& game, int argc, char** argv);

    // Returns the process exit code.
    int Run();
    // Adds a top-level field to the --dump output, beside the game's own fields.
    StateDump& dump() { return dump_; }
    // What the window shows when the game cannot go on (empty while nothing is shown).
    std::string errorScreenText() const { return errorScreen_.text(); }

private:
    bool Init(std::string& error);
    // The log file: --log FILE, else <program name>.log in the data folder.
    bool OpenLog(const std::string& dataDir, std::string& error);
    bool InitDevice(std::string& error);
    bool InitContent(std::string& error);
    // The window's developer overlay, when the developer tools are on and there is a window to draw it in.
    void InitOverlay(bool developerTools);
    void Frame();
    void FeedScript();
    void TakeScreenshots();
    // Screen centre of the UI element at a scene path such as "Canvas/StartPanel/StartArea".
    bool UiElementCentre(const std::string& path, Vec2& centre) const;
    // Whether a scene path names an object at all, active or not.
    bool UiPathExists(const std::string& path) const;
    // Scenes and templates that failed to build since the last look: ends a headless run, shows the error in a window.
    void CheckContentFailures();
    // Ends the run with exit code 1 after this frame, with the error logged.
    void Fail(const std::string& error);
    bool ShouldStop() const;
    void Shutdown();
    std::string ActiveSceneName() const;

    GameInfo game_;
    AppOptions options_;
    InputScript script_;
    ErrorScreen errorScreen_;
    StateDump dump_;
    StateHashes hashes_;
    std::string contentDir_;
    std::unique_ptr<PreferenceStore> prefs_;
    std::unique_ptr<Device> device_;
    std::unique_ptr<AssetDatabase> assets_;
    std::unique_ptr<World> world_;
    std::unique_ptr<DeveloperOverlay> overlay_;  // after the world: it goes first, while the window still stands
    SceneManager* scenes_ = nullptr;
    Renderer* renderer_ = nullptr;
    size_t nextScreenshot_ = 0;
    double dt_ = 1.0 / 60.0;
    bool quit_ = false;
    bool failed_ = false;     // something asked of the run could not be done: exit code 1
    bool stopNow_ = false;    // a failure that makes going on pointless
    size_t seenFailures_ = 0;  // content build failures already handled
    long frames_ = 0;
};

}  // namespace platform
