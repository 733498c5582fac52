// Merge objects of the merge runner: drop states and outlines over each kind of holder, what each drop does to the
// objects, the holders and the choice for the run, the skin event, the haptic pulses and the ray grid's tie rule.
#include "MergeRunnerFixture.h"
#include "platform/canvas/TextLabel.h"
#include "platform/core/Log.h"
#include "platform/render/Outline.h"

namespace merge_runner_test {
namespace {

using platform::HapticPattern;

// Three merge slots in a row, 3 units apart, with an in-game holder below the middle one and a
// merge area that fills them. The tests drag by screen points made from world positions, then
// compare the objects, the holders and the events that came in; skins keeps every type raised by
// ResetSkin, in order.
class RunnerMergeGateTest : public MergeRunnerTest {
protected:
    RunnerHolderController *s0 = nullptr, *s1 = nullptr, *s2 = nullptr, *run = nullptr;
    RunnerMergeAreaController* area = nullptr;
    std::vector<ObjType> skins;

    void SetUp() override {
        MergeRunnerTest::SetUp();
        s0 = &MakeHolder("Slot 0", Type::mergeArea, Vec3(-3, 0, 20));
        s1 = &MakeHolder("Slot 1", Type::mergeArea, Vec3(0, 0, 20));
        s2 = &MakeHolder("Slot 2", Type::mergeArea, Vec3(3, 0, 20));
        // Right under the middle slot, touching it, as in the levels.
        run = &MakeHolder("Run Holder", Type::inGame, Vec3(0, -2, 20));
        area = &MakeArea();
        Frames(1);
        // The event belongs to Gate and not to one object, so the subscription has to be taken
        // back in TearDown or it would outlive this fixture.
        Gate::ResetSkin.Subscribe(this, &RunnerMergeGateTest::OnSkin);
    }
    void TearDown() override {
        Gate::ResetSkin.Unsubscribe(this, &RunnerMergeGateTest::OnSkin);
        MergeRunnerTest::TearDown();
    }
public:
    void OnSkin(ObjType t) { skins.push_back(t); }
    void OnPlaced() { ++placed; }
    int placed = 0;

protected:
    // Puts an object on the holder through the area, as the game code does, and reads it back from
    // the holder after ten frames. The holder has to have its object by then, since the result is
    // dereferenced.
    Gate& Put(RunnerHolderController& h, Version v, const std::string& type = "ObjectType1") {
        area->InstantiateGate(ObjectTemplate(type), h.sceneObject(), v);
        Frames(10);
        return *On(h);
    }
    // Lets go over a world point and runs 20 frames, a third of a second, which is longer than the
    // tenth of a second the way back to a slot takes.
    void Drop(const Vec3& at) {
        Release(ScreenOf(at));
        Frames(20);
    }
};

// What lies under the point of the drop. twoSixes is the odd one: type and version are equal, and
// the merge is still refused.
enum class Target { freeSlot, sameObject, otherVersion, otherType, twoSixes, nothing };
enum class Look { none, green, red };

// One drop with the state and outline expected while the object is still held. The part of the
// name before the colon becomes the test's name, so that part has to differ from case to case.
struct DropCase {
    const char* name;
    Target target;
    State state;
    Look outline;
};
// GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }

class DropTest : public RunnerMergeGateTest, public testing::WithParamInterface<DropCase> {};

TEST_P(DropTest, StateOutlineOutcomeAndPulses) {
    const DropCase& c = GetParam();
    const Version v = c.target == Target::twoSixes ? Version::six : Version::one;
    Gate& dragged = Put(*s0, v);
    Gate* resident = nullptr;
    if (c.target == Target::sameObject) resident = &Put(*s1, Version::one);
    if (c.target == Target::otherVersion) resident = &Put(*s1, Version::two);
    if (c.target == Target::otherType) resident = &Put(*s1, Version::one, "ObjectType2");
    if (c.target == Target::twoSixes) resident = &Put(*s1, Version::six);
    // A merge destroys the dragged object, so its end is read through a Ref, which then gives
    // null; the plain reference must not be used after that.
    platform::Ref<SceneObject> draggedRef(&dragged.sceneObject());
    // Over nothing means 6 units above the row, clear of the slots and of the in-game holder below
    // them.
    const Vec3 to = c.target == Target::nothing ? Vec3(0, 6, 20) : s1->transform().position();
    // Pulses from the setup are dropped here, so that the counts below start with the lift.
    haptics->ClearRequests();

    // The object is still held after this, so state, outline and scale are those of the drag and
    // not of the drop.
    Hold(s0->transform().position(), to);
    EXPECT_EQ(dragged.currentState, c.state);
    platform::Outline* o = dragged.outline.Get();
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->enabled());  // only width and colour change
    EXPECT_FLOAT_EQ(o->outlineWidth, c.outline == Look::none ? 0.0f : 7.0f);
    if (c.outline == Look::green) {EXPECT_EQ(o->outlineColor, platform::Color(0, 1, 0, 1));}
    if (c.outline == Look::red) {EXPECT_EQ(o->outlineColor, platform::Color(1, 0, 0, 1));}
    EXPECT_FLOAT_EQ(dragged.transform().localScale().x, 1.2f);
    EXPECT_EQ(Pulses(HapticPattern::SoftImpact), 1);  // the lift

