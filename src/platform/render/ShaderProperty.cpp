/*
 * Gives each property name a small dense id, counted up from 0 and kept for the life of the
 * process, behind one mutex.
 */
#include "platform/render/ShaderProperty.h"

#include <deque>
#include <mutex>
#include <unordered_map>

namespace platform {

namespace {
struct Table {
    std::mutex mutex;
    std::unordered_map<std::string, int> ids;
    std::deque<std::string> names;  // stable references
};
// Built on first use, so Id can be called from static initializers, as the constants at the end
// do.
Table& table() {
    static Table t;
    return t;
}
}  // namespace

int ShaderProperty::Id(std::string_view name) {
    // Aliases of the main colour and texture share one id.
    if (name == "_BaseColor") name = "_Color";
    if (name == "_MainTex") name = "_BaseMap";
    Table& t = table();
    std::lock_guard lock(t.mutex);
    auto it = t.ids.find(std::string(name));
    if (it != t.ids.end()) return it->second;
    // The id is the name's position in `names`, which is why entries are only ever appended.
    int id = static_cast<int>(t.names.size());
    t.names.emplace_back(name);
    t.ids.emplace(std::string(name), id);
    return id;
}

// The reference stays usable after the lock is released: appending to a deque does not move its
// elements. An id out of range gives the static empty string.
const std::string& ShaderProperty::Name(int id) {
    Table& t = table();
    std::lock_guard lock(t.mutex);
    static const std::string none;
    return id >= 0 && id < static_cast<int>(t.names.size()) ? t.names[id] : none;
}

const int ShaderProperty::kColor = ShaderProperty::Id("_Color");
const int ShaderProperty::kMainTex = ShaderProperty::Id("_BaseMap");

}  // namespace platform
