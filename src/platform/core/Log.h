#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Info: developer lines (what the game's code reports about itself); Notice: a line for the person running the
// program (where a screenshot went); Warning and Error: something went wrong.
enum class LogLevel { Info, Notice, Warning, Error };

// The platform log: every line to the log file and to an in-memory capture that tests read. The console carries
// only what a person running the game needs: notices on stdout, warnings and errors on stderr; developer lines go
// there too only when asked for. Process-wide like the engine's console; everything runs on the main thread.
class Log {
public:
    static void Info(std::string_view line) { Write(LogLevel::Info, line); }
    static void Notice(std::string_view line) { Write(LogLevel::Notice, line); }
    static void Warning(std::string_view line) { Write(LogLevel::Warning, line); }
    static void Error(std::string_view line) { Write(LogLevel::Error, line); }
    static void Write(LogLevel level, std::string_view line);

    // The console as a whole on or off (tests and tools keep it quiet).
    static void SetEchoToStderr(bool echo);
    // Developer lines on stderr as well (off by default).
    static void SetDeveloperLinesOnConsole(bool on);
    static bool OpenFile(const std::string& path);
    static void CloseFile();

    // Capture for tests: every line written since the last Clear, without level prefix.
    static void StartCapture();
    static void StopCapture();
    static const std::vector<std::string>& Captured();
    static void ClearCapture();
    static bool Contains(std::string_view fragment);
};

}  // namespace platform
