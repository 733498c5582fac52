#pragma once
// A material: the shader to draw with and its named properties. Assets are shared; a renderer's `material()` is
// its own copy, so changing it leaves the asset and every other renderer as they were.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Fields.h"
#include "platform/render/Shader.h"
#include "platform/render/ShaderProperties.h"

namespace platform {

class Texture2D;

class Material : public Asset {
public:
    static constexpr const char* kAssetClass = "Material";
    const char* AssetClass() const override { return kAssetClass; }
    // Content: {"class": "Material", "fields": {"shader": "Fill", "color": [1, 1, 1, 1],   (a Shader asset's name)
    //   "mainTexture": "BandStripes", "mainTextureScale": [1, 4], "transparent": false,
    //   "floats": [{"name": "_Fill_Rate", "value": 0}], "colors": [{"name": "_Fill_Color", "value": [1, 0, 0, 1]}]}}
    void Fields(FieldVisitor& f) override;

    Material();
    explicit Material(Shader& shader, Color color = Color::White());
    Material(const Material& other);
    Material& operator=(const Material& other);
    ~Material() override;

    // Never null: Lit unless set.
    const Shader& shader() const { return shader_ ? *shader_ : Shader::Lit(); }
    void SetShader(Shader& s) {
        shader_ = &s;
        ++version_;
    }
    bool transparent() const { return transparent_; }
    void SetTransparent(bool t) {
        transparent_ = t;
        ++version_;
    }
    bool doubleSided() const { return doubleSided_; }
    void SetDoubleSided(bool d) {
        doubleSided_ = d;
        ++version_;
    }

    Color color() const { return props_.GetColor(ShaderProperty::kColor); }
    void SetColor(Color c) { props_.SetColor(ShaderProperty::kColor, c); }
    Texture2D* mainTexture() const;
    void SetMainTexture(Texture2D* t) { props_.TextureSlotFor(ShaderProperty::kMainTex).texture = t; }
    Vec2 mainTextureOffset() const { return GetTextureOffset(ShaderProperty::kMainTex); }
    void SetMainTextureOffset(Vec2 o) { SetTextureOffset(ShaderProperty::kMainTex, o); }
    Vec2 mainTextureScale() const { return GetTextureScale(ShaderProperty::kMainTex); }
    void SetMainTextureScale(Vec2 s) { SetTextureScale(ShaderProperty::kMainTex, s); }

    bool HasProperty(std::string_view name) const;
    float GetFloat(std::string_view name) const { return props_.GetFloat(ShaderProperty::Id(name)); }
    void SetFloat(std::string_view name, float v) { props_.SetFloat(ShaderProperty::Id(name), v); }
    int GetInt(std::string_view name) const { return static_cast<int>(GetFloat(name)); }
    void SetInt(std::string_view name, int v) { SetFloat(name, static_cast<float>(v)); }
    Color GetColor(std::string_view name) const { return props_.GetColor(ShaderProperty::Id(name)); }
    void SetColor(std::string_view name, Color c) { props_.SetColor(ShaderProperty::Id(name), c); }
    Texture2D* GetTexture(std::string_view name) const;
    void SetTexture(std::string_view name, Texture2D* t) { props_.TextureSlotFor(ShaderProperty::Id(name)).texture = t; }
    Vec2 GetTextureOffset(std::string_view name) const { return GetTextureOffset(ShaderProperty::Id(name)); }
    void SetTextureOffset(std::string_view name, Vec2 o) { SetTextureOffset(ShaderProperty::Id(name), o); }
    Vec2 GetTextureScale(std::string_view name) const { return GetTextureScale(ShaderProperty::Id(name)); }
    void SetTextureScale(std::string_view name, Vec2 s) { SetTextureScale(ShaderProperty::Id(name), s); }
    Vec2 GetTextureOffset(int id) const;
    void SetTextureOffset(int id, Vec2 o) { props_.TextureSlotFor(id).offset = o; }
    Vec2 GetTextureScale(int id) const;
    void SetTextureScale(int id, Vec2 s) { props_.TextureSlotFor(id).scale = s; }

    const ShaderProperties& properties() const { return props_; }
    ShaderProperties& properties() {
        ++version_;
        return props_;
    }

    // Unique per material object (copies get their own). With version(), which moves on every change of the
    // shader, the flags or the properties and never goes back, it tells the frame builder what it may keep.
    uint64_t serial() const { return serial_; }
    uint64_t version() const { return version_ + props_.version(); }

    // Built-in default for renderers without a material: white, lit.
    static const Material& Default();

    struct FloatField {
        std::string name;
        float value = 0;
        void Fields(FieldVisitor& f);
    };
    struct ColorField {
        std::string name;
        Color value = Color::White();
        void Fields(FieldVisitor& f);
    };
    struct TextureField {
        std::string name;
        Texture2D* texture = nullptr;
        Vec2 offset{0};
        Vec2 scale{1};
        void Fields(FieldVisitor& f);
    };

private:
    Shader* shader_ = &Shader::Lit();
    bool transparent_ = false;
    bool doubleSided_ = false;
    ShaderProperties props_;
    uint64_t serial_;
    uint64_t version_ = 0;
};

}  // namespace platform
