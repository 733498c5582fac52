/*
 * Takes items from a player, counts them against the building's needs and shows what is left. The
 * coroutine asks the player for an item, and PlaceNewItem books a delivery in two stages: the need
 * drops at once, while the label and the level check follow when the item's move ends.
 * neededResources and neededResourcesTexts run in parallel, one label slot per entry, so both must
 * keep the same length and order. Start corrects the needs before it builds the labels from them.
 */
#include "arcade_idle/GenerateZoneController.h"

#include "arcade_idle/ArcadeIdleGameController.h"
#include "arcade_idle/ArcadeIdleResources.h"
#include "arcade_idle/IdlePlayerController.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/TextLabel.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/motion/Tweens.h"

PR_REGISTER_COMPONENT(GenerateZoneController);

using platform::Vec3;

namespace {
// A met need reads in green, so a finished building shows at a glance.
const platform::Color kMetColour{0.35f, 0.95f, 0.45f, 1};

// Without a controller the time is 0, so zones still work and transfers simply take no time.
float CollectTime() {
    const ArcadeIdleGameController* game = ArcadeIdleGameController::instance();
    return game ? game->resourceCollectTime : 0;
}
}  // namespace

void GenerateZoneController::Fields(platform::FieldVisitor& f) {
    ZoneController::Fields(f);
    f("creationZoneTarget", creationZoneTarget);
    f("creationZoneTextField", creationZoneTextField);
    f("neededResources", neededResources);
    f("initialPosition", initialPosition);
}

std::string GenerateZoneController::NeedText(const NeededResources& entry) {
    return (entry.resource ? entry.resource->resourceString : std::string("?")) + " " + std::to_string(entry.need);
}

void GenerateZoneController::Start() {
    ZoneController::Start();
    resourceBuildingZoneResources.clear();
    for (size_t i = 0; i < neededResources.size(); ++i) {
        NeededResources& e = neededResources[i];
        if (!e.resource)
            platform::Log::Error(Who() + ": needed entry " + std::to_string(i) + " names no resource; it is never met");
        if (e.need < 0) {
            platform::Log::Error(Who() + ": needed entry " + std::to_string(i) + " needs " + std::to_string(e.need) +
                                 "; counted as 0");
            e.need = 0;
        }
    }
    if (!creationZoneTarget) platform::Log::Error(Who() + ": creationZoneTarget is not set; items pile on the zone");
    // Comes after the corrections above, so a label shows 0 rather than a negative need.
    AdjustNeededResources();
}

// Builds a new object with the original's look copied setting by setting. Text, font size and
// rectangle size are not copied; AdjustNeededResources sets them. Returns null when there is no
// original.
platform::TextLabel* GenerateZoneController::CloneLabel(size_t index) {
    platform::TextLabel* original = creationZoneTextField.Get();
    if (!original) return nullptr;
    platform::Transform& from = original->transform();
    platform::SceneObject& o = world().CreateObject(original->sceneObject().name() + " " + std::to_string(index));
    o.transform().SetPositionAndRotation(from.position(), from.rotation());
    // The world scale can be copied as a local one because the object has not been given a parent
    // yet; parenting it to the zone first would apply the zone's scale on top.
    o.transform().SetLocalScale(from.lossyScale());
    o.transform().SetParent(&transform(), true);
    if (const auto* c = original->GetComponent<platform::Canvas>()) {
        auto& canvas = o.AddComponent<platform::Canvas>();
        canvas.SetRenderMode(c->renderMode());
        canvas.SetFaceCamera(c->faceCamera());
    }
    // Added even if the original has none, as the caller sets the label's size through it.
    auto& rect = o.AddComponent<platform::RectTransform>();
    if (const auto* r = original->GetComponent<platform::RectTransform>()) {
        rect.SetAnchors(r->anchorMin(), r->anchorMax());
        rect.SetPivot(r->pivot());
    }
    auto& label = o.AddComponent<platform::TextLabel>();
    label.SetColor(original->color());
    label.SetAlignment(original->alignment());
    label.SetBold(original->bold());
    label.SetWrapping(original->wrapping());
    label.SetOutline(original->outlineWidth(), original->outlineColor());
    label.SetShadow(original->shadow(), original->shadowColor(), original->shadowOffset());
    label.SetLineSpacing(original->lineSpacing());
    return &label;
}

void GenerateZoneController::AdjustNeededResources() {
    // Sized before the early return, so each entry has a slot, if an empty one; the callback in
    // PlaceNewItem indexes this list without a range check.
    neededResourcesTexts.assign(neededResources.size(), {});
    if (!creationZoneTextField && !neededResources.empty()) {
        platform::Log::Error(Who() + ": creationZoneTextField is not set; the needs are not shown");
        return;
    }
    for (size_t i = 0; i < neededResources.size(); ++i) {
        platform::TextLabel* label = CloneLabel(i);
        if (!label) continue;
        label->sceneObject().SetActive(true);
        platform::Transform& t = label->transform();
        // Entries line up along the zone's local z at -1, -2, -3 and so on, and the turn of 90
        // degrees about x lays them flat.
        t.SetLocalPosition(Vec3(0, 0, -static_cast<float>(i + 1)));
        t.SetLocalEulerAngles(Vec3(90, 0, 0));
        if (auto* rect = label->GetComponent<platform::RectTransform>()) rect->SetSizeDelta({3, 4});
        label->SetText(NeedText(neededResources[i]));
        label->SetAutoSize(false);
        label->SetFontSize(6);
        neededResourcesTexts[i] = platform::Ref<platform::TextLabel>(label);
        // The text is already set; this call is for an entry that starts with a need of 0 and has
        // to be green from the beginning.
        RefreshLabel(i);
    }
}

