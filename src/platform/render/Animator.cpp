/*
 * Turns parameter values into clip times and weights, and those into local poses on the target
 * transforms. Each step, Advance calls Bind, moves running clips on, starts newly triggered ones
 * and adds up the offsets of clips that share a target. The setters and getters reach the same
 * parameter values through Find, which also binds. clips_ and clipTarget_ run parallel to the
 * controller's clips, so one index serves all three.
 */
#include "platform/render/Animator.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace platform {

PR_REGISTER_COMPONENT(Animator);

void Animator::Fields(FieldVisitor& f) {
    f("controller", controller);
    f("speed", speed);
}

void Animator::Bind() {
    // Rebuilds only when the controller pointer changes. RestoreAll has to come before the
    // clearing, because the rest poses it writes back live in targets_.
    if (bound_ == controller && (controller || params_.empty())) return;
    RestoreAll();
    bound_ = controller;
    params_.clear();
    clips_.clear();
    targets_.clear();
    clipTarget_.clear();
    if (!controller) return;
    for (const AnimatorParameter& p : controller->parameters) params_.push_back({p.name, p.type, p.defaultValue});
    for (const AnimatorClip& c : controller->clips) {
        // Pushed before the target is looked up, so a clip whose target is missing still has a
        // state and the indexes stay aligned. Its -1 matches no target in Advance: the weight
        // runs, but nothing moves.
        clips_.push_back({});
        Transform* t = c.target.empty() ? &transform() : transform().Find(c.target);
        if (!t) {
            Log::Warning("Animator on " + sceneObject().name() + ": clip \"" + c.name + "\" target \"" + c.target +
                         "\" not found");
            clipTarget_.push_back(-1);
            continue;
        }
        // Clips on the same transform share one Target, so its rest pose is taken once and their
        // offsets add up instead of overwriting each other.
        int idx = -1;
        for (size_t i = 0; i < targets_.size(); ++i)
            if (targets_[i].transform.Get() == t) idx = static_cast<int>(i);
        if (idx < 0) {
            targets_.push_back({Ref<Transform>(t)});
            idx = static_cast<int>(targets_.size()) - 1;
        }
        clipTarget_.push_back(idx);
    }
}

Animator::ParamValue* Animator::Find(const std::string& name, AnimatorParameterType type, const char* op) {
    return const_cast<ParamValue*>(static_cast<const Animator*>(this)->Find(name, type, op));
}

const Animator::ParamValue* Animator::Find(const std::string& name, AnimatorParameterType type, const char* op) const {
    // Binding here lets a parameter be set before the first Advance; params_ would otherwise still
    // be empty.
    const_cast<Animator*>(this)->Bind();
    for (const ParamValue& p : params_)
        if (p.name == name) {
            if (p.type != type) {
                Log::Warning("Animator on " + sceneObject().name() + ": " + op + " on parameter \"" + name +
                             "\" of another type");
                return nullptr;
            }
            return &p;
        }
    Log::Warning("Animator on " + sceneObject().name() + ": parameter \"" + name + "\" does not exist");
    return nullptr;
}

void Animator::SetTrigger(const std::string& n) {
    // Stays 1 until an Advance uses it, so setting it twice between steps starts the clips once.
    if (ParamValue* p = Find(n, AnimatorParameterType::Trigger, "SetTrigger")) p->value = 1;
}
void Animator::ResetTrigger(const std::string& n) {
    // Withdraws a trigger not used yet; a clip already started plays on.
    if (ParamValue* p = Find(n, AnimatorParameterType::Trigger, "ResetTrigger")) p->value = 0;
}
void Animator::SetBool(const std::string& n, bool v) {
    if (ParamValue* p = Find(n, AnimatorParameterType::Bool, "SetBool")) p->value = v ? 1.0f : 0.0f;
}
bool Animator::GetBool(const std::string& n) const {
    const ParamValue* p = Find(n, AnimatorParameterType::Bool, "GetBool");
    return p && p->value != 0;
}
void Animator::SetFloat(const std::string& n, float v) {
    if (ParamValue* p = Find(n, AnimatorParameterType::Float, "SetFloat")) p->value = v;
}
float Animator::GetFloat(const std::string& n) const {
    const ParamValue* p = Find(n, AnimatorParameterType::Float, "GetFloat");
    return p ? p->value : 0.0f;
}
void Animator::SetInteger(const std::string& n, int v) {
    if (ParamValue* p = Find(n, AnimatorParameterType::Int, "SetInteger")) p->value = static_cast<float>(v);
}
int Animator::GetInteger(const std::string& n) const {
    const ParamValue* p = Find(n, AnimatorParameterType::Int, "GetInteger");
    return p ? static_cast<int>(p->value) : 0;
}

