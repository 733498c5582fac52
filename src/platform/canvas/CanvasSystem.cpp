#include "platform/canvas/CanvasSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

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
// Row r of m times (p, 1), summed as glm's matrix times vector sums it, so that each row is the bits of that
// product's: ((x + y) + (z + w)).
inline float Row(const Mat4& m, int r, const Vec3& p) { return (m[0][r] * p.x + m[1][r] * p.y) + (m[2][r] * p.z + m[3][r]); }

// Same mapping as Camera::WorldToScreenPoint. Points nearer than the near plane are clipped away in the 3D view;
// here they would land thousands of screens wide (a label passing under the camera covered the world).
inline bool ProjectThrough(const CameraState& st, const Vec3& p, Vec3& out) {
    const Mat4& vp = st.viewProjection;
    const float w = Row(vp, 3, p);
    out.z = glm::dot(p - st.position, st.forward);
    if (!(out.z >= st.nearClip) || !(std::abs(w) > 1e-12f)) return false;
    out.x = (Row(vp, 0, p) / w * 0.5f + 0.5f) * static_cast<float>(st.width);
    out.y = (Row(vp, 1, p) / w * 0.5f + 0.5f) * static_cast<float>(st.height);
    return true;
}

// The depth alone, with the same answer as ProjectThrough on whether the point can be shown.
inline bool DepthThrough(const CameraState& st, const Vec3& p, float& depth) {
    const float w = Row(st.viewProjection, 3, p);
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

bool CanvasSystem::MaySee(WorldItem& item, const CanvasTree::Box& box) const {
    if (box.empty) return false;
    // Screen pixels beyond the view that still count as in it: what the box is placed with differs from how the
    // vertices are by rounding only.
    constexpr float kMargin = 2;
    float x0 = std::numeric_limits<float>::infinity(), y0 = x0, x1 = -x0, y1 = -x0;
    auto grow = [&](float x, float y) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    };
    Canvas& canvas = *item.canvas;
    const Transform& ct = canvas.transform();
    const int corners = box.min.z == box.max.z ? 4 : 8;
    auto corner = [&](int k) {
        return Vec3{k & 1 ? box.max.x : box.min.x, k & 2 ? box.max.y : box.min.y, k & 4 ? box.max.z : box.min.z};
    };
    if (canvas.faceCamera()) {
        // Upright on the screen at the canvas's point, scaled by the view there (as BuildWorldCanvas draws it).
        if (!item.scaled) {
            item.scaled = true;
            if (!PixelsPerWorldUnit(item.at, item.screen, item.pxPerUnit)) item.pxPerUnit = -1;
        }
        if (item.pxPerUnit < 0) return false;  // drawn nowhere
        const Vec3 lossy = reuse_ ? canvas.pose().lossyScale : ct.lossyScale();
        const float kx = item.pxPerUnit * lossy.x, ky = item.pxPerUnit * lossy.y;
        grow(item.screen.x + kx * box.min.x, item.screen.y + ky * box.min.y);
        grow(item.screen.x + kx * box.max.x, item.screen.y + ky * box.max.y);
    } else if (camera_) {
        // A sphere around the box, against the planes through the camera and the screen's edges.
        const Mat4& m = ct.localToWorldMatrix();
        const Vec3 mid = (box.min + box.max) * 0.5f, half = (box.max - box.min) * 0.5f;
        const Vec3 centre = Vec3(m * Vec4(mid, 1.0f));
        const float r = glm::length(Vec3(m[0])) * half.x + glm::length(Vec3(m[1])) * half.y +
                        glm::length(Vec3(m[2])) * half.z;
        // Widened well beyond what rounding moves a vertex by.
        const float reach = r * 1.01f + 0.01f;
        for (const Vec4& plane : sides_)
            if (glm::dot(Vec3(plane), centre) + plane.w < -reach) return false;
        return true;
    } else {
        const Mat4& m = ct.localToWorldMatrix();
        for (int k = 0; k < corners; ++k) {
            Vec3 s;
            if (!Project(Vec3(m * Vec4(corner(k), 1.0f)), s) || !(s.z > 0)) return true;
            grow(s.x, s.y);
        }
    }
    const float w = static_cast<float>(camera_ ? cameraState_.width : screenWidth_);
    const float h = static_cast<float>(camera_ ? cameraState_.height : screenHeight_);
    if (!(w > 0 && h > 0)) return true;
    return !(x1 < -kMargin || y1 < -kMargin || x0 > w + kMargin || y0 > h + kMargin);
}

