/*
 * Turns a .frag file and its optional JSON description into a Shader, and holds the two built-in
 * shaders. LoadShaderFile stores the GLSL first, then ParseDescription fills in the same object
 * through its public setters, each of which raises version_. The GLSL is only kept as text here;
 * nothing compiles it. Property names are resolved to ShaderProperty ids while the description is
 * applied, so drawing needs no string lookups. Error text grows on the way out: the parser names
 * the JSON path and the loader puts the file name in front.
 */
#include "platform/render/Shader.h"

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/content/AssetLoaderRegistry.h"
#include "platform/content/BuiltinAssets.h"
#include "platform/core/TextFile.h"
#include "platform/render/ShaderProperty.h"

namespace platform {

namespace {

// The normal is normalized again per fragment because interpolation between vertices shortens it.
// Only the colour goes through Shade; alpha is passed on unlit, so light does not change how
// transparent a surface is.
const char* kLitFragment = R"(
void main() {
    vec4 base = texture(uTex, vUv) * vColor;
    fragColor = vec4(Shade(base.rgb, normalize(vNormal)), base.a);
}
)";

const char* kUnlitFragment = R"(
void main() { fragColor = texture(uTex, vUv) * vColor; }
)";

// Shaders are content files, under the content files' size cap.
constexpr std::uintmax_t kMaxShaderBytes = 8 * 1024 * 1024;
bool ReadText(const std::filesystem::path& p, std::string& out, std::string& why) {
    return ReadWholeFile(p, kMaxShaderBytes, "a content file", out, why);
}

// shaders/**/<name>.frag, with its optional <name>.json beside it.
std::unique_ptr<Asset> LoadShaderFile(const std::filesystem::path& file, std::string& error) {
    auto shader = std::make_unique<Shader>();
    std::string glsl, why;
    if (!ReadText(file, glsl, why)) {
        error = "cannot read the shader: " + why;
        return nullptr;
    }
    // A plain text search, meant to catch an empty or wrong file early; GLSL errors do not show at
    // this point.
    if (glsl.find("main") == std::string::npos) {
        error = "the shader has no main()";
        return nullptr;
    }
    shader->SetFragment(std::move(glsl));
    std::filesystem::path description = file;
    description.replace_extension(".json");
    std::string json;
    // Without a description the shader keeps its member defaults: no properties, not blended,
    // single sided. One that exists but cannot be read or parsed fails the whole load.
    if (std::filesystem::exists(description)) {
        if (!ReadText(description, json, why)) {
            error = description.filename().string() + ": cannot read the shader's description: " + why;
            return nullptr;
        }
        // A failed parse may leave the shader half filled; that does no harm here, as the
        // unique_ptr drops it on return. The final message reads like "Fill.json:
        // /properties/1/type: unknown type ...".
        if (!Shader::ParseDescription(json, *shader, error)) {
            error = description.filename().string() + ": " + error;
            return nullptr;
        }
    }
    return shader;
}

PR_REGISTER_ASSET_LOADER(ShaderFile, "shaders", ".frag", "Shader", &LoadShaderFile);

// Runs during static initialization; the returned true only gives the constant a value. The order
// against other files does not matter for the shaders themselves: Lit() and Unlit() build their
// static on first call, from string pointers that are constant-initialized.
[[maybe_unused]] const bool kBuiltinsRegistered = [] {
    BuiltinAssets::Register(Shader::Lit());
    BuiltinAssets::Register(Shader::Unlit());
    return true;
}();

// Takes three or four numbers, without limiting their range. Alpha starts at 1, so [1, 0.5, 0]
// becomes (1, 0.5, 0, 1). `out` is written only once every element has proved to be a number.
bool ReadColor(const nlohmann::json& v, Color& out) {
    if (!v.is_array() || v.size() < 3 || v.size() > 4) return false;
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number()) return false;
        c[i] = v[i].get<float>();
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

}  // namespace

Shader::Shader(std::string name, std::string fragment) : fragment_(std::move(fragment)) { SetName(std::move(name)); }

// Counts up from 1, so the first shader made gets serial 1. The counter is a function-local static
// because shaders are already constructed during static initialization.
uint32_t Shader::NextSerial() {
    static uint32_t next = 0;
    return ++next;
}

Shader& Shader::Lit() {
    static Shader s("Lit", kLitFragment);
    return s;
}

Shader& Shader::Unlit() {
    static Shader s("Unlit", kUnlitFragment);
    return s;
}

// The pointer goes into properties_, so a later AddProperty may invalidate it.
const Shader::Property* Shader::FindProperty(const std::string& name) const {
    for (const Property& p : properties_)
        if (p.name == name) return &p;
    return nullptr;
}

// The fed properties are remembered by index, not by pointer, since push_back may move the
// vector's elements. The index is the size before the push: with two properties present, the new
// one is 2. When several properties use the same feed, the last one added wins. Names are not
// checked for duplicates, and FindProperty returns the first match.
void Shader::AddProperty(Property p) {
    ++version_;
    int index = static_cast<int>(properties_.size());
    if (p.feed == Feed::Param) {
        param_ = index;
        paramId_ = ShaderProperty::Id(p.name);
    }
    if (p.feed == Feed::Color2) {
        color2_ = index;
        color2Id_ = ShaderProperty::Id(p.name);
    }
    properties_.push_back(std::move(p));
}

