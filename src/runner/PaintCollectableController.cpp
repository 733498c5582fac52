/*
 * Gives the paint collectables their shared parts: spawning a splash, writing the health label and
 * looking up a colour by index. The colour lookup always returns a colour and logs a bad list at
 * most once per object, with warnedColors_ shared by both messages.
 */
#include "runner/PaintCollectableController.h"

#include "framework/NumberText.h"
#include "platform/canvas/TextLabel.h"
#include "platform/content/Template.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/render/ParticleSystem.h"

using namespace platform;

PR_REGISTER_COMPONENT(PaintCollectableController);

void PaintCollectableController::Fields(FieldVisitor& f) {
    f("health", health);
    f("healthUI", healthUI);
    f("healthText", healthText);
    f("colors", colors);
    f("particle", particle);
}

ParticleSystem* PaintCollectableController::Splash(const Vec3& position, Transform& parent) {
    if (!particle) return nullptr;
    SceneObject* splash = Instantiate(world(), *particle, position, Quat(1, 0, 0, 0), &parent);
    // A template without a ParticleSystem still leaves its object in the scene, but the caller
    // gets nullptr.
    ParticleSystem* p = splash ? splash->GetComponent<ParticleSystem>() : nullptr;
    if (p) p->Play();
    return p;
}

void PaintCollectableController::ShowHealth(float value) {
    if (TextLabel* t = healthText.Get()) t->SetText(NumberText::Default(value));
}

Color PaintCollectableController::ColorAt(size_t i, bool wrapIsFault) {
    // Returning here also keeps the modulo at the end from dividing by zero.
    if (colors.empty()) {
        if (!warnedColors_) Log::Error("Paint collectable " + sceneObject().name() + " has no colours");
        warnedColors_ = true;
        return Color::White();
    }
    if (wrapIsFault && i >= colors.size() && !warnedColors_) {
        warnedColors_ = true;
        Log::Error("Paint collectable " + sceneObject().name() + " has " + std::to_string(colors.size()) +
                   " colours and needs at least " + std::to_string(i + 1) + "; reusing them from the first");
    }
    // With 3 colours, index 4 gives 4 % 3 = 1, the second colour.
    return colors[i % colors.size()];
}
