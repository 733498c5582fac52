/*
 * Runs the ring loop of the fill scene. Start spreads the containers along the spline and loads
 * the stored speed, which upgrades and taps then change on the containers' followers. Bought rings
 * and merged rings are both made by InstantiateRing. MergeRings picks three rings, MergeThree
 * frees their containers and flies them together, and a delayed call makes the new ring and
 * destroys the old ones. Each container's RingContainerManager records whether it is occupied and
 * by which ring, and spawning and merging both rely on it.
 */
#include "clicker/ClickerSplineManager.h"

#include <charconv>
#include <cstdio>
#include <string>

#include "clicker/ClickerDataManager.h"
#include "clicker/RingContainerManager.h"
#include "clicker/RingManager.h"
#include "clicker/SpeedUpgradeController.h"
#include "clicker/SubjectClicker.h"
#include "clicker/UpgradeRingsButtonController.h"
#include "framework/Data.h"
#include "framework/Tovik.h"
#include "framework/TutorialProgress.h"
#include "merge/HolderController.h"
#include "merge/MergeGateController.h"
#include "merge/MergeSound.h"
#include "platform/canvas/Button.h"
#include "platform/canvas/TextLabel.h"
#include "platform/canvas/UiActionRegistry.h"
#include "platform/content/Template.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/motion/SplineFollower.h"
#include "platform/motion/Tweens.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/ParticleSystem.h"
#include "ui/PlayButtonController.h"
#include "ui/TutorialPanel.h"

PR_REGISTER_COMPONENT(ClickerSplineManager);

using platform::Ref;
using platform::SceneObject;
using platform::Vec3;
namespace Tweens = platform::Tweens;
using TovikSDK::Tovik;

