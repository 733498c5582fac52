/*
 * Pins down when a component's callbacks run: on creation, over a frame, on activation changes and
 * on destruction. Recorder appends each callback to the shared g_calls, and tests compare that
 * list whole, so an extra or missing call fails as surely as a wrong order. A frame runs Start,
 * FixedUpdate, Update, resumed routines, then LateUpdate, with destruction carried out at its end.
 * Tests clear the list between phases to look at one phase alone.
 */
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "support/WorldFixture.h"

using namespace platform;

namespace {
// Global so that entries outlive the components that write them, OnDestroy included; SetUp empties
// it for each test.
std::vector<std::string> g_calls;

class Recorder : public Component {
    PR_COMPONENT(Recorder)
public:
    std::string id = "A";
    // Off by default, because the number of physics steps depends on the frame time; a test turns
    // it on where it sets that time.
    bool recordFixed = false;
    void Awake() override { g_calls.push_back(id + ".Awake"); }
    void OnEnable() override { g_calls.push_back(id + ".OnEnable"); }
    void Start() override {
        g_calls.push_back(id + ".Start");
        // The body runs to its first wait inside this call, so Routine0 follows Start directly.
        StartRoutine(Body());
    }
    void FixedUpdate() override {
        if (recordFixed) g_calls.push_back(id + ".FixedUpdate");
    }
    void Update() override { g_calls.push_back(id + ".Update"); }
    void LateUpdate() override { g_calls.push_back(id + ".LateUpdate"); }
    void OnDisable() override { g_calls.push_back(id + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(id + ".OnDestroy"); }
    Routine Body() {
        g_calls.push_back(id + ".Routine0");
        // Resumes in the next frame, after Update and before LateUpdate.
        co_await NextFrame();
        g_calls.push_back(id + ".Routine1");
    }
};

// Overrides no callback, so it stands for a class with no steps to visit.
class Plain : public Component {
    PR_COMPONENT(Plain)
};

struct Spawner : Component {
    PR_COMPONENT(Spawner)
    bool done = false;
    void Update() override {
        if (done) return;
        // Later updates then return early and only one object is spawned.
        done = true;
        world().CreateObject("spawned").AddComponent<Recorder>().id = "S";
    }
};
struct PauseProbe : Component {
    PR_COMPONENT(PauseProbe)
    std::vector<bool> seen;
    void OnApplicationPause(bool p) override { seen.push_back(p); }
};
class LifecycleTest : public testing_support::WorldTest {
protected:
    void SetUp() override { g_calls.clear(); }
};
}  // namespace

TEST_F(LifecycleTest, OrderOverTwoFramesAndDestroyAtEndOfFrame) {
    auto& o = world.CreateObject("o");
    o.AddComponent<Recorder>().recordFixed = true;
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A.Awake", "A.OnEnable"}));
    g_calls.clear();
    Frames(1, 0.02f);  // exactly one physics step
    // Start comes before the first FixedUpdate, even though both fall in the same frame.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A.Start", "A.Routine0", "A.FixedUpdate", "A.Update", "A.LateUpdate"}));
    g_calls.clear();
    Frames(1, 0.02f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A.FixedUpdate", "A.Update", "A.Routine1", "A.LateUpdate"}));
    g_calls.clear();

    Ref<SceneObject> ref(&o);
    world.Destroy(o);
    EXPECT_TRUE(ref);  // live until the end of the frame
    EXPECT_TRUE(g_calls.empty());
    Frames(1, 0.02f);
    EXPECT_FALSE(ref);
    // The frame that carries out the destruction runs no FixedUpdate, Update or LateUpdate on the
    // object, only the two closing calls.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A.OnDisable", "A.OnDestroy"}));
}

// StepsOf is a bit mask per class: Recorder overrides three step methods and gets exactly those
// three bits. A class with a zero mask need not be visited each frame.
TEST_F(LifecycleTest, StepsAreVisitedOnlyForClassesThatHaveThem) {
    EXPECT_EQ(Component::StepsOf<Plain>(), 0);
    EXPECT_EQ(Component::StepsOf<Recorder>(), Component::kUpdate | Component::kLateUpdate | Component::kFixedUpdate);
}

TEST_F(LifecycleTest, BatchRunsAwakeThenEnablePerObjectInCreationOrder) {
    {
        World::CreationBatch batch(world);
        auto& a = world.CreateObject("a");
        auto& b = world.CreateObject("b");
        // b gets its component before a does, so the expected order can come only from the order
        // of the objects.
        b.AddComponent<Recorder>().id = "B";
        a.AddComponent<Recorder>().id = "A1";
        a.AddComponent<Recorder>().id = "A2";
        EXPECT_TRUE(g_calls.empty());
    }
    // Closing the batch wakes a's two components in the order they were added, then b's. Each gets
    // Awake and OnEnable together, not all the Awakes first.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A1.Awake", "A1.OnEnable", "A2.Awake", "A2.OnEnable", "B.Awake",
                                                 "B.OnEnable"}));
}

