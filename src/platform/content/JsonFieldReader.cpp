/*
 * Fills declared fields from JSON values and reports problems with their paths. The typed methods
 * first call Take, which finds the value, records the name and builds the path; a null result
 * leaves the field as it was. Lists and structs create nested readers over child nodes that share
 * the same context, so their errors land in the same collection. ReportUnknown has to run after
 * the fields were visited, because it compares the object's keys with the names declared so far.
 */
#include "platform/content/JsonFieldReader.h"

#include <algorithm>

#include "platform/content/AssetDatabase.h"
#include "platform/content/JsonValues.h"

namespace platform::content {

// In single mode the node is handed out once, whatever the name, and a second request gets null.
// Otherwise a name is recorded even when the JSON lacks it, so ReportUnknown can offer it as a
// known field. The recorded views point at the caller's strings, which must stay alive as long as
// this reader.
const Json* JsonFieldReader::Take(const char* name, std::string& path) {
    if (single_) {
        if (singleTaken_) return nullptr;
        singleTaken_ = true;
        path = path_;
        return &node_;
    }
    std::string_view n(name);
    if (std::find(declared_.begin(), declared_.end(), n) != declared_.end()) return nullptr;  // declared twice
    declared_.push_back(n);
    auto it = node_.find(n);
    if (it == node_.end()) return nullptr;
    ++found_;
    path = PathKey(path_, n);
    return &*it;
}

void JsonFieldReader::ReportUnknown() {
    // found_ counts distinct keys, so equal counts mean nothing is left over. With only "speed"
    // declared, {"speed": 1, "sped": 2} gives 1 against 2 and the search goes on.
    if (single_ || found_ == node_.size()) return;
    std::string known;
    for (std::string_view d : declared_) {
        if (!known.empty()) known += ", ";
        known += d;
    }
    for (auto it = node_.begin(); it != node_.end(); ++it) {
        if (std::find(declared_.begin(), declared_.end(), std::string_view(it.key())) != declared_.end()) continue;
        std::string msg = "unknown field \"" + it.key() + "\" of " + std::string(owner_);
        msg += known.empty() ? " (it has no fields)" : " (its fields: " + known + ")";
        Fail(PathKey(path_, it.key()), msg);
    }
}

// An empty string from Reader means success; any other text becomes the error message.
#define PR_READ_SIMPLE(Method, Type, Reader)                      \
    void JsonFieldReader::Method(const char* name, Type& v) {     \
        std::string path;                                         \
        const Json* j = Take(name, path);                         \
        if (!j) return;                                           \
        std::string e = Reader(*j, v);                            \
        if (!e.empty()) Fail(path, e);                            \
    }
PR_READ_SIMPLE(Int, int, ReadInt)
PR_READ_SIMPLE(Float, float, ReadFloat)
PR_READ_SIMPLE(Bool, bool, ReadBool)
PR_READ_SIMPLE(String, std::string, ReadString)
PR_READ_SIMPLE(Vector3, Vec3, ReadVec3)
PR_READ_SIMPLE(ColorValue, Color, ReadColor)
#undef PR_READ_SIMPLE

void JsonFieldReader::Vector2(const char* name, Vec2& v) {
    std::string path;
    const Json* j = Take(name, path);
    if (!j) return;
    // Read into a local array first, so a failed read leaves v unchanged.
    float f[2] = {0, 0};
    std::string e = ReadFloats(*j, f, 2);
    if (!e.empty()) return Fail(path, e);
    v = Vec2(f[0], f[1]);
}

void JsonFieldReader::Vector4(const char* name, Vec4& v) {
    std::string path;
    const Json* j = Take(name, path);
    if (!j) return;
    float f[4] = {0, 0, 0, 0};
    std::string e = ReadFloats(*j, f, 4);
    if (!e.empty()) return Fail(path, e);
    v = Vec4(f[0], f[1], f[2], f[3]);
}

// Matches names exactly. A number is refused even if it equals an entry's value, and v keeps its
// old value after any error.
void JsonFieldReader::Enum(const char* name, int& v, std::span<const EnumEntry> entries) {
    std::string path;
    const Json* j = Take(name, path);
    if (!j) return;
    if (j->is_string()) {
        const std::string& s = j->get_ref<const std::string&>();
        for (const EnumEntry& e : entries)
            if (s == e.name) {
                v = e.value;
                return;
            }
    }
    std::string names;
    for (const EnumEntry& e : entries) {
        if (!names.empty()) names += ", ";
        names += '"';
        names += e.name;
        names += '"';
    }
    std::string got = j->is_string() ? "\"" + j->get<std::string>() + "\"" : KindOf(*j);
    Fail(path, "expected one of " + names + ", got " + got);
}

void JsonFieldReader::Reference(const char* name, RefSlot& slot) {
    std::string path;
    const Json* j = Take(name, path);
    if (!j) return;
    // Tested before null, so without a resolver even null is an error; AssetReference, in
    // contrast, accepts null without a database.
    if (!ctx_.resolve) return Fail(path, "scene objects cannot be referenced from here");
    if (j->is_null()) {
        slot.Assign(nullptr);
        return;
    }
    if (!j->is_string()) return Fail(path, std::string("expected an object id or null, got ") + KindOf(*j));
    const std::string& id = j->get_ref<const std::string&>();
    std::string why;
    SceneObject* target = ctx_.resolve(id, why);
    if (!target) return Fail(path, why);
    // A false result means the object exists but lacks the component this slot needs.
    if (!slot.Assign(target)) Fail(path, "object \"" + id + "\" has no " + slot.TargetKind() + " component");
}

void JsonFieldReader::AssetReference(const char* name, AssetSlot& slot, const char* wantedClass) {
    std::string path;
    const Json* j = Take(name, path);
    if (!j) return;
    if (j->is_null()) {
        slot.Assign(nullptr);
        return;
    }
    if (!j->is_string()) return Fail(path, std::string("expected an asset name or null, got ") + KindOf(*j));
    if (!ctx_.assets) return Fail(path, "assets cannot be named from here");
    const std::string& assetName = j->get_ref<const std::string&>();
    // Assign itself is the test given to Find, so the slot is filled during the lookup and a Found
    // status needs no further step.
    auto lookup = ctx_.assets->Find(assetName, [&](Asset& a) { return slot.Assign(&a); }, ctx_.errors);
    if (lookup.status != AssetDatabase::Status::Found) Fail(path, AssetDatabase::Describe(lookup, assetName, wantedClass));
}

void JsonFieldReader::List(const char* name, ListAdapter& list) {
    std::string path;
    const Json* j = Take(name, path);
    if (!j) return;
    if (!j->is_array()) return Fail(path, std::string("expected an array, got ") + KindOf(*j));
    if (list.Resizable()) {
        list.Resize(0);  // replaced whole: no element keeps values from before
        list.Resize(j->size());
    } else if (list.Size() != j->size()) {
        return Fail(path, "expected an array of " + std::to_string(list.Size()) + " elements, got " +
                              std::to_string(j->size()));
    }
    for (size_t i = 0; i < j->size(); ++i) {
        // Single mode makes the element reader ignore field names. For a list at "/items", the
        // third element reports under "/items/2".
        JsonFieldReader element((*j)[i], PathIndex(path, i), owner_, ctx_, true);
        list.VisitElement(element, i);
    }
}

void JsonFieldReader::Struct(const char* name, StructAdapter& value) {
    std::string path;
    const Json* j = Take(name, path);
    if (!j) return;
    if (!j->is_object()) return Fail(path, std::string("expected an object, got ") + KindOf(*j));
    // A struct field "stats" of "Enemy" is called "Enemy.stats" in messages; a list element keeps
    // the owner's name. The string must be a local that outlives r, since the reader keeps only a
    // view of it.
    std::string owner = single_ ? std::string(owner_) : std::string(owner_) + "." + name;
    JsonFieldReader r(*j, path, owner, ctx_, false);
    value.VisitFields(r);
    r.ReportUnknown();
}

}  // namespace platform::content
