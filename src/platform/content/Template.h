#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/content/ContentErrors.h"
#include "platform/core/Asset.h"
#include "platform/core/Math.h"

namespace platform {

class AssetDatabase;
class SceneObject;
class Transform;
class World;

// An object template: one object tree in the scene format (see SceneLoader.h), loaded from
// content/templates/<name>.json by the asset database and shared like every asset. Components hold it as
// `const Template*` fields; game code makes objects from it with Instantiate.
class Template final : public Asset {
public:
    static constexpr const char* kAssetClass = "Template";
    const char* AssetClass() const override { return kAssetClass; }

    ~Template() override;

    // Parses a template; `file` names it in messages. Nothing is checked against classes until it is instantiated.
    static std::unique_ptr<Template> FromText(AssetDatabase& db, std::string name, std::string_view text,
                                              std::string file, ContentErrors& errors);

    AssetDatabase& database() const { return *db_; }
    const std::string& file() const { return file_; }

    struct Data;  // the parsed tree (internal to the content module)
    const Data& data() const { return *data_; }

private:
    Template(AssetDatabase& db, std::string file, std::unique_ptr<Data> data);

    AssetDatabase* db_;
    std::string file_;
    std::unique_ptr<Data> data_;
};

// Makes the template's object tree in the world. Every field and reference is set, and the whole tree built, before
// Awake and OnEnable run (object by object, parents first, components in file order); Start follows on the next frame
// step. The root keeps the template's name and local pose; with a position and rotation, those are its world pose.
// Returns the root, or nullptr after logging (and adding to `errors`) what is wrong; a failed instantiation leaves
// nothing behind.
SceneObject* Instantiate(World& world, const Template& tmpl, Transform* parent = nullptr, ContentErrors* errors = nullptr);
SceneObject* Instantiate(World& world, const Template& tmpl, const Vec3& position, const Quat& rotation,
                         Transform* parent = nullptr, ContentErrors* errors = nullptr);

}  // namespace platform
