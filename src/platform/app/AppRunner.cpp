/*
 * Sets up a run from its options, drives it frame by frame and turns the way it ended into an exit
 * code. Begin calls Init, Frame repeats until ShouldStop, and Finish writes the outputs. Recorded
 * and replayed runs share the same Frame: the recorder notes input, time steps and state hashes,
 * while a replay feeds the recorded input and steps back and compares the hashes. Setup errors
 * travel back as text and end with code 2; errors during the run go through Fail, which lets it
 * finish and yields 1.
 */
#include "platform/app/AppRunner.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>

#include "platform/app/ContentHash.h"
#include "platform/app/StoreCopy.h"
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
#include "platform/motion/Ease.h"
#include "platform/motion/TweenEngine.h"
#ifdef __EMSCRIPTEN__
#include "platform/app/WebMainLoop.h"
#else
#include "platform/device/SdlDevice.h"
#include "platform/overlay/ImGuiOverlay.h"
#endif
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
// Storing to a volatile sig_atomic_t is one of the few things a signal handler may portably do.
// ShouldStop polls the value between frames, and Finish turns it into the exit code.
void OnStopSignal(int signal) { gStopSignal = signal; }

bool SaveScreenshot(Renderer& renderer, const std::string& path, std::string& error) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!renderer.ReadPixels(rgba, w, h) || w <= 0 || h <= 0) {
        error = path + ": no rendered frame to save (a screenshot needs a window or --headless with GL)";
        return false;
    }
    // Four one-byte channels with no padding between rows: a picture 640 wide has a stride of 2560
    // bytes.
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
    // The error_code overloads return false on trouble instead of throwing, so a path that cannot
    // be examined ends in one of the messages below or passes as a file not there yet.
    std::error_code ec;
    const fs::path p(path);
    if (fs::is_directory(p, ec)) return option + " " + path + ": is a folder, not a file";
    // A bare name such as "out.json" has an empty parent path, so the current folder is tested
    // instead.
    const fs::path folder = p.has_parent_path() ? p.parent_path() : fs::path(".");
    if (!fs::is_directory(folder, ec)) return option + " " + path + ": the folder \"" + folder.string() + "\" does not exist";
    if (::access(folder.c_str(), W_OK) != 0) return option + " " + path + ": the folder \"" + folder.string() + "\" is not writable";
    // A file that does not exist yet needs only the writable folder. Nothing is created or emptied
    // here, so a run that stops during setup leaves earlier outputs as they were.
    if (fs::exists(p, ec) && ::access(p.c_str(), W_OK) != 0) return option + " " + path + ": the file is not writable";
    return {};
}

}  // namespace

AppRunner::AppRunner(const GameInfo& game, AppOptions options) : game_(game), options_(std::move(options)) {
    for (const auto& [field, contributor] : game_.dumpFields) dump_.Add(field, contributor);
}
AppRunner::~AppRunner() {
    // The overlay lets go of the window and its GL context while both still stand; the replay's copy of the store
    // goes with the run, after everything that holds it.
    overlay_.reset();
    // The world goes before the assets, the device and the store, because its systems were built
    // on references to them: SceneManager on the asset database, Prefs on the preference store.
    world_.reset();
    assets_.reset();
    device_.reset();
    prefs_.reset();
    // Set only by InitReplay after mkdtemp, so the recursive delete cannot reach a folder the
    // player named.
    if (!scratchDir_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(scratchDir_, ec);
    }
}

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
#ifdef __EMSCRIPTEN__
    // The browser drives the frames: main returns at once and the loop goes on until the run ends.
    return WebMainLoop::Start(std::make_unique<AppRunner>(game, std::move(parsed.options)));
#else
    AppRunner runner(game, std::move(parsed.options));
    return runner.Run();
#endif
}

