/*
 * Runs two kinds of block from one component, told apart in Start by whether the parent has an
 * EndGameManager. A track obstacle loses health at once in DecreaseHealth and shrinks away at
 * zero. A wall block goes from OnTriggerEnter through DecreaseHealth to ColorFill, where a tween
 * raises the fill rate; its health, label and payout are dealt with when that tween completes.
 * Start must have run before paint can count, since it sets isEndGameObstacle.
 */
#include "runner/ObstacleController.h"

#include <cstdio>

#include "framework/Data.h"
#include "framework/GameController.h"
#include "framework/TovikExtensions.h"
#include "platform/canvas/TextLabel.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/motion/Tweens.h"
#include "platform/physics/Collider.h"
#include "platform/render/Material.h"
#include "platform/prefs/Prefs.h"
#include "runner/EndGameManager.h"
#include "runner/RunnerSounds.h"
#include "framework/Tovik.h"
#include "runner/PlayerController.h"
#include "platform/render/RenderComponent.h"

using namespace platform;

PR_REGISTER_COMPONENT(ObstacleController);

namespace {
std::string ColorText(Color c) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "RGBA(%.3f, %.3f, %.3f, %.3f)", c.r, c.g, c.b, c.a);
    return buf;
}
}  // namespace

void ObstacleController::Fields(FieldVisitor& f) {
    f("showHealthText", showHealthText);
    f("isObstacleImmune", isObstacleImmune);
    f("colliders", colliders);
    f("maxHealth", maxHealth);
    f("currentHealth", currentHealth);
    f("healthText", healthText);
    f("colorCanvas", colorCanvas);
    f("shouldIncreaseHealthPerLevel", shouldIncreaseHealthPerLevel);
    f("numOfIncreasePerHealth", numOfIncreasePerHealth);
    f("increasePerLevelMultiplier", increasePerLevelMultiplier);
}

void ObstacleController::Start() {
    startScale = transform().localScale();
    Transform* parent = transform().parent();
    if (EndGameManager* wall = parent ? parent->sceneObject().GetComponent<EndGameManager>() : nullptr) {
        if (TextLabel* t = healthText.Get()) t->SetFontSize(45);
        isEndGameObstacle = true;
        endGameManager = Ref<EndGameManager>(wall);
        if (Transform* child = transform().GetChild(0))
            if (auto* label = child->sceneObject().GetComponent<TextLabel>()) label->SetColor(Color::White());
    }
    // Overwrites the currentHealth loaded through Fields. ChangeHealth sets both values, so its
    // result holds whether it is called before or after Start. The label comes last because
    // RefreshLabel writes text only once isEndGameObstacle is known.
    currentHealth = maxHealth;
    if (showHealthText) RefreshLabel();
}

void ObstacleController::RefreshLabel() {
    TextLabel* t = healthText.Get();
    if (!t) {
        Log::Info("Health text of object " + sceneObject().name() + " is not assigned.");
        return;
    }
    // Clamps the stored health as well as the text. The cast below drops the fraction, so 3.7
    // shows as x3.
    if (currentHealth < 0) currentHealth = 0;
    if (isEndGameObstacle) t->SetText("x" + std::to_string(static_cast<int>(currentHealth)));
}

Material* ObstacleController::colorMaterial() const {
    SceneObject* canvas = colorCanvas.Get();
    RenderComponent* r = canvas ? canvas->GetComponent<RenderComponent>() : nullptr;
    return r ? r->material(0) : nullptr;
}

void ObstacleController::SwitchCollidersOff() {
    for (const auto& c : colliders)
        if (Collider* col = c.Get()) col->SetEnabled(false);
}

void ObstacleController::DecreaseHealth(float amount, int gunIndex) {
    if (isObstacleImmune) return;
    if (isEndGameObstacle) ColorFill(amount, gunIndex);
    else currentHealth -= amount;
    if (currentHealth <= 0) {
        currentHealth = 0;
        // A wall block leaves here because its colliders and payout are handled at the end of the
        // tween in ColorFill.
        if (isEndGameObstacle) return;
        SwitchCollidersOff();
        TovikExtensions::VX_ScaleToZero(transform(), 0.3f, false, false);
    }
}

