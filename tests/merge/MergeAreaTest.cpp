// The merge area: holders found by tag, stored rings restored once, new rings on the first free slot, the pointer
// loop, and the purchase button that sells rings only while a slot is free.
#include "FillFixture.h"
#include "framework/Data.h"
#include "framework/DataAssets.h"
#include "framework/GameController.h"
#include "merge/AddGateUpgradeButtonController.h"
#include "platform/canvas/Button.h"
#include "platform/core/Log.h"
#include "ui/TutorialPanel.h"
#include "framework/TutorialStep.h"
#include "platform/audio/AudioSystem.h"
#include "platform/canvas/CanvasSystem.h"
#include "platform/content/SceneLoader.h"
#include "platform/physics/Collider.h"
#include "platform/device/Haptics.h"
#include "platform/render/Outline.h"

#include <cmath>

namespace fill_test {
namespace {

using Type = HolderController::HolderType;

class MergeAreaTest : public FillTest {
protected:
    HolderController *s0 = nullptr, *s1 = nullptr, *g0 = nullptr, *g1 = nullptr;

    void Holders() {
        s0 = &MakeHolder("Slot 0", Type::mergeArea, Vec3(-3, 0, 20));
        s1 = &MakeHolder("Slot 1", Type::mergeArea, Vec3(0, 0, 20));
        g0 = &MakeHolder("Container 0", Type::inGame, Vec3(-3, -4, 20));
        g1 = &MakeHolder("Container 1", Type::inGame, Vec3(3, -4, 20));
    }
    int RingCount() {
        int n = 0;
        for (SceneObject* o : world.RootObjects()) n += o->GetComponentInChildren<MergeGateController>() != nullptr;
        return n;
    }
};

TEST_F(MergeAreaTest, RestoresStoredRingsOnceNotTwice) {
    prefs().SetInt("Slot 0", 3);
    prefs().SetInt("Container 1", 7);
    Holders();
    MergeAreaController& area = MakeArea();
    Frames(15);  // first frame: InsantiateHolders, then the rings settle
    ASSERT_NE(RingOn(*s0), nullptr);
    EXPECT_EQ(RingOn(*s0)->availableVersion, Version::three);
    EXPECT_EQ(RingOn(*s1), nullptr);  // missing key: empty
    EXPECT_EQ(RingOn(*g0), nullptr);
    ASSERT_NE(RingOn(*g1), nullptr);
    EXPECT_EQ(RingOn(*g1)->availableVersion, Version::seven);
    EXPECT_EQ(area.holders.size(), 4u);
    EXPECT_EQ(RingCount(), 2);

    area.InsantiateHolders();  // as the runner does each time the fill scene opens
    Frames(15);
    EXPECT_EQ(RingCount(), 2);
    EXPECT_EQ(Stored("Slot 0"), 3);
    EXPECT_EQ(Stored("Container 1"), 7);
}

TEST_F(MergeAreaTest, StoredValuesSurviveLiftMoveMergeAndARestart) {
    platform::PreferenceStore store;  // shared by both runs, as the app's store is
    world.EmplaceSystem<platform::Prefs>(store);
    Holders();
    MergeAreaController& area = MakeArea();
    Frames(1);
    area.CreateNewGate();
    area.CreateNewGate();
    Frames(15);
    EXPECT_EQ(store.GetInt("Slot 0", -1), 1);
    EXPECT_EQ(store.GetInt("Slot 1", -1), 1);

    Press(ScreenOf(s0->transform().position()));  // lift
    EXPECT_EQ(store.GetInt("Slot 0", -1), 0);
    for (int i = 1; i <= 4; ++i) Move(ScreenOf(Vec3(-3, -4 * i / 4.0f, 20)));
    Release(ScreenOf(g0->transform().position()));  // move onto a container
    Frames(20);
    EXPECT_EQ(store.GetInt("Slot 0", -1), 0);
    EXPECT_EQ(store.GetInt("Container 0", -1), 1);

    Drag(s1->transform().position(), g0->transform().position());  // merge onto the container
    EXPECT_EQ(store.GetInt("Slot 1", -1), 0);
    EXPECT_EQ(store.GetInt("Container 0", -1), 2);
    EXPECT_EQ(RingCount(), 1);

    // Restart: a new world on the same store (the single merge area is the new one).
    const platform::Template* ringTemplate = area.objectPrefab;
    world.DestroyImmediate(area.sceneObject());
    platform::World second;
    second.EmplaceSystem<platform::Prefs>(store);
    platform::TweenEngine::Install(second);
    HolderController* restored[4];
    const char* names[4] = {"Slot 0", "Slot 1", "Container 0", "Container 1"};
    for (int i = 0; i < 4; ++i) {
        SceneObject& o = second.CreateObject(names[i]);
        o.SetTag("Holder");
        o.AddComponent<platform::BoxCollider>();
        restored[i] = &o.AddComponent<HolderController>();
        restored[i]->holderType = i < 2 ? Type::mergeArea : Type::inGame;
    }
    auto& area2 = second.CreateObject("MergeArea").AddComponent<MergeAreaController>();
    area2.objectPrefab = ringTemplate;
    for (int i = 0; i < 15; ++i) second.Step(kDt);
    EXPECT_EQ(restored[0]->GetCurrentObject(), nullptr);
    EXPECT_EQ(restored[1]->GetCurrentObject(), nullptr);
    ASSERT_NE(restored[2]->GetCurrentObject(), nullptr);
    EXPECT_EQ(restored[2]->GetCurrentObject()->GetComponent<MergeGateController>()->availableVersion, Version::two);
    EXPECT_EQ(restored[3]->GetCurrentObject(), nullptr);
}

TEST_F(MergeAreaTest, CreateNewGateUsesTheFirstFreeSlotAndNeverAContainer) {
    Holders();
    MergeAreaController& area = MakeArea();
    Frames(1);
    area.CreateNewGate();
    EXPECT_TRUE(platform::Log::Contains("CreateNewGate"));
    Frames(10);
    EXPECT_NE(RingOn(*s0), nullptr);
    area.CreateNewGate();
    Frames(10);
    EXPECT_NE(RingOn(*s1), nullptr);
    EXPECT_FALSE(area.IsMergeAreaEmpty());
    area.CreateNewGate();  // every slot taken: nothing
    Frames(10);
    EXPECT_EQ(RingCount(), 2);
    EXPECT_EQ(RingOn(*g0), nullptr);
    EXPECT_EQ(RingOn(*g1), nullptr);
}

TEST_F(MergeAreaTest, APressWhileAnotherPanelIsCurrentLiftsNothing) {
    Holders();
    MergeAreaController& area = MakeArea();
    Frames(1);
    area.CreateNewGate();
    Frames(10);
    PanelManager::instance()->_currentPanel = platform::Ref<Panel>();
    Press(ScreenOf(s0->transform().position()));
    EXPECT_EQ(area.selectedObject.Get(), nullptr);
    EXPECT_EQ(RingOn(*s0)->transform().parent(), &s0->transform());
    Move(ScreenOf(Vec3(0, 3, 20)));
    Release(ScreenOf(Vec3(0, 3, 20)));
    EXPECT_EQ(Stored("Slot 0"), 1);
}

TEST_F(MergeAreaTest, InGameHoldersPassedOverAreMarkedWhileDetected) {
    Holders();
    MergeAreaController& area = MakeArea();
    Frames(1);
    area.CreateNewGate();
    Frames(10);
    Press(ScreenOf(s0->transform().position()));
    Move(ScreenOf(g0->transform().position()));
    EXPECT_TRUE(g0->isDetected);
    EXPECT_FALSE(g1->isDetected);
    Move(ScreenOf(g1->transform().position()));
    EXPECT_FALSE(g0->isDetected);
    EXPECT_TRUE(g1->isDetected);
    Move(ScreenOf(Vec3(0, 6, 20)));  // over nothing
    EXPECT_FALSE(g1->isDetected);
    Release(ScreenOf(Vec3(0, 6, 20)));
    Frames(20);
    EXPECT_NE(RingOn(*s0), nullptr);
}

// Bad content: the area keeps going, says what is wrong, and loses no stored value.
TEST_F(MergeAreaTest, StoredVersionOutsideTheRangeLeavesTheHolderEmptyAndTheValueKept) {
    prefs().SetInt("Slot 0", 9);
    prefs().SetInt("Slot 1", -2);
    Holders();
    MakeArea();
    Frames(10);
    EXPECT_EQ(RingOn(*s0), nullptr);
    EXPECT_EQ(RingOn(*s1), nullptr);
    EXPECT_TRUE(platform::Log::Contains("holder \"Slot 0\" stores ring version 9, outside 1..7"));
    EXPECT_TRUE(platform::Log::Contains("holder \"Slot 1\" stores ring version -2"));
    EXPECT_EQ(Stored("Slot 0"), 9);
    EXPECT_EQ(Stored("Slot 1"), -2);
}

TEST_F(MergeAreaTest, TwoHoldersWithOneNameRestoreOneRingAndAHolderWithoutANameNone) {
    prefs().SetInt("Twin", 2);
    prefs().SetInt("", 4);
    auto& a = MakeHolder("Twin", Type::mergeArea, Vec3(-3, 0, 20));
    auto& b = MakeHolder("Twin", Type::mergeArea, Vec3(0, 0, 20));
    auto& nameless = MakeHolder("", Type::mergeArea, Vec3(3, 0, 20));
    MergeAreaController& area = MakeArea();
    Frames(10);
    EXPECT_NE(RingOn(a), nullptr);
    EXPECT_EQ(RingOn(b), nullptr);
    EXPECT_EQ(RingOn(nameless), nullptr);
    EXPECT_TRUE(platform::Log::Contains("two holders are named \"Twin\""));
    EXPECT_TRUE(platform::Log::Contains("a holder without a name cannot keep its ring"));
    // A ring on the nameless holder still works; it is just not kept.
    area.InstantiateGate(nameless, Version::one);
    Frames(10);
    EXPECT_NE(RingOn(nameless), nullptr);
    EXPECT_EQ(prefs().GetInt("", 0), 4);
}

TEST_F(MergeAreaTest, ARingTemplateWithoutSevenModelsIsReportedAndStillWorks) {
    Holders();
    MergeAreaController& area = MakeArea(3);
    Frames(1);
    area.InstantiateGate(*s0, Version::five);
    Frames(10);
    EXPECT_TRUE(platform::Log::Contains("has 3 version models, none for version 5"));
    ASSERT_NE(RingOn(*s0), nullptr);
    EXPECT_EQ(RingOn(*s0)->availableVersion, Version::five);
    EXPECT_EQ(Stored("Slot 0"), 5);
}

TEST_F(MergeAreaTest, MergeHintShownWhenExactlyTwoHoldersHoldRingsAtStepTwo) {
    Holders();
    MergeAreaController& area = MakeArea();
    prefs().SetInt(Data::Tutorial, 2);
    SceneObject& t = world.CreateObject("Tutorial");
    auto& tutorial = t.AddComponent<TutorialPanel>();
    SceneObject& hand = world.CreateObject("Hand", &t.transform());
    tutorial.handImage = platform::Ref<SceneObject>(&hand);
    Frames(1);
    area.CreateNewGate();
    Frames(10);
    EXPECT_FALSE(tutorial.isMovement);
    area.CreateNewGate();
    Frames(2);
    EXPECT_TRUE(tutorial.isMovement);  // the hand moves between the two rings
    EXPECT_EQ(tutorial.firstPos.Get(), s0->GetCurrentObject());
    EXPECT_EQ(tutorial.secondPos.Get(), s1->GetCurrentObject());
}

class AddGateButtonTest : public MergeAreaTest {
protected:
    UpgradeVariable ringVar;
    AddGateUpgradeButtonController* button = nullptr;
    platform::Button* uiButton = nullptr;
    MergeAreaController* area = nullptr;