// Fills error and returns false at the first step that fails; whatever was built by then stays in
// the members for the destructor. The order of the steps matters, as later ones read what earlier
// ones set.
bool AppRunner::Init(std::string& error) {
    // Comes first because it overwrites the data folder, seed, scene, device and time step in
    // options_, which everything below reads.
    if (!options_.replayFile.empty() && !InitReplay(error)) return false;
    std::string dataDir = options_.dataDir.empty() ? PreferenceStore::DefaultDataDir(game_.dataFolderName)
                                                   : options_.dataDir;
    std::error_code ec;
    // The result is not tested here: an existing folder is no error, and the is_directory test
    // below decides, with ec adding the reason to its message.
    std::filesystem::create_directories(dataDir, ec);
    // A folder asked for by name must hold the progress; the default one may fail into a run kept in memory.
    if (!options_.dataDir.empty() && !std::filesystem::is_directory(dataDir)) {
        error = "--data-dir " + dataDir + ": cannot create the folder" + (ec ? " (" + ec.message() + ")" : "");
        return false;
    }
    dataDir_ = dataDir;
    if (!OpenLog(dataDir, error)) return false;
    if (!options_.scriptFile.empty() && !InputScript::Load(options_.scriptFile, script_, error)) return false;
    contentDir_ = options_.contentDir.empty() ? game_.contentDir : options_.contentDir;
    if (!std::filesystem::is_directory(contentDir_)) {
        error = contentDir_ + ": no content folder here (use --content DIR)";
        return false;
    }

    for (const auto& [option, path] : {std::pair<const char*, const std::string&>{"--dump", options_.dumpFile},
                                        std::pair<const char*, const std::string&>{"--trace", options_.traceFile},
                                        std::pair<const char*, const std::string&>{"--state-hashes", options_.stateHashFile},
                                        std::pair<const char*, const std::string&>{"--record", options_.recordFile}})
        if (!path.empty())
            if (error = CheckOutputFile(option, path); !error.empty()) return false;
    for (const ScreenshotRequest& shot : options_.screenshots)
        if (error = CheckOutputFile("--screenshot", shot.file); !error.empty()) return false;

    const std::string storeFile = dataDir + "/" + std::string(PreferenceStore::kFileName);
    // Has to come before the store is opened: the copy must hold the progress as it was before
    // this run changes it, since a replay starts from that copy.
    if (!PrepareRecording(storeFile, error)) return false;
    prefs_ = std::make_unique<PreferenceStore>(storeFile, PreferenceStore::kAppCommitMode);
    if (!options_.dataDir.empty() && !prefs_->IsPersistent()) {
        error = "--data-dir " + dataDir + ": cannot keep progress there (see the error above)";
        return false;
    }

    if (!options_.traceFile.empty()) Profiler::Start();
    world_ = std::make_unique<World>();
    world_->EmplaceSystem<Prefs>(*prefs_);
    // Seeded before InitContent starts the first scene, so random draws made while it loads
    // already follow the seed.
    if (options_.seed) world_->random().InitState(*options_.seed);
    dt_ = options_.dt;
    if (!InitDevice(error)) return false;
    // Placed after InitDevice, so the recorded screen replaces the one the device installed, and
    // before InitContent, so the first scene starts on it. With the device's input off, the
    // world's input comes from the recording.
    if (replaying_) {
        const RecordingHeader& h = replay_.header();
        world_->screen().Set(h.width, h.height, h.safeArea, h.dpi);
        device_->SetDeliversInput(false);
    }
    if (!InitContent(error)) return false;
    // Last, because the header stores the name of the scene that was started.
    return StartRecording(error);
}

