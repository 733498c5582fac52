// The idle player on the first shipped arcade-idle level: the joystick of the gameplay panel walks it in the physics
// step, letting go stops it, it carries a stack with a full label, and it hands the newest needed item over first.
#include "arcade_idle/ArcadeIdleFixture.h"
#include "arcade_idle/ArcadeIdleResources.h"
#include "arcade_idle/IdleHintController.h"
#include "platform/canvas/Joystick.h"
#include "platform/canvas/RectTransform.h"
#include "platform/render/Material.h"
#include "platform/render/SpriteRenderer.h"
#include "ui/GamePlayPanel.h"
#include "ui/PausePanel.h"

using namespace arcade_test;

namespace {

constexpr const char* kJoystick = "Canvas/SafeArea/GamePlayPanel/IdleJoystick";

class IdlePlayerTest : public ArcadeIdleTest {
protected:
    void Feed(void (platform::Input::*feed)(platform::Vec2), platform::Vec2 p) {
        world.input().BeginFrame();
        (world.input().*feed)(p);
        world.Step(kDt);
    }
    // Physics steps every 0.02 s and frames take 1/60 s: two frames hold at least one step.
    void UntilPhysicsStep() { Frames(2); }
    Vec3 Velocity() { return player().rb->velocity(); }
    // A thumb on the lower half of the screen pushed `offset` pixels.
    void Push(platform::Vec2 offset) {
        Feed(&platform::Input::FeedPointerDown, kThumb);
        Feed(&platform::Input::FeedPointerMove, kThumb + offset);
    }
    static constexpr platform::Vec2 kThumb{540, 600};

    ArcadeIdleResources* Kind(const std::string& zone) { return collect(zone).resourceData; }
    platform::SceneObject& Item(const std::string& name) { return world.CreateObject(name); }
};

TEST_F(IdlePlayerTest, TheGameplayPanelShowsItsJoystickWhenTheIdlePlayerBecomesActive) {
    Open(false);  // the start panel first, as before the first completed level
    EXPECT_EQ(Current(), "StartPanel");
    EXPECT_FALSE(Shown(kJoystick));
    EXPECT_FALSE(player().joystick);
    Press("Canvas/SafeArea/StartPanel/StartArea");
    EXPECT_EQ(Current(), "GamePlayPanel");
    EXPECT_TRUE(Shown(kJoystick));
    EXPECT_EQ(player().joystick.Get(), PanelOf<GamePlayPanel>().idleJoystick.Get());
    EXPECT_TRUE(player().canPlayerMove);
    EXPECT_EQ(player().rb->constraints(), IdlePlayerController::kConstraints);
    // The pause panel hides the gameplay panel: the player loses its joystick and stands.
    Press("Canvas/SafeArea/GamePlayPanel/PauseButton");
    EXPECT_FALSE(player().joystick);
    EXPECT_FALSE(player().canPlayerMove);
}

TEST_F(IdlePlayerTest, TheJoystickWalksAndTurnsThePlayerAndLettingGoStopsItInTheNextPhysicsStep) {
    Open();
    const float speed = player().playerSpeed->Value;
    ASSERT_GT(speed, 0);
    const Vec3 start = player().transform().position();
    Push({0, 200});  // straight up the screen: forward on the ground
    UntilPhysicsStep();
    EXPECT_NEAR(Velocity().z, speed, 1e-3f);
    EXPECT_NEAR(Velocity().x, 0, 1e-3f);
    Seconds(0.5f);
    EXPECT_GT(player().transform().position().z, start.z + speed * 0.3f);
    EXPECT_NEAR(player().transform().position().y, start.y, 1e-4f) << "the player keeps to the ground";
    EXPECT_TRUE(Near(player().transform().forward(), Vec3(0, 0, 1)));
    // To the right: it turns to face where it goes.
    Feed(&platform::Input::FeedPointerMove, kThumb + platform::Vec2(200, 0));
    UntilPhysicsStep();
    EXPECT_NEAR(Velocity().x, speed, 1e-3f);
    EXPECT_TRUE(Near(player().transform().forward(), Vec3(1, 0, 0)));
    // Up: stopped on the next physics step.
    Feed(&platform::Input::FeedPointerUp, kThumb + platform::Vec2(200, 0));
    UntilPhysicsStep();
    EXPECT_EQ(Velocity(), Vec3(0));
    const Vec3 stopped = player().transform().position();
    Seconds(0.3f);
    EXPECT_TRUE(Near(player().transform().position(), stopped, 1e-4f));
}

TEST_F(IdlePlayerTest, PointerUpStopsThePlayerEvenWhileTheJoystickStillReadsADeflection) {
    Open();
    Push({0, 200});
    UntilPhysicsStep();
    ASSERT_GT(Velocity().z, 0);
    // The pointer goes up in a frame whose physics step runs before the joystick has heard of it.
    platform::Joystick& stick = *player().joystick;
    world.input().BeginFrame();
    world.input().FeedPointerUp(kThumb + platform::Vec2(0, 200));
    ASSERT_GT(stick.vertical(), 0);
    player().FixedUpdate();
    EXPECT_EQ(Velocity(), Vec3(0));
}

TEST_F(IdlePlayerTest, AtCapacityTheFullLabelShowsAndCollectZonesHandOverNothingUntilOneIsDelivered) {
    Open();
    IdlePlayerController& p = player();
    const int capacity = static_cast<int>(p.maxResourceCapacity);
    ASSERT_GE(capacity, 2);
    for (int i = 0; i < capacity; ++i) p.GetResource(Item("Log"), Kind("Wood"));
    EXPECT_FALSE(p.isAvailableForResource());
    ASSERT_NE(p.maxText.Get(), nullptr);
    EXPECT_TRUE(p.maxText->activeSelf());
    Frames(1);
    EXPECT_TRUE(Near(p.maxText->transform().position(), p.transform().position() + IdlePlayerController::kMaxTextOffset));

    CollectZoneController& stone = collect("Stone");
    Seconds(1.2f + game().resourceCreationTime);
    const size_t stacked = stone.createdResources.size();
    ASSERT_GT(stacked, 0u);
    StandOn(stone);
    Seconds(360 / game().zoneFillSpeed + 1);
    EXPECT_EQ(static_cast<int>(p.collectedResources.size()), capacity);
    EXPECT_GE(stone.createdResources.size(), stacked) << "nothing was handed over";

    StandOn(building("House"));
    Seconds(360 / game().zoneFillSpeed + 0.05f);
    EXPECT_EQ(static_cast<int>(p.collectedResources.size()), capacity - 1);
    EXPECT_FALSE(p.maxText->activeSelf());
    EXPECT_TRUE(p.isAvailableForResource());
}

TEST_F(IdlePlayerTest, TheNewestNeededKindIsHandedOverFirst) {
    Open();
    IdlePlayerController& p = player();
    platform::SceneObject& older = Item("Log");
    platform::SceneObject& newer = Item("Stone");
    p.GetResource(older, Kind("Wood"));
    p.GetResource(newer, Kind("Stone"));
    GenerateZoneController& house = building("House");  // needs wood and stone
    ASSERT_TRUE(house.CheckNeeds());
    p.RequestResource(house);
    ASSERT_EQ(p.collectedResources.size(), 1u);
    EXPECT_EQ(p.collectedResources.front().first.Get(), &older);
    ASSERT_FALSE(house.resourceBuildingZoneResources.empty());
    EXPECT_EQ(house.resourceBuildingZoneResources.front().first.Get(), &newer);
    // A building that needs none of what is carried takes nothing.
    for (auto& e : house.neededResources) e.need = 0;
    p.RequestResource(house);
    EXPECT_EQ(p.collectedResources.size(), 1u);
}

TEST_F(IdlePlayerTest, TakingAnItemAndHandingItOverEachGiveOnePulse) {
    Open();
    IdlePlayerController& p = player();
    prefs().SetString(Data::Vibration, Data::Enabled);
    haptics->ClearRequests();
    p.GetResource(Item("Log"), Kind("Wood"));
    EXPECT_EQ(haptics->requests().size(), 1u);
    GenerateZoneController& house = building("House");
    p.RequestResource(house);
    EXPECT_EQ(haptics->requests().size(), 2u);
    p.RequestResource(house);  // nothing left to hand over: no pulse
    EXPECT_EQ(haptics->requests().size(), 2u);
}

TEST_F(IdlePlayerTest, AZoneEnteredWhileTheGameplayPanelIsHiddenStillStartsItsRing) {
    Open();
    Press("Canvas/SafeArea/GamePlayPanel/PauseButton");
    ASSERT_EQ(Current(), "PausePanel");
    world.time().SetTimeScale(1);  // the pause stops time; the walk-in does not need it stopped
    CollectZoneController& wood = collect("Wood");
    StandOn(wood);
    EXPECT_TRUE(wood.isZoneEnabled);
    Frames(3);
    EXPECT_LT(wood.zoneSpriteRenderer->material()->GetFloat("_Arc1"), 360);
    EXPECT_EQ(Velocity(), Vec3(0)) << "without its joystick the player stands";
}

}  // namespace

