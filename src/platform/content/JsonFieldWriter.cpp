/*
 * Turns visited fields into JSON, where each value either sets a key of the target or, in single
 * mode, replaces the target itself. List uses single mode to build an element before adding it to
 * the array, and Struct fills a new object. The target is held by reference and must outlive the
 * writer.
 */
#include "platform/content/JsonFieldWriter.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/core/SceneObject.h"

namespace platform::content {

double JsonFieldWriter::Number(float v) {
    if (!std::isfinite(v)) return static_cast<double>(v);  // written as null by the JSON library
    char buf[32];
    // Writes the shortest digits that give back the same float. The last byte of the buffer is
    // kept free because to_chars adds no terminator and strtod needs one.
    auto r = std::to_chars(buf, buf + sizeof(buf) - 1, v);
    *r.ptr = '\0';
    return std::strtod(buf, nullptr);
}

OrderedJson JsonFieldWriter::Numbers(std::initializer_list<float> values) {
    OrderedJson arr = OrderedJson::array();
    for (float f : values) arr.push_back(Number(f));
    return arr;
}

void JsonFieldWriter::Enum(const char* name, int& v, std::span<const EnumEntry> entries) {
    // If several entries share the value, the first one names it.
    for (const EnumEntry& e : entries)
        if (e.value == v) return Put(name, e.name);
    Put(name, v);  // a value without a name still shows
}

std::string JsonFieldWriter::NamePath(const SceneObject& object) {
    std::string path = object.name();
    // Climbs to the root, putting each parent in front: "Player" becomes "Level/Player".
    for (const Transform* t = object.transform().parent(); t; t = t->parent()) path = t->sceneObject().name() + "/" + path;
    return path;
}

void JsonFieldWriter::Reference(const char* name, RefSlot& slot) {
    SceneObject* target = slot.Current();
    if (target) Put(name, NamePath(*target));
    else Put(name, nullptr);
}

void JsonFieldWriter::AssetReference(const char* name, AssetSlot& slot, const char*) {
    const Asset* a = slot.Current();
    if (a) Put(name, a->name());
    else Put(name, nullptr);
}

void JsonFieldWriter::List(const char* name, ListAdapter& list) {
    OrderedJson arr = OrderedJson::array();
    for (size_t i = 0; i < list.Size(); ++i) {
        // Stays null unless the visit writes a value.
        OrderedJson element;
        JsonFieldWriter w(element, true);
        list.VisitElement(w, i);
        arr.push_back(std::move(element));
    }
    Put(name, std::move(arr));
}

void JsonFieldWriter::Struct(const char* name, StructAdapter& value) {
    OrderedJson obj = OrderedJson::object();
    JsonFieldWriter w(obj);
    value.VisitFields(w);
    Put(name, std::move(obj));
}

}  // namespace platform::content
