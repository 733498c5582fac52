/*
 * Answers queries from live state on each call and presses a UI element by scene path. A press
 * resolves the path, refuses a target that is inactive or has no pointer handler, then hands one
 * shared event to the down, up and click handlers in that order. The handlers run game code, so
 * the target is checked again between the steps.
 */
#include "ui/UiQueries.h"

#include "framework/Data.h"
#include "platform/canvas/EventSystem.h"
#include "platform/canvas/PointerHandler.h"
#include "platform/canvas/RectTransform.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/prefs/Prefs.h"
#include "ui/PanelManager.h"

namespace UiQueries {

std::string CurrentPanelClassName(platform::World&) {
    PanelManager* m = PanelManager::instance();
    Panel* p = m ? m->_currentPanel.Get() : nullptr;
    return p ? p->ClassName() : std::string();
}

float WalletValue(platform::World& world) { return Data::GetWallet(platform::Prefs::Of(world)); }

namespace {
// For "Canvas/StartPanel/StartArea" the slash is at 6: the root name is "Canvas" and the rest
// "StartPanel/StartArea". When a root of the right name lacks the rest, the search goes on, so
// roots sharing a name are tried in turn.
platform::SceneObject* FindByPath(platform::World& world, std::string_view path) {
    size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    for (platform::SceneObject* root : world.RootObjects()) {
        if (root->name() != rootName) continue;
        if (slash == std::string_view::npos) return root;
        if (platform::Transform* t = root->transform().Find(path.substr(slash + 1))) return &t->sceneObject();
    }
    return nullptr;
}

platform::PointerHandler* HandlerFor(platform::SceneObject& object, uint32_t kind) {
    return dynamic_cast<platform::PointerHandler*>(platform::EventSystem::FindHandler(&object, kind));
}
}  // namespace

bool PressUiElement(platform::World& world, std::string_view path) {
    const std::string quoted = "\"" + std::string(path) + "\"";
    platform::SceneObject* target = FindByPath(world, path);
    if (!target) {
        platform::Log::Warning("press: no UI element at " + quoted);
        return false;
    }
    if (!target->activeInHierarchy()) {
        platform::Log::Warning("press: the UI element at " + quoted + " is not active");
        return false;
    }
    platform::PointerHandler* down = HandlerFor(*target, platform::PointerHandler::kDown);
    platform::PointerHandler* up = HandlerFor(*target, platform::PointerHandler::kUp);
    platform::PointerHandler* click = HandlerFor(*target, platform::PointerHandler::kClick);
    if (!down && !up && !click) {
        platform::Log::Warning("press: the UI element at " + quoted + " takes no pointer events");
        return false;
    }
    // The position serves objects without a RectTransform; otherwise the middle of the screen
    // rectangle replaces it: x 100 and width 60 give 130.
    platform::Vec2 centre(target->transform().position());
    if (auto* rect = target->GetComponent<platform::RectTransform>()) {
        platform::ScreenRect r = rect->screenRect();
        centre = {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    }
    platform::Ref<platform::SceneObject> ref(target);
    platform::PointerEventData e;
    e.position = e.pressPosition = centre;
    e.hovered = ref;
    e.pressed = ref;
    // Each step may switch panels or destroy the element: look again before the next.
    if (down) down->OnPointerDown(e);
    // An element gone after its down step still counts as pressed; `target` must not be used past
    // this point unless `ref` holds.
    if (!ref) return true;
    // The handler found before the press may be gone by now although the object is alive, hence
    // the new lookup.
    if ((up = HandlerFor(*target, platform::PointerHandler::kUp))) up->OnPointerUp(e);
    if (!ref) return true;
    if ((click = HandlerFor(*target, platform::PointerHandler::kClick))) click->OnPointerClick(e);
    return true;
}

}  // namespace UiQueries
