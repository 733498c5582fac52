// Cost of the preference store's disk work: a Save after a level (about 100 changed keys, one fsync'd transaction)
// and opening a store at app start.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/prefs/PreferenceStore.h"

namespace {

// Makes a folder with a unique name and removes it with its contents when the benchmark returns.
// An empty path_ means creation failed, so Ok has to be checked before File is used: without a
// folder, File would give "/prefs.db".
class TempFolder {
public:
    TempFolder() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/bench-prefs-XXXXXX";
        // mkdtemp writes the chosen name over the six X's in place, so pattern is the real path
        // only after it succeeds.
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    std::string File() const { return path_ + "/prefs.db"; }
    bool Ok() const { return !path_.empty(); }

private:
    std::string path_;
};

std::vector<std::string> Keys(int count) {
    std::vector<std::string> keys;
    for (int i = 0; i < count; ++i) keys.push_back("Holder " + std::to_string(i));
    return keys;
}

void BM_SaveChangedKeys(benchmark::State& state) {
    TempFolder folder;
    if (!folder.Ok()) return state.SkipWithError("no temp folder");
    platform::PreferenceStore store(folder.File());
    const std::vector<std::string> keys = Keys(static_cast<int>(state.range(0)));
    int round = 0;
    for (auto _ : state) {
        // A new number every round makes each SetInt a real change; a repeated value would leave
        // nothing new to save.
        ++round;
        for (const std::string& key : keys) store.SetInt(key, round);
        if (!store.Save()) return state.SkipWithError("save failed");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// Waiting for the disk takes wall time but hardly any CPU time, hence UseRealTime.
BENCHMARK(BM_SaveChangedKeys)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenStore(benchmark::State& state) {
    TempFolder folder;
    if (!folder.Ok()) return state.SkipWithError("no temp folder");
    {
        // The inner scope destroys the filling store before the timed loop opens the same file.
        platform::PreferenceStore store(folder.File());
        for (const std::string& key : Keys(static_cast<int>(state.range(0)))) store.SetFloat(key, 0.5f);
        if (!store.Save()) return state.SkipWithError("save failed");
    }
    for (auto _ : state) {
        platform::PreferenceStore store(folder.File());
        benchmark::DoNotOptimize(store.HasKey("Holder 0"));
    }
}
BENCHMARK(BM_OpenStore)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
