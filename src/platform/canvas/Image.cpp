/*
 * Turns a sprite or plain colour into triangles for the canvas. Populate builds a key from the
 * settings, the sprite, the atlas and the drawn rectangle, and calls Build only when that key
 * differs from the kept one or reuse is off. Build finds the picture's place in the atlas, fits
 * the rectangle and hands both to the simple, sliced or filled writer. The result stays in mesh_
 * in local units, and Populate passes it on to the frame's writer.
 */
#include "platform/canvas/Image.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/canvas/Sprite.h"
#include "platform/canvas/UiAtlas.h"
#include "platform/core/Registry.h"
#include "platform/core/StableMath.h"

namespace platform {

PR_REGISTER_COMPONENT(Image);

namespace {
struct SpriteDraw {
    int page = 0;
    Vec4 uv{0, 0, 0, 0};
    bool hasPicture = false;
};

// Without pixels the uv rectangle shrinks to the atlas's white point, so the quad shows the plain
// colour through the same path as a picture. Without an atlas a picture takes the whole 0..1 range
// on page 0.
SpriteDraw Resolve(Sprite* sprite, UiAtlas* atlas) {
    SpriteDraw d;
    if (atlas) {
        Vec2 w = atlas->whiteUv();
        d.uv = {w.x, w.y, w.x, w.y};
    }
    if (!sprite || sprite->pixels().empty()) return d;
    d.hasPicture = true;
    if (!atlas) {
        d.uv = {0, 0, 1, 1};
        return d;
    }
    // The lookup goes by content key, not by sprite pointer, so sprites with equal keys share one
    // region.
    const uint64_t key = sprite->contentKey();
    AtlasRegion r;
    if (const AtlasRegion* found = atlas->Find(key)) r = *found;
    else r = atlas->AddKeyed(key, sprite->width(), sprite->height(), sprite->pixels().data(), true);
    d.page = r.page;
    d.uv = r.uv;
    return d;
}

Vec2 Lerp2(Vec4 uv, Vec2 t) { return {uv.x + (uv.z - uv.x) * t.x, uv.y + (uv.w - uv.y) * t.y}; }
}  // namespace

void Image::WarmSprite(Sprite* sprite, UiAtlas& atlas) { Resolve(sprite, &atlas); }

// The visitor gets the fields themselves and can bypass the setters, so the fill amount is clamped
// again here. SetFillAmount reports a change only when clamping moves the value, hence the
// separate Changed.
void Image::Fields(FieldVisitor& f) {
    Graphic::Fields(f);
    f("sprite", sprite_);
    f("type", type_);
    f("fillMethod", fillMethod_);
    f("fillOrigin", fillOrigin_);
    f("fillClockwise", fillClockwise_);
    f("fillAmount", fillAmount_);
    f("preserveAspect", preserveAspect_);
    f("pixelsPerUnitMultiplier", ppuMultiplier_);
    SetFillAmount(fillAmount_);
    Changed();
}

void Image::SetFillAmount(float f) {
    // clamp would let NaN through, and NaN would then spoil each vertex of a filled image.
    if (std::isnan(f)) f = 0;
    const float before = fillAmount_;
    fillAmount_ = std::clamp(f, 0.0f, 1.0f);
    if (fillAmount_ != before) Changed();
}

uint64_t Image::contentVersion() const { return sprite_ ? sprite_->contentKey() : 0; }

void Image::SetNativeSize() {
    if (!sprite_ || sprite_->width() <= 0) return;
    // A sprite 200 pixels wide at 50 pixels per unit gets 200 * 100 / 50 = 400 units.
    const float k = 100.0f / sprite_->pixelsPerUnit();
    rectTransform().SetSize({sprite_->width() * k, sprite_->height() * k});
}

// The rectangle the picture really covers. For a square sprite in a 200 x 100 rectangle the width
// becomes 100, and a pivot x of 0.5 moves the left edge by 50, while a pivot of 0 leaves it in
// place. An empty rectangle or a sprite without size comes back unshrunk.
UiRect Image::DrawRect() {
    UiRect r = rectTransform().syncedRect();
    if (!preserveAspect_ || !sprite_ || sprite_->width() <= 0 || sprite_->height() <= 0 || r.size.x <= 0 || r.size.y <= 0)
        return r;
    // Shrink one side to the sprite's aspect; the pivot stays where it was.
    const float aspect = static_cast<float>(sprite_->width()) / static_cast<float>(sprite_->height());
    const Vec2 pivot = rectTransform().pivot();
    if (r.size.x / r.size.y > aspect) {
        float w = r.size.y * aspect;
        r.min.x += (r.size.x - w) * pivot.x;
        r.size.x = w;
    } else {
        float h = r.size.x / aspect;
        r.min.y += (r.size.y - h) * pivot.y;
        r.size.y = h;
    }
    return r;
}

// Whatever Build depends on must show up here, or an outdated mesh is drawn again. preserveAspect
// and the pivot have no field of their own because they act through `rect`, which is the result of
// DrawRect.
Image::MeshKey Image::Key(const UiPopulateContext& ctx, const UiRect& rect) {
    MeshKey k;
    std::memset(static_cast<void*>(&k), 0, sizeof k);  // compared by its bytes, padding included
    k.atlas = ctx.atlas;
    k.atlasGeneration = ctx.atlas ? ctx.atlas->generation() : 0;
    k.sprite = sprite_;
    if (sprite_) {
        k.spriteKey = sprite_->contentKey();
        k.border = sprite_->border();
        k.spritePixelsPerUnit = sprite_->pixelsPerUnit();
    }
    k.rect = rect;
    k.color = drawColor();
    k.type = type_;
    k.fillMethod = fillMethod_;
    k.fillOrigin = fillOrigin_;
    k.fillClockwise = fillClockwise_;
    k.fillAmount = fillAmount_;
    k.ppuMultiplier = ppuMultiplier_;
    return k;
}

void Image::Build(Mesh& mesh, const UiPopulateContext& ctx) {
    mesh.local.Clear();
    const Color c = drawColor();
    const SpriteDraw sd = Resolve(sprite_, ctx.atlas);
    mesh.page = sd.page;
    const UiRect r = DrawRect();
    if (r.size.x <= 0 || r.size.y <= 0) return;
    UiMeshWriter local(mesh.local, UiVertexTransform{});
    switch (type_) {
        case ImageType::Simple: PopulateSimple(local, r, sd.page, sd.uv, c); break;
        case ImageType::Sliced:
            // hasPicture is tested first because it also proves that sprite_ is not null before
            // its border is read.
            if (sd.hasPicture && sprite_->border() != Vec4(0)) PopulateSliced(local, r, sd.page, sd.uv, c);
            else PopulateSimple(local, r, sd.page, sd.uv, c);
            break;
        case ImageType::Filled: PopulateFilled(local, r, sd.page, sd.uv, c); break;
    }
    // One vertex that no index names is enough to turn everyVertexUsed off.
    std::vector<bool> used(mesh.local.vertices.size(), false);
    for (uint32_t i : mesh.local.indices) used[i] = true;
    mesh.everyVertexUsed = std::find(used.begin(), used.end(), false) == used.end();
}

void Image::Populate(UiMeshWriter& out, const UiPopulateContext& ctx) {
    const MeshKey key = Key(ctx, DrawRect());
    std::unique_ptr<Mesh> fresh;  // nothing kept: made for this call alone
    if (!ctx.reuse) fresh = std::make_unique<Mesh>();
    Mesh& m = fresh ? *fresh : mesh_;
    // The key was taken before Build. Should adding the sprite change the atlas generation, the
    // stored key no longer matches and the next call builds once more. With reuse off, mesh_ and
    // its key stay untouched.
    if (!ctx.reuse || !m.valid || std::memcmp(&m.key, &key, sizeof key) != 0) {
        Build(m, ctx);
        std::memcpy(static_cast<void*>(&m.key), &key, sizeof key);
        m.valid = ctx.reuse;
    }
    const UiGeometry& g = m.local;
    out.Triangles(m.page, g.vertices.data(), g.vertices.size(), g.indices.data(), g.indices.size(), m.everyVertexUsed);
}

void Image::PopulateSimple(UiMeshWriter& out, const UiRect& r, int page, Vec4 uv, Color c) {
    out.Quad(page, r.min, r.max(), uv, c);
}

void Image::PopulateSliced(UiMeshWriter& out, const UiRect& r, int page, Vec4 uv, Color c) {
    const Vec4 bpx = sprite_->border();  // left, bottom, right, top in sprite pixels
    const float mult = ppuMultiplier_ > 0 ? ppuMultiplier_ : 1.0f;
    // Border pixels to units: 20 pixels at 100 pixels per unit with a multiplier of 2 make 20 *
    // 0.5 = 10 units.
    const float k = 100.0f / (sprite_->pixelsPerUnit() * mult);
    float l = bpx.x * k, b = bpx.y * k, rt = bpx.z * k, t = bpx.w * k;
    // A rectangle smaller than its borders squeezes them evenly.
    if (l + rt > r.size.x && l + rt > 0) {
        // Borders of 30 and 10 in a width of 20 are scaled by 0.5 to 15 and 5, which leaves no
        // middle column. The loop below skips such empty cells.
        float s = r.size.x / (l + rt);
        l *= s;
        rt *= s;
    }
    if (b + t > r.size.y && b + t > 0) {
        float s = r.size.y / (b + t);
        b *= s;
        t *= s;
    }
    const float W = static_cast<float>(sprite_->width()), H = static_cast<float>(sprite_->height());
    const float xs[4] = {r.min.x, r.min.x + l, r.max().x - rt, r.max().x};
    const float ys[4] = {r.min.y, r.min.y + b, r.max().y - t, r.max().y};
    const float du = uv.z - uv.x, dv = uv.w - uv.y;
    // The cuts in the picture come from the unsqueezed pixel border, so squeezed corners still
    // show their whole corner image.
    const float us[4] = {uv.x, uv.x + du * bpx.x / W, uv.z - du * bpx.z / W, uv.z};
    const float vs[4] = {uv.y, uv.y + dv * bpx.y / H, uv.w - dv * bpx.w / H, uv.w};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            if (xs[i + 1] > xs[i] && ys[j + 1] > ys[j])
                out.Quad(page, {xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j], us[i + 1], vs[j + 1]}, c);
}

