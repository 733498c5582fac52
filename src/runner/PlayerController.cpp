#include "runner/PlayerController.h"

#include <algorithm>

#include "framework/Data.h"
#include "framework/DataAssets.h"
#include "framework/GameController.h"
#include "framework/TovikExtensions.h"
#include "framework/TutorialProgress.h"
#include "merge/MergeAreaController.h"
#include "spray_cans/SprayCanController.h"
#include "spray_cans/SprayCanManager.h"
#include "platform/content/Template.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/motion/SplineFollower.h"
#include "platform/motion/Tweens.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Material.h"
#include "platform/render/VirtualCamera.h"
#include "platform/render/Animator.h"
#include "runner/EndGameManager.h"
#include "runner/RunnerSounds.h"
#include "framework/Tovik.h"
#include "runner/GateController.h"
#include "runner/GunController.h"
#include "runner/GunLevelSliderController.h"
#include "runner/MoneyCollectableController.h"
#include "runner/ObstacleController.h"
#include "runner/ParticleManager.h"
#include "ui/FireRateUpgradeController.h"
#include "ui/GamePlayPanel.h"
#include "ui/InitialLevelUpgradeController.h"
#include "ui/PanelManager.h"
#include "ui/PlayButtonController.h"
#include "ui/StartPanel.h"
#include "ui/TutorialPanel.h"
#include "ui/UpgradePanel.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderComponent.h"
#include "platform/render/VirtualCamera.h"

using namespace platform;

PR_REGISTER_COMPONENT(PlayerController);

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

namespace {
void SetShown(const Ref<SceneObject>& o, bool shown) {
    if (SceneObject* s = o.Get()) s->SetActive(shown);
}

// Shows or hides the scene object of the scene's first panel of class T.
template <class T>
void SetPanelShown(bool shown) {
    if (T* panel = PanelManager::GetPanel<T>()) panel->sceneObject().SetActive(shown);
}

// Clamp the way the game's math does it: below min gives min, else above max gives max.
float ClampValue(float v, float min, float max) {
    if (v < min) return min;
    if (v > max) return max;
    return v;
}
}  // namespace

PlayerController* PlayerController::FromPaintCollider(Collider& paint) {
    Transform* t = &paint.transform();
    for (int i = 0; i < 3 && t; ++i) t = t->parent();
    PlayerController* runner = t ? t->sceneObject().GetComponent<PlayerController>() : nullptr;
    if (!runner) Log::Warning("Paint collider " + paint.sceneObject().name() + " has no runner three levels up");
    return runner;
}

GunController* PlayerController::currentGunController() const {
    SceneObject* gun = currentGun.Get();
    return gun ? gun->GetComponent<GunController>() : nullptr;
}

// ---- creation ------------------------------------------------------------------------------------------------

void PlayerController::Awake() {
    isGameStarted = false;
    PreferenceStore& prefs = Prefs::Of(world());
    gunIndex = prefs.GetInt(Data::InitialGunLevel, 0);
    InitializeGun();
    const TutorialStep tutorial = TutorialProgress::Read(prefs);
    if (!TutorialProgress::HasBegun(tutorial)) {
        if (PanelManager* panels = PanelManager::instance())
            panels->_startingPanel = Ref<Panel>(PanelManager::GetPanel<StartPanel>());
        if (VirtualCamera* cam = gamePlayCamera.Get()) cam->follow = Ref<Transform>(&transform());
        SetShown(upgradeButton, false);
    }
    if (tutorial > TutorialStep::FirstStart) {
        if (tutorial == TutorialStep::LevelCompleted) SetShown(tutorialPanel, true);
        MergeAreaEntry();
    }
}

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

void PlayerController::Start() {
    if (playerSpeed) playerSpeed->Value = 5.2f;
    else Log::Warning("Runner " + sceneObject().name() + " has no playerSpeed asset");
    fireRate = Prefs::Of(world()).GetFloat(Data::FireRate, 0);
}

// ---- guns ----------------------------------------------------------------------------------------------------

