// Callbacks on a sequence's timeline: their order among the parts, loops, refusals and reuse.
#include <string>
#include <utility>
#include <vector>

#include "MotionFixture.h"
#include "platform/core/Log.h"

using namespace platform;
using namespace motion_test;

namespace {

class SequenceCallbackTest : public MotionTest {
protected:
    std::vector<std::string> events;
    // The callable owns its text and, not being mutable, pushes a copy of it each time. That lets
    // a callback run again on later loops with its name intact.
    auto Note(std::string what) {
        return [this, what = std::move(what)] { events.push_back(what); };
    }
};

TEST_F(SequenceCallbackTest, CallbacksAndPartsEndingTogetherKeepTheirPlaces) {
    // Times on this timeline: c0 at 0, the first move until 0.25 with c1 and c2 at its end, the
    // second move until 0.5 with c3 at its end.
    Tweens::Sequence(host)
        .Append(Tweens::MoveX(target(), 1, 0.25f).OnComplete(Note("a")))
        .AppendCallback(Note("c1"))
        .InsertCallback(0.25f, Note("c2"))
        .Append(Tweens::MoveY(target(), 1, 0.25f).OnComplete(Note("b")))
        .InsertCallback(0.0f, Note("c0"))
        .AppendCallback(Note("c3"))
        .OnComplete(Note("done"));
    Steps(1);
    EXPECT_EQ(events, (std::vector<std::string>{"c0"}));
    Steps(1);
    // At 0.25 three things fall together, and they run in the order they were added: the move's
    // completion, then c1, then c2. c0 was added later than these but comes first by its time.
    EXPECT_EQ(events, (std::vector<std::string>{"c0", "a", "c1", "c2"}));
    Steps(2);
    EXPECT_EQ(events, (std::vector<std::string>{"c0", "a", "c1", "c2", "b", "c3", "done"}));
}

TEST_F(SequenceCallbackTest, ATimelineOfCallbacksOnlyRunsThemOncePerLoop) {
    // With no parts the timeline has zero length, so all three loops fit into a single step and
    // the sequence ends there.
    Sequence s = Tweens::Sequence(host).AppendCallback(Note("x")).AppendCallback(Note("y")).SetLoops(3);
    Steps(1);
    EXPECT_EQ(events, (std::vector<std::string>{"x", "y", "x", "y", "x", "y"}));
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceCallbackTest, LoopsRunCallbacksOnEveryWayOutAndNotOnTheWayBack) {
    struct Case {
        LoopType type;
        size_t calls;
    };
    // Three loops of 0.5 s take 12 steps. Restart passes the callback going forwards three times;
    // Yoyo goes out, back and out, so it counts two.
    for (const Case c : {Case{LoopType::Restart, 3}, Case{LoopType::Yoyo, 2}}) {
        events.clear();
        Sequence s = Tweens::Sequence(host)
                         .Append(Tweens::MoveX(target(), 1, 0.25f))
                         .AppendCallback(Note("mid"))
                         .Append(Tweens::MoveX(target(), 0, 0.25f))
                         .SetLoops(3, c.type);
        Steps(12);
        EXPECT_EQ(events.size(), c.calls) << static_cast<int>(c.type);
        EXPECT_FALSE(s.IsActive());
    }
}

TEST_F(SequenceCallbackTest, ADelayedCallPlacedInASequenceRunsOnEveryWayOut) {
    for (const auto& [type, expected] : {std::pair{LoopType::Restart, 2}, std::pair{LoopType::Yoyo, 1}}) {
        int calls = 0;
        Tweens::Sequence(host)
            .Append(Tweens::DelayedCall(host, 0.25f, [&calls] { ++calls; }))
            .Append(Tweens::MoveX(target(), 1, 0.25f))
            .SetLoops(2, type);
        // Two steps reach 0.25 s, where the call is due in the first loop. The next six finish
        // both loops, and the Yoyo's second one runs backwards without calling again.
        Steps(2);
        EXPECT_EQ(calls, 1);
        Steps(6);
        EXPECT_EQ(calls, expected) << static_cast<int>(type);
        EXPECT_EQ(engine.activeCount(), 0u);
    }
}

TEST_F(SequenceCallbackTest, CallbacksCannotBeAddedOnceItPlays) {
    Sequence s = Tweens::Sequence(host).Append(Tweens::MoveX(target(), 1, 0.5f));
    Steps(1);
    // Both additions are refused, yet the chain goes on because the sequence is still returned.
    s.InsertCallback(0.25f, Note("late")).AppendCallback(Note("later"));
    EXPECT_TRUE(Log::Contains("callbacks can only be added before the sequence starts playing"));
    // This runs well past the end at 0.5 s, so a callback that had been accepted after all would
    // show up in events.
    Steps(8);
    EXPECT_TRUE(events.empty());
}

TEST_F(SequenceCallbackTest, ManySequencesRunEachCallbackOnceAndLeaveNothingRunning) {
    int calls = 0;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 300; ++i)
            Tweens::Sequence(host)
                .AppendCallback([&] { ++calls; })
                .Append(Tweens::MoveX(target(), 1, 0.125f))
                .AppendCallback([&] { ++calls; });
        // Killed ones free their callbacks as well.
        for (int i = 0; i < 100; ++i) Tweens::Sequence(host).AppendCallback([&] { ++calls; }).AppendInterval(1).Kill();
        Steps(2);
        EXPECT_EQ(engine.activeCount(), 0u);
        // Each round adds 300 sequences times two callbacks. The 100 killed ones add nothing, even
        // though their callback sits at time 0, because they are killed before the first step.
        EXPECT_EQ(calls, 600 * (round + 1));
    }
}

}  // namespace