float Animator::ClipWeight(const std::string& clipName) const {
    if (!bound_) return 0;
    for (size_t i = 0; i < bound_->clips.size() && i < clips_.size(); ++i)
        if (bound_->clips[i].name == clipName) return clips_[i].weight;
    return 0;
}

// Parameters keep their values, so a bool left true fades its clips in again from zero once
// stepping resumes.
void Animator::OnDisable() { RestoreAll(); }

void Animator::RestoreAll() {
    // Only moving targets hold a current rest pose; writing back the others would undo poses set
    // elsewhere.
    for (Target& t : targets_)
        if (t.moving) {
            if (Transform* tr = t.transform.Get()) {
                tr->SetLocalPosition(t.restPosition);
                tr->SetLocalRotation(t.restRotation);
                tr->SetLocalScale(t.restScale);
            }
            t.moving = false;
        }
    for (ClipState& c : clips_) c = {};
}

void Animator::LateUpdate() { Advance(world().time().deltaTime()); }

void Animator::Advance(float dt) {
    Bind();
    if (!controller) return;
    float step = dt * std::max(0.0f, speed);
    const std::vector<AnimatorClip>& defs = controller->clips;
    // Parameters to clip states.
    for (size_t i = 0; i < defs.size(); ++i) {
        const AnimatorClip& d = defs[i];
        ClipState& s = clips_[i];
        const ParamValue* p = nullptr;
        for (const ParamValue& v : params_)
            if (v.name == d.parameter) p = &v;
        if (!p) continue;
        // The minimum keeps fmod below from dividing by zero.
        float len = std::max(d.duration, 1e-3f);
        if (p->type == AnimatorParameterType::Trigger) {
            if (s.playing) {
                s.time += step;
                if (s.time >= len) s = {};
            }
        } else {
            // Any nonzero value counts as on. With a fade of 0.15 and a step of 0.03 the weight
            // moves by 0.2, so a full fade takes about five steps; a fade of 0 switches at once.
            bool on = p->value != 0;
            float fade = d.fade > 0 ? step / d.fade : 1.0f;
            s.weight = std::clamp(s.weight + (on ? fade : -fade), 0.0f, 1.0f);
            if (s.weight > 0) s.time = std::fmod(s.time + step, len);
            else s.time = 0;
        }
    }
    // Triggers set since the last step start their clips now and are used up.
    for (ParamValue& v : params_) {
        if (v.type != AnimatorParameterType::Trigger || v.value == 0) continue;
        bool used = false;
        for (size_t i = 0; i < defs.size(); ++i)
            if (defs[i].parameter == v.name) {
                // Starts at time 0 with full weight, after the loop above so this step isn't added
                // to it; a clip still playing starts over.
                clips_[i] = {0, 1, true};
                used = true;
            }
        // A trigger that no clip names stays set.
        if (used) v.value = 0;
    }
    // Sum the offsets per target over the rest pose.
    for (size_t ti = 0; ti < targets_.size(); ++ti) {
        Target& t = targets_[ti];
        Transform* tr = t.transform.Get();
        if (!tr) continue;
        Vec3 dp(0), dr(0), ds(0);
        bool any = false;
        for (size_t i = 0; i < defs.size(); ++i) {
            if (clipTarget_[i] != static_cast<int>(ti) || clips_[i].weight <= 0) continue;
            AnimatorKey k = defs[i].Sample(clips_[i].time);
            float w = clips_[i].weight;
            dp += k.position * w;
            dr += k.rotation * w;
            // Scale multiplies, so only its distance from 1 is summed: 1.1 and 1.2 at full weight
            // give 1.3.
            ds += (k.scale - Vec3(1)) * w;
            any = true;
        }
        // Taken only on the change from still to moving; reading the pose on later steps would
        // take in the offsets already applied and drift.
        if (any && !t.moving) {
            t.restPosition = tr->localPosition();
            t.restRotation = tr->localRotation();
            t.restScale = tr->localScale();
            t.moving = true;
        }
        if (!t.moving) continue;
        // With no active clip the sums are zero, so this writes the plain rest pose one last time
        // before the target is released below.
        tr->SetLocalPosition(t.restPosition + dp);
        tr->SetLocalRotation(t.restRotation * math::Euler(dr));
        tr->SetLocalScale(t.restScale * (Vec3(1) + ds));
        if (!any) t.moving = false;
    }
}

}  // namespace platform
