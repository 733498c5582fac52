/*
 * Gives the id-based ShaderProperties store an interface by name: each call turns the name into an
 * id and forwards it to the base class. Values set here therefore sit under the same ids as a
 * material's.
 */
#pragma once
#include <string_view>

#include "platform/render/ShaderProperties.h"

namespace platform {

// Values for one renderer that override its materials' without copying them (the metaball feed uses this).
class MaterialPropertyBlock : public ShaderProperties {
public:
    // The base call must be qualified, because the methods declared here hide the base overloads
    // of the same name.
    void SetFloat(std::string_view name, float v) { ShaderProperties::SetFloat(ShaderProperty::Id(name), v); }
    // Ints are stored as floats, so they are exact only up to 16777216 in magnitude.
    void SetInt(std::string_view name, int v) { SetFloat(name, static_cast<float>(v)); }
    void SetColor(std::string_view name, Color c) { ShaderProperties::SetColor(ShaderProperty::Id(name), c); }
    void SetVector(std::string_view name, Vec4 v) { ShaderProperties::SetVector(ShaderProperty::Id(name), v); }
    void SetFloatArray(std::string_view name, const float* v, size_t n) {
        ShaderProperties::SetFloatArray(ShaderProperty::Id(name), v, n);
    }
    void SetVectorArray(std::string_view name, const Vec4* v, size_t n) {
        ShaderProperties::SetVectorArray(ShaderProperty::Id(name), v, n);
    }
    float GetFloat(std::string_view name) const { return ShaderProperties::GetFloat(ShaderProperty::Id(name)); }
    // The cast drops any fraction: a stored 2.9 reads as 2.
    int GetInt(std::string_view name) const { return static_cast<int>(GetFloat(name)); }
    Color GetColor(std::string_view name) const { return ShaderProperties::GetColor(ShaderProperty::Id(name)); }
    const std::vector<float>* GetFloatArray(std::string_view name) const {
        return ShaderProperties::GetFloatArray(ShaderProperty::Id(name));
    }
    const std::vector<Vec4>* GetVectorArray(std::string_view name) const {
        return ShaderProperties::GetVectorArray(ShaderProperty::Id(name));
    }
};

}  // namespace platform
