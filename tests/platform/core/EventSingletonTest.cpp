/*
 * Exercises events and singletons, above all what happens when subscriptions or objects change at
 * awkward moments. Listener is a plain object that must be unsubscribed by hand, while Forgetful
 * is a component whose subscription ends with it. Both append to a log that the tests compare, so
 * call order counts as much as call count. The events are static and shared between tests, so a
 * test that subscribes a Listener has to leave them empty. GameBoss shows how a component claims
 * the single instance slot in Awake.
 */
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Log.h"
#include "platform/core/Singleton.h"
#include "support/WorldFixture.h"

using namespace platform;

namespace {
struct Listener {
    static inline Event<> OnPing;
    static inline Event<int> OnValue;
    // Points at a local of the running test, so a subscription left behind would write through a
    // dead pointer.
    std::vector<std::string>* log = nullptr;
    std::string id;
    // Target of the two methods below that change OnPing; it may be the object itself.
    Listener* other = nullptr;

    void A() { log->push_back(id + ".A"); }
    void B() { log->push_back(id + ".B"); }
    void Value(int v) { log->push_back(id + "=" + std::to_string(v)); }
    // Meant to run from inside a raise, so it changes the list while that raise is under way.
    void UnsubscribeOther() {
        log->push_back(id + ".unsub");
        OnPing.Unsubscribe(other, &Listener::A);
    }
    void SubscribeOther() {
        log->push_back(id + ".sub");
        OnPing.Subscribe(other, &Listener::A);
    }
};

// Subscribes on enable and never unsubscribes.
class Forgetful : public Component {
    PR_COMPONENT(Forgetful)
public:
    static inline Event<int> OnValue;
    // Static because AddComponent builds the component without arguments and OnEnable subscribes
    // it before a test could set a member.
    static inline std::vector<std::string>* log = nullptr;
    Forgetful* victim = nullptr;
    void OnEnable() override { OnValue.Subscribe(this, &Forgetful::Take); }
    void Take(int v) {
        log->push_back(sceneObject().name() + "=" + std::to_string(v));
        // DestroyImmediate, not Destroy: the victim has to be gone before the raise gets to it,
        // not at the end of the frame.
        if (victim) world().DestroyImmediate(victim->sceneObject());
    }
};

class GameBoss : public Singleton<GameBoss> {
    PR_COMPONENT(GameBoss)
public:
    bool initialised = false;
    void Awake() override {
        // A false result means another live instance holds the slot, so the rest of the set-up
        // must be skipped.
        if (!RegisterSingleton()) return;
        initialised = true;
    }
};
}  // namespace

// A subscription is the pair of object and method; matching on one half alone would remove y.A or
// x.B here.
TEST(EventTest, IdentityByObjectAndMethod) {
    std::vector<std::string> log;
    Listener x{&log, "x"}, y{&log, "y"};
    Listener::OnPing.Subscribe(&x, &Listener::A);
    Listener::OnPing.Subscribe(&x, &Listener::B);
    Listener::OnPing.Subscribe(&y, &Listener::A);
    Listener::OnPing.Unsubscribe(&x, &Listener::A);  // not y's A, not x's B
    Listener::OnPing.Unsubscribe(&y, &Listener::B);  // never subscribed: no effect
    Listener::OnPing.Raise();
    EXPECT_EQ(log, (std::vector<std::string>{"x.B", "y.A"}));
    EXPECT_TRUE(Listener::OnPing.HasSubscribers());
    Listener::OnPing.UnsubscribeAll(&x);
    Listener::OnPing.UnsubscribeAll(&y);
    EXPECT_FALSE(Listener::OnPing.HasSubscribers());
}

TEST(EventTest, RaiseCallsTheListCapturedAtItsStart) {
    std::vector<std::string> log;
    Listener a{&log, "a"}, b{&log, "b"}, c{&log, "c"};
    a.other = &b;
    // c subscribes itself, which adds a second entry for c, with another method.
    c.other = &c;
    Listener::OnPing.Subscribe(&a, &Listener::UnsubscribeOther);
    Listener::OnPing.Subscribe(&b, &Listener::A);
    Listener::OnPing.Subscribe(&c, &Listener::SubscribeOther);
    Listener::OnPing.Raise();
    // b was unsubscribed during the raise but is still called; c's new subscription waits for the next raise.
    EXPECT_EQ(log, (std::vector<std::string>{"a.unsub", "b.A", "c.sub"}));
    log.clear();
    Listener::OnPing.Raise();
    // The list is now a's unsubscribe, c's subscribe and c.A. Removing b again has no effect, and
    // c's repeated subscription is refused, so the list stops growing.
    EXPECT_EQ(log, (std::vector<std::string>{"a.unsub", "c.sub", "c.A"}));
    Listener::OnPing.Clear();
}

TEST(EventTest, ArgumentsAndFreeFunctions) {
    // Static, so that the lambda can reach it without a capture.
    static int seen = 0;
    std::vector<std::string> log;
    Listener x{&log, "x"};
    Listener::OnValue.Subscribe(&x, &Listener::Value);
    // The plus turns the lambda into a plain function pointer, which works only because it
    // captures nothing.
    Listener::OnValue.Subscribe(+[](int v) { seen = v; });
    Listener::OnValue.Raise(7);
    EXPECT_EQ(log, (std::vector<std::string>{"x=7"}));
    EXPECT_EQ(seen, 7);
    // The free function has no object to unsubscribe by and its connection was not kept, so the
    // whole event is cleared.
    Listener::OnValue.Clear();
}