bool AppRunner::InitReplay(std::string& error) {
    const std::string& file = options_.replayFile;
    // What the recording fixes cannot also be asked for.
    const std::pair<const char*, bool> fixed[] = {
        {"--record", !options_.recordFile.empty()}, {"--script", !options_.scriptFile.empty()},
        {"--data-dir", !options_.dataDir.empty()},  {"--seed", options_.seed.has_value()},
        {"--scene", !options_.sceneName.empty()},   {"--device", !options_.deviceName.empty()},
        {"--dt", options_.dtGiven},                 {"--dev", options_.developerTools}};
    // The first conflicting option is reported and ends the setup; they are refused rather than
    // silently overridden by the recorded values.
    for (const auto& [option, given] : fixed)
        if (given) {
            error = std::string("--replay ") + file + ": " + option +
                    " cannot be given with it (a replay takes it from the recording and runs on a copy of its store)";
            return false;
        }
    if (!Recording::Load(file, game_.name, replay_, error)) return false;
    const RecordingHeader& h = replay_.header();
    // Versions are compared as plain text and must be equal; no range of versions counts as
    // compatible.
    if (h.version != game_.version) {
        error = file + ": recorded by version " + h.version + " of " + game_.name + ", this is version " +
                game_.version + "; it cannot be replayed here";
        return false;
    }
    const std::string content = options_.contentDir.empty() ? game_.contentDir : options_.contentDir;
    uint64_t hash = 0;
    // Hashed before the scratch folder is made, so a replay refused for its content leaves nothing
    // behind to remove.
    if (!ContentHash::Of(content, hash, error)) return false;
    if (hash != h.contentHash) {
        error = file + ": recorded on other content (content hash " + RecordingWriter::Hex(h.contentHash) + ", " +
                content + " has " + RecordingWriter::Hex(hash) + "); it cannot be replayed on this content";
        return false;
    }
    // A replay never touches the player's data: it runs on a copy of the recorded store in a folder of its own.
    std::string tmpl = (std::filesystem::temp_directory_path() / (game_.name + "-replay-XXXXXX")).string();
    // mkdtemp replaces the six X characters in place, so tmpl holds the real folder name
    // afterwards.
    if (!mkdtemp(tmpl.data())) {
        error = "--replay " + file + ": cannot make a scratch folder for the replay";
        return false;
    }
    // Stored before the copy is restored, so the destructor removes the folder even when the
    // restore fails.
    scratchDir_ = tmpl;
    // A recording without a store hash has no copy to restore; the replay then starts with an
    // empty folder.
    if (h.storeHash &&
        !StoreCopy::Restore(Recording::StoreCopyPath(file), *h.storeHash,
                            scratchDir_ + "/" + std::string(PreferenceStore::kFileName), error))
        return false;
    // From here the replay passes through the rest of Init as if these options had been typed. The
    // non-empty data folder also switches on the strict checks there: the folder must exist and
    // the store must be able to keep its data.
    options_.dataDir = scratchDir_;
    options_.deviceName = h.device;
    options_.seed = h.seed;
    options_.sceneName = h.scene;
    options_.dt = h.step;
    options_.developerTools = h.developerTools;
    replaying_ = true;
    Log::Notice("Replaying " + file + ": " + std::to_string(replay_.frameCount()) + " frames" +
                (replay_.ended() ? "" : " (the recording has no end line: it was cut short; replaying to its last frame)"));
    return true;
}

// Settles whether and where this run is recorded and copies the store. An empty recordPath_
// afterwards means no recording, and StartRecording goes by that. A failed copy ends a run started
// with --record, but only costs an automatic session its recording.
bool AppRunner::PrepareRecording(const std::string& storeFile, std::string& error) {
    // A replay is not recorded again, even in a window.
    if (replaying_) return true;
    recordPath_ = options_.recordFile;
    if (recordPath_.empty() && !options_.headless) {
        // Every window session is recorded, so F9 can hand a player's last minutes to a bug report.
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(dataDir_) / "recordings", ec);
        recordPath_ = (std::filesystem::path(dataDir_) / "recordings" / "session.rec").string();
        sessionRecording_ = true;
    }
    if (recordPath_.empty()) return true;
    std::string why;
    if (!StoreCopy::Take(storeFile, Recording::StoreCopyPath(recordPath_), startStoreHash_, why)) {
        if (!sessionRecording_) {
            error = "--record " + recordPath_ + ": " + why;
            return false;
        }
        Log::Warning(why + "; this session is not recorded");
        recordPath_.clear();
    }
    return true;
}

// Writes the header with the conditions the run starts from, the same ones a replay later puts
// back into options_ and the screen. As in PrepareRecording, failure is an error with --record and
// a warning for an automatic session.
bool AppRunner::StartRecording(std::string& error) {
    if (recordPath_.empty()) return true;
    RecordingHeader h;
    h.game = game_.name;
    h.version = game_.version;
    // The header needs a definite seed, as a replay always seeds the generator from it.
    h.seed = options_.seed.value_or(Random::kDefaultSeed);
    h.device = device_->profile().name;
    h.scene = ActiveSceneName();
    h.developerTools = options_.developerTools;
    h.step = static_cast<float>(dt_);
    const Screen& screen = world_->screen();
    h.width = screen.width();
    h.height = screen.height();
    h.safeArea = screen.safeArea();
    h.dpi = screen.dpi();
    h.storeHash = startStoreHash_;
    std::string why;
    auto recorder = std::make_unique<RecordingWriter>();
    // The hash is computed first because Open is given the header that carries it.
    if (!ContentHash::Of(contentDir_, h.contentHash, why) || !recorder->Open(recordPath_, h, why)) {
        if (!sessionRecording_) {
            error = why;
            return false;
        }
        Log::Warning(why + "; this session is not recorded");
        return true;
    }
    // Handed over only once the file is open: elsewhere a non-null recorder_ is the sign that the
    // run is being recorded.
    recorder_ = std::move(recorder);
    // The header already describes this screen, so NoteDeviceChanges writes a line only for later
    // differences.
    recordedScreen_ = screen;
    recordedFocus_ = device_->focused();
    // The input keeps a plain pointer to the recorder, so the listener has to be cleared before
    // recorder_ is reset, as Frame does.
    world_->input().SetListener(recorder_.get());
    if (!sessionRecording_) Log::Notice("Recording: " + recordPath_);
    return true;
}

