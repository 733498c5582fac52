/*
 * Builds scene objects from JSON in two phases. BuildScene and BuildTemplate walk the tree through
 * BuildEntry, which makes either a plain object or an instance of a template; ids go into one
 * scope per scene or template expansion, and component fields are only queued. ApplyFields then
 * reads the queued fields, so it must run after building, when the ids are known, and while the
 * JSON is still alive. A faulty entry is reported and its siblings are still built, so one load
 * can show many faults; reaching the object limit sets overCap_, which winds the work down.
 * Discard destroys the roots built so far.
 */
#include "platform/content/ObjectBuilder.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <fmt/format.h>

#include "platform/content/AssetDatabase.h"
#include "platform/content/JsonFieldReader.h"
#include "platform/content/JsonValues.h"
#include "platform/content/Template.h"
#include "platform/content/TemplateData.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace platform::content {

namespace {
constexpr int kLayerCount = 32;  // layer masks are 32 bits

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }
}  // namespace

// Callers, id bindings and field jobs keep references to a scope while further scopes are added,
// so scopes_ must be a container that leaves its elements in place as it grows.
IdScope& ObjectBuilder::NewScope(std::string file, std::string templateName) {
    IdScope& s = scopes_.emplace_back();
    s.file = std::move(file);
    s.templateName = std::move(templateName);
    return s;
}

// Reports each key that is not in allowed, listing the ones that are. e must already be known to
// be an object, since it.key() has no meaning for an array. Callers here ignore the result: an
// unknown key is reported and the known ones are still read.
bool ObjectBuilder::CheckKeys(const Json& e, const std::string& path, const std::string& file,
                              std::initializer_list<std::string_view> allowed, std::string_view what) {
    bool clean = true;
    for (auto it = e.begin(); it != e.end(); ++it) {
        if (std::find(allowed.begin(), allowed.end(), std::string_view(it.key())) != allowed.end()) continue;
        std::string list;
        for (std::string_view a : allowed) {
            if (!list.empty()) list += ", ";
            list += a;
        }
        Fail(file, PathKey(path, it.key()), "unknown key " + Quoted(it.key()) + " of " + std::string(what) + " (expected " + list + ")");
        clean = false;
    }
    return clean;
}

void ObjectBuilder::BuildScene(const Json& doc, const std::string& file) {
    IdScope& scope = NewScope(file, "");
    if (!doc.is_object()) return Fail(file, "", std::string("expected a scene object {\"objects\": [...]}, got ") + KindOf(doc));
    CheckKeys(doc, "", file, {"objects"}, "a scene");
    auto it = doc.find("objects");
    if (it == doc.end()) return Fail(file, "", "a scene needs \"objects\": [...]");
    if (!it->is_array()) return Fail(file, "/objects", std::string("expected an array, got ") + KindOf(*it));
    // A failed entry gives null and the loop goes on to the next; only the object limit ends it
    // early. Children are not recorded in roots_, as they hang from their parents.
    for (size_t i = 0; i < it->size() && !overCap_; ++i)
        if (SceneObject* o = BuildEntry((*it)[i], PathIndex("/objects", i), scope, nullptr, 0)) roots_.push_back(o);
}

SceneObject* ObjectBuilder::BuildTemplate(const Template& tmpl, Transform* parent) {
    IdScope& scope = NewScope(tmpl.file(), tmpl.name());
    // On the stack while its content is built, so that BuildInstance recognises an instance of
    // this same template inside it as a cycle.
    stack_.push_back(&tmpl);
    SceneObject* root = BuildEntry(tmpl.data().root, "", scope, parent, 0);
    stack_.pop_back();
    if (root) roots_.push_back(root);
    return root;
}

SceneObject* ObjectBuilder::BuildEntry(const Json& e, const std::string& path, IdScope& scope, Transform* parent,
                                       int depth) {
    if (overCap_) return nullptr;
    // Depth grows through children and through template expansion alike. A scene entry is at 0 and
    // its child at 1; if that child is an instance, the template's root is built at 2.
    if (depth > kMaxNesting) {
        Fail(scope.file, path, "objects nested deeper than " + std::to_string(kMaxNesting) + " levels");
        return nullptr;
    }
    if (!e.is_object()) {
        Fail(scope.file, path, std::string("expected an object, got ") + KindOf(e));
        return nullptr;
    }
    // The presence of the key decides, whatever its value; BuildInstance reports a value that is
    // not a string.
    if (e.contains("template")) return BuildInstance(e, path, scope, parent, depth);
    return BuildObject(e, path, scope, parent, depth);
}

