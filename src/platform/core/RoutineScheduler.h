#pragma once
#include <vector>

#include "platform/core/Routine.h"

namespace platform {

class Component;
class Time;

// Owns every running routine of one world: starts them, resumes them after Update, ends them with their host.
class RoutineScheduler {
public:
    explicit RoutineScheduler(const Time& time) : time_(time) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(Component& owner);
    bool IsRunning(RoutineHandle handle) const;
    // Resumes every routine whose wait is over; routines started meanwhile wait for the next frame.
    void ResumeReady();
    size_t runningCount() const { return running_; }

    // Called by the wait objects.
    void SetWait(uint32_t slot, WaitKind kind, float seconds, void* object = nullptr, bool (*test)(void*) = nullptr);

private:
    struct Slot {
        Routine::Handle handle;
        Component* owner = nullptr;
        uint32_t generation = 0;
        WaitKind kind = WaitKind::None;
        float seconds = 0;
        double since = 0;
        int64_t frame = 0;
        void* object = nullptr;
        bool (*test)(void*) = nullptr;
        int32_t prev = -1, next = -1;  // siblings under the same owner
        bool used = false, running = false, stopRequested = false;
    };
    bool Ready(const Slot& s) const;
    void Resume(uint32_t slot);
    void Finish(uint32_t slot);
    void Unlink(uint32_t slot);

    const Time& time_;
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
    std::vector<RoutineHandle> order_;
    size_t running_ = 0;
};

}  // namespace platform