namespace {
// "4", "4.1": the speed as a player would write it.
std::string SpeedText(float v) {
    // %g gives at most six significant digits, so 4.1, held in a float as about 4.0999999, still
    // prints as "4.1"; such text stays well under 32 characters.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}
}  // namespace

void ClickerSplineManager::Fields(platform::FieldVisitor& f) {
    f("RingContainers", RingContainers);
    f("TapAndHoldGameObject", TapAndHoldGameObject);
    f("AddRingButton", AddRingButton);
    f("RingPrefab", RingPrefab);
    f("MergePoint", MergePoint);
    f("GhostGates", GhostGates);
    f("MergeCanvas", MergeCanvas);
}

void ClickerSplineManager::OnEnable() {
    PlayButtonController::OnPlayButtonPressed.Subscribe(this, &ClickerSplineManager::OnFillSceneDeactive);
    UpgradeRingsButtonController::OnUpgradeButtonPressed.Subscribe(this, &ClickerSplineManager::OnFillSceneActive);
    SpeedUpgradeController::OnSpeedUpgraded.Subscribe(this, &ClickerSplineManager::IncreaseRingSpeeds);
    SubjectClicker::OnUpgradeScreenOpen.Subscribe(this, &ClickerSplineManager::CloseEverythingOnScene);
}

void ClickerSplineManager::OnDisable() {
    PlayButtonController::OnPlayButtonPressed.Unsubscribe(this, &ClickerSplineManager::OnFillSceneDeactive);
    UpgradeRingsButtonController::OnUpgradeButtonPressed.Unsubscribe(this, &ClickerSplineManager::OnFillSceneActive);
    SpeedUpgradeController::OnSpeedUpgraded.Unsubscribe(this, &ClickerSplineManager::IncreaseRingSpeeds);
    SubjectClicker::OnUpgradeScreenOpen.Unsubscribe(this, &ClickerSplineManager::CloseEverythingOnScene);
}

// Yields nullptr for an index out of range, a container that is gone or one without a follower, so
// callers need a single null test.
platform::SplineFollower* ClickerSplineManager::FollowerOf(int i) const {
    SceneObject* c = i >= 0 && i < static_cast<int>(RingContainers.size()) ? RingContainers[i].Get() : nullptr;
    return c ? c->GetComponent<platform::SplineFollower>() : nullptr;
}

void ClickerSplineManager::SetAllSpeeds(float speed) {
    for (int i = 0; i < static_cast<int>(RingContainers.size()); ++i)
        if (platform::SplineFollower* f = FollowerOf(i)) f->followSpeed = speed;
}

void ClickerSplineManager::Start() {
    clickerData = Ref<ClickerDataManager>(sceneObject().GetComponent<ClickerDataManager>());
    platform::PreferenceStore& prefs = platform::Prefs::Of(world());
    // The flag is only raised here; when the tutorial has not begun it keeps the value it had.
    if (TutorialProgress::HasBegun(TutorialProgress::Read(prefs))) isFillScene = true;
    platform::Log::Info(isFillScene ? "True" : "False");
    StartRoutine(ShowTapAndHoldAtStart(3));
    for (int i = 0; i < static_cast<int>(RingContainers.size()); ++i) {
        // Containers start a tenth of the spline apart: index 3 sits at 0.3. Ten of them cover 0
        // to 0.9, while an eleventh would start at 1, the end of the path.
        if (platform::SplineFollower* f = FollowerOf(i)) f->SetPercent(static_cast<float>(i) * 0.1f);
        else if (RingContainers[i])
            platform::Log::Error("ClickerSplineManager: ring container \"" + RingContainers[i]->name() +
                                 "\" has no SplineFollower");
    }
    // With nothing stored yet the speed is 0, so the followers get no speed until an upgrade or a
    // tap.
    ringSpeed = prefs.GetFloat(Data::ringSpeed, 0);
    for (int i = 0; i < static_cast<int>(RingContainers.size()); ++i) {
        platform::Log::Info(SpeedText(ringSpeed));
        if (platform::SplineFollower* f = FollowerOf(i)) f->followSpeed = ringSpeed;
    }
}

void ClickerSplineManager::Update() {
    // Merged rings that found no free container are spawned as soon as one frees up.
    while (!pendingMergedLevels_.empty() && CheckContainerAvailability()) {
        // Oldest level first. The entry leaves the queue before the spawn, so each pass shortens
        // the queue and the loop ends.
        const int level = pendingMergedLevels_.front();
        pendingMergedLevels_.erase(pendingMergedLevels_.begin());
        SpawnMergedRing(level);
    }
}

void ClickerSplineManager::IncreaseRingSpeeds() {
    // Steps of 0.1 up to the cap: 4 becomes 4.1 and 14.95 becomes 15. What is stored is the normal
    // speed, without the tap boost, so the restore after a tap keeps the upgrade.
    ringSpeed = std::min(ringSpeed + 0.1f, kMaxRingSpeed);
    platform::Prefs::Of(world()).SetFloat(Data::ringSpeed, ringSpeed);
    SetAllSpeeds(ringSpeed);
}

void ClickerSplineManager::ClickerIncreaseRingSpeeds() {
    for (int i = 0; i < static_cast<int>(RingContainers.size()); ++i) {
        // The boost is added to ringSpeed, not to the current followSpeed, so quick taps do not
        // pile up: at a normal speed of 4, each tap gives 7.
        if (platform::SplineFollower* f = FollowerOf(i)) f->followSpeed = ringSpeed + kTapBoost;
        ActiveTrail(i, true);
    }
    platform::Log::Info("clicker");
    // The step is moved on at once, so later taps no longer match and leave the tutorial alone.
    if (TutorialProgress::Read(world()) == TutorialStep::SpeedBought) {
        TutorialProgress::Set(world(), TutorialStep::RunStarted);
        if (TutorialPanel* tutorial = TutorialPanel::instance()) tutorial->PlayButton();
    }
    Tovik::VibrateHard(world());
    // Each tap schedules its own restore; an earlier one is not cancelled.
    Tweens::DelayedCall(*this, 0.2f, [this] { RestoreRingSpeeds(); });
}

void ClickerSplineManager::RestoreRingSpeeds() {
    for (int i = 0; i < static_cast<int>(RingContainers.size()); ++i) {
        if (platform::SplineFollower* f = FollowerOf(i)) f->followSpeed = ringSpeed;
        ActiveTrail(i, false);
    }
}

platform::Routine ClickerSplineManager::ShowTapAndHoldAtStart(float time) {
    co_await platform::WaitForSeconds(time);
    if (SceneObject* o = TapAndHoldGameObject.Get()) o->SetActive(true);
}

void ClickerSplineManager::StartGame() {
    SceneObject* o = TapAndHoldGameObject.Get();
    if (o && o->transform().childCount() > 0) o->transform().GetChild(0)->sceneObject().SetActive(true);
}

// Puts a new ring into the first free container in list order. Returns nullptr, with no container
// marked as taken, when there is no free container, no template, or a needed component is missing.
SceneObject* ClickerSplineManager::InstantiateRing(int ringLevel) {
    SceneObject* container = nullptr;
    RingContainerManager* record = nullptr;
    for (const auto& r : RingContainers) {
        SceneObject* c = r.Get();
        RingContainerManager* m = c ? c->GetComponent<RingContainerManager>() : nullptr;
        if (m && m->IsAvailable) {
            container = c;
            record = m;
            break;
        }
    }
    if (!container) {
        platform::Log::Info("Cannot spawn a ring!");
        return nullptr;
    }
    if (!RingPrefab) {
        platform::Log::Error("ClickerSplineManager on \"" + sceneObject().name() + "\": no RingPrefab to spawn from");
        return nullptr;
    }
    SceneObject* ring = platform::Instantiate(world(), *RingPrefab, &container->transform());
    if (!ring) return nullptr;
    auto* gate = ring->GetComponent<MergeGateController>();
    auto* painter = ring->GetComponent<RingManager>();
    if (!gate || !painter) {
        platform::Log::Error("ClickerSplineManager: the ring template \"" + RingPrefab->name() +
                             "\" needs a MergeGateController and a RingManager; no ring spawned");
        world().Destroy(*ring);
        return nullptr;
    }
    ring->transform().SetLocalPosition(Vec3(0));
    ring->transform().SetLocalEulerAngles(Vec3(0));
    // These two fields change together: MergeRings counts a ring only when IsAvailable is false
    // and CurrentRingObject is still alive.
    record->CurrentRingObject = Ref<SceneObject>(ring);
    record->IsAvailable = false;
    gate->changedGreen = true;
    if (auto* holder = container->GetComponent<HolderController>()) holder->SetCurrentObject(ring);
    gate->ActivateGate(gate->availableVersion);
    gate->GatePlaced(container);
    painter->SetLevel(ringLevel);
    // The link back to the container is what MergeThree follows to free it.
    painter->CurrentRingContainer = Ref<SceneObject>(container);
    platform::Log::Info("A ring spawned.");
    return ring;
}

// Decides whether the add-ring button can be pressed, reading the price from the button's own
// label. A wallet of 120 and a price of "100" enable it if a container is free; with no free
// container it is disabled whatever the wallet holds.
void ClickerSplineManager::CanInstantiate() {
    platform::Button* button = AddRingButton.Get();
    if (!button) return;
    const float wallet = Data::GetWallet(platform::Prefs::Of(world()));
    platform::Transform* priceChild = button->transform().GetChild(2);
    auto* label = priceChild ? priceChild->sceneObject().GetComponentInChildren<platform::TextLabel>(true) : nullptr;
    if (!label) {
        platform::Log::Error("ClickerSplineManager: the add-ring button has no price label under its third child");
        button->SetInteractable(false);
        return;
    }
    const std::string& text = label->text();
    long long price = 0;
    // from_chars stops at the first character that cannot belong to the number, so "1.5K" gives 1
    // without an error; comparing end with the end of the text is what rejects it.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), price);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) {
        // A price that cannot be read cannot be afforded: the button stays off rather than selling for nothing.
        platform::Log::Error("ClickerSplineManager: the add-ring price \"" + text +
                             "\" is not a whole number; the button is not interactable");
        button->SetInteractable(false);
        return;
    }
    button->SetInteractable(wallet >= static_cast<float>(price) && CheckContainerAvailability());
}