SceneObject* ObjectBuilder::BuildObject(const Json& e, const std::string& path, IdScope& scope, Transform* parent,
                                        int depth) {
    const std::string& file = scope.file;
    CheckKeys(e, path, file, {"id", "name", "tag", "layer", "active", "transform", "components", "children"},
              "an object");
    // objectCount_ runs across the whole load, so with a limit of 3 the fourth object is refused.
    // Once overCap_ is set, BuildEntry returns null, the loops over entries stop and ApplyFields
    // does nothing.
    if (objectCount_ >= maxObjects_) {
        overCap_ = true;
        errors_.AddFirst(file, path, "a load builds at most " + std::to_string(maxObjects_) + " objects (templates included), " +
                             "and this one needs more");
        return nullptr;
    }
    // The id doubles as the name until ApplyProperties finds a "name": an object with only the id
    // "door" is called "door". RegisterId judges later whether the id is valid.
    std::string name = "GameObject";
    if (auto id = e.find("id"); id != e.end() && id->is_string()) name = id->get<std::string>();
    SceneObject& obj = world_.CreateObject(std::move(name), parent);
    ++objectCount_;
    RegisterId(e, path, scope, obj, nullptr);
    ApplyProperties(e, path, file, obj);
    if (auto c = e.find("components"); c != e.end()) BuildComponents(*c, PathKey(path, "components"), scope, obj);
    if (auto ch = e.find("children"); ch != e.end()) {
        const std::string childrenPath = PathKey(path, "children");
        if (!ch->is_array()) {
            Fail(file, childrenPath, std::string("expected an array, got ") + KindOf(*ch));
        } else {
            for (size_t i = 0; i < ch->size() && !overCap_; ++i)
                BuildEntry((*ch)[i], PathIndex(childrenPath, i), scope, &obj.transform(), depth + 1);
        }
    }
    // Applied last, when the object has its components and children; their field values are still
    // waiting in jobs_. The object is returned even if the limit was reached below it, so that its
    // root is recorded and Discard can destroy it.
    ApplyActive(e, path, file, obj);
    return &obj;
}

void ObjectBuilder::BuildComponents(const Json& list, const std::string& path, IdScope& scope, SceneObject& obj) {
    const std::string& file = scope.file;
    if (!list.is_array()) return Fail(file, path, std::string("expected an array, got ") + KindOf(list));
    // Checked before the loop, so a list that is too long adds no component at all.
    if (list.size() > kMaxComponents)
        return Fail(file, path, "an object holds at most " + std::to_string(kMaxComponents) + " components, got " +
                                    std::to_string(list.size()));
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& c = list[i];
        const std::string cpath = PathIndex(path, i);
        if (!c.is_object()) {
            Fail(file, cpath, std::string("expected a component {\"class\": ...}, got ") + KindOf(c));
            continue;
        }
        CheckKeys(c, cpath, file, {"class", "enabled", "fields"}, "a component");
        auto cls = c.find("class");
        if (cls == c.end() || !cls->is_string()) {
            Fail(file, PathKey(cpath, "class"), "expected the component's class name");
            continue;
        }
        const std::string& className = cls->get_ref<const std::string&>();
        Component* component = ComponentRegistry::Add(obj, className);
        if (!component) {
            Fail(file, PathKey(cpath, "class"), "unknown component class " + Quoted(className));
            continue;
        }
        if (auto en = c.find("enabled"); en != c.end()) {
            bool enabled = true;
            std::string err = ReadBool(*en, enabled);
            if (!err.empty()) Fail(file, PathKey(cpath, "enabled"), err);
            else component->SetEnabled(enabled);
        }
        // Queued rather than read now, because a field may name an id that appears later in the
        // document. The job points into the JSON and at this scope, where its ids will be looked
        // up.
        if (auto f = c.find("fields"); f != c.end()) jobs_.push_back({component, &*f, PathKey(cpath, "fields"), &scope});
    }
}

