// Merge objects and holders: lifting, dragging over the ray grid, the drop states with their outlines, and what
// each drop does to the rings and to the holders' stored values.
#include "FillFixture.h"
#include "platform/canvas/TextLabel.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/render/Outline.h"

namespace fill_test {
namespace {

using Type = HolderController::HolderType;

// Three slots in a row and one inGame holder below them. SetUp runs the area's first frame, so the
// holders are already listed when a test starts placing and dragging rings.
class MergeGateTest : public FillTest {
protected:
    MergeAreaController* area = nullptr;
    HolderController *s0 = nullptr, *s1 = nullptr, *s2 = nullptr, *g0 = nullptr;

    void SetUp() override {
        FillTest::SetUp();
        s0 = &MakeHolder("Slot 0", Type::mergeArea, Vec3(-3, 0, 20));
        s1 = &MakeHolder("Slot 1", Type::mergeArea, Vec3(0, 0, 20));
        s2 = &MakeHolder("Slot 2", Type::mergeArea, Vec3(3, 0, 20));
        // The gate scale of 0.5 differs from the slots' 1, so a ring's local scale shows which
        // kind of holder it has been seated on.
        g0 = &MakeHolder("Container 0", Type::inGame, Vec3(0, -4, 20), 0.5f);
        area = &MakeArea();
        Frames(1);
    }
    // Seats a ring through the area and waits until it can be lifted. The holder must be free
    // beforehand, and the returned reference is valid until the ring is destroyed, for example by
    // being merged into another.
    MergeGateController& Ring(HolderController& h, Version v) {
        area->InstantiateGate(h, v);
        Frames(10);
        return *RingOn(h);
    }
    // Press on `from`, drag to `to` and stop there (the pointer is still held).
    void Hold(const Vec3& from, const Vec3& to) {
        Press(ScreenOf(from));
        // Quarter steps: from x = -3 to 0 the pointer passes -2.25, -1.5 and -0.75. The last move
        // lands exactly on the target, so the hover state can be checked right after this call.
        for (int i = 1; i <= 4; ++i) Move(ScreenOf(from + (to - from) * (static_cast<float>(i) / 4)));
    }
    void Drop(const Vec3& at) {
        // Expects a pointer that is still down, usually from Hold, and should get the same point
        // so that the release does not shift the target.
        Release(ScreenOf(at));
        Frames(40);  // seated, and past a refusal's red moment
    }
};

// What lies under the dragged ring when it is released. twoSevens is a case of its own because
// equal versions normally merge, but seven is the highest version and has nothing to become.
enum class Target { freeSlot, ownHolder, sameVersion, otherVersion, twoSevens, nothing };
// The expected outline. It shares its name with the render component, so the tests write
// platform::Outline in full when they mean the component.
enum class Outline { none, green, red };

// One row of the drop table: what is hovered and what the ring must show while the pointer is
// still held. The outcome after the release is derived from target in the test. The name becomes
// part of the test's name, so it must be unique and made of letters, digits or underscores.
struct DropCase {
    const char* name;
    Target target;
    State state;      // while hovering, at the last drag frame
    Outline outline;  // at the last drag frame
};

// GoogleTest finds this overload through the argument's namespace and prints the case name in
// failure messages instead of the raw bytes of the struct.
void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }

class DropStateTest : public MergeGateTest, public testing::WithParamInterface<DropCase> {};

// Runs each case in two halves: first the hover state with the pointer held, then the result of
// the release on rings, holders and stored values.
TEST_P(DropStateTest, HoverStateOutlineAndOutcome) {
    const DropCase& c = GetParam();
    const Version draggedVersion = c.target == Target::twoSevens ? Version::seven : Version::one;
    MergeGateController& dragged = Ring(*s0, draggedVersion);
    // Stays null for the targets without a second ring; the switch below reads it just in the
    // cases that set it.
    MergeGateController* resident = nullptr;
    if (c.target == Target::sameVersion) resident = &Ring(*s1, Version::one);
    if (c.target == Target::otherVersion) resident = &Ring(*s1, Version::two);
    if (c.target == Target::twoSevens) resident = &Ring(*s1, Version::seven);
    // A merge destroys the dragged ring and leaves the plain reference dangling. This Ref turns
    // null instead, so it tells later whether dragged may still be used.
    platform::Ref<SceneObject> draggedObject(&dragged.sceneObject());

    Vec3 to = s1->transform().position();
    if (c.target == Target::ownHolder) to = s0->transform().position();
    // The holders' boxes end at y = 1, so at y = 6 the ring is well clear of them.
    if (c.target == Target::nothing) to = Vec3(0, 6, 20);
    const Vec3 from = s0->transform().position();
    // Out and back for the own holder, so that the drag really leaves it.
    if (c.target == Target::ownHolder) Hold(from, Vec3(0, 6, 20)), Hold(Vec3(0, 6, 20), to);
    else Hold(from, to);

    EXPECT_EQ(dragged.currentState, c.state);
    platform::Outline* o = dragged.outline.Get();
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->enabled(), c.outline != Outline::none);
    // The two flags mirror the colour being shown, so at most one of them is set, and neither
    // without an outline.
    EXPECT_EQ(dragged.changedGreen, c.outline == Outline::green);
    EXPECT_EQ(dragged.changedRed, c.outline == Outline::red);
    if (c.outline == Outline::green) EXPECT_EQ(o->outlineColor, platform::Color(0, 1, 0, 1));
    if (c.outline == Outline::red) EXPECT_EQ(o->outlineColor, platform::Color(1, 0, 0, 1));
    if (c.outline != Outline::none) EXPECT_FLOAT_EQ(o->outlineWidth, 7);
    EXPECT_EQ(Stored("Slot 0"), 0);  // lifted

