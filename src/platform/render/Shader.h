#pragma once
// A surface shader: the GLSL of its fragment stage and the material properties it reads. The engine has two of its
// own, Lit and Unlit; a game adds more as files of its content,
//   shaders/**/<name>.frag   the fragment stage's main(), after the engine's common part (see GlShaderSource.cpp)
//   shaders/**/<name>.json   optional: what it reads and how it is drawn
//     {"properties": [{"name": "_Fill_Rate", "type": "float", "default": 0, "feeds": "param"},
//                     {"name": "_Fill_Color", "type": "color", "default": [1, 1, 1, 1], "feeds": "color2"}],
//      "blended": false, "doubleSided": false, "objectSpace": true,
//      "blobs": {"positions": "_ParticlesPos", "sizes": "_ParticlesSize", "count": "_NumParticles"}}
// and materials name it ("shader": "Fill"). Adding one edits nothing of the engine.
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Math.h"

namespace platform {

class Shader : public Asset {
public:
    static constexpr const char* kAssetClass = "Shader";
    const char* AssetClass() const override { return kAssetClass; }

    enum class PropertyType { Float, Color, Texture, FloatArray, VectorArray };
    // Where a property reaches the GLSL: the per-draw vParams.x, the second colour vColor2, or only by name (the
    // main texture's offset and scale always reach vUv; blob arrays reach uBlobs).
    enum class Feed { None, Param, Color2 };
    struct Property {
        std::string name;
        PropertyType type = PropertyType::Float;
        float defaultFloat = 0;
        // Unset: a colour property falls back to the material's main colour.
        std::optional<Color> defaultColor;
        Feed feed = Feed::None;
    };
    // Names of the properties a blob-summing shader reads its blobs from.
    struct Blobs {
        std::string positions, sizes, count;
    };

    Shader() = default;
    Shader(std::string name, std::string fragment);

    // The engine's own: soft light with sky/ground ambient; texture times colour.
    static Shader& Lit();
    static Shader& Unlit();

    // Parses the property list and flags of a shader's JSON file into `out`; false with `error` naming the key.
    static bool ParseDescription(const std::string& json, Shader& out, std::string& error);

    const std::string& fragment() const { return fragment_; }
    const std::vector<Property>& properties() const { return properties_; }
    const Property* FindProperty(const std::string& name) const;
    // The property fed into vParams.x / vColor2, if any.
    const Property* paramProperty() const { return param_ >= 0 ? &properties_[size_t(param_)] : nullptr; }
    const Property* color2Property() const { return color2_ >= 0 ? &properties_[size_t(color2_)] : nullptr; }
    // Their property ids (ShaderProperty::Id of the names), looked up once: frames read them for every draw.
    int paramPropertyId() const { return paramId_; }
    int color2PropertyId() const { return color2Id_; }

    // Always drawn alpha blended (glass, liquids drawn as blobs).
    bool blended() const { return blended_; }
    bool doubleSided() const { return doubleSided_; }
    // Reads object-space positions and bounds (fill levels): never merged into pre-transformed batches.
    bool objectSpace() const { return objectSpace_; }
    const std::optional<Blobs>& blobs() const { return blobs_; }
    // The ids of the blob names (positions, sizes, count), when the shader sums blobs.
    const int* blobIds() const { return blobs_ ? blobIds_ : nullptr; }
    // A particle renderer whose material's shader sums blobs is drawn as one camera-facing sheet.
    bool sumsBlobs() const { return blobs_.has_value(); }

    // Process-unique, for backends that cache a compiled program per shader.
    uint32_t serial() const { return serial_; }
    // Moves whenever a setter changes how the shader draws.
    uint32_t version() const { return version_; }

    void SetFragment(std::string glsl) {
        fragment_ = std::move(glsl);
        ++version_;
    }
    void AddProperty(Property p);
    void SetBlended(bool b) {
        blended_ = b;
        ++version_;
    }
    void SetDoubleSided(bool d) {
        doubleSided_ = d;
        ++version_;
    }
    void SetObjectSpace(bool o) {
        objectSpace_ = o;
        ++version_;
    }
    void SetBlobs(Blobs b);

private:
    std::string fragment_;
    std::vector<Property> properties_;
    int param_ = -1, color2_ = -1;
    int paramId_ = -1, color2Id_ = -1;
    int blobIds_[3] = {-1, -1, -1};
    bool blended_ = false, doubleSided_ = false, objectSpace_ = false;
    std::optional<Blobs> blobs_;
    uint32_t serial_ = NextSerial();
    uint32_t version_ = 0;
    static uint32_t NextSerial();
};

}  // namespace platform