// A container without a RingContainerManager counts as taken, matching the search in
// InstantiateRing.
bool ClickerSplineManager::CheckContainerAvailability() const {
    for (const auto& r : RingContainers)
        if (SceneObject* c = r.Get())
            if (auto* m = c->GetComponent<RingContainerManager>(); m && m->IsAvailable) return true;
    return false;
}

void ClickerSplineManager::AddRingVoice() { MergeSoundPlayer::Play(*this, MergeSound::addRingSound); }

void ClickerSplineManager::ActiveTrail(int i, bool isActive) {
    SceneObject* c = i >= 0 && i < static_cast<int>(RingContainers.size()) ? RingContainers[i].Get() : nullptr;
    if (!c) return;
    auto* holder = c->GetComponent<HolderController>();
    // The ring is looked for as the container's first child, and only while the holder has a
    // current gate.
    if (!holder || !holder->currentGate || c->transform().childCount() == 0) return;
    if (auto* ring = c->transform().GetChild(0)->sceneObject().GetComponent<RingManager>())
        ring->CurrentTrailActiveDeactivate(isActive);
}

// Merges at most one trio per call, from the lowest level that has three rings. With levels 1, 1,
// 2, 2, 2 the first pass finds two and drops them, and the second finds three, which become one
// ring of level 3. Levels above kMaxMergeLevel are not searched, so a merge gives level 10 at
// most.
void ClickerSplineManager::MergeRings() {
    MergeSoundPlayer::Play(*this, MergeSound::mergeSound);
    Tovik::VibrateHard(world());
    std::vector<SceneObject*> rings;
    for (const auto& r : RingContainers)
        if (SceneObject* c = r.Get())
            if (auto* m = c->GetComponent<RingContainerManager>(); m && !m->IsAvailable)
                if (SceneObject* ring = m->CurrentRingObject.Get()) rings.push_back(ring);
    if (rings.size() < 3) {
        platform::Log::Info("You don't have the rings.");
        return;
    }
    std::vector<Ref<SceneObject>> ready;
    for (lowestLevel = 1; lowestLevel <= kMaxMergeLevel; ++lowestLevel) {
        for (SceneObject* ring : rings) {
            const int level = ring->GetComponent<RingManager>()->Level;
            platform::Log::Info(std::to_string(level) + " * " + std::to_string(lowestLevel));
            if (level == lowestLevel) ready.emplace_back(ring);
            if (ready.size() == 3) {
                MergeThree(ready);
                return;
            }
        }
        // Leftover rings of this level must not be counted towards the next level's three.
        ready.clear();
    }
    platform::Log::Info("Didn't find any available rings. Lowest level: " + std::to_string(lowestLevel) +
                        " readyToMergeRings.Count: " + std::to_string(ready.size()));
}

