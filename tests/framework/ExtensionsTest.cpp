/*
 * Runs the VX_ helpers for transforms, objects, lists, logging and tweens against a live world.
 * Destruction and tweens take effect as frames pass, so those tests call a helper, step some
 * frames and then look at the result. A frame is a sixtieth of a second, which turns the frame
 * counts into tween times. The tween tests need the engine installed in the world first, which
 * their fixture does.
 */
#include <gtest/gtest.h>

#include <array>

#include "framework/TovikExtensions.h"
#include "platform/motion/TweenEngine.h"
#include "platform/motion/Tweens.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "support/WorldFixture.h"

using namespace platform;
using ExtensionsTest = testing_support::WorldTest;

namespace {
// An empty component of the test's own, so that the count of its instances on an object depends on
// the helper alone.
class Marker : public Component {
    PR_COMPONENT(Marker)
};
}  // namespace

TEST_F(ExtensionsTest, DestroyChildrenGoesAtTheEndOfTheFrame) {
    SceneObject& parent = world.CreateObject("Parent");
    // A Ref turns false once its object is destroyed, so it can be tested afterwards where a plain
    // reference would dangle.
    Ref<SceneObject> a(&world.CreateObject("A", &parent.transform()));
    Ref<SceneObject> b(&world.CreateObject("B", &parent.transform()));
    TovikExtensions::VX_DestroyChildren(parent.transform());
    EXPECT_TRUE(a);  // still readable until the frame ends
    Frames(1);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_EQ(parent.transform().childCount(), 0u);
    TovikExtensions::VX_DestroyChildren(parent.transform());  // no children: nothing
    Frames(1);
}

TEST_F(ExtensionsTest, ResetTransformWorldAndLocal) {
    SceneObject& parent = world.CreateObject("Parent");
    parent.transform().SetPosition({5, 0, 0});
    SceneObject& child = world.CreateObject("Child", &parent.transform());
    child.transform().SetLocalPosition({1, 2, 3});
    child.transform().SetLocalEulerAngles({0, 90, 0});
    child.transform().SetLocalScale({2, 2, 2});

    // The reset is in world space: under a parent at x = 5, world zero is local x = -5.
    TovikExtensions::VX_ResetTransform(child.transform());
    EXPECT_TRUE(math::Approximately(child.transform().position(), Vec3(0, 0, 0)));
    EXPECT_TRUE(math::Approximately(child.transform().localPosition(), Vec3(-5, 0, 0)));
    EXPECT_TRUE(math::Approximately(child.transform().localScale(), Vec3(1, 1, 1)));

    // Turned again so that the local reset has a rotation to undo. Local zero then lies at the
    // parent's place, world x = 5.
    child.transform().SetLocalEulerAngles({0, 90, 0});
    TovikExtensions::VX_ResetLocalTransform(child.transform());
    EXPECT_TRUE(math::Approximately(child.transform().localPosition(), Vec3(0, 0, 0)));
    EXPECT_TRUE(math::Approximately(child.transform().position(), Vec3(5, 0, 0)));
    EXPECT_NEAR(child.transform().localEulerAngles().y, 0.0f, 1e-4f);
}

TEST_F(ExtensionsTest, LayerReachesInactiveDescendantsAndNullIsIgnored) {
    SceneObject& root = world.CreateObject("Root");
    SceneObject& mid = world.CreateObject("Mid", &root.transform());
    SceneObject& leaf = world.CreateObject("Leaf", &mid.transform());
    // With the middle object off, the walk has to go through an inactive object to reach the leaf.
    mid.SetActive(false);
    TovikExtensions::VX_SetLayerRecursively(&root.transform(), 7);
    EXPECT_EQ(root.layer(), 7);
    EXPECT_EQ(mid.layer(), 7);
    EXPECT_EQ(leaf.layer(), 7);
    // Passes by returning: a null root has nothing to walk.
    TovikExtensions::VX_SetLayerRecursively(nullptr, 3);
}

