// The resource zones on the first shipped arcade-idle level: the ring, production and its full label, the hand-over
// to the player, the buildings' needs and labels, completion, and content the zones cannot work with.
#include "arcade_idle/ArcadeIdleFixture.h"
#include "arcade_idle/ArcadeIdleResources.h"
#include "platform/canvas/TextLabel.h"
#include "platform/render/Material.h"
#include "platform/render/SpriteRenderer.h"
#include "ui/GamePlayPanel.h"

using namespace arcade_test;

namespace {

float Arc(ZoneController& zone) { return zone.zoneSpriteRenderer->material()->GetFloat("_Arc1"); }

class ZonesTest : public ArcadeIdleTest {};

TEST_F(ZonesTest, TheRingCountsDownAtTheFillSpeedAndResetsWhenThePlayerLeavesEarly) {
    Open();
    CollectZoneController& wood = collect("Wood");
    EXPECT_FLOAT_EQ(Arc(wood), 360);
    const float fill = 360 / game().zoneFillSpeed;
    ASSERT_GT(fill, 0.2f);
    wood.TriggerEnterWithPlayer(player());
    EXPECT_TRUE(wood.isZoneEnabled);
    EXPECT_EQ(wood.detectedPlayer.Get(), &player().sceneObject());
    Seconds(fill / 2);
    EXPECT_NEAR(Arc(wood), 180, 360 * kDt / fill + 1);
    EXPECT_FALSE(wood.gateCoroutine.valid());
    // Leaving early: the next visit starts from a full ring again.
    wood.TriggerExitWithPlayer();
    EXPECT_FALSE(wood.isZoneEnabled);
    EXPECT_FLOAT_EQ(Arc(wood), 360);
    Seconds(fill);
    EXPECT_FLOAT_EQ(Arc(wood), 360);
    EXPECT_FALSE(wood.gateCoroutine.valid());

    wood.TriggerEnterWithPlayer(player());
    Frames(static_cast<int>(fill * 60) - 2);
    EXPECT_GT(Arc(wood), 0);
    EXPECT_FALSE(wood.gateCoroutine.valid());
    Frames(3);
    EXPECT_FLOAT_EQ(Arc(wood), 0);
    EXPECT_TRUE(wood.gateCoroutine.valid()) << "the full ring starts the zone's work";
    wood.TriggerExitWithPlayer();
    EXPECT_FALSE(wood.gateCoroutine.valid());
    EXPECT_FLOAT_EQ(Arc(wood), 360);
}

TEST_F(ZonesTest, ProductionStartsAfterASecondRepeatsAndStopsAtCapacityWithTheFullLabel) {
    Open();
    game().resourceCreationTime = 2;
    CollectZoneController& wood = collect("Wood");
    wood.totalCapacity = 3;
    platform::SceneObject* max = wood.maxText.Get();
    ASSERT_NE(max, nullptr);
    // The first frame has passed; the first item comes 1 s after it, the second 2 s later.
    Seconds(0.95f);
    EXPECT_EQ(wood.createdResorucesParent->childCount(), 0u);
    Seconds(0.2f);
    EXPECT_EQ(wood.createdResources.size(), 1u);
    Seconds(1.7f);
    EXPECT_EQ(wood.createdResources.size(), 1u);
    Seconds(0.3f);
    EXPECT_EQ(wood.createdResources.size(), 2u);
    EXPECT_FALSE(max->activeSelf());
    Seconds(2);
    EXPECT_EQ(wood.createdResources.size(), 3u);
    EXPECT_TRUE(max->activeSelf());
    Seconds(6);
    EXPECT_EQ(wood.createdResources.size(), 3u) << "a full zone skips its ticks";
    // The stack grows upward from the bottom, one item's height apart, newest at the bottom.
    const float step = wood.resourceData->resourceHeight;
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(wood.createdResources[i]->transform().localPosition().y, wood.initialPosition.y + step * i, 1e-4f);
    EXPECT_EQ(TextAt("WoodZone/Name"), "Wood");
}

TEST_F(ZonesTest, ACollectZoneHandsItsStackOverOneByOneNewestFirstWhileThePlayerHasRoom) {
    Open();
    CollectZoneController& wood = collect("Wood");
    wood.totalCapacity = 4;  // full before the player comes, so the newest item stays the newest
    Seconds(1.2f + 3 * game().resourceCreationTime);
    ASSERT_EQ(wood.createdResources.size(), 4u);
    platform::SceneObject* newest = wood.createdResources.front().Get();
    StandOn(wood);
    EXPECT_TRUE(wood.isZoneEnabled);
    Seconds(360 / game().zoneFillSpeed + 0.05f);
    ASSERT_EQ(player().collectedResources.size(), 1u);
    EXPECT_EQ(player().collectedResources.front().first.Get(), newest);
    EXPECT_EQ(player().collectedResources.front().second, wood.resourceData);
    EXPECT_EQ(newest->transform().parent(), player().collectedResourceTarget.Get());
    // One item per transfer time (and a frame).
    Seconds(game().resourceCollectTime + 2 * kDt);
    EXPECT_EQ(player().collectedResources.size(), 2u);
    Seconds(3);
    EXPECT_EQ(static_cast<float>(player().collectedResources.size()), player().maxResourceCapacity);
    // The carried stack: newest at the bottom of the back, each item one height above the one before.
    float y = 0;
    for (const auto& [item, kind] : player().collectedResources) {
        EXPECT_NEAR(item->transform().localPosition().y, y, 1e-3f);
        y += kind->resourceHeight;
    }
    StandAside();
    EXPECT_FALSE(wood.isZoneEnabled);
}

TEST_F(ZonesTest, NeedLabelsLieInFrontOfTheBuildingAndCountDownAsItemsArrive) {
    Open();
    GenerateZoneController& house = building("House");
    ASSERT_EQ(house.neededResources.size(), 2u);
    ASSERT_EQ(house.neededResourcesTexts.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        platform::TextLabel* label = house.neededResourcesTexts[i].Get();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->transform().parent(), &house.transform());
        EXPECT_TRUE(Near(label->transform().localPosition(), Vec3(0, 0, -(float(i) + 1))));
        EXPECT_TRUE(Near(label->transform().localEulerAngles(), Vec3(90, 0, 0), 1e-2f));
        EXPECT_EQ(label->text(), GenerateZoneController::NeedText(house.neededResources[i]));
        EXPECT_FALSE(label->autoSize());
        EXPECT_FLOAT_EQ(label->fontSize(), 6);
        EXPECT_TRUE(label->sceneObject().activeInHierarchy());
    }
    EXPECT_EQ(house.neededResourcesTexts[0]->text(), "Wood " + std::to_string(Need(house, 0)));
    EXPECT_FALSE(house.creationZoneTextField->sceneObject().activeSelf()) << "the original stays hidden";