void Image::PopulateFilled(UiMeshWriter& out, const UiRect& r, int page, Vec4 uv, Color c) {
    const float f = fillAmount_;
    if (f <= 0) return;
    auto point = [&](Vec2 n) { return r.min + r.size * n; };
    if (fillMethod_ == FillMethod::Horizontal || fillMethod_ == FillMethod::Vertical) {
        const int axis = fillMethod_ == FillMethod::Horizontal ? 0 : 1;
        Vec2 n0{0, 0}, n1{1, 1};
        // The same fractions cut both the rectangle and the uv, so the picture is revealed, not
        // squashed: with f = 0.25 from the right, both start at 0.75.
        if (fillOrigin_ == 1) n0[axis] = 1 - f;  // from the right / top
        else n1[axis] = f;
        Vec2 uv0 = Lerp2(uv, n0), uv1 = Lerp2(uv, n1);
        out.Quad(page, point(n0), point(n1), {uv0.x, uv0.y, uv1.x, uv1.y}, c);
        return;
    }
    // Radial: a fan from the centre over the swept part, in the unit square of the rectangle (so a quarter fill is
    // a quarter of the rectangle whatever its aspect).
    static constexpr float kStart[4] = {-90.0f, 0.0f, 90.0f, 180.0f};  // bottom, right, top, left
    const float a0 = kStart[std::clamp(fillOrigin_, 0, 3)] * math::kDeg2Rad;
    const float dir = fillClockwise_ ? -1.0f : 1.0f;
    const float sweep = 2.0f * math::kPi * f;
    // Pushes a direction out to the border of the unit square by scaling its larger component to
    // 0.5. At 30 degrees (0.866, 0.5) becomes (0.5, 0.289), which is the point (1, 0.789).
    auto edge = [](float a) {
        Vec2 d{stable::Cos(a), stable::Sin(a)};
        float m = std::max(std::abs(d.x), std::abs(d.y));
        return Vec2(0.5f) + d * (0.5f / m);
    };
    std::vector<Vec2> rim;
    rim.push_back(edge(a0));
    // Corners at 45 + 90k degrees that lie strictly inside the sweep, in sweep order.
    const float quarter = math::kPi * 0.5f;
    // Index of the first corner past the start. From the bottom (-90 degrees) the quotient is
    // -1.5: anticlockwise gives -1, the corner at -45, and clockwise gives -2, the corner at -135.
    const float firstCorner = dir > 0 ? std::floor((a0 - math::kPi / 4) / quarter + 1e-4f) + 1
                                      : std::ceil((a0 - math::kPi / 4) / quarter - 1e-4f) - 1;
    for (int k = 0; k < 5; ++k) {
        float a = math::kPi / 4 + (firstCorner + dir * k) * quarter;
        // A quarter fill from a side's middle passes one corner, 45 degrees on, and stops at the
        // next, 135 on. A full turn takes four, and the fifth round ends the loop.
        if ((a - a0) * dir >= sweep - 1e-5f) break;
        Vec2 d{stable::Cos(a), stable::Sin(a)};
        // Only the signs are used, so the point is the exact corner without rounding error.
        rim.push_back(Vec2(0.5f) + Vec2(d.x > 0 ? 0.5f : -0.5f, d.y > 0 ? 0.5f : -0.5f));
    }
    rim.push_back(edge(a0 + dir * sweep));
    const uint32_t centre = out.Vertex(point({0.5f, 0.5f}), Lerp2(uv, {0.5f, 0.5f}), c);
    uint32_t prev = out.Vertex(point(rim[0]), Lerp2(uv, rim[0]), c);
    for (size_t i = 1; i < rim.size(); ++i) {
        uint32_t cur = out.Vertex(point(rim[i]), Lerp2(uv, rim[i]), c);
        // Swapping the last two vertices for a clockwise sweep keeps the same winding in both
        // directions.
        if (dir > 0) out.Triangle(page, centre, prev, cur);
        else out.Triangle(page, centre, cur, prev);
        prev = cur;
    }
}

}  // namespace platform
