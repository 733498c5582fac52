#pragma once
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {

class SceneObject;

// Position, rotation and scale of a scene object relative to its parent. World values are cached and
// recomputed lazily when the transform or an ancestor changes.
class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(&owner) {}
    ~Transform();
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& sceneObject() const { return *owner_; }
    LifeToken* lifeToken() const;

    // Hierarchy
    Transform* parent() const { return parent_; }
    // worldPositionStays: keep the world pose (true) or keep the local values under the new parent (false).
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    size_t childCount() const { return children_.size(); }
    Transform* GetChild(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    Transform* root();
    bool IsChildOf(const Transform& ancestor) const;
    // Finds a descendant by a slash-separated path of names ("Arm/Hand").
    Transform* Find(std::string_view path) const;

    // Local pose
    const Vec3& localPosition() const { return localPosition_; }
    void SetLocalPosition(const Vec3& p);
    const Quat& localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quat& q);
    Vec3 localEulerAngles() const { return math::ToEuler(localRotation_); }
    void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(math::Euler(degrees)); }
    const Vec3& localScale() const { return localScale_; }
    void SetLocalScale(const Vec3& s);
    void SetLocalScale(float s) { SetLocalScale(Vec3(s)); }

    // World pose
    Vec3 position() const { return Vec3(localToWorldMatrix()[3]); }
    void SetPosition(const Vec3& p);
    Quat rotation() const {
        if (dirty_) Recompute();
        if (rotationStale_) RecomputeRotation();
        return worldRotation_;
    }
    void SetRotation(const Quat& q);
    Vec3 eulerAngles() const { return math::ToEuler(rotation()); }
    void SetEulerAngles(const Vec3& degrees) { SetRotation(math::Euler(degrees)); }
    Vec3 lossyScale() const;
    void SetPositionAndRotation(const Vec3& p, const Quat& q);

    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }

    const Mat4& localToWorldMatrix() const {
        if (dirty_) Recompute();
        return localToWorld_;
    }
    const Mat4& worldToLocalMatrix() const;
    Vec3 TransformPoint(const Vec3& p) const;
    Vec3 InverseTransformPoint(const Vec3& p) const;
    Vec3 TransformDirection(const Vec3& d) const { return rotation() * d; }
    Vec3 InverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }

    void Translate(const Vec3& delta, bool worldSpace = false);
    void Rotate(const Vec3& eulerDegrees, bool worldSpace = false);
    void LookAt(const Vec3& worldPoint, const Vec3& up = Vec3(0, 1, 0));

    // Moves whenever the world matrix is recomputed after a change of this transform or an ancestor;
    // lets colliders and renderers skip unchanged objects.
    uint32_t changeStamp() const {
        if (dirty_) Recompute();
        return changeStamp_;
    }
    // The world pose is still the one `changeStamp()` gave as `stamp`: one test, no recompute.
    bool unchangedSince(uint32_t stamp) const { return !dirty_ && changeStamp_ == stamp; }

    // A watched transform joins its world's moved list (World::TakeMovedTransforms) on the first change of its world
    // pose (its own or an ancestor's) after the list was last taken, so the watcher visits only what moved. Counted:
    // each Watch needs its Unwatch.
    void Watch();
    void Unwatch();

private:
    friend class SceneObject;
    friend class World;
    void MarkDirty();
    void Recompute() const;
    void RecomputeRotation() const;
    void Detach();
    void Queue();

    SceneObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    mutable Mat4 localToWorld_{1.0f};
    mutable Quat worldRotation_{1, 0, 0, 0};
    mutable Mat4 worldToLocal_{1.0f};  // the inverse, made on first use after each change
    mutable bool inverseValid_ = false;
    mutable bool dirty_ = true;
    mutable bool rotationStale_ = false;  // the world rotation is made when first asked after a recompute
    mutable uint32_t changeStamp_ = 0;
    uint32_t watchers_ = 0;
    bool queued_ = false;  // on the world's moved list
};

}  // namespace platform
