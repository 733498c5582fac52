#include "platform/app/AppRunner.h"

#include <algorithm>
#include <filesystem>

#include "platform/audio/AudioSystem.h"
#include "platform/canvas/CanvasSystem.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/RendererUiBackend.h"
#include "platform/content/AssetDatabase.h"
#include "platform/content/BuildList.h"
#include "platform/content/ProjectSettings.h"
#include "platform/content/SceneManager.h"
#include "platform/core/DeveloperTools.h"
#include "platform/core/Log.h"
#include "platform/core/Profiler.h"
#include "platform/core/World.h"
#include "platform/device/DeveloperOverlay.h"
#include "platform/device/Device.h"
#include "platform/device/SdlDevice.h"
#include "platform/motion/Ease.h"
#include "platform/motion/TweenEngine.h"
#include "platform/overlay/ImGuiOverlay.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/NullBackend.h"
#include "platform/render/Renderer.h"
#include <stb/stb_image_write.h>

#include <csignal>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

// SIGINT or SIGTERM asks for a clean quit: progress saved and the dump written, as a script's quit would.
volatile std::sig_atomic_t gStopSignal = 0;
void OnStopSignal(int signal) { gStopSignal = signal; }

bool SaveScreenshot(Renderer& renderer, const std::string& path, std::string& error) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!renderer.ReadPixels(rgba, w, h) || w <= 0 || h <= 0) {
        error = path + ": no rendered frame to save (a screenshot needs a window or --headless with GL)";
        return false;
    }
    if (!stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4)) {
        error = path + ": cannot write the PNG";
        return false;
    }
    return true;
}

bool SaveWindowScreenshot(DeveloperOverlay& overlay, const std::string& path, std::string& error) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!overlay.ReadWindow(rgba, w, h)) {
        error = path + ": the window has no picture to save";
        return false;
    }
    if (!stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4)) {
        error = path + ": cannot write the PNG";
        return false;
    }
    return true;
}

// An output the run will write at its end (or at a screenshot's time) is checked up front, so that a long run does
// not end in a file it cannot write.
std::string CheckOutputFile(const std::string& option, const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path p(path);
    if (fs::is_directory(p, ec)) return option + " " + path + ": is a folder, not a file";
    const fs::path folder = p.has_parent_path() ? p.parent_path() : fs::path(".");
    if (!fs::is_directory(folder, ec)) return option + " " + path + ": the folder \"" + folder.string() + "\" does not exist";
    if (::access(folder.c_str(), W_OK) != 0) return option + " " + path + ": the folder \"" + folder.string() + "\" is not writable";
    if (fs::exists(p, ec) && ::access(p.c_str(), W_OK) != 0) return option + " " + path + ": the file is not writable";
    return {};
}

}  // namespace

AppRunner::AppRunner(const GameInfo& game, AppOptions options) : game_(game), options_(std::move(options)) {
    for (const auto& [field, contributor] : game_.dumpFields) dump_.Add(field, contributor);
}
AppRunner::~AppRunner() = default;

int AppRunner::Main(const GameInfo& game, int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    ParseResult parsed = ParseCommandLine(args);
    if (!parsed.ok()) {
        std::fprintf(stderr, "%s: %s\n\n%s", game.name.c_str(), parsed.error.c_str(), Usage(game.name).c_str());
        return 2;
    }
    if (parsed.options.showHelp) {
        std::fputs(Usage(game.name).c_str(), stdout);
        return 0;
    }
    AppRunner runner(game, std::move(parsed.options));
    return runner.Run();
}

