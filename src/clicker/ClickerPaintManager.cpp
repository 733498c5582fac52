/*
 * Handles a paint blob from landing to removal: Start looks up its model's particle material, and
 * the trigger callback either destroys the blob at once or passes its Level to the conveyor and
 * then removes it in timed steps.
 */
#include "clicker/ClickerPaintManager.h"

#include "clicker/ClickerSprayCanManager.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/motion/Tweens.h"
#include "platform/physics/Collider.h"
#include "platform/render/ParticleSystem.h"

PR_REGISTER_COMPONENT(ClickerPaintManager);

using platform::Ref;
using platform::SceneObject;
namespace Tweens = platform::Tweens;

void ClickerPaintManager::Fields(platform::FieldVisitor& f) {
    f("ModelParent", ModelParent);
    f("Level", Level);
}

void ClickerPaintManager::Start() { GetMaterialFromModel(); }

// Takes the first child of ModelParent as the model. With no child the earlier values stay; a
// model without a particle system leaves ModelMaterial null.
void ClickerPaintManager::GetMaterialFromModel() {
    SceneObject* parent = ModelParent.Get();
    if (!parent || parent->transform().childCount() == 0) return;
    SceneObject& model = parent->transform().GetChild(0)->sceneObject();
    CurrentModel = Ref<SceneObject>(&model);
    auto* ps = model.GetComponent<platform::ParticleSystem>();
    CurrentModelPartSys = Ref<platform::ParticleSystem>(ps);
    ModelMaterial = ps ? ps->material() : nullptr;
}

void ClickerPaintManager::OnTriggerEnter(platform::Collider& other) {
    SceneObject& o = other.sceneObject();
    if (o.tag() == "DestroyParticle") {
        world().Destroy(sceneObject());
        return;
    }
    if (o.tag() != "SprayCan") return;
    // Switched off before filling, so that a further trigger contact cannot pour the same blob
    // twice.
    if (auto* own = sceneObject().GetComponent<platform::Collider>()) own->SetEnabled(false);
    auto* conveyor = o.GetComponent<ClickerSprayCanManager>();
    if (conveyor) conveyor->FillSprayCan(Level, &sceneObject());
    Tweens::DelayedCall(*this, 0.05f, [this] { Tweens::Kill(transform()); });
    if (conveyor && conveyor->currentFillingSprayCan) {
        // The reference is copied, so the delayed call removes this model even if CurrentModel
        // changes meanwhile.
        Ref<SceneObject> model = CurrentModel;
        Tweens::DelayedCall(*this, 0.08f, [this, model] {
            if (SceneObject* m = model.Get()) world().Destroy(*m);
        });
        Tweens::DelayedCall(*this, 0.1f, [this] { world().Destroy(sceneObject()); });
    } else {
        Tweens::DelayedCall(*this, 0.07f, [this] { world().Destroy(sceneObject()); });
    }
}
