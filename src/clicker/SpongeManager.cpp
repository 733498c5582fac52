/*
 * Feeds a sponge with foam particles and changes its model when it fills up. OnTriggerEnter passes
 * a particle's experience to GainExperience, which shows the fill through blend shape and tint and
 * raises Level at each full measure. StartChangingSkin then plays a one-second animation, whose
 * completion swaps the model through ChangeSkin and bounces the sponge. While animationPlaying is
 * set, touching particles are used up but add no experience.
 */
#include "clicker/SpongeManager.h"

#include <algorithm>

#include "clicker/FoamParticleManager.h"
#include "platform/content/Template.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/motion/Tweens.h"
#include "platform/physics/Collider.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SkinnedMeshRenderer.h"

PR_REGISTER_COMPONENT(SpongeManager);

using platform::Ref;
using platform::SceneObject;
using platform::Vec3;
namespace Tweens = platform::Tweens;

namespace {
// Gives null for a missing model or skin, in which case SetBlend and Tint do nothing.
platform::SkinnedMeshRenderer* SkinOf(SceneObject* model) {
    return model ? model->GetComponentInChildren<platform::SkinnedMeshRenderer>(true) : nullptr;
}
}  // namespace

void SpongeManager::Fields(platform::FieldVisitor& f) {
    f("SpongeModels", SpongeModels);
    f("NeededExperience", NeededExperience);
    f("BubbleParticle", BubbleParticle);
    f("LevelUpParticle", LevelUpParticle);
    f("MainBubbleParticle", MainBubbleParticle);
    f("WaterParticles", WaterParticles);
    f("foamParticleLayer", foamParticleLayer);
    f("foamLayer", foamLayer);
}

void SpongeManager::Start() {
    // Taken before the sponge is scaled by a tween, since Bounce returns to this size.
    startScale = transform().localScale();
    Level = 1;
    if (NeededExperience <= 0)
        platform::Log::Error("SpongeManager on \"" + sceneObject().name() +
                             "\": NeededExperience must be above 0; the sponge takes no experience");
    ChangeSkin(0);
    CloseWaterParticles();
}

// Stops at the model count, so Level - 1 can't run past the last model however much experience
// comes in.
void SpongeManager::SetLevel(int newLevel) {
    const int models = static_cast<int>(SpongeModels.size());
    Level = newLevel >= models ? models : newLevel;
}

void SpongeManager::SetWaterEmission(float rate) {
    for (const auto& r : WaterParticles)
        if (SceneObject* o = r.Get())
            if (auto* ps = o->GetComponent<platform::ParticleSystem>()) ps->emissionRate = rate;
}

void SpongeManager::SetBlend(float weight) {
    if (auto* skin = SkinOf(CurrentSponge.Get())) skin->SetBlendShapeWeight(0, weight);
}

void SpongeManager::Tint(const platform::Color& c) {
    if (auto* skin = SkinOf(CurrentSponge.Get()))
        if (platform::Material* m = skin->material(0)) m->SetColor(c);
}

// Loops once per level gained and starts a single animation at the end. With NeededExperience 10,
// 4 already held and 30 gained, the running totals are 34, 24 and 14: three levels, and the last 4
// is not carried over, as CurrentExperience is back at 0.
void SpongeManager::GainExperience(float expAmount) {
    // A sponge that needs no experience would level up forever on the first particle.
    if (NeededExperience <= 0) return;
    float amount = expAmount;
    for (;;) {
        CurrentExperience += amount;
        const float r = CurrentExperience / NeededExperience;
        SetBlend(std::clamp(r, 0.0f, 1.0f) * 100.0f);
        // Green and blue drop as the sponge fills, but no lower than 0.7: a fill of 0.2 gives 0.8,
        // and 0.3 or more gives 0.7, so the reddening ends early.
        const float g = 1.0f - std::clamp(r, 0.0f, 0.3f);
        Tint(platform::Color(1, g, g, 1));
        if (CurrentExperience < NeededExperience) return;
        SetLevel(Level + 1);
        const float excess = CurrentExperience - NeededExperience;
        CurrentExperience = 0;
        // An excess of exactly one full measure counts as a further level too.
        if (excess >= NeededExperience) {
            amount = excess;
            continue;
        }
        StartChangingSkin();
        return;
    }
}