void PlayerController::SwitchToGun() {
    SceneObject* guns = gunParent.Get();
    if (!guns) return;
    for (Transform* child : guns->transform().children()) child->sceneObject().SetActive(false);
    Transform* gun = guns->transform().GetChild(static_cast<size_t>(gunIndex));
    currentGun = Ref<SceneObject>(gun ? &gun->sceneObject() : nullptr);
    if (gunIndex > 7) {
        guns->transform().SetLocalPosition(Vec3(-0.43f, 0, 0));
        if (SceneObject* mount = sprayCanParent.Get()) mount->transform().SetLocalPosition(Vec3(-0.43f, 1.45f, 0.4f));
    }
    SetShown(currentGun, true);
}

void PlayerController::InitializeGun() {
    SceneObject* guns = gunParent.Get();
    int count = guns ? static_cast<int>(guns->transform().childCount()) : 0;
    if (count == 0) {
        Log::Error("Runner " + sceneObject().name() + " has no guns under its gun parent");
        return;
    }
    if (gunIndex < 0 || gunIndex > count - 1) {
        int clamped = std::clamp(gunIndex, 0, count - 1);
        Log::Error("Gun index " + std::to_string(gunIndex) + " is past the guns of " + sceneObject().name() + " (" +
                   std::to_string(count) + "); using gun " + std::to_string(clamped));
        gunIndex = clamped;
    }
    SwitchToGun();
    float g = static_cast<float>(gunIndex);
    for (const auto& e : shootParticle) {
        ParticleSystem* effect = e.Get();
        if (!effect) continue;
        Vec3 s = effect->transform().localScale();
        effect->transform().SetLocalScale(Vec3(s.x + 0.1f * g, s.y + 0.1f * g, 30 + 0.5f * g));
    }
    if (GunController* gun = currentGunController())
        if (Animator* a = gun->animator()) Log::Info(TovikExtensions::VX_ToText(a->speed));
    Log::Info("gun" + std::to_string(gunIndex));
    OnGunUpgraded.Raise(gunIndex, gameStarted);
}

void PlayerController::GunUpgraded() {
    SceneObject* guns = gunParent.Get();
    int count = guns ? static_cast<int>(guns->transform().childCount()) : 0;
    if (count == 0) {
        Log::Error("Runner " + sceneObject().name() + " has no guns under its gun parent");
        return;
    }
    if (gunIndex > count - 1) gunIndex = count - 1;
    Log::Info(std::to_string(gunIndex));
    SwitchToGun();
    if (gunUpgradeParticle && currentGun)
        Instantiate(world(), *gunUpgradeParticle, transform().position(), Quat(1, 0, 0, 0),
                    &currentGun.Get()->transform());
    float g = static_cast<float>(gunIndex);
    for (const auto& e : shootParticle) {
        ParticleSystem* effect = e.Get();
        if (!effect) continue;
        Vec3 s = effect->transform().localScale();
        effect->transform().SetLocalScale(Vec3(s.x + 0.1f * g, s.y + 0.1f * g, 30));
    }
    OnGunUpgraded.Raise(gunIndex, gameStarted);
    OnGunUpgrade.Raise();
}

void PlayerController::UpgradeSlider() {
    gunIndex += 1;
    GunUpgraded();
}

void PlayerController::OnInitialLevelUpgraded() {
    PreferenceStore& prefs = Prefs::Of(world());
    int level = prefs.GetInt(Data::InitialGunLevel, 0) + 1;
    prefs.SetInt(Data::InitialGunLevel, level);
    gunIndex = level;
    SceneObject* guns = gunParent.Get();
    int last = guns ? static_cast<int>(guns->transform().childCount()) - 1 : -1;
    if (last < 0) {
        Log::Error("Runner " + sceneObject().name() + " has no guns under its gun parent");
        return;
    }
    if (gunIndex > last) {
        gunIndex = last;
        prefs.SetInt(Data::InitialGunLevel, last);
    }
    if (SceneObject* gun = currentGun.Get()) TovikExtensions::VX_Bounce(gun->transform(), Vec3(1), 0.2f, 1.1f);
    GunUpgraded();
}

