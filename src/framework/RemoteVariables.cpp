/*
 * Keeps one live holder across scene loads and cuts comma-separated text into pieces. The instance
 * is held by a Ref, so once that holder is destroyed the next one to awake takes its place.
 */
#include "framework/RemoteVariables.h"

#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

PR_REGISTER_COMPONENT(RemoteVariables);

void RemoteVariables::Awake() {
    RemoteVariables* current = instance_.Get();
    if (current && current != this) {
        world().Destroy(sceneObject());
        return;
    }
    instance_ = platform::Ref<RemoteVariables>(this);
    sceneObject().SetSurvivesLoad(true);
}

std::vector<std::string> RemoteVariables::SplitToArray(std::string_view str) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t comma = str.find(',', start);
        if (comma == std::string_view::npos) {
            // What follows the last comma is always added, so empty text gives one empty piece and
            // "a," gives "a" and "".
            out.emplace_back(str.substr(start));
            return out;
        }
        out.emplace_back(str.substr(start, comma - start));
        start = comma + 1;
    }
}
