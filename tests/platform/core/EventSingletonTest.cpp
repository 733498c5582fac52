#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Singleton.h"
#include "support/WorldFixture.h"

using namespace platform;

namespace {
struct Listener {
    static inline Event<> OnPing;
    static inline Event<int> OnValue;
    std::vector<std::string>* log = nullptr;
    std::string id;
    Listener* other = nullptr;

    void A() { log->push_back(id + ".A"); }
    void B() { log->push_back(id + ".B"); }
    void Value(int v) { log->push_back(id + "=" + std::to_string(v)); }
    void UnsubscribeOther() {
        log->push_back(id + ".unsub");
        OnPing.Unsubscribe(other, &Listener::A);
    }
    void SubscribeOther() {
        log->push_back(id + ".sub");
        OnPing.Subscribe(other, &Listener::A);
    }
};

class GameBoss : public Singleton<GameBoss> {
    PR_COMPONENT(GameBoss)
public:
    bool initialised = false;
    void Awake() override {
        if (!RegisterSingleton()) return;
        initialised = true;
    }
};
}  // namespace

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
    c.other = &c;
    Listener::OnPing.Subscribe(&a, &Listener::UnsubscribeOther);
    Listener::OnPing.Subscribe(&b, &Listener::A);
    Listener::OnPing.Subscribe(&c, &Listener::SubscribeOther);
    Listener::OnPing.Raise();
    // b was unsubscribed during the raise but is still called; c's new subscription waits for the next raise.
    EXPECT_EQ(log, (std::vector<std::string>{"a.unsub", "b.A", "c.sub"}));
    log.clear();
    Listener::OnPing.Raise();
    EXPECT_EQ(log, (std::vector<std::string>{"a.unsub", "c.sub", "c.A"}));
    Listener::OnPing.Clear();
}

TEST(EventTest, ArgumentsAndFreeFunctions) {
    static int seen = 0;
    std::vector<std::string> log;
    Listener x{&log, "x"};
    Listener::OnValue.Subscribe(&x, &Listener::Value);
    Listener::OnValue.Subscribe(+[](int v) { seen = v; });
    Listener::OnValue.Raise(7);
    EXPECT_EQ(log, (std::vector<std::string>{"x=7"}));
    EXPECT_EQ(seen, 7);
    Listener::OnValue.Clear();
}

TEST(EventTest, ClearAllResetsEveryEvent) {
    std::vector<std::string> log;
    Listener x{&log, "x"};
    Listener::OnPing.Subscribe(&x, &Listener::A);
    Listener::OnValue.Subscribe(&x, &Listener::Value);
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
    EXPECT_FALSE(second.initialised);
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
    EXPECT_EQ(GameBoss::instance(), nullptr);
    auto& next = world.CreateObject("next").AddComponent<GameBoss>();
    EXPECT_EQ(GameBoss::instance(), &next);
    EXPECT_TRUE(next.initialised);
}
