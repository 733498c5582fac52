/*
 * Registers the paint data asset and binds each of its fields to a name for the field visitor,
 * without checking the values.
 */
#include "clicker/LevelPaintable.h"

#include "platform/canvas/Sprite.h"
#include "platform/core/Registry.h"
#include "platform/render/Texture2D.h"

PR_REGISTER_ASSET(LevelPaintable);

void LevelPaintable::Fields(platform::FieldVisitor& f) {
    f("patternPaint", patternPaint);
    f("PaintColors", PaintColors);
    f("paintableTexture", paintableTexture);
    f("fullVersion", fullVersion);
    f("allImages", allImages);
    f("maxvalue", maxvalue);
}