SceneObject* ObjectBuilder::BuildInstance(const Json& e, const std::string& path, IdScope& scope, Transform* parent,
                                          int depth) {
    const std::string& file = scope.file;
    CheckKeys(e, path, file, {"template", "id", "name", "tag", "layer", "active", "transform", "overrides"},
              "a template instance");
    // BuildEntry has checked that the key exists; on a const Json, operator[] must not be given a
    // missing one.
    const Json& t = e["template"];
    const std::string tpath = PathKey(path, "template");
    if (!t.is_string()) {
        Fail(file, tpath, std::string("expected a template name, got ") + KindOf(t));
        return nullptr;
    }
    const std::string& templateName = t.get_ref<const std::string&>();
    auto lookup = db_.Find(templateName, [](Asset& a) { return dynamic_cast<Template*>(&a) != nullptr; }, errors_);
    if (lookup.status != AssetDatabase::Status::Found) {
        Fail(file, tpath, AssetDatabase::Describe(lookup, templateName, Template::kAssetClass));
        return nullptr;
    }
    // The cast relies on the filter passed to Find, which accepts only assets that are a Template.
    const Template* tmpl = static_cast<Template*>(lookup.asset);
    // stack_ holds the templates now being expanded. If X holds A, A holds B and B holds A, the
    // message starts at the first A and reads "A -> B -> A", leaving X out. Two instances side by
    // side are no cycle, since the first is popped before the second begins.
    if (auto at = std::find(stack_.begin(), stack_.end(), tmpl); at != stack_.end()) {
        std::string chain;
        for (auto i = at; i != stack_.end(); ++i) chain += (*i)->name() + " -> ";
        Fail(file, tpath, "cyclic template: " + chain + tmpl->name());
        return nullptr;
    }
    // Each instance gets a scope of its own, so two instances of one template can use the same ids
    // without clashing.
    IdScope& inner = NewScope(tmpl->file(), tmpl->name());
    stack_.push_back(tmpl);
    // The instance entry has no object of its own: the template's root is placed directly under
    // the instance's parent.
    SceneObject* root = BuildEntry(tmpl->data().root, "", inner, parent, depth + 1);
    stack_.pop_back();
    // A root left incomplete by the limit is still handed back, so that it reaches roots_ and can
    // be discarded.
    if (!root || overCap_) return root;
    // Binds the instance's id in the outer scope, together with the inner scope that id paths
    // continue into. This id does not rename the object, which keeps the name built from the
    // template unless "name" is given.
    RegisterId(e, path, scope, *root, &inner);
    ApplyProperties(e, path, file, *root);
    // The order settles conflicts on the root: a "name" under the override "." replaces the
    // instance's own "name", while the instance's own "active" comes after the overrides and so
    // wins over theirs.
    if (auto o = e.find("overrides"); o != e.end()) ApplyOverrides(*o, PathKey(path, "overrides"), scope, inner, *root);
    ApplyActive(e, path, file, *root);
    return root;
}

void ObjectBuilder::RegisterId(const Json& e, const std::string& path, IdScope& scope, SceneObject& obj, IdScope* inner) {
    auto it = e.find("id");
    if (it == e.end()) return;
    const std::string ipath = PathKey(path, "id");
    // "/" separates the steps of an id path and "." stands for the root in overrides, so neither
    // could be addressed as an id.
    if (!it->is_string() || it->get_ref<const std::string&>().empty() ||
        it->get_ref<const std::string&>().find('/') != std::string::npos || *it == ".") {
        Fail(scope.file, ipath, "an id is a non-empty string without \"/\" (and not \".\")");
        return;
    }
    const std::string& id = it->get_ref<const std::string&>();
    // try_emplace keeps the first binding, so a duplicate is reported with both places and the id
    // goes on naming the first object.
    auto [at, added] = scope.ids.try_emplace(id, IdScope::Binding{&obj, inner, path});
    if (!added) Fail(scope.file, ipath, "duplicate id " + Quoted(id) + " (first at " + (at->second.path.empty() ? "the root" : at->second.path) + ")");
}

// Shared by objects, instances and overrides. A missing key leaves the object's present value
// alone, which is what lets an override change one property; a bad value is reported and the
// others are still applied. "active" is left to ApplyActive, because callers apply it at a later
// point.
void ObjectBuilder::ApplyProperties(const Json& e, const std::string& path, const std::string& file, SceneObject& obj) {
    if (auto n = e.find("name"); n != e.end()) {
        std::string name;
        std::string err = ReadString(*n, name);
        if (err.empty()) obj.SetName(std::move(name));
        else Fail(file, PathKey(path, "name"), err);
    }
    if (auto t = e.find("tag"); t != e.end()) {
        std::string tag;
        std::string err = ReadString(*t, tag);
        if (err.empty()) obj.SetTag(std::move(tag));
        else Fail(file, PathKey(path, "tag"), err);
    }
    if (auto l = e.find("layer"); l != e.end()) {
        int layer = 0;
        std::string err = ReadInt(*l, layer);
        if (err.empty() && (layer < 0 || layer >= kLayerCount)) err = "a layer is 0 to 31";
        if (err.empty()) obj.SetLayer(layer);
        else Fail(file, PathKey(path, "layer"), err);
    }
    if (auto t = e.find("transform"); t != e.end()) ApplyTransform(*t, PathKey(path, "transform"), file, obj);
}

