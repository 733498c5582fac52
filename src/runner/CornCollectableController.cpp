/*
 * Turns paint hits on a cob into popped balls and money. Start records the ball holders and
 * empties the balls; a paint hit runs PaintRoutine, which lowers the health and starts BallFill.
 * Each ball that BallFill has filled goes to PopBall, which detaches its holder, moves the ball to
 * the band and hands it over through the flags of CornBallController. A holder's parent is the
 * shared state: once detached, it is not offered to later hits.
 */
#include "runner/CornCollectableController.h"

#include <cmath>

#include "framework/Data.h"
#include "framework/NumberText.h"
#include "framework/GameController.h"
#include "platform/canvas/TextLabel.h"
#include "platform/content/Template.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/motion/Tweens.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/Prefs.h"
#include "runner/CornBallController.h"
#include "runner/RunnerSounds.h"
#include "framework/Tovik.h"
#include "framework/LiquidVolume.h"
#include "platform/render/ParticleSystem.h"
#include "runner/PlayerController.h"
#include "platform/render/RenderComponent.h"

using namespace platform;

PR_REGISTER_COMPONENT(CornCollectableController);

void CornCollectableController::Fields(FieldVisitor& f) {
    PaintCollectableController::Fields(f);
    f("currentHealth", currentHealth);
    f("moneyTextUI", moneyTextUI);
    f("particlePos", particlePos);
}

// The parent test drops popped holders without editing holders_, and the null test drops destroyed
// ones.
std::vector<Transform*> CornCollectableController::HoldersOnCob() const {
    std::vector<Transform*> out;
    for (const auto& h : holders_)
        if (SceneObject* o = h.Get(); o && o->transform().parent() == &transform()) out.push_back(&o->transform());
    return out;
}

int CornCollectableController::ballHolderCount() const { return static_cast<int>(HoldersOnCob().size()); }

// With m = 40, k is 4, so balls 0 to 3 are group 0 and ball 39 is group 9. Below nine balls k is
// 0, and all fall in group 0 instead of dividing by zero.
int CornCollectableController::ColorGroupOf(int i, int m) {
    int k = m / 9;
    return k >= 1 ? i / k : 0;
}

namespace {
void PayMoney(float money) {
    if (GameController* gc = GameController::instance()) gc->CollectMoney(money);
    else Log::Error("Corn money of " + NumberText::Default(money) + " is lost: the scene has no game controller");
}

SceneObject* BallOf(Transform& holder) {
    Transform* ball = holder.GetChild(0);
    return ball ? &ball->sceneObject() : nullptr;
}
}  // namespace

void CornCollectableController::Start() {
    holders_.clear();
    int m = std::max(0, static_cast<int>(transform().childCount()) - 1);
    for (int i = 0; i < m; ++i) holders_.emplace_back(&transform().GetChild(static_cast<size_t>(i))->sceneObject());
    health = currentHealth = static_cast<float>(m);
    for (int i = 0; i < m; ++i) {
        Transform& holder = *transform().GetChild(static_cast<size_t>(i));
        SceneObject* ball = BallOf(holder);
        if (!ball) {
            Log::Warning("Ball holder " + holder.sceneObject().name() + " of corn " + sceneObject().name() +
                         " has no ball");
            continue;
        }
        if (auto* l = ball->GetComponent<LiquidVolume>()) {
            l->level = 0;
            l->liquidColor1 = ColorAt(static_cast<size_t>(ColorGroupOf(i, m)), true);
            l->SetEnabled(false);
        }
        if (!ball->GetComponent<CornBallController>()) ball->AddComponent<CornBallController>();
    }
    ShowHealth(currentHealth);
}

void CornCollectableController::OnTriggerEnter(Collider& other) {
    if (!other.sceneObject().CompareTag("Paint")) return;
    PlayerController* runner = PlayerController::FromPaintCollider(other);
    if (!runner) return;
    float d = runner->currentSprayDamageValue;
    int s = runner->shootCount;
    RunnerSounds::Play(*this, RunnerSound::fillingLiquidSound);
    SceneObject* at = particlePos.Get();
    shootParticle = Ref<ParticleSystem>(Splash(at ? at->transform().position() : transform().position(), transform()));
    // A hit on a cob with no health left still splashes and vibrates but fills and pays nothing.
    // The cast drops fractions, so damage 2.7 counts as 2.
    if (currentHealth > 0) StartRoutine(PaintRoutine(static_cast<int>(d), s));
    TovikSDK::Tovik::VibrateMedium(world());
}

// Health falls by the damage alone, while the batch is multiplied by the cans: damage 2 with 3
// cans takes 2 health and asks for 6 balls.
Routine CornCollectableController::PaintRoutine(int damage, int shotSize) {
    currentHealth = std::max(0.0f, currentHealth - static_cast<float>(damage));
    ShowHealth(currentHealth);
    StartRoutine(BallFill(shotSize * damage));
    co_await NextFrame();
    Vec3 e = transform().localEulerAngles();
    Tweens::LocalRotate(transform(), Vec3(e.x, e.y, e.z - 90), 0.5f).SetEase(Ease::Linear);
}

