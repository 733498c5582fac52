// A screen canvas's graphics draw again what they drew last frame while nothing of them changed: after every kind of
// change the frame is what the canvas builds afresh, and an untouched frame is drawn from what was kept.
#include <cstring>
#include <memory>

#include "CanvasFixture.h"
#include "platform/canvas/CanvasGroup.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/Sprite.h"
#include "platform/canvas/TextLabel.h"

namespace canvas_test {
namespace {

// Drops the pages and geometry it is handed, so a frame runs in full with nothing drawn; the tests
// read the result from ui->frame().
struct CountingBackend : UiBackend {
    void UploadPage(int, int, int, const std::vector<uint8_t>&, bool, int, int, int, int, bool) override {}
    void Submit(const UiGeometry&) override {}
};

class GraphicDrawMemoTest : public CanvasTest {
public:
    using CanvasTest::Frame;

protected:
    void SetUp() override {
        CanvasTest::SetUp();
        ui->SetBackend(std::make_unique<CountingBackend>());
    }

    // Runs a real frame, which may reuse kept drawing, then builds the same world into a separate
    // buffer and requires both to agree. Frame() comes first so that both describe the state after
    // the latest change. A failed ASSERT leaves only this helper, and the calling test goes on to
    // its next case.
    void ExpectAsFresh() {
        Frame();
        const UiGeometry& kept = ui->frame();
        UiGeometry fresh;
        ui->BuildFresh(world, fresh);
        // The sizes must agree before the memcmp below, which reads the kept buffer's byte count
        // from both. Comparing bytes allows no tolerance: a position or colour off by one bit
        // fails.
        ASSERT_EQ(kept.vertices.size(), fresh.vertices.size());
        // An empty vector may return null from data(), which memcmp must not be given even for a
        // length of zero.
        if (!kept.vertices.empty())
            EXPECT_EQ(std::memcmp(kept.vertices.data(), fresh.vertices.data(), kept.vertices.size() * sizeof(UiVertex)), 0);
        EXPECT_EQ(kept.indices, fresh.indices);
        ASSERT_EQ(kept.commands.size(), fresh.commands.size());
        for (size_t k = 0; k < kept.commands.size(); ++k) {
            EXPECT_EQ(kept.commands[k].page, fresh.commands[k].page);
            EXPECT_EQ(kept.commands[k].firstIndex, fresh.commands[k].firstIndex);
            EXPECT_EQ(kept.commands[k].indexCount, fresh.commands[k].indexCount);
        }
    }
};

TEST_F(GraphicDrawMemoTest, EveryChangeOfAGraphicIsDrawn) {
    // Static, because the image is handed a bare pointer and the fixture's canvas is still there
    // when the test body ends.
    static std::unique_ptr<Sprite> panel = Sprite::FromShape("Panel", SpriteShape::RoundedRect, 64, 64, 16);
    SceneObject& canvas = MakeCanvas();
    // Added up front because the fade case looks the group up on the canvas and uses the result
    // unchecked.
    canvas.AddComponent<CanvasGroup>();
    Image& back = MakeRect("Back", canvas, {600, 300}).sceneObject().AddComponent<Image>();
    back.SetSprite(panel.get());
    back.SetType(ImageType::Sliced);
    TextLabel& text = MakeRect("Text", back.sceneObject(), {500, 100}).sceneObject().AddComponent<TextLabel>();
    text.SetText("120");
    text.SetOutline(4, Color::Black());
    Image& bar = MakeRect("Bar", back.sceneObject(), {400, 40}, {0, -100}).sceneObject().AddComponent<Image>();
    bar.SetType(ImageType::Filled);
    bar.SetFillMethod(FillMethod::Horizontal);
    struct Case {
        const char* what;
        void (*change)(SceneObject& canvas, Image& back, TextLabel& text, Image& bar);
    };
    // The changes pile up, since nothing is reset between cases, so order matters: the bar must be
    // hidden before it can be shown again, and it comes back still filled to 0.4.
    const Case cases[] = {
        {"nothing", [](SceneObject&, Image&, TextLabel&, Image&) {}},
        {"a new text", [](SceneObject&, Image&, TextLabel& t, Image&) { t.SetText("1.5K"); }},
        {"a colour", [](SceneObject&, Image&, TextLabel& t, Image&) { t.SetColor({1, 0.8f, 0, 1}); }},
        {"a tint", [](SceneObject&, Image& b, TextLabel&, Image&) { b.SetTint({0.7f, 0.7f, 0.7f, 1}); }},
        {"a fill", [](SceneObject&, Image&, TextLabel&, Image& bar) { bar.SetFillAmount(0.4f); }},
        {"a moved panel", [](SceneObject&, Image& b, TextLabel&, Image&) { b.transform().SetLocalPosition({30, 200, 0}); }},
        {"a scaled label", [](SceneObject&, Image&, TextLabel& t, Image&) { t.transform().SetLocalScale(1.2f); }},
        {"a resized panel", [](SceneObject&, Image& b, TextLabel&, Image&) { RectTransform::Of(b.sceneObject()).SetSizeDelta({700, 320}); }},
        {"a fade", [](SceneObject& c, Image&, TextLabel&, Image&) { c.GetComponent<CanvasGroup>()->SetAlpha(0.5f); }},
        {"a hidden bar", [](SceneObject&, Image&, TextLabel&, Image& bar) { bar.SetEnabled(false); }},
        {"a shown bar", [](SceneObject&, Image&, TextLabel&, Image& bar) { bar.SetEnabled(true); }},
        {"an outline", [](SceneObject&, Image&, TextLabel& t, Image&) { t.SetOutline(8, Color::Black()); }},
        {"another sprite", [](SceneObject&, Image& b, TextLabel&, Image&) { b.SetSprite(nullptr); }},
    };
    // Draws once before any case, so that the first one already has an earlier frame to draw from.
    ExpectAsFresh();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        k.change(canvas, back, text, bar);
        // Catches a change that went unnoticed and left old drawing in the frame.
        ExpectAsFresh();
        ExpectAsFresh();  // from what was kept
    }
}

}  // namespace
}  // namespace canvas_test
