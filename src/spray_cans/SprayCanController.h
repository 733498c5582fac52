#pragma once
// A spray can. Fill-scene cans (isGameSprayCan false) stand on the conveyor: filled at x = 0, capped and announced
// at x = -4, emptied at x = -16 and put back at x = 16. Run cans wait in the runner's queue (SprayCanManager) and
// are fired by the gun. The conveyor's beats arrive through SprayCanSignals.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

class LiquidVolume;


class SprayCanConveyor;

class SprayCanController : public platform::Component {
    PR_COMPONENT(SprayCanController)

public:
    platform::Ref<platform::SceneObject> sprayCanCover;
    platform::Ref<platform::SceneObject> sprayCanBlend;
    platform::Ref<platform::SceneObject> sprayCanCoverParticle;
    platform::Ref<platform::SceneObject> damageText;
    platform::Ref<LiquidVolume> sprayCanLiquid;
    int damageValue = 1;
    bool sprayCanFilled = false;
    bool damageAdded = false;
    bool isGameSprayCan = false;
    bool covered = false;
    std::vector<platform::Color> colors;
    float startLiqLevel = 0;
    platform::Vec3 startScale{1, 1, 1};
    platform::Ref<SprayCanConveyor> sprayCanManager;  // the conveyor, for fill-scene cans

    static inline platform::Event<int> OnDamageValueChanged;
    static inline platform::Event<> OnSprayCanCanMove;
    static inline platform::Event<platform::SceneObject*> OnCurrentFillingCupInitiliazed;

    void Fields(platform::FieldVisitor& f) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void FillTheSprayCan(float liquidFillValue, int ringLevel);
    void SprayCanMovement();
    void CheckCurrentFillingSprayCan();
    void SprayCanSetInitialPosition();
    void SprayCanCoverMovement();
    void SprayCanBlendMovement();
    void SetLiqValue();
    void ColorChange();
    void SprayCanContinuousMovement();

    // Shows the damage value on the can's label.
    void ShowDamage();
    void SetDamageTextShown(bool shown);
    float liquidLevel() const;
    void SetLiquidLevel(float level);

private:
    void TweenLiquidTo(float level, float duration, bool linear);
    bool warnedNoColors_ = false;
};