// Only a log file named with --log can fail the setup. In the other cases the run goes on, and
// logPath_ stays empty when no file is kept, which SaveReport checks before copying it.
bool AppRunner::OpenLog(const std::string& dataDir, std::string& error) {
    if (!options_.logFile.empty()) {
        logPath_ = options_.logFile;
        if (!Log::OpenFile(options_.logFile)) {
            error = options_.logFile + ": cannot open the log file";
            return false;
        }
        Log::Notice("Log: " + options_.logFile);
        return true;
    }
    // A replay's own folder goes when it ends: its log is on the console unless --log names a file.
    if (replaying_) return true;
    // Without --log the log still lands somewhere a player can find and send.
    std::string path = (std::filesystem::path(dataDir) / (game_.name + ".log")).string();
    if (Log::OpenFile(path)) {
        Log::Notice("Log: " + path);
        logPath_ = path;
    }
    else Log::Warning(path + ": cannot open the log file; the log is not kept");
    return true;
}

bool AppRunner::InitDevice(std::string& error) {
    DeviceOptions dev;
    if (!options_.deviceName.empty()) dev.profile = options_.deviceName;
    ContentErrors settingsErrors;
    // Loaded here on its own because the device needs the link schemes now, while the SceneManager
    // that provides the project settings is created later. If the load fails, the device options
    // keep their defaults.
    if (auto settings = ProjectSettings::Load(contentDir_, settingsErrors))
        dev.deepLinkSchemes = settings->deepLinkSchemes;
    // Headless runs that take screenshots still need GL: an offscreen window with no display.
    bool wantsPixels = !options_.headless || !options_.screenshots.empty();
    if (options_.headless && wantsPixels) dev.videoDriver = "offscreen";
    if (options_.headless) dev.pauseOnFocusLoss = false;
    PR_PROFILE_SCOPE("DeviceStart");
    // The first argument asks for a device without pixels. A plain headless run passes true; with
    // one --screenshot it passes false and gets the offscreen driver; a window run passes false as
    // well.
    device_ = Device::Create(!wantsPixels, dev, error);
    if (!device_) return false;
    device_->Install(*world_);

    std::unique_ptr<Renderer> renderer;
    // The GL renderer needs the context the device has just made. Without a window the null
    // backend stands in, so the canvas and Frame can use renderer_ without testing for it.
    if (device_->hasWindow()) {
        PR_PROFILE_SCOPE("RendererStart");
        renderer = Renderer::Create(device_->glesContext() ? RenderApi::OpenGLES30 : RenderApi::OpenGL33, &error);
        if (!renderer) return false;
    } else {
        renderer = std::make_unique<Renderer>(std::make_unique<NullBackend>());
    }
    // The world owns the renderer; renderer_ is a plain pointer, valid until world_ is reset.
    renderer_ = &world_->AddSystem(std::move(renderer));
    auto& canvas = world_->EmplaceSystem<CanvasSystem>(contentDir_);
    canvas.SetBackend(std::make_unique<RendererUiBackend>(*renderer_));
    world_->EmplaceSystem<AudioSystem>(options_.headless ? AudioOutput::Silent
                                                                   : AudioOutput::Device);
    return true;
}

