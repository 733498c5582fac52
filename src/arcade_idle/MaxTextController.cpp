/*
 * Takes the parent once in Start and places the label from its world position, so the parent's
 * turning does not move it; if the parent is gone, the label stays put.
 */
#include "arcade_idle/MaxTextController.h"

#include "arcade_idle/IdlePlayerController.h"
#include "platform/core/Registry.h"
#include "platform/core/Transform.h"

PR_REGISTER_COMPONENT(MaxTextController);

void MaxTextController::Start() { playerTransform = platform::Ref<platform::Transform>(transform().parent()); }

void MaxTextController::Update() {
    if (platform::Transform* player = playerTransform.Get())
        transform().SetPositionAndRotation(player->position() + IdlePlayerController::kMaxTextOffset,
                                           platform::Quat(1, 0, 0, 0));
}
