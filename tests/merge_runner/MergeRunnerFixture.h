/*
 * Builds a small scene for the merge-runner tests and drives it with simulated pointer input, one
 * event per stepped frame. SetUp writes JSON object templates into a scratch folder before the
 * asset database opens it, then installs the systems, camera and panels in the shared world. Tests
 * add holders first and a merge area after them, load templates by the name derived from type,
 * model count and label flag, and step frames so the components can start. Pointer helpers take
 * screen points, so world positions go through ScreenOf, and Drag is built from Hold, which is
 * built from Press and Move.
 */
#pragma once
// A small merge-runner world for tests: physics, tweens, haptics, a main camera looking along +z, a gameplay panel as
// the current panel, and a scratch content folder for object templates.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "framework/Data.h"
#include "merge_runner/RunnerHolderController.h"
#include "merge_runner/RunnerMergeAreaController.h"
#include "merge_runner/RunnerMergeGateController.h"
#include "platform/content/AssetDatabase.h"
#include "platform/content/Template.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/device/Haptics.h"
#include "platform/motion/TweenEngine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Camera.h"
#include "support/WorldFixture.h"
#include "ui/GamePlayPanel.h"
#include "ui/PanelManager.h"

namespace merge_runner_test {

using platform::SceneObject;
using platform::Vec2;
using platform::Vec3;
using Gate = RunnerMergeGateController;
using Version = Gate::AvailableVersions;
using State = Gate::CurrentStates;
using ObjType = Gate::ObjectTypes;
using Type = RunnerHolderController::HolderType;

// An object of `type`: `models` version models, then (unless left out) the level-text holder with its label.
inline std::string ObjectTemplateText(const std::string& type, int models = 6, bool levelText = true) {
    // Each child is appended with a trailing comma and the last comma is cut off, since JSON
    // allows none before the closing bracket. With two models and no label the list is {"id":
    // "v0"},{"id": "v1"}. It is empty only for zero models without a label, and then there is
    // nothing to cut.
    std::string c;
    for (int i = 0; i < models; ++i) c += R"({"id": "v)" + std::to_string(i) + R"("},)";
    if (levelText) c += R"({"id": "text", "children": [{"id": "label", "components": [{"class": "TextLabel"}]}]},)";
    if (!c.empty()) c.pop_back();
    return R"({"name": "Object", "components": [
        {"class": "RunnerMergeGateController", "fields": {"objectType": ")" + type + R"(", "outline": "root"}},
        {"class": "Outline", "fields": {"outlineWidth": 0}}],
      "id": "root", "children": [)" + c + "]}";
}