void ObjectBuilder::ApplyActive(const Json& e, const std::string& path, const std::string& file, SceneObject& obj) {
    auto a = e.find("active");
    if (a == e.end()) return;
    bool active = true;
    std::string err = ReadBool(*a, active);
    if (err.empty()) obj.SetActive(active);
    else Fail(file, PathKey(path, "active"), err);
}

namespace {
// Positions and scales beyond the world's limit are refused: nothing placed there can be simulated or drawn sanely.
std::string OutOfWorld(const Vec3& v) {
    const float l = math::kWorldLimit;
    // The limit itself is allowed. Written as <= on each axis, the test also turns away a NaN, for
    // which the comparison is false.
    if (std::fabs(v.x) <= l && std::fabs(v.y) <= l && std::fabs(v.z) <= l) return {};
    return fmt::format("[{:g}, {:g}, {:g}] is outside the world's range (-{:.0f} to {:.0f} on each axis)", v.x, v.y, v.z, l, l);
}
}  // namespace

void ObjectBuilder::ApplyTransform(const Json& t, const std::string& path, const std::string& file, SceneObject& obj) {
    if (!t.is_object()) return Fail(file, path, std::string("expected an object, got ") + KindOf(t));
    CheckKeys(t, path, file, {"position", "rotation", "scale"}, "a transform");
    Transform& tr = obj.transform();
    // Reused by each part below; it is applied only when err is empty, so a failed read cannot
    // carry over the value of the part before.
    Vec3 v;
    if (auto p = t.find("position"); p != t.end()) {
        std::string err = ReadVec3(*p, v);
        if (err.empty()) err = OutOfWorld(v);
        if (err.empty()) tr.SetLocalPosition(v);
        else Fail(file, PathKey(path, "position"), err);
    }
    if (auto r = t.find("rotation"); r != t.end()) {
        std::string err = ReadVec3(*r, v);
        if (err.empty()) tr.SetLocalEulerAngles(v);
        else Fail(file, PathKey(path, "rotation"), err + " (Euler degrees)");
    }
    if (auto s = t.find("scale"); s != t.end()) {
        float uniform = 1;
        // A number too large for a float fails ReadFloat and goes to the other branch, where
        // ReadVec3 refuses it and the error is reported.
        if (s->is_number() && ReadFloat(*s, uniform).empty()) {
            std::string err = OutOfWorld(Vec3(uniform));
            if (err.empty()) tr.SetLocalScale(uniform);
            else Fail(file, PathKey(path, "scale"), err);
        } else {
            std::string err = ReadVec3(*s, v);
            if (!err.empty()) Fail(file, PathKey(path, "scale"), err + " or one number");
            else if (err = OutOfWorld(v); !err.empty()) Fail(file, PathKey(path, "scale"), err);
            else tr.SetLocalScale(v);
        }
    }
}

