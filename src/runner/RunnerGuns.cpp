/*
 * Shows the child of the gun parent chosen by gunIndex, and turns upgrades and gate buffs into
 * changes to the spray effects, the gun's animator and the preferences. An upgrade sets gunIndex
 * first; GunUpgraded then limits it, switches the gun, grows the effects and raises the events.
 * InitializeGun does similar work at creation, without the upgrade particle or OnGunUpgrade. Gate
 * buffs change the live objects, while purchases are written to the preferences.
 */
#include "runner/RunnerGuns.h"

#include <algorithm>

#include "framework/Data.h"
#include "framework/DataAssets.h"
#include "framework/TovikExtensions.h"
#include "platform/content/Template.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Animator.h"
#include "platform/render/ParticleSystem.h"
#include "runner/GunController.h"
#include "runner/PlayerController.h"

using namespace platform;

// Looked up afresh on each call, so callers get the new gun as soon as SwitchToGun has run.
GunController* RunnerGuns::current() const {
    SceneObject* gun = runner_.currentGun.Get();
    return gun ? gun->GetComponent<GunController>() : nullptr;
}

// Expects gunIndex to be in range already; both callers limit it first. A negative index would
// turn into a huge one in the cast to size_t.
void RunnerGuns::SwitchToGun() {
    PlayerController& r = runner_;
    SceneObject* guns = r.gunParent.Get();
    if (!guns) return;
    // All guns are hidden first, so it does not matter which one was showing before.
    for (Transform* child : guns->transform().children()) child->sceneObject().SetActive(false);
    Transform* gun = guns->transform().GetChild(static_cast<size_t>(r.gunIndex));
    r.currentGun = Ref<SceneObject>(gun ? &gun->sceneObject() : nullptr);
    if (r.gunIndex > 7) {
        guns->transform().SetLocalPosition(Vec3(-0.43f, 0, 0));
        if (SceneObject* mount = r.sprayCanParent.Get()) mount->transform().SetLocalPosition(Vec3(-0.43f, 1.45f, 0.4f));
    }
    if (SceneObject* g = r.currentGun.Get()) g->SetActive(true);
}

int RunnerGuns::GunCount() const {
    SceneObject* guns = runner_.gunParent.Get();
    int count = guns ? static_cast<int>(guns->transform().childCount()) : 0;
    if (count == 0) Log::Error("Runner " + runner_.sceneObject().name() + " has no guns under its gun parent");
    return count;
}

void RunnerGuns::InitializeGun() {
    PlayerController& r = runner_;
    int count = GunCount();
    if (count == 0) return;
    // The stored level is not bound to the number of guns: with 10 guns, a stored 12 becomes 9.
    // The correction stays in gunIndex and is not written back.
    if (r.gunIndex < 0 || r.gunIndex > count - 1) {
        int clamped = std::clamp(r.gunIndex, 0, count - 1);
        Log::Error("Gun index " + std::to_string(r.gunIndex) + " is past the guns of " + r.sceneObject().name() + " (" +
                   std::to_string(count) + "); using gun " + std::to_string(clamped));
        r.gunIndex = clamped;
    }
    SwitchToGun();
    float g = static_cast<float>(r.gunIndex);
    for (const auto& e : r.shootParticle) {
        ParticleSystem* effect = e.Get();
        if (!effect) continue;
        Vec3 s = effect->transform().localScale();
        // Width and height grow from the scale the effect already has, while depth is set
        // outright. Gun 3 adds 0.3 to x and y and makes z 31.5.
        effect->transform().SetLocalScale(Vec3(s.x + 0.1f * g, s.y + 0.1f * g, 30 + 0.5f * g));
    }
    if (GunController* gun = current())
        if (Animator* a = gun->animator()) Log::Info(TovikExtensions::VX_ToText(a->speed));
    Log::Info("gun" + std::to_string(r.gunIndex));
    PlayerController::OnGunUpgraded.Raise(r.gunIndex, r.gameStarted);
}

void RunnerGuns::GunUpgraded() {
    PlayerController& r = runner_;
    int count = GunCount();
    if (count == 0) return;
    if (r.gunIndex > count - 1) r.gunIndex = count - 1;
    Log::Info(std::to_string(r.gunIndex));
    SwitchToGun();
    if (r.gunUpgradeParticle && r.currentGun)
        Instantiate(r.world(), *r.gunUpgradeParticle, r.transform().position(), Quat(1, 0, 0, 0),
                    &r.currentGun.Get()->transform());
    float g = static_cast<float>(r.gunIndex);
    for (const auto& e : r.shootParticle) {
        ParticleSystem* effect = e.Get();
        if (!effect) continue;
        Vec3 s = effect->transform().localScale();
        // The growth adds up over upgrades: reaching gun 1 adds 0.1 to x and y, and then gun 2
        // adds 0.2 more. Depth returns to 30, whatever Range gates had made of it.
        effect->transform().SetLocalScale(Vec3(s.x + 0.1f * g, s.y + 0.1f * g, 30));
    }
    // Raised after the switch, so listeners that ask for the current gun find the new one.
    PlayerController::OnGunUpgraded.Raise(r.gunIndex, r.gameStarted);
    PlayerController::OnGunUpgrade.Raise();
}

