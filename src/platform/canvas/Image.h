#pragma once
#include "platform/canvas/Graphic.h"
#include "platform/canvas/RectTransform.h"

namespace platform {

class Sprite;

enum class ImageType {
    Simple,  // the sprite stretched over the rectangle
    Sliced,  // the sprite's border kept unstretched (panels, buttons from rounded rectangles)
    Filled,  // part of the picture, by fill method and amount (progress bars, radial timers)
};

enum class FillMethod { Horizontal, Vertical, Radial360 };

// Where the filled part starts. Horizontal: Left 0, Right 1. Vertical: Bottom 0, Top 1. Radial360: Bottom 0,
// Right 1, Top 2, Left 3.
namespace fill_origin {
constexpr int kLeft = 0, kRight = 1;
constexpr int kBottom = 0, kTop = 1;
constexpr int kRadialBottom = 0, kRadialRight = 1, kRadialTop = 2, kRadialLeft = 3;
}  // namespace fill_origin

// A sprite or a plain colour over its rectangle.
class Image : public Graphic {
    PR_COMPONENT(Image)

public:
    void Fields(FieldVisitor& f) override;
    void Populate(UiMeshWriter& out, const UiPopulateContext& ctx) override;
    uint64_t contentVersion() const override;

    Sprite* sprite() const { return sprite_; }
    // Puts a sprite's picture in the atlas now, not on its first draw (for a scene's load).
    static void WarmSprite(Sprite* sprite, UiAtlas& atlas);
    void SetSprite(Sprite* s) {
        sprite_ = s;
        Changed();
    }
    ImageType type() const { return type_; }
    void SetType(ImageType t) {
        type_ = t;
        Changed();
    }
    FillMethod fillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod m) {
        fillMethod_ = m;
        Changed();
    }
    int fillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(int o) {
        fillOrigin_ = o;
        Changed();
    }
    bool fillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool c) {
        fillClockwise_ = c;
        Changed();
    }
    // Always within 0..1: a tween towards 1.2 ends full.
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float f);
    bool preserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool p) {
        preserveAspect_ = p;
        Changed();
    }
    float pixelsPerUnitMultiplier() const { return ppuMultiplier_; }
    void SetPixelsPerUnitMultiplier(float m) {
        ppuMultiplier_ = m;
        Changed();
    }

    // Sizes the rectangle to the sprite's pixels (100 pixels per unit by default).
    void SetNativeSize();

private:
    // What the triangles are made from: the same settings make the same triangles.
    struct MeshKey {
        const UiAtlas* atlas;
        uint32_t atlasGeneration;
        const Sprite* sprite;
        uint64_t spriteKey;
        Vec4 border;
        float spritePixelsPerUnit;
        UiRect rect;
        Color color;
        ImageType type;
        FillMethod fillMethod;
        int fillOrigin;
        bool fillClockwise;
        float fillAmount;
        float ppuMultiplier;
    };
    // The triangles in local units, all on one atlas page.
    struct Mesh {
        bool valid = false;
        MeshKey key{};
        int page = 0;
        bool everyVertexUsed = false;
        UiGeometry local;
    };
    MeshKey Key(const UiPopulateContext& ctx, const UiRect& rect);
    void Build(Mesh& mesh, const UiPopulateContext& ctx);
    UiRect DrawRect();
    void PopulateSimple(UiMeshWriter& out, const UiRect& r, int page, Vec4 uv, Color c);
    void PopulateSliced(UiMeshWriter& out, const UiRect& r, int page, Vec4 uv, Color c);
    void PopulateFilled(UiMeshWriter& out, const UiRect& r, int page, Vec4 uv, Color c);

    Sprite* sprite_ = nullptr;
    ImageType type_ = ImageType::Simple;
    FillMethod fillMethod_ = FillMethod::Radial360;
    int fillOrigin_ = 0;
    bool fillClockwise_ = true;
    float fillAmount_ = 1.0f;
    bool preserveAspect_ = false;
    float ppuMultiplier_ = 1.0f;
    Mesh mesh_;  // kept until what it is made from changes
};

}  // namespace platform

PR_ENUM_NAMES(platform::ImageType, {"Simple", 0}, {"Sliced", 1}, {"Filled", 2});
PR_ENUM_NAMES(platform::FillMethod, {"Horizontal", 0}, {"Vertical", 1}, {"Radial360", 2});
