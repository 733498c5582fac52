/*
 * Builds a one-line JSON snapshot of the fill scene by appending to a string. Json walks three
 * sources in turn: the holders found by tag in the world, the children of the manager's can queue,
 * and the manager's damage list. It only reads scene state; a missing manager leaves both later
 * lists empty, a missing queue only the first of them.
 */
#include "clicker/FillSceneDump.h"

#include <cstdio>

#include "merge/HolderController.h"
#include "spray_cans/SprayCanController.h"
#include "spray_cans/SprayCanManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace {
std::string Quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
            out += buf;
        } else {
            out += c;
        }
    }
    return out + "\"";
}
}  // namespace

std::string FillSceneDump::Json(platform::World& world) {
    std::string out = "{\"holders\": {";
    bool first = true;
    for (platform::SceneObject* o : world.FindObjectsWithTag("Holder")) {
        auto* h = o->GetComponent<HolderController>();
        if (!h) continue;
        out += (first ? "" : ", ") + Quoted(o->name()) + ": " + std::to_string(h->StoredValue());
        first = false;
    }
    out += "}, \"runCans\": [";
    SprayCanManager* manager = SprayCanManager::instance();
    platform::SceneObject* queue = manager ? manager->sprayCans.Get() : nullptr;
    first = true;
    if (queue)
        for (platform::Transform* t : queue->transform().children())
            if (auto* can = t->sceneObject().GetComponent<SprayCanController>()) {
                // The explicit std::string is needed because two plain literals can't be joined
                // with +.
                out += std::string(first ? "" : ", ") + "{\"name\": " + Quoted(t->sceneObject().name()) +
                       ", \"damage\": " + std::to_string(can->damageValue) + "}";
                first = false;
            }
    out += "], \"announced\": [";
    if (manager)
        for (size_t i = 0; i < manager->damageList.size(); ++i)
            out += (i ? ", " : "") + std::to_string(manager->damageList[i]);
    return out + "]}";
}