bool AppRunner::Init(std::string& error) {
    std::string dataDir = options_.dataDir.empty() ? PreferenceStore::DefaultDataDir(game_.dataFolderName)
                                                   : options_.dataDir;
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    // A folder asked for by name must hold the progress; the default one may fail into a run kept in memory.
    if (!options_.dataDir.empty() && !std::filesystem::is_directory(dataDir)) {
        error = "--data-dir " + dataDir + ": cannot create the folder" + (ec ? " (" + ec.message() + ")" : "");
        return false;
    }
    if (!OpenLog(dataDir, error)) return false;
    if (!options_.scriptFile.empty() && !InputScript::Load(options_.scriptFile, script_, error)) return false;
    contentDir_ = options_.contentDir.empty() ? game_.contentDir : options_.contentDir;
    if (!std::filesystem::is_directory(contentDir_)) {
        error = contentDir_ + ": no content folder here (use --content DIR)";
        return false;
    }

    for (const auto& [option, path] : {std::pair<const char*, const std::string&>{"--dump", options_.dumpFile},
                                        std::pair<const char*, const std::string&>{"--trace", options_.traceFile},
                                        std::pair<const char*, const std::string&>{"--state-hashes", options_.stateHashFile}})
        if (!path.empty())
            if (error = CheckOutputFile(option, path); !error.empty()) return false;
    for (const ScreenshotRequest& shot : options_.screenshots)
        if (error = CheckOutputFile("--screenshot", shot.file); !error.empty()) return false;

    prefs_ = std::make_unique<PreferenceStore>(dataDir + "/" + std::string(PreferenceStore::kFileName));
    if (!options_.dataDir.empty() && !prefs_->IsPersistent()) {
        error = "--data-dir " + dataDir + ": cannot keep progress there (see the error above)";
        return false;
    }

    if (!options_.traceFile.empty()) Profiler::Start();
    world_ = std::make_unique<World>();
    world_->EmplaceSystem<Prefs>(*prefs_);
    if (options_.seed) world_->random().InitState(*options_.seed);
    dt_ = options_.dt;
    if (!InitDevice(error)) return false;
    return InitContent(error);
}

bool AppRunner::OpenLog(const std::string& dataDir, std::string& error) {
    if (!options_.logFile.empty()) {
        if (!Log::OpenFile(options_.logFile)) {
            error = options_.logFile + ": cannot open the log file";
            return false;
        }
        Log::Notice("Log: " + options_.logFile);
        return true;
    }
    // Without --log the log still lands somewhere a player can find and send.
    std::string path = (std::filesystem::path(dataDir) / (game_.name + ".log")).string();
    if (Log::OpenFile(path)) Log::Notice("Log: " + path);
    else Log::Warning(path + ": cannot open the log file; the log is not kept");
    return true;
}

bool AppRunner::InitDevice(std::string& error) {
    DeviceOptions dev;
    if (!options_.deviceName.empty()) dev.profile = options_.deviceName;
    ContentErrors settingsErrors;
    if (auto settings = ProjectSettings::Load(contentDir_, settingsErrors))
        dev.deepLinkSchemes = settings->deepLinkSchemes;
    // Headless runs that take screenshots still need GL: an offscreen window with no display.
    bool wantsPixels = !options_.headless || !options_.screenshots.empty();
    if (options_.headless && wantsPixels) dev.videoDriver = "offscreen";
    if (options_.headless) dev.pauseOnFocusLoss = false;
    device_ = Device::Create(!wantsPixels, dev, error);
    if (!device_) return false;
    device_->Install(*world_);

    std::unique_ptr<Renderer> renderer;
    if (device_->hasWindow()) {
        renderer = Renderer::Create(RenderApi::OpenGL33, &error);
        if (!renderer) return false;
    } else {
        renderer = std::make_unique<Renderer>(std::make_unique<NullBackend>());
    }
    renderer_ = &world_->AddSystem(std::move(renderer));
    auto& canvas = world_->EmplaceSystem<CanvasSystem>(contentDir_);
    canvas.SetBackend(std::make_unique<RendererUiBackend>(*renderer_));
    world_->EmplaceSystem<AudioSystem>(options_.headless ? AudioOutput::Silent
                                                                   : AudioOutput::Device);
    return true;
}

