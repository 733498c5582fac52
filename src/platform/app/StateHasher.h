#pragma once
#include <cstdint>
#include <string_view>

#include "platform/core/Fields.h"

namespace platform {

class SceneObject;

// Hashes scene objects as they are (name, tag, layer, active flag, local pose, components with their enabled flag
// and every declared field) straight from their field declarations, without writing them out: cheap enough to take
// once a second of every window session. References count by their target's name, assets by theirs.
class StateHasher final : public FieldVisitor {
public:
    void Object(SceneObject& object);
    uint64_t hash() const { return h_; }

    void Int(const char*, int& v) override { Mix(static_cast<uint64_t>(static_cast<uint32_t>(v))); }
    void Float(const char*, float& v) override { MixFloat(v); }
    void Bool(const char*, bool& v) override { Mix(v ? 1 : 2); }
    void String(const char*, std::string& v) override { MixText(v); }
    void Vector2(const char*, Vec2& v) override { MixFloat(v.x), MixFloat(v.y); }
    void Vector3(const char*, Vec3& v) override { MixFloat(v.x), MixFloat(v.y), MixFloat(v.z); }
    void Vector4(const char*, Vec4& v) override { MixFloat(v.x), MixFloat(v.y), MixFloat(v.z), MixFloat(v.w); }
    void ColorValue(const char*, Color& v) override { MixFloat(v.r), MixFloat(v.g), MixFloat(v.b), MixFloat(v.a); }
    void Enum(const char*, int& v, std::span<const EnumEntry>) override { Int(nullptr, v); }
    void Reference(const char*, RefSlot& slot) override;
    void AssetReference(const char*, AssetSlot& slot, const char*) override;
    void List(const char*, ListAdapter& list) override;
    void Struct(const char*, StructAdapter& value) override { value.VisitFields(*this); }

private:
    void Mix(uint64_t v) {
        h_ ^= v;
        h_ *= 0x100000001b3ull;
        h_ ^= h_ >> 29;
    }
    void MixFloat(float v);
    void MixText(std::string_view text);

    uint64_t h_ = 14695981039346656037ull;
};

}  // namespace platform
