/*
 * Runs one session of the game from its start options to a process exit code. Init prepares the
 * log, input script, preferences, world, device and content in that order, and the first failure
 * ends the run with a message. Each Frame then feeds device and script input into the world, steps
 * it, takes any screenshots that are due and presents the picture. The world owns the systems that
 * the plain pointers here refer to, so those pointers are good only while it lives. The loop ends
 * on a quit request or a frame or time limit, after which Shutdown saves and writes the requested
 * files.
 */
#include "app/GameApp.h"

#include <algorithm>
#include <filesystem>

#include "app/Screenshot.h"
#include "platform/audio/AudioSystem.h"
#include "platform/canvas/CanvasSystem.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/RendererUiBackend.h"
#include "platform/content/AssetDatabase.h"
#include "platform/content/ProjectSettings.h"
#include "platform/content/SceneManager.h"
#include "platform/core/Log.h"
#include "platform/core/Profiler.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/motion/Ease.h"
#include "platform/motion/TweenEngine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/NullBackend.h"
#include "platform/render/Renderer.h"
#include "merge/FillSceneDump.h"
#include "ui/UiQueries.h"

#include <nlohmann/json.hpp>

namespace app {

GameApp::GameApp(AppOptions options) : options_(std::move(options)) {}
GameApp::~GameApp() = default;

// Cheap checks of the log, script and content folder come before a device is created, so a wrong
// option fails without opening a window. On false, error holds the text that Run logs.
bool GameApp::Init(std::string& error) {
    std::string dataDir = options_.dataDir.empty() ? platform::PreferenceStore::DefaultDataDir("paintrunner")
                                                   : options_.dataDir;
    std::error_code ec;
    // The result is not checked: if the folder cannot be made, start-up still goes on, and the
    // default log in OpenLog only warns.
    std::filesystem::create_directories(dataDir, ec);
    if (!OpenLog(dataDir, error)) return false;
    if (!options_.scriptFile.empty() && !InputScript::Load(options_.scriptFile, script_, error)) return false;
    contentDir_ = options_.contentDir.empty() ? DefaultContentDir() : options_.contentDir;
    if (!std::filesystem::is_directory(contentDir_)) {
        error = contentDir_ + ": no content folder here (use --content DIR)";
        return false;
    }

    prefs_ = std::make_unique<platform::PreferenceStore>(dataDir + "/" + std::string(platform::PreferenceStore::kFileName));

    // The callbacks take the world as an argument because world_ does not exist yet. Going through
    // json quotes and escapes the panel name, so a name Foo becomes "Foo" with its quotes.
    dump_.Add("panel", [](platform::World& w) { return nlohmann::json(UiQueries::CurrentPanelClassName(w)).dump(); });
    dump_.Add("wallet", [](platform::World& w) { return nlohmann::json(UiQueries::WalletValue(w)).dump(); });
    dump_.Add("fill", [](platform::World& w) { return FillSceneDump::Json(w); });
    // Started before the world is made, so the trace can cover set-up as well as frames.
    if (!options_.traceFile.empty()) platform::Profiler::Start();
    world_ = std::make_unique<platform::World>();
    world_->EmplaceSystem<platform::Prefs>(*prefs_);
    // Seeding has to come before InitContent, or random draws made while the scene starts would
    // not follow the seed.
    if (options_.seed) world_->random().InitState(*options_.seed);
    dt_ = options_.dt;
    if (!InitDevice(error)) return false;
    return InitContent(error);
}

// A log file the user asked for must open or start-up fails; the default one in the data folder is
// a convenience, so its failure is only a warning and the result is still true.
bool GameApp::OpenLog(const std::string& dataDir, std::string& error) {
    if (!options_.logFile.empty()) {
        if (!platform::Log::OpenFile(options_.logFile)) {
            error = options_.logFile + ": cannot open the log file";
            return false;
        }
        platform::Log::Notice("Log: " + options_.logFile);
        return true;
    }
    // Without --log the log still lands somewhere a player can find and send.
    std::string path = (std::filesystem::path(dataDir) / kDefaultLogName).string();
    if (platform::Log::OpenFile(path)) platform::Log::Notice("Log: " + path);
    else platform::Log::Warning(path + ": cannot open the log file; the log is not kept");
    return true;
}

// The order matters: the device supplies the window that the GL renderer draws to, and the canvas
// backend is built on the renderer.
bool GameApp::InitDevice(std::string& error) {
    platform::DeviceOptions dev;
    if (!options_.deviceName.empty()) dev.profile = options_.deviceName;
    platform::ContentErrors settingsErrors;
    // If the project settings do not load, the schemes keep their default and start-up continues.
    if (auto settings = platform::ProjectSettings::Load(contentDir_, settingsErrors))
        dev.deepLinkSchemes = settings->deepLinkSchemes;
    // Headless runs that take screenshots still need GL: an offscreen window with no display.
    bool wantsPixels = !options_.headless || !options_.screenshots.empty();
    // Only a headless run with screenshots gets here. A headless run without them creates no
    // window at all and draws to the null backend.
    if (options_.headless && wantsPixels) dev.videoDriver = "offscreen";
    // Nobody can give a headless run focus, so losing it must not pause the game.
    if (options_.headless) dev.pauseOnFocusLoss = false;
    device_ = platform::Device::Create(!wantsPixels, dev, error);
    if (!device_) return false;
    device_->Install(*world_);

    std::unique_ptr<platform::Renderer> renderer;
    if (device_->hasWindow()) {
        renderer = platform::Renderer::Create(platform::RenderApi::OpenGL33, &error);
        if (!renderer) return false;
    } else {
        renderer = std::make_unique<platform::Renderer>(std::make_unique<platform::NullBackend>());
    }
    // The world takes ownership; renderer_ is a borrowed pointer for Frame and TakeScreenshots.
    renderer_ = &world_->AddSystem(std::move(renderer));
    auto& canvas = world_->EmplaceSystem<platform::CanvasSystem>(contentDir_);
    canvas.SetBackend(std::make_unique<platform::RendererUiBackend>(*renderer_));
    world_->EmplaceSystem<platform::AudioSystem>(options_.headless ? platform::AudioOutput::Silent
                                                                   : platform::AudioOutput::Device);
    return true;
}

// Tweens, physics and the scene manager are installed before StartScene, so that objects in the
// first scene find them there. An empty build list only warns and the app runs without a scene,
// but a scene that was chosen and does not start is an error.
bool GameApp::InitContent(std::string& error) {
    assets_ = std::make_unique<platform::AssetDatabase>(contentDir_);
    platform::TweenEngine& tweens = platform::TweenEngine::Install(*world_);
    platform::PhysicsWorld::Of(*world_);
    scenes_ = &world_->EmplaceSystem<platform::SceneManager>(*world_, *assets_);
    const auto& settings = scenes_->projectSettings();
    if (auto ease = platform::ParseEase(settings.defaultEase)) tweens.SetDefaultEase(*ease);
    else platform::Log::Warning("project.json: unknown default ease \"" + settings.defaultEase + "\"; using OutQuad");
    world_->time().SetTargetFrameRate(settings.targetFrameRate);

    std::string scene = options_.sceneName.empty() ? scenes_->defaultSceneName() : options_.sceneName;
    if (scene.empty()) {
        platform::Log::Warning("No scene to start: the build list is empty");
    } else if (!scenes_->StartScene(scene)) {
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
        // The three parent_path calls drop the program name, then app, then src.
        std::filesystem::path candidate = exe.parent_path().parent_path().parent_path() / "content";
        if (std::filesystem::is_directory(candidate)) return candidate.string();
    }
    // Relative to the working directory, and not checked here: Init tests whichever folder it
    // gets.
    return "content";
}

std::string GameApp::ActiveSceneName() const { return scenes_ ? scenes_->activeSceneName() : std::string(); }

// Uses unscaled time, so a script keeps running when the game's time scale is slowed or zero.
// Frame calls it after PollEvents and before Step, so its events belong to the frame about to be
// stepped.
void GameApp::FeedScript() {
    using K = ScriptEvent::Kind;
    platform::Input& in = world_->input();
    for (const ScriptEvent& e : script_.TakeDue(world_->time().unscaledTime())) {
        switch (e.kind) {
            case K::Down: in.FeedPointerDown(e.point); break;
            case K::Move: in.FeedPointerMove(e.point); break;
            case K::Up: in.FeedPointerUp(e.point); break;
            // Press and release both arrive before the next Step, so a tap starts and ends within
            // one frame.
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
            // Only sets the flag: other events due now are still fed, then Frame returns without
            // stepping.
            case K::Quit: quit_ = true; break;
            // The path is looked up when the event is due, so the element has to be active at that
            // moment. A miss is logged with its script line and the script goes on.
            case K::Press: {
                platform::Vec2 at;
                if (UiElementCentre(e.text, at)) {
                    in.FeedPointerDown(at);
                    in.FeedPointerUp(at);
                } else {
                    platform::Log::Error("Script line " + std::to_string(e.line) + ": no active UI element at \"" +
                                         e.text + "\"");
                }
                break;
            }
        }
    }
}

// Finds the screen point a scripted press should hit. On false, centre is left untouched.
bool GameApp::UiElementCentre(const std::string& path, platform::Vec2& centre) const {
    // The first name is a root object, the rest a path below it.
    size_t slash = path.find('/');
    // For "Canvas/SafeArea/StartPanel" the root is "Canvas" and Find gets "SafeArea/StartPanel".
    // Without a slash, substr takes the whole text and the root itself is the target.
    std::string rootName = path.substr(0, slash);
    for (platform::SceneObject* root : world_->RootObjects()) {
        if (root->name() != rootName || !root->activeInHierarchy()) continue;
        platform::Transform* t = slash == std::string::npos ? &root->transform() : root->transform().Find(path.substr(slash + 1));
        // Moves on instead of giving up, because another root of the same name may hold the path.
        if (!t || !t->sceneObject().activeInHierarchy()) continue;
        auto* rect = t->sceneObject().GetComponent<platform::RectTransform>();
        if (!rect) continue;
        platform::ScreenRect r = rect->screenRect();
        centre = {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
        return true;
    }
    return false;
}

// BeginFrame must come before both input sources, as it opens the frame they feed. A quit seen
// after them returns early, so that frame is neither stepped nor counted.
void GameApp::Frame() {
    world_->input().BeginFrame();
    device_->PollEvents(*world_);
    // Read after PollEvents in every frame, so a changed window size takes effect in the same
    // frame.
    const auto& vp = device_->viewport();
    renderer_->SetPresentRect(vp.x, vp.y, vp.width, vp.height);
    FeedScript();
    if (quit_ || device_->quitRequested()) return;
    world_->Step(static_cast<float>(dt_));
    ++frames_;
    // Has to come before SwapBuffers, since the back buffer's contents are undefined after a swap.
    TakeScreenshots();
    device_->SwapBuffers();
    double wall = device_->WaitForNextFrame(*world_);
    // A windowed run steps by the time the last frame really took. A headless run keeps the dt
    // from the options, so its steps do not depend on the machine's speed.
    if (!options_.headless) dt_ = wall;
}

// Expects the list in ascending time order, as it stops at the first entry that is not due.
// Several entries due together save the same picture.
void GameApp::TakeScreenshots() {
    while (nextScreenshot_ < options_.screenshots.size() &&
           options_.screenshots[nextScreenshot_].time <= world_->time().unscaledTime() + 1e-6) {
        // The index moves on before the save, so a file that cannot be written is reported once
        // and not retried.
        const std::string& file = options_.screenshots[nextScreenshot_++].file;
        std::string error;
        if (SaveScreenshot(*renderer_, file, error)) platform::Log::Notice("Screenshot: " + file);
        else platform::Log::Error(error);
    }
}

bool GameApp::ShouldStop() const {
    if (quit_ || device_->quitRequested()) return true;
    // A limit of 0 stops the run before its first frame.
    if (options_.frames && frames_ >= *options_.frames) return true;
    // Frame times are float steps summed in double: allow their rounding error.
    if (options_.seconds && world_->time().unscaledTime() + 1e-6 * std::max(1.0, *options_.seconds) >= *options_.seconds)
        return true;
    return false;
}

// Runs while the world and preferences still exist, since the dump reads both. Failures to write
// the trace or dump are logged and do not change the exit code.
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

// Returns 2 if Init fails, without calling Shutdown, so nothing is saved or dumped then; otherwise
// 0.
int GameApp::Run() {
    std::string error;
    if (!Init(error)) {
        platform::Log::Error(error);
        return 2;
    }
    while (!ShouldStop()) Frame();
    Shutdown();
    return 0;
}

}  // namespace app