    // Carry two wood, stand on the house: both go in, one per transfer, and the label counts down.
    CollectZoneController& wood = collect("Wood");
    const int before = Need(house, 0);
    Seconds(1.2f + game().resourceCreationTime);
    StandOn(wood);
    Seconds(360 / game().zoneFillSpeed + game().resourceCollectTime + 0.1f);
    ASSERT_EQ(player().collectedResources.size(), 2u);
    StandOn(house);
    Seconds(360 / game().zoneFillSpeed + 0.02f);
    EXPECT_EQ(Need(house, 0), before - 1);
    Seconds(game().resourceCollectTime + 0.1f);
    EXPECT_EQ(Need(house, 0), before - 2);
    Seconds(game().resourceCollectTime + 0.1f);
    EXPECT_TRUE(player().collectedResources.empty());
    EXPECT_EQ(house.neededResourcesTexts[0]->text(), "Wood " + std::to_string(before - 2));
    EXPECT_EQ(house.resourceBuildingZoneResources.size(), 2u);
    EXPECT_EQ(house.resourceBuildingZoneResources.front().first->transform().parent(), house.creationZoneTarget.Get());
}

TEST_F(ZonesTest, ABuildingListingOneResourceTwiceLowersBothAndTakesNothingOnceMet) {
    Open();
    GenerateZoneController& house = building("House");
    ArcadeIdleResources* wood = collect("Wood").resourceData;
    house.neededResources = {{wood, 1}, {wood, 2}};
    platform::SceneObject& item = world.CreateObject("Log");
    house.PlaceNewItem({platform::Ref<platform::SceneObject>(&item), wood});
    EXPECT_EQ(Need(house, 0), 0);
    EXPECT_EQ(Need(house, 1), 1);
    EXPECT_TRUE(house.CheckNeeds());
    house.neededResources = {{wood, 0}};
    EXPECT_FALSE(house.CheckNeeds());
}

