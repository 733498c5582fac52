/*
 * Turns script text into a list of timed events and hands them out as the run's clock passes them.
 * Load refuses folders and unreadable files, then gives the text to Parse, which stops at the
 * first bad line. Parse keeps times from going backwards, and TakeDue relies on that: it looks
 * only at the front of what is left and moves one cursor forward.
 */
#include "platform/app/InputScript.h"

#include "platform/core/TextFile.h"
#include "platform/device/KeyNames.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace platform {
namespace {

// The whole word must be a number: from_chars stops at the first character it cannot use, so
// "1.5s" leaves p short of the end and is refused. It also reads "inf" and "nan", which isfinite
// turns away.
bool ToDouble(const std::string& s, double& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end && std::isfinite(out);
}

std::vector<std::string> SplitWords(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string w;
    while (in >> w) words.push_back(w);
    return words;
}

}  // namespace

bool InputScript::Parse(const std::string& source, const std::string& fileName, InputScript& out, std::string& error) {
    using K = ScriptEvent::Kind;
    static const std::map<std::string, K> kinds = {
        {"down", K::Down},       {"move", K::Move},   {"up", K::Up},         {"tap", K::Tap},
        {"key", K::Key},         {"keydown", K::KeyDown}, {"keyup", K::KeyUp}, {"text", K::Text},
        {"pause", K::Pause},     {"resume", K::Resume}, {"quit", K::Quit},   {"press", K::Press},
        {"trypress", K::TryPress},
    };
    // A fresh object also puts the cursor back to the first event. After a failure `out` still
    // holds the events read before the bad line.
    out = InputScript();
    std::istringstream in(source);
    std::string raw;
    int lineNo = 0;
    double lastTime = 0;
    auto fail = [&](const std::string& msg) {
        error = fileName + ":" + std::to_string(lineNo) + ": " + msg;
        return false;
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        // With no '#', find gives npos and substr keeps the whole line. The cut comes before the
        // split, so neither a typed word nor a scene path can hold a '#'.
        std::string line = raw.substr(0, raw.find('#'));
        std::vector<std::string> w = SplitWords(line);
        if (w.empty()) continue;
        ScriptEvent e;
        e.line = lineNo;
        if (!ToDouble(w[0], e.time) || e.time < 0) return fail("expected a time in seconds, got \"" + w[0] + "\"");
        // Equal times pass, so several events can share a moment and keep their file order; 0.5
        // after 1.0 is refused.
        if (e.time < lastTime) return fail("time " + w[0] + " is earlier than the line before");
        if (w.size() < 2) return fail("missing event after the time");
        auto it = kinds.find(w[1]);
        if (it == kinds.end()) return fail("unknown event \"" + w[1] + "\"");
        e.kind = it->second;
        switch (e.kind) {
            case K::Down:
            case K::Move:
            case K::Up:
            case K::Tap: {
                double x, y;
                if (w.size() != 4 || !ToDouble(w[2], x) || !ToDouble(w[3], y))
                    return fail("\"" + w[1] + "\" needs a screen point: X Y");
                e.point = {static_cast<float>(x), static_cast<float>(y)};
                break;
            }
            case K::Key:
            case K::KeyDown:
            case K::KeyUp:
                if (w.size() != 3) return fail("\"" + w[1] + "\" needs one word");
                if (!IsKeyName(w[2])) return fail("unknown key name \"" + w[2] + "\" (names as \"Escape\", \"P\", \"Space\")");
                e.text = w[2];
                break;
            case K::Text:
                if (w.size() != 3) return fail("\"" + w[1] + "\" needs one word");
                e.text = w[2];
                break;
            case K::Press:
            case K::TryPress: {
                // The path may hold spaces ("Canvas/Start Panel/Area"): take the rest of the line.
                size_t at = line.find(w[1], line.find(w[0]) + w[0].size());
                std::string rest = line.substr(at + w[1].size());
                // Quotes are trimmed together with the blanks at both ends, so a path may be
                // written with or without them; spaces inside the path stay.
                size_t b = rest.find_first_not_of(" \t\"");
                size_t en = rest.find_last_not_of(" \t\r\"");
                if (b == std::string::npos) return fail("\"" + w[1] + "\" needs a scene path");
                e.text = rest.substr(b, en - b + 1);
                break;
            }
            default:
                if (w.size() != 2) return fail("\"" + w[1] + "\" takes no arguments");
                break;
        }
        lastTime = e.time;
        out.events_.push_back(std::move(e));
    }
    return true;
}

bool InputScript::Load(const std::string& path, InputScript& out, std::string& error) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        error = path + ": is a folder, not a script";
        return false;
    }
    std::string text, why;
    if (!ReadWholeFile(path, kMaxFileBytes, "a script", text, why)) {
        // Existence is checked only once the read has failed, to choose between the reader's own
        // reason and a plain "cannot open".
        error = path + (std::filesystem::exists(path, ec) ? ": " + why : std::string(": cannot open the script"));
        return false;
    }
    return Parse(text, path, out, error);
}

std::vector<ScriptEvent> InputScript::TakeDue(double now) {
    std::vector<ScriptEvent> due;
    // A small tolerance: times written as 0.1 must meet frames that land on 0.1 after float sums.
    while (next_ < events_.size() && events_[next_].time <= now + 1e-6) due.push_back(events_[next_++]);
    return due;
}

}  // namespace platform
