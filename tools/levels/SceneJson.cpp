/*
 * Assembles scene entries as plain JSON values: Object or Instance starts an entry, and the other
 * functions add to it in place, creating the nested lists and objects they need on first use.
 * Vectors pass through Vec and so through Round, which keeps the written numbers short and stable.
 */
#include "levels/SceneJson.h"

#include <cmath>

namespace levels {

Json Object(const std::string& id, const std::string& name) {
    Json e = Json::object();
    e["id"] = id;
    if (!name.empty() && name != id) e["name"] = name;
    return e;
}

// Unlike in Object, a name equal to the id is still written, since leaving it out would keep the
// template root's name.
Json Instance(const std::string& templateName, const std::string& id, const std::string& name) {
    Json e = Json::object();
    e["template"] = templateName;
    e["id"] = id;
    if (!name.empty()) e["name"] = name;
    return e;
}

Json& AddComponent(Json& entry, const std::string& className, Json fields) {
    Json& list = entry["components"];
    if (!list.is_array()) list = Json::array();
    list.push_back({{"class", className}, {"fields", std::move(fields)}});
    return list.back()["fields"];
}

// The entry keeps its own child, so later changes to the caller's variable do not reach it. The
// returned reference may dangle after the next AddChild on the same entry, because the list can
// reallocate.
Json& AddChild(Json& entry, Json child) {
    Json& list = entry["children"];
    if (!list.is_array()) list = Json::array();
    list.push_back(std::move(child));
    return list.back();
}

void SetPosition(Json& entry, V3 position) { entry["transform"]["position"] = Vec(position); }

// A zero rotation or unit scale is not written, so a value already in the entry would stay.
void SetTransform(Json& entry, V3 position, V3 rotation, V3 scale) {
    Json& t = entry["transform"];
    t["position"] = Vec(position);
    if (rotation != V3{0, 0, 0}) t["rotation"] = Vec(rotation);
    if (scale != V3{1, 1, 1}) t["scale"] = Vec(scale);
}

void SetScale(Json& entry, V3 scale) { entry["transform"]["scale"] = Vec(scale); }
void SetActive(Json& entry, bool active) { entry["active"] = active; }
void SetTag(Json& entry, const std::string& tag) { entry["tag"] = tag; }

// Merges key by key: a second call for the same component replaces the keys it names and keeps the
// others. The path is used as one plain key, slashes included.
void OverrideFields(Json& instance, const std::string& path, const std::string& component, const Json& fields) {
    Json& target = instance["overrides"][path]["components"][component];
    if (!target.is_object()) target = Json::object();
    for (auto it = fields.begin(); it != fields.end(); ++it) target[it.key()] = it.value();
}

void OverrideActive(Json& instance, const std::string& path, bool active) {
    instance["overrides"][path]["active"] = active;
}

// Replaces the whole transform override, with no merging.
void OverrideTransform(Json& instance, const std::string& path, const Json& transform) {
    instance["overrides"][path]["transform"] = transform;
}

Json Rect(V2 anchorMin, V2 anchorMax, V2 pivot, V2 size, V2 position) {
    return {{"anchorMin", Vec(anchorMin)},
            {"anchorMax", Vec(anchorMax)},
            {"pivot", Vec(pivot)},
            {"sizeDelta", Vec(size)},
            {"anchoredPosition", Vec(position)}};
}

Json FullRect() { return Rect({0, 0}, {1, 1}, {0.5, 0.5}, {0, 0}, {0, 0}); }

double Round(double v, double step) {
    double r = std::round(v / step) * step;
    // Printed through the shortest text that reads back the same.
    double cleaned = std::round(r * 1e6) / 1e6;
    // Turns negative zero into plain zero: -0.0002 rounds to -0.0, which would otherwise be
    // printed with its sign.
    return cleaned == 0 ? 0.0 : cleaned;
}

Json Vec(V2 v) { return Json::array({Round(v[0]), Round(v[1])}); }
Json Vec(V3 v) { return Json::array({Round(v[0]), Round(v[1]), Round(v[2])}); }
Json Vec(V4 v) { return Json::array({Round(v[0]), Round(v[1]), Round(v[2]), Round(v[3])}); }

}  // namespace levels