// Two scopes are in play: the keys are id paths inside the template, resolved in inner, while
// faults and queued fields belong to outer, the place where the overrides were written.
void ObjectBuilder::ApplyOverrides(const Json& o, const std::string& path, IdScope& outer, IdScope& inner,
                                   SceneObject& root) {
    const std::string& file = outer.file;
    if (!o.is_object()) return Fail(file, path, std::string("expected an object of overrides by id path, got ") + KindOf(o));
    for (auto it = o.begin(); it != o.end(); ++it) {
        const std::string opath = PathKey(path, it.key());
        std::string why;
        SceneObject* target = it.key() == "." ? &root : Resolve(inner, it.key(), why);
        if (!target) {
            Fail(file, opath, why);
            continue;
        }
        const Json& ov = it.value();
        if (!ov.is_object()) {
            Fail(file, opath, std::string("expected an object, got ") + KindOf(ov));
            continue;
        }
        CheckKeys(ov, opath, file, {"name", "tag", "layer", "active", "transform", "components"}, "an override");
        ApplyProperties(ov, opath, file, *target);
        ApplyActive(ov, opath, file, *target);
        auto comps = ov.find("components");
        if (comps == ov.end()) continue;
        const std::string cpath = PathKey(opath, "components");
        if (!comps->is_object()) {
            Fail(file, cpath, std::string("expected an object of fields by component class, got ") + KindOf(*comps));
            continue;
        }
        for (auto c = comps->begin(); c != comps->end(); ++c) {
            // "Class" is the first component of that class; "Class#1" the second.
            std::string_view key = c.key();
            std::string_view cls = key;
            size_t index = 0;
            bool badIndex = false;
            if (size_t hash = key.find('#'); hash != std::string_view::npos) {
                cls = key.substr(0, hash);
                std::string_view digits = key.substr(hash + 1);
                // At most four digits are let through, so the index is at most 9999 and std::stoul
                // cannot overflow. "Class#0" means the same as "Class".
                badIndex = digits.empty() || digits.size() > 4 ||
                           !std::all_of(digits.begin(), digits.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
                if (!badIndex) index = std::stoul(std::string(digits));
            }
            const std::string fpath = PathKey(cpath, key);
            if (badIndex) {
                Fail(file, fpath, "expected \"Class\" or \"Class#n\"");
                continue;
            }
            Component* found = nullptr;
            size_t seen = 0;
            // seen advances only on a component of the right class. With components A, B, A and
            // the key "A#1", the first A raises seen to 1, B is passed over and the second A
            // matches.
            for (const auto& comp : target->components())
                if (cls == comp->ClassName() && seen++ == index) {
                    found = comp.get();
                    break;
                }
            if (!found) {
                Fail(file, fpath, "object " + Quoted(it.key()) + " has no component " + Quoted(key));
                continue;
            }
            // The template's own fields were queued while it was being built, so these are read
            // after them and replace what they set. Ids named in them are looked up in outer, not
            // in the template.
            jobs_.push_back({found, &c.value(), fpath, &outer});
        }
    }
}

// Follows an id path one scope at a time and, on failure, returns null with the reason in why. For
// "turret/barrel", slash is 6 and "turret" is found in the given scope; the search moves to that
// instance's inner scope with start at 7, where "barrel" is the last step. A path ending in "/"
// fails, since RegisterId stores no empty id.
SceneObject* ObjectBuilder::Resolve(IdScope& scope, std::string_view idPath, std::string& why) const {
    IdScope* s = &scope;
    size_t start = 0;
    while (true) {
        size_t slash = idPath.find('/', start);
        std::string_view id = idPath.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        auto it = s->ids.find(id);
        if (it == s->ids.end()) {
            why = "no object with id " + Quoted(id);
            if (!s->templateName.empty()) why += " in template " + Quoted(s->templateName);
            return nullptr;
        }
        // A path may end at an instance, which then stands for the root object of its template.
        if (slash == std::string_view::npos) return it->second.object;
        if (!it->second.inner) {
            why = Quoted(idPath.substr(0, slash)) + " is not a template instance, so " + Quoted(idPath) +
                  " names nothing";
            return nullptr;
        }
        s = it->second.inner;
        start = slash + 1;
    }
}

void ObjectBuilder::ApplyFields() {
    if (overCap_) return;  // the load fails anyway; its fields are not worth the time
    std::set<const Component*> refused;
    // Jobs run in the order they were queued, which is what puts overrides after the fields of the
    // template. Each one resolves ids and reports faults in the scope it was written in.
    for (const FieldJob& job : jobs_) {
        IdScope* scope = job.scope;
        ReadContext ctx{errors_, scope->file, &db_,
                        [this, scope](std::string_view id, std::string& why) { return Resolve(*scope, id, why); }};
        Component* c = job.component;
        JsonFieldReader::ReadObject(*job.fields, job.path, c->ClassName(), ctx, [c](FieldVisitor& v) { c->Fields(v); });
        // Reported where the fields were written; a component refused once is not reported again by its overrides.
        std::vector<FieldProblem> problems;
        c->CheckFields(problems);
        if (!problems.empty() && refused.insert(c).second)
            for (const FieldProblem& p : problems) Fail(scope->file, PathKey(job.path, p.field), p.message);
    }
    // The jobs hold pointers into the JSON, which may be gone after this phase; a second call must
    // not read through them again.
    jobs_.clear();
}

// Destroys the recorded roots and leaves the objects below them to DestroyImmediate. Jobs still
// queued would point at components of destroyed objects, so ApplyFields must not follow.
void ObjectBuilder::Discard() {
    // Held as Refs and looked up one by one, because destroying one root may already have ended
    // another, for instance a template built under it. roots_ is emptied first, so a repeated call
    // finds nothing to destroy.
    std::vector<Ref<SceneObject>> made(roots_.begin(), roots_.end());
    roots_.clear();
    for (auto& r : made)
        if (SceneObject* o = r.Get()) world_.DestroyImmediate(*o);
}

}  // namespace platform::content
