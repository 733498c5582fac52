/*
 * Turns the runner's engine callbacks and the static events it listens to into calls on its five
 * parts, which read and write the fields kept here. Awake loads the stored gun index, lets the
 * guns part show that gun and then sets the first view; Start resets the speed asset and loads the
 * stored fire rate. Event subscriptions last from OnEnable to OnDisable. During a run Update
 * steers and scrolls the bands each frame, while body contacts change the speed through SetSpeed
 * and SetPlayerSpeed, which both end at the spline follower.
 */
#include "runner/PlayerController.h"

#include "framework/Data.h"
#include "framework/DataAssets.h"
#include "framework/TutorialProgress.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/motion/SplineFollower.h"
#include "platform/content/Template.h"
#include "platform/physics/Collider.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/VirtualCamera.h"
#include "runner/GunController.h"
#include "runner/GunLevelSliderController.h"
#include "spray_cans/SprayCanManager.h"
#include "ui/FireRateUpgradeController.h"
#include "ui/GamePlayPanel.h"
#include "ui/InitialLevelUpgradeController.h"
#include "ui/PanelManager.h"
#include "ui/PlayButtonController.h"
#include "ui/StartPanel.h"

using namespace platform;

PR_REGISTER_COMPONENT(PlayerController);

// State worked out at run time is not listed here: gunIndex and fireRate, for instance, come from
// the preferences in Awake and Start.
void PlayerController::Fields(FieldVisitor& f) {
    f("playerSpeed", playerSpeed);
    f("platformLimits", platformLimits);
    f("fireRateUpgrade", fireRateUpgrade);
    f("shootParticle", shootParticle);
    f("sprayCanParent", sprayCanParent);
    f("gunParent", gunParent);
    f("upgradeButton", upgradeButton);
    f("tutorialPanel", tutorialPanel);
    f("mergeAreaController", mergeAreaController);
    f("sprayCanManager", sprayCanManager);
    f("gamePlayCamera", gamePlayCamera);
    f("bandList", bandList);
    f("speedBands", speedBands);
    f("gunUpgradeParticle", gunUpgradeParticle);
}

// The climb stops early at a root, and the runner is looked for on the third ancestor alone, not
// on the levels between. Adding or removing a level between the runner and its paint colliders
// therefore breaks the lookup.
PlayerController* PlayerController::FromPaintCollider(Collider& paint) {
    Transform* t = &paint.transform();
    for (int i = 0; i < 3 && t; ++i) t = t->parent();
    PlayerController* runner = t ? t->sceneObject().GetComponent<PlayerController>() : nullptr;
    if (!runner) Log::Warning("Paint collider " + paint.sceneObject().name() + " has no runner three levels up");
    return runner;
}

GunController* PlayerController::currentGunController() const { return guns_.current(); }

// ---- creation ------------------------------------------------------------------------------------------------

void PlayerController::Awake() {
    // Not the flag that opens the run: Update and IsRunStarted read gameStarted.
    isGameStarted = false;
    PreferenceStore& prefs = Prefs::Of(world());
    // Has to come before InitializeGun, which picks the gun by this index and pulls it into range.
    // With nothing stored it is 0, the first gun.
    gunIndex = prefs.GetInt(Data::InitialGunLevel, 0);
    guns_.InitializeGun();
    views_.EnterFirstView(TutorialProgress::Read(prefs));
}

// These events are static and so outlive any one runner. Each line here needs its twin in
// OnDisable, or a disabled runner would go on receiving calls.
void PlayerController::OnEnable() {
    GunLevelSliderController::OnGunUpgraded.Subscribe(this, &PlayerController::UpgradeSlider);
    StartPanel::OnGameStart.Subscribe(this, &PlayerController::GameStarted);
    PlayButtonController::OnPlayButtonPressed.Subscribe(this, &PlayerController::OnPlayButtonPressed);
    ModeSignals::OnFillSceneOpened.Subscribe(this, &PlayerController::OnUpgradeButtonPressed);
    FireRateUpgradeController::OnFireRateUpgraded.Subscribe(this, &PlayerController::OnFireRateUpgraded);
    InitialLevelUpgradeController::OnInitialLevelUpgraded.Subscribe(this, &PlayerController::OnInitialLevelUpgraded);
}

