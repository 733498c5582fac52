/*
 * Swaps the world's scene for another, at once or at the end of a frame. A deferred request only
 * stores a name, which EndOfFrame takes out and loads under the build list check; the start-up
 * path merely logs a scene that is not listed. Both paths end in Build, which makes the new
 * objects beside the old ones, removes the old roots, lets the batch close and then announces the
 * scene.
 */
#include "platform/content/SceneManager.h"

#include <unordered_set>

#include "platform/content/AssetDatabase.h"
#include "platform/content/SceneBuild.h"
#include "platform/core/Profiler.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace platform {

SceneManager::SceneManager(World& world, AssetDatabase& db) : world_(world), db_(db) {
    ContentErrors errors;
    if (auto list = BuildList::Load(db.root(), errors)) buildList_ = std::move(*list);
    if (auto settings = ProjectSettings::Load(db.root(), errors)) settings_ = std::move(*settings);
    errors.Log();
}

SceneManager::SceneManager(World& world, AssetDatabase& db, BuildList buildList, ProjectSettings settings)
    : world_(world), db_(db), buildList_(std::move(buildList)), settings_(std::move(settings)) {}

std::string SceneManager::defaultSceneName() const {
    if (!settings_.defaultScene.empty()) return settings_.defaultScene;
    return buildList_.scenes().empty() ? std::string() : buildList_.scenes().front();
}

void SceneManager::LoadScene(std::string name) { pending_ = std::move(name); }

void SceneManager::EndOfFrame(World&) {
    if (!pending_) return;
    std::string name = std::move(*pending_);
    // Cleared before the load, because handlers run during it and may call LoadScene; clearing
    // afterwards would drop their request.
    pending_.reset();
    LoadSceneNow(name);
}

bool SceneManager::LoadSceneNow(std::string_view name) {
    if (buildList_.count() > 0 && !buildList_.Contains(name)) {
        Log::Error("Scene \"" + std::string(name) + "\" is not in the build list (" + BuildList::kFile +
                   "); the current scene stays");
        return false;
    }
    return Build(name);
}

bool SceneManager::StartScene(std::string_view name) {
    if (buildList_.count() > 0 && !buildList_.Contains(name))
        Log::Info("Scene \"" + std::string(name) + "\" is not in the build list; starting it anyway");
    return Build(name);
}

bool SceneManager::Build(std::string_view name) {
    PR_PROFILE_SCOPE("SceneLoad");
    content::ObjectBuilder builder(world_, db_);
    {
        World::CreationBatch batch(world_);
        if (!content::BuildSceneFile(builder, db_, name)) {
            builder.errors().Log();
            Log::Error("Scene \"" + std::string(name) + "\" could not be loaded; the current scene stays");
            db_.NoteBuildFailure("Scene \"" + std::string(name) + "\" could not be loaded:\n" + builder.errors().Text());
            return false;
        }
        // The old scene goes before the new one wakes.
        std::unordered_set<SceneObject*> fresh(builder.roots().begin(), builder.roots().end());
        // The roots to remove are gathered first, since destroying them changes the world's
        // objects. They are held as Refs because the OnDestroy of one may destroy another, whose
        // Ref then gives null and is skipped.
        std::vector<Ref<SceneObject>> old;
        for (SceneObject* o : world_.RootObjects())
            if (!o->survivesLoad() && !fresh.count(o)) old.emplace_back(o);
        for (auto& r : old)
            if (SceneObject* o = r.Get()) world_.DestroyImmediate(*o);
    }
    // Set only after the batch has closed, so activeSceneName() still gives the previous scene
    // while the new objects run Awake and OnEnable.
    active_ = std::string(name);
    world_.SendSceneLoaded();
    const std::string loaded = active_;  // a handler may load again
    OnSceneLoaded.Raise(loaded);
    return true;
}

}  // namespace platform
