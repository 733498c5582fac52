// Loops, kill, completion, time scales, handles and the place of tweens in the frame.
#include <string>
#include <vector>

#include "MotionFixture.h"
#include "platform/core/Log.h"

using namespace platform;
using namespace motion_test;

namespace {

// Each loop takes 8 steps, so stepsToEnd is 8 times loops: 16, 24 or 32. Restart ends at 1 for any
// count, while Yoyo ends at 1 after an odd count and back at 0 after an even one.
struct LoopCase {
    const char* name;
    int loops;
    LoopType type;
    int stepsToEnd;   // at 1/8 s, one loop of 1 s
    float endX;
    // Half-way through the second loop a linear tween reads 0.5 whether it runs forward again or
    // back, so one value suits both loop types.
    float xAfter12;   // 1.5 s in
};

class Loops : public MotionTest, public testing::WithParamInterface<LoopCase> {};

TEST_P(Loops, PlayTheirCountAndEndOnTheRightSide) {
    const LoopCase& c = GetParam();
    int completions = 0;
    Tween t = Tweens::MoveX(target(), 1, 1).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete([&] {
        ++completions;
    });
    Steps(12);
    EXPECT_FLOAT_EQ(target().position().x, c.xAfter12);
    EXPECT_EQ(t.CompletedLoops(), 1);
    // 12 steps are done, so this stops one step short of the end: for two loops 3 more make 15 of
    // 16. The tween must still be alive there and complete on the very next step.
    Steps(c.stepsToEnd - 13);
    EXPECT_TRUE(t.IsActive());
    EXPECT_EQ(completions, 0);
    Steps(1);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(target().position().x, c.endX);
}

INSTANTIATE_TEST_SUITE_P(Counts, Loops,
                         testing::Values(LoopCase{"RestartTwice", 2, LoopType::Restart, 16, 1, 0.5f},
                                         LoopCase{"RestartThrice", 3, LoopType::Restart, 24, 1, 0.5f},
                                         LoopCase{"YoyoTwice", 2, LoopType::Yoyo, 16, 0, 0.5f},
                                         LoopCase{"YoyoThrice", 3, LoopType::Yoyo, 24, 1, 0.5f},
                                         LoopCase{"YoyoFour", 4, LoopType::Yoyo, 32, 0, 0.5f}),
                         [](const testing::TestParamInfo<LoopCase>& info) { return std::string(info.param.name); });

TEST_F(MotionTest, YoyoPlaysTheEaseBackwardsOnTheWayBack) {
    Tweens::MoveX(target(), 1, 1).SetEase(Ease::InQuad).SetLoops(2, LoopType::Yoyo);
    Steps(10);  // a quarter into the way back: the mirror of 0.75 s forward
    // 0.75 squared is 0.5625. Easing the way back as a fresh InQuad from 1 to 0 would give 1 -
    // 0.0625 = 0.9375 instead.
    EXPECT_FLOAT_EQ(target().position().x, 0.5625f);
}

TEST_F(MotionTest, EndlessLoopsKeepGoingUntilKilled) {
    Tween back = Tweens::LocalMoveY(target(), 14, 3).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
    Steps(8 * 30);
    EXPECT_TRUE(back.IsActive());
    EXPECT_FLOAT_EQ(target().localPosition().y, 0.0f);  // 30 s = ten legs
    // 1.5 s is half of a 3 s leg. Ten legs are an even number, so this one climbs from 0 again and
    // reaches 7.
    Steps(12);
    EXPECT_FLOAT_EQ(target().localPosition().y, 7.0f);
    back.Kill();
    Steps(4);
    EXPECT_FLOAT_EQ(target().localPosition().y, 7.0f);
}

TEST_F(MotionTest, KillStopsWhereItIsAndSkipsCompletion) {
    std::vector<std::string> events;
    Tween t = Tweens::MoveX(target(), 1, 1)
                  .SetEase(Ease::Linear)
                  .OnComplete([&] { events.push_back("complete"); })
                  .OnKill([&] { events.push_back("kill"); });
    Steps(4);
    t.Kill();
    EXPECT_FALSE(t.IsActive());
    Steps(8);
    EXPECT_FLOAT_EQ(target().position().x, 0.5f);
    // A plain Kill runs only the kill callback, and the value stays where the fourth step left it.
    EXPECT_EQ(events, (std::vector<std::string>{"kill"}));
}

TEST_F(MotionTest, KillWithCompleteJumpsToTheEnd) {
    std::vector<std::string> events;
    Tween t = Tweens::MoveX(target(), 1, 1)
                  .SetLoops(3, LoopType::Yoyo)
                  .OnComplete([&] { events.push_back("complete"); })
                  .OnKill([&] { events.push_back("kill"); });
    Steps(3);
    // Jumps over all the loops that are left, not just the current one. Three Yoyo loops are an
    // odd count, so the end is 1.
    t.Kill(true);
    EXPECT_EQ(target().position().x, 1.0f);
    // Completion is reported before the kill, in the same order as when a tween runs out by
    // itself.
    EXPECT_EQ(events, (std::vector<std::string>{"complete", "kill"}));
    t.Kill(true);  // a dead handle does nothing
    t.Complete();
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(MotionTest, CompletingAnEndlessTweenEndsItsCurrentLoop) {
    Tween t = Tweens::MoveX(target(), 1, 1).SetLoops(-1, LoopType::Yoyo);
    Steps(10);  // inside the second leg, which runs back to 0
    // Endless loops have no last one to jump to, so the end of the leg now playing is used: the
    // second leg of a Yoyo ends at 0.
    t.Complete();
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(target().position().x, 0.0f);
}

TEST_F(MotionTest, CompletingBeforeTheDelayStartsAndFinishesIt) {
    target().SetPosition({2, 0, 0});
    // With SetSpeedBased the 2 is a speed, so the duration depends on the start value, which is
    // read only when the delay is over. Complete therefore has to start the tween before it can
    // finish it.
    Tween t = Tweens::MoveX(target(), 6, 2).SetSpeedBased().SetDelay(5);
    Steps(1);
    t.Complete();
    EXPECT_EQ(target().position().x, 6.0f);
}

TEST_F(MotionTest, KillTweensOfTargetCountsAndSparesOthers) {
    auto& other = world.CreateObject("other");
    Tweens::MoveX(target(), 1, 1);
    Tweens::Scale(target(), 2.0f, 1);
    Tween punch = Tweens::PunchScale(target(), Vec3(0.1f), 0.5f);
    Tween keep = Tweens::MoveX(other.transform(), 1, 1);
    Tween owned = Tweens::Float(host, 0, 1, 1, [](float) {});
    Steps(1);
    // The move, the scale and the punch go. The Float belongs to the host component, not to the
    // transform, so it takes a Kill of its own.
    EXPECT_EQ(Tweens::Kill(target()), 3);
    EXPECT_FALSE(punch.IsActive());
    EXPECT_TRUE(keep.IsActive());
    EXPECT_TRUE(owned.IsActive());
    EXPECT_EQ(Tweens::Kill(host), 1);
    EXPECT_EQ(Tweens::Kill(target()), 0);
    EXPECT_EQ(engine.activeCount(), 1u);
}

TEST_F(MotionTest, KillTweensOfTargetWithCompleteLandsEveryOne) {
    Tweens::MoveX(target(), 4, 1);
    Tweens::ScaleY(target(), 0.001f, 1);
    // Both tweens run on the same target, and each lands on its exact end value, as if it had
    // completed.
    EXPECT_EQ(engine.KillTweensOf(&target(), true), 2);
    EXPECT_EQ(target().position().x, 4.0f);
    EXPECT_EQ(target().localScale().y, 0.001f);
}

TEST_F(MotionTest, TimeScaleZeroFreezesScaledTweensOnly) {
    auto& other = world.CreateObject("other");
    int delayed = 0, unscaledDelayed = 0;
    Tweens::MoveX(target(), 1, 1).SetEase(Ease::Linear);
    Tweens::MoveX(other.transform(), 1, 1).SetEase(Ease::Linear).SetUpdate(true);
    Tweens::DelayedCall(host, 0.25f, [&] { ++delayed; });
    Tweens::DelayedCall(host, 0.25f, [&] { ++unscaledDelayed; }, true);
    world.time().SetTimeScale(0);
    Steps(4);
    EXPECT_EQ(target().position().x, 0.0f);
    EXPECT_FLOAT_EQ(other.transform().position().x, 0.5f);
    EXPECT_EQ(delayed, 0);
    // The unscaled call came due after 2 of the 4 steps, although the world's time stood still.
    EXPECT_EQ(unscaledDelayed, 1);
    world.time().SetTimeScale(1);
    // The frozen time is not caught up on: these two steps are the first 0.25 s that the scaled
    // tweens see, which brings the move to 0.25 and the delayed call to its due time.
    Steps(2);
    EXPECT_FLOAT_EQ(target().position().x, 0.25f);
    EXPECT_EQ(delayed, 1);
}

TEST_F(MotionTest, PerTweenTimeScaleAndWorldTimeScaleMultiply) {
    Tween t = Tweens::MoveX(target(), 1, 1).SetEase(Ease::Linear).SetTimeScale(2);
    world.time().SetTimeScale(0.5f);
    // Four steps are 0.5 s of real time; times 0.5 for the world and 2 for the tween, that leaves
    // 0.5 s of play.
    Steps(4);
    EXPECT_FLOAT_EQ(target().position().x, 0.5f);
    EXPECT_FLOAT_EQ(t.timeScale(), 2.0f);
    // A negative scale holds the tween in place; it does not run it backwards.
    t.SetTimeScale(-3);  // counts as 0
    Steps(4);
    EXPECT_FLOAT_EQ(target().position().x, 0.5f);
}

TEST_F(MotionTest, DelayHoldsTheStartValueUntilItEnds) {
    target().SetPosition({0, 0, 0});
    Tween t = Tweens::MoveX(target(), 1, 1).SetEase(Ease::Linear).SetDelay(0.5f);
    Steps(3);
    target().SetPosition({0.25f, 0, 0});  // moved by someone else during the delay
    Steps(1);
    // The fourth step uses up the delay exactly, so the tween starts with nothing elapsed and
    // takes the moved 0.25 as its start value.
    EXPECT_EQ(target().position().x, 0.25f);
    EXPECT_EQ(t.Elapsed(), 0.0f);
    Steps(4);
    // Half-way from 0.25 to 1 is 0.25 + 0.375 = 0.625. A start value read at creation would have
    // given 0.5.
    EXPECT_FLOAT_EQ(target().position().x, 0.625f);
    t.SetDelay(10);  // too late: no effect
    Steps(4);
    EXPECT_EQ(target().position().x, 1.0f);
}

TEST_F(MotionTest, PauseAndPlay) {
    Tween t = Tweens::MoveX(target(), 1, 1).SetEase(Ease::Linear);
    Steps(2);
    t.Pause();
    // A paused tween stays active: it keeps its place and goes on from there, unlike a killed one.
    EXPECT_TRUE(t.IsActive());
    EXPECT_FALSE(t.IsPlaying());
    Steps(4);
    EXPECT_FLOAT_EQ(target().position().x, 0.25f);
    t.Play();
    Steps(2);
    EXPECT_FLOAT_EQ(target().position().x, 0.5f);
}

TEST_F(MotionTest, CallbacksRunInOrder) {
    std::vector<std::string> events;
    Tweens::MoveX(target(), 1, 0.25f)
        .SetDelay(0.125f)
        .OnStart([&] { events.push_back("start"); })
        .OnUpdate([&] { events.push_back("update"); })
        .OnComplete([&] { events.push_back("complete"); })
        .OnKill([&] { events.push_back("kill"); });
    Steps(1);
    // The step that ends the delay already runs both callbacks, even though no play time has
    // passed yet.
    EXPECT_EQ(events, (std::vector<std::string>{"start", "update"}));
    // Two of these steps play the 0.25 s and bring one update each, with completion and kill
    // following in the second. The third finds the tween gone and adds nothing.
    Steps(3);
    EXPECT_EQ(events, (std::vector<std::string>{"start", "update", "update", "update", "complete", "kill"}));
}

TEST_F(MotionTest, CompletionCallbackMayStartANewTweenOnTheSameTarget) {
    // A bounce: grow, then shrink back from the completion of the first half.
    std::vector<float> firstValues;
    Tween second;
    // The callback captures first by reference, which works because it runs during Steps, after
    // the assignment is done.
    Tween first = Tweens::Scale(target(), 1.5f, 0.25f).OnComplete([&] {
        EXPECT_TRUE(first.IsActive());  // still alive while its completion runs
        EXPECT_EQ(Tweens::Kill(target()), 1);  // only the completing tween itself
        // Made after the Kill, so it is spared by it. It must also survive the clean-up of the
        // tween whose completion is still running.
        second = Tweens::Scale(target(), 1.0f, 0.25f).SetEase(Ease::Linear);
    });
    Steps(2);
    EXPECT_EQ(target().localScale(), Vec3(1.5f));
    EXPECT_FALSE(first.IsActive());
    EXPECT_TRUE(second.IsActive());  // started in a callback: plays from the next frame
    EXPECT_EQ(target().localScale(), Vec3(1.5f));
    Steps(1);
    // Half of the 0.25 s way back from 1.5 to 1. The second tween begins at the value where the
    // first one landed.
    EXPECT_FLOAT_EQ(target().localScale().x, 1.25f);
    Steps(1);
    EXPECT_EQ(target().localScale(), Vec3(1.0f));
    EXPECT_FALSE(second.IsActive());
}

TEST_F(MotionTest, CallbackMayKillItsOwnTween) {
    int updates = 0;
    // Declared before the tween is made, so that the callback's captured reference reaches the
    // real handle by the time it runs.
    Tween t;
    t = Tweens::MoveX(target(), 1, 1).OnUpdate([&] {
        if (++updates == 2) t.Kill();
    });
    Steps(6);
    EXPECT_EQ(updates, 2);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(MotionTest, TargetDestroyedMidTweenDiesSilently) {
    int calls = 0;
    Tween t = Tweens::MoveX(target(), 1, 1).OnComplete([&] { ++calls; }).OnKill([&] { ++calls; });
    Tween owned = Tweens::Float(host, 0, 1, 1, [&](float) { ++calls; });
    Steps(2);
    // The Float's setter counted in the first two steps; clearing the count leaves just what
    // happens from the destruction on.
    calls = 0;
    world.Destroy(object);  // takes effect at the end of this frame; the tweens still play during it
    Steps(1);
    // The one call is the Float's setter in the last frame. Neither OnComplete nor OnKill runs for
    // a tween whose target is destroyed.
    EXPECT_EQ(calls, 1);
    Steps(1);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(owned.IsActive());
    EXPECT_EQ(engine.activeCount(), 0u);
    EXPECT_TRUE(Log::Captured().empty());
}

TEST_F(MotionTest, LinkedTweenDiesWithItsLink) {
    auto& other = world.CreateObject("other");
    Host& otherHost = other.AddComponent<Host>();
    // The link is a component on another object. The tween's own target stays alive throughout, so
    // only the link can end it.
    Tween t = Tweens::MoveX(target(), 1, 1).SetLink(otherHost);
    Steps(1);
    world.Destroy(otherHost);
    Steps(2);
    EXPECT_FALSE(t.IsActive());
    EXPECT_TRUE(object.transform().position().x < 1.0f);
}

TEST_F(MotionTest, OldHandlesDoNotReachTheTweensThatReuseTheirSlot) {
    Tween old = Tweens::MoveX(target(), 1, 0.125f);
    Steps(1);
    ASSERT_FALSE(old.IsActive());
    Tween fresh = Tweens::MoveY(target(), 1, 1);  // takes the freed slot
    // Shows that the slot really was reused; without that, the calls on the old handle below would
    // prove nothing.
    EXPECT_EQ(fresh.id().slot, old.id().slot);
    old.Kill();
    // Setters on a dead handle can still be chained. Had any reached the new tween, its callback
    // would fail the test or its loops and ease would change.
    old.SetLoops(5).SetEase(Ease::InBack).OnComplete([] { FAIL(); });
    old.Pause();
    EXPECT_TRUE(fresh.IsPlaying());
    Steps(8);
    EXPECT_EQ(target().position().y, 1.0f);
    EXPECT_FALSE(Tween().IsActive());
    Tween().Kill();  // an empty handle does nothing
}

// Writes down the watched x before and after the tweens play in each frame. The pointer is used
// unchecked, so it must be set before the first frame.
class Recorder : public Component {
    PR_COMPONENT(Recorder)
public:
    Transform* watched = nullptr;
    std::vector<float> inUpdate, inLate;
    // Cleared on first use, so that just one tween is started.
    bool startInUpdate = false;
    void Update() override {
        inUpdate.push_back(watched->position().x);
        if (startInUpdate) {
            startInUpdate = false;
            Tweens::MoveX(*watched, 1, 1).SetEase(Ease::Linear);
        }
    }
    void LateUpdate() override { inLate.push_back(watched->position().x); }
};

TEST_F(MotionTest, TweensPlayAfterUpdateAndBeforeLateUpdate) {
    Recorder& r = world.CreateObject("recorder").AddComponent<Recorder>();
    r.watched = &target();
    r.startInUpdate = true;  // started in Update: plays in the same frame
    Steps(2);
    // In frame one Update sees 0 and starts the tween, which plays 0.125 s before LateUpdate
    // looks. Frame two then begins at 0.125 and ends at 0.25.
    EXPECT_EQ(r.inUpdate, (std::vector<float>{0.0f, 0.125f}));
    EXPECT_EQ(r.inLate, (std::vector<float>{0.125f, 0.25f}));
}

TEST_F(MotionTest, ManyTweensStartAndEndWithoutLeakingSlots) {
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 600; ++i) Tweens::MoveX(target(), static_cast<float>(i), 0.25f);
        EXPECT_EQ(engine.activeCount(), 600u);
        Steps(2);
        EXPECT_EQ(engine.activeCount(), 0u);
    }
    // All 600 write the same x in each step, and the last one made writes last, so its 599 is what
    // remains.
    EXPECT_EQ(target().position().x, 599.0f);
}

TEST(TweenEngineMissing, HelpersReportAndDoNothing) {
    World world;
    auto& o = world.CreateObject("o");
    // The world has no engine installed, so the handle comes back empty. The chained setters must
    // accept that, and the completion must not run.
    Tween t = Tweens::Move(o.transform(), {1, 1, 1}, 1).SetEase(Ease::Linear).OnComplete([] { FAIL(); });
    EXPECT_FALSE(t.IsActive());
    EXPECT_TRUE(Log::Contains("No tween engine in this world"));
    world.Step(1);
    EXPECT_EQ(o.transform().position(), Vec3(0));
    EXPECT_EQ(Tweens::Kill(o.transform()), 0);
}

TEST(TweenEngineWorlds, EachWorldPlaysItsOwnTweens) {
    World a, b;
    TweenEngine::Install(a);
    TweenEngine::Install(b);
    auto& oa = a.CreateObject("a");
    auto& ob = b.CreateObject("b");
    Tweens::MoveX(oa.transform(), 1, 1).SetEase(Ease::Linear);
    Tweens::MoveX(ob.transform(), 1, 1).SetEase(Ease::Linear);
    a.Step(0.25f);
    EXPECT_FLOAT_EQ(oa.transform().position().x, 0.25f);
    EXPECT_EQ(ob.transform().position().x, 0.0f);
    EXPECT_EQ(TweenEngine::Of(b)->activeCount(), 1u);
    // A second Install on the same world gives back the engine that is already there.
    EXPECT_EQ(&TweenEngine::Install(a), TweenEngine::Of(a));
}

}  // namespace
