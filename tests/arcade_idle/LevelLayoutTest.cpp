// Both shipped arcade-idle levels on every device profile: every zone and every need label is on the screen, inside
// the safe area, and below the gameplay panel's level bar; and each level can be finished from what its zones make.
#include "arcade_idle/ArcadeIdleFixture.h"
#include "arcade_idle/ArcadeIdleResources.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/TextLabel.h"
#include "platform/device/DeviceProfile.h"
#include "platform/render/Camera.h"

using namespace arcade_test;

namespace {

// Runs the shipped levels through the real scene and checks them from two sides. One test opens
// each level once per device profile and projects building zones, need labels and collect zones
// through the main camera, comparing the points with the safe area and the level bar. The other
// ignores the screen and compares what the collect zones make with what the buildings ask for.
// Both read the controller's building targets and the root objects of the world, and both empty
// the world after each level so that the next one opens alone.
class LevelLayoutTest : public ArcadeIdleTest {};

TEST_F(LevelLayoutTest, ZonesAndNeedsShowBelowTheLevelBarOnEveryProfile) {
    const std::vector<std::string> levels = ArcadeIdleScenes();
    ASSERT_GE(levels.size(), 2u);
    for (const platform::DeviceProfile& p : platform::DeviceProfile::All()) {
        for (size_t i = 0; i < levels.size(); ++i) {
            SCOPED_TRACE(p.name + std::string(" ") + levels[i]);
            // The screen takes the profile's size, safe area and dpi before the level opens, so
            // the camera and the canvas are measured under the device being checked.
            world.screen().Set(p.width, p.height, p.safeArea(), p.dpi);
            Open(true, static_cast<int>(i));
            platform::Camera* camera = platform::Camera::main(world);
            ASSERT_NE(camera, nullptr);
            const platform::ScreenRect safe = p.safeArea();
            const platform::ScreenRect bar =
                platform::RectTransform::Of(*Object("Canvas/SafeArea/GamePlayPanel/LevelSlider")).screenRect();
            auto expectVisible = [&](const Vec3& at, const std::string& what) {
                const Vec3 s = camera->WorldToScreenPoint(at);
                EXPECT_TRUE(safe.Contains({s.x, s.y})) << what << " at " << s.x << ", " << s.y;
                // Screen y grows upward and bar.y is the bar's lower edge, so a point must lie
                // strictly below that edge; one exactly on it fails.
                EXPECT_LT(s.y, bar.y) << what << " is under the level bar";
            };
            for (const auto& target : game().buildingTargets) {
                auto* zone = target->GetComponent<GenerateZoneController>();
                ASSERT_NE(zone, nullptr);
                expectVisible(zone->GetComponent<platform::Collider>()->bounds().center(), target->name());
                for (const auto& label : zone->neededResourcesTexts) expectVisible(label->transform().position(), label->text());
            }
            std::vector<CollectZoneController*> zones;
            for (platform::SceneObject* root : world.RootObjects())
                if (auto* c = root->GetComponent<CollectZoneController>()) zones.push_back(c);
            EXPECT_GE(zones.size(), 2u);
            for (CollectZoneController* z : zones) expectVisible(z->transform().position(), z->sceneObject().name());
            // Objects left from this level would be found again by the root searches of the next
            // pass and counted as its zones.
            for (platform::SceneObject* o : world.RootObjects()) world.DestroyImmediate(*o);
        }
    }
}

TEST_F(LevelLayoutTest, EveryNeedIsMadeByAZoneOfItsLevelAndEachLevelHasTwoKindsAndTwoBuildings) {
    for (size_t i = 0; i < ArcadeIdleScenes().size(); ++i) {
        SCOPED_TRACE(ArcadeIdleScenes()[i]);
        Open(true, static_cast<int>(i));
        // Resources are compared by asset pointer, not by name. A set is used so that two zones
        // making the same resource count as one kind.
        std::set<ArcadeIdleResources*> made;
        for (platform::SceneObject* root : world.RootObjects())
            if (auto* c = root->GetComponent<CollectZoneController>()) made.insert(c->resourceData);
        EXPECT_GE(made.size(), 2u);
        EXPECT_GE(game().buildingTargets.size(), 2u);
        for (const auto& target : game().buildingTargets) {
            // Started afresh for each building: a building that lists the same resource twice has
            // one kind here and fails the check below.
            std::set<ArcadeIdleResources*> kinds;
            for (const auto& e : target->GetComponent<GenerateZoneController>()->neededResources) {
                EXPECT_TRUE(made.count(e.resource)) << target->name();
                EXPECT_GE(e.need, 1);
                kinds.insert(e.resource);
            }
            EXPECT_GE(kinds.size(), 2u) << target->name() << " needs one kind only";
        }
        EXPECT_GT(game().RemainingNeeds(), 0);
        // Leaving out the first letter lets one search match both "Error" and "error" in the log.
        EXPECT_EQ(LogText().find("rror"), std::string::npos) << LogText();
        for (platform::SceneObject* o : world.RootObjects()) world.DestroyImmediate(*o);
    }
}

}  // namespace
