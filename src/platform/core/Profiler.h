#pragma once
// Scoped timers written as Chrome trace events (viewable in Perfetto) with their wall time ("dur"); the frame's also
// with the time its thread ran on a CPU ("tdur"): on a loaded machine a frame the thread waited through shows as a
// long dur with a short tdur. Off unless started; a disabled scope costs one branch.
#include <chrono>
#include <string>
#include <vector>

namespace platform {

class Profiler {
public:
    static void Start();
    static bool enabled() { return enabled_; }
    // Writes every recorded scope and stops recording.
    static bool WriteTrace(const std::string& path);
    static void Record(const char* name, std::chrono::steady_clock::time_point begin,
                       std::chrono::steady_clock::time_point end, long long threadUs = -1);
    // CPU time of the calling thread, in microseconds.
    static long long ThreadMicroseconds();

    class Scope {
    public:
        // `threadTime`: also the thread's CPU time (a system call at each end, so for the frame only).
        explicit Scope(const char* name, bool threadTime = false) : name_(name) {
            if (enabled_) {
                begin_ = std::chrono::steady_clock::now();
                threadBegin_ = threadTime ? ThreadMicroseconds() : -1;
            }
        }
        ~Scope() {
            if (enabled_)
                Record(name_, begin_, std::chrono::steady_clock::now(),
                       threadBegin_ >= 0 ? ThreadMicroseconds() - threadBegin_ : -1);
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        const char* name_;
        std::chrono::steady_clock::time_point begin_{};
        long long threadBegin_ = 0;
    };

private:
    static inline bool enabled_ = false;
};

#define PR_PROFILE_CAT2(a, b) a##b
#define PR_PROFILE_CAT(a, b) PR_PROFILE_CAT2(a, b)
#define PR_PROFILE_SCOPE(name) ::platform::Profiler::Scope PR_PROFILE_CAT(prProfileScope_, __LINE__)(name)
#define PR_PROFILE_FRAME_SCOPE(name) ::platform::Profiler::Scope PR_PROFILE_CAT(prProfileScope_, __LINE__)(name, true)

}  // namespace platform
