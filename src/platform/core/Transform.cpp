#include "platform/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace platform {

namespace {

typedef float F4 __attribute__((vector_size(16)));

F4 Column(const Vec4& v) { return F4{v.x, v.y, v.z, v.w}; }
F4 Splat(float v) { return F4{v, v, v, v}; }

// `a * b` as glm makes it (each column the columns of `a` scaled by its values and summed in order), four lanes at
// a time: the same operations, so the same bits.
Mat4 Multiply(const Mat4& a, const Mat4& b) {
    const F4 a0 = Column(a[0]), a1 = Column(a[1]), a2 = Column(a[2]), a3 = Column(a[3]);
    Mat4 r;
    for (int j = 0; j < 4; ++j) {
        const F4 c = a0 * Splat(b[j][0]) + a1 * Splat(b[j][1]) + a2 * Splat(b[j][2]) + a3 * Splat(b[j][3]);
        r[j] = Vec4(c[0], c[1], c[2], c[3]);
    }
    return r;
}

}  // namespace

LifeToken* Transform::lifeToken() const { return owner_->lifeToken(); }

Transform::~Transform() {
    if (queued_) owner_->world().ForgetMoved(*this);
}

void Transform::MarkDirty() {
    // Descendants of a dirty node are dirty already, and a dirty watched node is queued already.
    if (dirty_) return;
    dirty_ = true;
    ++owner_->world().transformEpoch_;
    if (watchers_ && !queued_) Queue();
    for (Transform* c : children_) c->MarkDirty();
}

void Transform::Queue() {
    queued_ = true;
    owner_->world().movedTransforms_.push_back(this);
}

void Transform::Watch() {
    ++watchers_;
    if (dirty_ && !queued_) Queue();
}

void Transform::Unwatch() {
    if (watchers_ == 0 || --watchers_ > 0 || !queued_) return;
    owner_->world().ForgetMoved(*this);
}

void Transform::Recompute() const {
    // Translation times rotation times scale, written out: the columns of the rotation scaled, then the position
    // (plus zero, as the products give it: -0 reads as 0).
    Mat4 local = glm::mat4_cast(localRotation_);
    local[0] = Vec4(Vec3(local[0]) * localScale_.x, 0.0f);
    local[1] = Vec4(Vec3(local[1]) * localScale_.y, 0.0f);
    local[2] = Vec4(Vec3(local[2]) * localScale_.z, 0.0f);
    local[3] = Vec4(localPosition_ + Vec3(0.0f), 1.0f);
    localToWorld_ = parent_ ? Multiply(parent_->localToWorldMatrix(), local) : local;
    // Most moved transforms are only drawn: their world rotation waits until something asks for it.
    rotationStale_ = true;
    dirty_ = false;
    inverseValid_ = false;
    ++changeStamp_;
}

void Transform::RecomputeRotation() const {
    worldRotation_ = parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
    rotationStale_ = false;
}

const Mat4& Transform::worldToLocalMatrix() const {
    // Children placed in world space under a parent that stays put (spline followers, the runner's pieces) ask for
    // the same inverse every frame.
    const Mat4& m = localToWorldMatrix();
    if (!inverseValid_) {
        worldToLocal_ = glm::inverse(m);
        inverseValid_ = true;
    }
    return worldToLocal_;
}

void Transform::SetLocalPosition(const Vec3& p) {
    localPosition_ = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const Quat& q) {
    localRotation_ = glm::normalize(q);
    MarkDirty();
}
void Transform::SetLocalScale(const Vec3& s) {
    localScale_ = s;
    MarkDirty();
}

void Transform::SetPosition(const Vec3& p) {
    if (parent_) SetLocalPosition(parent_->InverseTransformPoint(p));
    else SetLocalPosition(p);
}

void Transform::SetRotation(const Quat& q) {
    if (parent_) SetLocalRotation(glm::inverse(parent_->rotation()) * q);
    else SetLocalRotation(q);
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    SetPosition(p);
    SetRotation(q);
}

Vec3 Transform::lossyScale() const {
    // Scale as seen in world space along the object's own axes.
    Mat4 rs = glm::mat4_cast(glm::inverse(rotation())) * localToWorldMatrix();
    return {rs[0][0], rs[1][1], rs[2][2]};
}

Vec3 Transform::TransformPoint(const Vec3& p) const { return Vec3(localToWorldMatrix() * Vec4(p, 1.0f)); }

Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
    return Vec3(worldToLocalMatrix() * Vec4(p, 1.0f));
}

void Transform::Translate(const Vec3& delta, bool worldSpace) {
    SetPosition(position() + (worldSpace ? delta : rotation() * delta));
}

void Transform::Rotate(const Vec3& eulerDegrees, bool worldSpace) {
    Quat r = math::Euler(eulerDegrees);
    if (worldSpace) SetRotation(r * rotation());
    else SetLocalRotation(localRotation_ * r);
}

void Transform::LookAt(const Vec3& worldPoint, const Vec3& up) {
    Vec3 dir = worldPoint - position();
    if (glm::dot(dir, dir) < 1e-12f) return;
    SetRotation(math::LookRotation(dir, up));
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->sceneObject().name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::find(sib.begin(), sib.end(), this));
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
    ++owner_->world().structureEpoch_;
}

void Transform::Detach() {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    parent_ = nullptr;
    ++owner_->world().structureEpoch_;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && newParent->IsChildOf(*this)) return;  // would make a cycle
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    bool wasActive = owner_->activeInHierarchy();
    Detach();
    parent_ = newParent;
    if (newParent) newParent->children_.push_back(this);
    ++owner_->world().structureEpoch_;
    if (worldPositionStays) {
        if (newParent) {
            Vec3 ps = newParent->lossyScale();
            auto safeDiv = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : a; };
            localPosition_ = newParent->InverseTransformPoint(wp);
            localRotation_ = glm::normalize(glm::inverse(newParent->rotation()) * wr);
            localScale_ = Vec3(safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z));
        } else {
            localPosition_ = wp;
            localRotation_ = wr;
            localScale_ = ws;
        }
    }
    dirty_ = false;  // force the walk to reach every descendant
    MarkDirty();
    owner_->OnParentChanged(wasActive);
}

}  // namespace platform
