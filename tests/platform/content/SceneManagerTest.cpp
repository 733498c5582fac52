// Scene replacement at the end of the frame, survivors, the build list and the project settings.
#include "ScratchContent.h"
#include "platform/content/SceneManager.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

using namespace content_test;

namespace {

// Asks for a scene load from its Update and notes what it sees afterwards in the same frame.
class Requester : public Component {
    PR_COMPONENT(Requester)
public:
    // An empty name means no request is made.
    std::string scene;
    int lateUpdates = 0;
    void Fields(FieldVisitor& f) override { f("scene", scene); }
    void Update() override {
        // LoadScene only notes the request, so this component can safely finish its Update. It
        // would ask again each frame, but the swap destroys it along with its scene.
        if (!scene.empty()) world().GetSystem<SceneManager>()->LoadScene(scene);
    }
    void LateUpdate() override { ++lateUpdates; }
};
// Registration lets Loader.json name the class "Requester" in its component list.
PR_REGISTER_COMPONENT(Requester);

// Sets up a small project whose scenes each hold one root, so that a root's name or a LifeLog
// label tells which scene is live.
class SceneManagerTest : public ContentTest {
protected:
    // Owned by the world. It is set at the end of SetUp and valid for the whole test.
    SceneManager* scenes = nullptr;

    void SetUp() override {
        ContentTest::SetUp();
        // "Menu" is listed but gets no file, while Unlisted.json below has a file but no listing.
        // The refusal test needs both kinds.
        Write("build.json", R"({"scenes": ["Loader", "Menu", "Level 1", "Level 2", "Broken"]})");
        Write("project.json", R"({"defaultEase": "InOutSine", "targetFrameRate": 30})");
        Write("scenes/Loader.json", R"({"objects": [{"name": "Boot", "components": [{"class": "Requester", "fields": {"scene": "Level 1"}}]}]})");
        Write("scenes/Level 1.json", R"({"objects": [{"name": "One", "components": [{"class": "LifeLog", "fields": {"label": "one"}}]}]})");
        Write("scenes/Level 2.json", R"({"objects": [{"name": "Two", "components": [{"class": "LifeLog", "fields": {"label": "two"}}]}]})");
        // The sound LifeLog stands before the unknown class "Nope", so a loader that woke
        // components as it read them would leave "half" in the log.
        Write("scenes/Broken.json", R"({"objects": [{"name": "Half", "components": [{"class": "LifeLog", "fields": {"label": "half"}}, {"class": "Nope"}]}]})");
        Write("scenes/Unlisted.json", R"({"objects": []})");
        // Comes after the files are written because the constructor reads build.json and
        // project.json.
        scenes = &world.EmplaceSystem<SceneManager>(world, *db);
    }