void ObstacleController::ColorFill(float damage, int gunIndex) {
    Material* material = colorMaterial();
    if (!material) {
        Log::Warning("Wall block " + sceneObject().name() + " has no colour surface to fill");
        return;
    }
    float r0 = material->GetFloat("_Fill_Rate");
    Log::Info("damage" + TovikExtensions::VX_ToText(damage));
    float m = (gunIndex == 8 || gunIndex == 9) ? 2.0f : 1.0f;
    // Health is mapped onto the fill range: with maxHealth 10 a damage of 2 adds 2 * 0.135 = 0.27,
    // and with gun index 8 or 9 it adds 0.54.
    float r1 = r0 + m * damage * (kFullFillRate / maxHealth);
    Log::Info("nextValue" + TovikExtensions::VX_ToText(r1));
    RunnerSounds::Play(*this, RunnerSound::fillingLiquidSound);
    // Needs no null checks: colorMaterial() returned a material, which it does only when the
    // canvas and its renderer both exist.
    Ref<RenderComponent> surface(colorCanvas.Get()->GetComponent<RenderComponent>());
    Tweens::Float(*this, r0, r1, 0.2f,
                  [surface](float v) {
                      if (RenderComponent* r = surface.Get()) r->material(0)->SetFloat("_Fill_Rate", v);
                  })
        .SetEase(Ease::Linear)
        .OnComplete([this, damage, r1] {
            // Health loses the whole part of the damage, so 2.9 takes off 2, while the fill above
            // used the full 2.9. This is why the fill rate is tested beside the health below.
            currentHealth -= static_cast<float>(static_cast<int>(damage));
            Log::Info("damage" + TovikExtensions::VX_ToText(currentHealth));
            TovikExtensions::VX_Bounce(transform(), startScale, 0.2f, 1.1f);
            if (showHealthText) RefreshLabel();
            // The shares are summed in single precision, so a block hit for exactly its health can end a rounding
            // step short of full; an emptied health, or a fill that close to full, pays.
            bool full = r1 >= kFullFillRate * (1 - kFullFillTolerance) || currentHealth <= 0;
            // Tweens of several hits can complete after the block is full; paid_ lets only the
            // first of them pay.
            if (full && !paid_) {
                paid_ = true;
                SwitchCollidersOff();
                Tweens::Kill(transform());
                int income = Prefs::Of(world()).GetInt(Data::Income, 0);
                // The health share is cut to a whole number before the income is added: income 5
                // and maxHealth 2.5 give 5 + 7 = 12.
                float payout = static_cast<float>(income + static_cast<int>(maxHealth * 3));
                if (GameController* gc = GameController::instance()) gc->Collect(sceneObject(), payout, true, true);
                else Log::Error("Wall block " + sceneObject().name() + " is not paid: the scene has no game controller");
            }
        });
}

void ObstacleController::OnTriggerEnter(Collider& other) {
    // Track obstacles ignore paint; they lose health through PlayerCrashed.
    if (!other.sceneObject().CompareTag("Paint") || !isEndGameObstacle) return;
    PlayerController* runner = PlayerController::FromPaintCollider(other);
    if (!runner) return;
    DecreaseHealth(runner->currentSprayDamageValue, runner->gunIndex);
    TovikSDK::Tovik::VibrateMedium(world());
}

void ObstacleController::PlayerCrashed() {
    // The colliders go off first and for immune obstacles too, so one crash is not reported again
    // by them. Immunity spares only the health.
    SwitchCollidersOff();
    if (!isObstacleImmune) DecreaseHealth(1, 0);
    RunnerSounds::Play(*this, RunnerSound::obstacleSound);
}

void ObstacleController::EndGameOnLevelEnd() {
    if (!isEndGameObstacle) return;
    // A wall block reports its own z position as the highscore mark.
    if (EndGameManager* wall = endGameManager.Get()) wall->SetHighscorePosition(transform().position().z);
}

void ObstacleController::ChangeHealth(float newHealth) {
    maxHealth = currentHealth = newHealth;
    if (showHealthText) RefreshLabel();
}

void ObstacleController::SetColorCanvas(Color color) {
    if (Material* m = colorMaterial()) {
        m->SetColor("_Fill_Color", color);
        // A new colour also empties the surface, so the next fill starts from zero.
        m->SetFloat("_Fill_Rate", 0);
    }
    Log::Info(ColorText(color));
}
