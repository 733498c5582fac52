#pragma once
// Named values a shader reads: floats, colours/vectors, textures with offset and scale, and arrays (the metaball
// feed). Shared by materials and per-renderer property blocks.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/ShaderProperty.h"

namespace platform {

class Texture2D;

class ShaderProperties {
public:
    ShaderProperties() = default;
    ShaderProperties(const ShaderProperties&) = default;
    // Assigning counts as a change of the values assigned to (see version()).
    ShaderProperties& operator=(const ShaderProperties& o);
    struct TextureSlot {
        Texture2D* texture = nullptr;
        Vec2 offset{0};
        Vec2 scale{1};
    };

    bool HasFloat(int id) const { return FindIn(floats_, id) != nullptr; }
    bool HasColor(int id) const { return FindIn(colors_, id) != nullptr; }
    bool HasTexture(int id) const { return FindIn(textures_, id) != nullptr; }
    bool empty() const {
        return floats_.empty() && colors_.empty() && textures_.empty() && floatArrays_.empty() && vectorArrays_.empty();
    }
    void Clear();

    float GetFloat(int id, float fallback = 0) const;
    void SetFloat(int id, float v);
    Color GetColor(int id, Color fallback = Color::White()) const;
    void SetColor(int id, Color c);
    Vec4 GetVector(int id) const { return GetColor(id, Color(0, 0, 0, 0)).ToVec4(); }
    void SetVector(int id, Vec4 v) { SetColor(id, Color(v.x, v.y, v.z, v.w)); }
    const TextureSlot* GetTextureSlot(int id) const { return FindIn(textures_, id); }
    TextureSlot& TextureSlotFor(int id);
    const std::vector<float>* GetFloatArray(int id) const { return FindIn(floatArrays_, id); }
    void SetFloatArray(int id, const float* values, size_t count);
    const std::vector<Vec4>* GetVectorArray(int id) const { return FindIn(vectorArrays_, id); }
    void SetVectorArray(int id, const Vec4* values, size_t count);

    // Values of `other` override or add to these.
    void OverlayFrom(const ShaderProperties& other);

    template <class T>
    struct Entry {
        int id;
        T value;
    };
    const std::vector<Entry<float>>& floats() const { return floats_; }
    const std::vector<Entry<Color>>& colors() const { return colors_; }
    const std::vector<Entry<TextureSlot>>& textures() const { return textures_; }

    // Moves on every change (handing out a texture slot to write counts as one): what the frame builder keeps a
    // renderer's draws by. Never goes back, assignments included.
    uint64_t version() const { return version_; }

private:
    template <class T>
    static const T* FindIn(const std::vector<Entry<T>>& v, int id) {
        for (const auto& e : v)
            if (e.id == id) return &e.value;
        return nullptr;
    }
    template <class T>
    static T& Slot(std::vector<Entry<T>>& v, int id) {
        for (auto& e : v)
            if (e.id == id) return e.value;
        v.push_back({id, T{}});
        return v.back().value;
    }

    std::vector<Entry<float>> floats_;
    std::vector<Entry<Color>> colors_;
    std::vector<Entry<TextureSlot>> textures_;
    std::vector<Entry<std::vector<float>>> floatArrays_;
    std::vector<Entry<std::vector<Vec4>>> vectorArrays_;
    uint64_t version_ = 0;
};

}  // namespace platform