    // Names of the root objects in world order. Comparing the whole list also catches leftovers
    // from an earlier scene.
    std::vector<std::string> RootNames() const {
        std::vector<std::string> names;
        for (SceneObject* o : world.RootObjects()) names.push_back(o->name());
        return names;
    }
};

TEST_F(SceneManagerTest, ReadsTheBuildListAndProjectSettings) {
    EXPECT_EQ(scenes->sceneCountInBuildSettings(), 5);
    // Indices count from zero, so the third entry is 2.
    EXPECT_EQ(scenes->buildList().IndexOf("Level 1"), 2);
    EXPECT_EQ(scenes->projectSettings().defaultEase, "InOutSine");
    EXPECT_EQ(scenes->projectSettings().targetFrameRate, 30);
    EXPECT_EQ(scenes->projectSettings().targetResolution.width, 1080);  // left out: default
    EXPECT_EQ(scenes->projectSettings().targetResolution.height, 1920);
    EXPECT_EQ(scenes->defaultSceneName(), "Loader");  // none set: the first of the build list
    EXPECT_EQ(scenes->activeSceneName(), "");
}

// Uses the plain content fixture, since the build list can be read without a scene manager.
TEST_F(ContentTest, TheBuildListMarksItsLevelsOrNone) {
    Write("build.json", R"({"scenes": ["Loader", "Level 1", "Menu", "Level 2"], "levels": ["Level 1", "Level 2"]})");
    ContentErrors errors;
    std::optional<BuildList> marked = BuildList::Load(root, errors);
    // Load returns an empty optional on failure and puts the reasons in errors, which are printed
    // if this stops the test.
    ASSERT_TRUE(marked) << errors.Text();
    EXPECT_TRUE(marked->marksLevels());
    EXPECT_EQ(marked->levels(), (std::vector<std::string>{"Level 1", "Level 2"}));
    EXPECT_TRUE(marked->IsLevel("Level 2"));
    EXPECT_FALSE(marked->IsLevel("Menu"));

    // An older list without marks still loads; it marks nothing, and an empty list of marks is kept as one.
    Write("build.json", R"({"scenes": ["Loader", "Level 1"]})");
    std::optional<BuildList> old = BuildList::Load(root, errors);
    ASSERT_TRUE(old) << errors.Text();
    // A list without "levels" differs from one with an empty "levels": the first gives false here,
    // the second gives true below with no levels in it.
    EXPECT_FALSE(old->marksLevels());
    Write("build.json", R"({"scenes": ["Loader"], "levels": []})");
    std::optional<BuildList> none = BuildList::Load(root, errors);
    ASSERT_TRUE(none) << errors.Text();
    EXPECT_TRUE(none->marksLevels());
    EXPECT_TRUE(none->levels().empty());
}

TEST_F(SceneManagerTest, LoadRequestedDuringAFrameHappensAtItsEnd) {
    // LoadSceneNow swaps scenes inside the call, unlike LoadScene, which waits for the end of the
    // frame.
    ASSERT_TRUE(scenes->LoadSceneNow("Loader"));
    EXPECT_EQ(scenes->activeSceneName(), "Loader");
    Requester* boot = world.Find("Boot")->GetComponent<Requester>();
    // The Ref turns empty once its object is destroyed, so it can be tested after the swap, when
    // the raw boot pointer no longer may be used.
    Ref<SceneObject> bootRef(&boot->sceneObject());
    CallLog().clear();

    Frames(1);  // Update asks; LateUpdate still runs on the old scene; the swap comes at the end of the frame
    EXPECT_FALSE(bootRef);
    EXPECT_EQ(scenes->activeSceneName(), "Level 1");
    EXPECT_EQ(RootNames(), std::vector<std::string>{"One"});
    // The new scene is awake and enabled by the end of the swap frame, but its Start has to wait
    // for the next frame, checked below.
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"one.Awake(peer=none)", "one.OnEnable"}));
    CallLog().clear();
    Frames(1);
    EXPECT_EQ(CallLog(), std::vector<std::string>{"one.Start"});
}

// Checks the order around a swap. The old scene still gets its Start in the frame that ends it,
// and its OnDisable and OnDestroy both come before the first Awake of the new scene.
TEST_F(SceneManagerTest, OldSceneIsTornDownBeforeTheNewOneWakes) {
    ASSERT_TRUE(scenes->LoadSceneNow("Level 1"));
    CallLog().clear();
    scenes->LoadScene("Level 2");
    EXPECT_TRUE(scenes->loadPending());
    // The active name changes with the swap, not with the request.
    EXPECT_EQ(scenes->activeSceneName(), "Level 1");
    Frames(1);
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"one.Start", "one.OnDisable", "one.OnDestroy", "two.Awake(peer=none)",
                                                   "two.OnEnable"}));
    EXPECT_FALSE(scenes->loadPending());
}

TEST_F(SceneManagerTest, ObjectsMarkedToSurviveKeepTheirStateAndSubscriptions) {
    ASSERT_TRUE(scenes->LoadSceneNow("Level 1"));
    auto& keeper = world.CreateObject("Audio");
    // Only the root is marked; its child "Source" survives along with it.
    keeper.SetSurvivesLoad(true);
    auto& child = world.CreateObject("Source", &keeper.transform());
    Listener& kept = child.AddComponent<Listener>();
    // Made by code and not by the scene file, yet it goes with the old scene because it is not
    // marked.
    auto& gone = world.CreateObject("SceneListener");
    gone.AddComponent<Listener>();
    Listener::OnPing.Raise();
    EXPECT_EQ(Listener::OnPing.SubscriberCount(), 2u);

    scenes->LoadScene("Level 2");
    Frames(1);
    // The survivor keeps its place ahead of the new scene's root.
    EXPECT_EQ(RootNames(), (std::vector<std::string>{"Audio", "Two"}));
    EXPECT_EQ(Listener::OnPing.SubscriberCount(), 1u);  // the scene's listener unsubscribed on its way out
    Listener::OnPing.Raise();
    // One ping came before the load and one after, so 2 shows that the component itself was kept
    // and not rebuilt.
    EXPECT_EQ(kept.pings, 2);
    EXPECT_EQ(keeper.transform().Find("Source"), &child.transform());
    // OnPing is static and outlives the test, and a Listener leaves it in OnDisable, so the
    // survivor is destroyed here explicitly.
    world.DestroyImmediate(keeper);
}

