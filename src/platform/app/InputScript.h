#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace platform {
class World;
}

namespace platform {

// A timed list of input events for headless runs, replays and bots. One event per line:
//   <seconds> down X Y | move X Y | up X Y | tap X Y | key NAME | keydown NAME | keyup NAME | text WORD
//           | pause | resume | quit | press SCENE/PATH | trypress SCENE/PATH
// Times are seconds since start, not slowed by the time scale (a paused game still gets its events). Screen points
// are pixels with the origin at the bottom left. '#' starts a comment. A press of a path the scene does not have ends
// the run as a broken script; trypress skips it with a log line, for scripts that go through scenes of several kinds.
struct ScriptEvent {
    enum class Kind { Down, Move, Up, Tap, Key, KeyDown, KeyUp, Text, Pause, Resume, Quit, Press, TryPress };
    double time = 0;
    Kind kind = Kind::Quit;
    Vec2 point{0, 0};
    std::string text;  // key name, typed text or scene path
    int line = 0;
};

class InputScript {
public:
    // Fails with "FILE:LINE: message" for the first bad line.
    static bool Parse(const std::string& source, const std::string& fileName, InputScript& out, std::string& error);
    static bool Load(const std::string& path, InputScript& out, std::string& error);
    // Scripts larger than this are refused unread (an hour of recorded pointer moves is a few MB).
    static constexpr std::uintmax_t kMaxFileBytes = 64 * 1024 * 1024;

    const std::vector<ScriptEvent>& events() const { return events_; }
    // Events due at or before `now`, in order, each returned once.
    std::vector<ScriptEvent> TakeDue(double now);
    bool finished() const { return next_ >= events_.size(); }

private:
    std::vector<ScriptEvent> events_;
    size_t next_ = 0;
};

}  // namespace platform
