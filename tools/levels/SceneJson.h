#pragma once
// Small builders for entries of the scene format (src/platform/content/SceneLoader.h): objects, template instances,
// components, transforms and UI rectangles, as ordered JSON so that the files read top-down like hand-written ones.
#include <nlohmann/json.hpp>

#include <array>
#include <string>

namespace levels {

using Json = nlohmann::ordered_json;
using V2 = std::array<double, 2>;
using V3 = std::array<double, 3>;
using V4 = std::array<double, 4>;

// An object with an id (and a name when it differs from the id).
Json Object(const std::string& id, const std::string& name = "");
// A template instance; the name stays the template root's unless given.
Json Instance(const std::string& templateName, const std::string& id, const std::string& name = "");

// Appends a component and returns its fields object.
Json& AddComponent(Json& entry, const std::string& className, Json fields = Json::object());
Json& AddChild(Json& entry, Json child);

void SetPosition(Json& entry, V3 position);
void SetTransform(Json& entry, V3 position, V3 rotation, V3 scale = {1, 1, 1});
void SetScale(Json& entry, V3 scale);
void SetActive(Json& entry, bool active);
void SetTag(Json& entry, const std::string& tag);

// Overrides of a template instance: fields of one component of the object at `path` ("." is the root).
void OverrideFields(Json& instance, const std::string& path, const std::string& component, const Json& fields);
void OverrideActive(Json& instance, const std::string& path, bool active);
void OverrideTransform(Json& instance, const std::string& path, const Json& transform);

// The fields of a RectTransform.
Json Rect(V2 anchorMin, V2 anchorMax, V2 pivot, V2 size, V2 position);
// A rectangle stretched over its parent.
Json FullRect();

// Numbers rounded to what the files need (millimetres, thousandths of a degree), so output is stable.
double Round(double v, double step = 0.001);
Json Vec(V2 v);
Json Vec(V3 v);
Json Vec(V4 v);

}  // namespace levels
