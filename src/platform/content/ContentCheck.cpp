/*
 * Loads the build list and settings, then the asset files, then the scenes under one root,
 * gathering problems in one collection. A failed load does not stop the later steps; checks that
 * need its result are skipped. Templates and scenes share one database and one scratch world, and
 * each is built and discarded within its own creation batch.
 */
#include "platform/content/ContentCheck.h"

#include <algorithm>
#include <map>

#include "platform/content/AssetDatabase.h"
#include "platform/content/BuildList.h"
#include "platform/content/ProjectSettings.h"
#include "platform/content/SceneBuild.h"
#include "platform/content/SceneLoader.h"
#include "platform/content/Template.h"
#include "platform/core/World.h"

namespace platform {

ContentErrors ContentCheck::Run(const std::filesystem::path& root, Counts* counts) {
    namespace fs = std::filesystem;
    ContentErrors errors;
    Counts n;

    auto buildList = BuildList::Load(root, errors);
    auto settings = ProjectSettings::Load(root, errors);
    if (buildList) {
        for (size_t i = 0; i < buildList->scenes().size(); ++i) {
            const std::string& s = buildList->scenes()[i];
            std::error_code ec;
            if (!fs::is_regular_file(root / SceneLoader::FileOf(s), ec))
                errors.Add(BuildList::kFile, "/scenes/" + std::to_string(i), "no scene file " + SceneLoader::FileOf(s));
        }
    }
    // An empty default scene is accepted. Being absent from the build list is an error only if
    // that list loaded and has scenes.
    if (settings && !settings->defaultScene.empty()) {
        std::error_code ec;
        if (!fs::is_regular_file(root / SceneLoader::FileOf(settings->defaultScene), ec))
            errors.Add(ProjectSettings::kFile, "/defaultScene", "no scene file " + SceneLoader::FileOf(settings->defaultScene));
        else if (buildList && buildList->count() > 0 && !buildList->Contains(settings->defaultScene))
            errors.Add(ProjectSettings::kFile, "/defaultScene",
                       "scene \"" + settings->defaultScene + "\" is not in the build list");
    }

    // Declared before the world, so the world is destroyed first, while the database still exists.
    AssetDatabase db(root);
    World world;

    // Two files of one kind with one name make every lookup of that name ambiguous.
    std::map<std::pair<int, std::string>, std::vector<std::string>> byName;
    for (const AssetDatabase::File& f : db.Files()) {
        // The kind is part of the key, so a template may share its name with a file of another
        // kind.
        byName[{static_cast<int>(f.kind), f.name}].push_back(f.file);
        if (f.kind == AssetDatabase::Kind::Template) {
            ++n.templates;
            ContentErrors local;
            Asset* a = db.LoadFile(f, local);
            // A null asset stays null through the cast, so the build is skipped and only the load
            // errors remain.
            if (auto* t = dynamic_cast<Template*>(a)) {
                content::ObjectBuilder builder(world, db);
                // The batch closes at the end of this block, after Discard has already run on the
                // built objects.
                World::CreationBatch batch(world);
                builder.BuildTemplate(*t, nullptr);
                builder.ApplyFields();
                builder.Discard();
                local.Append(builder.errors());
            }
            errors.Append(local);
        } else {
            ++n.assets;
            db.LoadFile(f, errors);
        }
    }
    for (auto& [key, files] : byName)
        if (files.size() > 1) {
            // One error per group: for files a, b and c it is filed under b, names a, and lists
            // all three.
            std::string list;
            for (const std::string& f : files) list += (list.empty() ? "" : ", ") + f;
            errors.Add(files[1], "", "asset name \"" + key.second + "\" is also used by " + files[0] +
                                         " (lookups by that name are ambiguous: " + list + ")");
        }

    std::error_code ec;
    const fs::path scenes = root / "scenes";
    std::vector<std::string> sceneNames;
    if (fs::is_directory(scenes, ec))
        for (fs::recursive_directory_iterator it(scenes, ec), end; !ec && it != end; it.increment(ec))
            if (it->is_regular_file(ec) && it->path().extension() == ".json") {
                std::string rel = content::RelativeLabel(scenes, it->path());
                // Cuts the five characters of ".json": "Level 1.json" becomes "Level 1".
                sceneNames.push_back(rel.substr(0, rel.size() - 5));
            }
    // Directory iteration order is unspecified; sorting keeps the order of the messages stable.
    std::sort(sceneNames.begin(), sceneNames.end());
    for (const std::string& s : sceneNames) {
        ++n.scenes;
        content::ObjectBuilder builder(world, db);
        World::CreationBatch batch(world);
        if (content::BuildSceneFile(builder, db, s)) builder.Discard();
        errors.Append(builder.errors());
    }
    if (counts) *counts = n;
    return errors;
}

}  // namespace platform