Routine CornCollectableController::BallFill(int n) {
    Log::Info("ballcount" + std::to_string(n));
    float z0 = 0;
    // Holders leave the cob as their balls pop, so the ones still on it are walked from the first.
    std::vector<Transform*> onCob = HoldersOnCob();
    for (int a = 0; a < n && a < static_cast<int>(onCob.size()); ++a) {
        Transform& holder = *onCob[static_cast<size_t>(a)];
        SceneObject* ball = BallOf(holder);
        if (!ball) continue;
        auto* ballState = ball->GetComponent<CornBallController>();
        // An active or filling ball belongs to an earlier hit; starting it again would pop it
        // twice.
        if (ball->activeSelf() || (ballState && ballState->isFillingLiq)) continue;
        z0 = ball->transform().position().z;
        ball->SetActive(true);
        if (ballState) ballState->isFillingLiq = true;
        if (auto* r = holder.sceneObject().GetComponent<RenderComponent>()) r->SetEnabled(false);
        LiquidVolume* l = ball->GetComponent<LiquidVolume>();
        if (!l) {
            // With no liquid to fill, the ball pops at once. That detaches its holder in mid-loop,
            // which does not shift the walk because onCob is a separate list.
            PopBall(holder.sceneObject(), *ball, a);
            continue;
        }
        l->SetEnabled(true);
        Ref<SceneObject> holderRef(&holder.sceneObject()), ballRef(ball);
        Tweens::To(*l, [l] { return l->level; }, [l](float v) { l->level = v; }, kFullBall, 0.4f)
            .SetEase(Ease::Linear)
            .SetLink(*this)
            .OnComplete([this, holderRef, ballRef, a] {
                SceneObject* h = holderRef.Get();
                SceneObject* b = ballRef.Get();
                if (h && b) PopBall(*h, *b, a);
            });
    }
    // Pay follows the size of the batch asked for, not the balls found: n = 6 with a stored income
    // of 4 pays 10.
    float money = static_cast<float>(n + Prefs::Of(world()).GetInt(Data::Income, 0));
    Log::Info(std::to_string(n) + " " + NumberText::Default(money));
    ShowMoney(money, z0);
    // This co_await is what makes the function a coroutine; without one it would have to return a
    // Routine itself.
    co_await NextFrame();
}

void CornCollectableController::PopBall(SceneObject& holder, SceneObject& ball, int a) {
    holder.transform().SetParent(nullptr, true);
    Rigidbody* rb = ball.GetComponent<Rigidbody>();
    if (rb) {
        rb->SetIsKinematic(false);
        rb->AddForce(Vec3(ball.transform().position().x >= 0 ? 0.6f : -0.6f, 1, -2.5f), ForceMode::Impulse);
    }
    Ref<SceneObject> ballRef(&ball);
    // The delay grows with the ball's place in the batch, so they leave one after another: place 0
    // waits 0.55 s, place 10 waits 0.85 s.
    Tweens::DelayedCall(world(), 0.55f + 0.03f * static_cast<float>(a), [ballRef, a] {
        SceneObject* b = ballRef.Get();
        if (!b) return;
        // Kinematic again, so that physics does not pull against the tweens below.
        if (auto* body = b->GetComponent<Rigidbody>()) body->SetIsKinematic(true);
        Transform& t = b->transform();
        auto* state = b->GetComponent<CornBallController>();
        Tweens::MoveY(t, 0.8f, 0.05f);
        if (state) state->canRotate = true;
        float x = t.position().x;
        // The nearer the ball is to x = 0, the shorter the move: x = 2 takes 1 / 4 s, x = 4 takes
        // 1 / 2 s. From 6 outwards the duration is 0, which avoids a division by zero or a
        // negative time.
        float span = 6.0f - std::fabs(x);
        Vec3 band(kBandX, 0.6f, t.position().z + 0.05f * static_cast<float>(a));
        Tweens::Move(t, band, span > 0 ? 1.0f / span : 0.0f).SetEase(Ease::Linear).OnComplete([ballRef] {
            // Set only on arrival, since from then on Update moves the ball along the band.
            if (SceneObject* bb = ballRef.Get())
                if (auto* st = bb->GetComponent<CornBallController>()) st->isBallInBand = true;
        });
    });
}

// Without a template or a copy the money is paid at once; otherwise the copy rises for 0.5 s first
// and the money is paid when it gets there.
void CornCollectableController::ShowMoney(float money, float z0) {
    if (!moneyTextUI) {
        PayMoney(money);
        return;
    }
    Transform* parent = transform().parent();
    SceneObject* copy = Instantiate(world(), *moneyTextUI, parent);
    if (!copy) {
        PayMoney(money);
        return;
    }
    Transform& t = copy->transform();
    Vec3 p = t.position();
    if (Transform* label = t.GetChild(0))
        if (auto* text = label->sceneObject().GetComponent<TextLabel>()) text->SetText(NumberText::Default(money));
    Tweens::Kill(t);
    t.SetLocalScale(Vec3(0.2f));
    t.SetPosition(Vec3(p.x, p.y, z0));
    copy->SetActive(true);
    Ref<SceneObject> copyRef(copy);
    Tweens::MoveY(t, p.y + 1, 0.5f).SetEase(Ease::Linear).OnComplete([copyRef, money] {
        SceneObject* c = copyRef.Get();
        if (!c) return;
        PayMoney(money);
        Ref<SceneObject> again(c);
        Tweens::Scale(c->transform(), Vec3(0), 0.2f).SetEase(Ease::Linear).OnComplete([again] {
            if (SceneObject* cc = again.Get()) cc->SetActive(false);
        });
    });
}
