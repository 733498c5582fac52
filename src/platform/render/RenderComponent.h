#pragma once
// Base of everything the renderer draws: mesh, skinned mesh, sprite, particle and trail renderers.
// Material slots follow the usual rules: `sharedMaterial()` is the slot as it is (asset or this renderer's copy);
// `material()` makes this renderer's own copy on first use and puts it in the slot, so changes to it touch nobody
// else; `SetSharedMaterial` puts any material back in the slot.
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/Bounds.h"
#include "platform/render/MaterialPropertyBlock.h"

namespace platform {

class Material;
class Mesh;
struct DrawMemo;
class RenderOverride;
struct DynamicGeometry;
struct CameraState;

enum class RenderKind { Mesh, Sprite, Particles, Trail };

class RenderComponent : public Component {
public:
    RenderComponent();
    ~RenderComponent() override;

    void Fields(FieldVisitor& f) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    virtual RenderKind renderKind() const = 0;
    // Mesh kinds: the geometry to draw (deformed for skinned meshes) and its object-to-world matrix.
    virtual const Mesh* drawMesh() const { return nullptr; }
    virtual Mat4 drawMatrix() const;
    // Particle and trail kinds: camera-facing geometry appended to `out`.
    virtual void BuildDynamic(DynamicGeometry& out, const CameraState& camera) const {}
    // Mesh kinds keep the box from one frame to the next until the transform, the mesh or the draw scale changes.
    virtual Bounds worldBounds() const;

    // Material slots
    int materialCount() const { return static_cast<int>(slots_.size()); }
    Material* sharedMaterial(int index = 0) const {
        return index >= 0 && index < materialCount() ? slots_[size_t(index)] : nullptr;
    }
    void SetSharedMaterial(Material* m, int index = 0);
    const std::vector<Material*>& sharedMaterials() const { return slots_; }
    void SetSharedMaterials(std::vector<Material*> materials);
    // This renderer's own copy of slot `index` (made from the slot's material, or the default, on first use).
    Material* material(int index = 0);
    std::vector<Material*> materials();
    // True when slot `index` holds this renderer's own copy.
    bool HasInstance(int index = 0) const;

    bool castShadows = false;

    // Per-renderer overrides
    void SetPropertyBlock(const MaterialPropertyBlock& block);
    void GetPropertyBlock(MaterialPropertyBlock& out) const;
    void ClearPropertyBlock();
    bool hasPropertyBlock() const { return hasBlock_; }
    const MaterialPropertyBlock& propertyBlock() const { return block_; }

    // Inside the main camera's view in the last rendered frame.
    bool isVisible() const { return visibleFrame_ >= 0 && visibleFrame_ == lastFrame_; }
    void MarkVisible(int64_t frame) { visibleFrame_ = frame; }
    void MarkFrame(int64_t frame) { lastFrame_ = frame; }

    // A RenderOverride on the same object: then the mesh is drawn by its passes instead of the materials.
    RenderOverride* drawOverride() const { return override_.Get(); }
    void SetDrawOverride(RenderOverride* o);

protected:
    friend class FrameBuilder;
    // The frame builder's memo of this renderer's draws (made on first use).
    DrawMemo& drawMemo() const { return drawMemo_ ? *drawMemo_ : MakeDrawMemo(); }
    DrawMemo& MakeDrawMemo() const;

    // Scale applied on top of the transform by drawMatrix(); part of what the kept world bounds depend on.
    virtual Vec3 drawScale() const { return Vec3(1); }

private:
    struct BoundsCache {
        bool valid = false;
        uint32_t stamp = 0;        // the transform's change stamp
        uint64_t meshSerial = 0;   // 0: no mesh
        uint32_t meshVersion = 0;
        Vec3 scale{1};
        Bounds bounds;
    };
    mutable BoundsCache boundsCache_;
    std::vector<Material*> slots_;
    std::vector<std::unique_ptr<Material>> instances_;  // every copy ever made here; slots may point at them
    MaterialPropertyBlock block_;
    bool hasBlock_ = false;
    int sceneSlot_ = -1;
    int keptSlot_ = -1;  // the renderer's builder's record of it (see FrameBuilder)
    int64_t visibleFrame_ = -1, lastFrame_ = 0;
    Ref<RenderOverride> override_;
    mutable std::unique_ptr<DrawMemo> drawMemo_;
};

}  // namespace platform
