// The fill scene as shipped (content/scenes/TestFill.json), loaded through the content loader and played with
// pointer input: two rings bought, merged by a drag, the result placed on a spline container, ten seconds of
// painting; then the holders' stored values and the run cans' damage values are checked. Then lifting rings off
// containers, quick drags and refused drops on the same shipped geometry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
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
#include "platform/render/Outline.h"
#include "platform/device/Haptics.h"
#include "platform/physics/Collider.h"
#include "framework/TutorialStep.h"
#include "merge/MergeSound.h"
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

// Rings on the shipped templates' geometry (the ring, slot and container templates of the fill scene): a ring seated
// on a container sits in front of the container's box with a collider of its own.
class ShippedRingsTest : public FillSceneTest {
protected:
    void SetUp() override {
        FillSceneTest::SetUp();
        store.SetInt(Data::Tutorial, static_cast<int>(TutorialStep::SpeedBought));  // no hint in the way
    }
    void Load() {
        ASSERT_TRUE(platform::SceneLoader::Load(*world, *db, "TestFill").has_value());
        Step(20);
        ASSERT_TRUE(PanelManager::IsPanelActive<GamePlayPanel>());
    }
    // Presses on a ring and drags it onto a holder, following the holder as it rides the spline.
    void DragTo(SceneObject& ring, HolderController& to) {
        FillSceneTest::DragTo(ring, to.sceneObject());
        Step(30);
    }
    HolderController& Holder(const std::string& name) { return *Find(name.c_str()).GetComponent<HolderController>(); }
    MergeGateController* RingOn(HolderController& h) {
        SceneObject* g = h.GetCurrentObject();
        return g ? g->GetComponent<MergeGateController>() : nullptr;
    }
};

// What the fill scene's sounds were asked for.
struct SoundRecord {
    std::vector<MergeSound> played;
    void On(MergeSound s, SceneObject*) { played.push_back(s); }
    int Count(MergeSound s) const { return static_cast<int>(std::count(played.begin(), played.end(), s)); }
};

TEST_F(ShippedRingsTest, RingsOnContainersCanBeLiftedAndMergedInto) {
    store.SetInt("Merge Slot 1", 1);
    store.SetInt("Ring Container 2", 1);
    store.SetInt("Ring Container 5", 3);
    Load();
    HolderController& slot1 = Holder("Merge Slot 1");
    HolderController& slot3 = Holder("Merge Slot 3");
    HolderController& container2 = Holder("Ring Container 2");
    HolderController& container5 = Holder("Ring Container 5");
    ASSERT_NE(RingOn(container2), nullptr);
    ASSERT_NE(RingOn(container5), nullptr);

    // Drop-merge: the slot's ring onto the equal ring riding on a container.
    DragTo(*slot1.GetCurrentObject(), container2);
    ASSERT_NE(RingOn(container2), nullptr);
    EXPECT_EQ(RingOn(container2)->availableVersion, MergeGateController::AvailableVersions::two);
    EXPECT_EQ(RingOn(slot1), nullptr);
    EXPECT_EQ(store.GetInt("Ring Container 2", 0), 2);

    // Lift a ring off a container and put it back in a slot: its collider goes off there.
    SceneObject* three = container5.GetCurrentObject();
    DragTo(*three, slot3);
    EXPECT_EQ(slot3.GetCurrentObject(), three);
    EXPECT_EQ(container5.GetCurrentObject(), nullptr);
    EXPECT_TRUE(container5.IsHolderAvailable());
    EXPECT_EQ(store.GetInt("Merge Slot 3", 0), 3);
    EXPECT_EQ(store.GetInt("Ring Container 5", 0), 0);
    EXPECT_FALSE(three->GetComponent<platform::Collider>()->enabled());

    // And the merged ring from its container onto another free container.
    SceneObject* two = container2.GetCurrentObject();
    HolderController& container8 = Holder("Ring Container 8");
    DragTo(*two, container8);
    EXPECT_EQ(container8.GetCurrentObject(), two);
    EXPECT_EQ(store.GetInt("Ring Container 8", 0), 2);
    EXPECT_EQ(store.GetInt("Ring Container 2", 0), 0);
}


