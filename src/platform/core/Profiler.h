#pragma once
// Scoped timers written as Chrome trace events (viewable in Perfetto). Off unless started; a disabled scope costs
// one branch.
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
                       std::chrono::steady_clock::time_point end);

    class Scope {
    public:
        explicit Scope(const char* name) : name_(name) {
            if (enabled_) begin_ = std::chrono::steady_clock::now();
        }
        ~Scope() {
            if (enabled_) Record(name_, begin_, std::chrono::steady_clock::now());
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        const char* name_;
        std::chrono::steady_clock::time_point begin_{};
    };

private:
    static inline bool enabled_ = false;
};

#define PR_PROFILE_CAT2(a, b) a##b
#define PR_PROFILE_CAT(a, b) PR_PROFILE_CAT2(a, b)
#define PR_PROFILE_SCOPE(name) ::platform::Profiler::Scope PR_PROFILE_CAT(prProfileScope_, __LINE__)(name)

}  // namespace platform