    Drop(to);
    switch (c.target) {
        case Target::freeSlot:
            EXPECT_EQ(RingOn(*s1), &dragged);
            EXPECT_TRUE(s0->IsHolderAvailable());
            EXPECT_EQ(Stored("Slot 0"), 0);
            EXPECT_EQ(Stored("Slot 1"), 1);
            break;
        // Dropping on its own holder and dropping on nothing end alike: the ring is home again and
        // the 0 written by the lift is replaced by its version.
        case Target::ownHolder:
        case Target::nothing:
            EXPECT_EQ(RingOn(*s0), &dragged);
            EXPECT_EQ(Stored("Slot 0"), 1);
            break;
        // The resident survives and is raised from 1 to 2, while the dragged ring disappears. The
        // source holder is free and stays at 0.
        case Target::sameVersion:
            EXPECT_EQ(draggedObject.Get(), nullptr);  // flew onto the resident and was destroyed
            EXPECT_EQ(RingOn(*s1), resident);
            EXPECT_EQ(resident->availableVersion, Version::two);
            EXPECT_TRUE(resident->isSelectable);
            EXPECT_TRUE(s0->IsHolderAvailable());
            EXPECT_EQ(Stored("Slot 0"), 0);
            EXPECT_EQ(Stored("Slot 1"), 2);
            break;
        // A refusal leaves both rings and versions as they were. The dragged ring's value must
        // come back from 0 to its own version, 1 or 7.
        case Target::otherVersion:
        case Target::twoSevens:
            EXPECT_EQ(RingOn(*s0), &dragged);
            EXPECT_EQ(RingOn(*s1), resident);
            EXPECT_EQ(resident->availableVersion, c.target == Target::twoSevens ? Version::seven : Version::two);
            EXPECT_EQ(Stored("Slot 0"), c.target == Target::twoSevens ? 7 : 1);
            EXPECT_EQ(Stored("Slot 1"), c.target == Target::twoSevens ? 7 : 2);
            break;
    }
    // Skipped after a merge, where dragged no longer exists. Any other outcome must leave the ring
    // without outline or flags, liftable again, and centred on its holder at the slots' scale of
    // 1.
    if (SceneObject* d = draggedObject.Get()) {
        EXPECT_FALSE(dragged.outline->enabled());
        EXPECT_FALSE(dragged.changedGreen || dragged.changedRed);
        EXPECT_TRUE(dragged.isSelectable);
        EXPECT_EQ(d->transform().localPosition(), Vec3(0));
        EXPECT_EQ(d->transform().localScale(), Vec3(1));
    }
}

