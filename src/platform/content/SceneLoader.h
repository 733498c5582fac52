#pragma once
// Scenes (content/scenes/<name>.json) and object templates (content/templates/<name>.json).
//
// A scene is {"objects": [entry, ...]}; a template file is one entry. An entry is an object or a template instance:
//   {"id": "player", "name": "Player", "tag": "Player", "layer": 3, "active": true,
//    "transform": {"position": [0, 0, 5], "rotation": [0, 90, 0], "scale": [1, 1, 1]},
//    "components": [{"class": "PlayerController", "enabled": true, "fields": {"speed": 5.2, "gun": "gun1"}}],
//    "children": [entry, ...]}
//   {"template": "Gun", "id": "gun1", "name": "Gun 1", "transform": {...},
//    "overrides": {".": {"components": {"GunController": {"damage": 3}}},
//                  "muzzle": {"active": false, "components": {"Light#1": {"range": 2}}}}}
// Every key but "template" is optional. Rotation is in Euler degrees (Z, then X, then Y); scale may be one number.
// An object's name defaults to its id, then "GameObject"; an instance keeps the template root's name unless given.
//
// Ids are unique within their file and name objects for references and overrides. A reference field holds an id path,
// read in the file where it is written: "player" is an object of this file; "gun1/muzzle" is the object with id
// "muzzle" inside the template instance "gun1" (and so on through nested instances); null clears it. A reference to a
// component names the object; its first component of the wanted class is taken. Asset fields hold asset names.
// Override keys are id paths inside the instance ("." is its root). An override may set name, tag, layer, active,
// transform, and fields of components given by class ("Light" is the object's first Light, "Light#1" the second);
// only the fields given change, and a list given replaces the whole list. Overrides of an outer instance apply after
// those of inner ones.
//
// Loading: every object and component of the whole file (template contents included) is created first, then every
// field is set and every reference resolved, so order in the file does not matter. All of it happens inside one
// World::CreationBatch; when it closes, Awake then OnEnable run for each component, object by object in file order
// (depth first: an object, then its children; a template instance's tree where the instance stands), components in
// file order. Inactive objects wait for activation. Start runs on the first frame step after the load.
// Any problem fails the whole load: every object made so far is destroyed before anything was woken, and each problem
// is logged as "<file>: <JSON path>: <what is wrong>".
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/ContentErrors.h"

namespace platform {

class AssetDatabase;
class SceneObject;
class World;

class SceneLoader {
public:
    // Adds the objects of scenes/<name>.json to the world (replacing the old scene is the SceneManager's part).
    // Returns the root objects in file order, or nothing after logging the problems (also added to `errors`).
    static std::optional<std::vector<SceneObject*>> Load(World& world, AssetDatabase& db, std::string_view name,
                                                         ContentErrors* errors = nullptr);
    // Same from text; `file` names it in messages.
    static std::optional<std::vector<SceneObject*>> LoadText(World& world, AssetDatabase& db, std::string_view text,
                                                             std::string_view file, ContentErrors* errors = nullptr);

    // "scenes/<name>.json", relative to the content root.
    static std::string FileOf(std::string_view name);
};

}  // namespace platform
