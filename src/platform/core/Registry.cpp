/*
 * Maps class names to factories in two separate tables, one for components and one for assets, so
 * the same name may appear in both. Registration fills a table, Find looks an entry up, and
 * ComponentRegistry::Add goes on to create the component and attach it.
 */
#include "platform/core/Registry.h"

#include <algorithm>
#include <map>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace platform {
namespace {
// Each entry type gets its own table, built on first use, so static registrars can run in any
// order across source files. The transparent comparator lets a string_view be looked up without
// building a string.
template <class E>
std::map<std::string, E, std::less<>>& Table() {
    static std::map<std::string, E, std::less<>> table;
    return table;
}
}  // namespace

void ComponentRegistry::Register(Entry entry) {
    auto& t = Table<Entry>();
    // A duplicate is reported, yet the later entry still replaces the earlier one.
    if (t.count(entry.name)) Log::Error("Component class registered twice: " + entry.name);
    std::string key = entry.name;
    t[key] = std::move(entry);
}
const ComponentRegistry::Entry* ComponentRegistry::Find(std::string_view name) {
    auto& t = Table<Entry>();
    auto it = t.find(name);
    // Map nodes do not move, so this pointer stays valid as other classes register.
    return it == t.end() ? nullptr : &it->second;
}
std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> out;
    // The map is sorted, so names come out in key order, whatever the registration order.
    for (auto& [k, v] : Table<Entry>()) out.push_back(k);
    return out;
}
Component* ComponentRegistry::Add(SceneObject& object, std::string_view name) {
    const Entry* e = Find(name);
    if (!e) return nullptr;
    return &object.AttachComponent(e->create(), e->steps);
}

void AssetRegistry::Register(Entry entry) {
    auto& t = Table<Entry>();
    if (t.count(entry.name)) Log::Error("Asset class registered twice: " + entry.name);
    std::string key = entry.name;
    t[key] = std::move(entry);
}
const AssetRegistry::Entry* AssetRegistry::Find(std::string_view name) {
    auto& t = Table<Entry>();
    auto it = t.find(name);
    return it == t.end() ? nullptr : &it->second;
}
std::vector<std::string> AssetRegistry::Names() {
    std::vector<std::string> out;
    for (auto& [k, v] : Table<Entry>()) out.push_back(k);
    return out;
}

}  // namespace platform