// One test per row. ownHolder expects an available spot because the ring has been lifted off it,
// and twoSevens expects red although the versions match.
INSTANTIATE_TEST_SUITE_P(
    Drops, DropStateTest,
    testing::Values(DropCase{"freeSlot", Target::freeSlot, State::onAvailableSpot, Outline::green},
                    DropCase{"ownHolder", Target::ownHolder, State::onAvailableSpot, Outline::green},
                    DropCase{"sameVersion", Target::sameVersion, State::onMergeSpot, Outline::green},
                    DropCase{"otherVersion", Target::otherVersion, State::onNotAvailableSpot, Outline::red},
                    DropCase{"twoSevens", Target::twoSevens, State::onNotAvailableSpot, Outline::red},
                    DropCase{"nothing", Target::nothing, State::selected, Outline::none}),
    [](const testing::TestParamInfo<DropCase>& i) { return std::string(i.param.name); });

TEST_F(MergeGateTest, TapLiftsAndPutsTheRingStraightBackWithBothSounds) {
    MergeGateController& ring = Ring(*s0, Version::three);
    // Placing the ring may have been recorded too, so the list is emptied to count the tap's
    // sounds alone.
    sounds.played.clear();
    Press(ScreenOf(s0->transform().position()));
    // A lifted ring has no parent. It remembers its holder in lastHolder, and the holder remembers
    // the ring in tempRemovedGate, which gives the release a way back.
    EXPECT_EQ(ring.transform().parent(), nullptr);
    EXPECT_EQ(ring.lastHolder.Get(), &s0->sceneObject());
    EXPECT_EQ(s0->tempRemovedGate.Get(), &ring.sceneObject());
    // Right after the press the holder is still taken, so no other ring can claim the place of one
    // that was merely tapped.
    EXPECT_FALSE(s0->IsHolderAvailable());
    Release(ScreenOf(s0->transform().position()));
    Frames(20);
    EXPECT_EQ(RingOn(*s0), &ring);
    EXPECT_EQ(Stored("Slot 0"), 3);
    EXPECT_EQ(sounds.Count(MergeSound::gateSelectSound), 1);
    EXPECT_EQ(sounds.Count(MergeSound::gateDropSound), 1);
}

TEST_F(MergeGateTest, PressAndReleaseInOneFrameStillPutsTheRingBack) {
    MergeGateController& ring = Ring(*s0, Version::one);
    // Both events are fed before a single step, so the area sees the press and the release in the
    // same frame. The Press and Release helpers would use a frame each.
    world.input().BeginFrame();
    world.input().FeedPointerDown(ScreenOf(s0->transform().position()));
    world.input().FeedPointerUp(ScreenOf(s0->transform().position()));
    world.Step(kDt);
    Frames(20);
    EXPECT_EQ(RingOn(*s0), &ring);
    EXPECT_EQ(area->selectedObject.Get(), nullptr);
}

TEST_F(MergeGateTest, ANewRingCannotBeLiftedBeforeItIsSeated) {
    // Calls the area directly, because Ring() waits until the ring is seated and would skip the
    // moment under test.
    area->InstantiateGate(*s0, Version::one);
    MergeGateController* ring = RingOn(*s0);
    ASSERT_NE(ring, nullptr);
    EXPECT_FALSE(ring->isSelectable);
    // The holder already knows its ring but does not offer it for lifting. A null result here is
    // what keeps a press from taking it.
    EXPECT_EQ(s0->IsHolderSelectable(), nullptr);
    Frames(10);
    EXPECT_TRUE(ring->isSelectable);
}

TEST_F(MergeGateTest, MergeResidentIsNotSelectableUntilItsUpgrade) {
    Ring(*s0, Version::two);
    MergeGateController& resident = Ring(*s1, Version::two);
    Hold(s0->transform().position(), s1->transform().position());
    // Released without Drop, whose 40 frames would run past the flight that the next checks look
    // at.
    Release(ScreenOf(s1->transform().position()));
    EXPECT_FALSE(resident.isSelectable);
    EXPECT_TRUE(s1->IsHolderAvailable());  // both holders cleared during the flight
    Frames(20);
    EXPECT_TRUE(resident.isSelectable);
    // Version 2 plus one is 3, and the resident can be lifted again once it has that version.
    EXPECT_EQ(resident.availableVersion, Version::three);
}

