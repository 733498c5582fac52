#pragma once
// Printable JSON of live objects and assets with their declared fields, for the headless state dump, the developer
// page and debugging. The layout follows the scene format (name, tag, layer, active, transform, components with
// class, enabled and fields, children); references are written as the name path of their object ("Level/Player").
#include <string>

namespace platform {

class Asset;
class Component;
class SceneObject;

class JsonDump {
public:
    // indent < 0 writes one line.
    static std::string Object(SceneObject& object, bool children = true, int indent = 2);
    static std::string ComponentFields(Component& component, int indent = 2);
    // {"name": ..., "class": ..., "fields": {...}}
    static std::string AssetFields(Asset& asset, int indent = 2);
};

}  // namespace platform
