// Scenes and templates: references, instances, overrides and the lifecycle order of a load.
#include "ScratchContent.h"
#include "platform/content/Template.h"
#include "platform/core/World.h"

using namespace content_test;

namespace {

// Gives each test one data asset and two nested templates: Gun holds a muzzle child, and Turret
// holds a Gun whose root Mover it overrides from speed 1.5 to 2. The tests below count on those
// numbers.
class SceneLoadTest : public ContentTest {
protected:
    void SetUp() override {
        // The base set-up has to come first, because it creates the root folder that Write puts
        // files into and clears the shared call log.
        ContentTest::SetUp();
        Write("assets/Speed.json", R"({"class": "TestFloat", "fields": {"Value": 5.2}})");
        // A gun whose mover aims at its own muzzle.
        Write("templates/Gun.json", R"({
          "id": "gun", "name": "Gun",
          "components": [{"class": "Mover", "fields": {"speed": 1.5, "target": "muzzle"}},
                         {"class": "Probe", "fields": {"variable": "Speed", "object": "gun"}}],
          "children": [{"id": "muzzle", "name": "Muzzle", "transform": {"position": [0, 0, 2]},
                        "components": [{"class": "Mover"}, {"class": "Mover", "fields": {"speed": 7}}]}]})");
        // A turret holding a gun it tunes itself.
        Write("templates/Turret.json", R"({
          "id": "turret", "name": "Turret",
          "components": [{"class": "Probe", "fields": {"mover": "gun/muzzle"}}],
          "children": [{"template": "Gun", "id": "gun", "overrides": {".": {"components": {"Mover": {"speed": 2}}}}}]})");
    }
};

// Checks that references written as ids are resolved only once the whole scene exists: "a" comes
// first in the file yet targets "deep", two levels down inside the later object "b".
TEST_F(SceneLoadTest, ReferencesResolveInAnyOrderAcrossTheTree) {
    auto roots = Scene(R"({"objects": [
      {"id": "a", "name": "A", "components": [{"class": "Mover", "fields": {"target": "deep"}}]},
      {"id": "b", "name": "B",
       "components": [{"class": "Probe", "fields": {"object": "a", "mover": "b", "objects": ["gun1/muzzle", "b"]}},
                      {"class": "Mover", "fields": {"target": "gun1"}}],
       "children": [{"id": "mid", "children": [{"id": "deep", "name": "Deep"}]}]},
      {"template": "Gun", "id": "gun1", "name": "Gun 1"}]})");
    ASSERT_TRUE(roots);
    ASSERT_EQ(roots->size(), 3u);
    SceneObject *a = (*roots)[0], *b = (*roots)[1], *gun = (*roots)[2];
    // Content refers to objects by id, while Find walks names. "mid" has no name and so answers to
    // its id, but "deep" is found as "Deep".
    EXPECT_EQ(a->GetComponent<Mover>()->target.Get(), &b->transform().Find("mid/Deep")->sceneObject());
    Probe& p = *b->GetComponent<Probe>();
    EXPECT_EQ(p.object.Get(), a);
    // A component reference is also written as an object's id. Here "b" gives that object's Mover,
    // even though the Mover is listed after the Probe that refers to it.
    EXPECT_EQ(p.mover.Get(), b->GetComponent<Mover>());
    // The path "gun1/muzzle" starts with the instance's id in the scene and goes on with an id
    // from inside the template.
    EXPECT_EQ(p.objects[0].Get(), &gun->transform().Find("Muzzle")->sceneObject());
    EXPECT_EQ(b->GetComponent<Mover>()->target.Get(), gun);
    EXPECT_EQ(gun->name(), "Gun 1");
    EXPECT_EQ(b->transform().Find("mid")->sceneObject().name(), "mid");  // named by its id
}

