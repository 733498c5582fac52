#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Input.h"
#include "platform/core/Random.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Screen.h"
#include "platform/core/System.h"
#include "platform/core/Time.h"

namespace platform {

// Owns the scene objects of the running game and steps them frame by frame:
//   BeginFrame hooks; Start of new components; physics steps (FixedUpdate, then FixedStep hooks, which deliver
//   trigger contacts); Start again for components made there; Update; timed routines; AfterUpdate hooks (tweens);
//   LateUpdate; Render hooks; end of frame: pending destructions, then EndOfFrame hooks (a requested scene load).
class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Input& input() { return input_; }
    Random& random() { return random_; }
    Screen& screen() { return screen_; }
    const Screen& screen() const { return screen_; }
    RoutineScheduler& routines() { return routines_; }

    // Objects made outside a creation batch get Awake and OnEnable at once.
    SceneObject& CreateObject(std::string name, Transform* parent = nullptr);

    // While a batch is open, new objects and components wait; closing the outermost batch runs Awake then OnEnable
    // for each of them, object by object in creation order, components in their order.
    class CreationBatch {
    public:
        explicit CreationBatch(World& w) : w_(w) { ++w_.batchDepth_; }
        ~CreationBatch() { w_.CloseBatch(); }
        CreationBatch(const CreationBatch&) = delete;
        CreationBatch& operator=(const CreationBatch&) = delete;

    private:
        World& w_;
    };

    // Takes effect at the end of the frame; until then the object reads as live.
    void Destroy(SceneObject& object);
    void Destroy(Component& component);
    // Destroys now (scene teardown, tests). Not to be used from inside the object's own callbacks.
    void DestroyImmediate(SceneObject& object);
    // Scene replacement: destroys every root object that does not survive loads.
    void DestroyAllExceptSurvivors();

    // One frame of unscaled length dt.
    void Step(float dt);
    // Runs the Render hooks alone: the world drawn as it stands, nothing stepped (a frame held by the developer
    // overlay).
    void RenderOnly();
    // To the components' OnApplicationPause, then to the systems.
    void SendApplicationPause(bool paused);
    // A scene load has replaced the scene: the systems' SceneLoaded hooks.
    void SendSceneLoaded();

    // Lookups over active objects, in creation order.
    SceneObject* Find(std::string_view name) const;
    SceneObject* FindWithTag(std::string_view tag) const;
    std::vector<SceneObject*> FindObjectsWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (const auto& o : objects_)
            if (o && !o->pendingDestroy_ && (includeInactive || o->activeInHierarchy_))
                if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const auto& o : objects_)
            if (o && !o->pendingDestroy_ && (includeInactive || o->activeInHierarchy_))
                for (T* t : o->GetComponents<T>()) out.push_back(t);
        return out;
    }
    std::vector<SceneObject*> RootObjects() const;
    size_t objectCount() const { return liveObjects_; }

    // Systems: one per type.
    template <class T>
    T& AddSystem(std::unique_ptr<T> system) {
        T& ref = *system;
        systems_[std::type_index(typeid(T))] = system.get();
        systemOrder_.push_back(std::move(system));
        SortSystems();
        return ref;
    }
    template <class T, class... A>
    T& EmplaceSystem(A&&... args) {
        return AddSystem(std::make_unique<T>(std::forward<A>(args)...));
    }
    template <class T>
    T* GetSystem() const {
        auto it = systems_.find(std::type_index(typeid(T)));
        return it == systems_.end() ? nullptr : static_cast<T*>(it->second);
    }

    // Moves whenever a transform of this world changes after its world pose was read; lets caches (physics) skip
    // rescanning when nothing moved.
    uint64_t transformEpoch() const { return transformEpoch_; }
    // Moves whenever an object is made or destroyed, a component is added or removed, or a transform's parent or
    // place among its siblings changes; lets caches of the hierarchy (a canvas's tree) skip checking it.
    uint64_t structureEpoch() const { return structureEpoch_; }
    // The watched transforms (Transform::Watch) moved since the last call, in the order they first moved, each
    // brought up to date; the list starts again empty. One watcher per world takes it: its physics.
    void TakeMovedTransforms(std::vector<Transform*>& out);
    bool hasMovedTransforms() const { return !movedTransforms_.empty(); }

    // Runs `fn` when this world ends, after its objects and systems are gone; one call per key (a later call with the
    // same key replaces the earlier). State that outlives a world (WorldStatic) resets itself this way.
    void AtEnd(const void* key, std::function<void()> fn);

    // Frame phases, for drivers that need to interleave (the headless driver uses Step).
    bool inFrame() const { return inFrame_; }

private:
    friend class SceneObject;
    friend class Component;
    friend class Transform;

    void CloseBatch();
    void Activate(SceneObject& o);
    void Enable(Component& c);
    void Disable(Component& c);
    void RunStarts();
    void RunList(int list);
    void AddToList(int list, Component& c);
    void RemoveFromList(int list, Component& c);
    void ProcessDestroyQueue();
    void DestroyObjectNow(SceneObject& o);
    void DestroyComponentNow(Component& c);
    void Compact();
    void SortSystems();
    void RunSystems(void (System::*hook)(World&));
    void ForgetMoved(Transform& t);

    Time time_;
    Input input_;
    Random random_;
    Screen screen_;
    RoutineScheduler routines_;
    std::vector<std::unique_ptr<SceneObject>> objects_;
    size_t liveObjects_ = 0;
    std::vector<Component*> lists_[3];  // Update, LateUpdate, FixedUpdate
    bool listDirty_[3] = {false, false, false};
    bool objectsDirty_ = false;
    std::vector<Ref<Component>> startQueue_;
    std::vector<Ref<SceneObject>> destroyObjects_;
    std::vector<Ref<Component>> destroyComponents_;
    std::vector<Ref<SceneObject>> batch_;  // handles: an object may be destroyed before the batch closes
    int batchDepth_ = 0;
    double fixedAccumulator_ = 0;
    bool inFrame_ = false;
    std::unordered_map<std::type_index, System*> systems_;
    std::vector<std::unique_ptr<System>> systemOrder_;
    int systemWalkDepth_ = 0;
    bool systemsUnsorted_ = false;
    uint64_t transformEpoch_ = 0;
    uint64_t structureEpoch_ = 0;
    std::vector<Transform*> movedTransforms_;
    std::vector<std::pair<const void*, std::function<void()>>> atEnd_;
};

}  // namespace platform
