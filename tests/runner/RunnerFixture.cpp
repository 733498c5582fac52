/*
 * Builds the worlds that the runner tests play in. The constructor sets up the shared values and a
 * shell of game controller and panels, BuildRunner then adds a complete runner on a straight
 * track, and StartRun taps the start panel. Time moves when a helper steps the world, so a test
 * decides frame by frame what has happened. Objects are made inside creation batches, which stay
 * open until the references between them are set. ContentSceneTest is separate: it prepares an
 * empty world with the systems needed to load a shipped scene.
 */
#include "runner/RunnerFixture.h"

#include <cmath>

#include "spray_cans/SprayCanController.h"
#include "spray_cans/SprayCanManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/canvas/CanvasSystem.h"
#include "platform/motion/Spline.h"
#include "platform/motion/SplineFollower.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/Prefs.h"
#include "framework/GameController.h"
#include "merge/MergeAreaController.h"
#include "platform/device/Haptics.h"
#include "platform/render/Animator.h"
#include "framework/LiquidVolume.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/VirtualCamera.h"
#include "runner/GunController.h"
#include "runner/ParticleManager.h"
#include "runner/PlayerController.h"
#include "ui/GamePlayPanel.h"
#include "ui/LevelCompletedPanel.h"
#include "ui/PanelManager.h"
#include "ui/StartPanel.h"
#include "ui/UpgradePanel.h"