bool AppRunner::InitContent(std::string& error) {
    PR_PROFILE_SCOPE("ContentStart");
    assets_ = std::make_unique<AssetDatabase>(contentDir_);
    // The tween engine and the physics world are in place before StartScene, since the scene's
    // components may use them as soon as they wake.
    TweenEngine& tweens = TweenEngine::Install(*world_);
    PhysicsWorld::Of(*world_);
    scenes_ = &world_->EmplaceSystem<SceneManager>(*world_, *assets_);
    const auto& settings = scenes_->projectSettings();
    if (auto ease = ParseEase(settings.defaultEase)) tweens.SetDefaultEase(*ease);
    else Log::Warning("project.json: unknown default ease \"" + settings.defaultEase + "\"; using OutQuad");
    world_->time().SetTargetFrameRate(settings.targetFrameRate);
    // Either source is enough: --dev can switch the tools on for a run, but nothing on the command
    // line switches off what the project turns on.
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
    // The baseline for CheckContentFailures, which reacts when the count moves away from the value
    // it had once the first scene was started.
    seenFailures_ = assets_->buildFailures();
    return true;
}

void AppRunner::InitOverlay(bool developerTools) {
    // Headless runs (screenshots through the offscreen driver included) and players' runs never make one.
    if (!developerTools || options_.headless) return;
#ifndef __EMSCRIPTEN__
    // The browser build has no overlay (Dear ImGui sits on SDL2); its tuning page is there all the same.
    auto* sdl = dynamic_cast<SdlDevice*>(device_.get());
    // Only the SDL device has a window to draw on. For another kind the cast gives null and
    // overlay_ stays empty, which Frame tests at each use.
    if (!sdl) return;
    const std::string font = (std::filesystem::path(contentDir_) / "fonts" / "DejaVuSans.ttf").string();
    overlay_ = ImGuiOverlay::Open(*sdl, font, game_.overlayLines);
#endif
}

std::string AppRunner::ActiveSceneName() const { return scenes_ ? scenes_->activeSceneName() : std::string(); }

std::string AppRunner::PanelName() const { return game_.currentPanel && world_ ? game_.currentPanel(*world_) : std::string(); }

bool AppRunner::paused() const { return device_ && device_->paused(); }

void AppRunner::FeedScript() {
    // Due times are measured in unscaled time, so a game that slows or stops its own clock does
    // not hold up the script. When Apply returns false the remaining due events are dropped, as
    // the run is stopping.
    for (const ScriptEvent& e : script_.TakeDue(world_->time().unscaledTime()))
        if (!Apply(e, options_.scriptFile)) return;
}

// Carries out one event from a script or a replay; file is the source named in messages. It
// returns false only when a press names a path that is not in the scene, and stopNow_ is then set
// as well.
bool AppRunner::Apply(const ScriptEvent& e, const std::string& file) {
    using K = ScriptEvent::Kind;
    Input& in = world_->input();
    switch (e.kind) {
        case K::Down: in.FeedPointerDown(e.point); break;
        case K::Move: in.FeedPointerMove(e.point); break;
        case K::Up: in.FeedPointerUp(e.point); break;
        case K::Tap:
            // Press and release are both fed in the same frame, so a tap needs a single line in
            // the script.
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
            // The position is looked up when the event is due, so one script works on different
            // screens and after the layout has moved. The result is the same press and release as
            // a tap at the element's centre.
            if (UiElementCentre(e.text, at)) {
                in.FeedPointerDown(at);
                in.FeedPointerUp(at);
            } else if (e.kind == K::Press && !UiPathExists(e.text)) {
                // A path that names nothing is a broken script, not a button hidden for the moment.
                Fail(file + ":" + std::to_string(e.line) + ": press: no object at \"" + e.text + "\" in the scene \"" +
                     ActiveSceneName() + "\"");
                stopNow_ = true;
                return false;
            } else {
                const std::string line =
                    "Script line " + std::to_string(e.line) + ": no active UI element at \"" + e.text + "\"";
                // A trypress meets scenes without its element by design: a developer line, not an error.
                if (e.kind == K::TryPress) Log::Info(line);
                else Log::Error(line);
            }
            break;
        }
    }
    return true;
}

