#pragma once
// Internal to the content module: typed reads of single JSON values. Each returns an empty text when the value was
// read, otherwise what was expected.
#include <string>

#include "platform/content/JsonText.h"
#include "platform/core/Math.h"

namespace platform::content {

std::string ReadInt(const Json& v, int& out);
std::string ReadFloat(const Json& v, float& out);
std::string ReadBool(const Json& v, bool& out);
std::string ReadString(const Json& v, std::string& out);
// [x, y], [x, y, z], [x, y, z, w]
std::string ReadFloats(const Json& v, float* out, int count);
std::string ReadVec3(const Json& v, Vec3& out);
// [r, g, b], [r, g, b, a] or "#RRGGBB" / "#RRGGBBAA"
std::string ReadColor(const Json& v, Color& out);

}  // namespace platform::content
