// A scene's pictures are made when it loads: the frames after draw a counter's new digits, a bigger pop of it, a panel
// shown later and a world label coming all the way up to the camera without putting anything into the atlas.
#include "CanvasFixture.h"
#include "platform/canvas/CanvasWarmup.h"
#include "platform/canvas/FontLibrary.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/Sprite.h"
#include "platform/canvas/TextLabel.h"
#include "support/SameAtlas.h"

namespace canvas_test {
namespace {

struct NullBackend : UiBackend {
    void UploadPage(int, int, int, const std::vector<uint8_t>&, bool, int, int, int, int, bool) override {}
    void Submit(const UiGeometry&) override {}
};

// A pinhole camera at the origin looking along +z: 500 pixels per unit at depth 1.
bool Pinhole(const Vec3& p, Vec3& s) {
    s = {540 + 500 * p.x / p.z, 960 + 500 * p.y / p.z, p.z};
    return true;
}

class CanvasWarmupTest : public CanvasTest {
protected:
    std::unique_ptr<Sprite> panel = Sprite::FromShape("Panel", SpriteShape::RoundedRect, 64, 64, 16);
    std::unique_ptr<Sprite> coin = Sprite::FromShape("Coin", SpriteShape::Coin, 64, 64);
    TextLabel* counter = nullptr;
    TextLabel* title = nullptr;
    TextLabel* gateText = nullptr;
    SceneObject* gate = nullptr;
    SceneObject* hiddenPanel = nullptr;

    void SetUp() override {
        CanvasTest::SetUp();
        ui->SetBackend(std::make_unique<NullBackend>());
        ui->SetWorldToScreen(Pinhole);
        SceneObject& canvas = MakeCanvas();
        counter = &MakeRect("Counter", canvas, {400, 100}, {0, 800}).sceneObject().AddComponent<TextLabel>();
        counter->SetText("+0");
        counter->SetFontSize(60);
        counter->SetBold(true);
        counter->SetOutline(5, Color::Black());
        // A panel not shown at first, with its own picture and title.
        hiddenPanel = &MakeRect("Completed", canvas, {800, 600}).sceneObject();
        hiddenPanel->AddComponent<Image>().SetSprite(panel.get());
        title = &MakeRect("Title", *hiddenPanel, {700, 120}).sceneObject().AddComponent<TextLabel>();
        title->SetText("LEVEL COMPLETED");
        title->SetFontSize(80);
        title->SetOutline(4, Color::Black());
        MakeRect("Reward", *hiddenPanel, {100, 100}).sceneObject().AddComponent<Image>().SetSprite(coin.get());
        hiddenPanel->SetActive(false);

        gate = &world.CreateObject("Gate");
        gate->transform().SetPosition({0, 0, 60});
        SceneObject& label = world.CreateObject("Label", &gate->transform());
        label.AddComponent<Canvas>().SetRenderMode(CanvasRenderMode::WorldSpace);
        RectTransform::Of(label).SetSizeDelta({4, 2});
        gateText = &label.AddComponent<TextLabel>();
        gateText->SetText("+5\nFire Rate");
        gateText->SetFontSize(0.75f);
        gateText->SetBold(true);
        gateText->SetOutline(0.09f, Color::Black());
    }

    // The scene "loads": the canvas makes its pictures on the next frame.
    void Load() {
        ui->SceneLoaded(world);
        Frame();
    }
    // The gate comes from far away right up to the camera, its amount changing on the way.
    void ApproachTheGate() {
        for (float z = 60; z > 0.3f; z *= 0.9f) {
            gate->transform().SetPosition({0, 0, z});
            gateText->SetText(z > 5 ? "+5\nFire Rate" : "x12\nFire Rate");
            Frame();
        }
    }
};

TEST_F(CanvasWarmupTest, PlayAfterTheLoadPutsNothingIntoTheAtlas) {
    Load();
    EXPECT_GT(ui->atlas().additions(), 0u);
    counter->SetText("+1,250");
    Frame();
    counter->transform().SetLocalScale(Vec3(1.24f));  // the pop of a counter
    Frame();
    counter->transform().SetLocalScale(Vec3(1));
    hiddenPanel->SetActive(true);
    Frame();
    ApproachTheGate();
    EXPECT_EQ(ui->latePictures(), 0u);
    EXPECT_EQ(ui->lateResets(), 0);
    EXPECT_LE(ui->atlas().pageCount(), CanvasSystem::kMaxAtlasPages);

    // What the scene could not know of is still made on first draw, and counted.
    title->SetText("Zebra quiz");
    Frame();
    EXPECT_GT(ui->latePictures(), 0u);
    // The next scene's load counts afresh.
    Load();
    EXPECT_EQ(ui->latePictures(), 0u);
}

TEST_F(CanvasWarmupTest, WithoutTheLoadTheFirstFramesMakeThePictures) {
    Frame();
    ApproachTheGate();
    EXPECT_GT(ui->latePictures(), 0u);
}

// The pictures' pixels are made on several threads, taken in another order, and still go into the atlas as made
// one by one: an atlas filled as the pictures come ready would come out otherwise.
TEST_F(CanvasWarmupTest, PicturesMadeOnManyThreadsGoWhereOneThreadPutsThem) {
    struct Bake {
        UiAtlas atlas;
        FontLibrary fonts{PR_CONTENT_DIR};
        std::vector<std::unique_ptr<Sprite>> sprites;
        CanvasWarmup::Made made;
    };
    auto bake = [&](int threads, PictureBake::JobOrder order) {
        auto b = std::make_unique<Bake>();
        // Sprites not drawn yet, so that their shapes are made by the bake as well.
        const SpriteShape shapes[] = {SpriteShape::RoundedRect, SpriteShape::Coin, SpriteShape::Settings};
        int i = 0;
        for (Image* image : world.FindObjectsOfType<Image>(true)) {
            b->sprites.push_back(Sprite::FromShape("Shape", shapes[i % 3], 96 + 8 * i, 64, 12));
            image->SetSprite(b->sprites.back().get());
            ++i;
        }
        b->made = CanvasWarmup::Run(world, b->atlas, b->fonts, CanvasSystem::kWorldPictureLimit, threads, order);
        return b;
    };
    const auto one = bake(1, PictureBake::JobOrder::AsAsked);
    ASSERT_GT(one->made.glyphs, 100);
    ASSERT_EQ(one->made.sprites, 2);
    int placed = 0;
    for (const AtlasRegion& r : one->made.places) placed += r.valid();
    EXPECT_GT(placed, 100);
    for (auto [threads, order] : {std::pair{1, PictureBake::JobOrder::Reversed}, {4, PictureBake::JobOrder::AsAsked},
                                  {4, PictureBake::JobOrder::Reversed}}) {
        SCOPED_TRACE(testing::Message() << threads << " threads"
                                        << (order == PictureBake::JobOrder::Reversed ? ", reversed" : ""));
        const auto other = bake(threads, order);
        ExpectSameAtlas(one->atlas, one->made.places, other->atlas, other->made.places);
        EXPECT_TRUE(other->sprites[0]->pixels() == one->sprites[0]->pixels());
    }
}

}  // namespace
}  // namespace canvas_test
