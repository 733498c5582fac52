/*
 * Sweeps the colours of a particle effect through the hue circle. Start looks the effect up after
 * a delay, and until then Update finds no effect and does nothing. While the effect plays,
 * ColorStep writes the five colours into its gradient and then moves their hues on for the next
 * frame.
 */
#include "runner/ParticleManager.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/motion/Tweens.h"
#include "platform/render/ParticleSystem.h"

using namespace platform;

PR_REGISTER_COMPONENT(ParticleManager);

void ParticleManager::Fields(FieldVisitor& f) {
    f("collider", collider);
    f("stepSize", stepSize);
    f("minigameColor", minigameColor);
    f("backupMinigameColor", backupMinigameColor);
}

void ParticleManager::Start() {
    // Real time, like a task delay: the sweep starts a second after the first frame whatever the time scale.
    Tweens::DelayedCall(
        *this, 1.0f,
        [this] {
            // Replaces the step loaded through Fields; the negative value makes the hues run
            // downwards.
            stepSize = -6;
            Log::Info("TaskOVer");
            currentParticle = Ref<ParticleSystem>(GetComponent<ParticleSystem>());
        },
        true);
}

void ParticleManager::Update() {
    ParticleSystem* p = currentParticle.Get();
    if (p && p->isPlaying()) ColorStep();
}

Color ParticleManager::HueColor(float degrees) {
    float h = degrees / 360.0f;
    // Wraps the hue into 0 to 1, so 360 becomes 0 and gives red. For 90 degrees x is 1.5, which is
    // sector 1 with f = 0.5, and the result is (0.5, 1, 0).
    h = h - std::floor(h);
    float x = h * 6.0f;
    int sector = static_cast<int>(x) % 6;
    float f = x - std::floor(x);
    float q = 1 - f, t = f;
    switch (sector) {
        case 0: return {1, t, 0, 1};
        case 1: return {q, 1, 0, 1};
        case 2: return {0, 1, t, 1};
        case 3: return {0, q, 1, 1};
        case 4: return {t, 0, 1, 1};
        default: return {1, 0, q, 1};
    }
}

void ParticleManager::ColorStep() {
    ParticleSystem* p = currentParticle.Get();
    if (!p) return;
    p->colorOverLifetimeEnabled = true;
    // A new gradient each playing frame, written into the effect's key storage (no allocation once sized).
    Gradient& g = p->colorOverLifetime;
    g.colorKeys.resize(5);
    g.alphaKeys.resize(2);
    const Color* keys[5] = {&color1, &color2, &color3, &color4, &color5};
    // The keys sit at 0, 0.2, 0.4, 0.6 and 0.8.
    for (int n = 0; n < 5; ++n) g.colorKeys[static_cast<size_t>(n)] = {*keys[n], 0.2f * static_cast<float>(n)};
    g.alphaKeys[0] = {1.0f, 0.0f};
    g.alphaKeys[1] = {0.8f, 1.0f};

    float* hues[5] = {&color1Value, &color2Value, &color3Value, &color4Value, &color5Value};
    Color* colors[5] = {&color1, &color2, &color3, &color4, &color5};
    for (int n = 0; n < 5; ++n) {
        float& hue = *hues[n];
        hue += stepSize;
        // From 360 in steps of -6 a hue comes down to 6, then 0, which is set back to 360: 60
        // playing frames a round.
        if (hue <= 1) hue = 360;
        *colors[n] = HueColor(hue);
    }
}
