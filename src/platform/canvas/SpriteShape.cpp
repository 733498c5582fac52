#include "platform/canvas/SpriteShape.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace platform::sprite_shapes {

namespace {

// Signed distances in units of the picture's shorter side (0..1 across it), negative inside.
float Circle(Vec2 p, Vec2 c, float r) { return glm::length(p - c) - r; }

float Box(Vec2 p, Vec2 c, Vec2 half, float r) {
    Vec2 q = glm::abs(p - c) - half + Vec2(r);
    return glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

float Segment(Vec2 p, Vec2 a, Vec2 b, float r) {
    Vec2 pa = p - a, ba = b - a;
    float h = std::clamp(glm::dot(pa, ba) / std::max(glm::dot(ba, ba), 1e-12f), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - r;
}

// Any simple polygon.
float Polygon(Vec2 p, std::initializer_list<Vec2> pts) {
    const Vec2* v = pts.begin();
    const size_t n = pts.size();
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1.0f;
    for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
        Vec2 e = v[j] - v[i], w = p - v[i];
        Vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

// Stroke of thickness t along the circle of radius r from angle a0 to a1 (radians, counter-clockwise).
float Arc(Vec2 p, Vec2 c, float r, float t, float a0, float a1) {
    Vec2 d = p - c;
    float a = std::atan2(d.y, d.x);
    float span = a1 - a0;
    float rel = std::fmod(a - a0 + 4 * math::kPi, 2 * math::kPi);
    if (rel <= span) return std::abs(glm::length(d) - r) - t * 0.5f;
    Vec2 e0 = c + r * Vec2(std::cos(a0), std::sin(a0)), e1 = c + r * Vec2(std::cos(a1), std::sin(a1));
    return std::min(glm::length(p - e0), glm::length(p - e1)) - t * 0.5f;
}

float Union(float a, float b) { return std::min(a, b); }
float Subtract(float a, float b) { return std::max(a, -b); }

// Paints shapes given by signed distances. Every distance here is exact or a lower bound that changes by at most one
// pixel per pixel moved, so a pixel at distance s from an edge vouches for its neighbours up to |s| - 0.5 pixels
// away (all fully outside or fully inside): a row is walked in such steps, and only the pixels near an edge evaluate
// the shape. The result is the same as evaluating every pixel.
class Painter {
public:
    Painter(int w, int h, bool everyPixel) : w_(w), h_(h), everyPixel_(everyPixel), px_(static_cast<size_t>(w) * h, Vec4(0)) {
        unit_ = static_cast<float>(std::min(w, h));
        offset_ = Vec2((w - unit_) * 0.5f, (h - unit_) * 0.5f);
    }
    // Paints where sdf < 0 with a one-pixel soft edge, over what is there.
    template <class F>
    void Fill(F&& sdf, Color c) {
        Walk([&](int x, int y) { return sdf((Vec2(x + 0.5f, y + 0.5f) - offset_) / unit_) * unit_; }, c);
    }
    // Same in pixel coordinates (for shapes that follow the picture's own aspect).
    template <class F>
    void FillPixels(F&& sdfPixels, Color c) {
        Walk([&](int x, int y) { return sdfPixels(Vec2(x + 0.5f, y + 0.5f)); }, c);
    }
    std::vector<uint8_t> Bytes() const {
        std::vector<uint8_t> out(px_.size() * 4);
        for (size_t i = 0; i < px_.size(); ++i) {
            // Most of a picture is clear (never painted) or white: whole pixels at once.
            const Vec4& p = px_[i];
            if (p.a <= 0) continue;
            if (p.r == 1 && p.g == 1 && p.b == 1 && p.a == 1) {
                std::fill_n(&out[i * 4], 4, uint8_t{255});
                continue;
            }
            for (int k = 0; k < 4; ++k) {
                const float c = p[k];
                if (c <= 0) continue;
                if (c >= 1) {
                    out[i * 4 + k] = 255;
                    continue;
                }
                // Rounds half away from zero, as lround does, for these non-negative values.
                out[i * 4 + k] = static_cast<uint8_t>(static_cast<double>(c * 255) + 0.5);
            }
        }
        return out;
    }

private:
    // Rounding of the distances is far below this (in pixels); it keeps the pixels skipped clear of the soft edge.
    static constexpr float kSkipMargin = 0.05f;

    template <class F>
    void Walk(F&& distancePixels, Color c) {
        const Vec3 rgb(c.r, c.g, c.b);
        for (int y = 0; y < h_; ++y) {
            Vec4* row = &px_[static_cast<size_t>(y) * w_];
            for (int x = 0; x < w_;) {
                const float s = distancePixels(x, y);
                Blend(row[x], rgb, std::clamp(0.5f - s, 0.0f, 1.0f) * c.a);
                const int vouched = static_cast<int>(std::min(std::abs(s) - 0.5f - kSkipMargin, static_cast<float>(w_)));
                const int end = everyPixel_ ? x + 1 : std::min(w_, x + 1 + std::max(vouched, 0));
                if (s < 0) {
                    if (c.a == 1.0f) std::fill(row + x + 1, row + end, Vec4(rgb, 1));  // what blending it in gives
                    else
                        for (int i = x + 1; i < end; ++i) Blend(row[i], rgb, c.a);
                }
                x = end;
            }
        }
    }
    static void Blend(Vec4& d, const Vec3& rgb, float cover) {
        if (cover <= 0) return;
        float a = cover + d.a * (1 - cover);
        Vec3 mixed = (rgb * cover + Vec3(d) * d.a * (1 - cover)) / std::max(a, 1e-6f);
        d = Vec4(mixed, a);
    }

    int w_, h_;
    bool everyPixel_;
    float unit_;
    Vec2 offset_;
    std::vector<Vec4> px_;
};

const Color kWhite{1, 1, 1, 1};

float Speaker(Vec2 p) {
    return Union(Box(p, {0.27f, 0.5f}, {0.08f, 0.1f}, 0.02f),
                 Polygon(p, {{0.3f, 0.4f}, {0.5f, 0.2f}, {0.5f, 0.8f}, {0.3f, 0.6f}}));
}

float Phone(Vec2 p) {
    return Subtract(Box(p, {0.5f, 0.5f}, {0.15f, 0.3f}, 0.05f), Box(p, {0.5f, 0.52f}, {0.1f, 0.22f}, 0.02f));
}

float PhoneShakes(Vec2 p) {
    float d = 1e9f;
    for (float side : {-1.0f, 1.0f}) {
        d = Union(d, Segment(p, {0.5f + side * 0.24f, 0.38f}, {0.5f + side * 0.24f, 0.62f}, 0.025f));
        d = Union(d, Segment(p, {0.5f + side * 0.33f, 0.43f}, {0.5f + side * 0.33f, 0.57f}, 0.025f));
    }
    return d;
}

float HandShape(Vec2 p) {
    float d = Box(p, {0.5f, 0.32f}, {0.19f, 0.17f}, 0.09f);                       // palm
    d = Union(d, Segment(p, {0.39f, 0.42f}, {0.39f, 0.86f}, 0.07f));              // index finger, pointing up
    d = Union(d, Segment(p, {0.52f, 0.44f}, {0.52f, 0.55f}, 0.065f));             // folded fingers
    d = Union(d, Segment(p, {0.63f, 0.42f}, {0.63f, 0.52f}, 0.06f));
    d = Union(d, Segment(p, {0.33f, 0.30f}, {0.22f, 0.44f}, 0.06f));              // thumb
    return d;
}

float Gear(Vec2 p) {
    const Vec2 c{0.5f, 0.5f};
    float d = Circle(p, c, 0.3f);
    for (int i = 0; i < 8; ++i) {
        float a = i * math::kPi / 4;
        Vec2 dir{std::cos(a), std::sin(a)};
        Vec2 q = p - c;
        Vec2 local{glm::dot(q, dir), glm::dot(q, Vec2(-dir.y, dir.x))};
        d = Union(d, Box(local, {0.36f, 0}, {0.08f, 0.065f}, 0.02f));
    }
    return Subtract(d, Circle(p, c, 0.13f));
}

}  // namespace

namespace {
std::vector<uint8_t> Paint(SpriteShape shape, int w, int h, float cornerRadius, bool everyPixel) {
    w = std::max(w, 1);
    h = std::max(h, 1);
    Painter pt(w, h, everyPixel);
    switch (shape) {
        case SpriteShape::None:
            pt.FillPixels([](Vec2) { return -1.0f; }, kWhite);
            break;
        case SpriteShape::RoundedRect: {
            const float r = std::clamp(cornerRadius, 0.0f, std::min(w, h) * 0.5f);
            pt.FillPixels([&](Vec2 p) { return Box(p, {w * 0.5f, h * 0.5f}, {w * 0.5f - 0.5f, h * 0.5f - 0.5f}, r); }, kWhite);
            break;
        }
        case SpriteShape::Circle:
            pt.Fill([](Vec2 p) { return Circle(p, {0.5f, 0.5f}, 0.49f); }, kWhite);
            break;
        case SpriteShape::Ring:
            pt.Fill([](Vec2 p) { return std::abs(Circle(p, {0.5f, 0.5f}, 0.42f)) - 0.07f; }, kWhite);
            break;
        case SpriteShape::Coin:
            pt.Fill([](Vec2 p) { return Circle(p, {0.5f, 0.5f}, 0.48f); }, {0.80f, 0.50f, 0.05f, 1});
            pt.Fill([](Vec2 p) { return Circle(p, {0.5f, 0.52f}, 0.42f); }, {1.0f, 0.80f, 0.18f, 1});
            pt.Fill([](Vec2 p) { return std::abs(Circle(p, {0.5f, 0.52f}, 0.31f)) - 0.025f; }, {0.85f, 0.58f, 0.08f, 1});
            pt.Fill([](Vec2 p) { return Box(p, {0.5f, 0.52f}, {0.055f, 0.17f}, 0.05f); }, {0.85f, 0.58f, 0.08f, 1});
            pt.Fill([](Vec2 p) { return Arc(p, {0.5f, 0.52f}, 0.36f, 0.04f, 1.9f, 2.9f); }, {1, 1, 1, 0.7f});
            break;
        case SpriteShape::Hand:
            pt.Fill([](Vec2 p) { return HandShape(p) - 0.035f; }, {0.1f, 0.1f, 0.12f, 1});
            pt.Fill([](Vec2 p) { return HandShape(p); }, kWhite);
            break;
        case SpriteShape::SoundOn:
            pt.Fill(Speaker, kWhite);
            pt.Fill([](Vec2 p) { return Arc(p, {0.5f, 0.5f}, 0.13f, 0.055f, -0.8f, 0.8f); }, kWhite);
            pt.Fill([](Vec2 p) { return Arc(p, {0.5f, 0.5f}, 0.26f, 0.055f, -0.8f, 0.8f); }, kWhite);
            break;
        case SpriteShape::SoundOff:
            pt.Fill(Speaker, kWhite);
            pt.Fill([](Vec2 p) {
                return Union(Segment(p, {0.6f, 0.4f}, {0.8f, 0.6f}, 0.03f), Segment(p, {0.6f, 0.6f}, {0.8f, 0.4f}, 0.03f));
            }, kWhite);
            break;
        case SpriteShape::VibrationOn:
            pt.Fill(Phone, kWhite);
            pt.Fill(PhoneShakes, kWhite);
            break;
        case SpriteShape::VibrationOff:
            pt.Fill(Phone, kWhite);
            pt.Fill([](Vec2 p) { return Segment(p, {0.22f, 0.18f}, {0.78f, 0.82f}, 0.05f); }, {0.1f, 0.1f, 0.12f, 1});
            pt.Fill([](Vec2 p) { return Segment(p, {0.22f, 0.18f}, {0.78f, 0.82f}, 0.03f); }, kWhite);
            break;
        case SpriteShape::Pause:
            pt.Fill([](Vec2 p) {
                return Union(Box(p, {0.36f, 0.5f}, {0.08f, 0.28f}, 0.04f), Box(p, {0.64f, 0.5f}, {0.08f, 0.28f}, 0.04f));
            }, kWhite);
            break;
        case SpriteShape::Play:
            pt.Fill([](Vec2 p) { return Polygon(p, {{0.3f, 0.22f}, {0.8f, 0.5f}, {0.3f, 0.78f}}) - 0.03f; }, kWhite);
            break;
        case SpriteShape::Retry: {
            // An open circle turning clockwise into its gap, with the arrowhead at its upper end.
            const Vec2 c{0.5f, 0.5f};
            const float r = 0.27f, a = 60 * math::kDeg2Rad;
            pt.Fill([&](Vec2 p) { return Arc(p, c, r, 0.08f, a, 2 * math::kPi); }, kWhite);
            const Vec2 n{std::cos(a), std::sin(a)}, t{std::sin(a), -std::cos(a)};
            const Vec2 at = c + n * r;
            const Vec2 tip = at + t * 0.14f, b0 = at + n * 0.12f, b1 = at - n * 0.12f;
            pt.Fill([&](Vec2 p) { return Polygon(p, {b1, tip, b0}); }, kWhite);
            break;
        }
        case SpriteShape::Settings:
            pt.Fill(Gear, kWhite);
            break;
    }
    return pt.Bytes();
}

}  // namespace

std::vector<uint8_t> Draw(SpriteShape shape, int w, int h, float cornerRadius) {
    return Paint(shape, w, h, cornerRadius, false);
}

std::vector<uint8_t> DrawEveryPixel(SpriteShape shape, int w, int h, float cornerRadius) {
    return Paint(shape, w, h, cornerRadius, true);
}

}  // namespace platform::sprite_shapes
