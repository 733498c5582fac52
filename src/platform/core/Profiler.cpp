#include "platform/core/Profiler.h"

#include <cstdio>

namespace platform {
namespace {
struct TraceEvent {
    const char* name;
    long long beginUs, durationUs;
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
    State().events.reserve(1 << 16);
    State().origin = std::chrono::steady_clock::now();
    enabled_ = true;
}

void Profiler::Record(const char* name, std::chrono::steady_clock::time_point begin,
                      std::chrono::steady_clock::time_point end) {
    using std::chrono::duration_cast;
    using std::chrono::microseconds;
    auto& s = State();
    s.events.push_back({name, duration_cast<microseconds>(begin - s.origin).count(),
                        duration_cast<microseconds>(end - begin).count()});
}

bool Profiler::WriteTrace(const std::string& path) {
    enabled_ = false;
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    std::fputs("{\"traceEvents\":[\n", f);
    auto& ev = State().events;
    for (size_t i = 0; i < ev.size(); ++i)
        std::fprintf(f, "%s{\"name\":\"%s\",\"ph\":\"X\",\"ts\":%lld,\"dur\":%lld,\"pid\":1,\"tid\":1}",
                     i ? ",\n" : "", ev[i].name, ev[i].beginUs, ev[i].durationUs);
    std::fputs("\n]}\n", f);
    bool ok = std::fclose(f) == 0;
    ev.clear();
    return ok;
}

}  // namespace platform
