// Sequences: placing tweens and callbacks on a timeline, loops, and what happens when parts of it die.
#include <string>
#include <vector>

#include "MotionFixture.h"
#include "platform/core/Log.h"

using namespace platform;
using namespace motion_test;

namespace {

class SequenceTest : public MotionTest {
protected:
    std::vector<std::string> events;
    // Each run appends to events, so a test can check both how often and in which order callbacks
    // ran.
    auto Note(std::string what) {
        return [this, what = std::move(what)] { events.push_back(what); };
    }
};

TEST_F(SequenceTest, AppendedPartsPlayOneAfterAnother) {
    // The moves fill 0 to 1 and 1 to 2 s, "first" sits at 2, the interval ends at 2.5 and "second"
    // sits there. Callbacks take no time, hence a duration of 2.5.
    Sequence s = Tweens::Sequence(host)
                     .Append(Tweens::MoveX(target(), 1, 1).SetEase(Ease::Linear))
                     .Append(Tweens::MoveY(target(), 1, 1).SetEase(Ease::Linear))
                     .AppendCallback(Note("first"))
                     .AppendInterval(0.5f)
                     .AppendCallback(Note("second"))
                     .OnComplete(Note("done"));
    EXPECT_FLOAT_EQ(s.Duration(), 2.5f);
    Steps(4);
    ExpectVec(target().position(), {0.5f, 0, 0});
    Steps(8);
    ExpectVec(target().position(), {1, 0.5f, 0});
    EXPECT_TRUE(events.empty());
    // Step 16 lands exactly on 2.0 s, so the second move ends and the callback behind it runs in
    // the same step.
    Steps(4);
    EXPECT_EQ(target().position(), Vec3(1, 1, 0));
    EXPECT_EQ(events, (std::vector<std::string>{"first"}));
    // Step 19 is at 2.375 s, still inside the interval. The step after it reaches 2.5 s and brings
    // both the last callback and the completion.
    Steps(3);
    EXPECT_EQ(events.size(), 1u);
    Steps(1);
    EXPECT_EQ(events, (std::vector<std::string>{"first", "second", "done"}));
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(engine.activeCount(), 0u);
}

TEST_F(SequenceTest, LaterPartsStartFromWhereEarlierPartsLeftTheTarget) {
    Tweens::Sequence(host)
        .Append(Tweens::MoveX(target(), 1, 1).SetEase(Ease::Linear))
        .Append(Tweens::MoveX(target(), 3, 1).SetEase(Ease::Linear));
    // 1.5 s is half-way through the second move. Going from 1 to 3 gives 2; a start value taken
    // when the sequence was built would be 0 and give 1.5.
    Steps(12);
    EXPECT_FLOAT_EQ(target().position().x, 2.0f);
    Steps(4);
    EXPECT_EQ(target().position().x, 3.0f);
}

TEST_F(SequenceTest, InsertJoinAndInsertCallbackPlaceAtGivenTimes) {
    auto& other = world.CreateObject("other");
    // Join starts together with the appended move at 0. The inserted move runs from 0.5 to 1.5 s,
    // past the end of the others, and so stretches the duration to 1.5.
    Sequence s = Tweens::Sequence(host)
                     .Append(Tweens::MoveX(target(), 1, 1).SetEase(Ease::Linear))
                     .Join(Tweens::ScaleX(target(), 3, 1).SetEase(Ease::Linear))
                     .Insert(0.5f, Tweens::MoveY(other.transform(), 1, 1).SetEase(Ease::Linear))
                     .InsertCallback(0.25f, Note("quarter"));
    EXPECT_FLOAT_EQ(s.Duration(), 1.5f);
    Steps(1);
    EXPECT_TRUE(events.empty());
    Steps(1);
    EXPECT_EQ(events, (std::vector<std::string>{"quarter"}));
    // At 0.75 s the first two are three quarters done: x is 0.75 and the scale, going from 1 to 3,
    // is 2.5. The inserted move has run for 0.25 s.
    Steps(4);
    EXPECT_FLOAT_EQ(target().position().x, 0.75f);
    EXPECT_FLOAT_EQ(target().localScale().x, 2.5f);
    EXPECT_FLOAT_EQ(other.transform().position().y, 0.25f);
    Steps(6);
    EXPECT_EQ(other.transform().position().y, 1.0f);
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(SequenceTest, PartNotReachedYetLeavesItsTargetAlone) {
    auto& other = world.CreateObject("other");
    Tweens::Sequence(host).Insert(1, Tweens::MoveX(other.transform(), 5, 1));
    Steps(4);
    other.transform().SetPosition({2, 0, 0});  // free to move until the part starts
    // This reaches 1.0 s, where the part is at its very beginning, so x still has the value set by
    // hand.
    Steps(4);
    EXPECT_EQ(other.transform().position().x, 2.0f);
    Steps(8);
    EXPECT_EQ(other.transform().position().x, 5.0f);
}

TEST_F(SequenceTest, EmptySequenceWithDelayIsATimer) {
    // Without parts the delay is all that takes time: two steps of 0.125 s. The further steps
    // check that the completion does not come again.
    Tweens::Sequence(host).SetDelay(0.25f).OnComplete(Note("beat"));
    Steps(1);
    EXPECT_TRUE(events.empty());
    Steps(1);
    EXPECT_EQ(events, (std::vector<std::string>{"beat"}));
    Steps(4);
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(SequenceTest, CompletionOfPartsComesBeforeTheSequence) {
    Tweens::Sequence(host)
        .Append(Tweens::MoveX(target(), 1, 0.25f).OnComplete(Note("part")))
        .OnComplete(Note("sequence"))
        .OnKill(Note("killed"));
    Steps(2);
    // Reaching the end also kills the sequence, so OnKill runs without a call to Kill, after both
    // completions.
    EXPECT_EQ(events, (std::vector<std::string>{"part", "sequence", "killed"}));
}

TEST_F(SequenceTest, RestartLoopsReplayPartsAndCallbacks) {
    Sequence s = Tweens::Sequence(host)
                     .Append(Tweens::MoveX(target(), 1, 0.5f).SetEase(Ease::Linear))
                     .AppendCallback(Note("lap"))
                     .SetLoops(3);
    Steps(5);  // 0.125 into the second lap: back at the start and moving again
    EXPECT_EQ(events.size(), 1u);
    // Progress in the second lap is 0.125 / 0.5 = 0.25, measured from the original start at 0,
    // since each lap puts the target back there.
    EXPECT_FLOAT_EQ(target().position().x, 0.25f);
    // Twelve steps make 1.5 s, three laps. After the last one the target stays at the end value
    // and is not put back.
    Steps(7);
    EXPECT_EQ(events.size(), 3u);
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(target().position().x, 1.0f);
}

TEST_F(SequenceTest, YoyoLoopsPlayTheTimelineBackwards) {
    auto& other = world.CreateObject("other");
    Sequence s = Tweens::Sequence(host)
                     .Append(Tweens::MoveX(target(), 1, 0.5f).SetEase(Ease::Linear))
                     .Append(Tweens::MoveX(other.transform(), 1, 0.5f).SetEase(Ease::Linear))
                     .SetLoops(2, LoopType::Yoyo);
    // One second is the turning point: both moves are complete and the timeline is about to run
    // backwards.
    Steps(8);
    EXPECT_EQ(other.transform().position().x, 1.0f);
    Steps(2);  // a quarter second back: the second part is half-way home, the first untouched
    EXPECT_FLOAT_EQ(other.transform().position().x, 0.5f);
    EXPECT_EQ(target().position().x, 1.0f);
    // The remaining 0.75 s of the way back undoes the second move first and then the first one,
    // leaving both targets at 0.
    Steps(6);
    EXPECT_EQ(target().position().x, 0.0f);
    EXPECT_EQ(other.transform().position().x, 0.0f);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, EndlessSequenceRunsUntilKilledAndTakesItsPartsWithIt) {
    Tween part = Tweens::MoveX(target(), 1, 0.25f).SetEase(Ease::Linear);
    Sequence s = Tweens::Sequence(host).Append(part).AppendCallback(Note("lap")).SetLoops(-1);
    // 40 steps are 5 s, which holds 20 laps of 0.25 s. The part stays active through all of them
    // because every lap plays it again.
    Steps(40);
    EXPECT_EQ(events.size(), 20u);
    EXPECT_TRUE(part.IsActive());
    s.Kill();
    EXPECT_FALSE(part.IsActive());
    // Two more laps would fit in here, so an unchanged count shows that nothing is still playing.
    Steps(4);
    EXPECT_EQ(events.size(), 20u);
    EXPECT_EQ(engine.activeCount(), 0u);
}

TEST_F(SequenceTest, KillWithCompleteFinishesEveryPartAndCallback) {
    Sequence s = Tweens::Sequence(host)
                     .Append(Tweens::MoveX(target(), 4, 1))
                     .AppendCallback(Note("end"))
                     .Append(Tweens::MoveY(target(), 2, 1));
    Steps(1);
    // Called at 0.125 s, this jumps to the end of the timeline. The second move had not begun, yet
    // it reaches its target too, and the callback between the moves runs on the way.
    s.Kill(true);
    EXPECT_EQ(target().position(), Vec3(4, 2, 0));
    EXPECT_EQ(events, (std::vector<std::string>{"end"}));
}

TEST_F(SequenceTest, PartWhoseTargetDiesIsSkippedAndTheRestPlays) {
    auto& doomed = world.CreateObject("doomed");
    Sequence s = Tweens::Sequence(host)
                     .Append(Tweens::MoveX(doomed.transform(), 1, 0.5f))
                     .Join(Tweens::MoveX(target(), 1, 0.5f))
                     .AppendCallback(Note("after"));
    Steps(1);
    world.DestroyImmediate(doomed);
    // The dead part does not shorten or stop the timeline: the callback still comes at 0.5 s and
    // the joined move ends normally.
    Steps(4);
    EXPECT_EQ(target().position().x, 1.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"after"}));
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, SequenceDiesWithItsOwner) {
    auto& other = world.CreateObject("other");
    Host& owner = other.AddComponent<Host>();
    // The owner sits on a different object than the moved target, so the target survives and only
    // the owner's death can stop the move.
    Sequence s = Tweens::Sequence(owner).Append(Tweens::MoveX(target(), 1, 1)).AppendCallback(Note("never"));
    Steps(1);
    world.Destroy(owner);
    // Eleven steps are 1.375 s, beyond the move's 1 s. An x below 1 therefore shows that it
    // stopped part of the way.
    Steps(10);
    EXPECT_FALSE(s.IsActive());
    EXPECT_TRUE(events.empty());
    EXPECT_LT(target().position().x, 1.0f);
}

TEST_F(SequenceTest, KillTweensOfReachesPartsInsideSequences) {
    auto& other = world.CreateObject("other");
    Sequence s = Tweens::Sequence(host)
                     .Append(Tweens::MoveX(target(), 1, 0.5f))
                     .Join(Tweens::MoveX(other.transform(), 1, 0.5f));
    Steps(1);
    // The count covers the one part that moves this target. Its sequence and the part on the other
    // object are left to play on.
    EXPECT_EQ(Tweens::Kill(target()), 1);
    // The killed part has to leave the target where it was, so the value is compared exactly after
    // the sequence has ended.
    const float x = target().position().x;
    Steps(4);
    EXPECT_EQ(target().position().x, x);
    EXPECT_EQ(other.transform().position().x, 1.0f);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, NestedSequencePlaysAsOnePart) {
    // Appended before any step has run, so inner has not started on its own. In the outer timeline
    // it fills 0.25 to 0.5 s, after the interval and before the move along y.
    Sequence inner = Tweens::Sequence(host)
                         .Append(Tweens::MoveX(target(), 1, 0.25f).SetEase(Ease::Linear))
                         .AppendCallback(Note("inner"));
    Tweens::Sequence(host)
        .AppendInterval(0.25f)
        .Append(inner)
        .Append(Tweens::MoveY(target(), 1, 0.25f).SetEase(Ease::Linear))
        .OnComplete(Note("outer"));
    // 0.375 s is half-way through the inner move, so x is 0.5 and y has not begun.
    Steps(3);
    ExpectVec(target().position(), {0.5f, 0, 0});
    Steps(1);
    EXPECT_EQ(events, (std::vector<std::string>{"inner"}));
    Steps(2);
    EXPECT_EQ(target().position(), Vec3(1, 1, 0));
    EXPECT_EQ(events, (std::vector<std::string>{"inner", "outer"}));
}

TEST_F(SequenceTest, RefusesChangesOnceItPlaysAndPartsThatAlreadyStarted) {
    Tween running = Tweens::MoveX(target(), 1, 1);
    Sequence s = Tweens::Sequence(host).Append(Tweens::MoveY(target(), 1, 1));
    // This step starts both the free tween and the sequence, which sets up the first two refusals.
    Steps(1);
    s.Append(Tweens::MoveZ(target(), 1, 1));
    EXPECT_TRUE(Log::Contains("only be added before the sequence starts"));
    // The refused part leaves the timeline at its old length.
    EXPECT_FLOAT_EQ(s.Duration(), 1.0f);

    // Clearing the captured log keeps the next Contains from matching a message of an earlier
    // refusal.
    Log::ClearCapture();
    Sequence fresh = Tweens::Sequence(host).Append(running);
    EXPECT_TRUE(Log::Contains("already started"));
    // Refusal leaves the tween as it was: it goes on playing by itself and adds nothing to the
    // sequence.
    EXPECT_TRUE(running.IsActive());
    EXPECT_FLOAT_EQ(fresh.Duration(), 0.0f);

    Log::ClearCapture();
    Tween child = Tweens::MoveX(target(), 2, 1);
    fresh.Append(child);
    // Once placed, a part can no longer change its loops. Accepting this would have made the
    // duration 3 instead of 1.
    child.SetLoops(3);
    EXPECT_TRUE(Log::Contains("inside a sequence is ignored"));
    EXPECT_FLOAT_EQ(fresh.Duration(), 1.0f);
}

TEST_F(SequenceTest, EndlessPartPlaysOnceAndSpeedBasedPartTakesSeconds) {
    // An endless part would leave no time at which the next one could start, so it counts as one
    // loop of 0.5 s. The second part's 0.5 is taken as seconds; read as a speed, 10 units would
    // need 20 s.
    Sequence s = Tweens::Sequence(host)
                     .Append(Tweens::MoveX(target(), 1, 0.5f).SetLoops(-1))
                     .Append(Tweens::MoveY(target(), 10, 0.5f).SetSpeedBased());
    EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
    EXPECT_TRUE(Log::Contains("endless tween plays one loop"));
    EXPECT_TRUE(Log::Contains("speed-based tween inside a sequence"));
    Steps(8);
    EXPECT_EQ(target().position(), Vec3(1, 10, 0));
}

TEST_F(SequenceTest, CallbackMayKillItsOwnSequence) {
    // Declared before it is assigned because the callback captures it by reference. The callback
    // first runs while stepping, when s already refers to the finished sequence.
    Sequence s;
    s = Tweens::Sequence(host)
            .AppendCallback([&] { s.Kill(); })
            .Append(Tweens::MoveX(target(), 1, 1))
            .OnComplete(Note("never"));
    Steps(3);
    EXPECT_FALSE(s.IsActive());
    // The kill takes effect at once: the move that follows at the same time does not start, and
    // neither it nor the completion happens later.
    EXPECT_EQ(target().position().x, 0.0f);
    EXPECT_TRUE(events.empty());
}

// A part leaves the list of independent tweens whether it was the tween created last, an older one with others
// created after it, or added from game code while the tweens play; it then plays, loops, completes and dies only
// with its sequence.
TEST_F(SequenceTest, PartsPlayOnlyWithTheirSequenceHoweverTheyWereAdded) {
    enum class Added { Last, Older, DuringThePass };
    for (Added added : {Added::Last, Added::Older, Added::DuringThePass}) {
        SCOPED_TRACE(static_cast<int>(added));
        // The previous round left x at 1. A move from 1 to 1 would show no progress, and the
        // expected 0.5 after one step would fail.
        target().SetPosition(Vec3(0));
        auto& other = world.CreateObject("other");
        events.clear();
        Sequence s;
        Tween part;
        auto build = [&] {
            s = Tweens::Sequence(host);
            part = Tweens::MoveX(target(), 1, 0.25f).SetEase(Ease::Linear).OnComplete(Note("part"));
            // This free tween is created after the part and before the part joins the sequence, so
            // the part is no longer the newest one when it is taken over.
            if (added == Added::Older) Tweens::MoveY(other.transform(), 1, 0.25f).SetEase(Ease::Linear);
            s.Append(part).SetLoops(2).OnComplete(Note("sequence"));
        };
        if (added == Added::DuringThePass) {
            // With no delay the call comes due in the next step, so the sequence is built while
            // the engine is busy playing tweens.
            Tweens::DelayedCall(host, 0.0f, build);
            Steps(1);  // the call builds it; the sequence plays from the next frame
            ASSERT_TRUE(s.IsActive());
        } else {
            build();
        }
        // The part is not counted by itself, only its sequence is. In the Older round the free
        // tween on the other object makes it two.
        EXPECT_EQ(engine.activeCount(), added == Added::Older ? 2u : 1u);
        Steps(1);
        EXPECT_FLOAT_EQ(target().position().x, 0.5f);
        s.Pause();
        Steps(2);  // a paused sequence holds its part too
        EXPECT_FLOAT_EQ(target().position().x, 0.5f);
        s.Play();
        Steps(2);  // 0.125 into the second loop
        EXPECT_FLOAT_EQ(target().position().x, 0.5f);
        EXPECT_EQ(events, (std::vector<std::string>{"part"}));
        // Completing a loop does not end the part, because the sequence needs it again for the
        // second one.
        EXPECT_TRUE(part.IsActive());
        Steps(1);
        EXPECT_EQ(target().position().x, 1.0f);
        EXPECT_EQ(events, (std::vector<std::string>{"part", "part", "sequence"}));
        EXPECT_FALSE(part.IsActive());
        Steps(2);
        EXPECT_EQ(engine.activeCount(), 0u);
        if (added == Added::Older) EXPECT_EQ(other.transform().position().y, 1.0f);

        // Killed with its sequence, before and after it starts.
        build();
        // Killed before a single step has run, the part must go as well, though it has never
        // played.
        s.Kill();
        EXPECT_FALSE(part.IsActive());
        build();
        Steps(1);
        s.Kill();
        EXPECT_FALSE(part.IsActive());
        // In the Older round each build also left a free tween of 0.25 s. With the step above,
        // these two let both finish, so the count can reach 0.
        Steps(2);
        EXPECT_EQ(engine.activeCount(), 0u);
        world.Destroy(other);
        Steps(1);
    }
}

TEST_F(SequenceTest, SequencesStartAndEndWithoutLeaking) {
    for (int round = 0; round < 3; ++round) {
        // Each of these lasts 0.25 s, exactly the two steps that follow. One that failed to end
        // would be seen in the count, and the later rounds repeat this on an engine that has
        // already been used.
        for (int i = 0; i < 300; ++i)
            Tweens::Sequence(host)
                .Append(Tweens::MoveX(target(), 1, 0.125f))
                .Append(Tweens::MoveY(target(), 1, 0.125f))
                .AppendCallback([] {});
        Steps(2);
        EXPECT_EQ(engine.activeCount(), 0u);
    }
}

}  // namespace
