/*
 * Folds a scene object and its subtree into one running 64-bit value. Object mixes the object's
 * own data, hands itself as visitor to its components, whose field callbacks end in the same Mix,
 * and then recurses into the children. Every Mix builds on the value before it, so the order of
 * visits is part of the result.
 */
#include "platform/app/StateHasher.h"

#include <cstring>

#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace platform {

void StateHasher::MixFloat(float v) {
    uint32_t bits;
    // Takes the exact bits, so 0.0 and -0.0 count as different.
    std::memcpy(&bits, &v, sizeof bits);
    Mix(bits);
}

void StateHasher::MixText(std::string_view text) {
    // The length goes first, so "ab" then "c" is fed differently from "a" then "bc".
    Mix(text.size());
    uint64_t word = 0;
    size_t n = 0;
    for (unsigned char c : text) {
        word = (word << 8) | c;
        if (++n == 8) {
            Mix(word);
            word = 0;
            n = 0;
        }
    }
    if (n) Mix(word);
}

void StateHasher::Reference(const char*, RefSlot& slot) {
    SceneObject* target = slot.Current();
    if (target) MixText(target->name());
    else Mix(3);
}

void StateHasher::AssetReference(const char*, AssetSlot& slot, const char*) {
    const Asset* a = slot.Current();
    if (a) MixText(a->name());
    else Mix(4);
}

void StateHasher::List(const char*, ListAdapter& list) {
    const size_t n = list.Size();
    Mix(n);
    for (size_t i = 0; i < n; ++i) list.VisitElement(*this, i);
}

void StateHasher::Object(SceneObject& o) {
    MixText(o.name());
    MixText(o.tag());
    Mix(static_cast<uint64_t>(o.layer()));
    Mix(o.activeSelf() ? 5 : 6);
    const Transform& t = o.transform();
    const Vec3& p = t.localPosition();
    const Quat& r = t.localRotation();
    const Vec3& s = t.localScale();
    for (float f : {p.x, p.y, p.z, r.w, r.x, r.y, r.z, s.x, s.y, s.z}) MixFloat(f);
    for (const auto& c : o.components()) {
        // Components already marked for destruction are left out.
        if (c->pendingDestroy()) continue;
        MixText(c->ClassName());
        Mix(c->enabled() ? 7 : 8);
        c->Fields(*this);
    }
    Mix(t.children().size());
    for (Transform* child : t.children()) Object(child->sceneObject());
}

}  // namespace platform
