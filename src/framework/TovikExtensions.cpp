/*
 * Helper functions over the platform's objects: number texts, tolerant vector search, transform
 * and hierarchy changes, tweens and pooled sounds. Several entry points are thin fronts for a
 * shared helper: the scale-downs go through ScaleDown and the sound calls through PlayPooled. The
 * tween functions return before the movement is over and hand back the tween, so a caller can
 * chain on it.
 */
#include "framework/TovikExtensions.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "framework/AudioController.h"
#include "framework/AudioEvent.h"
#include "framework/NumberText.h"
#include "platform/audio/AudioSource.h"
#include "platform/motion/Tweens.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

// Amounts from a thousand up are divided and get one decimal and a suffix: 1520 gives "1.5K", and
// 2000 gives "2.0K", cut to "2K". Smaller ones are shown whole or with two decimals: 15 gives
// "15", 2.5 gives "2.50". Negative numbers pass none of the thresholds, so they get no suffix. The
// unnamed flag has no effect.
std::string TovikExtensions::VX_ConvertNumberToString(float number, bool) {
    const char* suffix = nullptr;
    float value = number;
    if (number >= 1000000000.0f) {
        value = number / 1000000000.0f;
        suffix = "B";
    } else if (number >= 1000000.0f) {
        value = number / 1000000.0f;
        suffix = "M";
    } else if (number >= 1000.0f) {
        value = number / 1000.0f;
        suffix = "K";
    }
    if (suffix) {
        // Fixed writes exactly one decimal here, so ".0" can only stand right before the suffix,
        // where the erase takes out those two characters.
        std::string text = NumberText::Fixed(value, 1) + suffix;
        // Drop a ".0" in front of the suffix.
        if (text.find(".0") != std::string::npos && text.size() >= 3) text.erase(text.size() - 3, 2);
        return text;
    }
    float r = std::nearbyint(number);  // halves to even
    // The tolerance grows with the number: near 500 it is about 0.0005, so 500.0003 counts as
    // whole. The tiny lower bound keeps it above zero, without which the strict comparison would
    // fail for 0 itself.
    float tolerance = std::max(0.000001f * std::max(std::fabs(number), std::fabs(r)),
                               8.0f * std::numeric_limits<float>::denorm_min());
    if (std::fabs(r - number) < tolerance) return NumberText::Fixed(number, 0);
    return NumberText::Fixed(number, 2);
}

// Compares the squared distance, which needs no root. The limit is a distance of about 0.00001, so
// vectors that differ only by small rounding still match.
static bool ContainsWithin(const std::vector<platform::Vec3>& a, const platform::Vec3& v) {
    for (const auto& e : a) {
        platform::Vec3 d = e - v;
        if (d.x * d.x + d.y * d.y + d.z * d.z < 9.9999994e-11f) return true;
    }
    return false;
}

bool TovikExtensions::VX_Vector3Contains(const std::vector<platform::Vec3>& a, const platform::Vec3& v) {
    return ContainsWithin(a, v);
}
// The elements have a z here too, and it counts: two points that differ in z alone are distinct.
bool TovikExtensions::VX_Vector2Contains(const std::vector<platform::Vec3>& a, const platform::Vec3& v) {
    return ContainsWithin(a, v);
}

void TovikExtensions::VX_DestroyChildren(platform::Transform& transform) {
    const auto children = transform.children();  // copy: destruction may edit the list
    for (auto it = children.rbegin(); it != children.rend(); ++it) (*it)->sceneObject().world().Destroy((*it)->sceneObject());
}

// Position and rotation are set in world space but the scale is local, so a parent's scale still
// shows in the result.
void TovikExtensions::VX_ResetTransform(platform::Transform& trans) {
    trans.SetPosition(platform::Vec3(0, 0, 0));
    trans.SetRotation(platform::Quat(1, 0, 0, 0));
    trans.SetLocalScale(platform::Vec3(1, 1, 1));
}

void TovikExtensions::VX_ResetLocalTransform(platform::Transform& trans) {
    trans.SetLocalPosition(platform::Vec3(0, 0, 0));
    trans.SetLocalRotation(platform::Quat(1, 0, 0, 0));
    trans.SetLocalScale(platform::Vec3(1, 1, 1));
}

// Goes depth first, parent before children. It walks the child lists without copying them, so the
// hierarchy must not change during the walk.
void TovikExtensions::VX_SetLayerRecursively(platform::Transform* transform, int layerNumber) {
    if (!transform) return;
    transform->sceneObject().SetLayer(layerNumber);
    for (platform::Transform* child : transform->children()) VX_SetLayerRecursively(child, layerNumber);
}

