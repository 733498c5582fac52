// The can conveyor: its beat and hold, the band scroll, and the filling of the can at the filling spot.
#include "ClickerFixture.h"
#include "clicker/ClickerSprayCanManager.h"
#include "clicker/UpgradeRingsButtonController.h"
#include "spray_cans/SprayCanController.h"
#include "framework/Data.h"
#include "platform/core/Log.h"
#include "platform/device/Haptics.h"
#include "ui/PlayButtonController.h"
#include "framework/LiquidVolume.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace fill_test {
namespace {

// Runs a conveyor without the ring spline and records the world time of its step signals. Tests
// that need a can to fill call Can().
class ConveyorTest : public FillTest {
protected:
    ClickerSprayCanManager* conveyor = nullptr;
    std::vector<double> beats;
    void Beat() { beats.push_back(world.time().time()); }

    void SetUp() override {
        FillTest::SetUp();
        SceneObject& c = world.CreateObject("Conveyor");
        c.SetTag("SprayCan");
        // The box reaches from y -0.5 to 0.5, which is where the trigger of a blob placed at y -1
        // lies.
        c.AddComponent<platform::BoxCollider>().SetSize(Vec3(4, 1, 4));
        conveyor = &c.AddComponent<ClickerSprayCanManager>();
        ClickerSprayCanManager::OnSprayCansMovement.Subscribe(this, &ConveyorTest::Beat);
    }
    void TearDown() override {
        // The event is static and outlives this object, so a subscription left behind would call
        // into a destroyed test.
        ClickerSprayCanManager::OnSprayCansMovement.Unsubscribe(this, &ConveyorTest::Beat);
        FillTest::TearDown();
    }
    // A fill-scene can with a liquid, standing at the filling spot.
    SprayCanController& Can() {
        SceneObject& can = world.CreateObject("Can");
        SceneObject& liquid = world.CreateObject("Liquid", &can.transform());
        auto& l = liquid.AddComponent<LiquidVolume>();
        l.level = 0;
        auto& c = can.AddComponent<SprayCanController>();
        c.sprayCanLiquid = platform::Ref<LiquidVolume>(&l);
        c.colors = {platform::Color(1, 0, 0, 1)};
        // Makes this can the one that drops go into. Without the call the conveyor has no can to
        // fill, the state it is in while the cans step.
        conveyor->currentFillingSprayCan = platform::Ref<SceneObject>(&can);
        return c;
    }
};

TEST_F(ConveyorTest, FirstBeatAtTwoSecondsThenEveryTwoAndAHalf) {
    // Eight seconds hold the signals at about 2.05, 4.55 and 7.05 s; a fourth would come near 9.55
    // s.
    Frames(60 * 8);
    ASSERT_EQ(beats.size(), 3u);
    // The step signal follows the beat by the band's 0.05 s lead (plus up to a frame of each wait).
    EXPECT_NEAR(beats[0], 2.05, 0.04);
    EXPECT_NEAR(beats[1] - beats[0], 2.5, 0.02);
    EXPECT_NEAR(beats[2] - beats[1], 2.5, 0.02);
}

// The blob is released at 1 s, well ahead of the beat at 2 s. The signal then comes at 2 + 0.15 +
// 0.05 = 2.2 s.
TEST_F(ConveyorTest, AReleasedBlobHoldsTheNextStepBackBy015) {
    Frames(60);
    RingManager::WaitForLiquid.Raise();
    EXPECT_TRUE(platform::Log::Contains("wait"));
    EXPECT_FLOAT_EQ(conveyor->waitTime, 0.15f);
    Frames(120);
    ASSERT_EQ(beats.size(), 1u);
    EXPECT_NEAR(beats[0], 2.2, 0.04);
    EXPECT_FLOAT_EQ(conveyor->waitTime, 0);  // the hold's end cleared it
    Frames(150);
    ASSERT_EQ(beats.size(), 2u);
    // The hold delays one step but not the beat behind it: the next signal still comes at about
    // 4.55 s, and 4.55 - 2.2 = 2.35.
    EXPECT_NEAR(beats[1] - beats[0], 2.35, 2 * kDt + 1e-3);  // each wait may end a frame late  // back on the plain beat
}

// The second release comes at about 2.03 s, inside the hold that the first one caused. When that
// hold ends it clears the wait time, the second request included. Had the request carried over,
// the gap between the signals would be 2.5 s, not 2.35 s.
TEST_F(ConveyorTest, ABlobReleasedDuringTheHoldDelaysNoBeat) {
    RingManager::WaitForLiquid.Raise();
    Frames(122);  // the beat at 2 s starts its 0.15 s hold
    RingManager::WaitForLiquid.Raise();
    Frames(20);
    EXPECT_FLOAT_EQ(conveyor->waitTime, 0);
    Frames(150);
    ASSERT_EQ(beats.size(), 2u);
    EXPECT_NEAR(beats[1] - beats[0], 2.35, 2 * kDt + 1e-3);  // each wait may end a frame late
}

TEST_F(ConveyorTest, TheBandsScrollByAThirdOfAStepEachBeat) {
    SceneObject& band = world.CreateObject("Band");
    auto& r = band.AddComponent<platform::MeshRenderer>();
    conveyor->bandRenderer.emplace_back(&r);
    // 160 frames are 2.67 s, after the first step and its scroll. Another 150 bring it to 5.17 s,
    // after the second, so the offset has moved by -0.15 twice.
    Frames(125 + 35);
    EXPECT_NEAR(r.material()->GetTextureOffset("_BaseMap").x, -0.15f, 1e-4f);
    Frames(150);
    EXPECT_NEAR(r.material()->GetTextureOffset("_BaseMap").x, -0.30f, 1e-4f);
}

// A number of equal drops and the can's state afterwards.
struct FillCase {
    const char* name;
    int version;  // 0 for `one` .. 6 for `seven`
    int drops;
    float liquid;
    int damage;
};
void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }
class CanFillTest : public ConveyorTest, public testing::WithParamInterface<FillCase> {};