    void SetUp() override {
        MergeAreaTest::SetUp();
        ringVar.UpgradeName = "AddRing";
        ringVar.InitialPrice = 10;
        ringVar.increasePerLevel = 5;
        world.CreateObject("Game").AddComponent<GameController>();
        Holders();
        area = &MakeArea();
        SceneObject& b = world.CreateObject("AddRingButton");
        b.SetActive(false);
        uiButton = &b.AddComponent<platform::Button>();
        button = &b.AddComponent<AddGateUpgradeButtonController>();
        button->upgradeVar = &ringVar;
        prefs().SetFloat(Data::TotalCurrency, 100);
        b.SetActive(true);
        Frames(1);  // the area lists its holders on its first frame; the next money change re-checks
        GameController::OnTotalMoneyChanged.Raise();
    }
};

TEST_F(AddGateButtonTest, OfferedOnlyWhileASlotIsFreeAndRecheckedOnPlacementAndMoney) {
    EXPECT_TRUE(uiButton->interactable());
    area->CreateNewGate();
    Frames(10);
    EXPECT_TRUE(uiButton->interactable());  // one slot still free
    area->CreateNewGate();
    Frames(10);                              // the placement re-checks
    EXPECT_FALSE(uiButton->interactable());  // enough money, no free slot

    // Free a slot without a placement: only the next money change re-checks.
    SceneObject* ring = s1->GetCurrentObject();
    s1->SetCurrentObject(nullptr);
    world.Destroy(*ring);
    Frames(1);
    EXPECT_FALSE(uiButton->interactable());
    GameController::OnTotalMoneyChanged.Raise();
    EXPECT_TRUE(uiButton->interactable());
    prefs().SetFloat(Data::TotalCurrency, 5);
    GameController::OnTotalMoneyChanged.Raise();
    EXPECT_FALSE(uiButton->interactable());
}

TEST_F(AddGateButtonTest, BuyingCreatesTheRingAndPays) {
    uiButton->Press();
    Frames(10);
    EXPECT_NE(RingOn(*s0), nullptr);
    EXPECT_FLOAT_EQ(prefs().GetFloat(Data::TotalCurrency, 0), 90);
    EXPECT_EQ(prefs().GetInt("AddRing" + Data::Level, 1), 2);
    EXPECT_FLOAT_EQ(button->price(), 15);
}

TEST_F(AddGateButtonTest, PastTheMaximumLevelTheButtonShowsMax) {
    ringVar.UpgradeMaxLevel = 1;
    prefs().SetInt("AddRing" + Data::Level, 2);
    GameController::OnTotalMoneyChanged.Raise();
    EXPECT_FALSE(uiButton->interactable());
}

}  // namespace
}  // namespace fill_test

