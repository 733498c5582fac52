#pragma once
// Internal to the content module: writes declared fields (FieldVisitor) into a JSON object, for dumps.
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/Fields.h"

namespace platform::content {

using OrderedJson = nlohmann::ordered_json;

// Values are written in the content format (numbers, [x, y, z], [r, g, b, a], enum names, asset names); references
// as the name path of their object from its root ("Level/Player"), or null.
class JsonFieldWriter final : public FieldVisitor {
public:
    explicit JsonFieldWriter(OrderedJson& out, bool single = false) : out_(out), single_(single) {}

    void Int(const char* name, int& v) override { Put(name, v); }
    void Float(const char* name, float& v) override { Put(name, Number(v)); }
    void Bool(const char* name, bool& v) override { Put(name, v); }
    void String(const char* name, std::string& v) override { Put(name, v); }
    void Vector2(const char* name, Vec2& v) override { Put(name, Numbers({v.x, v.y})); }
    void Vector3(const char* name, Vec3& v) override { Put(name, Numbers({v.x, v.y, v.z})); }
    void Vector4(const char* name, Vec4& v) override { Put(name, Numbers({v.x, v.y, v.z, v.w})); }
    void ColorValue(const char* name, Color& v) override { Put(name, Numbers({v.r, v.g, v.b, v.a})); }
    void Enum(const char* name, int& v, std::span<const EnumEntry> entries) override;
    void Reference(const char* name, RefSlot& slot) override;
    void AssetReference(const char* name, AssetSlot& slot, const char* wantedClass) override;
    void List(const char* name, ListAdapter& list) override;
    void Struct(const char* name, StructAdapter& value) override;

    // "Root/Child/Object"
    static std::string NamePath(const SceneObject& object);
    // The double whose shortest text is the float's shortest text: 0.1f is written 0.1, not 0.10000000149011612.
    static double Number(float v);
    static OrderedJson Numbers(std::initializer_list<float> values);

private:
    template <class V>
    void Put(const char* name, V&& value) {
        if (single_) out_ = std::forward<V>(value);
        else out_[name] = std::forward<V>(value);
    }

    OrderedJson& out_;
    bool single_;
};

}  // namespace platform::content