// Expects live rings, which it uses without a null test, and lowestLevel still holding the level
// that MergeRings matched.
void ClickerSplineManager::MergeThree(const std::vector<Ref<SceneObject>>& rings) {
    const Vec3 target = MergePoint ? MergePoint->transform().position() : transform().position();
    for (const auto& r : rings) {
        SceneObject* ring = r.Get();
        auto* painter = ring->GetComponent<RingManager>();
        painter->IsMerging = true;
        painter->DestroyPaint();
        // The containers are freed now, not after the flight, so that the merged ring has a place
        // to go. Until it spawns, newly bought rings can take them, which is why
        // InstantiateMergedRing may have to queue the level.
        if (SceneObject* container = painter->CurrentRingContainer.Get())
            if (auto* m = container->GetComponent<RingContainerManager>()) {
                m->CurrentRingObject = Ref<SceneObject>();
                m->IsAvailable = true;
            }
        // Detached before the tween; as a child the ring would still be carried along the spline
        // by its container while heading for a fixed point.
        ring->transform().SetParent(nullptr, true);
        Tweens::Move(ring->transform(), target, 0.1f);
    }
    // Copied into the delayed call, because another MergeRings call during the 0.1 s flight would
    // overwrite lowestLevel.
    const int newLevel = lowestLevel + 1;
    Tweens::DelayedCall(
        *this, 0.1f,
        [this, rings, newLevel] {
            platform::Log::Info("InstantiateMergedRing level: " + std::to_string(newLevel));
            InstantiateMergedRing(newLevel);
            DestroyUsedRings(rings);
        },
        true);
}

