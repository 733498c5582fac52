/*
 * Builds a scene from a file or from text into a world, all or nothing. Both public loads go
 * through one helper that owns the builder and the creation batch and runs a build step inside it.
 * The file step reads the text and hands it to the text step, which parses it and runs the
 * builder's two passes. Problems collect in the builder and reach the log and the caller once the
 * batch has closed.
 */
#include "platform/content/SceneLoader.h"

#include "platform/content/AssetDatabase.h"
#include "platform/content/SceneBuild.h"
#include "platform/core/World.h"

namespace platform {

namespace content {

bool BuildSceneText(ObjectBuilder& builder, std::string_view text, const std::string& file) {
    auto doc = ParseJson(text, file, builder.errors());
    if (!doc) return false;
    builder.BuildScene(*doc, file);
    // The builder's field jobs point at Json values, so this pass has to run before `doc` goes out
    // of scope.
    builder.ApplyFields();
    if (builder.ok()) return true;
    builder.Discard();
    return false;
}

bool BuildSceneFile(ObjectBuilder& builder, const AssetDatabase& db, std::string_view name) {
    const std::string file = SceneLoader::FileOf(name);
    std::string text, error;
    if (!ReadTextFile(db.root() / file, text, error)) {
        const bool missing = !std::filesystem::is_regular_file(db.root() / file);
        builder.errors().Add(file, "", missing ? "no scene named \"" + std::string(name) + "\" (" + error + ")" : error);
        return false;
    }
    return BuildSceneText(builder, text, file);
}

}  // namespace content

std::string SceneLoader::FileOf(std::string_view name) { return "scenes/" + std::string(name) + ".json"; }

namespace {
template <class Build>
std::optional<std::vector<SceneObject*>> Run(World& world, AssetDatabase& db, ContentErrors* errors, Build&& build) {
    content::ObjectBuilder builder(world, db);
    bool ok;
    {
        // The batch closes with this block, so the objects of a good load have woken before their
        // roots are returned.
        World::CreationBatch batch(world);
        ok = build(builder);
    }
    if (!ok) {
        builder.errors().Log();
        if (errors) errors->Append(builder.errors());
        return std::nullopt;
    }
    return builder.roots();
}
}  // namespace

std::optional<std::vector<SceneObject*>> SceneLoader::Load(World& world, AssetDatabase& db, std::string_view name,
                                                           ContentErrors* errors) {
    return Run(world, db, errors, [&](content::ObjectBuilder& b) { return content::BuildSceneFile(b, db, name); });
}

std::optional<std::vector<SceneObject*>> SceneLoader::LoadText(World& world, AssetDatabase& db, std::string_view text,
                                                               std::string_view file, ContentErrors* errors) {
    return Run(world, db, errors,
               [&](content::ObjectBuilder& b) { return content::BuildSceneText(b, text, std::string(file)); });
}

}  // namespace platform