TEST_F(ExtensionsTest, SetActiveChildrenTouchesDirectChildrenOnly) {
    SceneObject& root = world.CreateObject("Root");
    SceneObject& a = world.CreateObject("A", &root.transform());
    SceneObject& grandchild = world.CreateObject("AA", &a.transform());
    SceneObject& b = world.CreateObject("B", &root.transform());
    // Switched off beforehand, so that turning the direct children back on shows whether the
    // helper also reaches below them.
    grandchild.SetActive(false);
    TovikExtensions::VX_SetActiveChildren(root, false);
    EXPECT_FALSE(a.activeSelf());
    EXPECT_FALSE(b.activeSelf());
    TovikExtensions::VX_SetActiveChildren(root, true);
    EXPECT_TRUE(a.activeSelf());
    EXPECT_FALSE(grandchild.activeSelf());
}

TEST_F(ExtensionsTest, GetOrAddComponentAddsOnce) {
    SceneObject& o = world.CreateObject("O");
    Marker& m = TovikExtensions::VX_GetOrAddComponent<Marker>(o);
    // Comparing addresses shows that the second call found the first component instead of adding
    // another.
    EXPECT_EQ(&TovikExtensions::VX_GetOrAddComponent<Marker>(o), &m);
    EXPECT_EQ(o.GetComponents<Marker>().size(), 1u);
}

TEST_F(ExtensionsTest, RandomItemCoversEveryIndexAndEmptyIsLogged) {
    std::vector<int> list{10, 20, 30};
    std::array<int, 3> seen{};
    for (int i = 0; i < 300; ++i) {
        int v = TovikExtensions::VX_GetRandomItem(list, world.random());
        ASSERT_TRUE(v == 10 || v == 20 || v == 30);
        // Maps 10, 20 and 30 to the indexes 0, 1 and 2.
        ++seen[static_cast<size_t>(v / 10 - 1)];
    }
    // An even spread gives about 100 hits for each item in 300 draws; 50 leaves wide room for
    // chance yet catches an index that is left out.
    for (int n : seen) EXPECT_GT(n, 50);
    // An empty list yields the default value of the item type, 0 for int, along with the log line.
    EXPECT_EQ(TovikExtensions::VX_GetRandomItem(std::vector<int>{}, world.random()), 0);
    EXPECT_TRUE(Log::Contains("VX_GetRandomItem: the list is empty"));
}

TEST(ExtensionsText, ContainsAndPrint) {
    std::vector<std::string> names{"a", "b"};
    EXPECT_TRUE(TovikExtensions::VX_Contains(names, std::string("b")));
    EXPECT_FALSE(TovikExtensions::VX_Contains(names, std::string("c")));
    EXPECT_FALSE(TovikExtensions::VX_Contains(std::vector<int>{}, 1));

    TovikExtensions::VX_PrintArray(std::vector<int>{1, 2, 3});
    // The separator also follows the last item, so the expected text ends in a comma and a space.
    EXPECT_TRUE(Log::Contains("1, 2, 3, "));
    TovikExtensions::VX_Print(2.5f);
    EXPECT_TRUE(Log::Contains("2.5"));
    TovikExtensions::VX_Print(std::string("hello"));
    EXPECT_TRUE(Log::Contains("hello"));
}

class TweenExtensionsTest : public testing_support::WorldTest {
protected:
    // Tweens advance with the world's frames only once the engine is installed, so this comes
    // before the helpers are called.
    void SetUp() override { TweenEngine::Install(world); }
};