void Shader::SetBlobs(Blobs b) {
    ++version_;
    // The ids must be taken before the move below, which leaves the strings of `b` unspecified.
    blobIds_[0] = ShaderProperty::Id(b.positions);
    blobIds_[1] = ShaderProperty::Id(b.sizes);
    blobIds_[2] = ShaderProperty::Id(b.count);
    blobs_ = std::move(b);
}

// Settings are applied to `out` as they are met, so on false it may hold part of the description
// and should be discarded. An empty object is valid and changes nothing. Unknown keys are errors
// at both the top level and inside a property, so a misspelled key is reported instead of silently
// ignored.
bool Shader::ParseDescription(const std::string& text, Shader& out, std::string& error) {
    using nlohmann::json;
    // With the last argument false, malformed JSON gives a discarded value instead of throwing,
    // and is then reported like any other bad input.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "expected a JSON object";
        return false;
    }
    static const std::map<std::string, PropertyType> types = {{"float", PropertyType::Float},
                                                              {"color", PropertyType::Color},
                                                              {"texture", PropertyType::Texture},
                                                              {"floatArray", PropertyType::FloatArray},
                                                              {"vectorArray", PropertyType::VectorArray}};
    static const std::map<std::string, Feed> feeds = {{"param", Feed::Param}, {"color2", Feed::Color2}};
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& key = it.key();
        const json& v = it.value();
        if (key == "blended" || key == "doubleSided" || key == "objectSpace") {
            if (!v.is_boolean()) {
                error = "/" + key + ": expected true or false";
                return false;
            }
            bool b = v.get<bool>();
            if (key == "blended") out.SetBlended(b);
            else if (key == "doubleSided") out.SetDoubleSided(b);
            else out.SetObjectSpace(b);
        } else if (key == "blobs") {
            Blobs b;
            // All three names are required; the first one missing or not a string ends the parse
            // before SetBlobs is called.
            for (auto [field, target] : {std::pair{"positions", &b.positions}, {"sizes", &b.sizes}, {"count", &b.count}}) {
                auto f = v.is_object() ? v.find(field) : v.end();
                if (!v.is_object() || f == v.end() || !f->is_string()) {
                    error = std::string("/blobs/") + field + ": expected the name of a property";
                    return false;
                }
                *target = f->get<std::string>();
            }
            out.SetBlobs(std::move(b));
        } else if (key == "properties") {
            if (!v.is_array()) {
                error = "/properties: expected a list";
                return false;
            }
            for (size_t i = 0; i < v.size(); ++i) {
                const json& p = v[i];
                std::string at = "/properties/" + std::to_string(i);
                if (!p.is_object() || !p.contains("name") || !p["name"].is_string() || !p.contains("type") ||
                    !p["type"].is_string()) {
                    error = at + ": expected {\"name\": ..., \"type\": ...}";
                    return false;
                }
                Property prop;
                prop.name = p["name"].get<std::string>();
                // The type is settled before the other keys are visited, because both "default"
                // and "feeds" are checked against it, wherever "type" stands in the file.
                auto type = types.find(p["type"].get<std::string>());
                if (type == types.end()) {
                    error = at + "/type: unknown type \"" + p["type"].get<std::string>() +
                            "\" (float, color, texture, floatArray, vectorArray)";
                    return false;
                }
                prop.type = type->second;
                for (auto f = p.begin(); f != p.end(); ++f) {
                    if (f.key() == "name" || f.key() == "type") continue;
                    if (f.key() == "default") {
                        // Only floats and colours can have a default. For a texture or an array
                        // `ok` stays false whatever the value, so the key itself is rejected. A
                        // colour without a default leaves defaultColor unset.
                        bool ok = prop.type == PropertyType::Float && f->is_number();
                        if (ok) prop.defaultFloat = f->get<float>();
                        Color c;
                        if (prop.type == PropertyType::Color && ReadColor(*f, c)) {
                            prop.defaultColor = c;
                            ok = true;
                        }
                        if (!ok) {
                            error = at + "/default: expected a " + p["type"].get<std::string>();
                            return false;
                        }
                    } else if (f.key() == "feeds") {
                        auto feed = f->is_string() ? feeds.find(f->get<std::string>()) : feeds.end();
                        // Each feed takes one type: "param" needs a float and "color2" a colour. A
                        // float with "feeds": "color2" therefore fails just as an unknown feed
                        // name does.
                        bool fits = feed != feeds.end() &&
                                    (feed->second == Feed::Param ? prop.type == PropertyType::Float
                                                                 : prop.type == PropertyType::Color);
                        if (!fits) {
                            error = at + "/feeds: expected \"param\" (a float) or \"color2\" (a color)";
                            return false;
                        }
                        prop.feed = feed->second;
                    } else {
                        error = at + ": unknown key \"" + f.key() + "\" (name, type, default, feeds)";
                        return false;
                    }
                }
                // Added only after all its keys have passed, since AddProperty reads the feed and
                // the name to set up the indices and ids.
                out.AddProperty(std::move(prop));
            }
        } else {
            error = "unknown key \"" + key + "\" (properties, blended, doubleSided, objectSpace, blobs)";
            return false;
        }
    }
    return true;
}

}  // namespace platform