TEST_F(ZonesTest, TheLevelCompletesWhenTheLastItemsMoveEndsAndNotBefore) {
    Open();
    const int level = Data::GetLevel(prefs());
    for (const auto& target : game().buildingTargets)
        for (auto& e : target->GetComponent<GenerateZoneController>()->neededResources) e.need = 0;
    GenerateZoneController& tower = building("Tower");
    ArcadeIdleResources* stone = collect("Stone").resourceData;
    tower.neededResources[0] = {stone, 1};
    EXPECT_FALSE(game().CheckBuildings());
    EXPECT_EQ(Current(), "GamePlayPanel");

    platform::SceneObject& item = world.CreateObject("Stone");
    item.transform().SetPosition(Vec3(0, 0, 2));
    tower.PlaceNewItem({platform::Ref<platform::SceneObject>(&item), stone});
    EXPECT_EQ(Need(tower, 0), 0);
    Frames(1);
    EXPECT_EQ(Current(), "GamePlayPanel") << "the item is still on its way";
    Seconds(game().resourceCollectTime + 0.05f);
    EXPECT_EQ(Current(), "LevelCompletedPanel");
    EXPECT_EQ(Data::GetLevel(prefs()), level + 1);
    EXPECT_EQ(TextAt("Tower/Need 0"), "Stone 0");
}

TEST_F(ZonesTest, ABuildingStandsStillForAPlayerCarryingOnlyWhatItDoesNotNeed) {
    Open();
    GenerateZoneController& house = building("House");
    ArcadeIdleResources* crystal = nullptr;  // a kind the house does not list
    platform::SceneObject& item = world.CreateObject("Odd");
    player().GetResource(item, crystal);
    StandOn(house);
    Seconds(360 / game().zoneFillSpeed + 1);
    EXPECT_EQ(player().collectedResources.size(), 1u);
    EXPECT_TRUE(house.resourceBuildingZoneResources.empty());
}

// Content the zones cannot work with: a line naming the fault, no crash, and the rest of the level still plays.
TEST_F(ZonesTest, BadContentIsReportedAndTheLevelStillPlays) {
    prefs().SetFloat(Data::Version, 1);
    prefs().SetInt(Data::Tutorial, 1);
    ASSERT_TRUE(scenes->LoadSceneNow(ArcadeIdleScenes()[0]));
    // Before the first frame (the zones' Start), spoil each kind of field.
    ArcadeIdleGameController& g = game();
    platform::SceneObject& stray = world.CreateObject("Stray");
    g.buildingTargets.push_back(platform::Ref<platform::SceneObject>(&stray));
    collect("Wood").zoneSpriteRenderer->SetSharedMaterials({});
    collect("Stone").totalCapacity = 0;
    ArcadeIdleResources broken;
    broken.resourceString = "Broken";
    ArcadeIdleResources* stone = collect("Stone").resourceData;
    building("Tower").neededResources = {{stone, -2}};
    Frames(1);
    const std::string log = LogText();
    EXPECT_NE(log.find("building target \"Stray\" has no GenerateZoneController"), std::string::npos) << log;
    EXPECT_NE(log.find("WoodZone\": its ring sprite has no material"), std::string::npos) << log;
    EXPECT_NE(log.find("StoneZone\": totalCapacity is 0"), std::string::npos) << log;
    EXPECT_NE(log.find("Tower\": needed entry 0 needs -2; counted as 0"), std::string::npos) << log;
    EXPECT_EQ(Need(building("Tower"), 0), 0);

    // A resource with no template and no height: the zone makes nothing and says so once.
    CollectZoneController& wood = collect("Wood");
    wood.resourceData = &broken;
    wood.Start();
    Seconds(3);
    EXPECT_TRUE(wood.createdResources.empty());
    const std::string later = LogText();
    EXPECT_NE(later.find("\"Broken\" has no template"), std::string::npos) << later;
    EXPECT_NE(later.find("\"Broken\" has no height"), std::string::npos) << later;
    // The ring without material still fills and starts the work.
    wood.TriggerEnterWithPlayer(player());
    Seconds(360 / g.zoneFillSpeed + 0.05f);
    EXPECT_TRUE(wood.gateCoroutine.valid());
    EXPECT_FLOAT_EQ(wood.ringArc(), 0);
    // The stray target is left out: the real buildings still complete the level.
    for (const auto& target : g.buildingTargets)
        if (auto* zone = target ? target->GetComponent<GenerateZoneController>() : nullptr)
            for (auto& e : zone->neededResources) e.need = 0;
    EXPECT_TRUE(g.CheckBuildings());
    EXPECT_EQ(Current(), "LevelCompletedPanel");
    wood.resourceData = nullptr;  // `broken` goes before the zone does
}

}  // namespace
