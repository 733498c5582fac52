// Colliders reaching beyond the world's limit are left out of physics with an error naming them, like non-finite
// ones, and come back once they are inside again. Bullet's trees corrupt themselves on boxes of about 1e13 and up.
#include <gtest/gtest.h>

#include <limits>

#include "PhysicsFixture.h"
#include "platform/core/Log.h"

using namespace platform;
using physics_test::PhysicsTest;

namespace {

constexpr float kLimit = math::kWorldLimit;

int LogCount(const std::string& fragment) {
    int n = 0;
    for (const std::string& line : Log::Captured())
        if (line.find(fragment) != std::string::npos) ++n;
    return n;
}

struct FarCase {
    const char* name;
    Vec3 position;
    Vec3 size;
    Vec3 center;
    bool inside;
};

void PrintTo(const FarCase& c, std::ostream* os) { *os << c.name; }

class ColliderRange : public PhysicsTest, public ::testing::WithParamInterface<FarCase> {};

// A trigger box set as given beside a probe trigger at the origin, then moved back over the probe.
TEST_P(ColliderRange, FarCollidersAreTakenOutAndComeBack) {
    const FarCase& c = GetParam();
    Box("Probe", {0, 0, 0}, Vec3(1.0f), true);
    BoxCollider& far = Box("Far", {0, 0, 0}, Vec3(1.0f), true);
    Steps();
    ASSERT_EQ(physics().contactCount(), 1u);

    far.transform().SetPosition(c.position);
    far.SetSize(c.size);
    far.SetCenter(c.center);
    Steps(3);
    const std::string error = "Collider on 'Far' reaches outside the physics range";
    EXPECT_EQ(LogCount(error), c.inside ? 0 : 1);
    // Taken out: no contact with anything, and no ray finds it where it claims to be.
    EXPECT_EQ(physics().contactCount(), 0u);
    bool rayFindsIt = false;
    for (const RaycastHit& hit : physics().RaycastAll(c.position + c.center - Vec3(0, 0, 10), {0, 0, 1}, 20))
        rayFindsIt |= hit.collider == &far;
    EXPECT_EQ(rayFindsIt, c.inside);

    far.transform().SetPosition({0, 0, 0});
    far.SetSize(Vec3(1.0f));
    far.SetCenter(Vec3(0.0f));
    Steps();
    EXPECT_EQ(physics().contactCount(), 1u);
    EXPECT_EQ(LogCount(error), c.inside ? 0 : 1) << "reported once per time it leaves";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ColliderRange,
    ::testing::Values(
        // The box reaches exactly the limit: still inside.
        FarCase{"EdgeExactlyAtTheLimit", {kLimit - 1, 0, 0}, Vec3(2.0f), Vec3(0.0f), true},
        FarCase{"PositionBeyond", {2 * kLimit, 0, 0}, Vec3(1.0f), Vec3(0.0f), false},
        FarCase{"CentreOfTheGateCrash", {0, 0, 0}, Vec3(1.0f), Vec3(1e20f), false},
        FarCase{"HugeSize", {0, 0, 0}, Vec3(1e20f), Vec3(0.0f), false},
        FarCase{"NegativeSide", {0, -3 * kLimit, 0}, Vec3(1.0f), Vec3(0.0f), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, NonFiniteCollidersKeepTheirOwnMessage) {
    BoxCollider& b = Box("Broken", {0, 0, 0});
    b.transform().SetPosition({std::numeric_limits<float>::quiet_NaN(), 0, 0});
    Steps();
    EXPECT_EQ(LogCount("Collider on 'Broken' has a non-finite transform"), 1);
    EXPECT_EQ(LogCount("reaches outside the physics range"), 0);
}

// What the Gate with size and centre 1e20 did in a run: many huge triggers moved every step among normal ones, then
// torn down. Before the range check this corrupted the trigger tree (a crash on teardown, or a double free in
// btDbvt::remove under the address sanitizer).
TEST_F(PhysicsTest, HugeMovingTriggersLeaveTheTreesSound) {
    std::vector<BoxCollider*> huge;
    for (int i = 0; i < 24; ++i) {
        Box("Gate" + std::to_string(i), {0, 0, 10.0f * i}, Vec3(1.0f), true);
        BoxCollider& g = Box("Huge" + std::to_string(i), {0, 0, 10.0f * i}, Vec3(1e20f), true);
        g.SetCenter(Vec3(1e20f));
        huge.push_back(&g);
    }
    SphereCollider& runner = Sphere("Runner", {0, 0, 0}, 0.5f, true);
    for (int step = 0; step < 120; ++step) {
        runner.transform().SetPosition({0, 0, 2.0f * step});
        for (BoxCollider* g : huge) g->transform().Translate({0, 0, 1e18f});
        Steps();
    }
    for (BoxCollider* g : huge) world.DestroyImmediate(g->sceneObject());
    Steps();
    EXPECT_EQ(LogCount("reaches outside the physics range"), 24);
}

}  // namespace