// A drag that moves on its very first frame: a quick flick, where the pointer has moved off the ring by the time the
// frame of the press is handled.
TEST_F(ShippedRingsTest, ADragThatMovesAtOnceLiftsTheRing) {
    store.SetInt("Merge Slot 1", 1);
    store.SetInt("Ring Container 5", 2);
    Load();
    struct Case {
        const char* from;
        const char* to;
    };
    for (Case c : {Case{"Merge Slot 1", "Merge Slot 3"}, Case{"Ring Container 5", "Merge Slot 4"}}) {
        SCOPED_TRACE(c.from);
        HolderController& from = Holder(c.from);
        HolderController& to = Holder(c.to);
        SceneObject* ring = from.GetCurrentObject();
        ASSERT_NE(ring, nullptr);
        Vec2 a = ScreenOf(ring->transform().position());
        Vec2 b = ScreenOf(to.transform().position());
        // Down and the first 60 pixels of the flick arrive in one frame.
        world->input().BeginFrame();
        world->input().FeedPointerDown(a);
        world->input().FeedPointerMove(a + (b - a) * (60 / std::hypot(b.x - a.x, b.y - a.y)));
        world->Step(kDt);
        EXPECT_EQ(from.GetCurrentObject(), nullptr) << "lifted on the frame of the press";
        for (int i = 1; i <= 3; ++i) Feed(1, a + (b - a) * (static_cast<float>(i) / 3));
        Feed(2, b);
        Step(30);
        EXPECT_EQ(to.GetCurrentObject(), ring);
    }
}

// A drop that cannot be taken says so: the red outline stays a moment after the ring went back, with the refusal
// sound and the failure haptic. A plain tap (lift and put back) and a good drop do not.
TEST_F(ShippedRingsTest, ARefusedDropShowsRedForAMomentWithSoundAndHaptic) {
    auto& haptics = world->EmplaceSystem<platform::Haptics>(*world, true);
    store.SetString(Data::Vibration, Data::Enabled);
    store.SetInt("Merge Slot 1", 1);
    store.SetInt("Merge Slot 2", 2);
    SoundRecord sounds;
    MergeSoundPlayer::OnPlayed.Subscribe(&sounds, &SoundRecord::On);
    Load();
    HolderController& slot1 = Holder("Merge Slot 1");
    HolderController& slot2 = Holder("Merge Slot 2");
    MergeGateController* ring = RingOn(slot1);
    ASSERT_NE(ring, nullptr);
    auto failures = [&] {
        int n = 0;
        for (const auto& r : haptics.requests())
            n += r.kind == platform::HapticRequest::Kind::Pattern && r.pattern == platform::HapticPattern::Failure;
        return n;
    };
    auto red = [&] {
        platform::Outline* o = ring->outline.Get();
        return o && o->enabled() && o->outlineColor == platform::Color(1, 0, 0, 1) && o->outlineWidth > 0;
    };
    struct Case {
        const char* name;
        Vec3 dropAt;  // world point released over
        bool refused;
    };
    const Vec3 slot2At = slot2.transform().position();
    const Vec3 nearContainer = Holder("Ring Container 6").transform().position() + Vec3(0, 1.6f, 0);
    for (const Case& c : {Case{"onto a ring of another version", slot2At, true},
                          Case{"near, not on, a moving container", nearContainer, true},
                          Case{"a tap", Vec3(0), false}}) {
        SCOPED_TRACE(c.name);
        sounds.played.clear();
        const int before = failures();
        const Vec2 a = ScreenOf(slot1.transform().position());
        if (c.refused) {
            const Vec2 b = ScreenOf(c.dropAt);
            Feed(0, a);
            for (int i = 1; i <= 6; ++i) Feed(1, a + (b - a) * (static_cast<float>(i) / 6));
            Feed(2, b);
        } else {
            Feed(0, a);
            Feed(2, a);
        }
        EXPECT_EQ(red(), c.refused) << "at the drop";
        Step(12);  // 0.2 s: seated again on its slot, still red
        EXPECT_EQ(slot1.GetCurrentObject(), &ring->sceneObject());
        EXPECT_EQ(red(), c.refused) << "a moment later";
        EXPECT_EQ(sounds.Count(MergeSound::gateRefusedSound), c.refused ? 1 : 0);
        EXPECT_EQ(sounds.Count(MergeSound::gateDropSound), c.refused ? 0 : 1);
        EXPECT_EQ(failures() - before, c.refused ? 1 : 0);
        Step(30);
        EXPECT_FALSE(red()) << "after the moment";
        EXPECT_FALSE(ring->changedRed);
    }
    MergeSoundPlayer::OnPlayed.Unsubscribe(&sounds, &SoundRecord::On);
}

}  // namespace
