// The canvas keeps its hierarchy between frames: every change of the hierarchy must still show in the next walk,
// in the same order a fresh walk down the objects gives.
#include <functional>

#include "CanvasFixture.h"
#include "platform/canvas/CanvasGroup.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/UiNode.h"

namespace canvas_test {
namespace {

// Tests walk the canvas directly and run no frames, so a change has to be noticed by the walk
// itself and not by some per-frame update in between.
class CanvasTreeTest : public CanvasTest {
protected:
    SceneObject* canvas = nullptr;
    void SetUp() override {
        CanvasTest::SetUp();
        canvas = &MakeCanvas();
    }
    Image& MakeImage(const char* name, SceneObject& parent) {
        return MakeRect(name, parent, {100, 100}).sceneObject().AddComponent<Image>();
    }
    // Names of the graphics the canvas draws, in draw order.
    std::string Drawn() {
        // Nodes come parent first, then its children in sibling order, so the joined names show
        // both nesting and order.
        std::vector<UiNode> nodes;
        CollectCanvasNodes(*canvas->GetComponent<Canvas>(), nodes);
        std::string out;
        for (const UiNode& n : nodes) out += (out.empty() ? "" : " ") + n.graphic->sceneObject().name();
        return out;
    }
};

TEST_F(CanvasTreeTest, EveryChangeOfTheHierarchyShowsInTheNextWalk) {
    Image& a = MakeImage("A", *canvas);
    Image& b = MakeImage("B", *canvas);
    MakeImage("A1", a.sceneObject());
    EXPECT_EQ(Drawn(), "A A1 B");
    // The rebuild count is compared across two walks with nothing changed between them: equal
    // names alone would not show that the tree was kept.
    const int made = canvas->GetComponent<Canvas>()->tree().rebuilds();
    EXPECT_EQ(Drawn(), "A A1 B");
    EXPECT_EQ(canvas->GetComponent<Canvas>()->tree().rebuilds(), made);  // nothing changed: kept

    SceneObject* late = nullptr;
    struct Change {
        const char* what;
        std::function<void()> apply;
        const char* drawn;
    };
    // The steps build on each other and must stay in this order. After "reparented" A is a child
    // of B, which reads the same as before in draw order; that is why destroying B at the end also
    // takes B1, A and A1 and leaves Late.
    const Change changes[] = {
        {"child added", [&] { MakeImage("B1", b.sceneObject()); }, "A A1 B B1"},
        {"sibling order", [&] { b.transform().SetSiblingIndex(0); }, "B B1 A A1"},
        {"reparented", [&] { a.transform().SetParent(&b.transform()); }, "B B1 A A1"},
        {"deactivated", [&] { a.sceneObject().SetActive(false); }, "B B1"},
        {"reactivated", [&] { a.sceneObject().SetActive(true); }, "B B1 A A1"},
        {"graphic disabled", [&] { b.SetEnabled(false); }, "B1 A A1"},
        {"graphic enabled", [&] { b.SetEnabled(true); }, "B B1 A A1"},
        {"empty object, then a graphic on it",
         [&] {
             late = &world.CreateObject("Late", &canvas->transform());
             // Walks once while Late has no graphic, so the tree is kept in that state and the
             // graphic added next has to be picked up afterwards.
             Drawn();
             RectTransform::Of(*late);
             late->AddComponent<Image>();
         },
         "B B1 A A1 Late"},
        {"destroyed", [&] { world.DestroyImmediate(b.sceneObject()); }, "Late"},
    };
    for (const Change& c : changes) {
        c.apply();
        EXPECT_EQ(Drawn(), c.drawn) << c.what;
    }
}

TEST_F(CanvasTreeTest, AGroupsAlphaReachesItsSubtreeAndANestedCanvasStopsBeingARoot) {
    Image& a = MakeImage("A", *canvas);
    MakeImage("A1", a.sceneObject());
    MakeImage("B", *canvas);
    CanvasGroup& g = a.sceneObject().AddComponent<CanvasGroup>();
    g.SetAlpha(0.5f);
    std::vector<UiNode> nodes;
    CollectCanvasNodes(*canvas->GetComponent<Canvas>(), nodes);
    ASSERT_EQ(nodes.size(), 3u);
    // The nodes are A, A1 and B in draw order: the group on A dims A and its child, while the
    // sibling B keeps full alpha.
    EXPECT_FLOAT_EQ(nodes[0].alpha, 0.5f);
    EXPECT_FLOAT_EQ(nodes[1].alpha, 0.5f);
    EXPECT_FLOAT_EQ(nodes[2].alpha, 1.0f);

    Canvas& inner = a.sceneObject().AddComponent<Canvas>();
    EXPECT_FALSE(inner.isRootCanvas());
    SceneObject& holder = world.CreateObject("Holder");
    // Holder has no canvas yet, so the inner canvas becomes a root here. Adding one to Holder
    // afterwards takes that away again: the answer follows the present ancestors, not those at
    // creation.
    a.transform().SetParent(&holder.transform());
    EXPECT_TRUE(inner.isRootCanvas());
    holder.AddComponent<Canvas>();
    EXPECT_FALSE(inner.isRootCanvas());
}

}  // namespace
}  // namespace canvas_test
