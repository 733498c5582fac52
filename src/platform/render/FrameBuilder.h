#pragma once
// Turns what a camera sees into a DrawList: culls, picks programs from materials, groups instances of the same
// mesh, program and texture into one draw call, and sorts see-through things back to front.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/render/Bounds.h"
#include "platform/render/DrawList.h"
#include "platform/render/RenderOverride.h"

namespace platform {

class World;
class Camera;
class Renderer;
class RenderScene;
class RenderComponent;
class Material;
class Mesh;
struct DrawMemo;

struct FrameSettings {
    float shadowStrength = 0.38f;
    float shadowScale = 1.7f;  // blob size over the object's footprint
    int cpuBatching = -1;      // see DrawList::cpuBatching
    float lowDetailPixels = 48;  // meshes smaller than this on screen (bounding diameter) draw their low detail
};

class FrameBuilder {
public:
    // The renderer's own builder keeps draws: what each renderer's mesh and materials gave is reused while none of
    // them changed (one keeping builder per world). Any other builder (a check, a tool) makes everything afresh and
    // leaves what is kept alone.
    explicit FrameBuilder(bool keepDraws = false) : keepDraws_(keepDraws) {}

    void Build(World& world, Camera& camera, Renderer& renderer, const FrameSettings& settings, int64_t frame,
               DrawList& out);

private:
    struct Candidate {
        DrawItem item;
        InstanceData instance;
        float depth = 0;
    };
    void AddRenderer(RenderComponent& r, const Bounds& worldBounds, Renderer& renderer, const FrameSettings& settings,
                     const CameraState& cam);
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
    std::vector<InstanceData> shadows_;  // blob shadows, drawn by shadowItem_
    DrawItem shadowItem_;
    std::vector<MetaballSet> metaballs_;
    bool warnedMetaballCap_ = false;
    struct Order {
        std::array<uint64_t, 6> key;  // the sort key; its last word is the candidate's index
    };
    std::vector<Order> order_;
    std::vector<std::array<uint64_t, 5>> keys_;  // each candidate's batch key, by candidate index
    bool keepDraws_;
    float focal_ = 1;  // the camera's focal length in pixels, this frame
    std::vector<RenderComponent*> dynamicRenderers_;
    std::vector<RenderComponent*> scratch_;
    std::vector<OverridePass> passes_;
    Vec4 planes_[6];
    Vec3 absNormals_[6];
};

}  // namespace platform