TEST(EventTest, ClearAllResetsEveryEvent) {
    std::vector<std::string> log;
    Listener x{&log, "x"};
    Listener::OnPing.Subscribe(&x, &Listener::A);
    Listener::OnValue.Subscribe(&x, &Listener::Value);
    // The total spans events of different argument types, and a subscription left by an earlier
    // test would push it above 2.
    EXPECT_EQ(EventBase::TotalSubscriptions(), 2u);
    EventBase::ClearAll();
    EXPECT_EQ(EventBase::TotalSubscriptions(), 0u);
}

class SingletonTest : public testing_support::WorldTest {};

TEST_F(SingletonTest, SecondInstanceRemovesOnlyItsComponent) {
    auto& first = world.CreateObject("first").AddComponent<GameBoss>();
    auto& secondObj = world.CreateObject("second");
    auto& second = secondObj.AddComponent<GameBoss>();
    EXPECT_EQ(GameBoss::instance(), &first);
    EXPECT_TRUE(first.initialised);
    // Awake has already run inside AddComponent and turned back early, but the refused component
    // can still be read until the frame ends.
    EXPECT_FALSE(second.initialised);
    // After this frame the reference second must not be used, since its component has been
    // removed.
    Frames(1);
    Ref<SceneObject> so(&secondObj);
    EXPECT_TRUE(so);
    EXPECT_EQ(secondObj.GetComponent<GameBoss>(), nullptr);
    EXPECT_EQ(GameBoss::instance(), &first);
}

TEST_F(SingletonTest, DestroyedInstanceCountsAsAbsent) {
    auto& first = world.CreateObject("first").AddComponent<GameBoss>();
    world.Destroy(first.sceneObject());
    Frames(1);
    // The slot reads as null rather than pointing at the dead component, which lets the next
    // instance register.
    EXPECT_EQ(GameBoss::instance(), nullptr);
    auto& next = world.CreateObject("next").AddComponent<GameBoss>();
    EXPECT_EQ(GameBoss::instance(), &next);
    EXPECT_TRUE(next.initialised);
}

TEST(EventTest, SecondSubscriptionOfTheSameMethodIsRefused) {
    std::vector<std::string> log;
    Listener x{&log, "x"};
    // The returned Connection is dropped at once, yet the subscription stays: unlike
    // ScopedConnection, it does not end what it refers to.
    EXPECT_TRUE(Listener::OnPing.Subscribe(&x, &Listener::A).connected());
    Connection again = Listener::OnPing.Subscribe(&x, &Listener::A);
    // The refused attempt gives an unconnected result and leaves the first subscription in place,
    // so x.A is called once below.
    EXPECT_FALSE(again.connected());
    EXPECT_TRUE(Log::Contains("Event: this method of this object is subscribed already"));
    Listener::OnPing.Subscribe(&x, &Listener::B);  // another method of the same object is welcome
    Listener::OnPing.Raise();
    EXPECT_EQ(log, (std::vector<std::string>{"x.A", "x.B"}));
    Listener::OnPing.Unsubscribe(&x, &Listener::A);
    Listener::OnPing.Unsubscribe(&x, &Listener::B);
    EXPECT_FALSE(Listener::OnPing.HasSubscribers());
}

TEST(EventTest, ConnectionsEndTheirSubscription) {
    std::vector<std::string> log;
    Listener x{&log, "x"}, y{&log, "y"};
    Connection cx = Listener::OnValue.Subscribe(&x, &Listener::Value);
    {
        ScopedConnection cy = Listener::OnValue.Subscribe(&y, &Listener::Value);
        Listener::OnValue.Raise(1);
    }
    Listener::OnValue.Raise(2);  // y's scoped connection has gone
    EXPECT_EQ(log, (std::vector<std::string>{"x=1", "y=1", "x=2"}));
    // Copies refer to the same subscription, so disconnecting one shows in the other.
    Connection copy = cx;
    copy.Disconnect();
    EXPECT_FALSE(cx.connected());
    EXPECT_FALSE(Listener::OnValue.HasSubscribers());
    cx.Disconnect();  // twice is harmless

    // A connection that outlives its event.
    Connection late;
    {
        Event<> local;
        late = local.Subscribe(&x, &Listener::A);
        EXPECT_TRUE(late.connected());
    }
    // The connection notices that its event is gone, so asking it or disconnecting it afterwards
    // must not touch the event.
    EXPECT_FALSE(late.connected());
    late.Disconnect();
}

class EventOwnerTest : public testing_support::WorldTest {
protected:
    std::vector<std::string> log;
    void SetUp() override { Forgetful::log = &log; }
    // OnEnable runs inside AddComponent, so the component is already subscribed when this returns.
    Forgetful& Make(const std::string& name) { return world.CreateObject(name).AddComponent<Forgetful>(); }
};

TEST_F(EventOwnerTest, ADestroyedComponentIsNoLongerCalledNorCounted) {
    Make("a");
    Forgetful& b = Make("b");
    EXPECT_EQ(Forgetful::OnValue.SubscriberCount(), 2u);
    world.Destroy(b.sceneObject());
    Frames(1);
    Forgetful::OnValue.Raise(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a=1"}));
    // The count leaves out dead owners, although nothing unsubscribed b.
    EXPECT_EQ(Forgetful::OnValue.SubscriberCount(), 1u);
    // A new component at any address subscribes afresh.
    Make("c");
    Forgetful::OnValue.Raise(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a=1", "a=2", "c=2"}));
}

// Differs from unsubscribing during a raise, where the captured call still goes out: here the
// receiver no longer exists. a subscribed first, so it destroys b before b's turn.
TEST_F(EventOwnerTest, AComponentDestroyedDuringARaiseIsSkippedInThatRaise) {
    Forgetful& a = Make("a");
    Forgetful& b = Make("b");
    a.victim = &b;
    Forgetful::OnValue.Raise(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a=1"}));
}
