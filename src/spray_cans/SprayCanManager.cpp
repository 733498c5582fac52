/*
 * Feeds the gun from a queue of cans and keeps the damage values shown on them. A load request
 * moves cans from the front of the queue to the mount, and the shot starts when the last of their
 * rotations ends; ResetSprayCan puts a can back at the end. The values live in damageList, filled
 * by announcements and by the stored values that SetSprayCanData reads. Before the run the list is
 * spread over the cans, while SetCurrentDamageTexts sets just the can at the end of the queue.
 */
#include "spray_cans/SprayCanManager.h"

#include "spray_cans/SprayCanController.h"
#include "spray_cans/SprayCanShooter.h"
#include "spray_cans/SprayCanSignals.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/motion/Tweens.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "framework/LiquidVolume.h"
#include "ui/GamePlayPanel.h"
#include "ui/PanelManager.h"
#include "platform/render/Material.h"
#include "platform/render/RenderComponent.h"

using namespace platform;

PR_REGISTER_COMPONENT(SprayCanManager);

void SprayCanManager::Fields(FieldVisitor& f) {
    f("bandRenderer", bandRenderer);
    f("sprayCanParent", sprayCanParent);
    f("sprayCans", sprayCans);
}

namespace {
SprayCanController* CanOf(Transform* t) { return t ? t->sceneObject().GetComponent<SprayCanController>() : nullptr; }
}  // namespace

void SprayCanManager::Awake() {
    if (!RegisterSingleton()) return;
    // Filled once, in queue order. Later loads and returns reorder the queue's children but not
    // this list, so an index here keeps meaning the same can.
    sprayCanList.clear();
    if (SceneObject* queue = sprayCans.Get())
        for (Transform* c : queue->transform().children()) sprayCanList.emplace_back(&c->sceneObject());
    Transform* parent = transform().parent();
    player = Ref<SceneObject>(parent ? &parent->sceneObject() : nullptr);
}

// The cans set their damage value to 1 when they are created; restoring after every creation step keeps the saved
// values.
void SprayCanManager::Start() { SetSprayCanData(); }

void SprayCanManager::OnEnable() {
    SprayCanSignals::OnGunLoadRequested.Subscribe(this, &SprayCanManager::OnSprayCanCanPlaced);
    SprayCanController::OnDamageValueChanged.Subscribe(this, &SprayCanManager::OnDamageTextUpgraded);
}

void SprayCanManager::OnDisable() {
    SprayCanSignals::OnGunLoadRequested.Unsubscribe(this, &SprayCanManager::OnSprayCanCanPlaced);
    SprayCanController::OnDamageValueChanged.Unsubscribe(this, &SprayCanManager::OnDamageTextUpgraded);
}

SprayCanShooter* SprayCanManager::playerController() const {
    SceneObject* p = player.Get();
    return p ? p->GetComponent<SprayCanShooter>() : nullptr;
}

void SprayCanManager::OnSprayCanCanPlaced(int sprayCount) {
    SceneObject* queue = sprayCans.Get();
    SceneObject* mount = sprayCanParent.Get();
    if (!queue || !mount) {
        Log::Error("Spray-can manager " + sceneObject().name() + " has no queue or no can mount");
        return;
    }
    int n = sprayCount;
    for (int i = 0; i < n; ++i) {
        Transform* can = queue->transform().GetChild(0);
        if (!can) break;  // the gun took every can in the queue
        can->SetParent(nullptr, true);
        can->SetParent(&mount->transform(), true);
        // Centres the row for the requested count: three cans get x = -0.7, 0 and 0.7, two get
        // -0.35 and 0.35.
        float x = 0.7f * static_cast<float>(i) - 0.35f * static_cast<float>(n - 1);
        Tweens::LocalMove(*can, Vec3(0.2f, 0.6f, 0.2f), 0.1f)
            .SetEase(Ease::Linear)
            .OnComplete([t = Ref<Transform>(can), x] {
                if (Transform* c = t.Get()) Tweens::LocalMove(*c, Vec3(x, 0, 0), 0.1f).SetEase(Ease::Linear);
            });
        // Counted before the tween starts, so the shot waits for each can taken. The 0.2 s
        // rotation lasts as long as the two 0.1 s moves together, and the callback that brings the
        // count to 0 fires. With no can taken, nothing fires.
        ++pendingRotations_;
        Tweens::LocalRotate(*can, Vec3(-90, -90, -90), 0.2f).SetLink(*this).OnComplete([this] {
            if (--pendingRotations_ == 0) StartShot();
        });
    }
    int j = 0;
    // The cans left close up to x = 1, 2, 3 and so on. The first two places also get a height and
    // a tilt: 1.9 and 10 degrees, then 1.7 and 6.
    for (Transform* can : queue->transform().children()) {
        float fj = static_cast<float>(j);
        Tweens::LocalMoveX(*can, fj + 1, 0.3f);
        if (j < 2) {
            Tweens::LocalMoveY(*can, 1.9f - 0.2f * fj, 0.3f);
            Tweens::LocalRotate(*can, Vec3(0, 180, 10 - 4 * fj), 0.3f);
        }
        ++j;
    }
    BandMove();
}

void SprayCanManager::StartShot() {
    SprayCanShooter* p = playerController();
    if (!p) {
        Log::Error("Spray-can manager " + sceneObject().name() + " is not under a runner");
        return;
    }
    StartRoutine(p->Shoot());
}

void SprayCanManager::BandMove() {
    RenderComponent* r = bandRenderer.Get();
    Material* m = r ? r->material(0) : nullptr;
    if (!m) return;
    float current = m->GetTextureOffset("_BaseMap").x;
    BandMoveTween(current, current - 0.2f);
}

