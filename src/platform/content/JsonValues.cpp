/*
 * Turns single JSON values into C++ types, checking kind and range first. The output is written
 * only once the whole value has passed, so after an error the caller's earlier value or default
 * remains. ReadVec3 and the array form of ReadColor go through ReadFloats, which reads its
 * elements with ReadFloat.
 */
#include "platform/content/JsonValues.h"

#include <cfloat>
#include <climits>
#include <cmath>

namespace platform::content {

std::string ReadInt(const Json& v, int& out) {
    if (v.is_number_unsigned()) {
        // Unsigned comes first: is_number_integer is true for these too, and 18446744073709551615
        // read as int64_t would turn into -1 and pass the range test.
        auto u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(INT_MAX)) return "integer out of range";
        out = static_cast<int>(u);
        return {};
    }
    if (v.is_number_integer()) {
        auto i = v.get<int64_t>();
        if (i < INT_MIN || i > INT_MAX) return "integer out of range";
        out = static_cast<int>(i);
        return {};
    }
    return std::string("expected an integer, got ") + KindOf(v);
}

std::string ReadFloat(const Json& v, float& out) {
    if (!v.is_number()) return std::string("expected a number, got ") + KindOf(v);
    double d = v.get<double>();
    // Tested as a double, because converting 1e39 to float first would be undefined behaviour.
    if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) return "number out of range";
    out = static_cast<float>(d);
    return {};
}

std::string ReadBool(const Json& v, bool& out) {
    if (!v.is_boolean()) return std::string("expected true or false, got ") + KindOf(v);
    out = v.get<bool>();
    return {};
}

std::string ReadString(const Json& v, std::string& out) {
    if (!v.is_string()) return std::string("expected a string, got ") + KindOf(v);
    out = v.get<std::string>();
    return {};
}

std::string ReadFloats(const Json& v, float* out, int count) {
    const std::string expected = "expected an array of " + std::to_string(count) + " numbers";
    if (!v.is_array() || v.size() != static_cast<size_t>(count)) return expected;
    // count may be at most 4, the size of tmp. The copy to out waits until each element has been
    // read.
    float tmp[4] = {0, 0, 0, 0};
    for (int i = 0; i < count; ++i)
        if (!ReadFloat(v[static_cast<size_t>(i)], tmp[i]).empty()) return expected;
    for (int i = 0; i < count; ++i) out[i] = tmp[i];
    return {};
}

std::string ReadVec3(const Json& v, Vec3& out) {
    float f[3] = {0, 0, 0};
    std::string e = ReadFloats(v, f, 3);
    if (e.empty()) out = Vec3(f[0], f[1], f[2]);
    return e;
}

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

std::string ReadColor(const Json& v, Color& out) {
    const char* expected = "expected [r, g, b], [r, g, b, a] or \"#RRGGBB\" / \"#RRGGBBAA\"";
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return expected;
        float c[4] = {0, 0, 0, 1};
        // Each pair of digits fills one channel: "#FF8000" gives 1, 128/255 (about 0.5) and 0, and
        // alpha keeps its default of 1. The size test above ensures that s[i + 1] exists.
        for (size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
            int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
            if (hi < 0 || lo < 0) return expected;
            c[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        out = Color(c[0], c[1], c[2], c[3]);
        return {};
    }
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        float c[4] = {0, 0, 0, 1};
        // Array channels are taken as written, with no division by 255.
        if (!ReadFloats(v, c, static_cast<int>(v.size())).empty()) return expected;
        out = Color(c[0], c[1], c[2], c[3]);
        return {};
    }
    return expected;
}

}  // namespace platform::content
