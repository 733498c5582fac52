#include "platform/canvas/CanvasSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasWarmup.h"
#include "platform/canvas/PictureBake.h"
#include "platform/canvas/Graphic.h"
#include "platform/canvas/RendererUiBackend.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/core/Profiler.h"

namespace platform {

CanvasSystem::CanvasSystem(std::filesystem::path contentDir) : contentDir_(contentDir), fonts_(std::move(contentDir)) {}
CanvasSystem::~CanvasSystem() = default;

bool CanvasSystem::IsPointerOverUI(const World& world) {
    const CanvasSystem* cs = world.GetSystem<CanvasSystem>();
    return cs && cs->IsPointerOverUI();
}

void CanvasSystem::Register(Canvas& canvas) {
    for (const Ref<Canvas>& r : canvases_)
        if (r.Get() == &canvas) return;
    canvases_.emplace_back(&canvas);
}

void CanvasSystem::Unregister(Canvas& canvas) {
    std::erase_if(canvases_, [&](const Ref<Canvas>& r) { return r.Get() == &canvas || !r; });
}

void CanvasSystem::ScanOnce(World& world) {
    // Canvases enabled before the system existed.
    if (scanned_) return;
    scanned_ = true;
    for (Canvas* c : world.FindObjectsOfType<Canvas>())
        if (c->isActiveAndEnabled()) Register(*c);
}

namespace {
// Stable, in place: equal orders keep their creation order (std::stable_sort would take a buffer every frame).
void SortByOrder(std::vector<Canvas*>& out) {
    for (size_t i = 1; i < out.size(); ++i) {
        Canvas* c = out[i];
        size_t j = i;
        for (; j > 0 && out[j - 1]->sortOrder() > c->sortOrder(); --j) out[j] = out[j - 1];
        out[j] = c;
    }
}
}  // namespace

void CanvasSystem::RootCanvases(std::vector<Canvas*>* screen, std::vector<Canvas*>* world) {
    std::erase_if(canvases_, [](const Ref<Canvas>& r) { return !r; });
    if (screen) screen->clear();
    if (world) world->clear();
    for (const Ref<Canvas>& r : canvases_) {
        Canvas* c = r.Get();
        std::vector<Canvas*>* out = c->isScreenSpace() ? screen : world;
        if (!out || !c->isActiveAndEnabled() || c->pendingDestroy() || !c->isRootCanvas()) continue;
        out->push_back(c);
    }
    if (screen) SortByOrder(*screen);
    if (world) SortByOrder(*world);
}

void CanvasSystem::BeginFrame(World& world) {
    ScanOnce(world);
    nodes_.clear();
    RootCanvases(&roots_, nullptr);
    for (Canvas* c : roots_) CollectCanvasNodes(*c, nodes_);
    events_.Process(world.input(), nodes_);
}

Graphic* CanvasSystem::RaycastTop(World& world, Vec2 p) {
    ScanOnce(world);
    std::vector<UiNode> nodes;
    std::vector<Canvas*> roots;
    RootCanvases(&roots, nullptr);
    for (Canvas* c : roots) CollectCanvasNodes(*c, nodes);
    return EventSystem::Raycast(nodes, p);
}

void CanvasSystem::SetBackend(std::unique_ptr<UiBackend> backend) {
    backend_ = std::move(backend);
    backendRenderer_ = nullptr;
    ForgetUploads();
}

void CanvasSystem::ForgetUploads() {
    // A new backend gets every page whole: pages whose CPU copy is gone are made again from the start.
    uploadedPages_ = 0;
    for (int p = 0; p < atlas_.pageCount(); ++p)
        if (!atlas_.pageResident(p)) {
            atlas_.Reset();
            break;
        }
}

void CanvasSystem::Render(World& world) {
    PR_PROFILE_SCOPE("Canvas");
    // Draw through the world's renderer when there is one and no other backend was given.
    Renderer* r = Renderer::Of(world);
    if (r && (!backend_ || (backendRenderer_ && backendRenderer_ != r))) {
        backend_ = std::make_unique<RendererUiBackend>(*r);
        backendRenderer_ = r;
        ForgetUploads();
    }
    if (!backend_) return;
    atlas_.SetKeepPixels(!backend_->keepsPages());
    atlas_.SetKeepPictures(backend_->drawsPictures());
    BuildFrame(world);
    batcher_.Batch(frame_);
    Upload();
    backend_->Submit(frame_);
}

namespace {
float AffineScale(const Mat4& m) {
    return std::max(glm::length(Vec2(m[0][0], m[0][1])), glm::length(Vec2(m[1][0], m[1][1])));
}
}  // namespace

namespace {
// Same mapping as Camera::WorldToScreenPoint. Points nearer than the near plane are clipped away in the 3D view;
// here they would land thousands of screens wide (a label passing under the camera covered the world).
inline bool ProjectThrough(const CameraState& st, const Vec3& p, Vec3& out) {
    const Vec4 clip = st.viewProjection * Vec4(p, 1);
    out.z = glm::dot(p - st.position, st.forward);
    if (!(out.z >= st.nearClip) || !(std::abs(clip.w) > 1e-12f)) return false;
    out.x = (clip.x / clip.w * 0.5f + 0.5f) * static_cast<float>(st.width);
    out.y = (clip.y / clip.w * 0.5f + 0.5f) * static_cast<float>(st.height);
    return true;
}

// The depth alone, with the same answer as ProjectThrough on whether the point can be shown.
inline bool DepthThrough(const CameraState& st, const Vec3& p, float& depth) {
    const float w = (st.viewProjection * Vec4(p, 1)).w;
    depth = glm::dot(p - st.position, st.forward);
    return depth >= st.nearClip && std::abs(w) > 1e-12f;
}

// The scale of a small square facing the camera at `at` (seen at `s0`). Depth grows along the view direction only,
// so steps along the world axes give that direction; across it the screen moves by the scale per unit wherever the
// point is. (Steps along the world axes themselves also pick up the perspective shift of points off the view's
// centre, which grows without bound near the camera: a label passing under it was scaled to cover the screen.)
template <class ProjectFn, class DepthFn>
bool ScaleAt(const Vec3& at, const Vec3& s0, float& out, const ProjectFn& project, const DepthFn& depthOf) {
    if (!(s0.z > 0)) return false;
    const float d = std::max(1e-3f, 0.01f * s0.z);
    Vec3 gradient;
    for (int axis = 0; axis < 3; ++axis) {
        Vec3 p = at;
        p[axis] += d;
        float z;
        if (!depthOf(p, z)) return false;
        gradient[axis] = (z - s0.z) / d;
    }
    if (!(glm::dot(gradient, gradient) > 1e-12f)) return false;
    const Vec3 forward = glm::normalize(gradient);
    const Vec3 a = glm::normalize(glm::cross(forward, std::abs(forward.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0)));
    const Vec3 across[2] = {a, glm::cross(forward, a)};
    float sum = 0;
    for (const Vec3& step : across) {
        Vec3 s;
        if (!project(at + step * d, s)) return false;
        const float l = glm::length(Vec2(s) - Vec2(s0)) / d;
        sum += l * l;
    }
    out = std::sqrt(sum * 0.5f);
    return true;
}
}  // namespace

bool CanvasSystem::Project(const Vec3& p, Vec3& out) const {
    if (!camera_) return worldToScreen_ && worldToScreen_(p, out);
    return ProjectThrough(cameraState_, p, out);
}

bool CanvasSystem::PixelsPerWorldUnit(const Vec3& at, const Vec3& s0, float& out) const {
    if (camera_) {
        const CameraState& st = cameraState_;
        return ScaleAt(
            at, s0, out, [&st](const Vec3& p, Vec3& s) { return ProjectThrough(st, p, s); },
            [&st](const Vec3& p, float& z) { return DepthThrough(st, p, z); });
    }
    return ScaleAt(
        at, s0, out, [this](const Vec3& p, Vec3& s) { return Project(p, s); },
        [this](const Vec3& p, float& z) {
            Vec3 s;
            if (!Project(p, s)) return false;
            z = s.z;
            return true;
        });
}

void CanvasSystem::EmitNode(const UiNode& node, const UiVertexTransform& xf, float pixelsPerUnit, float pictureLimit) {
    Graphic* g = node.graphic;
    if (g->drawColor().a * node.alpha <= 0) return;
    UiGeometry& frame = *building_;
    const size_t v0 = frame.vertices.size(), i0 = frame.indices.size();
    UiMeshWriter w(frame, xf, Color(1, 1, 1, node.alpha));
    UiPopulateContext ctx;
    ctx.atlas = &atlas_;
    ctx.fonts = &fonts_;
    ctx.pixelsPerUnit = pixelsPerUnit;
    ctx.pictureSizeLimit = pictureLimit;
    ctx.reuse = reuse_;
    ctx.fontsGiven = fontsGiven_;
    g->Populate(w, ctx);
    if (w.culled()) frame.Truncate(v0, i0);
}

void CanvasSystem::BuildWorldCanvas(const WorldItem& item, const std::vector<UiNode>& nodes) {
    Canvas& canvas = *item.canvas;
    const Transform& ct = canvas.transform();
    const Vec3 at = ct.position();
    // Where the canvas was seen when the canvases were sorted, unless laying out its hierarchy moved it since.
    Vec3 s0 = item.screen;
    if (std::memcmp(&at, &item.at, sizeof at) != 0 && !Project(at, s0)) return;
    float pxPerUnit = 0;
    if (!PixelsPerWorldUnit(at, s0, pxPerUnit)) return;
    if (canvas.faceCamera()) {
        const Canvas::Pose& pose = reuse_ ? canvas.pose() : Canvas::Pose{glm::inverse(ct.localToWorldMatrix()), ct.lossyScale()};
        const Mat4& inv = pose.worldToLocal;
        const Vec3 lossy = pose.lossyScale;
        Mat4 base(1.0f);
        base[0][0] = pxPerUnit * lossy.x;
        base[1][1] = pxPerUnit * lossy.y;
        base[3] = Vec4(s0.x, s0.y, 0, 1);
        const Mat4 toScreen = base * inv;  // one matrix for the canvas, then each element's own
        for (const UiNode& n : nodes) {
            UiVertexTransform xf;
            xf.mode = UiVertexTransform::Mode::Affine;
            xf.matrix = toScreen * n.graphic->transform().localToWorldMatrix();
            EmitNode(n, xf, AffineScale(xf.matrix), kWorldPictureLimit);
        }
        return;
    }
    UiVertexTransform xf;
    if (camera_) {
        // Clip space and depth are linear in the element's local point: one matrix and one row per element.
        const CameraState& st = cameraState_;
        xf.mode = UiVertexTransform::Mode::Projected;
        xf.nearClip = st.nearClip;
        xf.screen = {static_cast<float>(st.width), static_cast<float>(st.height)};
        for (const UiNode& n : nodes) {
            const Mat4 m = n.graphic->transform().localToWorldMatrix();
            xf.matrix = st.viewProjection * m;
            xf.depth = {glm::dot(st.forward, Vec3(m[0])), glm::dot(st.forward, Vec3(m[1])), 0,
                        glm::dot(st.forward, Vec3(m[3]) - st.position)};
            EmitNode(n, xf, pxPerUnit * glm::length(Vec3(m[0])), kWorldPictureLimit);
        }
        return;
    }
    xf.mode = UiVertexTransform::Mode::Custom;
    xf.project = &worldToScreen_;
    for (const UiNode& n : nodes) {
        xf.matrix = n.graphic->transform().localToWorldMatrix();
        EmitNode(n, xf, pxPerUnit * glm::length(Vec3(xf.matrix[0])), kWorldPictureLimit);
    }
}

void CanvasSystem::BuildFrame(World& world) {
    PR_PROFILE_SCOPE("UiBuild");
    ScanOnce(world);
    // A page beyond what the scene's warm-up filled is let pass once; more start the atlas afresh.
    if (atlas_.pageCount() > std::max(kMaxAtlasPages, warmedPages_ + 1)) {
        atlas_.Reset();
        warmPending_ = true;  // what the scene needs, made again at once
        ++lateResets_;
    }
    const bool warm = warmPending_;
    warmPending_ = false;
    if (warm && sceneWarm_) {
        sceneWarm_ = false;
        lateResets_ = 0;
        // A new scene starts from a fresh atlas when the last one's pictures filled more than half of it.
        if (atlas_.pageCount() > kMaxAtlasPages / 2) atlas_.Reset();
    }
    frame_.Clear();
    Draw(world, frame_);

    // The scene's first frame puts what it draws into the atlas as it goes, packed together as it is drawn; the
    // warm-up then adds everything else the scene may draw.
    if (warm) {
        CanvasWarmup::Run(world, atlas_, fonts_, kWorldPictureLimit, PictureBake::DefaultThreads());
        warmedPages_ = atlas_.pageCount();
        warmedAdditions_ = atlas_.additions();
    }
}

void CanvasSystem::Draw(World& world, UiGeometry& out) {
    building_ = &out;
    // World-space canvases are seen through the projection given, else through the main camera's pose as of now
    // (after LateUpdate), taken once for the whole frame.
    camera_ = false;
    if (!worldToScreen_) {
        if (Camera* cam = Camera::main(world)) {
            cameraState_ = cam->state();
            camera_ = true;
        }
    }
    const bool worldShown = camera_ || worldToScreen_;
    // The screen's canvases as they stand now: laying out the world's ones changes none of them.
    RootCanvases(&roots_, worldShown ? &worldRoots_ : nullptr);
    if (worldShown) {
        worldItems_.clear();
        for (Canvas* c : worldRoots_) {
            const Vec3 at = c->transform().position();
            Vec3 s;
            if (Project(at, s) && s.z > 0) worldItems_.push_back({c, s.z, static_cast<int>(worldItems_.size()), at, s});
        }
        // Farthest first; equal depths in creation order.
        std::sort(worldItems_.begin(), worldItems_.end(), [](const WorldItem& a, const WorldItem& b) {
            return a.depth != b.depth ? a.depth > b.depth : a.order < b.order;
        });
        for (const WorldItem& it : worldItems_) {
            worldNodes_.clear();
            CollectCanvasNodes(*it.canvas, worldNodes_);
            BuildWorldCanvas(it, worldNodes_);
        }
    }
    camera_ = false;

    nodes_.clear();
    for (Canvas* c : roots_) CollectCanvasNodes(*c, nodes_);
    for (const UiNode& n : nodes_) {
        UiVertexTransform xf;
        xf.mode = UiVertexTransform::Mode::Affine;
        xf.matrix = n.graphic->transform().localToWorldMatrix();
        EmitNode(n, xf, AffineScale(xf.matrix));
    }

    building_ = nullptr;
}

void CanvasSystem::BuildFresh(World& world, UiGeometry& out) {
    out.Clear();
    reuse_ = false;
    Draw(world, out);
    reuse_ = true;
    UiBatcher batcher;
    batcher.Batch(out);
}

void CanvasSystem::Upload() {
    PR_PROFILE_SCOPE("UiUpload");
    const bool fresh = uploadedGeneration_ != atlas_.generation();
    uploadedGeneration_ = atlas_.generation();
    const bool kept = backend_->keepsPages();
    for (int p = 0; p < atlas_.pageCount(); ++p) {
        const bool whole = fresh || p >= uploadedPages_;
        // A page handed over whole with grey pictures only stays grey, so that the GPU may hold it in two channels.
        const bool grey = whole ? backend_->holdsGreyPages() && atlas_.KeepGrey(p) : atlas_.pageKeptGrey(p);
        if (!atlas_.pageResident(p)) {
            // Its pixels are on the GPU already (a page made without a CPU copy starts there empty): only the
            // pictures added since.
            if (whole) backend_->UploadPage(p, atlas_.pageWidth(p), atlas_.pageHeight(p), {}, true, 0, 0, 0, 0, grey);
            for (const UiAtlas::Patch& patch : atlas_.pagePatches(p))
                backend_->UploadPatch(p, patch.x, patch.y, patch.width, patch.height, patch.rgba.data());
            atlas_.ClearDirty(p);
            continue;
        }
        if (whole || atlas_.pageDirty(p)) {
            int x0 = 0, y0 = 0, x1 = atlas_.pageWidth(p), y1 = atlas_.pageHeight(p);
            if (!whole) atlas_.pageDirtyRect(p, x0, y0, x1, y1);
            backend_->UploadPage(p, atlas_.pageWidth(p), atlas_.pageHeight(p), atlas_.pagePixels(p), whole, x0, y0, x1, y1,
                                 grey);
            atlas_.ClearDirty(p);
        }
        if (kept) atlas_.ReleasePixels(p);
    }
    uploadedPages_ = atlas_.pageCount();
}

}  // namespace platform