TEST_F(TweenExtensionsTest, ScaleToZeroKeepsOrDestroysTheObject) {
    Ref<SceneObject> kept(&world.CreateObject("Kept"));
    Ref<SceneObject> gone(&world.CreateObject("Gone"));
    TovikExtensions::VX_ScaleToZero(kept->transform());
    // Half a second and destroy at the end, while the first call uses the default duration and
    // keeps its object.
    TovikExtensions::VX_ScaleToZero(gone->transform(), 0.5f, true);
    // 18 frames are 0.3 s: the default shrink is done and the half-second one is still running.
    // The 13 frames further on bring the total to about 0.52 s, just past its end.
    Frames(18);
    ASSERT_TRUE(kept);
    // The shrink ends at 0.001 and not at exact zero.
    EXPECT_TRUE(math::Approximately(kept->transform().localScale(), Vec3(0.001f)));
    EXPECT_TRUE(gone);
    Frames(13);
    EXPECT_FALSE(gone);
    EXPECT_TRUE(Log::Contains("Object Gone is destroyed using ObjectScaleToZero()"));
    EXPECT_TRUE(kept);
}

TEST_F(TweenExtensionsTest, ScaleToZeroYAndKillingTheTweensBefore) {
    SceneObject& o = world.CreateObject("Flat");
    o.transform().SetLocalScale({2, 2, 2});
    Tweens::Move(o.transform(), {10, 0, 0}, 1);
    // The last argument kills the tweens already on the transform. Without it the move would have
    // reached x = 5 after the 30 frames.
    TovikExtensions::VX_ScaleToZeroY(o.transform(), 0.3f, false, true);
    Frames(30);
    EXPECT_TRUE(math::Approximately(o.transform().localScale(), Vec3(2, 0.001f, 2)));
    EXPECT_TRUE(math::Approximately(o.transform().position(), Vec3(0, 0, 0)));  // the move was killed
}

TEST_F(TweenExtensionsTest, BounceGrowsAndShrinksBackAndRestartsFromTheStartScale) {
    SceneObject& o = world.CreateObject("Bouncy");
    TovikExtensions::VX_Bounce(o.transform(), Vec3(1));
    Frames(6);  // 0.1 s
    EXPECT_TRUE(math::Approximately(o.transform().localScale(), Vec3(1.1f)));
    EXPECT_TRUE(Log::Contains("bounce"));
    // Now 0.15 s in, while the scale is on its way back down.
    Frames(3);
    // The start scale is passed in, so a restart snaps back to 1 instead of taking the half-shrunk
    // scale as its base, which would let repeated bounces drift.
    Tween second = TovikExtensions::VX_Bounce(o.transform(), Vec3(1));  // mid-bounce: from the start again
    EXPECT_TRUE(math::Approximately(o.transform().localScale(), Vec3(1)));
    // 12 frames are 0.2 s, the whole bounce: 0.1 s up and 0.1 s down.
    Frames(12);
    EXPECT_TRUE(math::Approximately(o.transform().localScale(), Vec3(1)));
    EXPECT_FALSE(second.IsActive());
}

TEST_F(TweenExtensionsTest, BlendShapeWeightTweensFromItsCurrentValue) {
    auto mesh = MeshBuilder::Make(MeshShape::Cylinder, MeshBuilder::ShapeOptions{Vec3(1), 12, 0, 4});
    // Adds the blend shape that index 0 refers to below.
    MeshBuilder::AddSqueezeShape(*mesh);
    SceneObject& o = world.CreateObject("Squeezed");
    auto& skinned = o.AddComponent<SkinnedMeshRenderer>();
    // The renderer gets a bare pointer while the local variable owns the mesh, so the object is
    // destroyed at the end of the test, before the mesh goes.
    skinned.SetSharedMesh(mesh.get());
    skinned.SetBlendShapeWeight(0, 20);
    TovikExtensions::VX_SetBlendShapeWeight(skinned, 0, 100, 0.5f).SetEase(Ease::Linear);
    // 15 frames are half of the 0.5 s. Linear from 20 to 100 that is 20 + 40 = 60; a tween
    // starting from 0 would be at 50.
    Frames(15);
    EXPECT_NEAR(skinned.GetBlendShapeWeight(0), 60, 0.01f);
    Frames(15);
    EXPECT_NEAR(skinned.GetBlendShapeWeight(0), 100, 0.01f);
    world.DestroyImmediate(o);
}
