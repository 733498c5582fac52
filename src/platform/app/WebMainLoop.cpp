#include "platform/app/WebMainLoop.h"

#include <emscripten.h>

#include "platform/app/AppRunner.h"
#include "platform/prefs/PreferenceStore.h"

namespace platform {

namespace {

// How long one browser frame may spend on headless frames before handing the page back.
constexpr double kHeadlessSliceMs = 12.0;

// The page's hooks (web/page.js) are optional: a page without them still runs the game.
void ReportStatus(long frames, const std::string& scene, const std::string& panel, bool paused) {
    EM_ASM(
        {
            if (Module['paintrunnerStatus']) Module['paintrunnerStatus']($0, UTF8ToString($1), UTF8ToString($2), !!$3);
        },
        static_cast<double>(frames), scene.c_str(), panel.c_str(), paused ? 1 : 0);
}

void ReportExit(int code) {
    EM_ASM({ if (Module['paintrunnerExit']) Module['paintrunnerExit']($0); }, code);
}

// page.js copies one at a time, and once more after it when commits came in meanwhile.
void RequestSync() {
    EM_ASM({ if (Module['paintrunnerSync']) Module['paintrunnerSync'](); });
}

}  // namespace

int WebMainLoop::Start(std::unique_ptr<AppRunner> runner) {
    if (!runner->Begin()) {
        ReportExit(2);
        return 2;
    }
    if (PreferenceStore* store = runner->store()) {
        store->SetAfterCommit(RequestSync);
        // What the first scene committed while the run began.
        if (store->IsPersistent()) RequestSync();
    }
    // Owned by the browser's loop from here on; it deletes itself when the run ends.
    auto* loop = new WebMainLoop(std::move(runner));
    emscripten_set_main_loop_arg(&WebMainLoop::Tick, loop, 0, EM_FALSE);
    return 0;
}

WebMainLoop::WebMainLoop(std::unique_ptr<AppRunner> runner) : runner_(std::move(runner)) {}

WebMainLoop::~WebMainLoop() = default;

void WebMainLoop::Tick(void* self) {
    auto* loop = static_cast<WebMainLoop*>(self);
    if (loop->Step()) return;
    emscripten_cancel_main_loop();
    delete loop;
}

bool WebMainLoop::Step() {
    if (runner_->headless()) {
        const double start = emscripten_get_now();
        while (!runner_->Done() && emscripten_get_now() - start < kHeadlessSliceMs) runner_->Frame();
    } else if (!runner_->Done()) {
        runner_->Frame();
    }
    if (!runner_->Done()) {
        Report();
        return true;
    }
    const int code = runner_->Finish();
    Report();
    ReportExit(code);
    return false;
}

void WebMainLoop::Report() const {
    ReportStatus(runner_->frames(), runner_->ActiveSceneName(), runner_->PanelName(), runner_->paused());
}

}  // namespace platform