// Builds three guns from one template, two through a scene and one through Instantiate, to check
// what an instance owns and what it shares.
TEST_F(SceneLoadTest, TemplateInstancesAreIndependentAndShareTheirAssets) {
    auto roots = Scene(R"({"objects": [{"template": "Gun", "id": "g1"}, {"template": "Gun", "id": "g2"}]})");
    ASSERT_TRUE(roots);
    SceneObject *g1 = (*roots)[0], *g2 = (*roots)[1];
    const Template* gun = db->Load<Template>("Gun");
    ASSERT_NE(gun, nullptr);
    SceneObject* g3 = Instantiate(world, *gun);
    ASSERT_NE(g3, nullptr);

    for (SceneObject* g : {g1, g2, g3}) {
        Mover* m = g->GetComponent<Mover>();
        // Each instance's references point into its own tree.
        EXPECT_EQ(m->target.Get(), &g->transform().Find("Muzzle")->sceneObject());
        // The template calls its root "gun", while the scene calls these instances "g1" and "g2".
        // The inner reference still finds its own root, so template ids are read separately for
        // each instance.
        EXPECT_EQ(g->GetComponent<Probe>()->object.Get(), g);
        // Compares pointers, not values: loading "Speed" again must hand back the object that the
        // instances already hold.
        EXPECT_EQ(g->GetComponent<Probe>()->variable, db->Load<TestFloat>("Speed"));
        EXPECT_EQ(g->name(), "Gun");
    }
    g1->GetComponent<Mover>()->speed = 99;
    // The write of 99 to g1 must reach neither the sibling nor the template, so both the earlier
    // g2 and g3 keep the template's 1.5.
    EXPECT_FLOAT_EQ(g2->GetComponent<Mover>()->speed, 1.5f);
    EXPECT_FLOAT_EQ(g3->GetComponent<Mover>()->speed, 1.5f);
    // The data asset is one object: a change through one instance is seen by all.
    g1->GetComponent<Probe>()->variable->Value = 3;
    EXPECT_FLOAT_EQ(g3->GetComponent<Probe>()->variable->Value, 3.0f);
}

// Follows one gun through three layers: its template says speed 1.5, the turret says 2, and the
// scene adds its own changes on top. A later layer replaces just the fields it names.
TEST_F(SceneLoadTest, OverridesApplyOutermostLast) {
    auto roots = Scene(R"({"objects": [
      {"id": "target"},
      {"template": "Turret", "id": "t", "name": "Left Turret", "tag": "Enemy",
       "transform": {"position": [5, 0, 0]},
       "overrides": {
         "gun": {"name": "Main Gun", "layer": 2, "transform": {"rotation": [0, 90, 0]},
                 "components": {"Mover": {"target": "target"}, "Probe": {"i": 4}}},
         "gun/muzzle": {"active": false, "components": {"Mover#1": {"speed": 8}}},
         ".": {"components": {"Probe": {"s": "tuned"}}}}}]})");
    ASSERT_TRUE(roots);
    SceneObject* turret = (*roots)[1];
    EXPECT_EQ(turret->name(), "Left Turret");
    EXPECT_EQ(turret->tag(), "Enemy");
    EXPECT_EQ(turret->transform().localPosition(), Vec3(5, 0, 0));
    EXPECT_EQ(turret->GetComponent<Probe>()->s, "tuned");
    // The override is keyed by the id "gun", but it also renames the object, so Find needs the new
    // name "Main Gun".
    Transform* gunT = turret->transform().Find("Main Gun");
    ASSERT_NE(gunT, nullptr);
    SceneObject& gun = gunT->sceneObject();
    EXPECT_EQ(gun.layer(), 2);
    EXPECT_TRUE(math::Approximately(gun.transform().localEulerAngles(), Vec3(0, 90, 0)) ||
                glm::length(gun.transform().localEulerAngles() - Vec3(0, 90, 0)) < 1e-3f);
    Mover& gunMover = *gun.GetComponent<Mover>();
    // The scene overrides this Mover's target and not its speed, so the turret's 2 survives
    // instead of falling back to 1.5.
    EXPECT_FLOAT_EQ(gunMover.speed, 2.0f);  // the turret's own override of its gun
    EXPECT_EQ(gunMover.target.Get(), (*roots)[0]);  // the scene's, read in the scene's ids
    EXPECT_EQ(gun.GetComponent<Probe>()->i, 4);
    EXPECT_EQ(gun.GetComponent<Probe>()->variable->name(), "Speed");  // untouched fields keep the template's
    SceneObject& muzzle = gun.transform().Find("Muzzle")->sceneObject();
    EXPECT_FALSE(muzzle.activeSelf());
    auto movers = muzzle.GetComponents<Mover>();
    // The muzzle has two Movers and "Mover#1" counts from zero, so the second goes from 7 to 8
    // while the first keeps the class default of 1.
    EXPECT_FLOAT_EQ(movers[0]->speed, 1.0f);
    EXPECT_FLOAT_EQ(movers[1]->speed, 8.0f);
    // The turret's reference into its nested gun.
    EXPECT_EQ(turret->GetComponent<Probe>()->mover.Get(), movers[0]);
}