class MergeRunnerTest : public testing_support::WorldTest {
protected:
    // Scratch content folder of the running test; TearDown deletes it with everything in it.
    std::filesystem::path root;
    std::unique_ptr<platform::AssetDatabase> db;
    platform::Camera* camera = nullptr;
    platform::Haptics* haptics = nullptr;

    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        // Suite, test name and process id together keep test processes running at the same time
        // out of each other's folders.
        std::string leaf = "pr_mr_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" +
                           std::to_string(::getpid());
        // Parameterized tests have slashes in their names, which would turn the leaf into nested
        // directories.
        for (char& c : leaf)
            if (c == '/') c = '_';
        root = std::filesystem::temp_directory_path() / leaf;
        // A process id can come round again, so a folder left by an aborted run is emptied before
        // the templates are written.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "templates");
        WriteTemplates();
        db = std::make_unique<platform::AssetDatabase>(root);
        platform::TweenEngine::Install(world);
        platform::PhysicsWorld::Of(world);
        haptics = &world.EmplaceSystem<platform::Haptics>(world, true);
        // Set before any holder or area exists, so components that read the preference find
        // vibration enabled from their first frame.
        prefs().SetString(Data::Vibration, Data::Enabled);
        SceneObject& cam = world.CreateObject("Main Camera");
        cam.SetTag("MainCamera");
        camera = &cam.AddComponent<platform::Camera>();
        SceneObject& panels = world.CreateObject("Panels");
        auto& manager = panels.AddComponent<PanelManager>();
        SceneObject& gameplay = world.CreateObject("GamePlayPanel", &panels.transform());
        // The panel is made current by direct assignment, without going through a show call; tests
        // that need no active panel clear the same field.
        manager._currentPanel = platform::Ref<Panel>(&gameplay.AddComponent<GamePlayPanel>());
    }
    // The templates the tests use; the content folder is indexed once, on the first load.
    void WriteTemplates() {
        // Four files result: both types with six models and a label, then the first type with four
        // models, and with six but no label. Another combination needs its own line here, or
        // ObjectTemplate finds no file for it.
        for (const char* type : {"ObjectType1", "ObjectType2"}) WriteObjectTemplate(type, 6, true);
        WriteObjectTemplate("ObjectType1", 4, true);
        WriteObjectTemplate("ObjectType1", 6, false);
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload reports failure through ec instead of throwing, so a failed
        // cleanup does not fail the test.
        std::filesystem::remove_all(root, ec);
    }

    const platform::Template* ObjectTemplate(const std::string& type = "ObjectType1", int models = 6,
                                             bool levelText = true) {
        // The lookup uses the bare file stem, without the templates folder or the .json ending.
        return db->Load<platform::Template>(TemplateName(type, models, levelText));
    }
    // Writing and loading both go through this name, so they cannot drift apart. For ObjectType1,
    // 6 models and a label it gives "ObjectObjectType16t"; without the label the final t is
    // missing.
    static std::string TemplateName(const std::string& type, int models, bool levelText) {
        return "Object" + type + std::to_string(models) + (levelText ? "t" : "");
    }
    void WriteObjectTemplate(const std::string& type, int models, bool levelText) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the database reads it.
        std::ofstream(root / "templates" / (TemplateName(type, models, levelText) + ".json"), std::ios::binary)
            << ObjectTemplateText(type, models, levelText);
    }
    platform::PreferenceStore& prefs() { return platform::Prefs::Of(world); }

    // A holder: a 2 x 2 box at `pos`, tagged "Holder".
    RunnerHolderController& MakeHolder(const std::string& name, Type type, Vec3 pos, float gateScale = 1) {
        SceneObject& o = world.CreateObject(name);
        o.SetTag("Holder");
        o.transform().SetPosition(pos);
        o.AddComponent<platform::BoxCollider>().SetSize(Vec3(2, 2, 0.5f));
        auto& h = o.AddComponent<RunnerHolderController>();
        h.holderType = type;
        h.gateScale = gateScale;
        return h;
    }
    RunnerMergeAreaController& MakeArea() {
        SceneObject& o = world.CreateObject("MergeArea");
        return o.AddComponent<RunnerMergeAreaController>();
    }
    // Null means either an empty holder or an object without a gate component, so tests that
    // dereference the result must have filled the holder first.
    Gate* On(RunnerHolderController& h) {
        SceneObject* g = h.GetCurrentObject();
        return g ? g->GetComponent<Gate>() : nullptr;
    }
    // Pulses of one pattern asked for since the last ClearRequests.
    int Pulses(platform::HapticPattern p) const {
        int n = 0;
        // Comparison binds tighter than && and the assignment comes last, so each matching request
        // adds 1. The kind is tested first because requests of other kinds must not count,
        // whatever their pattern field holds.
        for (const auto& r : haptics->requests()) n += r.kind == platform::HapticRequest::Kind::Pattern && r.pattern == p;
        return n;
    }

    // Drops the depth, as the pointer works in two dimensions.
    Vec2 ScreenOf(const Vec3& w) const {
        Vec3 s = camera->WorldToScreenPoint(w);
        return Vec2(s.x, s.y);
    }
    // Press, Move and Release each take one whole frame: open the input frame, feed one event,
    // step. The event has to be fed before the step, or the components would update without it.
    void Press(Vec2 p) {
        world.input().BeginFrame();
        world.input().FeedPointerDown(p);
        world.Step(kDt);
    }
    void Move(Vec2 p) {
        world.input().BeginFrame();
        world.input().FeedPointerMove(p);
        world.Step(kDt);
    }
    void Release(Vec2 p) {
        world.input().BeginFrame();
        world.input().FeedPointerUp(p);
        world.Step(kDt);
    }
    // Press on `from` and drag over a few frames through `via` (if given) to `to`; the pointer stays down.
    void Hold(const Vec3& from, const Vec3& to, int steps = 8) {
        Press(ScreenOf(from));
        // The path is interpolated in world space and then projected. From x = -3 to x = 0 in 8
        // steps the points are -2.625, -2.25 and so on, and the last fraction is exactly 1, so the
        // pointer ends on the target.
        for (int i = 1; i <= steps; ++i) Move(ScreenOf(from + (to - from) * (static_cast<float>(i) / steps)));
    }
    // The settle frames give the drop, or a merge it causes, time to finish before the test looks
    // at the result.
    void Drag(const Vec3& from, const Vec3& to, int settle = 20) {
        Hold(from, to);
        Release(ScreenOf(to));
        Frames(settle);
    }
};

}  // namespace merge_runner_test
