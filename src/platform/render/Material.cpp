/*
 * Keeps a material's shader, flags and named properties, and moves them to and from content
 * through a FieldVisitor. Names become ids through ShaderProperty, and the values live in props_,
 * so the main colour and texture are ordinary entries under fixed ids. Identity is the pair of
 * serial and version: a new object takes a new serial, while a change to an existing one moves its
 * version.
 */
#include "platform/render/Material.h"

#include "platform/core/Registry.h"
#include "platform/render/RenderSerial.h"
#include "platform/render/Texture2D.h"

namespace platform {

PR_REGISTER_ASSET(Material);

void Material::FloatField::Fields(FieldVisitor& f) {
    f("name", name);
    f("value", value);
}
void Material::ColorField::Fields(FieldVisitor& f) {
    f("name", name);
    f("value", value);
}
void Material::TextureField::Fields(FieldVisitor& f) {
    f("name", name);
    f("texture", texture);
    f("offset", offset);
    f("scale", scale);
}

// Works in both directions: the properties are copied into local lists, the visitor reads or
// overwrites these, and props_ is then rebuilt from the result.
void Material::Fields(FieldVisitor& f) {
    // The properties are shown as plain lists; the main colour and texture get their own fields.
    Color c = color();
    Texture2D* tex = mainTexture();
    Vec2 offset = mainTextureOffset(), scale = mainTextureScale();
    std::vector<FloatField> floats;
    std::vector<ColorField> colors;
    std::vector<TextureField> textures;
    for (const auto& e : props_.floats()) floats.push_back({ShaderProperty::Name(e.id), e.value});
    // Listing the main colour here as well would let the old entry overwrite an edited `c`, since
    // the lists are applied after it.
    for (const auto& e : props_.colors())
        if (e.id != ShaderProperty::kColor) colors.push_back({ShaderProperty::Name(e.id), e.value});
    for (const auto& e : props_.textures())
        if (e.id != ShaderProperty::kMainTex)
            textures.push_back({ShaderProperty::Name(e.id), e.value.texture, e.value.offset, e.value.scale});

    f("shader", shader_);
    if (!shader_) shader_ = &Shader::Lit();
    f("color", c);
    f("mainTexture", tex);
    f("mainTextureOffset", offset);
    f("mainTextureScale", scale);
    f("transparent", transparent_);
    f("doubleSided", doubleSided_);
    f("floats", floats);
    f("colors", colors);
    f("textures", textures);

    props_.Clear();
    SetColor(c);
    ShaderProperties::TextureSlot& main = props_.TextureSlotFor(ShaderProperty::kMainTex);
    // Written even when the texture is null, so that offset and scale are kept.
    main = {tex, offset, scale};
    for (const FloatField& e : floats)
        if (!e.name.empty()) SetFloat(e.name, e.value);
    for (const ColorField& e : colors)
        if (!e.name.empty()) SetColor(e.name, e.value);
    for (const TextureField& e : textures)
        if (!e.name.empty()) props_.TextureSlotFor(ShaderProperty::Id(e.name)) = {e.texture, e.offset, e.scale};
}

Material::Material() : serial_(NextRenderSerial()) { SetColor(Color::White()); }
Material::Material(Shader& shader, Color color) : shader_(&shader), serial_(NextRenderSerial()) { SetColor(color); }
Material::Material(const Material& o)
    : Asset(o),
      shader_(o.shader_),
      transparent_(o.transparent_),
      doubleSided_(o.doubleSided_),
      props_(o.props_),
      serial_(NextRenderSerial()),
      version_(o.version_) {}
// The serial stays, so the version has to move on instead of being copied: taking over a lower
// number could repeat a serial and version pair that already stood for other contents.
Material& Material::operator=(const Material& o) {
    if (this == &o) return *this;
    Asset::operator=(o);
    shader_ = o.shader_;
    transparent_ = o.transparent_;
    doubleSided_ = o.doubleSided_;
    props_ = o.props_;  // its version moves on by itself
    ++version_;
    return *this;
}
Material::~Material() = default;

Texture2D* Material::mainTexture() const {
    const auto* s = props_.GetTextureSlot(ShaderProperty::kMainTex);
    return s ? s->texture : nullptr;
}

Texture2D* Material::GetTexture(std::string_view name) const {
    const auto* s = props_.GetTextureSlot(ShaderProperty::Id(name));
    return s ? s->texture : nullptr;
}

// A missing slot reads as offset 0 and, below, scale 1, which leaves texture coordinates
// unchanged.
Vec2 Material::GetTextureOffset(int id) const {
    const auto* s = props_.GetTextureSlot(id);
    return s ? s->offset : Vec2(0);
}
Vec2 Material::GetTextureScale(int id) const {
    const auto* s = props_.GetTextureSlot(id);
    return s ? s->scale : Vec2(1);
}

bool Material::HasProperty(std::string_view name) const {
    int id = ShaderProperty::Id(name);
    return props_.HasFloat(id) || props_.HasColor(id) || props_.HasTexture(id);
}

const Material& Material::Default() {
    static const Material m(Shader::Lit(), Color::White());
    return m;
}

}  // namespace platform