void ClickerSplineManager::InstantiateMergedRing(int newLevel) {
    Tovik::VibrateHard(world());
    if (!SpawnMergedRing(newLevel)) {
        // Something took the freed containers during the merge: the merged ring waits rather than being lost.
        platform::Log::Error("ClickerSplineManager: no free container for the merged ring of level " +
                             std::to_string(newLevel) + "; it is spawned when a container frees up");
        pendingMergedLevels_.push_back(newLevel);
    }
}

// InstantiateRing leaves the ring at its container's origin; here it jumps to the merge point and
// glides back to local zero in 0.3 s. Tweening in local space makes it land on the container even
// while that travels along the spline. Returns false when no ring was made.
bool ClickerSplineManager::SpawnMergedRing(int newLevel) {
    SceneObject* ring = InstantiateRing(newLevel);
    if (!ring) return false;
    if (SceneObject* point = MergePoint.Get()) {
        ring->transform().SetPosition(point->transform().position());
        if (point->transform().childCount() > 0)
            if (auto* ps = point->transform().GetChild(0)->sceneObject().GetComponent<platform::ParticleSystem>())
                ps->Play();
    }
    Ref<RingManager> painter(ring->GetComponent<RingManager>());
    Tweens::LocalMove(ring->transform(), Vec3(0), 0.3f).OnComplete([painter] {
        if (RingManager* p = painter.Get()) platform::Log::Info("Merge finished. Level: " + std::to_string(p->Level));
    });
    return true;
}

void ClickerSplineManager::DestroyUsedRings(const std::vector<Ref<SceneObject>>& usedRings) {
    for (const auto& r : usedRings)
        if (SceneObject* ring = r.Get()) {
            // Stopped first, so that no tween is left driving the transform of a destroyed ring.
            Tweens::Kill(ring->transform());
            world().Destroy(*ring);
        }
}

// The ghost gates and the merge canvas are separately referenced objects, so they are switched off
// one by one before this object.
void ClickerSplineManager::CloseEverythingOnScene() {
    for (const auto& g : GhostGates)
        if (SceneObject* o = g.Get()) o->SetActive(false);
    if (SceneObject* c = MergeCanvas.Get()) c->SetActive(false);
    sceneObject().SetActive(false);
}

// Operations the scene's buttons and tap area call.
PR_REGISTER_UI_ACTION(ClickerSplineManager, CreateRingButton);
PR_REGISTER_UI_ACTION(ClickerSplineManager, MergeRings);
PR_REGISTER_UI_ACTION(ClickerSplineManager, CanInstantiate);
PR_REGISTER_UI_ACTION(ClickerSplineManager, ClickerIncreaseRingSpeeds);
PR_REGISTER_UI_ACTION(ClickerSplineManager, StartGame);
PR_REGISTER_UI_ACTION(ClickerSplineManager, AddRingVoice);