void TovikExtensions::VX_SetActiveChildren(platform::SceneObject& gameObject, bool boolen) {
    const auto children = gameObject.transform().children();  // copy: activation callbacks may reparent
    for (auto it = children.rbegin(); it != children.rend(); ++it) (*it)->sceneObject().SetActive(boolen);
}

namespace {
// Shrinks to 0.001 and not to a true zero. The old tweens are killed before the new one is made,
// as the kill would otherwise take that one too.
platform::Tween ScaleDown(platform::Transform& t, bool yOnly, float time, bool shouldDestroy, bool shouldKillTweens) {
    if (shouldKillTweens) platform::Tweens::Kill(t, false);
    platform::Tween tween = yOnly ? platform::Tweens::ScaleY(t, 0.001f, time)
                                  : platform::Tweens::Scale(t, platform::Vec3(0.001f), time);
    if (shouldDestroy) {
        // Holds a Ref and not a pointer, since other code may destroy the object before the tween
        // ends; the callback then does nothing.
        platform::Ref<platform::SceneObject> object(&t.sceneObject());
        tween.OnComplete([object] {
            platform::SceneObject* o = object.Get();
            if (!o) return;
            platform::Log::Info("Object " + o->name() + " is destroyed using ObjectScaleToZero()");
            o->world().Destroy(*o);
        });
    }
    return tween;
}
}  // namespace

platform::Tween TovikExtensions::VX_ScaleToZero(platform::Transform& scaleObject, float time, bool shouldDestroy,
                                                bool shouldKillTweens) {
    return ScaleDown(scaleObject, false, time, shouldDestroy, shouldKillTweens);
}

platform::Tween TovikExtensions::VX_ScaleToZeroY(platform::Transform& scaleObject, float time, bool shouldDestroy,
                                                 bool shouldKillTweens) {
    return ScaleDown(scaleObject, true, time, shouldDestroy, shouldKillTweens);
}

platform::Tween TovikExtensions::VX_Bounce(platform::Transform& bounceObject, const platform::Vec3& startScale,
                                           float totalTime, float changeAmount) {
    // Clears running tweens so they can't compete for the scale, then sets startScale so that an
    // interrupted bounce doesn't become the base of the next.
    platform::Tweens::Kill(bounceObject, false);
    bounceObject.SetLocalScale(startScale);
    float half = totalTime / 2;
    // With totalTime 0.4 and changeAmount 1.2 the scale goes to 1.2 times startScale in 0.2
    // seconds, and the delayed second tween brings it back in the next 0.2. The second one is
    // returned, so its end is the end of the whole bounce.
    platform::Tweens::Scale(bounceObject, startScale * changeAmount, half).OnComplete([] { platform::Log::Info("bounce"); });
    return platform::Tweens::Scale(bounceObject, startScale, half).SetDelay(half);
}

platform::Tween TovikExtensions::VX_SetBlendShapeWeight(platform::SkinnedMeshRenderer& skinnedMeshRenderer, int index,
                                                        float endValue, float duration) {
    platform::SkinnedMeshRenderer* mesh = &skinnedMeshRenderer;
    // The lambdas hold the renderer by pointer and the index by value, so they outlast this call
    // but need the renderer to exist whenever they run.
    return platform::Tweens::To(
        skinnedMeshRenderer, [mesh, index] { return mesh->GetBlendShapeWeight(index); },
        [mesh, index](float w) { mesh->SetBlendShapeWeight(index, w); }, endValue, duration);
}

namespace {
void PlayPooled(AudioEvent* currentAudio, const platform::Vec3& position) {
    if (!currentAudio) {
        platform::Log::Error("VX_PlaySound: no sound event given");
        return;
    }
    AudioController* pool = AudioController::instance();
    if (!pool) {
        platform::Log::Error("VX_PlaySound: no AudioController to take a source from; \"" + currentAudio->name() +
                             "\" is not played");
        return;
    }
    platform::AudioSource* source = pool->GetAvailableSource();
    if (!source) return;  // the pool has said why
    // The position is set before the play, because a pooled source may still stand where an
    // earlier sound left it.
    source->transform().SetPosition(position);
    currentAudio->Play(source);
}
}  // namespace

void TovikExtensions::VX_PlaySound(AudioEvent* currentAudio) { PlayPooled(currentAudio, platform::Vec3(0, 0, 0)); }

void TovikExtensions::VX_PlaySoundAtPoint(AudioEvent* currentAudio, const platform::Vec3& position) {
    PlayPooled(currentAudio, position);
}

// Reads the transform's position once, so the sound stays at that point if the object moves on.
void TovikExtensions::VX_PlaySoundAtPoint(AudioEvent* currentAudio, const platform::Transform& transform) {
    PlayPooled(currentAudio, transform.position());
}
