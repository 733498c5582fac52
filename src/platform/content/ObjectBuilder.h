#pragma once
// Internal to the content module: builds object trees from scene and template JSON (format in SceneLoader.h).
// Building has two passes: first every object, component and id of the whole load, then every field, so that
// references may point anywhere in the file regardless of order. The caller keeps a World::CreationBatch open around
// both passes (nothing is woken until it closes) and calls Discard on failure.
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/ContentErrors.h"
#include "platform/content/JsonText.h"
#include "platform/core/Ref.h"

namespace platform {
class AssetDatabase;
class Component;
class SceneObject;
class Template;
class Transform;
class World;
}  // namespace platform

namespace platform::content {

// Children and template instances nested deeper than this are refused (the builder recurses).
constexpr int kMaxNesting = 64;
// Components on one object beyond this are refused: each one added makes the next slower (20000 took 16 s).
constexpr size_t kMaxComponents = 1024;
// Objects one scene or template load may build, instances included. The largest shipped scene (Gallery) builds 554; a
// mutated file with 200000 copies of a panel meant 60M objects (5000 copies already took 43 s and 864 MB).
constexpr size_t kMaxObjects = 100000;

// The ids of one file: a scene, or one instance of a template (each instance has its own).
struct IdScope {
    struct Binding {
        SceneObject* object = nullptr;
        IdScope* inner = nullptr;  // set for template instances: the ids inside them
        std::string path;
    };
    std::string file;
    std::string templateName;  // empty for a scene
    std::map<std::string, Binding, std::less<>> ids;
};

class ObjectBuilder {
public:
    ObjectBuilder(World& world, AssetDatabase& db) : world_(world), db_(db) {}

    // A scene document {"objects": [...]}.
    void BuildScene(const Json& doc, const std::string& file);
    // One tree of a template under `parent`; its root, or nullptr when nothing could be made.
    SceneObject* BuildTemplate(const Template& tmpl, Transform* parent);
    // Second pass: every field and reference.
    void ApplyFields();
    // Destroys everything built so far.
    void Discard();

    bool ok() const { return errors_.empty(); }
    const ContentErrors& errors() const { return errors_; }
    ContentErrors& errors() { return errors_; }
    const std::vector<SceneObject*>& roots() const { return roots_; }
    size_t objectCount() const { return objectCount_; }
    // For tests: a smaller cap than kMaxObjects.
    void SetMaxObjects(size_t max) { maxObjects_ = max; }

private:
    struct FieldJob {
        Component* component;
        const Json* fields;
        std::string path;
        IdScope* scope;  // where its references are looked up; its file is where the fields are written
    };

    SceneObject* BuildEntry(const Json& e, const std::string& path, IdScope& scope, Transform* parent, int depth);
    SceneObject* BuildObject(const Json& e, const std::string& path, IdScope& scope, Transform* parent, int depth);
    SceneObject* BuildInstance(const Json& e, const std::string& path, IdScope& scope, Transform* parent, int depth);
    void BuildComponents(const Json& list, const std::string& path, IdScope& scope, SceneObject& obj);
    void RegisterId(const Json& e, const std::string& path, IdScope& scope, SceneObject& obj, IdScope* inner);
    // name, tag, layer and transform, as far as given.
    void ApplyProperties(const Json& e, const std::string& path, const std::string& file, SceneObject& obj);
    void ApplyActive(const Json& e, const std::string& path, const std::string& file, SceneObject& obj);
    void ApplyTransform(const Json& t, const std::string& path, const std::string& file, SceneObject& obj);
    void ApplyOverrides(const Json& o, const std::string& path, IdScope& outer, IdScope& inner, SceneObject& root);
    bool CheckKeys(const Json& e, const std::string& path, const std::string& file,
                   std::initializer_list<std::string_view> allowed, std::string_view what);
    SceneObject* Resolve(IdScope& scope, std::string_view idPath, std::string& why) const;
    IdScope& NewScope(std::string file, std::string templateName);
    void Fail(std::string_view file, std::string_view path, std::string_view message) { errors_.Add(file, path, message); }

    World& world_;
    AssetDatabase& db_;
    ContentErrors errors_;
    std::vector<FieldJob> jobs_;
    std::vector<const Template*> stack_;  // templates being built, for cycles
    std::deque<IdScope> scopes_;
    std::vector<SceneObject*> roots_;
    size_t objectCount_ = 0;
    size_t maxObjects_ = kMaxObjects;
    bool overCap_ = false;  // set once the cap is hit: building stops and nothing more is made
};

}  // namespace platform::content