// Each LifeLog notes its peer's label at Awake. A label from an object further down the file, such
// as a1 seeing "b", shows that fields and references were all set before the first Awake.
TEST_F(SceneLoadTest, LoadWakesObjectByObjectInFileOrderAfterEveryFieldIsSet) {
    Write("templates/Pair.json", R"({"id": "r", "components": [{"class": "LifeLog", "fields": {"label": "t1", "peer": "k"}}],
        "children": [{"id": "k", "components": [{"class": "LifeLog", "fields": {"label": "t2", "peer": "r"}}]}]})");
    auto roots = Scene(R"({"objects": [
      {"id": "a", "components": [{"class": "LifeLog", "fields": {"label": "a1", "peer": "b"}},
                                 {"class": "LifeLog", "fields": {"label": "a2"}}],
       "children": [{"id": "c", "components": [{"class": "LifeLog", "fields": {"label": "c", "peer": "a"}}]},
                    {"template": "Pair"}]},
      {"id": "off", "active": false, "components": [{"class": "LifeLog", "fields": {"label": "off"}}]},
      {"id": "b", "components": [{"class": "LifeLog", "fields": {"label": "b", "peer": "a"}}]}]})");
    ASSERT_TRUE(roots);
    // The order is depth first. Each component gets Awake and then OnEnable before the next
    // component wakes, and the nested Pair wakes in its place among the children of "a". The peer
    // "a" reads as a1, the first of the two LifeLogs there. Nothing from "off" appears, as it is
    // inactive.
    EXPECT_EQ(CallLog(), (std::vector<std::string>{
                             "a1.Awake(peer=b)", "a1.OnEnable", "a2.Awake(peer=none)", "a2.OnEnable",
                             "c.Awake(peer=a1)", "c.OnEnable", "t1.Awake(peer=t2)", "t1.OnEnable",
                             "t2.Awake(peer=t1)", "t2.OnEnable", "b.Awake(peer=a1)", "b.OnEnable"}));
    CallLog().clear();
    Frames(1);
    // Start waits for the first frame and keeps the wake order.
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"a1.Start", "a2.Start", "c.Start", "t1.Start", "t2.Start", "b.Start"}));
    CallLog().clear();
    (*roots)[1]->SetActive(true);  // the inactive object wakes when first activated
    // SetActive wakes the object within the call, with no frame in between, so off.Start is not in
    // the log yet.
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"off.Awake(peer=none)", "off.OnEnable"}));
}

TEST_F(SceneLoadTest, InstantiateBuildsTheWholeTreeBeforeWakingAndPlacesTheRoot) {
    Write("templates/Pair.json", R"({"id": "r", "name": "Pair", "transform": {"position": [0, 0, 9]},
        "components": [{"class": "LifeLog", "fields": {"label": "t1", "peer": "k"}}],
        "children": [{"id": "k", "components": [{"class": "LifeLog", "fields": {"label": "t2", "peer": "r"}}]}]})");
    const Template* pair = db->Load<Template>("Pair");
    ASSERT_NE(pair, nullptr);
    auto& parent = world.CreateObject("parent");
    // Moves the parent off the origin so that local and world positions differ in the checks
    // below.
    parent.transform().SetPosition(Vec3(10, 0, 0));

    SceneObject* local = Instantiate(world, *pair, &parent.transform());
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->transform().parent(), &parent.transform());
    EXPECT_EQ(local->transform().localPosition(), Vec3(0, 0, 9));  // the template's own pose
    // t1 already sees its child t2 at Awake, so the children and their references exist before the
    // root wakes.
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"t1.Awake(peer=t2)", "t1.OnEnable", "t2.Awake(peer=t1)", "t2.OnEnable"}));

    // This overload takes a world pose and drops the template's own. The parent's offset must not
    // be added, or x would come out as 11 instead of 1.
    SceneObject* placed = Instantiate(world, *pair, Vec3(1, 2, 3), math::Euler(0, 90, 0), &parent.transform());
    ASSERT_NE(placed, nullptr);
    EXPECT_TRUE(math::Approximately(placed->transform().position(), Vec3(1, 2, 3)));
    EXPECT_LT(math::Angle(placed->transform().rotation(), math::Euler(0, 90, 0)), 1e-3f);
    EXPECT_EQ(placed->name(), "Pair");
}

}  // namespace
