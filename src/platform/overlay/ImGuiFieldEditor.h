#pragma once
#include "platform/core/Fields.h"

namespace platform {

// Shows and edits an object's editor-set fields in the overlay through the same declaration (Fields) the content
// loader reads: numbers, flags, texts, vectors, colours and enums are edited in place; references show what they
// point at; lists and nested values open as tree nodes. Returns through edited() whether anything changed.
class ImGuiFieldEditor final : public FieldVisitor {
public:
    bool edited() const { return edited_; }

    void Int(const char* name, int& v) override;
    void Float(const char* name, float& v) override;
    void Bool(const char* name, bool& v) override;
    void String(const char* name, std::string& v) override;
    void Vector2(const char* name, Vec2& v) override;
    void Vector3(const char* name, Vec3& v) override;
    void Vector4(const char* name, Vec4& v) override;
    void ColorValue(const char* name, Color& v) override;
    void Enum(const char* name, int& v, std::span<const EnumEntry> entries) override;
    void Reference(const char* name, RefSlot& slot) override;
    void AssetReference(const char* name, AssetSlot& slot, const char* wantedClass) override;
    void List(const char* name, ListAdapter& list) override;
    void Struct(const char* name, StructAdapter& value) override;

private:
    // A list element has no name of its own: it is shown by its index.
    const char* Label(const char* name);
    void Mark(bool changed) { edited_ = edited_ || changed; }

    bool edited_ = false;
    int index_ = -1;  // the list element being shown, or -1
    char indexLabel_[16] = {};
};

}  // namespace platform
