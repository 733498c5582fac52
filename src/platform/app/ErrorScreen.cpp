/*
 * Builds a canvas with a dark backing and a text label on the first message, then keeps references
 * to the root and label. Later messages replace the label's text while the root reference still
 * resolves, and reading the text goes through the same label.
 */
#include "platform/app/ErrorScreen.h"

#include "platform/canvas/Canvas.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/TextLabel.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace platform {
namespace {
constexpr int kOnTop = 32000;

// Anchors span the whole parent, so the size delta is relative to it: margin 60 gives -120, making
// a 1000-wide parent's child 880 wide, centred with 60 free on each side.
RectTransform& Stretched(World& world, const char* name, SceneObject& parent, float margin) {
    SceneObject& o = world.CreateObject(name, &parent.transform());
    RectTransform& rt = RectTransform::Of(o);
    rt.SetAnchors({0, 0}, {1, 1});
    rt.SetPivot({0.5f, 0.5f});
    rt.SetSizeDelta({-2 * margin, -2 * margin});
    rt.SetAnchoredPosition({0, 0});
    return rt;
}
}  // namespace

void ErrorScreen::Show(World& world, const std::string& message) {
    if (!root_.Get()) {
        SceneObject& root = world.CreateObject("ErrorScreen");
        // Keeps the message up when another scene loads.
        root.SetSurvivesLoad(true);
        root.AddComponent<Canvas>().SetSortOrder(kOnTop);
        // The dark backing takes the pointer, so the frozen scene under it gets no taps.
        Image& backing = Stretched(world, "Backing", root, 0).sceneObject().AddComponent<Image>();
        backing.SetColor({0.08f, 0.08f, 0.1f, 0.94f});
        TextLabel& label = Stretched(world, "Message", backing.sceneObject(), 60).sceneObject().AddComponent<TextLabel>();
        label.SetFontSize(34);
        label.SetWrapping(true);
        label.SetAlignment(TextAlignment::UpperLeft);
        label.SetColor({1, 0.85f, 0.8f, 1});
        root_ = Ref<SceneObject>(&root);
        label_ = Ref<TextLabel>(&label);
    }
    if (TextLabel* label = label_.Get()) label->SetText("The game cannot go on:\n\n" + message);
}

std::string ErrorScreen::text() const {
    // Empty before the first message or once the label is gone.
    const TextLabel* label = label_.Get();
    return label ? label->text() : std::string();
}

}  // namespace platform