    Drop(to);
    // A move to a free slot and a drop over nothing are neither merged nor refused, so they expect
    // no heavy and no failure pulse.
    const bool merged = c.target == Target::sameObject;
    const bool refused = c.target == Target::otherVersion || c.target == Target::otherType || c.target == Target::twoSixes;
    EXPECT_EQ(Pulses(HapticPattern::HeavyImpact), merged ? 1 : 0);
    EXPECT_EQ(Pulses(HapticPattern::Failure), refused ? 1 : 0);
    if (merged) {
        EXPECT_EQ(draggedRef.Get(), nullptr);
        EXPECT_EQ(On(*s1), resident);
        EXPECT_EQ(resident->availableVersion, Version::two);
        EXPECT_TRUE(s0->IsHolderAvailable());
        EXPECT_EQ(s0->StoredObject(), "0,0");
        EXPECT_EQ(s1->StoredObject(), "1,2");
        // The checks below use the dragged object and its outline, which no longer exist after a
        // merge.
        return;
    }
    ASSERT_NE(draggedRef.Get(), nullptr);
    EXPECT_FLOAT_EQ(o->outlineWidth, 0);
    // Only a free slot becomes the new home; a refused object and one dropped over nothing both
    // end on s0 again.
    RunnerHolderController& home = c.target == Target::freeSlot ? *s1 : *s0;
    EXPECT_EQ(On(home), &dragged);
    EXPECT_EQ(dragged.transform().parent(), &home.transform());
    EXPECT_TRUE(dragged.isSelectable);
    if (resident) {
        EXPECT_EQ(On(*s1), resident);
    }
    if (c.target == Target::twoSixes) {
        EXPECT_EQ(resident->availableVersion, Version::six);
    }
    EXPECT_TRUE(skins.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Drops, DropTest,
    testing::Values(DropCase{"free slot: moves", Target::freeSlot, State::onAvailableSpot, Look::green},
                    DropCase{"same type and version: merges", Target::sameObject, State::onMergeSpot, Look::green},
                    DropCase{"other version: refused", Target::otherVersion, State::onNotAvailableSpot, Look::red},
                    DropCase{"other type: refused", Target::otherType, State::onNotAvailableSpot, Look::red},
                    DropCase{"two sixes: refused", Target::twoSixes, State::onNotAvailableSpot, Look::red},
                    DropCase{"over nothing: back, no pulse", Target::nothing, State::selected, Look::none}),
    [](const testing::TestParamInfo<DropCase>& i) {
        // Builds the test name from the text before the colon, with an underscore for whatever is
        // not a letter or digit, since GoogleTest takes no blanks there: "free slot: moves" gives
        // free_slot. The cast is needed because isalnum is undefined for negative char values.
        std::string n;
        for (const char* p = i.param.name; *p && *p != ':'; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return n;
    });

TEST_F(RunnerMergeGateTest, DroppedOverNothingItGoesBackInATenthOfASecond) {
    Gate& g = Put(*s0, Version::one);
    // TearDown does not take this subscription back, so the test does it in its last line. The
    // checks between are EXPECTs for that reason too: a failing ASSERT would return before that
    // line.
    Gate::OnGateObjectPlaced.Subscribe(this, &RunnerMergeGateTest::OnPlaced);
    Hold(s0->transform().position(), Vec3(0, 6, 20));
    Release(ScreenOf(Vec3(0, 6, 20)));
    // The parent is set at the release, while the position still travels: after 5 frames it is on
    // its way, after 7 (0.117 s) it has arrived and the placed event has come exactly once.
    EXPECT_EQ(g.transform().parent(), &s0->transform());
    Frames(5);  // 0.083 s
    EXPECT_EQ(placed, 0);
    EXPECT_NE(g.transform().localPosition(), s0->GetLocalPositionForObject());
    Frames(2);
    EXPECT_EQ(placed, 1);
    EXPECT_EQ(g.transform().localPosition(), s0->GetLocalPositionForObject());
    EXPECT_EQ(On(*s0), &g);
    Gate::OnGateObjectPlaced.Unsubscribe(this, &RunnerMergeGateTest::OnPlaced);
}

// Dropping on the in-game holder does not move the object there: it stays stored in its slot, and
// the slot is marked as the base holder. The mark also goes to the prefs, and the skin event
// carries the object's type.
TEST_F(RunnerMergeGateTest, ChoosingOnTheInGameHolderSnapsBackAtOnceAndMarksTheSlot) {
    Gate& g = Put(*s1, Version::three, "ObjectType2");
    haptics->ClearRequests();
    // Straight down from the slot onto the in-game holder: the slot just left is seen first, so the state is free.
    Hold(s1->transform().position(), run->transform().position());
    EXPECT_EQ(g.currentState, State::onAvailableSpot);
    Release(ScreenOf(run->transform().position()));
    EXPECT_EQ(On(*s1), &g);
    EXPECT_EQ(g.transform().parent(), &s1->transform());
    // No frames are run between the release and this check, unlike the drop over nothing, which
    // needs a tenth of a second.
    EXPECT_EQ(g.transform().localPosition(), s1->GetLocalPositionForObject());  // at once
    EXPECT_TRUE(s1->GetBaseHolder());
    EXPECT_EQ(prefs().GetInt("Slot 10", 0), 1);
    ASSERT_EQ(skins.size(), 1u);
    EXPECT_EQ(skins[0], ObjType::ObjectType2);
    EXPECT_EQ(Pulses(HapticPattern::HeavyImpact), 1);
    EXPECT_EQ(On(*run), nullptr);
    Frames(2);
    EXPECT_TRUE(g.isSelectable);

    // The chosen slot's object cannot be lifted: a press only releases the choice.
    Press(ScreenOf(s1->transform().position()));
    EXPECT_FALSE(area->selectedObject);
    EXPECT_FALSE(s1->GetBaseHolder());
}

TEST_F(RunnerMergeGateTest, MergingIntoTheChosenObjectRaisesTheSkinAgain) {
    Gate& chosen = Put(*s1, Version::one, "ObjectType2");
    // The slot is marked directly instead of by a drag, and skins is not cleared afterwards, so
    // the single entry expected below counts for this call and the merge together.
    s1->SetBaseHolder(true);
    Put(*s0, Version::one, "ObjectType2");
    Drag(s0->transform().position(), s1->transform().position());
    EXPECT_EQ(chosen.availableVersion, Version::two);
    ASSERT_EQ(skins.size(), 1u);
    EXPECT_EQ(skins[0], ObjType::ObjectType2);
    EXPECT_TRUE(s1->GetBaseHolder());
    // A merge into an object that is not chosen raises nothing.
    Put(*s0, Version::one);
    Put(*s2, Version::one);
    Drag(s0->transform().position(), s2->transform().position());
    ASSERT_NE(On(*s2), nullptr);
    EXPECT_EQ(On(*s2)->availableVersion, Version::two);
    EXPECT_EQ(skins.size(), 1u);
}

// The state left by the equal object alone must not cause a merge when the release happens
// elsewhere, and the stale state must not lead to a choice either. Both objects stay as they were.
TEST_F(RunnerMergeGateTest, ReleasedOverTheInGameHolderAfterPassingAnEqualObjectItGoesBack) {
    // s1 stands between the dragged object and the in-game holder, and holds an equal object.
    Gate& dragged = Put(*s0, Version::one);
    Gate& equal = Put(*s1, Version::one);
    Press(ScreenOf(s0->transform().position()));
    // Four even steps along the row, x = -2.25, -1.5, -0.75 and 0, then four down to y = -2, so
    // that the object passes over s1 before it reaches the in-game holder.
    for (int i = 1; i <= 4; ++i) Move(ScreenOf(Vec3(-3 + 0.75f * i, 0, 20)));
    EXPECT_EQ(dragged.currentState, State::onMergeSpot);
    for (int i = 1; i <= 4; ++i) Move(ScreenOf(Vec3(0, -0.5f * i, 20)));
    EXPECT_EQ(dragged.currentState, State::onMergeSpot);  // the in-game holder changes no state
    Release(ScreenOf(run->transform().position()));
    Frames(20);
    EXPECT_EQ(On(*s0), &dragged);
    EXPECT_EQ(On(*s1), &equal);
    EXPECT_EQ(equal.availableVersion, Version::one);
    EXPECT_FALSE(s0->GetBaseHolder());
    EXPECT_TRUE(skins.empty());
}

TEST_F(RunnerMergeGateTest, TheRayGridPicksTheHolderMoreRaysHitAndTheFirstHitOnATie) {
    Gate& g = Put(*s0, Version::one);
    g.transform().SetParent(nullptr, true);
    // Switched off so that it takes no part in the count of hits.
    run->sceneObject().SetActive(false);
    // Two thin holders side by side straight ahead; the grid runs x from +0.8 down to -0.8.
    auto& left = MakeHolder("Left", Type::mergeArea, Vec3(-0.45f, 0, 10));
    auto& right = MakeHolder("Right", Type::mergeArea, Vec3(0.45f, 0, 10));
    left.GetComponent<platform::BoxCollider>()->SetSize(Vec3(0.8f, 4, 0.2f));
    right.GetComponent<platform::BoxCollider>()->SetSize(Vec3(0.8f, 4, 0.2f));
    Frames(1);
    g.transform().SetPosition(Vec3(0.0f, 0, 0));  // 8 columns on each, the right one cast first
    EXPECT_EQ(g.ThrowRay(Vec3(0, 0, 1)), &right.sceneObject());
    // The grid now reaches from +0.6 to -1.0: the left box is covered over its whole width, the
    // right one only from 0.05 to 0.6.
    g.transform().SetPosition(Vec3(-0.2f, 0, 0));  // more columns over the left one
    EXPECT_EQ(g.ThrowRay(Vec3(0, 0, 1)), &left.sceneObject());
    EXPECT_EQ(g.ThrowRay(Vec3(0, 0, 0)), nullptr);  // a zero direction hits nothing
}

TEST_F(RunnerMergeGateTest, ActivateGateShowsOneModelAndTheBareLevelNumber) {
    Gate& g = Put(*s0, Version::four);
    auto& kids = g.transform().children();
    // Six models in version order, then the level text, whose first child carries the label.
    // Version four is therefore the child at index 3.
    ASSERT_EQ(kids.size(), 7u);
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(kids[i]->sceneObject().activeSelf(), i == 3) << i;
    EXPECT_TRUE(kids[6]->sceneObject().activeSelf());
    EXPECT_EQ(kids[6]->GetChild(0)->sceneObject().GetComponent<platform::TextLabel>()->text(), "4");
}

// A faulty template costs a log line and not the object: both holders still have theirs at the
// end. The first template has four models and is asked for the sixth, the second has all six but
// no level text.
TEST_F(RunnerMergeGateTest, ATemplateShortOfModelsOrWithoutItsLevelTextIsReportedAndStillPlaced) {
    platform::Log::StartCapture();
    area->InstantiateGate(ObjectTemplate("ObjectType1", 4), s0->sceneObject(), Version::six);
    EXPECT_TRUE(platform::Log::Contains("no model for version 6"));
    area->InstantiateGate(ObjectTemplate("ObjectType1", 6, false), s1->sceneObject(), Version::two);
    EXPECT_TRUE(platform::Log::Contains("no text label under it"));
    platform::Log::StopCapture();
    Frames(10);
    EXPECT_NE(On(*s0), nullptr);
    EXPECT_NE(On(*s1), nullptr);
}

}  // namespace
}  // namespace merge_runner_test
