#pragma once
// The first arcade-idle level of the shipped build list, loaded with physics on the gameplay panel, and helpers to
// walk its player and read its zones.
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "arcade_idle/ArcadeIdleGameController.h"
#include "arcade_idle/CollectZoneController.h"
#include "arcade_idle/GenerateZoneController.h"
#include "arcade_idle/IdlePlayerController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "ui/ShellFixture.h"

namespace arcade_test {

using platform::Vec3;

// The level scenes of the build list whose level-flow controller is the arcade-idle one, in level order.
inline std::vector<std::string> ArcadeIdleScenes() {
    std::vector<std::string> out;
    std::ifstream build(std::string(PR_CONTENT_DIR) + "/build.json");
    const nlohmann::json list = nlohmann::json::parse(build)["levels"];
    for (const auto& name : list) {
        std::ifstream scene(std::string(PR_CONTENT_DIR) + "/scenes/" + name.get<std::string>() + ".json");
        std::string text((std::istreambuf_iterator<char>(scene)), {});
        if (text.find("\"ArcadeIdleGameController\"") != std::string::npos) out.push_back(name);
    }
    return out;
}

class ArcadeIdleTest : public shell_test::ShellTest {
protected:
    bool ShippedBuildList() const override { return true; }

    void SetUp() override {
        ShellTest::SetUp();
        platform::PhysicsWorld::Of(world);
        platform::Log::StartCapture();
    }
    void TearDown() override {
        platform::Log::StopCapture();
        ShellTest::TearDown();
    }

    // The level after its first frame; `gameplay` false leaves it on its start panel (before the first win).
    void Open(bool gameplay = true, int index = 0) {
        prefs().SetFloat(Data::Version, 1);
        prefs().SetInt(Data::Tutorial, gameplay ? 1 : 0);
        const std::vector<std::string> scenes = ArcadeIdleScenes();
        ASSERT_GT(scenes.size(), static_cast<size_t>(index));
        LoadPanels(scenes[static_cast<size_t>(index)]);
        ASSERT_NE(ArcadeIdleGameController::instance(), nullptr);
    }

    ArcadeIdleGameController& game() { return *ArcadeIdleGameController::instance(); }
    IdlePlayerController& player() { return *ComponentAt<IdlePlayerController>("Player"); }
    CollectZoneController& collect(const std::string& title) { return *ComponentAt<CollectZoneController>(title + "Zone"); }
    GenerateZoneController& building(const std::string& title) { return *ComponentAt<GenerateZoneController>(title); }

    // Puts the player where it stands on the zone's trigger (or `at`), and lets physics see it.
    void StandAt(const Vec3& at) {
        player().transform().SetPosition(Vec3(at.x, 0, at.z));
        Frames(2);
    }
    void StandOn(platform::Component& zone) {
        const auto* box = zone.GetComponent<platform::Collider>();
        StandAt(box ? box->bounds().center() : zone.transform().position());
    }
    // Far from every zone, in the field's bottom-left corner.
    void StandAside() { StandAt(Vec3(-3.4f, 0, 0.6f)); }
    static std::string LogText() {
        std::string out;
        for (const std::string& line : platform::Log::Captured()) out += line + "\n";
        return out;
    }
    static bool Near(const Vec3& a, const Vec3& b, float tolerance = 1e-3f) {
        return glm::length(a - b) <= tolerance;
    }
    int Need(GenerateZoneController& b, size_t entry) { return b.neededResources[entry].need; }
    // Seconds of play in whole frames.
    void Play(float s) { Seconds(s); }
};

}  // namespace arcade_test
