#include "platform/canvas/CanvasWarmup.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/Font.h"
#include "platform/canvas/FontLibrary.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/PictureBake.h"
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

CanvasWarmup::Made CanvasWarmup::Run(World& world, UiAtlas& atlas, FontLibrary& fonts, float worldMaxGlyphPixels,
                                     int threads, PictureBake::JobOrder order) {
    PR_PROFILE_SCOPE("CanvasWarmup");
    Made made;
    PictureBake bake;  // what is asked for below is made at the end, in the order asked
    // The images' sprites first, with the white block on the first page.
    std::vector<Sprite*> sprites;  // in a fixed order, so the atlas is laid out the same in every run
    std::unordered_set<Sprite*> seen;
    auto add = [&](Sprite* s) {
        if (s && seen.insert(s).second) sprites.push_back(s);
    };
    for (Image* image : world.FindObjectsOfType<Image>(true)) add(image->sprite());
    for (Sprite* sprite : sprites) bake.AddSprite(sprite);
    made.sprites = static_cast<int>(sprites.size());
    // Glyphs go into the atlas in the order they are drawn together, so that a frame's text takes few pages (each page
    // a frame draws from costs draw calls): first every screen label at the size it is drawn at, then the world
    // labels size by size (labels at one distance share a page), then the larger sizes of the counters' pops.
    std::vector<TextLabel*> screen, inWorld;
    for (TextLabel* label : world.FindObjectsOfType<TextLabel>(true))
        if (Canvas* canvas = RootCanvasOf(label->transform())) (canvas->isScreenSpace() ? screen : inWorld).push_back(label);
    std::vector<std::pair<float, float>> screenSizes;  // per screen label: the bucket drawn, the largest popped
    for (TextLabel* label : screen) {
        const float pixels = label->DrawnFontSize() * AffineScale(label->transform().localToWorldMatrix());
        const float drawn = Font::BucketSize(pixels);
        screenSizes.emplace_back(drawn, Font::BucketSize(pixels * (label->ShowsNumber() ? 1.25f : 1.0f)));
        made.glyphs += label->WarmGlyphs(bake, fonts, std::span(&drawn, 1));
    }
    for (float b : Font::Buckets()) {
        if (b > worldMaxGlyphPixels) break;
        for (TextLabel* label : inWorld) made.glyphs += label->WarmGlyphs(bake, fonts, std::span(&b, 1));
    }
    for (size_t i = 0; i < screen.size(); ++i)
        for (float b : Font::Buckets())
            if (b > screenSizes[i].first && b <= screenSizes[i].second)
                made.glyphs += screen[i]->WarmGlyphs(bake, fonts, std::span(&b, 1));
    // Sprites shown later, loaded with the scene (a reward, an icon that changes), last: they are seldom drawn.
    if (SceneManager* scenes = world.GetSystem<SceneManager>()) {
        const size_t shown = sprites.size();
        for (Asset* asset : scenes->assets().LoadedAssets()) add(dynamic_cast<Sprite*>(asset));
        for (size_t i = shown; i < sprites.size(); ++i) bake.AddSprite(sprites[i]);
        made.sprites = static_cast<int>(sprites.size());
    }
    made.places = bake.Run(atlas, threads, order);
    fonts.ForgetShapes();
    return made;
}

}  // namespace platform