void SprayCanManager::BandMoveTween(float currentOffset, float nextVal) {
    Ref<RenderComponent> band = bandRenderer;
    Tweens::Float(*this, currentOffset, nextVal, 0.5f, [band](float v) {
        if (RenderComponent* r = band.Get())
            if (Material* m = r->material(0)) m->SetTextureOffset("_BaseMap", Vec2(v, 0));
    }).SetEase(Ease::Linear);
}

void SprayCanManager::ResetSprayCan(SceneObject& sprayCan) {
    SceneObject* queue = sprayCans.Get();
    if (!queue) return;
    Transform& t = sprayCan.transform();
    t.SetParent(&queue->transform(), true);
    // The can must already be last in the queue here, because SetCurrentDamageTexts picks its can
    // by position. A list of fewer than two values gives 1.
    int damage = damageList.size() >= 2 ? damageList.back() : 1;
    SetCurrentDamageTexts(damage);
    t.SetLocalScale(Vec3(1));
    t.SetLocalEulerAngles(Vec3(0, 180, 0));
    if (auto* rb = sprayCan.GetComponent<Rigidbody>()) rb->SetIsKinematic(true);
    if (SprayCanController* can = sprayCan.GetComponent<SprayCanController>()) {
        if (SceneObject* body = can->sprayCanBlend.Get())
            if (auto* shapes = body->GetComponent<SkinnedMeshRenderer>()) shapes->SetBlendShapeWeight(0, 0);
        if (LiquidVolume* l = can->sprayCanLiquid.Get())
            if (auto* shapes = l->GetComponent<SkinnedMeshRenderer>()) shapes->SetBlendShapeWeight(0, 0);
    }
    // One unit behind the can before it; a can coming back to an empty queue takes the first place in line.
    size_t count = queue->transform().childCount();
    float k = 0;
    // The cast drops the fraction, so a neighbour still sliding counts as a whole place: at x =
    // 3.6 on its way to 3 it gives 3, and this can stands at 4.
    if (count >= 2) k = static_cast<float>(static_cast<int>(queue->transform().GetChild(count - 2)->localPosition().x));
    t.SetLocalPosition(Vec3(k + 1, 1.6f, 0));
    sprayCan.SetActive(true);
}

void SprayCanManager::OnDamageTextUpgraded(int damage) {
    // The size is tested before the push, so announcements can bring the list to 13 values. The
    // next one erases indices 6 to 10, leaving 8, and the push makes 9.
    if (damageList.size() > kMaxDamageEntries) damageList.erase(damageList.begin() + 6, damageList.begin() + 11);
    damageList.push_back(damage);
    // The order matters: the pass over all cans may give the last one in the queue an older value,
    // which the second call replaces with the new one.
    SetSprayCansDamageText();
    SetCurrentDamageTexts(damage);
    Log::Info("textUpgraded");
}

void SprayCanManager::SetSprayCansDamageText() {
    SprayCanShooter* p = playerController();
    if (!p || p->IsRunStarted() || !PanelManager::IsPanelActive<GamePlayPanel>() || damageList.empty()) return;
    int count = static_cast<int>(damageList.size());
    for (size_t i = 0; i < sprayCanList.size(); ++i) {
        SceneObject* o = sprayCanList[i].Get();
        SprayCanController* can = o ? o->GetComponent<SprayCanController>() : nullptr;
        if (!can) continue;
        // Values go out by position, and cans beyond the end of the list get a random one from it.
        // The return on an empty list keeps count - 1 from going negative.
        int v = i < damageList.size() ? damageList[i]
                                      : damageList[static_cast<size_t>(world().random().Range(0, count - 1))];
        can->damageValue = v;
        can->ShowDamage();
        can->ColorChange();
    }
}

void SprayCanManager::SetCurrentDamageTexts(int damage) {
    // Finds the queue as the manager's first child, not through sprayCans, so that child order has
    // to hold. An empty queue changes nothing.
    Transform* queue = transform().GetChild(0);
    size_t count = queue ? queue->childCount() : 0;
    SprayCanController* last = count ? CanOf(queue->GetChild(count - 1)) : nullptr;
    if (!last) return;
    last->damageValue = damage;
    last->ShowDamage();
    last->SetLiqValue();
    last->ColorChange();
}

void SprayCanManager::SprayCanData() {
    SceneObject* queue = sprayCans.Get();
    if (!queue) return;
    PreferenceStore& prefs = Prefs::Of(world());
    // The object's name is the key, so names in the queue must differ for each can to keep its own
    // value. Cans on the mount are not written.
    for (Transform* c : queue->transform().children())
        if (SprayCanController* can = CanOf(c)) prefs.SetInt(c->sceneObject().name(), can->damageValue);
}

void SprayCanManager::SetSprayCanData() {
    SceneObject* queue = sprayCans.Get();
    if (!queue) return;
    PreferenceStore& prefs = Prefs::Of(world());
    for (Transform* c : queue->transform().children()) {
        SprayCanController* can = CanOf(c);
        if (!can) continue;
        const std::string& key = c->sceneObject().name();
        int v = prefs.GetInt(key, 0);
        if (v == 0) continue;
        if (v < 0) {
            Log::Error("Spray can " + key + " has a stored damage value of " + std::to_string(v) + "; ignored");
            continue;
        }
        Log::Info("setdata");
        can->damageValue = v;
        can->ShowDamage();
        can->ColorChange();
        // Appended in queue order without clearing the list first, so a second call would enter
        // the same values twice.
        damageList.push_back(v);
    }
}