TEST_F(LifecycleTest, ObjectDestroyedInsideAnOpenBatchIsNeverWoken) {
    {
        World::CreationBatch batch(world);
        auto& a = world.CreateObject("a");
        a.AddComponent<Recorder>().id = "A";
        auto& b = world.CreateObject("b");
        b.AddComponent<Recorder>().id = "B";
        world.DestroyImmediate(a);  // a failed load cleans up before the batch closes
    }
    // A leaves no trace, not even OnDestroy, since it never had its Awake.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"B.Awake", "B.OnEnable"}));
    EXPECT_EQ(world.objectCount(), 1u);
}

TEST_F(LifecycleTest, DeactivationDisablesAndStopsRoutinesReactivationEnables) {
    auto& parent = world.CreateObject("p");
    auto& child = world.CreateObject("c", &parent.transform());
    child.AddComponent<Recorder>();
    // Runs Start and the routine up to its wait, so there is a suspended routine to stop.
    Frames(1);
    g_calls.clear();
    parent.SetActive(false);
    EXPECT_FALSE(child.activeInHierarchy());
    // The child's own flag is untouched; only the state derived from its parent changed.
    EXPECT_TRUE(child.activeSelf());
    Frames(2);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A.OnDisable"}));  // no updates, routine never resumes
    g_calls.clear();
    parent.SetActive(true);
    Frames(1);
    // Start is not repeated, and the missing Routine1 shows that the stopped routine does not come
    // back.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A.OnEnable", "A.Update", "A.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectAwakensOnFirstActivation) {
    auto& o = world.CreateObject("o");
    // Must come before AddComponent, which would otherwise run Awake at once.
    o.SetActive(false);
    auto& r = o.AddComponent<Recorder>();
    EXPECT_FALSE(r.awoken());
    EXPECT_TRUE(g_calls.empty());
    o.SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A.Awake", "A.OnEnable"}));
}

TEST_F(LifecycleTest, DisabledComponentIsAwakenedButNotStarted) {
    auto& o = world.CreateObject("o");
    o.SetActive(false);
    auto& r = o.AddComponent<Recorder>();
    r.SetEnabled(false);
    o.SetActive(true);
    Frames(1);
    // Awake needs only an active object; OnEnable and Start also need the component itself
    // enabled.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A.Awake"}));
    r.SetEnabled(true);
    Frames(1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A.Awake", "A.OnEnable", "A.Start", "A.Routine0", "A.Update",
                                                 "A.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyingParentDestroysChildrenAndEmptiesRefs) {
    auto& p = world.CreateObject("p");
    auto& c = world.CreateObject("c", &p.transform());
    auto& comp = c.AddComponent<Recorder>();
    Ref<Recorder> rc(&comp);
    Ref<Transform> rt(&c.transform());
    world.Destroy(p);
    Frames(1);
    EXPECT_FALSE(rc);
    EXPECT_FALSE(rt);
    // The ref tests as empty but can still tell that its target was destroyed.
    EXPECT_TRUE(rc.IsDestroyed());
    EXPECT_EQ(world.objectCount(), 0u);
}

TEST_F(LifecycleTest, DestroyingAComponentKeepsItsObject) {
    auto& o = world.CreateObject("o");
    auto& a = o.AddComponent<Recorder>();
    o.AddComponent<Plain>();
    world.Destroy(a);
    Frames(1);
    // Only Plain is left, so the object's transform is not counted among its components.
    EXPECT_EQ(o.components().size(), 1u);
    EXPECT_NE(o.GetComponent<Plain>(), nullptr);
    EXPECT_EQ(o.GetComponent<Recorder>(), nullptr);
}

TEST_F(LifecycleTest, ObjectsCreatedDuringUpdateStartNextFrame) {
    world.CreateObject("spawner").AddComponent<Spawner>();
    // The new object is woken during this frame's Update but gets no Start, Update or LateUpdate
    // until the next.
    Frames(1);
    // Awake and OnEnable run inside AddComponent, before the id is set.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A.Awake", "A.OnEnable"}));
    g_calls.clear();
    Frames(1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"S.Start", "S.Routine0", "S.Update", "S.LateUpdate"}));
}

TEST_F(LifecycleTest, FindByNameAndTagSkipsInactive) {
    auto& a = world.CreateObject("Gate");
    a.SetTag("Paint");
    auto& b = world.CreateObject("Gate");
    b.SetTag("Paint");
    a.SetActive(false);
    // Both objects match by name and tag and a is the older, so finding b shows that activity is
    // checked.
    EXPECT_EQ(world.Find("Gate"), &b);
    EXPECT_EQ(world.FindWithTag("Paint"), &b);
    EXPECT_EQ(world.FindObjectsWithTag("Paint").size(), 1u);
    EXPECT_EQ(world.Find("Nope"), nullptr);
}

TEST_F(LifecycleTest, ApplicationPauseReachesActiveComponents) {
    auto& on = world.CreateObject("on").AddComponent<PauseProbe>();
    auto& offObj = world.CreateObject("off");
    auto& off = offObj.AddComponent<PauseProbe>();
    // Switched off after its Awake, so being awake is not enough to receive the call.
    offObj.SetActive(false);
    world.SendApplicationPause(true);
    world.SendApplicationPause(false);
    EXPECT_EQ(on.seen, (std::vector<bool>{true, false}));
    EXPECT_TRUE(off.seen.empty());
}