void GenerateZoneController::RefreshLabel(size_t i) {
    platform::TextLabel* label = i < neededResourcesTexts.size() ? neededResourcesTexts[i].Get() : nullptr;
    if (!label) return;
    label->SetText(NeedText(neededResources[i]));
    // The colour is never set back, which holds because needs only fall once the labels exist.
    if (neededResources[i].need <= 0) label->SetColor(kMetColour);
}

bool GenerateZoneController::CheckNeeds() const {
    for (const auto& e : neededResources)
        if (e.need >= 1) return true;
    return false;
}

// Books the item at handover and then moves it to the target. If the last need is 1, it becomes 0
// here, so CheckNeeds is false on the coroutine's next turn and no surplus item is requested while
// this one is still moving.
void GenerateZoneController::PlaceNewItem(Delivered resourceTuple) {
    platform::SceneObject* item = resourceTuple.first.Get();
    ArcadeIdleResources* kind = resourceTuple.second;
    resourceBuildingZoneResources.insert(resourceBuildingZoneResources.begin(), resourceTuple);
    // An item counts for every entry of its kind: two entries needing 2 and 3 of it drop to 1 and
    // 2.
    for (auto& e : neededResources)
        if (e.resource == kind) --e.need;
    if (!item) {  // destroyed on the way: the need still counts, so the level can end
        for (size_t i = 0; i < neededResources.size(); ++i)
            if (neededResources[i].resource == kind) RefreshLabel(i);
        if (ArcadeIdleGameController* game = ArcadeIdleGameController::instance()) game->CheckBuildings();
        return;
    }
    platform::Transform* target = creationZoneTarget ? creationZoneTarget.Get() : &transform();
    item->transform().SetParent(target, true);
    const float t = CollectTime();
    platform::Tweens::LocalRotate(item->transform(), Vec3(0), t);
    // The tween runs on the item, so its end may come after the zone is gone; the Ref lets the
    // callback notice that.
    platform::Ref<GenerateZoneController> self(this);
    platform::Tweens::Move(item->transform(), target->position(), t).OnComplete([self, kind] {
        GenerateZoneController* zone = self.Get();
        if (!zone) return;
        for (size_t i = 0; i < zone->neededResources.size(); ++i)
            if (zone->neededResources[i].resource == kind) {
                zone->RefreshLabel(i);
                if (platform::TextLabel* label = zone->neededResourcesTexts[i].Get()) {
                    // A punch by a share of the label's own scale (world labels are scaled far below 1).
                    platform::Tweens::Kill(label->transform(), true);
                    // Earlier tweens on the label are ended first, so quick deliveries do not run
                    // two punches at once. A label scaled to 0.05 is punched by 0.015.
                    platform::Tweens::PunchScale(label->transform(), label->transform().localScale() * 0.3f, 0.25f, 8, 1);
                }
                if (ArcadeIdleGameController* game = ArcadeIdleGameController::instance()) game->CheckBuildings();
            }
        zone->ArrangePositions();
    });
    ArrangePositions();
}

// Stacks by each item's own height, as kinds can be mixed: newest first, heights of 0.5, 0.3 and
// 0.4 put the items at 0, 0.5 and 0.8 above initialPosition. Destroyed items take no space, and an
// item without a kind adds no height.
void GenerateZoneController::ArrangePositions() {
    Vec3 p = initialPosition;
    const float t = CollectTime();
    for (const auto& [ref, kind] : resourceBuildingZoneResources) {
        if (!ref) continue;
        platform::Tweens::LocalMove(ref->transform(), p, t).SetEase(platform::Ease::Linear);
        p.y += kind ? kind->resourceHeight : 0;
    }
}

platform::Routine GenerateZoneController::BehaviourCoroutine(platform::Ref<platform::Component> player) {
    IdlePlayerController* idle = player ? player->GetComponent<IdlePlayerController>() : nullptr;
    if (!idle) {
        platform::Log::Error(Who() + ": the zone was entered by something that is not an IdlePlayerController");
        co_return;
    }
    // The player may vanish during a wait, so it is fetched anew from the Ref on each turn.
    platform::Ref<IdlePlayerController> giver(idle);
    while (isZoneEnabled) {
        IdlePlayerController* p = giver.Get();
        if (!p) co_return;
        // No kinds are compared here: carrying anything while anything is needed is enough to ask,
        // and the zone passes itself along with the request.
        if (!p->collectedResources.empty() && CheckNeeds()) {
            p->RequestResource(*this);
            co_await platform::WaitForSeconds(CollectTime());
            // Even with a collect time of 0 this leaves a frame between two requests.
            co_await platform::NextFrame();
        } else {
            co_await platform::NextFrame();
        }
    }
}