bool AppRunner::InitContent(std::string& error) {
    assets_ = std::make_unique<AssetDatabase>(contentDir_);
    TweenEngine& tweens = TweenEngine::Install(*world_);
    PhysicsWorld::Of(*world_);
    scenes_ = &world_->EmplaceSystem<SceneManager>(*world_, *assets_);
    const auto& settings = scenes_->projectSettings();
    if (auto ease = ParseEase(settings.defaultEase)) tweens.SetDefaultEase(*ease);
    else Log::Warning("project.json: unknown default ease \"" + settings.defaultEase + "\"; using OutQuad");
    world_->time().SetTargetFrameRate(settings.targetFrameRate);
    const bool developerTools = settings.developerTools || options_.developerTools;
    world_->EmplaceSystem<DeveloperTools>(developerTools);
    if (developerTools) Log::Notice("Developer tools on");
    InitOverlay(developerTools);

    // The level flow counts and wraps over the build list: a game without one cannot run.
    if (scenes_->buildList().count() == 0) {
        error = contentDir_ + ": no build list of scenes (" + BuildList::kFile + ", see the error above)";
        return false;
    }
    std::string scene = options_.sceneName.empty() ? scenes_->defaultSceneName() : options_.sceneName;
    if (!scenes_->StartScene(scene)) {
        error = "cannot start the scene \"" + scene + "\"";
        return false;
    }
    seenFailures_ = assets_->buildFailures();
    return true;
}

void AppRunner::InitOverlay(bool developerTools) {
    // Headless runs (screenshots through the offscreen driver included) and players' runs never make one.
    if (!developerTools || options_.headless) return;
    auto* sdl = dynamic_cast<SdlDevice*>(device_.get());
    if (!sdl) return;
    const std::string font = (std::filesystem::path(contentDir_) / "fonts" / "DejaVuSans.ttf").string();
    overlay_ = ImGuiOverlay::Open(*sdl, font, game_.overlayLines);
}

std::string AppRunner::ActiveSceneName() const { return scenes_ ? scenes_->activeSceneName() : std::string(); }

void AppRunner::FeedScript() {
    using K = ScriptEvent::Kind;
    Input& in = world_->input();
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
            case K::TryPress: {
                Vec2 at;
                if (UiElementCentre(e.text, at)) {
                    in.FeedPointerDown(at);
                    in.FeedPointerUp(at);
                } else if (e.kind == K::Press && !UiPathExists(e.text)) {
                    // A path that names nothing is a broken script, not a button hidden for the moment.
                    Fail(options_.scriptFile + ":" + std::to_string(e.line) + ": press: no object at \"" + e.text +
                         "\" in the scene \"" + ActiveSceneName() + "\"");
                    stopNow_ = true;
                    return;
                } else {
                    const std::string line = "Script line " + std::to_string(e.line) + ": no active UI element at \"" +
                                             e.text + "\"";
                    // A trypress meets scenes without its element by design: a developer line, not an error.
                    if (e.kind == K::TryPress) Log::Info(line);
                    else Log::Error(line);
                }
                break;
            }
        }
    }
}

bool AppRunner::UiPathExists(const std::string& path) const {
    size_t slash = path.find('/');
    std::string rootName = path.substr(0, slash);
    for (SceneObject* root : world_->RootObjects())
        if (root->name() == rootName && (slash == std::string::npos || root->transform().Find(path.substr(slash + 1))))
            return true;
    return false;
}