// Counts up from the stored level, not from the gun in hand, and saves the result for later runs.
// If the level passes the last gun, the saved value is pulled back too.
void RunnerGuns::OnInitialLevelUpgraded() {
    PlayerController& r = runner_;
    PreferenceStore& prefs = Prefs::Of(r.world());
    int level = prefs.GetInt(Data::InitialGunLevel, 0) + 1;
    prefs.SetInt(Data::InitialGunLevel, level);
    r.gunIndex = level;
    SceneObject* guns = r.gunParent.Get();
    int last = guns ? static_cast<int>(guns->transform().childCount()) - 1 : -1;
    if (last < 0) {
        Log::Error("Runner " + r.sceneObject().name() + " has no guns under its gun parent");
        return;
    }
    if (r.gunIndex > last) {
        r.gunIndex = last;
        prefs.SetInt(Data::InitialGunLevel, last);
    }
    if (SceneObject* gun = r.currentGun.Get()) TovikExtensions::VX_Bounce(gun->transform(), Vec3(1), 0.2f, 1.1f);
    GunUpgraded();
}

// Plays the upgrade particle and a bounce on the current gun; gunIndex stays as it is.
void RunnerGuns::TripleGateBuff() {
    PlayerController& r = runner_;
    SceneObject* gun = r.currentGun.Get();
    if (!gun) return;
    if (r.gunUpgradeParticle)
        Instantiate(r.world(), *r.gunUpgradeParticle, r.transform().position(), Quat(1, 0, 0, 0), &gun->transform());
    TovikExtensions::VX_Bounce(gun->transform(), Vec3(1), 0.2f, 1.1f);
}

void RunnerGuns::UpgradePlayer(GateBuffType buffType, float amount) {
    PlayerController& r = runner_;
    switch (buffType) {
        case GateBuffType::Power: return;
        case GateBuffType::Range:
            for (const auto& e : r.shootParticle) {
                ParticleSystem* effect = e.Get();
                if (!effect) continue;
                // An amount of 10 adds 0.1 to the start speed, up to the cap of 0.5, and 1 to the
                // depth.
                effect->startSpeed = std::min(effect->startSpeed + 0.01f * amount, 0.5f);
                Vec3 s = effect->transform().localScale();
                s.z += 0.1f * amount;
                // A depth still below 25 after the buff jumps to 30.
                if (s.z < 25) s.z = 30;
                effect->transform().SetLocalScale(s);
            }
            return;
        case GateBuffType::FireRate: {
            // The rate falls as buffs come in, and subtracting a negative rate speeds the animator
            // up. The whole running total is applied each time: from rate 0 and speed 1, a gate of
            // 5 gives rate -0.2 and speed 1.2, and a second one gives -0.4 and 1.6.
            r.fireRate += -0.04f * amount;
            GunController* gun = current();
            if (Animator* a = gun ? gun->animator() : nullptr) {
                a->speed = a->speed - r.fireRate;
                // Limits the speed from above alone; a gate with a negative amount can still lower
                // it.
                if (a->speed > 9) a->speed = 9;
            }
            return;
        }
        case GateBuffType::XP: PlayerController::OnXpUpgraded.Raise(amount); return;
        default: Log::Info("No buff type found"); return;
    }
}

void RunnerGuns::OnFireRateUpgraded() {
    PlayerController& r = runner_;
    if (!r.fireRateUpgrade) {
        Log::Error("Runner " + r.sceneObject().name() + " has no fire-rate upgrade to read the level of");
        return;
    }
    PreferenceStore& prefs = Prefs::Of(r.world());
    int L = Data::GetUpgradeLevel(prefs, r.fireRateUpgrade->name());
    // Each level buys less: levels 1 to 4 give 0.08, 0.065, 0.05 and 0.035, and from level 5 on
    // the step is 0.03.
    float step = L <= 4 ? std::max(0.03f, 0.08f - 0.015f * static_cast<float>(L - 1)) : 0.03f;
    // The step is subtracted because a lower stored rate means faster shooting once a FireRate
    // gate applies it.
    prefs.SetFloat(Data::FireRate, prefs.GetFloat(Data::FireRate, 0) - step);
}
