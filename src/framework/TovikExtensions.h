#pragma once
#include <string>
#include <vector>

#include "platform/core/Math.h"

// The studio's small helpers on objects, transforms, collections and numbers.
struct TovikExtensions {
    // Currency text: K, M and B suffixes from a thousand up; below that whole numbers or two decimals.
    static std::string VX_ConvertNumberToString(float number, bool isUI = false);
    static bool VX_Vector3Contains(const std::vector<platform::Vec3>& tmpArray, const platform::Vec3& tmpVector);
    static bool VX_Vector2Contains(const std::vector<platform::Vec3>& tmpArray, const platform::Vec3& tmpVector);
};
