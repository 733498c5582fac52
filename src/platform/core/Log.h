#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Info, Warning, Error };

// The platform log: plain text lines to stderr, optionally to a file, and to an in-memory capture that tests read.
// Process-wide like the engine's console; everything runs on the main thread.
class Log {
public:
    static void Info(std::string_view line) { Write(LogLevel::Info, line); }
    static void Warning(std::string_view line) { Write(LogLevel::Warning, line); }
    static void Error(std::string_view line) { Write(LogLevel::Error, line); }
    static void Write(LogLevel level, std::string_view line);

    static void SetEchoToStderr(bool echo);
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