namespace fill_test {
namespace {

// The fill scene as shipped (content/scenes/TestFill.json: the real ring, slot and container templates), played with
// the pointer. A ring seated on a container sits in front of the container's box with a collider of its own.
class ShippedFillSceneTest : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;
    platform::PreferenceStore store;
    std::unique_ptr<platform::World> world;
    std::unique_ptr<platform::AssetDatabase> db;

    void SetUp() override {
        store.SetFloat(Data::Version, 1);
        store.SetInt(Data::Tutorial, static_cast<int>(TutorialStep::SpeedBought));
        store.SetFloat(Data::ringSpeed, 4);
        store.SetFloat(Data::TotalCurrency, 500);
        world = std::make_unique<platform::World>();
        world->EmplaceSystem<platform::Prefs>(store);
        world->EmplaceSystem<platform::CanvasSystem>(PR_CONTENT_DIR);
        world->EmplaceSystem<platform::AudioSystem>(platform::AudioOutput::Silent);
        platform::TweenEngine::Install(*world);
        platform::PhysicsWorld::Of(*world);
        db = std::make_unique<platform::AssetDatabase>(PR_CONTENT_DIR);
    }
    void TearDown() override { world.reset(); }

    void Load() {
        ASSERT_TRUE(platform::SceneLoader::Load(*world, *db, "TestFill").has_value());
        Step(20);
        ASSERT_TRUE(PanelManager::IsPanelActive<GamePlayPanel>());
    }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            world->input().BeginFrame();
            world->Step(kDt);
        }
    }
    Vec2 ScreenOf(const Vec3& p) {
        Vec3 s = platform::Camera::main(*world)->WorldToScreenPoint(p);
        return Vec2(s.x, s.y);
    }
    void Feed(int kind, Vec2 p) {
        world->input().BeginFrame();
        if (kind == 0) world->input().FeedPointerDown(p);
        if (kind == 1) world->input().FeedPointerMove(p);
        if (kind == 2) world->input().FeedPointerUp(p);
        world->Step(kDt);
    }
    // Presses on a ring and drags it onto a holder, following the holder as it rides the spline.
    void DragTo(SceneObject& ring, HolderController& to) {
        Vec3 start = ring.transform().position();
        Feed(0, ScreenOf(start));
        for (int i = 1; i <= 8; ++i)
            Feed(1, ScreenOf(start + (to.transform().position() - start) * (static_cast<float>(i) / 8)));
        Feed(1, ScreenOf(to.transform().position()));
        Feed(2, ScreenOf(to.transform().position()));
        Step(30);
    }
    HolderController& Holder(const std::string& name) {
        SceneObject* o = world->Find(name);
        EXPECT_NE(o, nullptr) << name;
        return *o->GetComponent<HolderController>();
    }
    MergeGateController* RingOn(HolderController& h) {
        SceneObject* g = h.GetCurrentObject();
        return g ? g->GetComponent<MergeGateController>() : nullptr;
    }
};

TEST_F(ShippedFillSceneTest, RingsOnContainersCanBeLiftedAndMergedInto) {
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
    EXPECT_EQ(RingOn(container2)->availableVersion, Version::two);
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

}  // namespace
}  // namespace fill_test
namespace fill_test {
namespace {

// A drag that moves on its very first frame: a quick flick, where the pointer has moved off the ring by the time the
// frame of the press is handled.
TEST_F(ShippedFillSceneTest, ADragThatMovesAtOnceLiftsTheRing) {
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
TEST_F(ShippedFillSceneTest, ARefusedDropShowsRedForAMomentWithSoundAndHaptic) {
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
}  // namespace fill_test