void PlayerController::TripleGateBuff() {
    SceneObject* gun = currentGun.Get();
    if (!gun) return;
    if (gunUpgradeParticle)
        Instantiate(world(), *gunUpgradeParticle, transform().position(), Quat(1, 0, 0, 0), &gun->transform());
    TovikExtensions::VX_Bounce(gun->transform(), Vec3(1), 0.2f, 1.1f);
}

// ---- views and start -----------------------------------------------------------------------------------------

SceneObject* PlayerController::MergeAreaContent() const {
    SceneObject* area = mergeAreaController.Get();
    Transform* content = area ? area->transform().GetChild(0) : nullptr;
    return content ? &content->sceneObject() : nullptr;
}

void PlayerController::MergeAreaEntry() {
    if (TutorialProgress::Read(world()) <= TutorialStep::FirstStart) return;
    SetShown(upgradeButton, false);
    if (VirtualCamera* cam = gamePlayCamera.Get()) {
        cam->follow.Reset();
        cam->transform().SetPosition(kMergeAreaCameraPosition);
    }
    Tweens::DelayedCall(*this, 0.1f, [this] { MergeAreaArrival(); });
}

void PlayerController::MergeAreaArrival() {
    OnPlayButtonActive.Raise();
    SetPanelShown<UpgradePanel>(true);
    PanelManager::ShowPanel<GamePlayPanel>(false, true);
    if (SceneObject* content = MergeAreaContent()) content->SetActive(true);
    SceneObject* area = mergeAreaController.Get();
    if (auto* merge = area ? area->GetComponent<MergeAreaController>() : nullptr) merge->InsantiateHolders();
    else if (area) Log::Error("Merge area " + area->name() + " has no merge-area controller");
}

void PlayerController::OnUpgradeButtonPressed() {
    SetShown(upgradeButton, false);
    SetPanelShown<UpgradePanel>(false);
    VirtualCamera* cam = gamePlayCamera.Get();
    if (cam) cam->follow.Reset();
    SetPanelShown<StartPanel>(false);
    if (!cam) {
        MergeAreaArrival();
        return;
    }
    Tweens::Move(cam->transform(), kMergeAreaCameraPosition, 0.3f)
        .SetEase(Ease::Linear)
        .SetLink(*this)
        .OnComplete([this] { MergeAreaArrival(); });
}

void PlayerController::OnPlayButtonPressed() {
    SceneObject* tutorial = tutorialPanel.Get();
    if (tutorial && tutorial->activeSelf())
        if (TutorialPanel* t = TutorialPanel::instance()) t->Deactivate();
    if (TutorialProgress::Read(world()) == TutorialStep::SpeedBought)
        TutorialProgress::Set(world(), TutorialStep::RunStarted);
    SetPanelShown<UpgradePanel>(false);
    SetPanelShown<GamePlayPanel>(false);
    if (SceneObject* content = MergeAreaContent()) content->SetActive(false);
    auto arrive = [this] {
        SetShown(upgradeButton, true);
        SetPanelShown<UpgradePanel>(true);
        if (VirtualCamera* c = gamePlayCamera.Get()) c->follow = Ref<Transform>(&transform());
        PanelManager::ShowPanel<StartPanel>(false, true);
    };
    VirtualCamera* cam = gamePlayCamera.Get();
    if (!cam) {
        arrive();
        return;
    }
    Tweens::Move(cam->transform(), kTrackCameraPosition, 0.3f).SetEase(Ease::Linear).SetLink(*this).OnComplete(arrive);
}

void PlayerController::GameStarted() {
    if (PanelManager* panels = PanelManager::instance()) panels->isGameStarted = true;
    if (UpgradePanel* upgrades = PanelManager::GetPanel<UpgradePanel>()) upgrades->upgradeButtons = {};
    SetShown(upgradeButton, false);
    gameStarted = true;
}

// ---- running -------------------------------------------------------------------------------------------------

float PlayerController::speed() const {
    SplineFollower* f = follower.Get();
    return f ? f->followSpeed : 0.0f;
}

