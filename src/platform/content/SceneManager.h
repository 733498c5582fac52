#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/content/BuildList.h"
#include "platform/content/ProjectSettings.h"
#include "platform/core/Event.h"
#include "platform/core/System.h"

namespace platform {

class AssetDatabase;
class World;

// Loads scenes in single mode: the new scene replaces every scene object except those marked to survive loads.
// A load asked for during a frame happens at its end (EndOfFrame, after the frame's destructions): the new scene is
// built first; if it is broken, the problems are logged and the current scene stays as it was. Otherwise the old
// objects are torn down (OnDisable, OnDestroy), then the new ones get Awake and OnEnable (see SceneLoader.h),
// OnSceneLoaded is raised, and Start follows on the next frame.
class SceneManager final : public System {
public:
    // Raised after a scene has loaded and woken, with its name.
    static inline Event<const std::string&> OnSceneLoaded;

    // Reads content/build.json and content/project.json from the database's root (problems logged; defaults kept).
    SceneManager(World& world, AssetDatabase& db);
    SceneManager(World& world, AssetDatabase& db, BuildList buildList, ProjectSettings settings);

    // After the other systems' end-of-frame work.
    int order() const override { return 1000; }
    void EndOfFrame(World& world) override;

    // Replaces the scene at the end of the current frame (or of the next frame, when called between frames).
    // The last request of a frame wins. A build list that is not empty must contain the scene.
    void LoadScene(std::string name);
    // Replaces the scene at once; false (logged) when it could not be loaded. For start-up and tests, not for
    // component callbacks.
    bool LoadSceneNow(std::string_view name);
    // The same for the scene a run starts in: a scene that is not in the build list (a test scene) may be started
    // this way, with a log line, so developers can open it from the command line.
    bool StartScene(std::string_view name);

    const std::string& activeSceneName() const { return active_; }
    int sceneCountInBuildSettings() const { return buildList_.count(); }
    const BuildList& buildList() const { return buildList_; }
    const ProjectSettings& projectSettings() const { return settings_; }
    // The content the scenes are built from.
    AssetDatabase& assets() const { return db_; }
    // The project's default scene, or the first of the build list when it names none.
    std::string defaultSceneName() const;
    bool loadPending() const { return pending_.has_value(); }

private:
    bool Build(std::string_view name);

    World& world_;
    AssetDatabase& db_;
    BuildList buildList_;
    ProjectSettings settings_;
    std::string active_;
    std::optional<std::string> pending_;
};

}  // namespace platform
