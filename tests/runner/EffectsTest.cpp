// The runner levels' effects: the spray's colour sweep, the bands, the metaball feed and the camera switches.
#include "framework/ObserverManager.h"
#include "platform/core/Log.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/VirtualCamera.h"
#include "runner/BandManager.h"
#include "runner/CameraController.h"
#include "runner/MetaballParticleManager.h"
#include "runner/ParticleManager.h"
#include "runner/ReadPixels.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/NullBackend.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture2D.h"
#include "runner/RunnerFixture.h"

using namespace runner_test;

namespace {

// Steps the world and reads the values that the runner levels' visual parts hand to materials,
// particle systems and cameras. Timed changes are checked shortly before and after their moment,
// such as 0.95 s and 1.05 s around a wait of one second. Other changes are driven directly, by
// calling a step or raising a static event without running a frame. Where a component needs links
// to others when it starts, they are set inside a CreationBatch, or the component is switched off
// and on once they are in place.
TEST_F(RunnerTest, TheSweepRestsForASecondThenTurnsEveryKeyDownTheColourCircle) {
    SceneObject& o = Make("Spray");
    auto& effect = o.AddComponent<ParticleSystem>();
    auto& sweep = o.AddComponent<ParticleManager>();
    effect.Play();
    Seconds(0.95f);
    EXPECT_FALSE(effect.colorOverLifetimeEnabled);
    EXPECT_FLOAT_EQ(sweep.color1Value, 0);
    Seconds(0.1f);
    EXPECT_TRUE(Log::Contains("TaskOVer"));
    EXPECT_TRUE(effect.colorOverLifetimeEnabled);
    // Key 1 from 0: 360, 354, ..., 6, then 360 again; 0 is never used.
    sweep.color1Value = 0;
    std::vector<float> hues;
    for (int i = 0; i < 61; ++i) {
        sweep.ColorStep();
        hues.push_back(sweep.color1Value);
    }
    // Each step takes off 6, so hues[n] is 360 - 6 * n and hues[59] is 6. The next value would be
    // 0 and becomes 360 instead. A full circle is therefore 60 steps, and the 61st shows the wrap.
    EXPECT_FLOAT_EQ(hues[0], 360);
    EXPECT_FLOAT_EQ(hues[1], 354);
    EXPECT_FLOAT_EQ(hues[59], 6);
    EXPECT_FLOAT_EQ(hues[60], 360);
    EXPECT_EQ(sweep.color1, Color(1, 0, 0, 1));
    // The gradient is built from the colours before the step: five keys 0.2 apart, alpha 1 to 0.8.
    sweep.ColorStep();
    // When this step began color1 was the red of 360 degrees. The gradient takes that red and
    // color1 then moves on to 354, so the gradient trails the stored colours by one step.
    const Gradient& g = effect.colorOverLifetime;
    ASSERT_EQ(g.colorKeys.size(), 5u);
    EXPECT_FLOAT_EQ(g.colorKeys[4].time, 0.8f);
    ASSERT_EQ(g.alphaKeys.size(), 2u);
    EXPECT_FLOAT_EQ(g.alphaKeys[1].alpha, 0.8f);
    EXPECT_EQ(g.colorKeys[0].color, Color(1, 0, 0, 1));
    EXPECT_EQ(sweep.color1, ParticleManager::HueColor(354));
}

TEST_F(RunnerTest, TheSweepRunsOnlyWhileTheEffectPlays) {
    SceneObject& o = Make("Spray");
    auto& effect = o.AddComponent<ParticleSystem>();
    effect.Stop();
    auto& sweep = o.AddComponent<ParticleManager>();
    // The one second rest runs out while the effect is stopped. Five frames after Play give five
    // steps of 6, hence 30, so Play does not start another rest.
    Seconds(1.1f);
    float hue = sweep.color2Value;
    Frames(5);
    EXPECT_FLOAT_EQ(sweep.color2Value, hue);
    effect.Play();
    Frames(5);
    EXPECT_FLOAT_EQ(sweep.color2Value, hue - 30);
}

// Hues are in degrees: 360 is a full turn and gives red, and 60, halfway to green, has two full
// channels and gives yellow.
TEST(HueColor, IsFullySaturated) {
    EXPECT_EQ(ParticleManager::HueColor(360), Color(1, 0, 0, 1));
    EXPECT_EQ(ParticleManager::HueColor(120), Color(0, 1, 0, 1));
    EXPECT_EQ(ParticleManager::HueColor(240), Color(0, 0, 1, 1));
    EXPECT_EQ(ParticleManager::HueColor(60), Color(1, 1, 0, 1));
}

// The offset falls by 1 a second, 0.25 in each of these frames. 0.25 has an exact binary form, so
// adding up 400 of them brings no rounding that could shift the wrap by a frame.
TEST_F(RunnerTest, ABandReachesMinusHundredAfterHundredSecondsAndStartsOver) {
    Material stripes;  // only its texture offset matters here
    SceneObject& o = Make("Band");
    auto& band = o.AddComponent<BandManager>();
    band.BandMaterial = &stripes;
    Seconds(50, 0.25f);
    ExpectNear(stripes.mainTextureOffset().x, -50, 1e-3f);
    Seconds(50, 0.25f);
    ExpectNear(stripes.mainTextureOffset().x, -100, 1e-3f);
    Frames(1, 0.25f);
    // The wrap comes after the material is written: the frame that reaches -100.25 still shows it,
    // then the stored offset becomes 0, and the next frame shows -0.25.
    ExpectNear(band.offset(), 0, 1e-3f);  // the material kept -100.25 for that frame
    ExpectNear(stripes.mainTextureOffset().x, -100.25f, 1e-3f);
    Frames(1, 0.25f);
    ExpectNear(stripes.mainTextureOffset().x, -0.25f, 1e-3f);
}

class MetaballTest : public RunnerTest {
protected:
    void SetUp() override {
        SceneObject& o = Make("Blobs");
        effect = &o.AddComponent<ParticleSystem>();
        // With no automatic play, no emission and a lifetime of 100 s, the particle count is what
        // a test emits. The limit of 1000 leaves room for the 300 used below.
        effect->playOnAwake = false;
        effect->maxParticles = 1000;
        effect->startLifetime = 100;
        effect->emissionRate = 0;
        feed = &o.AddComponent<MetaballParticleManager>();
        feed->_particleSystem = Ref<ParticleSystem>(effect);
        // The feed was added before it had its particle system. Switching it off and on runs its
        // enabling step again, now with the link set.
        feed->SetEnabled(false);
        feed->SetEnabled(true);
    }
    // Gives each caller its own block. The array getters return pointers, so a test that reads
    // several values keeps the block in a variable for as long as it uses them.
    MaterialPropertyBlock Block() {
        MaterialPropertyBlock b;
        effect->GetPropertyBlock(b);
        return b;
    }
    ParticleSystem* effect = nullptr;
    MetaballParticleManager* feed = nullptr;
};

// The arrays have 256 places for 300 particles. Place 255 holds particle 255 and the rest are left
// out, yet the count is passed on as 300, not cut to the array size.
TEST_F(MetaballTest, ThreeHundredParticlesFillEverySlotAndPassTheirCount) {
    effect->Emit(300);
    Frames(1);
    MaterialPropertyBlock b = Block();
    EXPECT_EQ(b.GetInt("_NumParticles"), 300);
    ASSERT_NE(b.GetVectorArray("_ParticlesPos"), nullptr);
    EXPECT_EQ(b.GetVectorArray("_ParticlesPos")->size(), 256u);
    EXPECT_EQ(b.GetFloatArray("_ParticlesSize")->size(), 256u);
    const Particle& last = effect->particles()[255];
    EXPECT_EQ((*b.GetVectorArray("_ParticlesPos"))[255], Vec4(last.position, 0));
    EXPECT_FLOAT_EQ((*b.GetFloatArray("_ParticlesSize"))[255], last.size);
}

// The arrays keep their 256 places when nothing is alive, so the number in use has to be taken
// from _NumParticles and not from their size.
TEST_F(MetaballTest, NoParticlesPassACountOfZero) {
    Frames(1);
    EXPECT_EQ(Block().GetInt("_NumParticles"), 0);
    EXPECT_EQ(Block().GetVectorArray("_ParticlesPos")->size(), 256u);
}

TEST_F(MetaballTest, SwitchingTheFeedOffRemovesItsValues) {
    effect->Emit(3);
    Frames(1);
    EXPECT_TRUE(effect->hasPropertyBlock());
    feed->SetEnabled(false);
    EXPECT_FALSE(effect->hasPropertyBlock());
}

// The end of the minigame lifts CamLookPainting to 12 at once. About a second later it drops to 9
// together with MinigameCam, which leaves RunnerCam at 10 above both.
TEST_F(RunnerTest, CameraSwitchesFollowTheObserverEvents) {
    World::CreationBatch* batch = new World::CreationBatch(world);
    SceneObject& o = Make("Cameras");
    auto& cams = o.AddComponent<CameraController>();
    VirtualCamera* v[4];
    for (int i = 0; i < 4; ++i) v[i] = &Make("Cam " + std::to_string(i), &o).AddComponent<VirtualCamera>();
    cams.RunnerCam = Ref<VirtualCamera>(v[0]);
    cams.MinigameCam = Ref<VirtualCamera>(v[1]);
    cams.LevelEndCam = Ref<VirtualCamera>(v[2]);
    cams.CamLookPainting = Ref<VirtualCamera>(v[3]);
    delete batch;
    // Checked before a frame has run: the instance is already set when the batch ends.
    EXPECT_EQ(CameraController::instance(), &cams);
    Frames(1);
    ObserverManager::OnMiniGameStarted.Raise();
    EXPECT_EQ(v[1]->priority, 11);
    ObserverManager::OnLevelEndStarted.Raise();
    EXPECT_EQ(v[2]->priority, 12);
    ObserverManager::OnMiniGameEnd.Raise();
    EXPECT_EQ(v[3]->priority, 12);
    Seconds(0.9f);
    EXPECT_EQ(v[1]->priority, 11);
    Seconds(0.15f);
    EXPECT_EQ(v[1]->priority, 9);
    EXPECT_EQ(v[3]->priority, 9);
    EXPECT_EQ(v[0]->priority, 10);
    // The observer events are static and outlive the object, so a handler left behind would be
    // called on a destroyed controller by the next Raise.
    world.DestroyImmediate(o);
    ObserverManager::OnMiniGameStarted.Raise();  // nobody is left listening
}

}  // namespace