void PlayerController::SetSpeed(float s) {
    if (SplineFollower* f = follower.Get()) f->followSpeed = s;
}

void PlayerController::SetPlayerSpeed() { SetSpeed(playerSpeed ? playerSpeed->Value : 0.0f); }

void PlayerController::Update() {
    if (!PanelManager::IsPanelActive<GamePlayPanel>() || !gameStarted) return;
    Steer();
    if (!shootStart) {
        shootStart = true;
        if (GunController* gun = currentGunController()) gun->OnSprayCanPlaced();
    }
    ScrollBands();
}

void PlayerController::Steer() {
    if (!isGameStarted) {
        isGameStarted = true;
        Transform* parent = transform().parent();
        follower = Ref<SplineFollower>(parent ? parent->sceneObject().GetComponent<SplineFollower>() : nullptr);
        if (!follower && !warnedNoFollower_) {
            warnedNoFollower_ = true;
            Log::Error("Runner " + sceneObject().name() + " has no spline follower on its parent");
        }
        SetPlayerSpeed();
        if (SplineFollower* f = follower.Get()) f->follow = true;
    }
    const Input& in = world().input();
    float x = in.pointerPosition().x;
    if (in.GetPointerDown()) {
        mouseStartPos = x;
        return;
    }
    if (!in.GetPointer()) return;
    float dx = x - mouseStartPos;
    Vec3 p = transform().localPosition() + Vec3(1, 0, 0) * (dx / 100.0f);
    if (platformLimits) p.x = ClampValue(p.x, platformLimits->MinValue, platformLimits->MaxValue);
    transform().SetLocalPosition(p);
    mouseStartPos = x;
    GunController* gun = currentGunController();
    SceneObject* wheel = gun ? gun->gunWheel.Get() : nullptr;
    if (!wheel) return;
    float angle = ClampValue(-5.0f * dx, -45, 45) + 180;
    // The newest turn decides where the wheel goes; the one it replaces would be overwritten anyway.
    wheelTween_.Kill();
    wheelTween_ = Tweens::Rotate(wheel->transform(), Vec3(0, 0, angle), 0.4f, RotateMode::Fast);
}

void PlayerController::ScrollBands() {
    float dt = world().time().deltaTime();
    auto scroll = [dt](const std::vector<Ref<SceneObject>>& bands, size_t slot) {
        for (const auto& b : bands) {
            SceneObject* band = b.Get();
            RenderComponent* r = band ? band->GetComponent<RenderComponent>() : nullptr;
            Material* m = r ? r->material(slot) : nullptr;
            if (m) m->SetMainTextureOffset(m->mainTextureOffset() - Vec2(0, dt));
        }
    };
    scroll(bandList, 0);
    scroll(speedBands, 1);
}

// ---- body contacts -------------------------------------------------------------------------------------------

void PlayerController::OnTriggerEnter(Collider& other) {
    SceneObject& o = other.sceneObject();
    if (o.CompareTag("Collectable"))
        if (auto* money = o.GetComponent<MoneyCollectableController>()) money->MoneyCollected();
    if (o.CompareTag("Obstacle")) OnBodyObstacle(o);
    if (o.CompareTag("Gate")) {
        if (GateController* g = o.GetComponent<GateController>()) {
            if (g->IsDeactivated()) {
                TovikExtensions::VX_Print("Cannot get the gate buffs because it is deactivated before.");
            } else {
                UpgradePlayer(g->GetGateBuffType(), g->GetBuffAmount());
                g->DeactivateGate(true);
            }
        }
    }
    if (o.CompareTag("Slow")) SetSpeed(speed() - 2.5f);
    if (o.CompareTag("Speed")) SetSpeed(speed() + 2.5f);
    if (o.CompareTag("LevelEnd")) {
        if (playerSpeed) playerSpeed->Value = 6;
        SetPlayerSpeed();
        if (VirtualCamera* cam = gamePlayCamera.Get())
            Tweens::LocalRotate(cam->transform(), Vec3(25, 0, 0), 0.5f).SetEase(Ease::Linear);
    }
}

