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

namespace platform {
class Transform;
}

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

    // Currency text: K, M and B suffixes from a thousand up; below that whole numbers or two decimals.
    static std::string VX_ConvertNumberToString(float number, bool isUI = false);
    static bool VX_Vector3Contains(const std::vector<platform::Vec3>& tmpArray, const platform::Vec3& tmpVector);
    static bool VX_Vector2Contains(const std::vector<platform::Vec3>& tmpArray, const platform::Vec3& tmpVector);
};
