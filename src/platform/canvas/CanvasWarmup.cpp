#include "platform/canvas/CanvasWarmup.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/Font.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/Sprite.h"
#include "platform/canvas/TextLabel.h"
#include "platform/content/AssetDatabase.h"
#include "platform/content/SceneManager.h"
#include "platform/core/Profiler.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace platform {
namespace {

// The outermost canvas above `t`: it decides how the label is drawn.
Canvas* RootCanvasOf(Transform& t) {
    Canvas* root = nullptr;
    for (Transform* p = &t; p; p = p->parent())
        if (Canvas* c = p->sceneObject().GetComponent<Canvas>()) root = c;
    return root;
}

float AffineScale(const Mat4& m) {
    return std::max(glm::length(Vec2(m[0][0], m[0][1])), glm::length(Vec2(m[1][0], m[1][1])));
}

}  // namespace

CanvasWarmup::Made CanvasWarmup::Run(World& world, UiAtlas& atlas, FontLibrary& fonts, float worldMaxGlyphPixels) {
    PR_PROFILE_SCOPE("CanvasWarmup");
    Made made;
    // The images' sprites, and every sprite loaded so far: those the scene's components show later (a reward, an
    // icon that changes) were loaded with the scene.
    std::vector<Sprite*> sprites;  // in a fixed order, so the atlas is laid out the same in every run
    std::unordered_set<Sprite*> seen;
    auto add = [&](Sprite* s) {
        if (s && seen.insert(s).second) sprites.push_back(s);
    };
    for (Image* image : world.FindObjectsOfType<Image>(true)) add(image->sprite());
    if (SceneManager* scenes = world.GetSystem<SceneManager>())
        for (Asset* asset : scenes->assets().LoadedAssets()) add(dynamic_cast<Sprite*>(asset));
    for (Sprite* sprite : sprites) Image::WarmSprite(sprite, atlas);
    made.sprites = static_cast<int>(sprites.size());
    std::vector<float> worldSizes;
    for (float b : Font::Buckets())
        if (b <= worldMaxGlyphPixels) worldSizes.push_back(b);
    for (TextLabel* label : world.FindObjectsOfType<TextLabel>(true)) {
        Canvas* canvas = RootCanvasOf(label->transform());
        if (!canvas) continue;
        if (!canvas->isScreenSpace()) {
            made.glyphs += label->WarmGlyphs(atlas, fonts, worldSizes);
            continue;
        }
        // As the frame draws it; a number also up to a quarter larger, for the pop of a counter.
        const float size = label->DrawnFontSize();
        const float pixels = size * AffineScale(label->transform().localToWorldMatrix());
        const float lo = Font::BucketSize(pixels), hi = Font::BucketSize(pixels * (label->ShowsNumber() ? 1.25f : 1.0f));
        std::vector<float> sizes;
        for (float b : Font::Buckets())
            if (b >= lo && b <= hi) sizes.push_back(b);
        made.glyphs += label->WarmGlyphs(atlas, fonts, sizes);
    }
    return made;
}

}  // namespace platform