void PlayerController::OnBodyObstacle(SceneObject& other) {
    ObstacleController* o = other.GetComponent<ObstacleController>();
    if (!o) {
        Log::Warning("Obstacle " + other.name() + " has no obstacle controller");
        return;
    }
    SetSpeed(0);
    if (o->IsEndGameObstacle()) {
        // The run ends once, at the first standing block it meets; its neighbours touched in the same moment add
        // nothing.
        if (isGameEnded) return;
        isGameEnded = true;
        if (Transform* wall = other.transform().parent())
            if (auto* manager = wall->sceneObject().GetComponent<EndGameManager>())
                manager->SetHighscorePosition(transform().position().z);
        OnGameEnded.Raise();
        if (SprayCanManager* cans = sprayCanManager.Get()) cans->SprayCanData();
        RunnerSounds::Play(*this, RunnerSound::levelEndSound);
        o->EndGameOnLevelEnd();
        if (GameController* gc = GameController::instance()) gc->LevelCompleted();
        else Log::Error("The level end is not reported: the scene has no game controller");
        return;
    }
    KnockbackPlayer(1, 1, true);
    o->DecreaseHealth(1, 0);
}

void PlayerController::OnTriggerExit(Collider& other) {
    SceneObject& o = other.sceneObject();
    if (o.CompareTag("Slow") || o.CompareTag("Speed")) SetPlayerSpeed();
}

void PlayerController::KnockbackPlayer(float forceAmount, float time, bool isUsingSpline) {
    if (forceAmount >= 25) {
        TovikExtensions::VX_Print("Too much force for knockback. Setting it to 25f.");
        forceAmount = 25;
    }
    if (!isUsingSpline) {
        Tweens::MoveZ(transform(), forceAmount, time).SetRelative().OnComplete([] {
            TovikExtensions::VX_Print("Knockback done.");
        });
        return;
    }
    SplineFollower* f = follower.Get();
    if (!f) {
        Log::Warning("Runner " + sceneObject().name() + " cannot be knocked back without a spline follower");
        return;
    }
    f->followSpeed = 0;
    float p = f->percent();
    float push = forceAmount / 100.0f;
    float target = push < p ? p - push : 0.0f;
    Tweens::Float(*this, p, target, time,
                  [this](float v) {
                      if (SplineFollower* fl = follower.Get()) fl->SetPercent(v);
                  })
        .OnComplete([this] {
            SetPlayerSpeed();
            TovikExtensions::VX_Print("Knockback done.");
        });
}

void PlayerController::UpgradePlayer(GateBuffType buffType, float amount) {
    switch (buffType) {
        case GateBuffType::Power: return;
        case GateBuffType::Range:
            for (const auto& e : shootParticle) {
                ParticleSystem* effect = e.Get();
                if (!effect) continue;
                effect->startSpeed = std::min(effect->startSpeed + 0.01f * amount, 0.5f);
                Vec3 s = effect->transform().localScale();
                s.z += 0.1f * amount;
                if (s.z < 25) s.z = 30;
                effect->transform().SetLocalScale(s);
            }
            return;
        case GateBuffType::FireRate: {
            fireRate += -0.04f * amount;
            GunController* gun = currentGunController();
            if (Animator* a = gun ? gun->animator() : nullptr) {
                a->speed = a->speed - fireRate;
                if (a->speed > 9) a->speed = 9;
            }
            return;
        }
        case GateBuffType::XP: OnXpUpgraded.Raise(amount); return;
        default: Log::Info("No buff type found"); return;
    }
}

// ---- spray cycle ---------------------------------------------------------------------------------------------

