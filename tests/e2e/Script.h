#pragma once
// Builds the text of an input script for the game's --script option (format in src/app/InputScript.h). Times are
// seconds of unscaled game time; points are screen pixels from the bottom left of the 540 x 960 headless screen.
#include <string>
#include <vector>

namespace e2e {

struct ScreenPoint {
    float x = 0, y = 0;
};

class Script {
public:
    Script& Tap(double t, ScreenPoint p);
    Script& Down(double t, ScreenPoint p);
    Script& Move(double t, ScreenPoint p);
    Script& Up(double t, ScreenPoint p);
    // Pointer down at `from`, moved in `steps` even steps over `seconds` to `to`, held there one step, then up.
    Script& Drag(double t, ScreenPoint from, ScreenPoint to, double seconds, int steps = 10);
    // A tap on the UI element at a scene path, such as "Canvas/SafeArea/StartPanel/StartArea".
    Script& Press(double t, const std::string& path);
    Script& Key(double t, const std::string& name);
    // Typed text (one word: no blanks).
    Script& Type(double t, const std::string& word);
    Script& Pause(double t);
    Script& Resume(double t);
    Script& Quit(double t);

    // The events sorted by time (stable), one per line.
    std::string Text() const;
    bool empty() const { return lines_.empty(); }

private:
    Script& Add(double t, std::string event);
    struct Line {
        double time;
        std::string event;
    };
    std::vector<Line> lines_;
};

// The centre of the headless screen and the point the player's thumb rests on while steering.
constexpr ScreenPoint kScreenCentre{270, 480};
constexpr ScreenPoint kThumb{270, 300};

}  // namespace e2e