// Feeds the recorded lines up to and including the next frame line, which supplies the time step
// and ends the call: "event, event, frame" gives two events and then one step. It returns false
// when a line fails or the recording is used up, and replayDone_ marks only the second case.
bool AppRunner::FeedReplay() {
    using K = RecordingItem::Kind;
    const auto& items = replay_.items();
    // Lines that are not frames must lie within 0.0011 s of this time. For a frame at 1.2346 s, a
    // line stamped 1.235 is 0.0004 off and passes, while 1.240 is 0.0054 off and ends the replay.
    const double now = world_->time().unscaledTime();
    while (replayAt_ < items.size()) {
        const RecordingItem& item = items[replayAt_++];
        // Lines are written at their frame's time to the millisecond: one that is off was moved by hand.
        if (item.kind != K::Frame && std::abs(item.time - now) > 0.0011) {
            Fail(options_.replayFile + ":" + std::to_string(item.line) + ": this line's time does not match its frame, " +
                 "which starts at " + std::to_string(now) + " s (was the recording edited?)");
            stopNow_ = true;
            return false;
        }
        switch (item.kind) {
            case K::Frame:
                dt_ = item.step;
                // A frame in which the recorded world was held is held again, so its time step
                // must not advance the game.
                replayStep_ = item.stepped;
                return true;
            case K::Event:
                if (!Apply(item.event, options_.replayFile)) return false;
                break;
            case K::Screen: world_->screen().Set(item.width, item.height, item.safeArea, item.dpi); break;
            case K::Focus: break;  // its pause, if it made one, is a line of its own
            // Compared in CheckReplayHashes instead, which looks the recorded hashes up by second.
            case K::Hash: break;
        }
    }
    replayDone_ = true;
    return false;
}

// Goes on from where the last frame stopped, so each new sample is compared once. Seconds without
// a recorded hash are passed over. The first difference ends the run, because the states after it
// no longer say anything about the recording.
void AppRunner::CheckReplayHashes() {
    const auto& mine = hashes_.entries();
    for (; hashesChecked_ < mine.size(); ++hashesChecked_) {
        const StateHashes::Entry& e = mine[hashesChecked_];
        auto it = replay_.hashes().find(e.second);
        if (it == replay_.hashes().end() || it->second == e.hash) continue;
        Fail(options_.replayFile + ": the replay diverges from the recorded run at second " + std::to_string(e.second) +
             " (state hash " + RecordingWriter::Hex(e.hash) + ", recorded " + RecordingWriter::Hex(it->second) + ")");
        stopNow_ = true;
        return;
    }
}

// Called after PollEvents and before the step, so a changed screen is written ahead of its frame
// line and a replay applies it before stepping the same frame. Needs a live recorder_.
void AppRunner::NoteDeviceChanges() {
    const Screen& s = world_->screen();
    const Screen& r = recordedScreen_;
    if (s.width() != r.width() || s.height() != r.height() || s.dpi() != r.dpi() || s.safeArea().x != r.safeArea().x ||
        s.safeArea().y != r.safeArea().y || s.safeArea().width != r.safeArea().width ||
        s.safeArea().height != r.safeArea().height) {
        const ScreenRect& a = s.safeArea();
        recorder_->Note("screen " + std::to_string(s.width()) + " " + std::to_string(s.height()) + " " +
                        RecordingWriter::FloatText(a.x) + " " + RecordingWriter::FloatText(a.y) + " " +
                        RecordingWriter::FloatText(a.width) + " " + RecordingWriter::FloatText(a.height) + " " +
                        RecordingWriter::FloatText(s.dpi()));
        // Remembered so that the change is written once, not in each frame that follows.
        recordedScreen_ = s;
    }
    if (device_->focused() != recordedFocus_) {
        recordedFocus_ = device_->focused();
        recorder_->Note(recordedFocus_ ? "focus on" : "focus off");
    }
}

