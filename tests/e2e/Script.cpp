/*
 * Collects timed input events as short text commands and joins them into one script. The event
 * methods format their words and hand them to Add, which returns the script so that calls can be
 * chained; Drag is built from Down, Move and Up. Events may be added out of order, because Text
 * sorts a copy by time and leaves the stored list alone.
 */
#include "e2e/Script.h"

#include <algorithm>
#include <cstdio>

namespace e2e {
namespace {
std::string Point(ScreenPoint p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f %.1f", p.x, p.y);
    return buf;
}
}  // namespace

Script& Script::Add(double t, std::string event) {
    lines_.push_back({t, std::move(event)});
    return *this;
}

Script& Script::Tap(double t, ScreenPoint p) { return Add(t, "tap " + Point(p)); }
Script& Script::Down(double t, ScreenPoint p) { return Add(t, "down " + Point(p)); }
Script& Script::Move(double t, ScreenPoint p) { return Add(t, "move " + Point(p)); }
Script& Script::Up(double t, ScreenPoint p) { return Add(t, "up " + Point(p)); }
Script& Script::Press(double t, const std::string& path) { return Add(t, "press " + path); }
Script& Script::Key(double t, const std::string& name) { return Add(t, "key " + name); }
Script& Script::Type(double t, const std::string& word) { return Add(t, "text " + word); }
Script& Script::Pause(double t) { return Add(t, "pause"); }
Script& Script::Resume(double t) { return Add(t, "resume"); }
Script& Script::Quit(double t) { return Add(t, "quit"); }

Script& Script::Drag(double t, ScreenPoint from, ScreenPoint to, double seconds, int steps) {
    // A count below one would divide by zero in the next line.
    steps = std::max(1, steps);
    double step = seconds / steps;
    Down(t, from);
    for (int i = 1; i <= steps; ++i) {
        float f = static_cast<float>(i) / static_cast<float>(steps);
        Move(t + step * i, {from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
    }
    // Drag(5.6, a, b, 0.5, 5) moves at 5.7 to 6.1 and lifts at 6.2.
    return Up(t + seconds + step, to);
}

std::string Script::Text() const {
    std::vector<Line> sorted = lines_;
    // Stability keeps events of equal time as added, so a zero-second drag still goes down, move,
    // up.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Line& a, const Line& b) { return a.time < b.time; });
    std::string text;
    char buf[32];
    for (const Line& l : sorted) {
        std::snprintf(buf, sizeof buf, "%.4f ", l.time);
        text += buf + l.event + "\n";
    }
    return text;
}

}  // namespace e2e