bool AppRunner::UiElementCentre(const std::string& path, Vec2& centre) const {
    // The first name is a root object, the rest a path below it.
    size_t slash = path.find('/');
    std::string rootName = path.substr(0, slash);
    for (SceneObject* root : world_->RootObjects()) {
        if (root->name() != rootName || !root->activeInHierarchy()) continue;
        Transform* t = slash == std::string::npos ? &root->transform() : root->transform().Find(path.substr(slash + 1));
        if (!t || !t->sceneObject().activeInHierarchy()) continue;
        auto* rect = t->sceneObject().GetComponent<RectTransform>();
        if (!rect) continue;
        ScreenRect r = rect->screenRect();
        centre = {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
        return true;
    }
    return false;
}

void AppRunner::Frame() {
    world_->input().BeginFrame();
    device_->PollEvents(*world_);
    const auto& vp = device_->viewport();
    renderer_->SetPresentRect(vp.x, vp.y, vp.width, vp.height);
    FeedScript();
    if (quit_ || stopNow_ || device_->quitRequested()) return;
    if (overlay_) overlay_->BeginFrame(*world_);
    if (!overlay_ || overlay_->StepWorld()) world_->Step(static_cast<float>(dt_));
    else world_->RenderOnly();
    ++frames_;
    CheckContentFailures();
    if (!options_.stateHashFile.empty()) hashes_.Sample(*world_, world_->time().unscaledTime());
    if (overlay_) overlay_->Draw(*world_);
    TakeScreenshots();
    device_->SwapBuffers();
    double wall = device_->WaitForNextFrame(*world_);
    if (!options_.headless) dt_ = wall;
}

void AppRunner::TakeScreenshots() {
    while (nextScreenshot_ < options_.screenshots.size() &&
           options_.screenshots[nextScreenshot_].time <= world_->time().unscaledTime() + 1e-6) {
        const std::string& file = options_.screenshots[nextScreenshot_++].file;
        std::string error;
        // With the overlay open the picture is the window's, overlay and all.
        if (overlay_ && overlay_->visible() ? SaveWindowScreenshot(*overlay_, file, error)
                                            : SaveScreenshot(*renderer_, file, error))
            Log::Notice("Screenshot: " + file);
        else
            Fail(error);
    }
}

void AppRunner::Fail(const std::string& error) {
    Log::Error(error);
    failed_ = true;
}

void AppRunner::CheckContentFailures() {
    if (assets_->buildFailures() == seenFailures_) return;
    seenFailures_ = assets_->buildFailures();
    if (options_.headless) {
        Fail(assets_->lastBuildFailure());
        stopNow_ = true;
        return;
    }
    // A player sees why nothing happens instead of a frozen loader; the window stays open to be closed, and the run
    // still ends as a failure.
    Fail(assets_->lastBuildFailure());
    errorScreen_.Show(*world_, assets_->lastBuildFailure());
}

bool AppRunner::ShouldStop() const {
    if (quit_ || stopNow_ || gStopSignal || device_->quitRequested()) return true;
    if (options_.frames && frames_ >= *options_.frames) return true;
    // Frame times are float steps summed in double: allow their rounding error.
    if (options_.seconds && world_->time().unscaledTime() + 1e-6 * std::max(1.0, *options_.seconds) >= *options_.seconds)
        return true;
    return false;
}

void AppRunner::Shutdown() {
    // A clean quit saves progress.
    if (prefs_ && !prefs_->Save() && !options_.dataDir.empty()) Fail("--data-dir " + options_.dataDir + ": progress could not be saved");
    if (!options_.traceFile.empty() && !Profiler::WriteTrace(options_.traceFile))
        Fail(options_.traceFile + ": cannot write the trace");
    if (!options_.stateHashFile.empty()) {
        std::string error;
        if (!hashes_.Write(options_.stateHashFile, error)) Fail(error);
    }
    if (!options_.dumpFile.empty()) {
        std::string error;
        if (!dump_.Write(options_.dumpFile, *world_, *prefs_, ActiveSceneName(), error)) Fail(error);
    }
}

int AppRunner::Run() {
    std::string error;
    if (!Init(error)) {
        Log::Error(error);
        return 2;
    }
    gStopSignal = 0;
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    while (!ShouldStop()) Frame();
    Shutdown();
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    if (gStopSignal) {
        Log::Error("Stopped by signal " + std::to_string(gStopSignal) + " at frame " + std::to_string(frames_) +
                   " in the scene \"" + ActiveSceneName() + "\"");
        return 128 + gStopSignal;
    }
    return failed_ ? 1 : 0;
}

}  // namespace platform
