// The fill scene as shipped (content/scenes/TestFill.json), loaded through the content loader and played with
// pointer input: two rings bought, merged by a drag, the result placed on a spline container, ten seconds of
// painting; then the holders' stored values and the run cans' damage values are checked.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "clicker/ClickerSprayCanManager.h"
#include "clicker/ClickerSplineManager.h"
#include "framework/Data.h"
#include "clicker/FillSceneDump.h"
#include "merge/HolderController.h"
#include "merge/MergeGateController.h"
#include "spray_cans/SprayCanController.h"
#include "spray_cans/SprayCanManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/canvas/CanvasSystem.h"
#include "platform/canvas/RectTransform.h"
#include "platform/content/AssetDatabase.h"
#include "platform/content/SceneLoader.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/motion/SplineFollower.h"
#include "platform/motion/TweenEngine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Camera.h"
#include "ui/GamePlayPanel.h"
#include "ui/PanelManager.h"

namespace {

using platform::SceneObject;
using platform::Vec2;
using platform::Vec3;


class FillSceneTest : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;
    platform::PreferenceStore store;
    std::unique_ptr<platform::World> world;
    std::unique_ptr<platform::AssetDatabase> db;
    std::vector<int> announced;
    void Announced(int v) { announced.push_back(v); }

    void SetUp() override {
        // A player who has finished the first level: the scene opens on the gameplay panel.
        store.SetFloat(Data::Version, 1);
        store.SetInt(Data::Tutorial, 1);
        store.SetFloat(Data::ringSpeed, 4);
        store.SetFloat(Data::TotalCurrency, 500);
        world = std::make_unique<platform::World>();
        world->EmplaceSystem<platform::Prefs>(store);
        world->EmplaceSystem<platform::CanvasSystem>(PR_CONTENT_DIR);
        world->EmplaceSystem<platform::AudioSystem>(platform::AudioOutput::Silent);
        platform::TweenEngine::Install(*world);
        platform::PhysicsWorld::Of(*world);
        db = std::make_unique<platform::AssetDatabase>(PR_CONTENT_DIR);
        SprayCanController::OnDamageValueChanged.Subscribe(this, &FillSceneTest::Announced);
    }
    void TearDown() override {
        SprayCanController::OnDamageValueChanged.Unsubscribe(this, &FillSceneTest::Announced);
        world.reset();
    }

    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            world->input().BeginFrame();
            world->Step(kDt);
        }
    }
    platform::Camera& Cam() { return *platform::Camera::main(*world); }
    Vec2 ScreenOf(const Vec3& p) {
        Vec3 s = Cam().WorldToScreenPoint(p);
        return Vec2(s.x, s.y);
    }
    void Feed(int kind, Vec2 p) {
        world->input().BeginFrame();
        if (kind == 0) world->input().FeedPointerDown(p);
        if (kind == 1) world->input().FeedPointerMove(p);
        if (kind == 2) world->input().FeedPointerUp(p);
        world->Step(kDt);
    }
    // A tap at the centre of a UI element.
    void TapUi(SceneObject& element) {
        platform::ScreenRect r = platform::RectTransform::Of(element).screenRect();
        Vec2 c(r.x + r.width / 2, r.y + r.height / 2);
        Feed(0, c);
        Feed(2, c);
    }
    // Drags from one object to another, following the target as it moves.
    void DragTo(SceneObject& from, SceneObject& to) {
        Vec3 start = from.transform().position();
        Feed(0, ScreenOf(start));
        for (int i = 1; i <= 8; ++i) {
            Vec3 p = start + (to.transform().position() - start) * (static_cast<float>(i) / 8);
            Feed(1, ScreenOf(p));
        }
        Feed(1, ScreenOf(to.transform().position()));
        Feed(2, ScreenOf(to.transform().position()));
    }
    SceneObject& Find(const char* name) {
        SceneObject* o = world->Find(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    int Stored(const std::string& key) { return store.GetInt(key, 0); }
};

TEST_F(FillSceneTest, BuyMergePlaceAndPaint) {
    auto roots = platform::SceneLoader::Load(*world, *db, "TestFill");
    ASSERT_TRUE(roots.has_value());
    Step(20);
    ASSERT_TRUE(PanelManager::IsPanelActive<GamePlayPanel>());
    ASSERT_TRUE(Find("FillUpgradePanel").activeInHierarchy());

    // Buy two rings.
    SceneObject& buy = Find("AddRingUpgradeButton");
    TapUi(buy);
    Step(20);
    TapUi(buy);
    Step(20);
    SceneObject& slot1 = Find("Merge Slot 1");
    SceneObject& slot2 = Find("Merge Slot 2");
    EXPECT_EQ(Stored("Merge Slot 1"), 1);
    EXPECT_EQ(Stored("Merge Slot 2"), 1);
    EXPECT_EQ(store.GetInt(Data::Tutorial, 0), 3);
    EXPECT_FLOAT_EQ(store.GetFloat(Data::TotalCurrency, 0), 500 - 20 - 30);

    // Merge them by a drag.
    DragTo(slot2, slot1);
    Step(30);
    auto* holder1 = slot1.GetComponent<HolderController>();
    ASSERT_NE(holder1->GetCurrentObject(), nullptr);
    EXPECT_EQ(holder1->GetCurrentObject()->GetComponent<MergeGateController>()->availableVersion,
              MergeGateController::AvailableVersions::two);
    EXPECT_EQ(Stored("Merge Slot 1"), 2);
    EXPECT_EQ(Stored("Merge Slot 2"), 0);

    // Place the result on the container that is about to pass the brush.
    SceneObject* target = nullptr;
    for (int i = 1; i <= 10 && !target; ++i) {
        SceneObject& c = Find(("Ring Container " + std::to_string(i)).c_str());
        float p = c.GetComponent<platform::SplineFollower>()->percent();
        if (p > 0.72f && p < 0.9f) target = &c;
    }
    ASSERT_NE(target, nullptr);
    DragTo(slot1, *target);
    Step(30);
    auto* containerHolder = target->GetComponent<HolderController>();
    ASSERT_NE(containerHolder->GetCurrentObject(), nullptr);
    EXPECT_EQ(Stored("Merge Slot 1"), 0);
    EXPECT_EQ(Stored(target->name()), 2);
    EXPECT_EQ(store.GetInt(Data::Tutorial, 0), 4);

    // Paint for ten seconds (every can that reached the capping point so far has announced too).
    Step(600);
    ASSERT_FALSE(announced.empty());
    int best = 0;
    for (int v : announced) best = std::max(best, v);
    EXPECT_GE(best, 3) << "a can filled by the version-two ring announces 1 + 2 per drop";
    EXPECT_EQ((best - 1) % 2, 0);

    auto* manager = SprayCanManager::instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->damageList, announced);
    std::vector<SprayCanController*> runCans;
    Find("Queue").GetComponentsInChildren<SprayCanController>(runCans, true);
    ASSERT_EQ(runCans.size(), 4u);
    // The queue takes the announced values in order; the last can always carries the newest.
    EXPECT_EQ(runCans.back()->damageValue, announced.back());
    for (size_t i = 0; i + 1 < runCans.size() && i < announced.size(); ++i)
        EXPECT_EQ(runCans[i]->damageValue, announced[i]) << i;
    // The holders keep their values: the ring is on the container, the slots are empty.
    EXPECT_EQ(Stored(target->name()), 2);
    EXPECT_EQ(Stored("Merge Slot 1"), 0);
    EXPECT_EQ(Stored("Merge Slot 2"), 0);

    // The same as the game program's dump shows it.
    const std::string dump = FillSceneDump::Json(*world);
    EXPECT_NE(dump.find("\"" + target->name() + "\": 2"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"Merge Slot 1\": 0"), std::string::npos) << dump;
    EXPECT_NE(dump.find("{\"name\": \"Run Can 4\", \"damage\": " + std::to_string(announced.back()) + "}"),
              std::string::npos)
        << dump;
}

}  // namespace