TEST_F(SceneManagerTest, ReloadingTheActiveSceneMakesItFresh) {
    ASSERT_TRUE(scenes->LoadSceneNow("Level 1"));
    Ref<SceneObject> first(world.Find("One"));
    // Asking for the scene that is already active must not be skipped as a no-op.
    scenes->LoadScene(scenes->activeSceneName());
    Frames(1);
    // An object named "One" exists again, but the old reference is empty, so it is a new object.
    EXPECT_FALSE(first);
    ASSERT_NE(world.Find("One"), nullptr);
    EXPECT_EQ(RootNames(), std::vector<std::string>{"One"});
}

TEST_F(SceneManagerTest, BrokenSceneKeepsTheCurrentOne) {
    ASSERT_TRUE(scenes->LoadSceneNow("Level 1"));
    // Uses up one.Start, so that any entry logged after the clear could come only from the failed
    // load.
    Frames(1);
    CallLog().clear();
    scenes->LoadScene("Broken");
    Frames(1);
    EXPECT_EQ(scenes->activeSceneName(), "Level 1");
    EXPECT_EQ(RootNames(), std::vector<std::string>{"One"});
    EXPECT_TRUE(CallLog().empty());  // neither the old scene torn down nor the half-made one woken
    // The path in the message counts from zero: /objects/0/components/1 is the second component of
    // the first object.
    EXPECT_TRUE(Log::Contains(R"(scenes/Broken.json: /objects/0/components/1/class: unknown component class "Nope")"));
    EXPECT_TRUE(Log::Contains(R"(Scene "Broken" could not be loaded; the current scene stays)"));
}

// Covers two separate refusals, a name missing from the build list and a listed name without a
// file. Both return false and leave the scene alone.
TEST_F(SceneManagerTest, ScenesOutsideTheBuildListOrMissingAreRefused) {
    ASSERT_TRUE(scenes->LoadSceneNow("Level 1"));
    EXPECT_FALSE(scenes->LoadSceneNow("Unlisted"));
    EXPECT_TRUE(Log::Contains(R"(Scene "Unlisted" is not in the build list (build.json); the current scene stays)"));
    EXPECT_FALSE(scenes->LoadSceneNow("Menu"));  // listed, but there is no file
    EXPECT_TRUE(Log::Contains(R"(scenes/Menu.json: no scene named "Menu")"));
    EXPECT_EQ(scenes->activeSceneName(), "Level 1");
    EXPECT_EQ(RootNames(), std::vector<std::string>{"One"});
}

// A second request replaces the first instead of queueing behind it, so Level 2 leaves no root
// behind.
TEST_F(SceneManagerTest, LastRequestOfAFrameWins) {
    scenes->LoadScene("Level 2");
    scenes->LoadScene("Level 1");
    Frames(1);
    EXPECT_EQ(scenes->activeSceneName(), "Level 1");
    EXPECT_EQ(RootNames(), std::vector<std::string>{"One"});
}

struct LoadWatcher {
    std::vector<std::string> seen;
    std::vector<std::string> logAtRaise;
    void OnLoaded(const std::string& name) {
        seen.push_back(name);
        // Copies the log at the moment of the event; reading it after the load could not tell
        // whether the wake calls came before or after.
        logAtRaise = CallLog();
    }
};

TEST_F(SceneManagerTest, SceneLoadedEventComesAfterTheNewSceneWoke) {
    LoadWatcher w;
    SceneManager::OnSceneLoaded.Subscribe(&w, &LoadWatcher::OnLoaded);
    ASSERT_TRUE(scenes->LoadSceneNow("Level 2"));
    scenes->LoadScene("Broken");
    Frames(1);
    // The event is static and holds a subscription for a local object, so it must be removed
    // before w goes out of scope.
    SceneManager::OnSceneLoaded.Unsubscribe(&w, &LoadWatcher::OnLoaded);
    EXPECT_EQ(w.seen, std::vector<std::string>{"Level 2"});  // not for the failed load
    EXPECT_EQ(w.logAtRaise, (std::vector<std::string>{"two.Awake(peer=none)", "two.OnEnable"}));
}

