/*
 * Registers the asset type and names its two sprite references for the field visitor.
 */
#include "framework/SpriteManager.h"

#include "platform/canvas/Sprite.h"
#include "platform/core/Registry.h"

PR_REGISTER_ASSET(SpriteManager);

void SpriteManager::Fields(platform::FieldVisitor& f) {
    f("reloadButton", reloadButton);
    f("settingsButton", settingsButton);
}
