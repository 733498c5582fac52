/*
 * Makes items on a timer, stacks them and hands them to a player standing in the zone. An item
 * starts in growing_, moves to the front of createdResources when its grow tween ends, and leaves
 * from that same front when the coroutine gives it away. Update and the coroutine share that list,
 * so it is re-arranged after each change to close gaps. Start must run before the first Update,
 * because it sets the timer and the flag that blocks production.
 */
#include "arcade_idle/CollectZoneController.h"

#include "arcade_idle/ArcadeIdleGameController.h"
#include "arcade_idle/ArcadeIdleResources.h"
#include "arcade_idle/IdlePlayerController.h"
#include "platform/canvas/TextLabel.h"
#include "platform/content/Template.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/motion/Tweens.h"

PR_REGISTER_COMPONENT(CollectZoneController);

using platform::Vec3;

void CollectZoneController::Fields(platform::FieldVisitor& f) {
    ZoneController::Fields(f);
    f("createdResorucesParent", createdResorucesParent);
    f("maxText", maxText);
    f("resourceData", resourceData);
    f("initialPosition", initialPosition);
    f("totalCapacity", totalCapacity);
    f("resourceTextField", resourceTextField);
}

void CollectZoneController::Start() {
    ZoneController::Start();
    createdResources.clear();
    if (!resourceData) {
        platform::Log::Error(Who() + ": resourceData is not set; the zone makes nothing");
        // This flag is what keeps CreateNewResource from dereferencing a missing resource or
        // template.
        cannotMake_ = true;
    } else {
        if (!resourceData->resourcePrefab) {
            platform::Log::Error(Who() + ": the resource \"" + resourceData->resourceString +
                                 "\" has no template; the zone makes nothing");
            cannotMake_ = true;
        }
        if (!(resourceData->resourceHeight > 0))
            platform::Log::Error(Who() + ": the resource \"" + resourceData->resourceString +
                                 "\" has no height; its items stack in one place");
        if (resourceTextField) resourceTextField->SetText(resourceData->resourceString);
    }
    if (totalCapacity <= 0) platform::Log::Error(Who() + ": totalCapacity is " + std::to_string(totalCapacity) +
                                                 "; the zone makes nothing");
    if (!createdResorucesParent) platform::Log::Error(Who() + ": createdResorucesParent is not set; items stack on the zone");
    if (maxText) maxText->SetActive(false);
    elapsed_ = 0;
    nextCreation_ = kFirstCreation;
}

void CollectZoneController::Update() {
    // A timer on the world's scaled time, counted from the first frame in double so the ticks do not drift.
    elapsed_ += world().time().deltaTime();
    const ArcadeIdleGameController* game = ArcadeIdleGameController::instance();
    const double every = game && game->resourceCreationTime > 0 ? game->resourceCreationTime : 0;
    // A long frame catches up on the items it missed: with an interval of 1 s, a first frame of
    // 2.5 s makes the items due at 1 and 2 and leaves the next due at 3. The small tolerance lets
    // a sum that rounds just below the due time still count.
    while (elapsed_ + 1e-6 >= nextCreation_) {
        CreateNewResource();
        if (every <= 0) {  // reported by the controller: one per frame at most
            // With no interval the due time would never advance and the loop would not end, so it
            // is pushed just past the present and the loop is left.
            nextCreation_ = elapsed_ + 1e-3;
            break;
        }
        nextCreation_ += every;
    }
}

void CollectZoneController::CreateNewResource() {
    // Growing items are counted with the listed ones; otherwise several could start within one
    // grow time and overshoot the capacity.
    if (cannotMake_ || static_cast<int>(createdResources.size()) + growing_ >= totalCapacity) return;
    platform::SceneObject* item = platform::Instantiate(world(), *resourceData->resourcePrefab,
                                                        transform().position(), platform::Quat(1, 0, 0, 0));
    if (!item) {
        platform::Log::Error(Who() + ": the resource \"" + resourceData->resourceString +
                             "\" could not be made; the zone makes nothing more");
        cannotMake_ = true;
        return;
    }
    platform::Transform* parent = createdResorucesParent ? createdResorucesParent.Get() : &transform();
    item->transform().SetParent(parent, true);
    item->transform().SetLocalScale(Vec3(0));
    ++growing_;
    platform::Ref<platform::SceneObject> ref(item);
    platform::Ref<CollectZoneController> self(this);  // the tween is the item's and may outlive the zone
    platform::Tweens::Scale(item->transform(), resourceData->resourceScale, kGrowTime).OnComplete([self, ref] {
        CollectZoneController* zone = self.Get();
        if (!zone) return;
        // The slot is freed before the item is checked, so an item found destroyed here does not
        // take up capacity for good.
        --zone->growing_;
        if (!ref) return;
        zone->createdResources.insert(zone->createdResources.begin(), ref);
        // Placed now rather than at the next tick, so the stack grows the moment the item is there.
        zone->ArrangePositions();
    });
    // The new item is not in the list yet, so this leaves it alone; it is already a child of the
    // parent, though, so the full label can change now.
    ArrangePositions();
}

// Lays the list out upwards from initialPosition: with a height of 0.5 and a start at y 0, three
// items go to 0, 0.5 and 1, the newest lowest. Destroyed items are skipped without leaving a gap.
void CollectZoneController::ArrangePositions() {
    Vec3 p = initialPosition;
    const float step = resourceData ? resourceData->resourceHeight : 0;
    for (const auto& ref : createdResources) {
        if (!ref) continue;
        platform::Tweens::LocalMove(ref->transform(), p, kGrowTime).SetEase(platform::Ease::Linear);
        p.y += step;
    }
    const platform::Transform* parent = createdResorucesParent ? createdResorucesParent.Get() : nullptr;
    if (maxText && parent) maxText->SetActive(static_cast<int>(parent->childCount()) == totalCapacity);
}

platform::Routine CollectZoneController::BehaviourCoroutine(platform::Ref<platform::Component> player) {
    IdlePlayerController* idle = player ? player->GetComponent<IdlePlayerController>() : nullptr;
    if (!idle) {
        platform::Log::Error(Who() + ": the zone was entered by something that is not an IdlePlayerController");
        co_return;
    }
    // Held as a Ref and looked up again on every turn, since the player may be destroyed while the
    // coroutine waits.
    platform::Ref<IdlePlayerController> taker(idle);
    while (isZoneEnabled) {
        IdlePlayerController* p = taker.Get();
        if (!p) co_return;
        // Items destroyed from outside leave the stack.
        std::erase_if(createdResources, [](const auto& r) { return !r; });
        if (!createdResources.empty() && p->isAvailableForResource()) {
            // Copied out of the list before the erase, which would destroy the element a reference
            // points to.
            platform::Ref<platform::SceneObject> item = createdResources.front();
            createdResources.erase(createdResources.begin());
            // Detached before ArrangePositions runs, so that the child count has dropped and the
            // full label goes away.
            item->transform().SetParent(nullptr, true);
            p->GetResource(*item, resourceData);
            ArrangePositions();
            const ArcadeIdleGameController* game = ArcadeIdleGameController::instance();
            co_await platform::WaitForSeconds(game ? game->resourceCollectTime : 0);
            // The extra frame keeps transfers to one per frame even when the collect time is 0.
            co_await platform::NextFrame();
        } else {
            // Without this wait the loop would spin inside one frame while the stack is empty or
            // the player has no room.
            co_await platform::NextFrame();
        }
    }
}
