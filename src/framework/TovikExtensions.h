#pragma once
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "framework/NumberText.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/motion/Tween.h"

namespace platform {
class SkinnedMeshRenderer;
class Transform;
}  // namespace platform
class AudioEvent;

// The studio's small helpers on objects, transforms, collections and numbers.
struct TovikExtensions {
    // The value's text, as the log and the UI write it (floats in their shortest form).
    template <class T>
    static std::string VX_ToText(const T& value) {
        if constexpr (std::is_same_v<T, bool>) return value ? "True" : "False";
        else if constexpr (std::is_floating_point_v<T>) return NumberText::Default(static_cast<float>(value));
        else if constexpr (std::is_arithmetic_v<T>) return std::to_string(value);
        else if constexpr (std::is_convertible_v<const T&, std::string_view>) return std::string(std::string_view(value));
        else if constexpr (requires { value.name(); }) return std::string(value.name());
        else static_assert(sizeof(T) == 0, "no text for this type");
    }

    // Writes the value's text to the log; a scene object by its name (the log keeps no context object).
    template <class T>
    static void VX_Print(const T& obj) {
        if constexpr (std::is_base_of_v<platform::SceneObject, T>) platform::Log::Info(obj.name());
        else platform::Log::Info(VX_ToText(obj));
    }

    // Destroys the scene object of every child, from the last child to the first (at the end of the frame).
    static void VX_DestroyChildren(platform::Transform& transform);
    // World position origin, world rotation identity, local scale one.
    static void VX_ResetTransform(platform::Transform& trans);
    // Local position origin, local rotation identity, local scale one.
    static void VX_ResetLocalTransform(platform::Transform& trans);
    // The layer of the object and of every descendant, inactive ones included. Nothing for no transform.
    static void VX_SetLayerRecursively(platform::Transform* transform, int layerNumber);
    // (De)activates every direct child, from the last to the first.
    static void VX_SetActiveChildren(platform::SceneObject& gameObject, bool boolen);

    // An element at a uniformly random index. An empty list has none: logged, and a default value returned.
    template <class T>
    static T VX_GetRandomItem(const std::vector<T>& list, platform::Random& random) {
        if (list.empty()) {
            platform::Log::Error("VX_GetRandomItem: the list is empty");
            return T{};
        }
        return list[static_cast<size_t>(random.Range(0, static_cast<int>(list.size())))];
    }

    template <class T>
    static T& VX_GetOrAddComponent(platform::SceneObject& gameObject) {
        if (T* t = gameObject.GetComponent<T>()) return *t;
        return gameObject.AddComponent<T>();
    }

    // Whether some element compares equal to `member`; stops at the first match.
    template <class C, class U>
    static bool VX_Contains(const C& array, const U& member) {
        for (const auto& e : array)
            if (e == member) return true;
        return false;
    }

    // One log line: every element's text followed by ", " (1, 2, 3 gives "1, 2, 3, ").
    template <class C>
    static void VX_PrintArray(const C& array) {
        std::string line;
        for (const auto& e : array) line += VX_ToText(e) + ", ";
        platform::Log::Info(line);
    }

    // Scales the object down to 0.001 over `time`; with shouldDestroy the object is then destroyed (and logged).
    // shouldKillTweens first kills the tweens running on it, without completing them.
    static platform::Tween VX_ScaleToZero(platform::Transform& scaleObject, float time = 0.3f, bool shouldDestroy = false,
                                          bool shouldKillTweens = false);
    // The same on the Y scale alone.
    static platform::Tween VX_ScaleToZeroY(platform::Transform& scaleObject, float time = 0.3f, bool shouldDestroy = false,
                                           bool shouldKillTweens = false);
    // Grows the object from startScale by changeAmount in half the time and shrinks it back in the other half.
    // Returns the shrinking tween; a bounce started again restarts from startScale.
    static platform::Tween VX_Bounce(platform::Transform& bounceObject, const platform::Vec3& startScale,
                                     float totalTime = 0.2f, float changeAmount = 1.1f);
    // Tweens a blend shape's weight from its current value.
    static platform::Tween VX_SetBlendShapeWeight(platform::SkinnedMeshRenderer& skinnedMeshRenderer, int index,
                                                  float endValue, float duration);

    // Plays the sound on a free source of the audio pool, placed at the origin, a point or a transform's position.
    static void VX_PlaySound(AudioEvent* currentAudio);
    static void VX_PlaySoundAtPoint(AudioEvent* currentAudio, const platform::Vec3& position);
    static void VX_PlaySoundAtPoint(AudioEvent* currentAudio, const platform::Transform& transform);

    // Currency text: K, M and B suffixes from a thousand up; below that whole numbers or two decimals.
    static std::string VX_ConvertNumberToString(float number, bool isUI = false);
    static bool VX_Vector3Contains(const std::vector<platform::Vec3>& tmpArray, const platform::Vec3& tmpVector);
    static bool VX_Vector2Contains(const std::vector<platform::Vec3>& tmpArray, const platform::Vec3& tmpVector);
};