void PlayerController::OnDisable() {
    GunLevelSliderController::OnGunUpgraded.Unsubscribe(this, &PlayerController::UpgradeSlider);
    StartPanel::OnGameStart.Unsubscribe(this, &PlayerController::GameStarted);
    PlayButtonController::OnPlayButtonPressed.Unsubscribe(this, &PlayerController::OnPlayButtonPressed);
    ModeSignals::OnFillSceneOpened.Unsubscribe(this, &PlayerController::OnUpgradeButtonPressed);
    FireRateUpgradeController::OnFireRateUpgraded.Unsubscribe(this, &PlayerController::OnFireRateUpgraded);
    InitialLevelUpgradeController::OnInitialLevelUpgraded.Unsubscribe(this, &PlayerController::OnInitialLevelUpgraded);
}

// The level-end contact sets this same asset to 6, so the value is put back to 5.2 before a new
// run reads it.
void PlayerController::Start() {
    if (playerSpeed) playerSpeed->Value = 5.2f;
    else Log::Warning("Runner " + sceneObject().name() + " has no playerSpeed asset");
    // Purchases subtract from the stored number, so an upgraded rate is negative, and FireRate
    // gates build on this copy. A purchase made later changes the preference but not the copy.
    fireRate = Prefs::Of(world()).GetFloat(Data::FireRate, 0);
}

// ---- guns and buffs ------------------------------------------------------------------------------------------

void PlayerController::GunUpgraded() { guns_.GunUpgraded(); }

// The index may step past the last gun here; GunUpgraded brings it back. With 10 guns, index 9
// becomes 10 and then 9 again.
void PlayerController::UpgradeSlider() {
    gunIndex += 1;
    GunUpgraded();
}

void PlayerController::OnInitialLevelUpgraded() { guns_.OnInitialLevelUpgraded(); }
void PlayerController::TripleGateBuff() { guns_.TripleGateBuff(); }
void PlayerController::UpgradePlayer(GateBuffType buffType, float amount) { guns_.UpgradePlayer(buffType, amount); }
void PlayerController::OnFireRateUpgraded() { guns_.OnFireRateUpgraded(); }

// ---- views and start -----------------------------------------------------------------------------------------

void PlayerController::OnUpgradeButtonPressed() { views_.OnUpgradeButtonPressed(); }
void PlayerController::OnPlayButtonPressed() { views_.OnPlayButtonPressed(); }
void PlayerController::GameStarted() { views_.GameStarted(); }

// ---- running -------------------------------------------------------------------------------------------------

float PlayerController::speed() const {
    SplineFollower* f = follower.Get();
    return f ? f->followSpeed : 0.0f;
}

// Without a follower the request is dropped, and speed() answers 0.
void PlayerController::SetSpeed(float s) {
    if (SplineFollower* f = follower.Get()) f->followSpeed = s;
}

// Goes back to the asset's speed, discarding whatever zones or a knockback had set. Without an
// asset the runner stops.
void PlayerController::SetPlayerSpeed() { SetSpeed(playerSpeed ? playerSpeed->Value : 0.0f); }

void PlayerController::Update() {
    if (!PanelManager::IsPanelActive<GamePlayPanel>() || !gameStarted) return;
    steering_.Steer();
    if (!shootStart) {
        // Tells the gun once, on the first running frame. The flag is set whether or not a gun is
        // found, so later frames skip this step while it stays true.
        shootStart = true;
        if (GunController* gun = currentGunController()) gun->OnSprayCanPlaced();
    }
    steering_.ScrollBands();
}

// ---- body contacts and the spray cycle -------------------------------------------------------------------------

void PlayerController::OnTriggerEnter(Collider& other) { contacts_.OnTriggerEnter(other); }
void PlayerController::OnTriggerExit(Collider& other) { contacts_.OnTriggerExit(other); }

void PlayerController::KnockbackPlayer(float forceAmount, float time, bool isUsingSpline) {
    contacts_.KnockbackPlayer(forceAmount, time, isUsingSpline);
}

Routine PlayerController::Shoot() { return sprayCycle_.Shoot(); }
// The reference arrives by value and is moved on, so the cycle gets its own handle on the can
// rather than one borrowed from the caller.
Routine PlayerController::ShootEnd(Ref<SceneObject> spray, int index) {
    return sprayCycle_.ShootEnd(std::move(spray), index);
}
Routine PlayerController::ResetSprayCans(Ref<SceneObject> sprayCan, int index) {
    return sprayCycle_.ResetSprayCans(std::move(sprayCan), index);
}
