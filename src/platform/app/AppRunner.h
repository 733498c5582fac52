#pragma once
#include <memory>
#include <string>

#include "platform/app/AppOptions.h"
#include "platform/app/ErrorScreen.h"
#include "platform/app/GameInfo.h"
#include "platform/app/InputScript.h"
#include "platform/app/Recording.h"
#include "platform/app/RecordingWriter.h"
#include "platform/app/WindowStep.h"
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
    // Run in steps, for a loop driven from outside (the browser's frames): Begin (false: the run cannot start, exit
    // code 2, the error logged), then Frame until Done, then Finish, which returns the exit code.
    bool Begin();
    void Frame();
    bool Done() const { return ShouldStop(); }
    int Finish();

    // What the run is at, for the page around it.
    long frames() const { return frames_; }
    std::string ActiveSceneName() const;
    // The game's current panel (GameInfo::currentPanel), empty without one.
    std::string PanelName() const;
    bool paused() const;
    bool headless() const { return options_.headless; }
    // The run's preference store (null before Begin).
    PreferenceStore* store() const { return prefs_.get(); }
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
    void FeedScript();
    // One scripted or replayed event; false when it names nothing and the run must stop.
    bool Apply(const ScriptEvent& e, const std::string& file);
    // Replay: loads the recording, takes the run's settings from it and starts it on a copy of its store.
    bool InitReplay(std::string& error);
    // Record: copies the starting store beside the recording (before the store opens) ...
    bool PrepareRecording(const std::string& storeFile, std::string& error);
    // ... and writes the header once the first scene is up.
    bool StartRecording(std::string& error);
    // Feeds the replay's events up to its next frame and takes that frame's step; false at its end.
    bool FeedReplay();
    void CheckReplayHashes();
    // What the window run has besides input: screen and focus changes, noted in the recording.
    void NoteDeviceChanges();
    // F9: a copy of this session's recording, its store and the log in the data folder's "reports".
    void SaveReport();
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

    GameInfo game_;
    AppOptions options_;
    InputScript script_;
    ErrorScreen errorScreen_;
    StateDump dump_;
    StateHashes hashes_;
    std::string contentDir_;
    std::string dataDir_;
    std::string logPath_;
    std::unique_ptr<RecordingWriter> recorder_;
    std::string recordPath_;
    bool sessionRecording_ = false;  // the window's own recording: failing it only warns
    std::optional<uint64_t> startStoreHash_;
    Screen recordedScreen_;
    bool recordedFocus_ = true;
    WindowStep windowStep_;
    Recording replay_;
    bool replaying_ = false;
    size_t replayAt_ = 0;
    bool replayDone_ = false;  // the replay reached the recording's end
    bool replayStep_ = true;   // the recorded frame stepped the world (the overlay did not hold it)
    size_t hashesChecked_ = 0;
    std::string scratchDir_;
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