Routine PlayerController::Shoot() {
    SceneObject* mount = sprayCanParent.Get();
    if (mount && mount->transform().childCount() > 0 && !isGameEnded) {
        if (GunController* gun = currentGunController())
            if (Animator* a = gun->animator()) a->SetTrigger("Push");
        int n = static_cast<int>(mount->transform().childCount());
        shootCount = n;
        if (static_cast<int>(shootParticle.size()) < n)
            Log::Error("Runner " + sceneObject().name() + " has " + std::to_string(shootParticle.size()) +
                       " spray effects for a load of " + std::to_string(n) + " cans; the extra cans fire unseen");
        for (int i = 0; i < n; ++i) {
            float fi = static_cast<float>(i);
            ParticleSystem* effect =
                i < static_cast<int>(shootParticle.size()) ? shootParticle[static_cast<size_t>(i)].Get() : nullptr;
            if (effect) {
                effect->transform().SetLocalPosition(
                    Vec3(0.7f * fi - 0.8f * static_cast<float>(n - 1), 1.5f, 0.5f * fi + 1.4f));
                effect->sceneObject().SetActive(true);
                if (auto* pm = effect->GetComponent<ParticleManager>()) SetShown(pm->collider, true);
                effect->Play();
            }
            RunnerSounds::Play(*this, RunnerSound::spraySound);
            SceneObject& can = mount->transform().GetChild(static_cast<size_t>(i))->sceneObject();
            SprayCanController* sprayCan = can.GetComponent<SprayCanController>();
            currentSprayDamageValue = static_cast<float>((sprayCan ? sprayCan->damageValue : 0) + gunIndex);
            if (sprayCan) sprayCan->SprayCanBlendMovement();
            StartRoutine(ShootEnd(Ref<SceneObject>(&can), i));
        }
    }
    co_await NextFrame();
}

Routine PlayerController::ShootEnd(Ref<SceneObject> spray, int index) {
    co_await WaitForSeconds(0.16f);
    for (const auto& e : shootParticle) {
        ParticleSystem* effect = e.Get();
        if (!effect) continue;
        effect->Stop();
        if (auto* pm = effect->GetComponent<ParticleManager>()) SetShown(pm->collider, false);
    }
    float fi = static_cast<float>(index);
    co_await WaitForSeconds(0.1f + 0.1f * fi - 0.001f * static_cast<float>(gunIndex));
    if (SceneObject* can = spray.Get()) {
        Transform& t = can->transform();
        t.SetParent(nullptr, true);
        if (auto* rb = can->GetComponent<Rigidbody>()) rb->SetIsKinematic(false);
        Vec3 target(transform().position().x - 1 + 0.3f * fi, 2, t.position().z);
        Tweens::Move(t, target, 0.2f).SetEase(Ease::Linear);
        Tweens::Rotate(t, Vec3(-200, 90, 90), 0.5f, RotateMode::Fast);
        StartRoutine(ResetSprayCans(spray, index));
    }
    co_await WaitForSeconds(0.05f * fi + std::max(0.0f, fireRate - 0.05f * static_cast<float>(gunIndex)));
    SceneObject* mount = sprayCanParent.Get();
    if (mount && mount->transform().childCount() == 0)
        if (GunController* gun = currentGunController()) gun->OnSprayCanPlaced();
}

Routine PlayerController::ResetSprayCans(Ref<SceneObject> sprayCan, int index) {
    co_await WaitForSeconds(0.5f + 0.1f * static_cast<float>(index));
    SceneObject* can = sprayCan.Get();
    if (!can) co_return;
    Ref<SprayCanManager> manager = sprayCanManager;
    Tweens::Scale(can->transform(), Vec3(0.001f), 0.3f).OnComplete([manager, sprayCan] {
        SprayCanManager* m = manager.Get();
        SceneObject* c = sprayCan.Get();
        if (m && c) m->ResetSprayCan(*c);
    });
}

void PlayerController::OnFireRateUpgraded() {
    if (!fireRateUpgrade) {
        Log::Error("Runner " + sceneObject().name() + " has no fire-rate upgrade to read the level of");
        return;
    }
    PreferenceStore& prefs = Prefs::Of(world());
    int L = prefs.GetInt(fireRateUpgrade->name() + Data::Level, 1);
    float step = L <= 4 ? std::max(0.03f, 0.08f - 0.015f * static_cast<float>(L - 1)) : 0.03f;
    prefs.SetFloat(Data::FireRate, prefs.GetFloat(Data::FireRate, 0) - step);
}
