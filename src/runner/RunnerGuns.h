#pragma once
// The runner's guns and the buffs of its gates: which child of the gun parent is the current gun (with the shifted
// layout past gun 7), the spray effects' growth per gun, the upgrade paths (gun-level slider, initial-level purchase,
// triple gate) and the effect of each gate buff.
#include "runner/GateBuffType.h"

class GunController;
class PlayerController;

class RunnerGuns {
public:
    explicit RunnerGuns(PlayerController& runner) : runner_(runner) {}

    // Creation: the gun of the current index, the effects sized for it, the first OnGunUpgraded.
    void InitializeGun();
    // Every later change of gun.
    void GunUpgraded();
    void OnInitialLevelUpgraded();
    void TripleGateBuff();
    void UpgradePlayer(GateBuffType buffType, float amount);
    void OnFireRateUpgraded();

    GunController* current() const;

private:
    void SwitchToGun();
    // Children of the gun parent; 0 (logged) when there are none.
    int GunCount() const;

    PlayerController& runner_;
};