namespace runner_test {

// The tween engine and the haptics are set up from the world in the initialiser list, so the world
// has to be declared before them in the class. The shell comes last because it uses the values
// named here.
RunnerTest::RunnerTest()
    : tweens(TweenEngine::Install(world)), haptics(world.EmplaceSystem<Haptics>(world, true)) {
    PhysicsWorld::Of(world);
    sessionCurrency->SetName("SessionCurrency");
    playerSpeed->SetName("PlayerSpeed");
    limits->SetName("PlatformLimits");
    // These are the sideways limits for steering; a drag of 1000 pixels ends at exactly 3 because
    // of them.
    limits->MinValue = -3;
    limits->MaxValue = 3;
    fireRateUpgrade->SetName("FireRate");
    fireRateUpgrade->UpgradeName = "FireRate";
    // One mesh serves the bodies and liquids of all cans. The fixture owns it and hands out plain
    // pointers, so it must stay alive as long as the cans do.
    canMesh = MeshBuilder::Make(MeshShape::Cylinder, {.rows = 4});
    MeshBuilder::AddSqueezeShape(*canMesh);
    BuildShell();
}

// The batch lasts until the function returns, so the panel manager has its full list of panels by
// the time it wakes up.
void RunnerTest::BuildShell() {
    World::CreationBatch batch(world);
    SceneObject& game = Make("Game");
    shell.game = &game.AddComponent<GameController>();
    shell.game->sessionCurrency = sessionCurrency.get();
    shell.game->passLevel = true;
    SceneObject& ui = Make("Canvas");
    shell.panels = &ui.AddComponent<PanelManager>();
    shell.start = &Make("StartPanel", &ui).AddComponent<StartPanel>();
    shell.gamePlay = &Make("GamePlayPanel", &ui).AddComponent<GamePlayPanel>();
    shell.completed = &Make("LevelCompletedPanel", &ui).AddComponent<LevelCompletedPanel>();
    shell.upgrade = &Make("UpgradePanel", &ui).AddComponent<UpgradePanel>();
    // The list type is spelled out because the four pointers have different types and need Panel
    // as their common one.
    for (Panel* p : std::initializer_list<Panel*>{shell.start, shell.gamePlay, shell.completed, shell.upgrade})
        shell.panels->_panels.emplace_back(p);
}

float RunnerTest::Wallet() { return prefs().GetFloat("TotalCurrency", 0); }

// Counts over the whole request list, so a test interested in one action should compare the number
// before and after it.
int RunnerTest::MediumPulses() {
    int n = 0;
    for (const auto& r : haptics.requests())
        if (r.kind == HapticRequest::Kind::Pattern && r.pattern == HapticPattern::MediumImpact) ++n;
    return n;
}

PreferenceStore& RunnerTest::prefs() { return Prefs::Of(world); }

// Rounds to the nearest whole frame instead of cutting off, since a division such as 0.35 by a
// sixtieth may land just under 21. Times between frames shift a little: 0.12 seconds at sixty
// frames a second are 7 frames.
void RunnerTest::Seconds(float seconds, float dt) { Frames(static_cast<int>(std::lround(seconds / dt)), dt); }

// The order matters: BeginFrame opens the new input frame, the event is fed into it, and the step
// lets the game see it. Each pointer helper therefore costs one frame. The height is the same in
// all three, so drags are purely horizontal.
void RunnerTest::PointerDown(float x) {
    world.input().BeginFrame();
    world.input().FeedPointerDown(Vec2(x, 400));
    world.Step(kDt);
}

void RunnerTest::PointerMove(float x) {
    world.input().BeginFrame();
    world.input().FeedPointerMove(Vec2(x, 400));
    world.Step(kDt);
}

void RunnerTest::PointerUp(float x) {
    world.input().BeginFrame();
    world.input().FeedPointerUp(Vec2(x, 400));
    world.Step(kDt);
}

SceneObject& RunnerTest::Make(const std::string& name, SceneObject* parent) {
    return world.CreateObject(name, parent ? &parent->transform() : nullptr);
}

BoxCollider& RunnerTest::Trigger(SceneObject& o, Vec3 size) {
    auto& c = o.AddComponent<BoxCollider>();
    c.SetIsTrigger(true);
    c.SetSize(size);
    return c;
}

// The batch closes as the function returns, so the components wake up fully wired and the caller
// gets a runner that has already chosen its gun. The Rig holds plain pointers to objects in the
// world and must not be used after it is gone.
Rig RunnerTest::BuildRunner(const RigOptions& opt) {
    Rig r;
    World::CreationBatch batch(world);
    r.track = &Make("Track");
    auto& spline = r.track->AddComponent<Spline>();
    // A straight track along z makes a percentage easy to turn into a position: 0.05 of 200 units
    // is z 10.
    spline.SetPoints({Vec3(0, 0, 0), Vec3(0, 0, opt.trackLength)}, false);
    r.carrier = &Make("Carrier");
    r.follower = &r.carrier->AddComponent<SplineFollower>();
    r.follower->spline = Ref<Spline>(&spline);
    r.follower->follow = false;
    // The follower moves the carrier along the track, while steering moves the player inside it.
    // This is why tests read the sideways position as a local one.
    r.player = &Make("Player", r.carrier);
    r.player->SetTag("Player");
    r.body = &Trigger(*r.player, Vec3(1, 2, 1));

    r.gunParent = &Make("Guns", r.player);
    for (int g = 0; g < opt.guns; ++g) {
        SceneObject& gun = Make("Gun " + std::to_string(g), r.gunParent);
        auto& gc = gun.AddComponent<GunController>();
        gc.sprayCount = opt.sprayCount;
        gun.AddComponent<Animator>().controller = recoil.get();
        SceneObject& wheel = Make("Wheel", &gun);
        gc.gunWheel = Ref<SceneObject>(&wheel);
        r.guns.push_back(&gun);
    }

    SceneObject& sprays = Make("Sprays", r.player);
    for (int i = 0; i < opt.effects; ++i) {
        SceneObject& effect = Make("Spray " + std::to_string(i), &sprays);
        // The length of 30 is the starting point for the range and gun level checks.
        effect.transform().SetLocalScale(Vec3(1, 1, 30));
        auto& p = effect.AddComponent<ParticleSystem>();
        p.playOnAwake = false;
        auto& pm = effect.AddComponent<ParticleManager>();
        SceneObject& paint = Make("Paint " + std::to_string(i), &effect);
        paint.SetTag("Paint");
        Trigger(paint, Vec3(1, 1, 1));
        paint.SetActive(false);
        pm.collider = Ref<SceneObject>(&paint);
        r.effects.push_back(&p);
        r.paint.push_back(&paint);
    }

    r.mount = &Make("Mount", r.player);
    r.managerObject = &Make("CanManager", r.player);
    r.queue = &Make("Queue", r.managerObject);
    for (int i = 0; i < opt.cans; ++i) {
        SceneObject& can = Make("Can " + std::to_string(i), r.queue);
        can.transform().SetLocalPosition(Vec3(static_cast<float>(i + 1), 1.6f, 0));
        auto& sc = can.AddComponent<SprayCanController>();
        sc.isGameSprayCan = true;
        sc.colors = {Color(1, 0, 0), Color(0, 1, 0), Color(0, 0, 1)};
        auto& rb = can.AddComponent<Rigidbody>();
        // Kinematic bodies are left out of gravity, so the queued cans stay where they are placed.
        rb.SetIsKinematic(true);
        SceneObject& body = Make("Body", &can);
        body.AddComponent<SkinnedMeshRenderer>().SetSharedMesh(canMesh.get());
        SceneObject& liquid = Make("Liquid", &can);
        auto& l = liquid.AddComponent<LiquidVolume>();
        l.level = 0.4f;
        liquid.AddComponent<SkinnedMeshRenderer>().SetSharedMesh(canMesh.get());
        SceneObject& text = Make("Damage", &can);
        sc.sprayCanBlend = Ref<SceneObject>(&body);
        sc.sprayCanLiquid = Ref<LiquidVolume>(&l);
        sc.damageText = Ref<SceneObject>(&text);
        r.cans.push_back(&can);
    }
    r.manager = &r.managerObject->AddComponent<SprayCanManager>();
    r.manager->sprayCanParent = Ref<SceneObject>(r.mount);
    r.manager->sprayCans = Ref<SceneObject>(r.queue);

    r.mergeArea = &Make("MergeArea");
    // Tests reach this object as child 0 of the merge area and expect it to begin switched off.
    Make("Content", r.mergeArea).SetActive(false);
    r.mergeArea->AddComponent<MergeAreaController>();

    PlayerController& pc = r.player->AddComponent<PlayerController>();
    r.runner = &pc;
    pc.playerSpeed = playerSpeed.get();
    pc.platformLimits = limits.get();
    pc.fireRateUpgrade = fireRateUpgrade.get();
    for (ParticleSystem* e : r.effects) pc.shootParticle.emplace_back(e);
    // This has to be the same mount that the can manager received above, as both refer to the
    // place where the cans are attached.
    pc.sprayCanParent = Ref<SceneObject>(r.mount);
    pc.gunParent = Ref<SceneObject>(r.gunParent);
    pc.sprayCanManager = Ref<SprayCanManager>(r.manager);
    pc.mergeAreaController = Ref<SceneObject>(r.mergeArea);
    pc.upgradeButton = Ref<SceneObject>(&Make("UpgradeButton"));
    if (opt.camera) {
        SceneObject& cam = Make("Camera");
        cam.transform().SetPosition(PlayerController::kTrackCameraPosition);
        r.camera = &cam.AddComponent<VirtualCamera>();
        // The offset equals the starting position because the player stands at the origin, so
        // following it does not move the camera at first.
        r.camera->followOffset = PlayerController::kTrackCameraPosition;
        pc.gamePlayCamera = Ref<VirtualCamera>(r.camera);
    }
    return r;
}

// The components need a first frame before the tap; a test that has already stepped one gets no
// extra. No frame follows the tap, so callers step one themselves when they need the run under
// way.
void RunnerTest::StartRun() {
    if (world.time().frameCount() == 0) Frames(1);
    shell.start->StartGameButtonClicked();
}

BoxCollider& RunnerTest::PaintOf(Rig& rig, size_t i) { return *rig.paint.at(i)->GetComponent<BoxCollider>(); }

// Each test gets a new world, and its systems are in place before a scene is loaded into it. The
// canvas system and the asset database read from the same content directory.
void ContentSceneTest::SetUp() {
    world = std::make_unique<World>();
    world->EmplaceSystem<Prefs>(store);
    world->EmplaceSystem<CanvasSystem>(PR_CONTENT_DIR);
    world->EmplaceSystem<AudioSystem>(AudioOutput::Silent);
    TweenEngine::Install(*world);
    PhysicsWorld::Of(*world);
    db = std::make_unique<AssetDatabase>(PR_CONTENT_DIR);
}

// The world goes first, while the asset database and the preference store its objects may still
// use are alive.
void ContentSceneTest::TearDown() { world.reset(); }

}  // namespace runner_test
