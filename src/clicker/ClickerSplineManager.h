#pragma once
// The ring spline of the fill scene: places the ring containers along a closed spline, drives their speed (the
// stored normal speed, raised by the speed upgrade, and a short boost per tap), spawns rings into free containers
// and merges three rings of one level into one ring of the next level at the merge point.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace platform {
class Button;
class SplineFollower;
class Template;
}  // namespace platform
class ClickerDataManager;

class ClickerSplineManager : public platform::Component {
    PR_COMPONENT(ClickerSplineManager)

public:
    static constexpr float kMaxRingSpeed = 15;
    static constexpr float kTapBoost = 3;
    static constexpr int kMaxMergeLevel = 9;

    std::vector<platform::Ref<platform::SceneObject>> RingContainers;
    platform::Ref<platform::SceneObject> TapAndHoldGameObject;
    platform::Ref<platform::Button> AddRingButton;
    const platform::Template* RingPrefab = nullptr;
    platform::Ref<platform::SceneObject> MergePoint;
    std::vector<platform::Ref<platform::SceneObject>> GhostGates;
    platform::Ref<platform::SceneObject> MergeCanvas;
    float ringSpeed = 0;
    int lowestLevel = 1;
    bool isFillScene = false;
    platform::Ref<ClickerDataManager> clickerData;

    void Fields(platform::FieldVisitor& f) override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

    void OnFillSceneActive() { isFillScene = true; }
    void OnFillSceneDeactive() { isFillScene = false; }
    void IncreaseRingSpeeds();
    void ClickerIncreaseRingSpeeds();
    void RestoreRingSpeeds();
    platform::Routine ShowTapAndHoldAtStart(float time);
    void StartGame();
    void CreateRingButton() { InstantiateRing(1); }
    platform::SceneObject* InstantiateRing(int ringLevel);
    void CanInstantiate();
    bool CheckContainerAvailability() const;
    void AddRingVoice();
    void ActiveTrail(int i, bool isActive);
    void MergeRings();
    void InstantiateMergedRing(int newLevel);
    void DestroyUsedRings(const std::vector<platform::Ref<platform::SceneObject>>& usedRings);
    void CloseEverythingOnScene();

    // Merged rings still waiting for a free container (see InstantiateMergedRing).
    const std::vector<int>& pendingMergedLevels() const { return pendingMergedLevels_; }

private:
    platform::SplineFollower* FollowerOf(int i) const;
    void SetAllSpeeds(float speed);
    void MergeThree(const std::vector<platform::Ref<platform::SceneObject>>& rings);
    bool SpawnMergedRing(int newLevel);

    std::vector<int> pendingMergedLevels_;
};
