/*
 * Takes a paint collectable from its first hit to delivery. OnTriggerEnter sends paint to
 * PaintHit, which starts one PortionFill routine per portion. The slide to the band begins either
 * when a fill step finds all containers full or when Update sees the runner close by; inBand and
 * movementStarted record which came first, so it starts only once. When the slide ends, moveToBand
 * lets Update carry the piece along until Deliver hands over value at the gate.
 */
#include "runner/ColorCollectableController.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/motion/Tweens.h"
#include "platform/physics/Collider.h"
#include "runner/RunnerSounds.h"
#include "framework/Tovik.h"
#include "framework/LiquidVolume.h"
#include "platform/render/ParticleSystem.h"
#include "runner/PlayerController.h"
#include "runner/TripleGateController.h"

using namespace platform;

PR_REGISTER_COMPONENT(ColorCollectableController);

namespace {
LiquidVolume* LiquidOf(const Ref<SceneObject>& o) {
    SceneObject* s = o.Get();
    return s ? s->GetComponent<LiquidVolume>() : nullptr;
}
}  // namespace

void ColorCollectableController::Fields(FieldVisitor& f) {
    PaintCollectableController::Fields(f);
    f("containers", containers);
    f("currentHealth", currentHealth);
}

int ColorCollectableController::PortionCount(float x) {
    if (x >= 2) return std::max(1, static_cast<int>(x / 1.5f));
    return static_cast<int>(x);
}

void ColorCollectableController::Start() {
    size_t children = transform().childCount();
    // The last child is left uncoloured: of three children, only 0 and 1 are visited. Writing i +
    // 1 < children also avoids unsigned wrap-around when there are none.
    for (size_t i = 0; i + 1 < children; ++i)
        if (auto* l = transform().GetChild(i)->sceneObject().GetComponent<LiquidVolume>())
            l->liquidColor1 = ColorAt(i, false);
    ShowHealth(currentHealth);
    player = Ref<SceneObject>(world().Find("Player"));
    if (!player) Log::Error("Colour collectable " + sceneObject().name() + " finds no runner named \"Player\"");
    startScale = transform().localScale();
}

void ColorCollectableController::Update() {
    if (moveToBand && !inGatePlace)
        transform().Translate(transform().forward() * (kBandSpeed * world().time().deltaTime()), true);
    SceneObject* runner = player.Get();
    // Comes after the band movement, so a piece already riding keeps going without a runner. Each
    // of the three flags means that a slide has already begun.
    if (!runner || moveToBand || inBand || movementStarted) return;
    if (transform().position().z < runner->transform().position().z + 1) {
        inBand = true;
        SlideToBand();
    }
}

void ColorCollectableController::SlideToBand() {
    animTween.Kill();
    if (ParticleSystem* p = shootParticle.Get()) p->Stop();
    float x = transform().position().x;
    // The slide lasts 1 / span seconds: x = 2 leaves 2.5 and takes 0.4 s, x = 4 leaves 0.5 and
    // takes 2 s. At 4.5 or beyond there is no usable duration, so a huge span makes the move
    // almost instant.
    float span = 4.5f - std::fabs(x);
    if (span <= 0) {
        Log::Warning("Colour collectable " + sceneObject().name() + " stands outside the track (x " +
                     std::to_string(x) + "); it jumps to the band");
        span = 1e6f;
    }
    Tweens::MoveX(transform(), kBandX, 1.0f / span).SetEase(Ease::Linear).OnComplete([this] { moveToBand = true; });
}

bool ColorCollectableController::AllContainersFull() const {
    for (const auto& c : containers) {
        LiquidVolume* l = LiquidOf(c);
        // An entry without a liquid counts as full, so it cannot hold up the slide.
        if (l && l->level < kFullContainer) return false;
    }
    return true;
}

