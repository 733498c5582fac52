/*
 * Describes animation data to a field visitor, samples a clip's keys at a given time, and builds
 * two ready-made controllers in code. Sample relies on keys in ascending time order: Fields sorts
 * them after visiting, while the controllers built here already list them in order.
 */
#include "platform/render/AnimatorController.h"

#include <algorithm>

#include "platform/core/Registry.h"

namespace platform {

PR_REGISTER_ASSET(AnimatorController);

void AnimatorParameter::Fields(FieldVisitor& f) {
    f("name", name);
    f("type", type);
    f("default", defaultValue);
}

void AnimatorKey::Fields(FieldVisitor& f) {
    f("time", time);
    f("position", position);
    f("rotation", rotation);
    f("scale", scale);
}

void AnimatorClip::Fields(FieldVisitor& f) {
    f("name", name);
    f("parameter", parameter);
    f("target", target);
    f("duration", duration);
    f("fade", fade);
    f("keys", keys);
}

AnimatorKey AnimatorClip::Sample(float t) const {
    // A default key has zero offsets and scale 1, so a clip without keys leaves the target at
    // rest.
    if (keys.empty()) return {};
    if (t <= keys.front().time) return keys.front();
    for (size_t i = 1; i < keys.size(); ++i)
        if (t <= keys[i].time) {
            const AnimatorKey &a = keys[i - 1], &b = keys[i];
            float span = b.time - a.time;
            float u = span > 0 ? (t - a.time) / span : 1.0f;
            // Smoothstep eases out of one key and into the next. Between keys at 0 and 0.1, t =
            // 0.025 gives u = 0.25, eased to about 0.156.
            u = u * u * (3 - 2 * u);
            AnimatorKey k;
            k.time = t;
            k.position = glm::mix(a.position, b.position, u);
            k.rotation = glm::mix(a.rotation, b.rotation, u);
            k.scale = glm::mix(a.scale, b.scale, u);
            return k;
        }
    return keys.back();
}

void AnimatorController::Fields(FieldVisitor& f) {
    f("parameters", parameters);
    f("clips", clips);
    // The stable sort keeps keys with equal times in their listed order.
    for (AnimatorClip& c : clips)
        std::stable_sort(c.keys.begin(), c.keys.end(), [](auto& a, auto& b) { return a.time < b.time; });
}

const AnimatorParameter* AnimatorController::FindParameter(const std::string& name) const {
    for (const AnimatorParameter& p : parameters)
        if (p.name == name) return &p;
    return nullptr;
}

std::unique_ptr<AnimatorController> AnimatorController::PushRecoil(const std::string& target) {
    auto c = std::make_unique<AnimatorController>();
    c->SetName("PushRecoil");
    c->parameters.push_back({"Push", AnimatorParameterType::Trigger, 0});
    AnimatorClip clip;
    clip.name = "Recoil";
    clip.parameter = "Push";
    clip.target = target;
    clip.duration = 0.25f;
    // The first and last keys are the rest pose, so the clip starts and ends without a jump; the
    // kick peaks at 0.06 seconds.
    clip.keys = {{0.0f, Vec3(0), Vec3(0), Vec3(1)},
                 {0.06f, Vec3(0, 0.02f, -0.25f), Vec3(-14, 0, 0), Vec3(1.05f, 1.05f, 0.92f)},
                 {0.25f, Vec3(0), Vec3(0), Vec3(1)}};
    c->clips.push_back(clip);
    return c;
}

std::unique_ptr<AnimatorController> AnimatorController::RunAndHold(const std::string& body, const std::string& hold) {
    auto c = std::make_unique<AnimatorController>();
    c->SetName("RunAndHold");
    c->parameters.push_back({"Run", AnimatorParameterType::Bool, 0});
    c->parameters.push_back({"Hold", AnimatorParameterType::Bool, 0});
    AnimatorClip run;
    run.name = "RunBob";
    run.parameter = "Run";
    run.target = body;
    run.duration = 0.4f;
    // The last key equals the first, so the loop closes without a jump, with two bobs and one sway
    // to each side per 0.4 seconds.
    run.keys = {{0.0f, Vec3(0), Vec3(0, 0, 4), Vec3(1)},
                {0.1f, Vec3(0, 0.12f, 0), Vec3(6, 0, 0), Vec3(1)},
                {0.2f, Vec3(0), Vec3(0, 0, -4), Vec3(1)},
                {0.3f, Vec3(0, 0.12f, 0), Vec3(6, 0, 0), Vec3(1)},
                {0.4f, Vec3(0), Vec3(0, 0, 4), Vec3(1)}};
    c->clips.push_back(run);
    AnimatorClip h;
    h.name = "HoldPose";
    h.parameter = "Hold";
    h.target = hold;
    h.duration = 1.0f;
    // Two equal keys hold a still pose, so only the fade moves it. On a target shared with RunBob
    // the offsets add: at full weight up to 0.12 + 0.15 = 0.27 high.
    h.keys = {{0.0f, Vec3(0, 0.15f, 0.2f), Vec3(-35, 0, 0), Vec3(1)}, {1.0f, Vec3(0, 0.15f, 0.2f), Vec3(-35, 0, 0), Vec3(1)}};
    c->clips.push_back(h);
    return c;
}

}  // namespace platform
