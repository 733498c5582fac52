// Sequence parts built in place: a sequence of TweenParts plays frame by frame exactly as the same sequence of
// tweens made first and then added, through delays, loops, kills and destroyed targets.
#include <cstring>
#include <string>
#include <vector>

#include "MotionFixture.h"
#include "platform/core/Log.h"

using namespace platform;
using namespace motion_test;

namespace {

// Plays one sequence description twice, once from tweens made first and then added and once from
// parts handed straight to the sequence, and demands bit-identical results. A Case lists
// PartSpecs; Made and Built turn the same spec into a Tween or a TweenPart, and Play builds the
// sequence in a fresh world, steps it and records values and events in a Played. The parameterless
// comparison says nothing about what is refused, so a second test checks the logged refusals and
// the resulting durations directly. Made and Built must stay in step, or a difference between them
// shows up as a difference between the two ways of building.
enum class What { Move, MoveX, LocalMoveY, LocalMove, Rotate, LocalRotate, Scale, ScaleZ, Punch, Jump, LocalJump };
enum class Place { Append, Join, Insert };

// Describes one part independently of how it is built. Cases fill it by position, so a field
// inserted in the middle shifts the values of existing cases.
struct PartSpec {
    What what;
    int object;  // 0: a root object, 1: the child of a turned and scaled parent, 2: another root
    // Single-axis kinds read only their own component: MoveX takes x, LocalMoveY y and ScaleZ z,
    // so {0, -2, 0} for LocalMoveY means -2.
    Vec3 v;
    float duration;
    Place place = Place::Append;
    // Read only for Place::Insert; Append and Join ignore it.
    float at = 0;
    Ease ease = Ease::Unset;  // Unset: not set at all
    float delay = 0;
    // 1 leaves the loop setter uncalled, and loopType with it. -1 asks for endless loops, which a
    // sequence cuts to a single one.
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    bool relative = false;
};

// Also filled by position: the tail "0, 1, LoopType::Restart, false, -1, 9" means no delay, one
// loop, no callbacks, no sequence kill, and object 0's tweens killed at frame 9.
struct Case {
    const char* name;
    std::vector<PartSpec> parts;
    float delay = 0;  // of the sequence
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    bool callbacks = false;   // timeline callbacks between the parts, and an interval
    // -1 switches this and the two frame numbers below off, because the frame counter starts at 0
    // and never equals it.
    int killAt = -1;          // frame at which the sequence is killed
    int killTargetAt = -1;    // frame at which the tweens of object 0 are killed
    int destroyAt = -1;       // frame at which object 1 is destroyed
    bool insideCallback = false;  // the sequence is built by a delayed call, while other tweens play
    // At 60 frames a second 70 frames cover about 1.17 s. The delayed yoyo case needs 0.1 + 3 *
    // 0.5 = 1.6 s, or 96 frames, and so asks for 130 to see its end.
    int frames = 70;
};

Tween Made(Transform& t, const PartSpec& p) {
    Tween tw;
    switch (p.what) {
        case What::Move: tw = Tweens::Move(t, p.v, p.duration); break;
        case What::MoveX: tw = Tweens::MoveX(t, p.v.x, p.duration); break;
        case What::LocalMoveY: tw = Tweens::LocalMoveY(t, p.v.y, p.duration); break;
        case What::LocalMove: tw = Tweens::LocalMove(t, p.v, p.duration); break;
        case What::Rotate: tw = Tweens::Rotate(t, p.v, p.duration); break;
        case What::LocalRotate: tw = Tweens::LocalRotate(t, p.v, p.duration, RotateMode::FastBeyond360); break;
        case What::Scale: tw = Tweens::Scale(t, p.v, p.duration); break;
        case What::ScaleZ: tw = Tweens::ScaleZ(t, p.v.z, p.duration); break;
        case What::Punch: tw = Tweens::PunchScale(t, p.v, p.duration, 7, 0.6f); break;
        case What::Jump: tw = Tweens::Jump(t, p.v, 2.0f, 2, p.duration); break;
        case What::LocalJump: tw = Tweens::LocalJump(t, p.v, 1.5f, 3, p.duration); break;
    }
    // Setters run only for values that differ from the defaults, so a plain spec exercises a tween
    // nobody configured. Built applies the same conditions in the same order.
    if (p.ease != Ease::Unset) tw.SetEase(p.ease);
    if (p.delay != 0) tw.SetDelay(p.delay);
    if (p.loops != 1) tw.SetLoops(p.loops, p.loopType);
    if (p.relative) tw.SetRelative();
    return tw;
}

// Counterpart of Made: the fixed arguments (rotate mode, punch 7 and 0.6, jump heights and counts)
// have to match there exactly, since the results are compared bit for bit.
TweenPart Built(Transform& t, const PartSpec& p) {
    // The part begins as a Move, which is why that case only breaks while the others replace it.
    TweenPart part = TweenPart::Move(t, p.v, p.duration);
    switch (p.what) {
        case What::Move: break;
        case What::MoveX: part = TweenPart::MoveX(t, p.v.x, p.duration); break;
        case What::LocalMoveY: part = TweenPart::LocalMoveY(t, p.v.y, p.duration); break;
        case What::LocalMove: part = TweenPart::LocalMove(t, p.v, p.duration); break;
        case What::Rotate: part = TweenPart::Rotate(t, p.v, p.duration); break;
        case What::LocalRotate: part = TweenPart::LocalRotate(t, p.v, p.duration, RotateMode::FastBeyond360); break;
        case What::Scale: part = TweenPart::Scale(t, p.v, p.duration); break;
        case What::ScaleZ: part = TweenPart::ScaleZ(t, p.v.z, p.duration); break;
        case What::Punch: part = TweenPart::PunchScale(t, p.v, p.duration, 7, 0.6f); break;
        case What::Jump: part = TweenPart::Jump(t, p.v, 2.0f, 2, p.duration); break;
        case What::LocalJump: part = TweenPart::LocalJump(t, p.v, 1.5f, 3, p.duration); break;
    }
    if (p.ease != Ease::Unset) part.SetEase(p.ease);
    if (p.delay != 0) part.SetDelay(p.delay);
    if (p.loops != 1) part.SetLoops(p.loops, p.loopType);
    if (p.relative) part.SetRelative();
    return part;
}

// One run of a case in a world of its own: every frame's local values of the three objects as raw bits, and
// what the callbacks saw.
struct Played {
    // Thirty numbers a frame while all three objects live: for each object in turn position,
    // rotation as w, x, y, z, then scale.
    std::vector<uint32_t> values;
    // Holds a marker for each frame as well as the callbacks, so equal lists also mean that each
    // callback ran in the same frame.
    std::vector<std::string> events;
    float duration = 0;
    bool firstMoved = false;  // the first object left its start at some frame
};

Played Play(const Case& c, bool inPlace) {
    World world;
    TweenEngine& engine = TweenEngine::Install(world);
    // Parts with no ease of their own depend on the engine's default, so both runs fix it to the
    // same value.
    engine.SetDefaultEase(Ease::InOutSine);
    SceneObject& host = world.CreateObject("host");
    auto& owner = host.AddComponent<Host>();
    SceneObject* objects[3] = {&world.CreateObject("a"), &world.CreateObject("b"), &world.CreateObject("c")};
    SceneObject& parent = world.CreateObject("parent");
    // Offset, turn and uneven scale make world and local values differ for object 1, so mixing up
    // the two spaces changes the recorded numbers.
    parent.transform().SetLocalPosition({1, 2, 3});
    parent.transform().SetLocalRotation(math::Euler({10, 40, -20}));
    parent.transform().SetLocalScale({2, 1, 0.5f});
    objects[1]->transform().SetParent(&parent.transform(), false);
    objects[1]->transform().SetLocalPosition({0.5f, -1, 2});
    objects[2]->transform().SetLocalPosition({-3, 0, 1});
    objects[2]->transform().SetLocalRotation(math::Euler({0, 90, 0}));

    Played run;
    // Lives outside the lambda because the frame loop reads it from frame 0, even when a delayed
    // call fills it in only later.
    Sequence sequence;
    auto build = [&] {
        sequence = Tweens::Sequence(owner);
        for (size_t k = 0; k < c.parts.size(); ++k) {
            const PartSpec& p = c.parts[k];
            Transform& t = objects[p.object]->transform();
            if (inPlace) {
                const TweenPart part = Built(t, p);
                if (p.place == Place::Append) sequence.Append(part);
                else if (p.place == Place::Join) sequence.Join(part);
                else sequence.Insert(p.at, part);
            } else {
                const Tween tween = Made(t, p);
                if (p.place == Place::Append) sequence.Append(tween);
                else if (p.place == Place::Join) sequence.Join(tween);
                else sequence.Insert(p.at, tween);
            }
            if (c.callbacks) {
                // k is captured by value, since the loop variable is gone by the time the callback
                // runs; run is captured by reference and outlives the frame loop.
                sequence.AppendCallback([&run, k] { run.events.push_back("after " + std::to_string(k)); });
                if (k == 0) sequence.AppendInterval(0.1f);
            }
        }
        if (c.delay != 0) sequence.SetDelay(c.delay);
        if (c.loops != 1) sequence.SetLoops(c.loops, c.loopType);
        sequence.OnComplete([&run] { run.events.push_back("complete"); });
        sequence.OnKill([&run] { run.events.push_back("kill"); });
        // Taken inside the lambda, so with insideCallback it stays 0 until the delayed call has
        // fired.
        run.duration = sequence.Duration();
    };
    // Other tweens around the sequence, so that its place among them counts.
    Tweens::MoveZ(objects[2]->transform(), 5, 0.4f);
    // The call is due after 0.05 s, three frames in, so the sequence is created in the middle of
    // an engine update, with tweens started both before and after the call.
    if (c.insideCallback) {
        Tweens::DelayedCall(owner, 0.05f, build);
        Tweens::ScaleX(objects[2]->transform(), 3, 0.6f);
    } else {
        build();
    }
    Tweens::LocalMoveX(objects[2]->transform(), -1, 0.7f).SetDelay(0.1f);

    for (int f = 0; f < c.frames; ++f) {
        // Kills and destruction come before the step, so the values recorded for that frame
        // already show their effect.
        if (f == c.killAt) sequence.Kill();
        if (f == c.killTargetAt) Tweens::Kill(objects[0]->transform());
        if (f == c.destroyAt) world.Destroy(*objects[1]);
        world.input().BeginFrame();
        world.Step(1.0f / 60.0f);
        run.events.push_back(sequence.IsActive() ? "active" : "inactive");
        for (int o = 0; o < 3; ++o) {
            // The destroyed object must not be read any more, so later frames add 20 values
            // instead of 30. Without the check for destroyAt >= 0, the default -1 would drop
            // object 1 from every frame of every case.
            if (f >= c.destroyAt && c.destroyAt >= 0 && o == 1) continue;
            const Transform& t = objects[o]->transform();
            const Vec3 p = t.localPosition(), s = t.localScale();
            const Quat q = t.localRotation();
            const float v[10] = {p.x, p.y, p.z, q.w, q.x, q.y, q.z, s.x, s.y, s.z};
            // Object 0 is never placed, so it starts at position 0, identity rotation and scale 1.
            // Looking at each frame matters because the up and down scales end where they began.
            if (o == 0 && (p != Vec3(0) || q != Quat(1, 0, 0, 0) || s != Vec3(1))) run.firstMoved = true;
            for (float x : v) {
                uint32_t bits;
                // Copying the bits makes the comparison stricter than float equality: 0 and -0
                // count as different, and a NaN equals the same NaN.
                std::memcpy(&bits, &x, sizeof bits);
                run.values.push_back(bits);
            }
        }
    }
    // Catches tweens left in the engine by one way of building and not by the other, even if they
    // no longer move anything.
    run.events.push_back("left " + std::to_string(engine.activeCount()));
    return run;
}

// Each case runs in two separate worlds, so nothing carries over from the tween run to the part
// run.
TEST(TweenPartTest, SequenceOfPartsPlaysExactlyAsSequenceOfTweens) {
    const PartSpec up{What::Scale, 0, {1.3f, 1.3f, 1.3f}, 0.15f};
    const PartSpec down{What::Scale, 0, {1, 1, 1}, 0.15f};
    const std::vector<Case> cases = {
        {"two scales, as the game's bounces", {up, down}},
        {"every kind on three objects",
         {{What::Move, 0, {1, 2, 3}, 0.2f},
          {What::MoveX, 1, {4, 0, 0}, 0.1f, Place::Join},
          {What::LocalMoveY, 1, {0, -2, 0}, 0.1f},
          {What::LocalMove, 2, {1, 1, 1}, 0.1f, Place::Insert, 0.05f},
          {What::Rotate, 1, {30, 200, -10}, 0.2f},
          {What::LocalRotate, 0, {0, 720, 45}, 0.2f, Place::Join},
          {What::ScaleZ, 2, {0, 0, 4}, 0.1f},
          {What::Punch, 0, {0.5f, 0.5f, 0.5f}, 0.3f},
          {What::Jump, 1, {2, 0, 1}, 0.2f, Place::Join},
          {What::LocalJump, 2, {0, 0, 3}, 0.2f}}},
        {"eases, part delays, part loops and relative ends",
         {{What::MoveX, 0, {2, 0, 0}, 0.1f, Place::Append, 0, Ease::OutBack, 0.05f, 3, LoopType::Yoyo},
          {What::Scale, 0, {0.5f, 2, 1}, 0.1f, Place::Append, 0, Ease::Linear, 0, 2, LoopType::Restart, true},
          {What::Rotate, 2, {0, 90, 0}, 0.1f, Place::Insert, 0.02f, Ease::Unset, 0.1f, 1, LoopType::Restart, true},
          {What::LocalMove, 1, {1, 0, 0}, 0.2f, Place::Join, 0, Ease::InOutQuad, 0, -1}}},
        {"a delayed sequence looping back and forth, with callbacks",
         {up, down, {What::MoveX, 0, {1, 0, 0}, 0.1f}}, 0.1f, 3, LoopType::Yoyo, true, -1, -1, -1, false, 130},
        {"a restarting sequence killed mid-run", {up, down, {What::Move, 2, {0, 3, 0}, 0.2f}}, 0, 4,
         LoopType::Restart, true, 31},
        {"a part's target killed mid-run", {{What::MoveX, 0, {3, 0, 0}, 0.3f}, {What::LocalMoveY, 1, {0, 2, 0}, 0.3f}},
         0, 1, LoopType::Restart, false, -1, 9},
        {"a part's target destroyed mid-run",
         {{What::MoveX, 0, {3, 0, 0}, 0.3f}, {What::LocalMoveY, 1, {0, 2, 0}, 0.3f, Place::Join},
          {What::Scale, 0, {2, 2, 2}, 0.2f}},
         0, 2, LoopType::Restart, true, -1, -1, 12},
        {"built inside a tween callback", {up, down, {What::LocalRotate, 1, {0, 0, 90}, 0.2f}}, 0, 2,
         LoopType::Yoyo, true, -1, -1, -1, true},
        {"zero and negative durations and an insert before the start",
         {{What::MoveX, 0, {1, 0, 0}, 0}, {What::MoveX, 0, {2, 0, 0}, -1}, {What::Scale, 0, {3, 3, 3}, 0.1f,
                                                                          Place::Insert, -0.5f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Played made = Play(c, false);
        const Played built = Play(c, true);
        EXPECT_EQ(made.duration, built.duration);
        EXPECT_EQ(made.events, built.events);
        // A size mismatch ends the whole test here, leaving the remaining cases unplayed.
        ASSERT_EQ(made.values.size(), built.values.size());
        // Compared as a single bool, so a failure does not print the vectors, 2100 numbers each
        // for 70 frames of three objects.
        EXPECT_TRUE(made.values == built.values);
        // Two runs in which nothing happened would also be equal; this rules that out. Checking
        // one run is enough once the values match.
        EXPECT_TRUE(made.firstMoved);
    }
}

class TweenPartRulesTest : public MotionTest {};

// Each refusal is checked twice, by its log message and by a duration that did not grow.
TEST_F(TweenPartRulesTest, RefusedWhereATweenIsRefusedAndEndlessPartsPlayOnce) {
    Sequence s = Tweens::Sequence(host).Append(TweenPart::MoveY(target(), 1, 1));
    // One step starts the sequence, so the next Append comes too late and the duration stays 1
    // instead of becoming 2.
    Steps(1);
    s.Append(TweenPart::MoveZ(target(), 1, 1));
    EXPECT_TRUE(Log::Contains("only be added before the sequence starts"));
    EXPECT_FLOAT_EQ(s.Duration(), 1.0f);

    Log::ClearCapture();
    Sequence outer = Tweens::Sequence(host);
    Sequence inner = Tweens::Sequence(host).Append(TweenPart::MoveX(target(), 1, 1));
    outer.Append(inner);
    // inner already belongs to outer, so a longer inner would no longer fit the length outer took
    // it in with; outer stays at 1.
    inner.Append(TweenPart::MoveX(target(), 2, 1));
    EXPECT_TRUE(Log::Contains("inside another sequence cannot take more"));
    EXPECT_FLOAT_EQ(outer.Duration(), 1.0f);

    // Clearing the captured log keeps an earlier message from satisfying the next check.
    Log::ClearCapture();
    World other;
    TweenEngine::Install(other);
    Transform& elsewhere = other.CreateObject("elsewhere").transform();
    // The sequence belongs to the fixture's world and the target to the other one; the part is
    // turned away, leaving an empty sequence of length 0.
    Sequence mixed = Tweens::Sequence(host).Append(TweenPart::MoveX(elsewhere, 1, 1));
    EXPECT_TRUE(Log::Contains("in another world"));
    EXPECT_FLOAT_EQ(mixed.Duration(), 0.0f);

    Log::ClearCapture();
    Sequence dead;
    dead.Append(TweenPart::MoveX(target(), 1, 1));  // no sequence: nothing happens
    // Endless loops would give the sequence no finite length, so the part counts as one loop of
    // 0.5 s.
    Sequence endless = Tweens::Sequence(host).Append(TweenPart::MoveX(target(), 3, 0.5f).SetLoops(-1));
    EXPECT_TRUE(Log::Contains("endless tween plays one loop"));
    EXPECT_FLOAT_EQ(endless.Duration(), 0.5f);
}

}  // namespace