void ColorCollectableController::OnTriggerEnter(Collider& other) {
    SceneObject& o = other.sceneObject();
    if (o.CompareTag("TripleGate")) {
        Deliver(o);
        return;
    }
    if (!o.CompareTag("Paint")) return;
    PlayerController* runner = PlayerController::FromPaintCollider(other);
    if (!runner) return;
    PaintHit(runner->currentSprayDamageValue);
}

void ColorCollectableController::PaintHit(float damage) {
    shootParticle = Ref<ParticleSystem>(Splash(transform().position() - Vec3(0, 0, 1.5f), transform()));
    damageValue += damage;
    // The paint is not used up here; each routine takes 1 off later. Damage of 3 starts two
    // portions and leaves 1 pending for the next hit.
    int n = PortionCount(damageValue);
    RunnerSounds::Play(*this, RunnerSound::fillingLiquidSound);
    Log::Info("Count " + std::to_string(n) + " Damage " + std::to_string(damageValue));

    bounceTween.Kill();
    // Keeps this hit's own splash for the callback, because a later hit overwrites shootParticle.
    Ref<SceneObject> splash(shootParticle ? &shootParticle.Get()->sceneObject() : nullptr);
    // Grows from startScale, not from the current scale, so hits during a bounce do not add up.
    bounceTween = Tweens::Scale(transform(), startScale + Vec3(0.1f), 0.3f).OnComplete([this, splash] {
        if (SceneObject* s = splash.Get()) world().Destroy(*s);
        Tweens::Scale(transform(), startScale, 0.3f);
    });

    if (containers.empty()) {
        if (n > 0) Log::Warning("Colour collectable " + sceneObject().name() + " has no containers to fill");
    } else {
        for (int i = 0; i < n; ++i) {
            // Containers are served in turn: with three of them and the index at 2, two portions
            // go to 2 and then 0. The check guards the lookup if the index no longer fits the
            // list.
            if (currentContainerIndex < 0 || currentContainerIndex >= static_cast<int>(containers.size()))
                currentContainerIndex = 0;
            StartRoutine(PortionFill(containers[static_cast<size_t>(currentContainerIndex)]));
            currentContainerIndex = (currentContainerIndex + 1) % static_cast<int>(containers.size());
        }
    }
    TovikSDK::Tovik::VibrateMedium(world());
}

Routine ColorCollectableController::PortionFill(Ref<SceneObject> container) {
    if (LiquidVolume* l = LiquidOf(container)) {
        Ref<LiquidVolume> liquid(l);
        // One portion raises its container all the way to full. The fill takes 0.6 s but the
        // routine waits only 0.27 s in total, so the callback holds its own reference and checks
        // it at each step.
        Tweens::Float(*this, l->level, kFullContainer, 0.6f, [this, liquid](float v) {
            if (LiquidVolume* lq = liquid.Get()) lq->level = v;
            // Several fills can run at once; the first to see everything full sets
            // movementStarted, which keeps the others from starting another slide.
            if (!inBand && !movementStarted && AllContainersFull()) {
                if (ParticleSystem* p = shootParticle.Get()) p->Stop();
                movementStarted = true;
                SlideToBand();
            }
        }).SetEase(Ease::Linear);
    }
    co_await WaitForSeconds(0.12f);
    // Booked after the short wait, even when the container has no liquid to fill.
    value += 1;
    damageValue -= 1;
    Vec3 e = transform().localEulerAngles();
    Tweens::LocalRotate(transform(), Vec3(e.x, e.y, e.z - 90), 0.5f).SetEase(Ease::Linear);
    co_await WaitForSeconds(0.15f);
}

void ColorCollectableController::Deliver(SceneObject& trigger) {
    TripleGateController* machine = TripleGateController::FromTrigger(trigger);
    if (machine) machine->CollectableCollected(static_cast<float>(value));
    // Stops the band movement in Update, which would otherwise pull against the move tween below.
    inGatePlace = true;
    Tweens::Scale(transform(), Vec3(0.3f), 0.15f);
    Tweens::Move(transform(), trigger.transform().position() + Vec3(0, 0, 1), 0.25f).OnComplete([this] {
        sceneObject().SetActive(false);
    });
}
