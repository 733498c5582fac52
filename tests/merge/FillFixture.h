#pragma once
// A small fill-scene world for tests: physics, tweens, a main camera looking along +z, a gameplay panel as the
// current panel, a scratch content folder for templates, and a record of the sounds played.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "merge/HolderController.h"
#include "merge/MergeAreaController.h"
#include "merge/MergeGateController.h"
#include "merge/MergeSound.h"
#include "platform/content/AssetDatabase.h"
#include "platform/content/Template.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/motion/TweenEngine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Camera.h"
#include "support/WorldFixture.h"
#include "ui/GamePlayPanel.h"
#include "ui/PanelManager.h"

namespace fill_test {

using platform::SceneObject;
using platform::Vec2;
using platform::Vec3;
using Version = MergeGateController::AvailableVersions;
using State = MergeGateController::CurrentStates;

// A ring: seven version models (each with an outline), a level label and a box collider on the root.
inline std::string RingTemplateText(int models = 7) {
    std::string m;
    for (int i = 0; i < models; ++i) {
        if (i) m += ",";
        m += R"({"id": "v)" + std::to_string(i) + R"(", "name": "Version )" + std::to_string(i + 1) +
             R"(", "components": [{"class": "Outline", "enabled": false, "fields": {"outlineWidth": 0}}]})";
    }
    return R"({"name": "Ring", "components": [
        {"class": "MergeGateController", "fields": {"gateModel": "model", "levelTextObject": "label"}},
        {"class": "BoxCollider", "fields": {"size": [1, 1, 0.3]}}],
      "children": [{"id": "model", "children": [)" + m + R"(]},
                   {"id": "label", "components": [{"class": "TextLabel"}]}]})";
}

struct SoundRecord {
    std::vector<MergeSound> played;
    void On(MergeSound s, SceneObject*) { played.push_back(s); }
    int Count(MergeSound s) const {
        int n = 0;
        for (MergeSound p : played) n += p == s;
        return n;
    }
};

class FillTest : public testing_support::WorldTest {
protected:
    std::filesystem::path root;
    std::unique_ptr<platform::AssetDatabase> db;
    platform::Camera* camera = nullptr;
    SoundRecord sounds;

    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string leaf = "pr_fill_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" +
                           std::to_string(::getpid());
        for (char& c : leaf)
            if (c == '/') c = '_';
        root = std::filesystem::temp_directory_path() / leaf;
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "templates");
        db = std::make_unique<platform::AssetDatabase>(root);
        platform::TweenEngine::Install(world);
        platform::PhysicsWorld::Of(world);
        SceneObject& cam = world.CreateObject("Main Camera");
        cam.SetTag("MainCamera");
        camera = &cam.AddComponent<platform::Camera>();
        SceneObject& panels = world.CreateObject("Panels");
        auto& manager = panels.AddComponent<PanelManager>();
        SceneObject& gameplay = world.CreateObject("GamePlayPanel", &panels.transform());
        manager._currentPanel = platform::Ref<Panel>(&gameplay.AddComponent<GamePlayPanel>());
        MergeSoundPlayer::OnPlayed.Subscribe(&sounds, &SoundRecord::On);
    }
    void TearDown() override {
        MergeSoundPlayer::OnPlayed.Unsubscribe(&sounds, &SoundRecord::On);
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    void WriteTemplate(const std::string& name, const std::string& text) {
        std::ofstream(root / "templates" / (name + ".json"), std::ios::binary) << text;
    }
    const platform::Template* RingTemplate(int models = 7) {
        WriteTemplate("Ring", RingTemplateText(models));
        return db->Load<platform::Template>("Ring");
    }

    platform::PreferenceStore& prefs() { return platform::Prefs::Of(world); }

    // A holder: a 2 x 2 box at `pos`, tagged "Holder".
    HolderController& MakeHolder(const std::string& name, HolderController::HolderType type, Vec3 pos,
                                 float gateScale = 1) {
        SceneObject& o = world.CreateObject(name);
        o.SetTag("Holder");
        o.transform().SetPosition(pos);
        o.AddComponent<platform::BoxCollider>().SetSize(Vec3(2, 2, 0.5f));
        auto& h = o.AddComponent<HolderController>();
        h.holderType = type;
        h.gateScale = gateScale;
        return h;
    }

    // A ring made the way the merge area makes one, seated on `holder`; settles over a few frames.
    MergeGateController& MakeRing(HolderController& holder, Version v, bool settle = true) {
        const platform::Template* tmpl = RingTemplate();
        SceneObject* o = platform::Instantiate(world, *tmpl, holder.transform().position(), platform::Quat(1, 0, 0, 0));
        auto* gate = o->GetComponent<MergeGateController>();
        gate->ActivateGate(v);
        gate->GatePlaced(&holder.sceneObject());
        if (settle) Frames(10);
        return *gate;
    }

    // The merge area with the test ring as its template (its holders are found on its first frame).
    MergeAreaController& MakeArea(int models = 7) {
        SceneObject& o = world.CreateObject("MergeArea");
        auto& area = o.AddComponent<MergeAreaController>();
        area.objectPrefab = RingTemplate(models);
        return area;
    }
    MergeGateController* RingOn(HolderController& h) {
        SceneObject* g = h.GetCurrentObject();
        return g ? g->GetComponent<MergeGateController>() : nullptr;
    }
    int Stored(const std::string& name) { return prefs().GetInt(name, 0); }

    Vec2 ScreenOf(const Vec3& world) const {
        Vec3 s = camera->WorldToScreenPoint(world);
        return Vec2(s.x, s.y);
    }
    // One frame each: the pointer goes down, moves or goes up.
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
    // Press on `from`, drag over a few frames to `to`, release there, and let the drop settle.
    void Drag(const Vec3& from, const Vec3& to, int settleFrames = 20) {
        Press(ScreenOf(from));
        for (int i = 1; i <= 4; ++i) Move(ScreenOf(from + (to - from) * (static_cast<float>(i) / 4)));
        Release(ScreenOf(to));
        Frames(settleFrames);
    }
};

}  // namespace fill_test
