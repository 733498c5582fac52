#pragma once
// The painting side of a ring: its look per level, its trail, and the paint blob it picks up in the brush and lets
// fall into the can below when it leaves the brush. Rings also squeeze the brush's bones as they pass.
#include <vector>

#include "merge/MergeObjectTrail.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

namespace platform {
class ParticleSystem;
class Template;
}  // namespace platform

class RingManager : public platform::Component, public MergeObjectTrail {
    PR_COMPONENT(RingManager)

public:
    static inline platform::Event<> WaitForLiquid;
    static inline platform::Event<> InitiliazeWait;

    int Level = 1;
    std::vector<platform::Ref<platform::SceneObject>> RingModels;
    const platform::Template* PaintPrefab = nullptr;
    platform::Ref<platform::SceneObject> CurrentPaint;
    platform::Ref<platform::SceneObject> PaintSpawnPoint;
    platform::Ref<platform::SceneObject> BubbleTrailParticle;
    platform::Ref<platform::ParticleSystem> PaintParticle;
    platform::Ref<platform::SceneObject> CurrentRingContainer;
    bool IsMerging = false;
    bool isFillScene = false;

    void Fields(platform::FieldVisitor& f) override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnTriggerEnter(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;

    void SetLevel(int newLevel);
    void ChangeSkin(int index);
    void EvolveRing();
    void SpawnPaint();
    void DestroyPaint();
    void CurrentTrailActiveDeactivate(bool isActive) override;
    void ActivateCollider();
    void OnFillSceneActive() { isFillScene = true; }
    void OnFillSceneDeactive() { isFillScene = false; }

private:
    void SqueezeBone(platform::SceneObject& bone);
    void DropPaint();
};
