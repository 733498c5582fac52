/*
 * Keeps what renderers have in common: their place in the world's RenderScene, their material
 * slots, their property block and a cached world box. Enabling adds the component to the scene's
 * list, while disabling and destroying take it out through sceneSlot_. Slots are plain pointers;
 * only the copies made by material() are owned here, in instances_, and they live as long as the
 * component even after a slot points elsewhere.
 */
#include "platform/render/RenderComponent.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/DrawMemo.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderOverride.h"
#include "platform/render/RenderScene.h"

namespace platform {

RenderComponent::RenderComponent() = default;
RenderComponent::~RenderComponent() = default;

void RenderComponent::Fields(FieldVisitor& f) {
    f("materials", slots_);
    f("castShadows", castShadows);
}

void RenderComponent::Awake() {
    // An override handed over before Awake wins over the one found on the object.
    if (!override_)
        if (RenderOverride* o = sceneObject().GetComponent<RenderOverride>()) SetDrawOverride(o);
}

void RenderComponent::OnEnable() { RenderScene::Of(world()).renderers.Add(this, sceneSlot_); }

void RenderComponent::OnDisable() {
    // Find rather than Of, so that leaving a world never creates a scene just to be removed from
    // it.
    if (RenderScene* s = RenderScene::Find(world())) s->renderers.Remove(sceneSlot_);
}

void RenderComponent::OnDestroy() {
    if (RenderScene* s = RenderScene::Find(world())) s->renderers.Remove(sceneSlot_);
}

DrawMemo& RenderComponent::MakeDrawMemo() const {
    // Replaces any earlier memo, so references to that one end here.
    drawMemo_ = std::make_unique<DrawMemo>();
    return *drawMemo_;
}

Mat4 RenderComponent::drawMatrix() const { return transform().localToWorldMatrix(); }

Bounds RenderComponent::worldBounds() const {
    const Mesh* m = drawMesh();
    if (m) m->EnsureBuilt();  // a pending build moves the version
    BoundsCache& c = boundsCache_;
    const uint32_t stamp = transform().changeStamp();
    const uint64_t serial = m ? m->serial() : 0;
    const uint32_t version = m ? m->version() : 0;
    const Vec3 scale = drawScale();
    // The box is reused only if every input matches. The serial catches a different mesh, the
    // version a change within the same mesh, and serial 0 stands for no mesh.
    if (c.valid && c.stamp == stamp && c.meshSerial == serial && c.meshVersion == version && c.scale == scale)
        return c.bounds;
    if (m) {
        c.bounds = m->bounds().Transformed(drawMatrix());
    } else {
        // Without a mesh the box is grown from empty around the object's position alone.
        c.bounds = {};
        c.bounds.Encapsulate(transform().position());
    }
    c.valid = true;
    c.stamp = stamp;
    c.meshSerial = serial;
    c.meshVersion = version;
    c.scale = scale;
    return c.bounds;
}

void RenderComponent::SetSharedMaterial(Material* m, int index) {
    if (index < 0) return;
    // Slots skipped over become null: setting index 2 on an empty list gives three slots, the
    // first two null.
    if (index >= materialCount()) slots_.resize(index + 1, nullptr);
    slots_[index] = m;
}

void RenderComponent::SetSharedMaterials(std::vector<Material*> materials) { slots_ = std::move(materials); }

bool RenderComponent::HasInstance(int index) const {
    Material* m = sharedMaterial(index);
    if (!m) return false;
    // Compares addresses, so a copy counts only while the slot still points at it; a shared
    // material put back in the slot gives false.
    for (const auto& i : instances_)
        if (i.get() == m) return true;
    return false;
}

Material* RenderComponent::material(int index) {
    if (index < 0) return nullptr;
    if (index >= materialCount()) slots_.resize(index + 1, nullptr);
    if (HasInstance(index)) return slots_[index];
    // A null slot is copied from the default material, so the result is never null for an index of
    // 0 or more.
    const Material& source = slots_[index] ? *slots_[index] : Material::Default();
    auto copy = std::make_unique<Material>(source);
    copy->SetName((source.name().empty() ? std::string("Default") : source.name()) + " (Instance)");
    slots_[index] = copy.get();
    // Moving the unique_ptr leaves the material where it is, so the pointer already in the slot
    // stays valid.
    instances_.push_back(std::move(copy));
    return slots_[index];
}

std::vector<Material*> RenderComponent::materials() {
    std::vector<Material*> out;
    // Asks for at least one material, so a renderer without slots gains slot 0 with a copy of the
    // default.
    for (int i = 0; i < std::max(1, materialCount()); ++i) out.push_back(material(i));
    return out;
}

void RenderComponent::SetPropertyBlock(const MaterialPropertyBlock& block) {
    block_ = block;
    // Setting an empty block is the same as having none.
    hasBlock_ = !block.empty();
}
void RenderComponent::GetPropertyBlock(MaterialPropertyBlock& out) const { out = block_; }
void RenderComponent::ClearPropertyBlock() {
    block_.Clear();
    hasBlock_ = false;
}

void RenderComponent::SetDrawOverride(RenderOverride* o) { override_ = Ref<RenderOverride>(o); }

}  // namespace platform
