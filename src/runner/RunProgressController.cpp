/*
 * Measures the runner's way along z and feeds it to the level slider. Start fixes the starting
 * point and the full distance, Update reports progress while measuring_ is set, and the game-ended
 * event clears that flag.
 */
#include "runner/RunProgressController.h"

#include <algorithm>
#include <limits>

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "runner/EndGameManager.h"
#include "runner/ObstacleController.h"
#include "runner/PlayerController.h"
#include "ui/LevelSliderController.h"

PR_REGISTER_COMPONENT(RunProgressController);

void RunProgressController::OnEnable() { PlayerController::OnGameEnded.Subscribe(this, &RunProgressController::GameEnded); }

void RunProgressController::OnDisable() {
    PlayerController::OnGameEnded.Unsubscribe(this, &RunProgressController::GameEnded);
}

// The collider's leading face is used, so that the bar fills on contact rather than when the
// runner's centre arrives. Without a collider the position stands in.
float RunProgressController::LeadZ() const {
    if (platform::Collider* c = body_.Get()) return c->bounds().max.z;
    return transform().position().z;
}

void RunProgressController::Start() {
    body_ = platform::Ref<platform::Collider>(GetComponent<platform::Collider>());
    // The wall's front: the nearest face of its blocks' colliders.
    float front = std::numeric_limits<float>::infinity();
    // Infinity survives the search when there is no wall or no block with a collider, and the
    // check below relies on that.
    if (EndGameManager* wall = world().FindObjectOfType<EndGameManager>()) {
        for (platform::Transform* child : wall->transform().children()) {
            auto* block = child->sceneObject().GetComponent<ObstacleController>();
            if (!block) continue;
            for (const auto& c : block->colliders)
                if (c) front = std::min(front, c->bounds().min.z);
        }
    }
    startZ_ = LeadZ();
    if (front == std::numeric_limits<float>::infinity() || front <= startZ_) {
        platform::Log::Warning("RunProgressController on \"" + sceneObject().name() +
                               "\": no level-end wall ahead; the progress bar stays empty");
        // measuring_ is still false here, so Update leaves the slider alone.
        return;
    }
    distance_ = front - startZ_;
    travelled_ = 0;
    measuring_ = true;
    LevelSliderController::maxValue.Set(world(), distance_);
    LevelSliderController::value.Set(world(), 0);
}

void RunProgressController::Update() {
    if (!measuring_) return;
    // The lower bound is the progress so far, which keeps the bar from falling back. With distance
    // 80 and progress 30, a way of 25 gives 30 and a way of 95 gives 80.
    travelled_ = std::clamp(LeadZ() - startZ_, travelled_, distance_);
    LevelSliderController::value.Set(world(), travelled_);
}

// The level flow empties the bar when the level ends; from then on it is left alone.
void RunProgressController::GameEnded() { measuring_ = false; }