void CanvasSystem::BuildWorldCanvas(const WorldItem& item, const std::vector<UiNode>& nodes) {
    Canvas& canvas = *item.canvas;
    const Transform& ct = canvas.transform();
    const Vec3 at = ct.position();
    // Where the canvas was seen when the canvases were sorted, unless laying out its hierarchy moved it since.
    Vec3 s0 = item.screen;
    const bool stayed = std::memcmp(&at, &item.at, sizeof at) == 0;
    if (!stayed && !Project(at, s0)) return;
    float pxPerUnit = 0;
    if (stayed && item.scaled) {
        if (item.pxPerUnit < 0) return;
        pxPerUnit = item.pxPerUnit;  // what MaySee took from the same point
    } else if (!PixelsPerWorldUnit(at, s0, pxPerUnit)) {
        return;
    }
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
            const Mat4& m = n.graphic->transform().localToWorldMatrix();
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
            // Clip x and y within w: each plane is the last row plus or minus the first or second.
            const Mat4& vp = cameraState_.viewProjection;
            const Vec4 row0(vp[0][0], vp[1][0], vp[2][0], vp[3][0]), row1(vp[0][1], vp[1][1], vp[2][1], vp[3][1]);
            const Vec4 row3(vp[0][3], vp[1][3], vp[2][3], vp[3][3]);
            const Vec4 planes[4] = {row3 + row0, row3 - row0, row3 + row1, row3 - row1};
            for (int k = 0; k < 4; ++k) {
                const float n = glm::length(Vec3(planes[k]));
                sides_[k] = n > 0 ? planes[k] / n : Vec4(0, 0, 0, 1);
            }
        }
    }
    const bool worldShown = camera_ || worldToScreen_;
    screenWidth_ = world.screen().width();
    screenHeight_ = world.screen().height();
    // The screen's canvases as they stand now: laying out the world's ones changes none of them.
    RootCanvases(&roots_, worldShown ? &worldRoots_ : nullptr);
    if (worldShown) {
        worldItems_.clear();
        for (Canvas* c : worldRoots_) {
            const Vec3 at = c->transform().position();
            Vec3 s;
            if (Project(at, s) && s.z > 0) {
                WorldItem& item = worldItems_.emplace_back();
                item.canvas = c;
                item.depth = s.z;
                item.order = static_cast<int>(worldItems_.size()) - 1;
                item.at = at;
                item.screen = s;
            }
        }
        // Farthest first; equal depths in creation order.
        std::sort(worldItems_.begin(), worldItems_.end(), [](const WorldItem& a, const WorldItem& b) {
            return a.depth != b.depth ? a.depth > b.depth : a.order < b.order;
        });
        for (WorldItem& it : worldItems_) {
            // A canvas wholly out of sight is passed over before anything of it is laid out or drawn: by the box
            // kept from an earlier frame while nothing in it changed (its graphics too, laid out as they were),
            // else by the one measured now. The fresh build collects and measures every time, so a kept box or
            // list gone stale shows as a difference.
            CanvasTree& tree = it.canvas->tree();
            CanvasTree::Box box;
            const bool kept = reuse_ && tree.Kept(*it.canvas, box);
            if (kept && !MaySee(it, box)) continue;
            worldNodes_.clear();
            if (!kept || !tree.KeptNodes(worldNodes_)) CollectCanvasNodes(*it.canvas, worldNodes_);
            if (!kept) {
                box = CanvasTree::Measure(*it.canvas, worldNodes_);
                if (reuse_) tree.Keep(box, worldNodes_);
                if (!MaySee(it, box)) continue;
            }
            BuildWorldCanvas(it, worldNodes_);
        }
    }
    camera_ = false;

    nodes_.clear();
    for (Canvas* c : roots_) CollectCanvasNodes(*c, nodes_);
    // A graphic draws what it drew last frame while nothing of it changed (the fresh build draws it anew).
    const uint32_t generation = atlas_.generation();
    for (const UiNode& n : nodes_) {
        GraphicDrawMemo& memo = n.graphic->drawMemo();
        if (reuse_ && memo.Holds(n, generation)) {
            memo.Draw(out);
            continue;
        }
        const size_t v0 = out.vertices.size(), i0 = out.indices.size();
        UiVertexTransform xf;
        xf.mode = UiVertexTransform::Mode::Affine;
        xf.matrix = n.graphic->transform().localToWorldMatrix();
        EmitNode(n, xf, AffineScale(xf.matrix));
        if (reuse_) memo.Keep(n, atlas_.generation(), out, v0, i0);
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
