/*
 * Declares the scene node that ties a transform to a list of owned components, with lookups by
 * type over the node, its subtree or its ancestors. Links between nodes live in Transform, so the
 * searches go from transform to transform and back through sceneObject(). The templates at the end
 * connect typed refs to scene objects in both directions and name the kind of target.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace platform {

class World;

// A node of the scene: name, tag, layer, active flag, a transform and components. Owned by its world.
class SceneObject {
public:
    SceneObject(World& world, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    World& world() const { return *world_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    LifeToken* lifeToken() const { return token_; }

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void SetLayer(int l) { layer_ = l; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    bool pendingDestroy() const { return pendingDestroy_; }
    // Survives scene loads (with its children).
    bool survivesLoad() const { return survivesLoad_; }
    void SetSurvivesLoad(bool s) { survivesLoad_ = s; }

    // The reference is taken before ownership moves to AttachComponent and stays good, because the
    // component lives on the heap and does not move when the vector grows. On an active object
    // that awaits no batch, Awake has already run by the time this returns.
    template <class T, class... A>
    T& AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *c;
        AttachComponent(std::move(c), Component::StepsOf<T>());
        return ref;
    }
    // For factories that know the steps of the class they make.
    Component& AttachComponent(std::unique_ptr<Component> c, uint8_t steps);

    // Gives the first match in list order, or null. The dynamic_cast lets T be a base class as
    // well as the exact type.
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Searches depth first: this object's components, then the whole subtree of one child before
    // the next sibling. Unless includeInactive is set, an inactive object hides its entire
    // subtree.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* c : transform_.children())
            if (T* t = c->sceneObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    // Appends to out without clearing it, so one vector can gather the results of several calls.
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) {
        if (!includeInactive && !activeInHierarchy_) return;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (Transform* c : transform_.children()) c->sceneObject().GetComponentsInChildren<T>(out, includeInactive);
    }
    // Starts at this object itself, then climbs to the root; inactive ancestors are searched too.
    template <class T>
    T* GetComponentInParent() {
        for (Transform* t = &transform_; t; t = t->parent())
            if (T* c = t->sceneObject().GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class World;
    friend class Transform;
    friend class Component;

    void OnParentChanged(bool wasActiveInHierarchy);
    void RefreshActive(bool parentActive);
    void ActivateComponents();
    void DeactivateComponents();

    World* world_;
    LifeToken* token_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    // Cached result of activeSelf_ and the parent's activeInHierarchy_: a true activeSelf_ under
    // an inactive parent gives false.
    bool activeInHierarchy_ = true;
    bool pendingDestroy_ = false;
    bool survivesLoad_ = false;
    // While this is set, AttachComponent only stores the component and RefreshActive does not
    // activate; neither runs Awake.
    bool awaitingBatch_ = false;
    // Must come after world_, since the transform's destructor may reach the world through its
    // owner.
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    int32_t worldIndex_ = -1;
};

template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}

namespace detail {
// Points the ref at the object, its transform or its first component of type T, depending on T. A
// null object clears the ref and counts as success; an object without a matching component returns
// false and leaves the ref as it was.
template <class T>
bool AssignRefTarget(Ref<T>& ref, SceneObject* object) {
    if (!object) {
        ref.Reset();
        return true;
    }
    if constexpr (std::is_same_v<T, SceneObject>) {
        ref = Ref<SceneObject>(object);
        return true;
    } else if constexpr (std::is_same_v<T, Transform>) {
        ref = Ref<Transform>(&object->transform(), object->lifeToken());
        return true;
    } else {
        T* c = object->GetComponent<T>();
        if (!c) return false;
        ref = Ref<T>(c);
        return true;
    }
}
template <class T>
SceneObject* RefTargetObject(const Ref<T>& ref) {
    T* t = ref.Get();
    if (!t) return nullptr;
    if constexpr (std::is_same_v<T, SceneObject>) return t;
    else return &t->sceneObject();
}
template <class T>
const char* RefTargetKind() {
    if constexpr (std::is_same_v<T, SceneObject>) return "SceneObject";
    else if constexpr (std::is_same_v<T, Transform>) return "Transform";
    else if constexpr (requires { T::kClassName; }) return T::kClassName;
    else return "Component";
}
}  // namespace detail

}  // namespace platform