// Systems hear of each scene that replaced the current one (the store waits for its writer there), before the event.
TEST_F(SceneManagerTest, SystemsHearOfEachLoadBeforeTheEvent) {
    // Within this test the local name hides the Listener component from the test classes.
    struct Listener : System {
        std::vector<std::string>* order;
        SceneManager* scenes;
        // Reads the active name inside the hook, which shows that it already names the new scene
        // when systems are told.
        void SceneLoaded(World&) override { order->push_back("system:" + scenes->activeSceneName()); }
    };
    std::vector<std::string> order;
    Listener& l = world.EmplaceSystem<Listener>();
    // EmplaceSystem builds the system without arguments, so both pointers must be set before the
    // first load calls SceneLoaded.
    l.order = &order;
    l.scenes = scenes;
    struct Watcher {
        std::vector<std::string>* order;
        void OnLoaded(const std::string& name) { order->push_back("event:" + name); }
    } w{&order};
    SceneManager::OnSceneLoaded.Subscribe(&w, &Watcher::OnLoaded);
    ASSERT_TRUE(scenes->LoadSceneNow("Level 2"));
    // A failed load must reach neither the system nor the event, so the order below holds just the
    // two entries for Level 2.
    EXPECT_FALSE(scenes->LoadSceneNow("Broken"));
    SceneManager::OnSceneLoaded.Unsubscribe(&w, &Watcher::OnLoaded);
    EXPECT_EQ(order, (std::vector<std::string>{"system:Level 2", "event:Level 2"}));
}

TEST_F(ContentTest, EmptyBuildListAllowsAnyScene) {
    Write("scenes/Free.json", R"({"objects": [{"name": "F"}]})");
    // Passes the list and settings in directly. With an empty list any scene name is allowed, and
    // there is no first entry to serve as the default scene.
    SceneManager& m = world.EmplaceSystem<SceneManager>(world, *db, BuildList(), ProjectSettings());
    EXPECT_EQ(m.sceneCountInBuildSettings(), 0);
    EXPECT_TRUE(m.LoadSceneNow("Free"));
    EXPECT_EQ(m.defaultSceneName(), "");
}

TEST_F(ContentTest, BrokenBuildListAndSettingsAreReportedAndDefaultsKept) {
    struct Case {
        const char* file;
        const char* text;
        const char* expected;
    };
    // Each row breaks one file in one way and gives the message expected for it, with the path to
    // the offending value.
    const Case cases[] = {
        {"build.json", R"({"scenes": ["A", "B", "A"]})", R"(build.json: /scenes/2: scene "A" is listed twice)"},
        {"build.json", R"({"scenes": ["A", 3]})", "build.json: /scenes/1: expected a string, got a number"},
        {"build.json", R"({"scene": []})", R"(build.json: /scene: unknown field "scene" of the build list)"},
        {"build.json", R"({"scenes": ["A"], "levels": ["B"]})", R"(build.json: /levels/0: level "B" is not one of the scenes)"},
        {"build.json", R"({"scenes": ["A"], "levels": ["A", "A"]})", R"(build.json: /levels/1: level "A" is marked twice)"},
        {"build.json", R"({"scenes": [""]})", "build.json: /scenes/0: empty scene name"},
        {"project.json", R"({"targetResolution": {"width": 0}})", "project.json: /targetResolution: width and height must be positive"},
        {"project.json", R"({"targetFrameRate": -1})", "project.json: /targetFrameRate: must be positive"},
        {"project.json", R"({"ease": "OutQuad"})", R"(project.json: /ease: unknown field "ease" of the project settings)"},
        {"project.json", R"({"targetResolution": {"w": 5}})", R"(project.json: /targetResolution/w: unknown field "w" of the project settings.targetResolution)"},
        {"project.json", "{", "project.json: line 1, column 2: malformed JSON"},
    };
    for (const Case& c : cases) {
        // Both files are reset to valid ones before the case overwrites one of them, so a row
        // cannot fail because of the row before it.
        std::filesystem::remove(root / "build.json");
        std::filesystem::remove(root / "project.json");
        Write("build.json", R"({"scenes": ["A"]})");
        Write("project.json", "{}");
        Write(c.file, c.text);
        ContentErrors errors;
        if (std::string(c.file) == "build.json") EXPECT_FALSE(BuildList::Load(root, errors)) << c.text;
        else EXPECT_FALSE(ProjectSettings::Load(root, errors)) << c.text;
        EXPECT_TRUE(errors.Contains(c.expected)) << "missing: " << c.expected << "\ngot:\n" << errors.Text();
    }
    Write("project.json", R"({"targetFrameRate": "fast"})");
    // The constructor does not fail on bad settings: it logs the error and falls back to the
    // defaults, 60 frames and "OutQuad".
    SceneManager m(world, *db);
    EXPECT_EQ(m.projectSettings().targetFrameRate, 60);
    EXPECT_EQ(m.projectSettings().defaultEase, "OutQuad");
    EXPECT_TRUE(Log::Contains("project.json: /targetFrameRate: expected an integer, got a string"));
}

}  // namespace