TEST_F(MergeGateTest, ColliderIsOnlyEnabledOnAnInGameHolder) {
    MergeGateController& ring = Ring(*s0, Version::one);
    auto* collider = ring.sceneObject().GetComponent<platform::Collider>();
    // On a slot the ring's own collider is off; it comes on with the seat on the container and
    // goes off again when the ring returns to a slot.
    EXPECT_FALSE(collider->enabled());
    Hold(s0->transform().position(), g0->transform().position());
    Drop(g0->transform().position());
    EXPECT_EQ(RingOn(*g0), &ring);
    EXPECT_TRUE(collider->enabled());
    EXPECT_EQ(ring.transform().localScale(), Vec3(0.5f));
    Hold(g0->transform().position(), s2->transform().position());
    Drop(s2->transform().position());
    EXPECT_EQ(RingOn(*s2), &ring);
    EXPECT_FALSE(collider->enabled());
}

TEST_F(MergeGateTest, MergePunchesBy30OnASlotAndBy02OnAnInGameHolder) {
    // The same merge on a slot and on the container. The source slot is freed by the merge, so the
    // second round can start from it again.
    for (HolderController* target : {s1, g0}) {
        MergeGateController& a = Ring(*s0, Version::one);
        MergeGateController& b = Ring(*target, Version::one);
        (void)a;
        Hold(s0->transform().position(), target->transform().position());
        Release(ScreenOf(target->transform().position()));
        Frames(7);  // the flight (0.1 s) is over and the punch has started
        float peak = 0;
        for (int i = 0; i < 40; ++i) {
            // Measured as growth above the resting scale, which is 1 on the slot and 0.5 on the
            // container, so both peaks compare directly with the punch size.
            peak = std::max(peak, b.transform().localScale().x - target->gateScale);
            Frames(1);
        }
        const float punch = target == s1 ? 30.0f : 0.2f;
        // Sampling once per frame can miss the very top, so half the punch is enough. That accepts
        // 15 to 30.3 on the slot and 0.1 to 0.202 on the container.
        EXPECT_GT(peak, punch * 0.5f) << target->sceneObject().name();
        EXPECT_LE(peak, punch * 1.01f) << target->sceneObject().name();
        // The punch must end exactly at the holder's scale, or repeated merges would slowly change
        // the ring's size.
        EXPECT_EQ(b.transform().localScale(), Vec3(target->gateScale));
        EXPECT_EQ(b.availableVersion, Version::two);
        EXPECT_EQ(Stored(target->sceneObject().name()), 2);
        world.Destroy(b.sceneObject());
        Frames(1);
        target->SetCurrentObject(nullptr);
    }
}

TEST_F(MergeGateTest, ActivateGateShowsOneModelAndThePlusLabel) {
    MergeGateController& ring = Ring(*s0, Version::one);
    ring.ActivateGate(Version::five);
    auto& models = ring.gateModel->transform().children();
    // Version n shows child n - 1, so version five is index 4 and the other children must be
    // inactive. The order of the models in the template therefore matters.
    for (size_t i = 0; i < models.size(); ++i) EXPECT_EQ(models[i]->sceneObject().activeSelf(), i == 4);
    auto* label = ring.levelTextObject->GetComponent<platform::TextLabel>();
    EXPECT_EQ(label->text(), "+5");
}

TEST_F(MergeGateTest, ChangeColorIgnoresOtherColoursAndRepeats) {
    MergeGateController& ring = Ring(*s0, Version::one);
    ring.GateSelected();
    // Blue is neither of the two known colours, so the call must leave the flags and the outline
    // alone.
    ring.ChangeColor(platform::Color(0, 0, 1, 1));
    EXPECT_FALSE(ring.changedGreen || ring.changedRed);
    EXPECT_FALSE(ring.outline->enabled());
    ring.ChangeColor(platform::Color(0, 1, 0, 1));
    ring.outline->outlineWidth = 3;  // a repeat of the shown colour changes nothing
    ring.ChangeColor(platform::Color(0, 1, 0, 1));
    EXPECT_FLOAT_EQ(ring.outline->outlineWidth, 3);
    // Going from green to red has to clear the green flag, or a later change back to green would
    // be taken for a repeat.
    ring.ChangeColor(platform::Color(1, 0, 0, 1));
    EXPECT_TRUE(ring.changedRed);
    EXPECT_FALSE(ring.changedGreen);
    ring.ResetMaterial();
    EXPECT_FALSE(ring.outline->enabled());
    EXPECT_FLOAT_EQ(ring.outline->outlineWidth, 0);
}