namespace {

TEST_F(RunnerTest, TheScreenGrabHappensOnceAfterTheMainCamera) {
    World::CreationBatch* batch = new World::CreationBatch(world);
    SceneObject& cam = Make("Main Camera");
    cam.SetTag("MainCamera");
    auto& main = cam.AddComponent<Camera>();
    SceneObject& other = Make("Other Camera");
    auto& second = other.AddComponent<Camera>();
    SceneObject& screen = Make("Screen");
    auto& shown = screen.AddComponent<MeshRenderer>();
    auto& grab = screen.AddComponent<ReadPixels>();
    grab.screenGrabRenderer = Ref<RenderComponent>(&shown);
    delete batch;
    Frames(1);
    ASSERT_NE(grab.destinationTexture(), nullptr);
    EXPECT_EQ(grab.destinationTexture()->width(), world.screen().width());
    EXPECT_EQ(grab.destinationTexture()->height(), world.screen().height());
    EXPECT_EQ(shown.material(0)->mainTexture(), grab.destinationTexture());
    // No renderer is added to this world, so the test raises the end of each camera itself and can
    // choose the order.
    Camera::OnEndCameraRendering.Raise(second);  // another camera does not count
    EXPECT_TRUE(grab.isPerformingScreenGrab());
    Camera::OnEndCameraRendering.Raise(main);
    EXPECT_FALSE(grab.isPerformingScreenGrab());
    EXPECT_TRUE(Log::Contains("AA"));
    // Without this the AA of the first grab would still be in the log and the last check could not
    // show that a second grab is absent.
    Log::ClearCapture();
    Camera::OnEndCameraRendering.Raise(main);
    EXPECT_FALSE(Log::Contains("AA"));
}

// The test raises no camera event here, so the renderer has to report the end of the main camera.
// One frame is enough both to set the grab up and to finish it.
TEST_F(RunnerTest, WithARendererTheGrabIsTakenInTheFirstFrame) {
    world.AddSystem(std::make_unique<Renderer>(std::make_unique<NullBackend>()));
    World::CreationBatch* batch = new World::CreationBatch(world);
    Make("Main Camera").AddComponent<Camera>().sceneObject().SetTag("MainCamera");
    auto& grab = Make("Screen").AddComponent<ReadPixels>();
    delete batch;
    Frames(1);
    EXPECT_FALSE(grab.isPerformingScreenGrab());
    EXPECT_TRUE(Log::Contains("AA"));
}

}  // namespace
