/*
 * Grows foam particles out of a carrier and keeps the carrier's level shared out among them. Start
 * collects the children of Model, then InitilizeFoams shows a random third and splits the others
 * into two hidden halves. Contact with a holder that carries a ring raises the level, shares it
 * out again and calls UseUnusedFoams, which brings in a hidden half. Each list of chosen or
 * held-back particles has a list of rest positions in the same order, so the two must be filled
 * together.
 */
#include "clicker/FoamManager.h"

#include "clicker/FoamParticleManager.h"
#include "merge/HolderController.h"
#include "merge/MergeGateController.h"
#include "platform/core/Random.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/motion/Tweens.h"
#include "platform/physics/Collider.h"

PR_REGISTER_COMPONENT(FoamManager);

using platform::Ref;
using platform::SceneObject;
using platform::Vec3;
namespace Tweens = platform::Tweens;

void FoamManager::Fields(platform::FieldVisitor& f) {
    f("Level", Level);
    f("Model", Model);
    f("spongeLayer", spongeLayer);
}

void FoamManager::Start() {
    FoamParticles.clear();
    if (SceneObject* model = Model.Get())
        for (platform::Transform* child : model->transform().children()) {
            SceneObject& p = child->sceneObject();
            if (!p.GetComponent<FoamParticleManager>()) p.AddComponent<FoamParticleManager>();
            FoamParticles.emplace_back(&p);
        }
    AssignParticleExperience();
    InitilizeFoams();
}

// Splits expAmount times Level evenly over the particles, hidden ones included: level 2 with
// expAmount 1 and 8 particles gives 0.25 each. The empty check prevents a division by zero.
void FoamManager::AssignParticleExperience() {
    if (FoamParticles.empty()) return;
    const float each = expAmount * static_cast<float>(Level) / static_cast<float>(FoamParticles.size());
    for (const auto& r : FoamParticles)
        if (SceneObject* p = r.Get())
            if (auto* m = p->GetComponent<FoamParticleManager>()) m->Experience = each;
}

void FoamManager::InitilizeFoams() {
    FoamRandomChosen.clear();
    FoamLocalPositions.clear();
    FoamFirstHalf.clear();
    FoamFirstLocalPos.clear();
    FoamSecondHalf.clear();
    FoamSecondLocalPos.clear();
    const int n = static_cast<int>(FoamParticles.size());
    for (const auto& r : FoamParticles)
        if (SceneObject* p = r.Get()) p->SetActive(false);
    std::vector<bool> shown(n, false);
    platform::Random& random = world().random();
    // Rounds down, so 10 particles show 3 and fewer than 3 show none. As it is below n whenever a
    // pick is made, the redraw loop still has a free index to find.
    const int k = n / 3;
    for (int picked = 0; picked < k; ++picked) {
        int i = random.Range(0, n);
        while (shown[i]) i = random.Range(0, n);
        shown[i] = true;
        SceneObject* p = FoamParticles[i].Get();
        if (!p) continue;
        FoamRandomChosen.emplace_back(p);
        FoamLocalPositions.push_back(p->transform().localPosition());
        p->SetActive(true);
    }
    for (int i = 0; i < n; ++i) {
        SceneObject* p = FoamParticles[i].Get();
        if (shown[i] || !p) continue;
        // The parity of the index decides the half, so the random picks can leave the halves
        // unequal in size.
        if (i % 2 == 0) {
            FoamFirstHalf.emplace_back(p);
            FoamFirstLocalPos.push_back(p->transform().localPosition());
        } else {
            FoamSecondHalf.emplace_back(p);
            FoamSecondLocalPos.push_back(p->transform().localPosition());
        }
    }
    for (size_t i = 0; i < FoamRandomChosen.size(); ++i) {
        SceneObject* p = FoamRandomChosen[i].Get();
        if (!p) continue;
        platform::Transform& t = p->transform();
        t.SetLocalPosition(Vec3(0));
        // Read before the shrink to a hundredth, because it is the size the tween grows back to.
        const Vec3 authored = t.localScale();
        t.SetLocalScale(authored * 0.01f);
        Tweens::Scale(t, authored, random.Range(0.5f, 1.5f));
        Tweens::LocalMove(t, FoamLocalPositions[i], 1).SetEase(platform::Ease::Linear);
    }
}

// The first call takes the first half, each later call the second.
void FoamManager::UseUnusedFoams() {
    const bool first = !firstGatePassed;
    firstGatePassed = true;
    const auto& half = first ? FoamFirstHalf : FoamSecondHalf;
    const auto& positions = first ? FoamFirstLocalPos : FoamSecondLocalPos;
    for (size_t i = 0; i < half.size(); ++i) {
        SceneObject* p = half[i].Get();
        if (!p) continue;
        p->SetActive(true);
        platform::Transform& t = p->transform();
        t.SetLocalPosition(Vec3(0));
        // Derived from the scale before the shrink, so 100 times this value is the particle's
        // former size again.
        const Vec3 small = t.localScale() * 0.01f;
        t.SetLocalScale(small);
        Tweens::Scale(t, small * 100.0f, 0.3f);
        Tweens::LocalMove(t, positions[i], 0.3f).SetEase(platform::Ease::Linear);
    }
}

void FoamManager::ChangeLevel(int newLevel) {
    Level = newLevel;
    AssignParticleExperience();
}

void FoamManager::OnTriggerEnter(platform::Collider& other) {
    SceneObject& o = other.sceneObject();
    if (o.tag() == "Holder") {
        auto* holder = o.GetComponent<HolderController>();
        SceneObject* ring = holder ? holder->currentGate.Get() : nullptr;
        auto* gate = ring ? ring->GetComponent<MergeGateController>() : nullptr;
        if (gate) {
            // A ring of version 2 takes a level 1 carrier to level 4. Level must change before the
            // experience is shared out, or the particles would keep the old share.
            Level += gate->version() + 1;
            AssignParticleExperience();
            UseUnusedFoams();
        }
    }
    if (o.layer() == spongeLayer) Tweens::Kill(transform());
}
