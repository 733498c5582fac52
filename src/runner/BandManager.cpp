/*
 * Lowers a texture offset in step with elapsed time and writes it to the material each frame.
 */
#include "runner/BandManager.h"

#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/Material.h"

using namespace platform;

PR_REGISTER_COMPONENT(BandManager);

void BandManager::Fields(FieldVisitor& f) {
    f("BandMaterial", BandMaterial);
    f("OffsetSpeed", OffsetSpeed);
}

void BandManager::Update() {
    offset_ -= world().time().deltaTime() * OffsetSpeed;
    if (BandMaterial) BandMaterial->SetMainTextureOffset(Vec2(offset_, 0));
    // Starting over keeps the float small, so tiny steps keep their precision.
    if (offset_ < -100) offset_ = 0;
}
