#pragma once
#include "platform/canvas/GraphicDrawMemo.h"
#include "platform/canvas/UiMeshWriter.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {

class RectTransform;

// Base of everything a canvas draws (images, text labels). A graphic with `raycastTarget` is what the pointer hits;
// the event then goes to the first component up the hierarchy that handles it.
class Graphic : public Component {
    PR_COMPONENT(Graphic)

public:
    void Fields(FieldVisitor& f) override;
    void Awake() override;
    void OnEnable() override { Changed(); }
    void OnDisable() override { Changed(); }
    void OnDestroy() override;

    Color color() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool r) { raycastTarget_ = r; }
    // Multiplied into the colour when drawn: a button's colour tint. Not saved; the colour stays what it was set to.
    Color tint() const { return tint_; }
    void SetTint(Color t) { tint_ = t; }
    Color drawColor() const;

    RectTransform& rectTransform();

    // Appends the graphic's triangles in its local space (relative to its pivot), for the rectangle as of the last
    // layout (the frame's layout pass, or the last change of the rect transform).
    virtual void Populate(UiMeshWriter& out, const UiPopulateContext& ctx) = 0;
    // Whether a screen point hits it (within its rectangle).
    virtual bool HitTest(Vec2 screenPoint);
    // What it draws from beyond its own settings (an image's sprite's pictures): the same while this stays.
    virtual uint64_t contentVersion() const { return 0; }
    // Moves with every Changed: what is kept from its settings holds while this stays.
    uint32_t changes() const { return changes_; }
    // A box in local units (left, bottom, right, top) that whatever Populate draws lies in at any scale and colour,
    // for the rectangle as of the last layout; false when it draws nothing whatever the view.
    virtual bool LocalBounds(Vec4& box);
    // What it drew last on a screen canvas (the canvas system's).
    GraphicDrawMemo& drawMemo() { return drawMemo_; }

protected:
    // What it draws may have grown or moved within its rectangle: the canvas drawing it stops trusting the box it
    // kept (LocalBounds).
    void Changed();

    Color color_ = Color::White();
    bool raycastTarget_ = true;
    Color tint_ = Color::White();

private:
    Ref<RectTransform> rectTransform_;
    uint32_t changes_ = 0;
    GraphicDrawMemo drawMemo_;
};

}  // namespace platform
