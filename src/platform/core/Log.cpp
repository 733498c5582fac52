/*
 * Sends each log line to up to three places that work independently: the console, a file and an
 * in-memory list. Write is the one path in, and all switches, the open file and the captured lines
 * sit in a single process-wide state. The level decides whether and where the console prints; the
 * file and the capture take every level while they are on.
 */
#include "platform/core/Log.h"

#include <cstdio>
#include <fstream>

namespace platform {
namespace {
struct LogState {
    bool echo = true;
    bool developerLines = false;
    bool capturing = false;
    std::vector<std::string> captured;
    std::ofstream file;
};
LogState& State() {
    // Built on first use, so code that runs during static initialisation can already log.
    static LogState state;
    return state;
}
const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Warning: return "[warning] ";
        case LogLevel::Error: return "[error] ";
        default: return "";
    }
}
}  // namespace

void Log::Write(LogLevel level, std::string_view line) {
    LogState& s = State();
    if (s.echo && (level != LogLevel::Info || s.developerLines)) {
        std::FILE* out = level == LogLevel::Notice ? stdout : stderr;
        // A string_view need not end in a null character, so its length is passed along.
        std::fprintf(out, "%s%.*s\n", Prefix(level), static_cast<int>(line.size()), line.data());
        std::fflush(out);
    }
    if (s.file.is_open()) {
        s.file << Prefix(level) << line << '\n';
        s.file.flush();
    }
    if (s.capturing) s.captured.emplace_back(line);
}

void Log::SetEchoToStderr(bool echo) { State().echo = echo; }
void Log::SetDeveloperLinesOnConsole(bool on) { State().developerLines = on; }

bool Log::OpenFile(const std::string& path) {
    LogState& s = State();
    // Opening a stream that is already open fails, so the previous file is closed first.
    s.file.close();
    s.file.open(path, std::ios::out | std::ios::trunc);
    return s.file.is_open();
}

void Log::CloseFile() { State().file.close(); }

void Log::StartCapture() { State().capturing = true; }
void Log::StopCapture() { State().capturing = false; }
const std::vector<std::string>& Log::Captured() { return State().captured; }
void Log::ClearCapture() { State().captured.clear(); }

bool Log::Contains(std::string_view fragment) {
    for (const auto& line : State().captured)
        if (line.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace platform