// Gathers the recording so far, the copy of the starting store and the log in a folder of their
// own. The recording and the store copy must succeed or the report is given up with a warning; a
// log that cannot be copied is let go. The run itself goes on either way.
void AppRunner::SaveReport() {
    namespace fs = std::filesystem;
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    fs::path folder = fs::path(dataDir_) / "reports" / stamp;
    std::error_code ec;
    // A second report within the same second gets the suffix "-2", the next one "-3", so an
    // earlier report is not overwritten.
    for (int n = 2; fs::exists(folder, ec); ++n) folder = fs::path(dataDir_) / "reports" / (std::string(stamp) + "-" + std::to_string(n));
    fs::create_directories(folder, ec);
    const std::string rec = (folder / "session.rec").string();
    bool ok = !ec;
    if (ok) fs::copy_file(recordPath_, rec, ec), ok = !ec;
    const std::string store = Recording::StoreCopyPath(recordPath_);
    // The store copy can have a companion file with the suffix "-wal"; each of the two is copied
    // if it exists, and a missing one is no failure.
    for (const std::string& suffix : {std::string(), std::string("-wal")})
        if (ok && fs::exists(store + suffix, ec)) fs::copy_file(store + suffix, Recording::StoreCopyPath(rec) + suffix, ec), ok = !ec;
    if (ok && !logPath_.empty() && fs::exists(logPath_, ec)) fs::copy_file(logPath_, folder / "log.txt", ec);
    if (!ok) {
        Log::Warning("F9: cannot save the bug report in " + folder.string() + (ec ? " (" + ec.message() + ")" : ""));
        return;
    }
    Log::Notice("Bug report saved in " + folder.string() + ": attach its files to your bug report");
}

// Looks the path up without regard to whether the objects are active. Apply uses it to tell a path
// that names nothing from an element that is merely hidden. "Canvas/Play" means the root "Canvas"
// and "Play" below it; a path without a slash names a root alone.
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
        // Several roots may share a name, so an inactive one is passed over and the search goes
        // on; the first active match with a RectTransform wins.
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

// One pass of input, step, record, draw and present. Input is collected before the step, so the
// world sees it in the same frame; the state is sampled after the step, so a hash describes what
// the frame led to.
void AppRunner::Frame() {
    world_->input().BeginFrame();
    if (recorder_) recorder_->BeginFrame(world_->time().unscaledTime());
    device_->PollEvents(*world_);
    const auto& vp = device_->viewport();
    renderer_->SetPresentRect(vp.x, vp.y, vp.width, vp.height);
    if (recorder_) NoteDeviceChanges();
    if (replaying_) {
        // The end of the recording is an ordinary quit; after an error stopNow_ is set too, and
        // Fail has already marked the run.
        if (!FeedReplay()) quit_ = true;
    } else {
        FeedScript();
    }
    if (recorder_ && world_->input().GetKeyDown("F9")) SaveReport();
    // Leaves before the step, so a frame that asks to quit is neither counted nor closed in the
    // recording.
    if (quit_ || stopNow_ || device_->quitRequested()) return;
    if (overlay_) overlay_->BeginFrame(*world_);
    // The developer overlay can hold the world; a replay holds it where the recorded run was held.
    const bool step = replaying_ ? replayStep_ : !overlay_ || overlay_->StepWorld();
    // A held world is still drawn, and the frame still counts towards --frames.
    if (step) world_->Step(static_cast<float>(dt_));
    else world_->RenderOnly();
    ++frames_;
    CheckContentFailures();
    {
        PR_PROFILE_SCOPE("Record");
        if (!options_.stateHashFile.empty() || recorder_ || replaying_)
            hashes_.Sample(*world_, world_->time().unscaledTime());
        // Needs the dt_ this frame was stepped with, so it has to run before the end of Frame
        // computes the next one.
        if (recorder_) recorder_->EndFrame(static_cast<float>(dt_), hashes_.entries(), step);
    }
    if (recorder_) {
        if (recorder_->failed()) {
            // A full disk ends the recording, not the game.
            if (sessionRecording_) Log::Warning(recorder_->error() + "; the rest of this session is not recorded");
            else Fail(recorder_->error());
            // Cleared first, since the input would otherwise keep a pointer to the recorder
            // destroyed on the next line.
            world_->input().SetListener(nullptr);
            recorder_.reset();
        }
    }
    if (replaying_) CheckReplayHashes();
    if (overlay_) overlay_->Draw(*world_);
    // After the overlay has drawn and before the swap, as the back buffer's contents are undefined
    // once it has been presented.
    TakeScreenshots();
    device_->SwapBuffers();
    double wall = device_->WaitForNextFrame(*world_);
    // Sets the step of the next frame from the measured time. Headless runs keep their fixed step,
    // and a replay takes each step from its frame line.
    if (!options_.headless && !replaying_) dt_ = windowStep_.Next(wall, world_->time().targetFrameRate());
}

