/*
 * Keeps one process-wide list of UI actions, keyed by class and method name; registering a pair
 * again replaces its entry.
 */
#include "platform/canvas/UiActionRegistry.h"

#include <algorithm>

namespace platform {

namespace {
// Built on first use, so static initialisers elsewhere can register in whatever order they run.
std::vector<UiActionRegistry::Entry>& Entries() {
    static std::vector<UiActionRegistry::Entry> entries;
    return entries;
}
}  // namespace

void UiActionRegistry::Register(Entry entry) {
    auto& all = Entries();
    auto it = std::find_if(all.begin(), all.end(),
                           [&](const Entry& e) { return e.className == entry.className && e.method == entry.method; });
    if (it != all.end()) *it = std::move(entry);
    else all.push_back(std::move(entry));
}

// The pointer leads into the vector, so use it before the next Register, which may move or replace
// entries.
const UiActionRegistry::Entry* UiActionRegistry::Find(std::string_view className, std::string_view method) {
    for (const Entry& e : Entries())
        if (e.className == className && e.method == method) return &e;
    return nullptr;
}

std::vector<std::string> UiActionRegistry::Names() {
    std::vector<std::string> out;
    for (const Entry& e : Entries()) out.push_back(e.className + "." + e.method);
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace platform