namespace {

// The arrow that shows the loop once: over the first zone, then over a building that needs its resource, then gone.
TEST_F(IdlePlayerTest, TheHintArrowLeadsFromTheFirstZoneToItsBuildingAndThenGoes) {
    Open();
    auto* hint = ComponentAt<IdleHintController>("HintArrow");
    ASSERT_NE(hint, nullptr);
    ASSERT_NE(hint->firstZone.Get(), nullptr);
    Frames(1);
    const Vec3 zone = hint->firstZone->position();
    EXPECT_EQ(hint->step(), 0);
    EXPECT_NEAR(hint->transform().position().x, zone.x, 1e-3f);
    EXPECT_NEAR(hint->transform().position().z, zone.z, 1e-3f);
    // What the first zone makes is what the building it leads to needs.
    CollectZoneController* first = hint->firstZone->sceneObject().GetComponent<CollectZoneController>();
    ASSERT_NE(first, nullptr);
    GenerateZoneController& building = *hint->firstBuilding;
    bool needed = false;
    for (const auto& e : building.neededResources) needed = needed || e.resource == first->resourceData;
    EXPECT_TRUE(needed);

    player().GetResource(Item("Log"), first->resourceData);
    Frames(1);
    EXPECT_EQ(hint->step(), 1);
    const Vec3 pad = building.GetComponent<platform::Collider>()->bounds().center();
    EXPECT_NEAR(hint->transform().position().x, pad.x, 1e-3f);
    EXPECT_NEAR(hint->transform().position().z, pad.z, 1e-3f);
    player().RequestResource(building);
    Frames(1);
    EXPECT_EQ(hint->step(), 2);
    EXPECT_FALSE(hint->sceneObject().activeSelf());
}

}  // namespace
