/*
 * Checks the pool's bookkeeping by giving it callbacks that count their own calls, then comparing
 * those counters with the totals the pool reports. The fixture's store owns the items, so being
 * destroyed by a pool merely raises a number and pointers can still be compared afterwards. The
 * last test pools components that live in a world instead, where an object can die while it rests
 * in the pool.
 */
#include <memory>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/motion/ObjectPool.h"
#include "support/WorldFixture.h"

using namespace platform;

namespace {

struct Item {
    int id = 0;
};

struct Calls {
    int created = 0, got = 0, released = 0, destroyed = 0;
};

class PoolTest : public testing::Test {
protected:
    std::vector<std::unique_ptr<Item>> store;
    Calls calls;

    // The callbacks capture the fixture, so a pool must stay local to the test that made it. Ids
    // number the items from 1 in order of creation.
    ObjectPool<Item> MakePool(int capacity, int maxSize, bool check = true) {
        return ObjectPool<Item>(
            [this] {
                ++calls.created;
                store.push_back(std::make_unique<Item>());
                store.back()->id = static_cast<int>(store.size());
                return store.back().get();
            },
            [this](Item*) { ++calls.got; }, [this](Item*) { ++calls.released; }, [this](Item*) { ++calls.destroyed; },
            check, capacity, maxSize);
    }
};

TEST_F(PoolTest, GetCreatesOnlyWhenEmptyAndReusesReleasedObjects) {
    auto pool = MakePool(10, 1000);
    EXPECT_EQ(pool.CountAll(), 0);
    Item* a = pool.Get();
    Item* b = pool.Get();
    EXPECT_NE(a, b);
    EXPECT_EQ(calls.created, 2);
    EXPECT_EQ(pool.CountActive(), 2);
    pool.Release(a);
    EXPECT_EQ(pool.CountInactive(), 1);
    EXPECT_EQ(pool.CountActive(), 1);
    // The resting item goes out again, so got rises to 3 while created stays at 2.
    EXPECT_EQ(pool.Get(), a);
    EXPECT_EQ(calls.created, 2);
    EXPECT_EQ(calls.got, 3);
    EXPECT_EQ(calls.released, 1);
    EXPECT_EQ(pool.CountAll(), 2);
}

TEST_F(PoolTest, ReleasingTwiceIsAnErrorAndIgnored) {
    auto pool = MakePool(10, 1000);
    Item* a = pool.Get();
    pool.Release(a);
    pool.Release(a);
    EXPECT_TRUE(Log::Contains("already been released"));
    EXPECT_EQ(calls.released, 1);
    EXPECT_EQ(pool.CountInactive(), 1);
    // The pool still hands it out once only.
    EXPECT_EQ(pool.Get(), a);
    // With a handed out, nothing rests and a new item has to be made. Had the second release been
    // stored, this call would return a again.
    EXPECT_NE(pool.Get(), a);
    pool.Release(nullptr);
    EXPECT_TRUE(Log::Contains("cannot release a null object"));
}

TEST_F(PoolTest, WithoutTheCheckADoubleReleaseIsNotDetected) {
    auto pool = MakePool(10, 1000, false);
    Item* a = pool.Get();
    pool.Release(a);
    pool.Release(a);
    EXPECT_FALSE(Log::Contains("already been released"));
    // One item now counts as two resting ones, so with the check off the caller must release each
    // object once per Get.
    EXPECT_EQ(pool.CountInactive(), 2);
}

TEST_F(PoolTest, ReleasesBeyondMaxSizeAreDestroyed) {
    auto pool = MakePool(1, 2);
    Item* a = pool.Get();
    Item* b = pool.Get();
    Item* c = pool.Get();
    pool.Release(a);
    pool.Release(b);
    // Two already rest and maxSize is 2, so c still gets its release callback but is destroyed,
    // taking CountAll from 3 to 2.
    pool.Release(c);
    EXPECT_EQ(calls.released, 3);
    EXPECT_EQ(calls.destroyed, 1);
    EXPECT_EQ(pool.CountInactive(), 2);
    EXPECT_EQ(pool.CountAll(), 2);
    EXPECT_EQ(pool.CountActive(), 0);
}

TEST_F(PoolTest, ClearDestroysRestingObjectsOnly) {
    auto pool = MakePool(10, 1000);
    Item* a = pool.Get();
    Item* b = pool.Get();
    pool.Get();
    pool.Release(a);
    pool.Release(b);
    pool.Clear();
    EXPECT_EQ(calls.destroyed, 2);
    EXPECT_EQ(pool.CountInactive(), 0);
    // Three made less two destroyed leaves the one still handed out. Nothing rests, so the next
    // Get has to create a fourth.
    EXPECT_EQ(pool.CountAll(), 1);
    EXPECT_EQ(pool.CountActive(), 1);
    pool.Get();
    EXPECT_EQ(calls.created, 4);
}

TEST_F(PoolTest, NonPositiveMaxSizeIsReported) {
    auto pool = MakePool(10, 0);
    EXPECT_TRUE(Log::Contains("maxSize must be greater than 0"));
    pool.Release(pool.Get());
    pool.Release(pool.Get());
    // The pool stays usable after the report and keeps one resting object despite the maxSize of
    // 0.
    EXPECT_EQ(pool.CountInactive(), 1);
}

class Shot : public Component {
    PR_COMPONENT(Shot)
};

class EnginePoolTest : public testing_support::WorldTest {};

TEST_F(EnginePoolTest, ComponentDestroyedWhileRestingIsNotHandedOut) {
    int created = 0;
    ObjectPool<Shot> pool(
        [&] {
            ++created;
            return &world.CreateObject("shot").AddComponent<Shot>();
        },
        [](Shot* s) { s->sceneObject().SetActive(true); }, [](Shot* s) { s->sceneObject().SetActive(false); });
    Shot* a = pool.Get();
    pool.Release(a);
    EXPECT_FALSE(a->sceneObject().activeSelf());
    // From here a points to a dead component, so the test reads only b.
    world.DestroyImmediate(a->sceneObject());
    Shot* b = pool.Get();
    EXPECT_EQ(created, 2);
    EXPECT_TRUE(b->sceneObject().activeSelf());
    // Two were created, but the dead one has dropped out of the total.
    EXPECT_EQ(pool.CountAll(), 1);
    EXPECT_EQ(pool.CountActive(), 1);
}

}  // namespace