// The grid: 17 columns from x + 0.8 down to x - 0.8, 8 rows from y down to y - 0.7, all along the ray direction.
class RayGridTest : public FillTest {
protected:
    MergeGateController* ring = nullptr;
    void SetUp() override {
        FillTest::SetUp();
        // Home sits at y = 50, far from rays that start between y = 0 and -0.7, so it never takes
        // part in the counts.
        auto& h = MakeHolder("Home", HolderController::HolderType::mergeArea, Vec3(0, 50, 20));
        ring = &MakeRing(h, Version::one);
        ring->GateSelected();
        // Moved after GateSelected, with the ring lifted. At z = 10 it is in front of the holders
        // at z = 20, so rays along +z reach them.
        ring->transform().SetPosition(Vec3(0, 0, 10));
    }
    // Builds a holder from its edges instead of a centre and size: x from -2 to -0.05 gives centre
    // -1.025 and width 1.95. Edges should lie between grid lines, as -0.05 and -0.35 do, so that
    // no ray runs along a border.
    HolderController& Narrow(const std::string& name, float x0, float x1, float y0, float y1) {
        auto& h = MakeHolder(name, HolderController::HolderType::mergeArea, Vec3((x0 + x1) / 2, (y0 + y1) / 2, 20));
        h.sceneObject().GetComponent<platform::BoxCollider>()->SetSize(Vec3(x1 - x0, y1 - y0, 0.5f));
        return h;
    }
};

TEST_F(RayGridTest, TheHolderMoreRaysHitWins) {
    // Left of x = -0.05: columns -0.1 .. -0.8 (8); right: columns 0.0 .. 0.8 (9).
    auto& left = Narrow("Left", -2, -0.05f, -2, 2);
    auto& right = Narrow("Right", -0.05f, 2, -2, 2);
    // With 8 rows each, the right holder gets 9 * 8 = 72 hits and the left one 8 * 8 = 64.
    EXPECT_EQ(ring->ThrowRay(Vec3(0, 0, 1)), &right.sceneObject());
    (void)left;
}

TEST_F(RayGridTest, OnEqualCountsTheHolderHitFirstWins) {
    // Top four rows (y 0 .. -0.3) against the bottom four (-0.4 .. -0.7): 68 rays each. Column +0.8 is cast first,
    // top row first, so the top holder is listed first.
    auto& bottom = Narrow("Bottom", -2, 2, -2, -0.35f);
    // Created after the bottom holder, so winning the tie cannot come from the order of creation.
    auto& top = Narrow("Top", -2, 2, -0.35f, 2);
    EXPECT_EQ(ring->ThrowRay(Vec3(0, 0, 1)), &top.sceneObject());
    (void)bottom;
}

TEST_F(RayGridTest, NoHitOrAZeroDirectionFindsNothing) {
    // Starts at x = 10, while the outermost column is at 0.8, so each ray passes it by.
    Narrow("Far", 10, 12, -2, 2);
    EXPECT_EQ(ring->ThrowRay(Vec3(0, 0, 1)), nullptr);
    // With a holder now right in front of the ring, the null result below can come from the zero
    // direction alone.
    Narrow("Near", -2, 2, -2, 2);
    EXPECT_EQ(ring->ThrowRay(Vec3(0)), nullptr);
    EXPECT_NE(ring->ThrowRay(Vec3(0, 0, 5)), nullptr);  // any length: normalised
}

TEST_F(RayGridTest, ANonHolderUnderTheRingChangesNothing) {
    SceneObject& wall = world.CreateObject("Wall");
    wall.transform().SetPosition(Vec3(0, 0, 15));
    wall.AddComponent<platform::BoxCollider>().SetSize(Vec3(4, 4, 0.5f));
    // Set by hand to a state that treating the wall as a holder would replace, so an unchanged
    // value shows that the object was ignored.
    ring->currentState = State::onMergeSpot;
    ring->ChangeMaterial(&wall);
    EXPECT_EQ(ring->currentState, State::onMergeSpot);
}

}  // namespace
}  // namespace fill_test
