// Rings: level models, trails, paint picked up in the brush and let fall when leaving it, bones squeezed.
#include "ClickerFixture.h"
#include "clicker/BrushBoneManager.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "ui/PlayButtonController.h"

namespace fill_test {
namespace {

class RingTest : public ClickerTest {
protected:
    RingManager* ring = nullptr;
    SceneObject* brush = nullptr;
    platform::Collider* brushCollider = nullptr;
    int drops = 0;
    void Dropped() { ++drops; }

    void SetUp() override {
        ClickerTest::SetUp();
        MakeSpline(3);
        Frames(1);
        ring = spline->InstantiateRing(1)->GetComponent<RingManager>();
        Frames(10);
        brush = &world.CreateObject("Brush");
        brush->SetTag("Brush");
        brushCollider = &brush->AddComponent<platform::BoxCollider>();
        RingManager::WaitForLiquid.Subscribe(this, &RingTest::Dropped);
    }
    void TearDown() override {
        RingManager::WaitForLiquid.Unsubscribe(this, &RingTest::Dropped);
        ClickerTest::TearDown();
    }
    int ActiveModel() const {
        int active = -1;
        for (int i = 0; i < static_cast<int>(ring->RingModels.size()); ++i)
            if (ring->RingModels[i]->activeSelf()) active = active == -1 ? i : -2;
        return active;
    }
};

struct LevelCase {
    int newLevel;
    int level;
    int model;  // active model index
    bool tooHigh;
};
class RingLevelTest : public RingTest, public testing::WithParamInterface<LevelCase> {};

TEST_P(RingLevelTest, SetLevelClampsToTheModelsAndShowsOne) {
    ring->SetLevel(2);
    ring->SetLevel(GetParam().newLevel);
    EXPECT_EQ(ring->Level, GetParam().level);
    EXPECT_EQ(ActiveModel(), GetParam().model);
    EXPECT_EQ(platform::Log::Contains("Level is too high."), GetParam().tooHigh);
    EXPECT_TRUE(platform::Log::Contains("RingManager SetLevel: " + std::to_string(GetParam().level) + "-" +
                                        std::to_string(GetParam().newLevel)));
}

INSTANTIATE_TEST_SUITE_P(Levels, RingLevelTest,
                         testing::Values(LevelCase{3, 3, 2, false}, LevelCase{6, 6, 5, false}, LevelCase{7, 7, 6, true},
                                         LevelCase{9, 7, 6, true},
                                         LevelCase{0, 0, 1, false}));  // ChangeSkin(-1): model of level 2 stays

TEST_F(RingTest, EvolveGoesUpOneLevel) {
    ring->SetLevel(4);
    ring->EvolveRing();
    EXPECT_EQ(ring->Level, 5);
    EXPECT_EQ(ActiveModel(), 4);
}

TEST_F(RingTest, BrushPicksPaintUpByVersionAndLetsItFall) {
    ring->GetComponent<MergeGateController>()->availableVersion = Version::three;
    sounds.played.clear();
    ring->OnTriggerEnter(*brushCollider);
    SceneObject* blob = ring->CurrentPaint.Get();
    ASSERT_NE(blob, nullptr);
    EXPECT_EQ(blob->transform().parent(), &ring->PaintSpawnPoint->transform());
    EXPECT_EQ(blob->GetComponent<ClickerPaintManager>()->Level, 2);
    EXPECT_EQ(sounds.Count(MergeSound::liquidSound), 1);
    // Container at local height 7 or less: the blob's trigger is centred.
    EXPECT_EQ(blob->GetComponent<platform::BoxCollider>()->center(), Vec3(0));
    Frames(1);
    ring->OnTriggerExit(*brushCollider);
    EXPECT_EQ(ring->CurrentPaint.Get(), nullptr);
    EXPECT_EQ(blob->transform().parent(), nullptr);
    EXPECT_EQ(drops, 1);
    Frames(245);  // 4 s fall
    EXPECT_NEAR(blob->transform().position().y, -8, 1e-3f);
}

TEST_F(RingTest, AboveHeightSevenTheBlobKeepsItsTemplateCentre) {
    ring->transform().parent()->SetLocalPosition(Vec3(0, 7.5f, 0));
    ring->OnTriggerEnter(*brushCollider);
    EXPECT_EQ(ring->CurrentPaint->GetComponent<platform::BoxCollider>()->center(), Vec3(0, 1, 0));
}

TEST_F(RingTest, OutsideTheFillSceneBlobsSpawnWithoutSound) {
    PlayButtonController::OnPlayButtonPressed.Raise();
    sounds.played.clear();
    ring->OnTriggerEnter(*brushCollider);
    EXPECT_NE(ring->CurrentPaint.Get(), nullptr);
    EXPECT_EQ(sounds.Count(MergeSound::liquidSound), 0);
}

TEST_F(RingTest, AMergingRingPicksNoPaintAndDestroyPaintRemovesTheBlob) {
    ring->OnTriggerEnter(*brushCollider);
    platform::Ref<SceneObject> blob = ring->CurrentPaint;
    ring->DestroyPaint();
    Frames(1);
    EXPECT_EQ(blob.Get(), nullptr);
    ring->IsMerging = true;
    ring->OnTriggerEnter(*brushCollider);
    EXPECT_EQ(ring->CurrentPaint.Get(), nullptr);
    ring->OnTriggerExit(*brushCollider);
    EXPECT_EQ(drops, 0);
}

TEST_F(RingTest, ABoneIsSqueezedByOneRingAtATime) {
    SceneObject& bone = world.CreateObject("Bone");
    bone.SetTag("BrushBone");
    auto& boneCollider = bone.AddComponent<platform::BoxCollider>();
    auto& b = bone.AddComponent<BrushBoneManager>();
    ring->OnTriggerEnter(boneCollider);
    EXPECT_FALSE(b.FreeToScale);
    Frames(6);  // 0.1 s: squeezed
    EXPECT_NEAR(bone.transform().localScale().x, 0.4f, 0.02f);
    ring->OnTriggerEnter(boneCollider);  // still springing back: ignored
    Frames(13);
    EXPECT_EQ(bone.transform().localScale(), Vec3(1));
    EXPECT_TRUE(b.FreeToScale);
    EXPECT_EQ(ring->CurrentPaint.Get(), nullptr);  // a bone is no brush
}

TEST_F(RingTest, TrailsSwitchOnlyOnTheActiveModel) {
    ring->SetLevel(2);
    ring->CurrentTrailActiveDeactivate(true);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(ring->RingModels[i]->GetComponent<platform::Trail>()->enabled(), i == 1) << i;
    // Lifting the ring switches its trail off (through the merge object).
    ring->GetComponent<MergeGateController>()->GateSelected();
    EXPECT_FALSE(ring->RingModels[1]->GetComponent<platform::Trail>()->enabled());
}

}  // namespace
}  // namespace fill_test