// A drop of version index v adds 0.05 * (v + 1) liquid and v + 1 damage, and damage starts at 1.
// Three drops of index 6 would give 1.05 liquid, held at 0.8, but the damage is not capped: 1 + 3
// * 7 = 22.
TEST_P(CanFillTest, EachDropAddsLiquidAndDamageByVersionUpToTheCap) {
    const FillCase& c = GetParam();
    SprayCanController& can = Can();
    Frames(1);
    for (int i = 0; i < c.drops; ++i) {
        conveyor->FillSprayCan(c.version, nullptr);
        Frames(20);
    }
    EXPECT_NEAR(can.liquidLevel(), c.liquid, 1e-4f);
    EXPECT_EQ(can.damageValue, c.damage);
    // A can counts as filled from 0.8 on; the small margin allows for float rounding in the
    // expected value.
    EXPECT_EQ(can.sprayCanFilled, c.liquid >= 0.8f - 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Fills, CanFillTest,
                         testing::Values(FillCase{"oneOnce", 0, 1, 0.05f, 2}, FillCase{"oneTenTimes", 0, 10, 0.5f, 11},
                                         FillCase{"sevenOnce", 6, 1, 0.35f, 8}, FillCase{"sevenThrice", 6, 3, 0.8f, 22},
                                         FillCase{"fourSixTimes", 3, 6, 0.8f, 25}),
                         [](const testing::TestParamInfo<FillCase>& i) { return std::string(i.param.name); });

TEST_F(ConveyorTest, FillingVibratesOnlyWhileTheFillSceneIsShown) {
    prefs().SetString(Data::Vibration, Data::Enabled);
    auto& haptics = world.EmplaceSystem<platform::Haptics>(world, true);
    SprayCanController& can = Can();
    Frames(1);
    conveyor->FillSprayCan(0, nullptr);
    ASSERT_EQ(haptics.requests().size(), 1u);
    EXPECT_STREQ(haptics.requests()[0].name(), "MediumImpact");
    PlayButtonController::OnPlayButtonPressed.Raise();  // the fill scene is left: filling goes on, silently
    conveyor->FillSprayCan(0, nullptr);
    Frames(20);
    EXPECT_EQ(haptics.requests().size(), 1u);
    // Both drops counted, the silent one too: 1 + 1 + 1 = 3.
    EXPECT_EQ(can.damageValue, 3);
    conveyor->currentFillingSprayCan = platform::Ref<SceneObject>();  // between steps: wasted, no vibration
    UpgradeRingsButtonController::OnUpgradeButtonPressed.Raise();
    conveyor->FillSprayCan(6, nullptr);
    Frames(20);
    EXPECT_EQ(haptics.requests().size(), 1u);
    // A drop of index 6 would have added 7, so the unchanged 3 shows that it was lost.
    EXPECT_EQ(can.damageValue, 3);
}

// Can() is not called here, so the conveyor has no current can when the blob lands.
TEST_F(ConveyorTest, ABlobLandingWhileTheCansStepFillsNothingAndGoesAt007) {
    WriteTemplate("Paint", kPaintText);
    SceneObject* blob = platform::Instantiate(world, *db->Load<platform::Template>("Paint"));
    blob->GetComponent<ClickerPaintManager>()->Level = 6;
    blob->transform().SetPosition(Vec3(0, -1, 0));  // its trigger (centre 0, 1, 0) inside the conveyor's box
    // Kept as a reference so that the blob's destruction can be seen as null.
    platform::Ref<SceneObject> ref(blob);
    Frames(2);
    // The collider goes off on landing, while the blob itself stays a little longer, so the same
    // blob cannot land twice.
    EXPECT_FALSE(blob->GetComponent<platform::Collider>()->enabled());
    Frames(2);  // about 0.05 s after landing
    EXPECT_NE(ref.Get(), nullptr);
    Frames(4);
    EXPECT_EQ(ref.Get(), nullptr);
}

// The blob's Level serves as the version index: level 1 adds 0.05 * 2 = 0.1 liquid and 2 damage to
// the starting 1.
TEST_F(ConveyorTest, ABlobLandingOnAWaitingCanFillsItAndGoesAt01) {
    SprayCanController& can = Can();
    WriteTemplate("Paint", kPaintText);
    SceneObject* blob = platform::Instantiate(world, *db->Load<platform::Template>("Paint"));
    blob->GetComponent<ClickerPaintManager>()->Level = 1;
    blob->transform().SetPosition(Vec3(0, -1, 0));
    platform::Ref<SceneObject> ref(blob);
    // Five frames are 0.083 s, before the blob goes; four more make 0.15 s, after it.
    Frames(5);
    EXPECT_NE(ref.Get(), nullptr);
    Frames(4);
    EXPECT_EQ(ref.Get(), nullptr);
    // The can's values are read only after these frames, when the blob is already gone, so the
    // fill must not depend on the blob still existing.
    Frames(15);
    EXPECT_NEAR(can.liquidLevel(), 0.1f, 1e-4f);
    EXPECT_EQ(can.damageValue, 3);
}

TEST_F(ConveyorTest, ADestroyParticleTriggerRemovesTheBlobAtOnce) {
    SceneObject& floor = world.CreateObject("Floor");
    floor.SetTag("DestroyParticle");
    // Far outside the conveyor's box, which ends at x 2, so the tagged floor is the only thing the
    // blob can touch.
    floor.transform().SetPosition(Vec3(20, 0, 0));
    floor.AddComponent<platform::BoxCollider>().SetSize(Vec3(4, 1, 4));
    WriteTemplate("Paint", kPaintText);
    SceneObject* blob = platform::Instantiate(world, *db->Load<platform::Template>("Paint"));
    blob->transform().SetPosition(Vec3(20, -1, 0));
    platform::Ref<SceneObject> ref(blob);
    // Two frames are enough here, whereas a blob landing on the conveyor is still there after
    // four.
    Frames(2);
    EXPECT_EQ(ref.Get(), nullptr);
}

}  // namespace
}  // namespace fill_test