// Takes every picture that is due from the front of the list, so several requests can share a
// frame. The small allowance covers rounding: sixty steps of 1/60 s may add up to slightly less
// than 1. A picture that fails is not tried again, but the run ends with code 1.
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

// Marks the run as failed without stopping it; callers that cannot go on set stopNow_ themselves.
void AppRunner::Fail(const std::string& error) {
    Log::Error(error);
    failed_ = true;
}

void AppRunner::CheckContentFailures() {
    // Compares counts, so several failures in one frame are handled once, with the message of the
    // last.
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

// Tested before each frame, the first included. The allowance on --seconds grows with the limit:
// at 100 s it is 0.0001 s, so 99.99995 counts as reached, and below 1 s it stays at 0.000001.
bool AppRunner::ShouldStop() const {
    if (quit_ || stopNow_ || gStopSignal || device_->quitRequested()) return true;
    if (options_.frames && frames_ >= *options_.frames) return true;
    // Frame times are float steps summed in double: allow their rounding error.
    if (options_.seconds && world_->time().unscaledTime() + 1e-6 * std::max(1.0, *options_.seconds) >= *options_.seconds)
        return true;
    return false;
}

// Save and Flush are joined with a single & so that Flush runs even when Save reports failure.
// Losing progress fails the run only when the player named the folder; a replay also has one set,
// but its store is a throwaway copy. Failures here still reach the exit code, because Finish reads
// failed_ afterwards.
void AppRunner::Shutdown() {
    // A clean quit saves progress and waits until all of it is on disk.
    if (prefs_ && !(prefs_->Save() & prefs_->Flush()) && !options_.dataDir.empty() && !replaying_)
        Fail("--data-dir " + options_.dataDir + ": progress could not be saved");
    if (!options_.traceFile.empty() && !Profiler::WriteTrace(options_.traceFile))
        Fail(options_.traceFile + ": cannot write the trace");
    if (!options_.stateHashFile.empty()) {
        std::string error;
        if (!hashes_.Write(options_.stateHashFile, error)) Fail(error);
    }
    // A replay's end state is compared only when it was read to its last line, has an end line to
    // compare with and has not failed already. One stopped early, by --frames for example, skips
    // this.
    if (recorder_ || (replayDone_ && replay_.ended() && !failed_)) {
        // Hashes the same dump that --dump writes, so the game's own dump fields take part in the
        // comparison.
        const uint64_t dumpHash = RecordingWriter::Hash(dump_.Build(*world_, *prefs_, ActiveSceneName()));
        if (recorder_) {
            recorder_->Finish(frames_, dumpHash);
            world_->input().SetListener(nullptr);
            if (recorder_->failed()) Fail(recorder_->error());
        } else if (dumpHash != replay_.endDumpHash()) {
            Fail(options_.replayFile + ": the replay ends in another state than the recorded run (dump hash " +
                 RecordingWriter::Hex(dumpHash) + ", recorded " + RecordingWriter::Hex(replay_.endDumpHash()) + ")");
        }
    }
    if (!options_.dumpFile.empty()) {
        std::string error;
        if (!dump_.Write(options_.dumpFile, *world_, *prefs_, ActiveSceneName(), error)) Fail(error);
    }
}

// A setup that fails returns 2, the same code as bad options, without calling Finish.
int AppRunner::Run() {
    if (!Begin()) return 2;
    while (!ShouldStop()) Frame();
    return Finish();
}

bool AppRunner::Begin() {
    std::string error;
    if (!Init(error)) {
        Log::Error(error);
        return false;
    }
    // The handlers are installed only after Init, so a signal during setup has its default effect
    // and ends the process at once.
    gStopSignal = 0;
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    return true;
}

// The handlers stay in place during Shutdown, so a signal that arrives while progress is being
// saved is noted instead of killing the process halfway. The default actions return afterwards.
int AppRunner::Finish() {
    Shutdown();
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    if (gStopSignal) {
        Log::Error("Stopped by signal " + std::to_string(gStopSignal) + " at frame " + std::to_string(frames_) +
                   " in the scene \"" + ActiveSceneName() + "\"");
        // Follows the shell convention of 128 plus the signal number: SIGINT (2) gives 130 and
        // SIGTERM (15) gives 143. This takes precedence over the failure code.
        return 128 + gStopSignal;
    }
    return failed_ ? 1 : 0;
}

}  // namespace platform
