#pragma once
#include <type_traits>
#include <vector>

#include "platform/core/Fields.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace platform {

class SceneObject;
class Transform;
class World;
class Collider;

// Names a component class for content files, dumps and logs. Put it in the public section of every component.
#define PR_COMPONENT(ClassName_)                                                  \
public:                                                                           \
    static constexpr const char* kClassName = #ClassName_;                        \
    const char* ClassName() const override { return kClassName; }

// Base of all behaviour attached to scene objects. Lifecycle, in order: Awake and OnEnable on creation (when the
// object is active), Start before the first Update, FixedUpdate and trigger contacts on physics steps, Update,
// timed routines and tweens after Update, LateUpdate, then OnDisable and OnDestroy at teardown.
class Component {
public:
    Component();
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    virtual const char* ClassName() const { return "Component"; }
    // Editor-set fields, declared once (see Fields.h).
    virtual void Fields(FieldVisitor&) {}
    // After loading: adds a problem for every field value that reads but cannot be used.
    virtual void CheckFields(std::vector<FieldProblem>&) const {}

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnApplicationPause(bool) {}

    SceneObject& sceneObject() const { return *owner_; }
    Transform& transform() const;
    World& world() const;
    LifeToken* lifeToken() const { return token_; }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const;
    bool awoken() const { return awoken_; }
    bool started() const { return started_; }
    bool pendingDestroy() const { return pendingDestroy_; }

    template <class T>
    T* GetComponent() const;

    // Timed routines hosted by this component: they end with it and when its scene object is deactivated.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& handle);
    void StopAllRoutines();

    // Which lifecycle steps a class overrides; the world only visits components that have the step.
    enum Step : uint8_t { kUpdate = 1, kLateUpdate = 2, kFixedUpdate = 4 };
    template <class T>
    static constexpr uint8_t StepsOf() {
        uint8_t m = 0;
        if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) m |= kUpdate;
        if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) m |= kLateUpdate;
        if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) m |= kFixedUpdate;
        return m;
    }
    uint8_t steps() const { return steps_; }

private:
    friend class SceneObject;
    friend class World;
    friend class RoutineScheduler;

    SceneObject* owner_ = nullptr;
    LifeToken* token_ = nullptr;
    uint8_t steps_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool pendingDestroy_ = false;
    bool live_ = false;  // between OnEnable and OnDisable
    int32_t listIndex_[3] = {-1, -1, -1};
    int32_t firstRoutine_ = -1;
};

}  // namespace platform
