/*
 * Keeps a parsed object tree as a template and makes copies of it in a world. Parsing checks only
 * that the top level is a JSON object; problems deeper in the tree come up when a copy is built.
 * Each copy gets its own builder and creation batch: the tree is built, its fields are applied,
 * and then the root is placed or everything is discarded.
 */
#include "platform/content/Template.h"

#include "platform/content/AssetDatabase.h"
#include "platform/content/ObjectBuilder.h"
#include "platform/content/TemplateData.h"
#include "platform/core/World.h"

namespace platform {

Template::Template(AssetDatabase& db, std::string file, std::unique_ptr<Data> data)
    : db_(&db), file_(std::move(file)), data_(std::move(data)) {}

// Defined here, with TemplateData.h included, because deleting the held Data needs its complete
// type.
Template::~Template() = default;

std::unique_ptr<Template> Template::FromText(AssetDatabase& db, std::string name, std::string_view text,
                                             std::string file, ContentErrors& errors) {
    auto doc = content::ParseJson(text, file, errors);
    if (!doc) return nullptr;
    if (!doc->is_object()) {
        errors.Add(file, "", std::string("expected one object tree, got ") + content::KindOf(*doc));
        return nullptr;
    }
    auto data = std::make_unique<Data>();
    data->root = std::move(*doc);
    std::unique_ptr<Template> t(new Template(db, std::move(file), std::move(data)));
    t->SetName(std::move(name));
    return t;
}

namespace {
SceneObject* Make(World& world, const Template& tmpl, Transform* parent, const Vec3* position, const Quat* rotation,
                  ContentErrors* errors) {
    SceneObject* root = nullptr;
    content::ObjectBuilder builder(world, tmpl.database());
    {
        World::CreationBatch batch(world);
        root = builder.BuildTemplate(tmpl, parent);
        builder.ApplyFields();
        if (!builder.ok() || !root) {
            builder.Discard();
            root = nullptr;
        } else if (position) {
            // Done after the fields, so it replaces the template's own placement, and inside the
            // batch, so Awake already sees it. Callers pass both pointers or neither, so testing
            // `position` covers `rotation`.
            root->transform().SetPositionAndRotation(*position, *rotation);
        }
    }
    if (!root) {
        ContentErrors& e = builder.errors();
        // A null root counts as a failure even when the builder recorded no problem; this entry
        // keeps the report from being empty.
        if (e.empty()) e.Add(tmpl.file(), "", "nothing could be made from the template");
        e.Log();
        tmpl.database().NoteBuildFailure("Template \"" + tmpl.name() + "\" could not be made:\n" + e.Text());
        if (errors) errors->Append(e);
    }
    return root;
}
}  // namespace

SceneObject* Instantiate(World& world, const Template& tmpl, Transform* parent, ContentErrors* errors) {
    return Make(world, tmpl, parent, nullptr, nullptr, errors);
}

SceneObject* Instantiate(World& world, const Template& tmpl, const Vec3& position, const Quat& rotation,
                         Transform* parent, ContentErrors* errors) {
    return Make(world, tmpl, parent, &position, &rotation, errors);
}

}  // namespace platform
