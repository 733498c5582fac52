#pragma once
#include <optional>

namespace platform {

// The app counts as paused while it is in the background, minimised, or (on the desktop, if wanted) without focus.
// Each setter returns the new paused state when it changed, so one pause is sent however many causes pile up.
class PauseTracker {
public:
    explicit PauseTracker(bool pauseOnFocusLoss = true) : pauseOnFocusLoss_(pauseOnFocusLoss) {}

    std::optional<bool> SetFocused(bool focused) { focused_ = focused; return Update(); }
    std::optional<bool> SetMinimized(bool minimized) { minimized_ = minimized; return Update(); }
    std::optional<bool> SetBackground(bool background) { background_ = background; return Update(); }
    bool paused() const { return paused_; }
    bool focused() const { return focused_; }

private:
    std::optional<bool> Update() {
        const bool now = background_ || minimized_ || (pauseOnFocusLoss_ && !focused_);
        if (now == paused_) return std::nullopt;
        paused_ = now;
        return now;
    }

    bool pauseOnFocusLoss_;
    bool focused_ = true, minimized_ = false, background_ = false, paused_ = false;
};

}  // namespace platform
