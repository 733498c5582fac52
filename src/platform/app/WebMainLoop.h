#pragma once
#include <memory>
#include <string>

namespace platform {

class AppRunner;

// The run loop of the browser build: the browser's frames (requestAnimationFrame) drive AppRunner::Frame, and the
// page hears how the run goes (window.paintrunner: frames, scene, panel, pause, the exit). A headless run in the page
// steps many fixed frames per browser frame, so a scripted run ends in a fraction of its game time. After each
// commit of the preference store (its after-commit hook) the page copies the store to the browser's storage (IDBFS).
class WebMainLoop {
public:
    // Begins the run and hands it to the browser's frames; returns at once (0, or 2 when the run cannot start).
    static int Start(std::unique_ptr<AppRunner> runner);

private:
    explicit WebMainLoop(std::unique_ptr<AppRunner> runner);
    ~WebMainLoop();
    static void Tick(void* self);
    // Runs one browser frame's worth of the game; false once the run is over (and reported).
    bool Step();
    void Report() const;

    std::unique_ptr<AppRunner> runner_;
};

}  // namespace platform
