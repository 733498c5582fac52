#pragma once
// Turns what a camera sees into a DrawList: culls, picks programs from materials, groups instances of the same
// mesh, program and texture into one draw call, and sorts see-through things back to front.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/render/Bounds.h"
#include "platform/render/CullTree.h"
#include "platform/render/DrawList.h"
#include "platform/render/DrawMemo.h"
#include "platform/render/Frustum.h"
#include "platform/render/RenderComponent.h"
#include "platform/render/RenderOverride.h"

namespace platform {

class World;
class Camera;
class Renderer;
class RenderScene;
class RenderComponent;
class Material;
class Mesh;
class Transform;

struct FrameSettings {
    float shadowStrength = 0.38f;
    float shadowScale = 1.7f;  // blob size over the object's footprint
    int cpuBatching = -1;      // see DrawList::cpuBatching
    float lowDetailPixels = 48;  // meshes smaller than this on screen (bounding diameter) draw their low detail
};

class FrameBuilder {
public:
    // The renderer's own builder keeps draws: what each renderer's mesh and materials gave is reused while none of
    // them changed, and so are its world bounds and matrix while its transform, mesh and draw scale stay; renderers
    // that stayed put a while sit in a tree the view is tested against (one keeping builder per world). Any other
    // builder (a check, a tool) makes everything afresh, tests every renderer against the view, and leaves what is
    // kept alone.
    explicit FrameBuilder(bool keepDraws = false) : keepDraws_(keepDraws) {}

    void Build(World& world, Camera& camera, Renderer& renderer, const FrameSettings& settings, int64_t frame,
               DrawList& out);

private:
    // A draw of this frame: a renderer's kept draw read in place (its matrix from the renderer's record, its texture
    // and blobs from this frame), or one made this frame (`owned_`).
    struct Owned {
        DrawItem item;
        InstanceData instance;
    };
    struct Candidate {
        DrawMemo::Entry* entry = nullptr;  // kept: its batch rank is kept there too
        const Mat4* model = nullptr;       // a kept draw's matrix
        uint32_t own = 0;                  // else its place in `owned_`
        TextureId texture = 0;             // a kept draw's texture and blob set this frame
        int32_t metaballs = -1;
        float depth = 0;
    };
    Owned& Own(float depth) {
        Candidate& c = candidates_.emplace_back();
        c.own = static_cast<uint32_t>(owned_.size());
        c.depth = depth;
        return owned_.emplace_back();
    }
    const DrawItem& ItemOf(const Candidate& c) const { return c.entry ? c.entry->item : owned_[c.own].item; }
    // What the keeping builder knows of one renderer between frames.
    struct Kept {
        const RenderComponent* owner = nullptr;  // null: free
        const Transform* transform = nullptr;
        const Mesh* mesh = nullptr;
        uint64_t meshSerial = 0;
        uint32_t meshVersion = 0;
        uint32_t stamp = 0;
        Vec3 scale{1};
        RenderKind kind = RenderKind::Mesh;
        bool fixedBounds = false;  // the mesh kinds' world bounds: kept; particles and trails make theirs each frame
        bool valid = false;
        bool inTree = false;
        bool queued = false;       // waiting for the next tree
        uint32_t still = 0;        // frames in a row without a change
        int64_t seen = -1;         // the last frame the renderer was in the scene's list
        int64_t inView = -1;       // the last frame the tree found its box in view
        Bounds bounds;
        Mat4 model{1.0f};
    };
    Kept& KeptFor(RenderComponent& r) {
        const int slot = r.keptSlot_;
        if (slot >= 0 && size_t(slot) < kept_.size() && kept_[size_t(slot)].owner == &r) return kept_[size_t(slot)];
        return AddKept(r);
    }
    Kept& AddKept(RenderComponent& r);
    // The kept bounds and matrix still hold.
    static bool Holds(const Kept& k, const RenderComponent& r);
    // They are made again (and the record leaves the tree).
    void Remake(Kept& k, RenderComponent& r);
    void UpdateTree(int64_t frame);
    void AddRenderer(RenderComponent& r, RenderKind kind, const Mesh* mesh, const Mat4& model, const Bounds& worldBounds,
                     Renderer& renderer, const FrameSettings& settings, const CameraState& cam);
    void AddMetaballQuad(RenderComponent& r, const Material& m, const Bounds& worldBounds, Renderer& renderer,
                         const CameraState& cam);
    // The renderer's kept draws still describe what its mesh and materials would give now.
    static bool MemoHolds(const DrawMemo& memo, const RenderComponent& r, const Mesh& mesh);
    int32_t CollectMetaballs(const Material& m, const RenderComponent& r);
    void AddOutlines(RenderScene& scene, const FrameSettings& settings, const CameraState& cam);
    const Mesh* DetailFor(const Mesh* mesh, const Bounds& worldBounds, const FrameSettings& settings,
                          const CameraState& cam) const;
    void Emit(DrawList& out);

    std::vector<Candidate> candidates_;
    std::vector<Owned> owned_;
    std::vector<InstanceData> shadows_;  // blob shadows, drawn by shadowItem_
    DrawItem shadowItem_;
    std::vector<MetaballSet> metaballs_;
    bool warnedMetaballCap_ = false;
    // The batch keys seen so far, in order: a key's place among them (its rank) sorts as the key does.
    uint32_t RankOf(const std::array<uint64_t, 5>& key, bool& added);
    std::vector<std::array<uint64_t, 5>> rankKeys_;
    uint32_t rankEpoch_ = 1;  // moves when a key joins (the ranks after it move)
    struct Order {
        uint64_t key;  // rank and depth
        uint32_t index;
    };
    std::vector<Order> order_;
    std::vector<uint32_t> ranks_;  // each candidate's batch rank, by candidate index
    bool keepDraws_;
    std::vector<Kept> kept_;
    std::vector<uint32_t> freeKept_;
    CullTree tree_;
    std::vector<uint32_t> queued_;  // settled records waiting for the next tree
    uint32_t leftTree_ = 0;         // records that moved out of the tree since it was built
    int64_t treeFrame_ = -1;
    float focal_ = 1;  // the camera's focal length in pixels, this frame
    std::vector<RenderComponent*> dynamicRenderers_;
    std::vector<RenderComponent*> scratch_;
    std::vector<OverridePass> passes_;
    Frustum frustum_;
};

}  // namespace platform
