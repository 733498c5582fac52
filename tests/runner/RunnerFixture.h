#pragma once
// A world with tweens, physics, an in-memory preference store and the shell stand-in, stepped at a fixed rate, and a
// builder for a runner rig (spline, runner, guns, spray effects with paint colliders, can mount and can queue); and a
// world for a shipped scene loaded from the content folder.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/DataAssets.h"
#include "platform/content/AssetDatabase.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/motion/TweenEngine.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/AnimatorController.h"
#include "platform/render/Mesh.h"
#include "support/WorldFixture.h"

class GameController;
class GamePlayPanel;
class LevelCompletedPanel;
class PanelManager;
class StartPanel;
class UpgradePanel;
class PlayerController;
class SprayCanManager;
class SprayCanController;
namespace platform {
class BoxCollider;
class Haptics;
class ParticleSystem;
class SplineFollower;
class VirtualCamera;
}  // namespace platform

namespace runner_test {

using namespace platform;

struct RigOptions {
    int guns = 3;
    int sprayCount = 1;  // cans per load of every gun
    int effects = 3;
    int cans = 4;
    bool camera = true;
    float trackLength = 200;
};

struct Rig {
    SceneObject* track = nullptr;
    SceneObject* carrier = nullptr;  // carries the spline follower
    SplineFollower* follower = nullptr;
    SceneObject* player = nullptr;
    PlayerController* runner = nullptr;
    BoxCollider* body = nullptr;
    SceneObject* gunParent = nullptr;
    std::vector<SceneObject*> guns;
    std::vector<ParticleSystem*> effects;
    std::vector<SceneObject*> paint;
    SceneObject* mount = nullptr;
    SceneObject* managerObject = nullptr;
    SprayCanManager* manager = nullptr;
    SceneObject* queue = nullptr;
    std::vector<SceneObject*> cans;
    VirtualCamera* camera = nullptr;
    SceneObject* mergeArea = nullptr;
};

// The level flow and the panels a runner scene has: a game controller and a panel manager with the start, gameplay,
// level-completed and upgrade panels.
struct Shell {
    GameController* game = nullptr;
    PanelManager* panels = nullptr;
    StartPanel* start = nullptr;
    GamePlayPanel* gamePlay = nullptr;
    LevelCompletedPanel* completed = nullptr;
    UpgradePanel* upgrade = nullptr;
};

class RunnerTest : public testing_support::WorldTest {
protected:
    RunnerTest();

    TweenEngine& tweens;
    Haptics& haptics;
    Shell shell;
    PreferenceStore& prefs();
    float Wallet();
    // Medium pulses asked for since the start.
    int MediumPulses();

    // Steps `seconds` of frames of length dt (rounded to whole frames).
    void Seconds(float seconds, float dt = kDt);
    // One frame in which the pointer goes down at, moves to (held) or is released at screen x (y 400).
    void PointerDown(float x);
    void PointerMove(float x);
    void PointerUp(float x);

    SceneObject& Make(const std::string& name, SceneObject* parent = nullptr);
    BoxCollider& Trigger(SceneObject& o, Vec3 size = Vec3(1));

    // A runner on a straight track along +z from the origin. The rig's objects are made in one creation batch, so
    // the components wake with their fields set.
    Rig BuildRunner(const RigOptions& options = {});
    // The start panel's touch: the run begins and the gameplay panel shows. Steps the first frame if it has not been.
    void StartRun();
    // A paint collider three levels under the runner, to hand to a paint target's contact handler.
    BoxCollider& PaintOf(Rig& rig, size_t i = 0);

    std::unique_ptr<FloatVariable> playerSpeed = std::make_unique<FloatVariable>();
    std::unique_ptr<ClampVariable> limits = std::make_unique<ClampVariable>();
    std::unique_ptr<UpgradeVariable> fireRateUpgrade = std::make_unique<UpgradeVariable>();
    std::unique_ptr<FloatVariable> sessionCurrency = std::make_unique<FloatVariable>();
    std::unique_ptr<AnimatorController> recoil = AnimatorController::PushRecoil();
    std::unique_ptr<Mesh> canMesh;  // a cylinder with the squeeze blend shape

private:
    void BuildShell();
};

// A fresh world for each test with what a shipped level needs to load and run (in-memory preferences, the canvas,
// silent audio, tweens, physics) and the content database.
class ContentSceneTest : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;
    PreferenceStore store;
    std::unique_ptr<World> world;
    std::unique_ptr<AssetDatabase> db;

    void SetUp() override;
    void TearDown() override;
};

// Float comparison for values the game computes in single precision.
inline void ExpectNear(float actual, float expected, float tolerance = 1e-4f) { EXPECT_NEAR(actual, expected, tolerance); }

}  // namespace runner_test
