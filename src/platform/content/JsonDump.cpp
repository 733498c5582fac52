/*
 * Builds ordered JSON trees from live objects and assets and prints them. Field values come from
 * the component's or asset's own Fields call, visited by a JsonFieldWriter that fills the JSON
 * object it was given. ObjectJson adds the object's own properties and recurses through the child
 * transforms, and Text is the last step of every public dump.
 */
#include "platform/content/JsonDump.h"

#include "platform/content/JsonFieldWriter.h"
#include "platform/core/SceneObject.h"

namespace platform {

using content::JsonFieldWriter;
using content::OrderedJson;

namespace {

std::string Text(const OrderedJson& j, int indent) {
    // Strings from game code may not be valid UTF-8: replace, never throw.
    return j.dump(indent, ' ', false, OrderedJson::error_handler_t::replace);
}

OrderedJson Fields(Component& c) {
    // Starts as an object, so a component without fields prints {} and not null.
    OrderedJson fields = OrderedJson::object();
    JsonFieldWriter w(fields);
    c.Fields(w);
    return fields;
}

OrderedJson ObjectJson(SceneObject& o, bool children) {
    OrderedJson j;
    j["name"] = o.name();
    j["tag"] = o.tag();
    j["layer"] = o.layer();
    j["active"] = o.activeSelf();
    const Transform& t = o.transform();
    // Local values, relative to the parent: under an unrotated, unscaled parent at x = 3, a child
    // at world x = 5 shows 2.
    const Vec3 p = t.localPosition(), r = t.localEulerAngles(), s = t.localScale();
    j["transform"] = {{"position", JsonFieldWriter::Numbers({p.x, p.y, p.z})},
                      {"rotation", JsonFieldWriter::Numbers({r.x, r.y, r.z})},
                      {"scale", JsonFieldWriter::Numbers({s.x, s.y, s.z})}};
    OrderedJson comps = OrderedJson::array();
    for (const auto& c : o.components()) {
        // A component marked for destruction can still be in the list; it is left out of the dump.
        if (c->pendingDestroy()) continue;
        OrderedJson cj;
        cj["class"] = c->ClassName();
        cj["enabled"] = c->enabled();
        cj["fields"] = Fields(*c);
        comps.push_back(std::move(cj));
    }
    j["components"] = std::move(comps);
    if (children) {
        // A leaf gets an empty array here, while a dump without children has no "children" key at
        // all.
        OrderedJson kids = OrderedJson::array();
        for (Transform* child : t.children()) kids.push_back(ObjectJson(child->sceneObject(), true));
        j["children"] = std::move(kids);
    }
    return j;
}

}  // namespace

std::string JsonDump::Object(SceneObject& object, bool children, int indent) {
    return Text(ObjectJson(object, children), indent);
}

std::string JsonDump::ComponentFields(Component& component, int indent) { return Text(Fields(component), indent); }

std::string JsonDump::AssetFields(Asset& asset, int indent) {
    OrderedJson j;
    j["name"] = asset.name();
    j["class"] = asset.AssetClass();
    OrderedJson fields = OrderedJson::object();
    JsonFieldWriter w(fields);
    asset.Fields(w);
    j["fields"] = std::move(fields);
    return Text(j, indent);
}

}  // namespace platform
