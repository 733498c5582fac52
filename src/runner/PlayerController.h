#pragma once
// The runner: rides the level's spline, is steered by dragging, carries the gun and its spray cycle, takes what its
// body touches (gates, obstacles, zones, money, the level-end wall) and moves the camera between the merge area and
// the track. It holds the fields and events and hands the work to its parts: steering (RunnerSteering), guns and
// buffs (RunnerGuns), the spray cycle (RunnerSprayCycle), body contacts (RunnerContacts) and the views
// (RunnerViews).
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "runner/GateBuffType.h"
#include "runner/RunnerContacts.h"
#include "runner/RunnerGuns.h"
#include "runner/RunnerSprayCycle.h"
#include "runner/RunnerSteering.h"
#include "runner/RunnerViews.h"
#include "spray_cans/SprayCanShooter.h"
#include "ui/ModeSignals.h"

namespace platform {
class Collider;
class ParticleSystem;
class SceneObject;
class SplineFollower;
class Template;
class VirtualCamera;
}  // namespace platform
class ClampVariable;
class FloatVariable;
class UpgradeVariable;
class GunController;
class SprayCanManager;

class PlayerController : public platform::Component, public SprayCanShooter {
    PR_COMPONENT(PlayerController)

public:
    // Where the camera stands over the merge area and at the start of the track. The merge area lies far enough to
    // the side that no part of any track (its world labels are drawn over the fill scene's backdrop) is in view.
    static constexpr platform::Vec3 kMergeAreaCameraPosition{300.0f, 22.0f, -25.0f};
    static constexpr platform::Vec3 kTrackCameraPosition{0.0f, 7.6f, -4.0f};

    FloatVariable* playerSpeed = nullptr;
    ClampVariable* platformLimits = nullptr;
    UpgradeVariable* fireRateUpgrade = nullptr;
    float mouseStartPos = 0;
    bool isGameStarted = false;
    float currentSprayDamageValue = 0;
    platform::Ref<platform::SplineFollower> follower;
    std::vector<platform::Ref<platform::ParticleSystem>> shootParticle;
    float fireRate = 0;
    platform::Ref<platform::SceneObject> sprayCanParent;
    platform::Ref<platform::SceneObject> gunParent;
    platform::Ref<platform::SceneObject> upgradeButton;
    platform::Ref<platform::SceneObject> tutorialPanel;
    platform::Ref<platform::SceneObject> currentGun;
    int gunIndex = 0;
    int shootCount = 0;
    platform::Ref<platform::SceneObject> mergeAreaController;
    bool shootStart = false;
    platform::Ref<SprayCanManager> sprayCanManager;
    platform::Ref<platform::VirtualCamera> gamePlayCamera;
    bool gameStarted = false;
    std::vector<platform::Ref<platform::SceneObject>> bandList;
    std::vector<platform::Ref<platform::SceneObject>> speedBands;
    const platform::Template* gunUpgradeParticle = nullptr;
    bool isGameEnded = false;

    static inline platform::Event<float> OnXpUpgraded;
    static inline platform::Event<>& OnPlayButtonActive = ModeSignals::OnPlayButtonActive;
    static inline platform::Event<> OnGameEnded;
    static inline platform::Event<> OnGunUpgrade;
    static inline platform::Event<int, bool> OnGunUpgraded;

    void Fields(platform::FieldVisitor& f) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;

    void TripleGateBuff();
    void GunUpgraded();
    void SetPlayerSpeed();
    void KnockbackPlayer(float forceAmount, float time, bool isUsingSpline = true);
    void UpgradePlayer(GateBuffType buffType, float amount);
    void UpgradeSlider();
    void OnInitialLevelUpgraded();
    void GameStarted();
    void OnPlayButtonPressed();
    void OnUpgradeButtonPressed();
    void OnFireRateUpgraded();

    // The spray cycle: one shot of the loaded cans, the end of one can's shot, its way back to the queue.
    platform::Routine Shoot() override;
    platform::Routine ShootEnd(platform::Ref<platform::SceneObject> spray, int index);
    platform::Routine ResetSprayCans(platform::Ref<platform::SceneObject> sprayCan, int index);

    bool IsRunStarted() const override { return gameStarted; }

    // The runner three parent levels above a paint collider; nullptr (logged) when there is none.
    static PlayerController* FromPaintCollider(platform::Collider& paint);

    GunController* currentGunController() const;

private:
    friend class RunnerSteering;
    friend class RunnerContacts;

    void SetSpeed(float speed);
    float speed() const;

    RunnerSteering steering_{*this};
    RunnerGuns guns_{*this};
    RunnerSprayCycle sprayCycle_{*this};
    RunnerContacts contacts_{*this};
    RunnerViews views_{*this};
};
