/*
 * Collects timed events in memory and writes them out as one JSON trace. Start sets the zero point
 * of the time axis, Record appends events relative to it, and WriteTrace stops recording, writes
 * the list and empties it. Nothing is written to disk before that last call.
 */
#include "platform/core/Profiler.h"

#include <time.h>

#include <cstdio>

namespace platform {
namespace {
struct TraceEvent {
    // Only the pointer is kept until WriteTrace, so the text must live that long; string literals
    // do. It is printed without JSON escaping, so it must hold no quotes or backslashes.
    const char* name;
    long long beginUs, durationUs, threadUs;  // threadUs < 0: not measured
};
struct TraceState {
    std::vector<TraceEvent> events;
    std::chrono::steady_clock::time_point origin = std::chrono::steady_clock::now();
};
TraceState& State() {
    static TraceState s;
    return s;
}
}  // namespace

void Profiler::Start() {
    // Room for 65536 events up front keeps reallocation out of the measured times until that count
    // is passed.
    State().events.reserve(1 << 16);
    State().origin = std::chrono::steady_clock::now();
    enabled_ = true;
}

void Profiler::Record(const char* name, std::chrono::steady_clock::time_point begin,
                      std::chrono::steady_clock::time_point end, long long threadUs) {
    using std::chrono::duration_cast;
    using std::chrono::microseconds;
    auto& s = State();
    s.events.push_back({name, duration_cast<microseconds>(begin - s.origin).count(),
                        duration_cast<microseconds>(end - begin).count(), threadUs});
}

long long Profiler::ThreadMicroseconds() {
    timespec t{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) != 0) return 0;
    return static_cast<long long>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

bool Profiler::WriteTrace(const std::string& path) {
    enabled_ = false;
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    std::fputs("{\"traceEvents\":[\n", f);
    auto& ev = State().events;
    for (size_t i = 0; i < ev.size(); ++i) {
        // The separator goes before every event but the first, since JSON allows no trailing
        // comma.
        std::fprintf(f, "%s{\"name\":\"%s\",\"ph\":\"X\",\"ts\":%lld,\"dur\":%lld,", i ? ",\n" : "", ev[i].name,
                     ev[i].beginUs, ev[i].durationUs);
        if (ev[i].threadUs >= 0) std::fprintf(f, "\"tdur\":%lld,", ev[i].threadUs);
        std::fputs("\"pid\":1,\"tid\":1}", f);
    }
    std::fputs("\n]}\n", f);
    // Buffered output may reach the disk only here, so a late write error shows in this result.
    // The events are dropped either way; only a failed open keeps them.
    bool ok = std::fclose(f) == 0;
    ev.clear();
    return ok;
}

}  // namespace platform