// The old model drains from full blend to 0 while the water sprays. SetBlend acts on
// CurrentSponge, so ChangeSkin may replace that only once the drain is over.
void SpongeManager::StartChangingSkin() {
    animationPlaying = true;
    OpenWaterParticles();
    Tweens::Float(*this, 100, 0, 1, [this](float v) { SetBlend(v); }).OnComplete([this] {
        CloseWaterParticles();
        ChangeSkin(Level - 1);
        if (LevelUpParticle) {
            const Vec3 at = MainBubbleParticle ? MainBubbleParticle->transform().position() : transform().position();
            if (SceneObject* fx = platform::Instantiate(world(), *LevelUpParticle)) fx->transform().SetPosition(at);
        }
        Bounce();
        animationPlaying = false;
    });
}

void SpongeManager::ChangeSkin(int index) {
    if (index < 0 || index >= static_cast<int>(SpongeModels.size())) return;
    for (int i = 0; i < static_cast<int>(SpongeModels.size()); ++i)
        if (SceneObject* m = SpongeModels[i].Get()) m->SetActive(i == index);
    SceneObject* model = SpongeModels[index].Get();
    CurrentSponge = Ref<SceneObject>(model);
    if (!model) return;
    // At the top level the same model is chosen again, so its tint and fill have to be cleared
    // here for the next round.
    if (auto* skin = SkinOf(model)) {
        skin->SetBlendShapeWeight(0, 0);
        if (platform::Material* m = skin->material(0)) m->SetColor(platform::Color::White());
        platform::Log::Info("Skinned mesh renderer changed.");
    }
    model->transform().SetLocalScale(Vec3(1));
    if (SceneObject* bubble = MainBubbleParticle.Get()) bubble->transform().SetLocalScale(Vec3(2.5f));
}

// Grows by 10 % in half the time and back, from startScale.
void SpongeManager::Bounce() {
    platform::Transform& t = transform();
    // A running scale tween would keep writing the scale, and restarting from startScale keeps
    // repeated bounces from adding up.
    Tweens::Kill(t);
    t.SetLocalScale(startScale);
    Tweens::Scale(t, startScale * 1.1f, 0.1f).OnComplete([] { platform::Log::Info("bounce"); });
    // The delay equals the length of the first tween, so shrinking starts as growing ends.
    Tweens::Scale(t, startScale, 0.1f).SetDelay(0.1f);
}

void SpongeManager::ShrinkSelf() { Tweens::Scale(transform(), Vec3(0.001f), 0.3f); }

void SpongeManager::OnTriggerEnter(platform::Collider& other) {
    SceneObject& o = other.sceneObject();
    if (o.layer() == foamParticleLayer) {
        // Switched off first, so the same particle can't be eaten twice.
        other.SetEnabled(false);
        ShrinkSelf();
        if (BubbleParticle)
            if (SceneObject* fx = platform::Instantiate(world(), *BubbleParticle))
                fx->transform().SetPosition(o.transform().position());
        if (animationPlaying) return;
        auto* particle = o.GetComponent<FoamParticleManager>();
        GainExperience(particle ? particle->Experience : 0);
        if (SceneObject* model = CurrentSponge.Get())
            model->transform().SetLocalScale(model->transform().localScale() + Vec3(0.001f));
        if (SceneObject* bubble = MainBubbleParticle.Get()) {
            // Computed after GainExperience, so a level-up, which resets the experience, takes the
            // bubble back to 2.5; at 4 of 10 it is 3.5. The test for zero guards the division.
            const float r = NeededExperience > 0 ? std::clamp(CurrentExperience / NeededExperience, 0.0f, 1.0f) : 0;
            bubble->transform().SetLocalScale(Vec3(2.5f + 2.5f * r));
        }
    } else if (o.layer() == foamLayer) {
        // The lump may be gone before the 2 s are up, so the delayed call holds a Ref and tests
        // it.
        Ref<SceneObject> lump(&o);
        Tweens::DelayedCall(*this, 2, [this, lump] {
            if (SceneObject* l = lump.Get()) world().Destroy(*l);
        });
    }
}
