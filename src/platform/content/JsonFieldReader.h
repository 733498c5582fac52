#pragma once
// Internal to the content module: fills declared fields (FieldVisitor) from a JSON object.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/ContentErrors.h"
#include "platform/content/JsonText.h"
#include "platform/core/Fields.h"

namespace platform {
class AssetDatabase;
}

namespace platform::content {

struct ReadContext {
    ContentErrors& errors;
    std::string_view file;
    // Where asset names are looked up; null where assets cannot be named.
    AssetDatabase* assets = nullptr;
    // Turns an id path into a scene object, or says why not; null where scene objects cannot be referenced.
    std::function<SceneObject*(std::string_view id, std::string& why)> resolve;
};

// Fields missing from the JSON keep their values; keys that name no field are errors. Lists are replaced whole.
class JsonFieldReader final : public FieldVisitor {
public:
    // Reads the fields of `owner` (named in messages, e.g. a component class) from the JSON object `object`.
    template <class F>
    static void ReadObject(const Json& object, std::string path, std::string_view owner, ReadContext& ctx, F&& visitFields) {
        if (!object.is_object()) {
            ctx.errors.Add(ctx.file, path, std::string("expected an object of fields, got ") + KindOf(object));
            return;
        }
        JsonFieldReader r(object, std::move(path), owner, ctx, false);
        visitFields(static_cast<FieldVisitor&>(r));
        r.ReportUnknown();
    }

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
    // single: the node is the value itself (a list element), names are ignored.
    JsonFieldReader(const Json& node, std::string path, std::string_view owner, ReadContext& ctx, bool single)
        : node_(node), path_(std::move(path)), owner_(owner), ctx_(ctx), single_(single) {}

    // The value for a field and its path; nullptr when the JSON does not set it.
    const Json* Take(const char* name, std::string& path);
    void Fail(const std::string& path, std::string_view message) { ctx_.errors.Add(ctx_.file, path, message); }
    void ReportUnknown();

    const Json& node_;
    std::string path_;
    std::string_view owner_;
    ReadContext& ctx_;
    bool single_;
    bool singleTaken_ = false;
    std::vector<std::string_view> declared_;
    size_t found_ = 0;
};

}  // namespace platform::content
