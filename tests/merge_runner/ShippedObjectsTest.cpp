// The shipped object templates on holders shaped like the level's tray (1/100 scale, objects at 100, the camera's
// drag depth in front of them): one model per version with its number, and lift, drop back and merge with their
// real geometry.
#include "MergeRunnerFixture.h"
#include "platform/canvas/TextLabel.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Outline.h"

#include <set>

namespace merge_runner_test {
namespace {

// Runs the merge objects on templates from the real content folder, so that a change to their
// models, labels or scale shows up here. The slots copy the tray's sizes, and the drags go through
// the same press, move and release as in the other tests.
class ShippedObjectsTest : public MergeRunnerTest {
protected:
    // Goes away before the world, which belongs to the base class. TearDown therefore destroys the
    // objects made from its templates first.
    std::unique_ptr<platform::AssetDatabase> shipped;
    RunnerHolderController *s0 = nullptr, *s1 = nullptr, *run = nullptr;
    RunnerMergeAreaController* area = nullptr;

    void SetUp() override {
        MergeRunnerTest::SetUp();
        shipped = std::make_unique<platform::AssetDatabase>(PR_CONTENT_DIR);
        // At a scale of 0.01 a slot is 1.1 units wide, so centres 1.2 apart leave a gap of 0.1.
        // The run pad's lower edge, -2.64 - 0.45 = -3.09, meets the slots' upper edge, -3.64 +
        // 0.55.
        s0 = &TraySlot("MergeSlot 1", Type::mergeArea, Vec3(-0.6f, -3.64f, 7.6f), Vec3(110, 110, 10));
        s1 = &TraySlot("MergeSlot 2", Type::mergeArea, Vec3(0.6f, -3.64f, 7.6f), Vec3(110, 110, 10));
        run = &TraySlot("RunHolder", Type::inGame, Vec3(0, -2.64f, 7.6f), Vec3(470, 90, 10));
        area = &MakeArea();
        Frames(1);
    }
    void TearDown() override {
        for (SceneObject* o : world.RootObjects()) world.DestroyImmediate(*o);
        MergeRunnerTest::TearDown();
    }
    // The holder is scaled to 0.01 and its objects to 100, which cancel out to a world scale of 1.
    // In world units the local position is 0.1 up and 0.3 towards negative z.
    RunnerHolderController& TraySlot(const std::string& name, Type type, Vec3 pos, Vec3 box) {
        RunnerHolderController& h = MakeHolder(name, type, pos, 100);
        h.transform().SetLocalScale(Vec3(0.01f));
        h.GetComponent<platform::BoxCollider>()->SetSize(box);
        h.localPosition = Vec3(0, 10, -30);
        return h;
    }
    Gate& Put(RunnerHolderController& h, const std::string& templateName, Version v) {
        const platform::Template* t = shipped->Load<platform::Template>(templateName);
        // EXPECT and not ASSERT, because ASSERT returns without a value and would not compile in a
        // function that returns a Gate.
        EXPECT_NE(t, nullptr) << templateName;
        area->InstantiateGate(t, h.sceneObject(), v);
        Frames(10);
        return *On(h);
    }
};

TEST_F(ShippedObjectsTest, EachVersionShowsItsOwnModelAndNumber) {
    for (const char* name : {"MergeBlocks", "MergeOrbs"}) {
        Gate& g = Put(*s0, name, Version::one);
        EXPECT_EQ(g.objectType, std::string(name) == "MergeBlocks" ? ObjType::ObjectType1 : ObjType::ObjectType2);
        ASSERT_NE(g.outline.Get(), nullptr);
        std::set<const void*> meshes;
        // The same object goes through all versions, so each step also shows that the model before
        // it was hidden again.
        for (int v = 0; v < 6; ++v) {
            g.ActivateGate(static_cast<Version>(v));
            auto& kids = g.transform().children();
            ASSERT_EQ(kids.size(), 7u) << name;
            int shown = 0;
            for (int i = 0; i < 6; ++i) shown += kids[i]->sceneObject().activeSelf();
            EXPECT_EQ(shown, 1);
            EXPECT_TRUE(kids[v]->sceneObject().activeSelf());
            // Mesh pointers are gathered in a set, so two versions sharing one mesh would leave
            // fewer than six entries.
            meshes.insert(kids[v]->sceneObject().GetComponent<platform::MeshRenderer>()->mesh);
            EXPECT_EQ(kids[6]->GetChild(0)->sceneObject().GetComponent<platform::TextLabel>()->text(), std::to_string(v + 1));
        }
        EXPECT_EQ(meshes.size(), 6u) << name << ": a model per version";
        // The slot is emptied before its object is destroyed, so that it is free for the next
        // template and keeps no link to the old object.
        s0->SetCurrentObject(nullptr);
        world.DestroyImmediate(g.sceneObject());
    }
}

TEST_F(ShippedObjectsTest, LiftDropBackMergeAndChooseWithTheShippedGeometry) {
    Gate& a = Put(*s0, "MergeBlocks", Version::one);
    Gate& b = Put(*s1, "MergeBlocks", Version::one);
    EXPECT_FLOAT_EQ(a.transform().lossyScale().x, 1);
    // Lifted and let go over its own slot.
    Hold(s0->transform().position(), s0->transform().position() + Vec3(0, 0.2f, 0));
    EXPECT_EQ(a.currentState, State::onAvailableSpot);
    Release(ScreenOf(s0->transform().position()));
    Frames(20);
    EXPECT_EQ(On(*s0), &a);
    // Onto its twin: merged into version two.
    Drag(s0->transform().position(), s1->transform().position());
    EXPECT_EQ(On(*s1), &b);
    EXPECT_EQ(b.availableVersion, Version::two);
    EXPECT_TRUE(s0->IsHolderAvailable());
    // Up onto the run pad: chosen.
    Drag(s1->transform().position(), run->transform().position());
    EXPECT_EQ(On(*s1), &b);
    EXPECT_TRUE(s1->GetBaseHolder());
}

}  // namespace
}  // namespace merge_runner_test
