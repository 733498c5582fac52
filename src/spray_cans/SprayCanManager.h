#pragma once
// The run's can queue on the runner: the gun's loads are taken from the front, fired cans come back at the end with
// the newest damage value announced by the fill scene, and the queue's values are saved at the level end.
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Singleton.h"

namespace platform {
class RenderComponent;
}

class SprayCanShooter;
class SprayCanController;

class SprayCanManager : public platform::Singleton<SprayCanManager> {
    PR_COMPONENT(SprayCanManager)

public:
    // Announced values kept: beyond this many, entries 6 to 10 make room.
    static constexpr size_t kMaxDamageEntries = 12;

    platform::Ref<platform::RenderComponent> bandRenderer;
    platform::Ref<platform::SceneObject> sprayCanParent;
    platform::Ref<platform::SceneObject> sprayCans;
    platform::Ref<platform::SceneObject> player;
    std::vector<platform::Ref<platform::SceneObject>> sprayCanList;
    std::vector<int> damageList;

    void Fields(platform::FieldVisitor& f) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    void OnSprayCanCanPlaced(int sprayCount);
    void OnDamageTextUpgraded(int damage);
    void ResetSprayCan(platform::SceneObject& sprayCan);
    void SetSprayCansDamageText();
    void SetCurrentDamageTexts(int damage);
    void BandMove();
    void BandMoveTween(float currentOffset, float nextVal);
    void SprayCanData();
    void SetSprayCanData();

    // The runner the queue sits on; nullptr when the manager is not under one.
    SprayCanShooter* playerController() const;

private:
    void StartShot();
    int pendingRotations_ = 0;
};
