#include "app/GameApp.h"

#include <algorithm>
#include <filesystem>

#include "platform/content/AssetDatabase.h"
#include "platform/content/SceneManager.h"
#include "platform/core/Log.h"
#include "platform/core/Profiler.h"
#include "platform/core/World.h"
#include "platform/motion/Ease.h"
#include "platform/motion/TweenEngine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/Prefs.h"

namespace app {

GameApp::GameApp(AppOptions options) : options_(std::move(options)) {}
GameApp::~GameApp() = default;

bool GameApp::Init(std::string& error) {
    if (!options_.logFile.empty() && !platform::Log::OpenFile(options_.logFile)) {
        error = options_.logFile + ": cannot open the log file";
        return false;
    }
    if (!options_.scriptFile.empty() && !InputScript::Load(options_.scriptFile, script_, error)) return false;

    std::string dataDir = options_.dataDir.empty() ? platform::PreferenceStore::DefaultDataDir("paintrunner")
                                                   : options_.dataDir;
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    prefs_ = std::make_unique<platform::PreferenceStore>(dataDir + "/" + std::string(platform::PreferenceStore::kFileName));

    if (!options_.traceFile.empty()) platform::Profiler::Start();
    world_ = std::make_unique<platform::World>();
    world_->EmplaceSystem<platform::Prefs>(*prefs_);
    if (options_.seed) world_->random().InitState(*options_.seed);

    std::string contentDir = options_.contentDir.empty() ? DefaultContentDir() : options_.contentDir;
    if (!std::filesystem::is_directory(contentDir)) {
        error = contentDir + ": no content folder here (use --content DIR)";
        return false;
    }
    assets_ = std::make_unique<platform::AssetDatabase>(contentDir);
    platform::TweenEngine& tweens = platform::TweenEngine::Install(*world_);
    platform::PhysicsWorld::Of(*world_);
    scenes_ = &world_->EmplaceSystem<platform::SceneManager>(*world_, *assets_);
    const auto& settings = scenes_->projectSettings();
    if (auto ease = platform::ParseEase(settings.defaultEase)) tweens.SetDefaultEase(*ease);
    else platform::Log::Warning("project.json: unknown default ease \"" + settings.defaultEase + "\"; using OutQuad");

    std::string scene = options_.sceneName.empty() ? scenes_->defaultSceneName() : options_.sceneName;
    if (scene.empty()) {
        platform::Log::Warning("No scene to start: the build list is empty");
    } else if (!scenes_->LoadSceneNow(scene)) {
        error = "cannot start the scene \"" + scene + "\"";
        return false;
    }
    return true;
}

std::string GameApp::DefaultContentDir() {
    // Next to the build's program: build/<preset>/src/app/paintrunner -> build/<preset>/content.
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        std::filesystem::path candidate = exe.parent_path().parent_path().parent_path() / "content";
        if (std::filesystem::is_directory(candidate)) return candidate.string();
    }
    return "content";
}

std::string GameApp::ActiveSceneName() const { return scenes_ ? scenes_->activeSceneName() : std::string(); }

void GameApp::FeedScript() {
    using K = ScriptEvent::Kind;
    platform::Input& in = world_->input();
    for (const ScriptEvent& e : script_.TakeDue(world_->time().unscaledTime())) {
        switch (e.kind) {
            case K::Down: in.FeedPointerDown(e.point); break;
            case K::Move: in.FeedPointerMove(e.point); break;
            case K::Up: in.FeedPointerUp(e.point); break;
            case K::Tap:
                in.FeedPointerDown(e.point);
                in.FeedPointerUp(e.point);
                break;
            case K::Key:
                in.FeedKeyDown(e.text);
                in.FeedKeyUp(e.text);
                break;
            case K::KeyDown: in.FeedKeyDown(e.text); break;
            case K::KeyUp: in.FeedKeyUp(e.text); break;
            case K::Text: in.FeedText(e.text); break;
            case K::Pause: world_->SendApplicationPause(true); break;
            case K::Resume: world_->SendApplicationPause(false); break;
            case K::Quit: quit_ = true; break;
            case K::Press:
                platform::Log::Warning("Script line " + std::to_string(e.line) + ": no UI element at \"" + e.text + "\"");
                break;
        }
    }
}

void GameApp::Frame() {
    world_->input().BeginFrame();
    FeedScript();
    if (quit_) return;
    world_->Step(options_.dt);
    ++frames_;
}

bool GameApp::ShouldStop() const {
    if (quit_) return true;
    if (options_.frames && frames_ >= *options_.frames) return true;
    // Frame times are float steps summed in double: allow their rounding error.
    if (options_.seconds && world_->time().unscaledTime() + 1e-6 * std::max(1.0, *options_.seconds) >= *options_.seconds)
        return true;
    return false;
}

void GameApp::Shutdown() {
    // A clean quit saves progress.
    if (prefs_) prefs_->Save();
    if (!options_.traceFile.empty() && !platform::Profiler::WriteTrace(options_.traceFile))
        platform::Log::Error(options_.traceFile + ": cannot write the trace");
    if (!options_.dumpFile.empty()) {
        std::string error;
        if (!dump_.Write(options_.dumpFile, *world_, *prefs_, ActiveSceneName(), error)) platform::Log::Error(error);
    }
}

int GameApp::Run() {
    std::string error;
    if (!Init(error)) {
        platform::Log::Error(error);
        return 2;
    }
    if (!options_.headless && !options_.frames && !options_.seconds) {
        platform::Log::Error("A window needs the device layer; run with --headless");
        return 2;
    }
    while (!ShouldStop()) Frame();
    Shutdown();
    return 0;
}

}  // namespace app
