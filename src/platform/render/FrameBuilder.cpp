/*
 * Turns a world seen by one camera into a sorted, batched DrawList. Build culls the renderers,
 * using a record for each and a tree of boxes that have settled, and gathers candidates through
 * AddRenderer, AddMetaballQuad and AddOutlines. Emit then ranks them by batch key, sorts them and
 * writes instanced items, after which Build appends particle and trail geometry. Candidates point
 * into kept records and memos, so neither may move between gathering and Emit. The candidate lists
 * start empty in every Build, while records, memos and the rank table carry over between frames.
 */
#include "platform/render/FrameBuilder.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/DrawMemo.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/Outline.h"
#include "platform/render/RenderComponent.h"
#include "platform/render/RenderOverride.h"
#include "platform/render/RenderScene.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"

namespace platform {

namespace {

// Made at the first call and kept until the program ends, because draw items hold a bare pointer
// to it.
const Mesh& MetaballQuad() {
    static const std::unique_ptr<Mesh> m = MeshBuilder::Make(MeshShape::Quad, {}, "MetaballQuad");
    return *m;
}

const Mesh& ShadowQuad() {
    static const std::unique_ptr<Mesh> m = MeshBuilder::Make(MeshShape::Plane, {}, "BlobShadow");
    return *m;
}

Vec4 ToVec4(Color c) { return {c.r, c.g, c.b, c.a}; }

// Property block first, then the material.
float FloatOf(const Material& m, const RenderComponent& r, int id, float fallback) {
    // A block that lacks this property falls through to the material, so a renderer can override
    // one value and leave the rest alone.
    const ShaderProperties& b = r.propertyBlock();
    if (r.hasPropertyBlock() && b.HasFloat(id)) return b.GetFloat(id);
    return m.properties().GetFloat(id, fallback);
}
Color ColorOf(const Material& m, const RenderComponent& r, int id, Color fallback) {
    const ShaderProperties& b = r.propertyBlock();
    if (r.hasPropertyBlock() && b.HasColor(id)) return b.GetColor(id);
    return m.properties().GetColor(id, fallback);
}

const std::vector<float>* FloatArrayOf(const Material& m, const RenderComponent& r, int id) {
    // Gives null when neither the block nor the material has the array. The pointer is borrowed
    // from whichever had it, so callers read it at once and do not store it.
    if (r.hasPropertyBlock())
        if (const auto* a = static_cast<const ShaderProperties&>(r.propertyBlock()).GetFloatArray(id)) return a;
    return m.properties().GetFloatArray(id);
}
const std::vector<Vec4>* VectorArrayOf(const Material& m, const RenderComponent& r, int id) {
    if (r.hasPropertyBlock())
        if (const auto* a = static_cast<const ShaderProperties&>(r.propertyBlock()).GetVectorArray(id)) return a;
    return m.properties().GetVectorArray(id);
}

// The shader's fed properties: vParams.x and vColor2 (a colour without a default takes the main colour `main`).
void FeedShaderProperties(const Shader& s, const Material& m, const RenderComponent& r, Color main, Vec4& params,
                          Vec4& color2) {
    // A shader without a fed property leaves the caller's value as it was, so the InstanceData
    // defaults (0 and white) stand.
    if (const Shader::Property* p = s.paramProperty()) params.x = FloatOf(m, r, s.paramPropertyId(), p->defaultFloat);
    if (const Shader::Property* p = s.color2Property())
        color2 = ToVec4(ColorOf(m, r, s.color2PropertyId(), p->defaultColor.value_or(main)));
}

// What draws of one batch share, in the order batches are sorted: program, shader, blend, depth write, cull,
// texture, mesh, submesh, then the blobs (each blob-summing draw has its own, so it never shares a batch). Packed
// into words so that sorting compares integers.
struct BatchKey {
    std::array<uint64_t, 5> words;

    // `texture` and `metaballs` as the draw has them this frame.
    BatchKey(const DrawItem& d, TextureId texture, int32_t metaballs) {
        const uint64_t serial = d.shader ? d.shader->serial() : 0u;
        // Pass takes the top byte, so sorting by key also sorts by pass. The shader serial starts
        // at bit 16 and must stay under 32 bits to keep out of the program's byte at 48. An opaque
        // surface draw with serial 5, no blend, depth write and back culling gives 0x50101.
        words[0] = uint64_t(d.pass) << 56 | uint64_t(d.program) << 48 | serial << 16 | uint64_t(d.blend) << 9 |
                   uint64_t(d.depthWrite) << 8 | uint64_t(d.cull);
        words[1] = texture;
        words[2] = d.mesh ? d.mesh->serial() : 0;  // not its address: the same order in every run
        words[3] = uint64_t(d.sub.firstIndex) << 32 | d.sub.indexCount;
        // Flipping the top bit turns -1 into 0x7fffffff and 0 into 0x80000000, so draws without
        // blobs come before those with them.
        words[4] = uint32_t(metaballs) ^ 0x80000000u;  // -1 first, as a signed compare
    }
};

// A float's order as an unsigned integer (for finite values and infinities); -0 counts as +0, as it compares.
uint32_t OrderedBits(float f) {
    // Adding +0 turns -0 into +0; otherwise the two would get different bits below although they
    // compare equal.
    f += 0.0f;
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    // Negative floats grow in bits as they shrink in value, so all their bits are flipped;
    // positive ones only gain the top bit. So -2 gives 0x3fffffff, -1 gives 0x407fffff and 1 gives
    // 0xbf800000, in rising order.
    return (u & 0x80000000u) ? ~u : u | 0x80000000u;
}

}  // namespace

// Renderers unchanged this many frames in a row join the tree at its next build.
constexpr uint32_t kSettleFrames = 30;

// Reuses a released slot before growing the vector. The slot number is the record's identity: the
// renderer stores it and the tree uses it as an item id, so records are never shifted to close
// gaps.
FrameBuilder::Kept& FrameBuilder::AddKept(RenderComponent& r) {
    uint32_t slot;
    if (!freeKept_.empty()) {
        slot = freeKept_.back();
        freeKept_.pop_back();
        kept_[slot] = Kept{};
    } else {
        slot = static_cast<uint32_t>(kept_.size());
        kept_.emplace_back();
    }
    Kept& k = kept_[slot];
    k.owner = &r;
    k.transform = &r.transform();
    k.kind = r.renderKind();
    // Other kinds have geometry that changes without the transform moving, so Holds refuses them
    // and their box is taken afresh every frame.
    k.fixedBounds = k.kind == RenderKind::Mesh || k.kind == RenderKind::Sprite;
    r.keptSlot_ = static_cast<int>(slot);
    return k;
}

// Tells whether the record still describes the renderer. A false answer sends the caller to
// Remake, and a true one lets it count another still frame and reuse the box and matrix.
inline bool FrameBuilder::Holds(const Kept& k, const RenderComponent& r) {
    if (!k.fixedBounds || !k.valid) return false;
    // What RenderComponent::worldBounds keys its box on, read directly.
    const Mesh* m = r.drawMesh();
    if (m != k.mesh || !k.transform->unchangedSince(k.stamp)) return false;
    // The serial catches another mesh at the same address, the version a change inside the same
    // mesh. An unbuilt mesh fails too, so that Remake builds it.
    if (m && (!m->built() || m->serial() != k.meshSerial || m->version() != k.meshVersion)) return false;
    return k.kind != RenderKind::Sprite || r.drawScale() == k.scale;
}

// Refreshes the record and restarts its count of still frames, so a renderer that changes often
// never reaches the tree.
void FrameBuilder::Remake(Kept& k, RenderComponent& r) {
    k.valid = true;
    k.still = 0;
    // The tree still holds the old box and cannot drop a single item. Clearing the flag makes
    // Build ignore the tree's verdict for this record, and the counter brings the next rebuild
    // closer.
    if (k.inTree) {
        k.inTree = false;
        ++leftTree_;
    }
    if (!k.fixedBounds) {
        k.bounds = r.worldBounds();
        return;
    }
    // The box RenderComponent::worldBounds gives, made from the one matrix kept for drawing.
    const Mesh* m = r.drawMesh();
    // Building comes first because the version and bounds read below must be those of the finished
    // mesh.
    if (m && !m->built()) m->EnsureBuilt();
    k.mesh = m;
    k.meshSerial = m ? m->serial() : 0;
    k.meshVersion = m ? m->version() : 0;
    k.model = r.drawMatrix();
    k.stamp = k.transform->changeStamp();
    k.scale = r.drawScale();
    if (m) {
        k.bounds = m->bounds().Transformed(k.model);
    } else {
        // With no mesh the box is reset and then holds just the transform's position, so the
        // record still has a place to test against the view.
        k.bounds = {};
        k.bounds.Encapsulate(k.transform->position());
    }
}

// Does the housekeeping before the frame's view query: releases old records, then rebuilds the
// tree if that is worth its cost.
void FrameBuilder::UpdateTree(int64_t frame) {
    // Records of renderers gone from the list for a while are let go (they may no longer exist: only the record's
    // own fields are read).
    if (frame % 64 == 0) {
        for (uint32_t i = 0; i < kept_.size(); ++i) {
            Kept& k = kept_[i];
            // Build marks a record as seen only when its renderer is active in the hierarchy, so
            // one that is switched off for more than 32 frames loses its record as well.
            if (!k.owner || k.seen >= frame - 32) continue;
            if (k.inTree) ++leftTree_;
            // The tree may still list this slot until the next rebuild. That does no harm even if
            // the slot is reused: the query only stamps inView, which is read solely for records
            // whose inTree is set.
            k = Kept{};
            freeKept_.push_back(i);
        }
    }
    // Built again once enough settled renderers wait or left it, or some have waited two seconds.
    size_t waiting = queued_.size() + leftTree_;
    if (waiting == 0) return;
    // The threshold is a quarter of the tree but at least 16: a tree of 40 waits for 16 changes,
    // one of 200 for 50. Fewer changes than that wait until 120 frames have passed since the last
    // build.
    if (waiting < std::max<size_t>(16, tree_.size() / 4) && frame - treeFrame_ < 120) return;
    std::vector<CullTree::Item> items;
    items.reserve(tree_.size() + queued_.size());
    for (uint32_t i = 0; i < kept_.size(); ++i) {
        Kept& k = kept_[i];
        k.queued = false;
        // Chosen afresh from all records instead of from the queue, since a queued renderer may
        // have moved or been released in the meantime. Those that do not qualify are tested one by
        // one in Build.
        k.inTree = k.owner && k.fixedBounds && k.valid && k.still >= kSettleFrames && !k.bounds.empty();
        if (k.inTree) items.push_back({k.bounds, i});
    }
    tree_.Build(std::move(items));
    queued_.clear();
    leftTree_ = 0;
    treeFrame_ = frame;
}

// Fills the list for one camera and one frame. The frame number doubles as a stamp for seen and
// inView, so it has to differ from one call to the next for old stamps to count as old.
void FrameBuilder::Build(World& world, Camera& camera, Renderer& renderer, const FrameSettings& settings,
                         int64_t frame, DrawList& out) {
    out.Clear();
    candidates_.clear();
    owned_.clear();
    shadows_.clear();
    metaballs_.clear();
    dynamicRenderers_.clear();
    out.camera = camera.state();
    out.clearColor = camera.backgroundColor;
    out.hasCamera = true;
    out.cpuBatching = settings.cpuBatching;
    frustum_.Set(out.camera.viewProjection);
    const CameraState& cs = out.camera;
    // Pixels covered by one world unit at depth 1. A height of 1000 and a 90 degree view give 500
    // / tan(45) = 500. DetailFor divides it by depth to estimate sizes on screen.
    focal_ = cs.height * 0.5f / std::tan(glm::radians(std::clamp(cs.fieldOfView, 1.0f, 179.0f)) * 0.5f);

    RenderScene* scene = RenderScene::Find(world);
    // Without a scene the list still carries the camera and clear colour, just with no items.
    if (!scene) return;
    out.light = LightState{};
    // One light is used, the first in the list. ComponentList fills a gap with its last entry, so
    // after A is removed from A, B, C it is C that lights the scene.
    if (!scene->lights.items().empty()) {
        const DirectionalLight& l = *scene->lights.items().front();
        out.light.direction = l.transform().forward();
        out.light.color = Vec3(l.color.r, l.color.g, l.color.b);
        out.light.intensity = l.intensity;
        out.light.sky = Vec3(l.skyAmbient.r, l.skyAmbient.g, l.skyAmbient.b);
        out.light.ground = Vec3(l.groundAmbient.r, l.groundAmbient.g, l.groundAmbient.b);
    }

    const bool keep = keepDraws_;
    if (keep) {
        // Kept draws point at their renderers' records through the frame: none may move.
        kept_.reserve(kept_.size() + scene->renderers.size());
        // Must come before the query, because a rebuild changes which ids the tree returns and
        // which records rely on it.
        UpdateTree(frame);
        tree_.Query(frustum_, [this, frame](uint32_t id) { kept_[id].inView = frame; });
    }

    for (RenderComponent* r : scene->renderers.items()) {
        // Marked before any test, so hidden and inactive renderers get the frame mark too, while
        // MarkVisible below is for those that pass the view test.
        r->MarkFrame(frame);
        if (!r->sceneObject().activeInHierarchy()) continue;
        const Bounds* wb;
        const Mesh* mesh = nullptr;
        const Mat4* model = nullptr;
        Bounds fresh;
        Mat4 freshModel;
        RenderKind kind;
        if (keep) {
            Kept& k = KeptFor(*r);
            kind = k.kind;
            k.seen = frame;
            const bool held = Holds(k, *r);
            if (held) ++k.still;
            else Remake(k, *r);
            // The tree's answer counts only while the record holds. A renderer that has just
            // changed had its inTree flag cleared by Remake and takes the direct test below with
            // its new box.
            if (held && k.inTree) {
                if (k.inView != frame) continue;
            } else {
                // The queued flag keeps a settled renderer from being counted again each frame
                // while it waits for the rebuild.
                if (held && k.still >= kSettleFrames && !k.queued && k.fixedBounds) {
                    k.queued = true;
                    queued_.push_back(static_cast<uint32_t>(&k - kept_.data()));
                }
                if (!frustum_.Sees(k.bounds)) continue;
            }
            // These pointers lead into the record rather than to copies, and the model pointer may
            // be stored in a candidate until Emit.
            wb = &k.bounds;
            mesh = k.mesh;
            model = &k.model;
        } else {
            kind = r->renderKind();
            fresh = r->worldBounds();
            if (!frustum_.Sees(fresh)) continue;
            wb = &fresh;
            if (kind == RenderKind::Mesh || kind == RenderKind::Sprite) {
                mesh = r->drawMesh();
                freshModel = r->drawMatrix();
                model = &freshModel;
            }
        }
        r->MarkVisible(frame);
        const Material* pm = kind == RenderKind::Particles ? r->sharedMaterial(0) : nullptr;
        // Tested before the general particle case, which would otherwise send these to the
        // billboard stream as well.
        if (pm && pm->shader().sumsBlobs()) {
            // The particles are drawn as one surface summing their blobs instead of billboards.
            AddMetaballQuad(*r, *pm, *wb, renderer, out.camera);
            continue;
        }
        if (kind == RenderKind::Particles || kind == RenderKind::Trail) {
            dynamicRenderers_.push_back(r);
            continue;
        }
        // Without kept draws a matrix is filled in for meshes and sprites alone, so every other
        // kind must have left the loop before the model pointer is dereferenced here.
        AddRenderer(*r, kind, mesh, *model, *wb, renderer, settings, out.camera);
        if (r->castShadows && kind == RenderKind::Mesh) {
            Vec3 size = wb->size();
            // A box with no width or depth would give a blob with no area.
            if (size.x > 0 && size.z > 0) {
                // The shared item is set up with the first shadow of the frame. Emit relies on
                // this: it uses the item's key only when the shadow list is not empty.
                if (shadows_.empty()) {
                    shadowItem_ = DrawItem{};
                    shadowItem_.pass = DrawPass::Shadow;
                    shadowItem_.program = ProgramKind::Shadow;
                    shadowItem_.blend = true;
                    shadowItem_.depthWrite = false;
                    shadowItem_.cull = CullMode::None;
                    shadowItem_.mesh = &ShadowQuad();
                    shadowItem_.sub = ShadowQuad().subMesh(0);
                    shadowItem_.texture = renderer.WhiteTexture();
                }
                InstanceData& shadow = shadows_.emplace_back();
                // The blob lies at the bottom of the box, raised by 0.015 so that it does not
                // share a plane with a floor the object stands on.
                Vec3 centre(wb->center().x, wb->min.y + 0.015f, wb->center().z);
                // A translation times a scale, written out as the product comes (the translation plus zero).
                shadow.model = Mat4(1.0f);
                // The blob follows the world box, not the object's rotation: a box 2 wide with a
                // shadowScale of 1.2 gets 2.4 along x.
                shadow.model[0][0] = size.x * settings.shadowScale;
                shadow.model[2][2] = size.z * settings.shadowScale;
                shadow.model[3] = Vec4(centre + Vec3(0.0f), 1.0f);
                shadow.params = Vec4(settings.shadowStrength, 0, 0, 0);
            }
        }
    }
    AddOutlines(*scene, settings, out.camera);
    // Emit has to run before the particle loop, since it takes the last item in the list to be one
    // of its own when it merges instances.
    Emit(out);

    // Particles and trails: one stream, one draw per run of the same texture.
    for (RenderComponent* r : dynamicRenderers_) {
        // The sizes before and after BuildDynamic give the range this renderer added, for the draw
        // and for the tint.
        uint32_t first = static_cast<uint32_t>(out.dynamic.indices.size());
        size_t firstVertex = out.dynamic.vertices.size();
        r->BuildDynamic(out.dynamic, out.camera);
        uint32_t count = static_cast<uint32_t>(out.dynamic.indices.size()) - first;
        if (count == 0) continue;
        TextureId tex = renderer.WhiteTexture();
        const Material* m = r->sharedMaterial(0);
        if (m && m->mainTexture()) tex = renderer.ResolveTexture(m->mainTexture());
        else if (r->renderKind() == RenderKind::Particles) tex = renderer.ParticleTexture();
        if (m && m->color() != Color::White()) {
            // The material's colour tints everything this renderer added.
            Color t = m->color();
            for (size_t i = firstVertex; i < out.dynamic.vertices.size(); ++i) {
                Color& v = out.dynamic.vertices[i].color;
                v = {v.r * t.r, v.g * t.g, v.b * t.b, v.a * t.a};
            }
        }
        // Merging needs the index ranges to touch: a draw with indices 0 to 11 followed by 6 more
        // from 12 with the same texture becomes one draw of 18. Only the last item is looked at,
        // so the order of the stream is kept.
        if (!out.items.empty() && out.items.back().pass == DrawPass::Dynamic && out.items.back().texture == tex &&
            out.items.back().firstIndex + out.items.back().indexCount == first) {
            out.items.back().indexCount += count;
            continue;
        }
        DrawItem d;
        d.pass = DrawPass::Dynamic;
        d.program = ProgramKind::Dynamic;
        d.blend = true;
        d.depthWrite = false;
        d.cull = CullMode::None;
        d.texture = tex;
        d.firstIndex = first;
        d.indexCount = count;
        out.items.push_back(d);
    }
}

// Picks the low-detail mesh when the object's estimated size on screen falls under the pixel
// limit. Meshes without one come back unchanged, null included.
const Mesh* FrameBuilder::DetailFor(const Mesh* mesh, const Bounds& wb, const FrameSettings& settings,
                                    const CameraState& cam) const {
    const Mesh* low = mesh ? mesh->lowDetail() : nullptr;
    if (!low) return mesh;
    float depth = glm::dot(wb.center() - cam.position, cam.forward);
    float size = glm::length(wb.size());
    if (float piece = mesh->pieceSize(); piece > 0) {
        // Merged pieces: the nearest of them decides, at its own size.
        const Vec3 e = wb.size() * 0.5f, f = glm::abs(cam.forward);
        // Moves the depth from the centre to the near side of the box, using its half size along
        // the view direction. Half sizes of 1, 1, 4 seen along z bring the depth 4 closer.
        depth -= e.x * f.x + e.y * f.y + e.z * f.z;
        float whole = glm::length(mesh->bounds().size());
        // Scales the piece from mesh units to world units by the ratio of the two box diagonals: a
        // piece of 1 in a mesh of diagonal 10 whose world box has diagonal 20 counts as 2.
        size = whole > 0 ? piece * size / whole : piece;
    }
    // At or behind the near plane the division below would give a huge, infinite or negative size,
    // so full detail is kept.
    if (depth <= cam.nearClip) return mesh;
    // With a focal value of 500, a size of 2 at depth 10 is about 100 pixels.
    float pixels = size * focal_ / depth;
    return pixels < settings.lowDetailPixels ? low : mesh;
}

// Adds the candidates of one mesh or sprite in one of three ways: the passes of an override, the
// entries of a memo that still holds, or a fresh reading of the materials, which also refills the
// memo.
void FrameBuilder::AddRenderer(RenderComponent& r, RenderKind kind, const Mesh* mesh, const Mat4& model, const Bounds& wb,
                               Renderer& renderer, const FrameSettings& settings, const CameraState& cam) {
    if (!mesh) return;
    if (!mesh->built()) mesh->EnsureBuilt();
    RenderOverride* over = r.drawOverride();
    if (!over) mesh = DetailFor(mesh, wb, settings, cam);
    if (mesh->indexCount() == 0) return;
    const Bounds& ob = mesh->bounds();
    // Depth is measured along the camera's forward, not as a distance, and all submeshes share the
    // one of the mesh's centre.
    float depth = glm::dot(Vec3(model * Vec4(ob.center(), 1)) - cam.position, cam.forward);

    if (over) {
        passes_.clear();
        over->Passes(passes_);
        // Each pass draws the whole index range at once, so the materials in the renderer's slots
        // play no part while an override is set.
        for (const OverridePass& pass : passes_) {
            if (!pass.shader) continue;
            Owned& c = Own(depth);
            c.item.shader = pass.shader;
            c.item.blend = pass.blended;
            c.item.pass = pass.blended ? DrawPass::Transparent : DrawPass::Opaque;
            c.item.depthWrite = !pass.blended;
            c.item.cull = pass.blended ? CullMode::Back : CullMode::None;
            c.item.mesh = mesh;
            c.item.sub = {0, static_cast<uint32_t>(mesh->indexCount())};
            c.item.texture = renderer.WhiteTexture();
            c.item.boundsMin = ob.min;
            c.item.boundsMax = ob.max;
            c.instance.model = model;
            if (pass.inflate != 1) {
                Vec3 centre = ob.center();
                // Scales about the centre of the mesh's box instead of its origin, so it grows
                // evenly: with the centre at 5 and inflate 1.1, a point at 6 goes to 6.1. The
                // rightmost factor applies first.
                c.instance.model = model * glm::translate(Mat4(1.0f), centre) *
                                   glm::scale(Mat4(1.0f), Vec3(pass.inflate)) * glm::translate(Mat4(1.0f), -centre);
            }
            c.instance.color = ToVec4(pass.color);
            c.instance.color2 = ToVec4(pass.color2);
            c.instance.params = Vec4(pass.param, 0, 0, 0);
        }
        return;
    }

    const bool sprite = kind == RenderKind::Sprite;
    const auto* sr = sprite ? static_cast<const SpriteRenderer*>(&r) : nullptr;
    // A sprite's picture and tint are plain fields, read every frame; other renderers keep what their materials
    // gave while nothing behind it changed.
    DrawMemo* memo = sprite || !keepDraws_ ? nullptr : &r.drawMemo();
    // The mesh passed in is the one DetailFor chose, so a switch of detail level also fails this
    // test and remakes the memo.
    if (memo && MemoHolds(*memo, r, *mesh)) {
        const TextureId white = renderer.WhiteTexture();
        for (DrawMemo::Entry& e : memo->entries) {
            Candidate& c = candidates_.emplace_back();
            c.entry = &e;
            c.model = &model;  // the renderer's record: stays put through the frame
            c.texture = e.texture ? renderer.ResolveTexture(e.texture) : white;
            // Blob arrays are gathered into this frame's list, whose indices start again at every
            // Build, so a stored index would be stale. Other draws keep their -1.
            c.metaballs = e.blobs ? CollectMetaballs(*e.material, r) : e.item.metaballs;
            c.depth = depth;
        }
        return;
    }
    int subs = mesh->subMeshCount();
    if (memo) {
        memo->valid = false;
        memo->entries.clear();
        memo->entries.reserve(size_t(subs));
    }
    for (int s = 0; s < subs; ++s) {
        SubMesh sub = mesh->subMesh(s);
        if (sub.indexCount == 0) continue;
        // Submeshes beyond the last material reuse it: three submeshes with two materials read
        // slots 0, 1, 1. With no materials the slot is 0.
        const int slot = std::min(s, std::max(0, r.materialCount() - 1));
        const Material* m = r.sharedMaterial(slot);
        if (!m) m = sprite ? &SpriteRenderer::DefaultMaterial() : &Material::Default();
        Owned& c = Own(depth);
        const Shader& shader = m->shader();
        c.item.shader = &shader;
        bool blobs = shader.sumsBlobs();
        c.item.blend = m->transparent() || shader.blended();
        c.item.pass = c.item.blend ? DrawPass::Transparent : DrawPass::Opaque;
        c.item.depthWrite = !c.item.blend;
        c.item.cull = m->doubleSided() || shader.doubleSided() ? CullMode::None : CullMode::Back;
        c.item.mesh = mesh;
        c.item.sub = sub;
        c.item.boundsMin = ob.min;
        c.item.boundsMax = ob.max;
        // The sprite's picture beats the material's texture, and a texture in the property block,
        // checked next, beats both.
        const Texture2D* tex = sr && sr->sprite ? sr->sprite : m->mainTexture();
        if (r.hasPropertyBlock())
            if (const auto* slot = r.propertyBlock().GetTextureSlot(ShaderProperty::kMainTex))
                if (slot->texture) tex = slot->texture;
        c.item.texture = tex ? renderer.ResolveTexture(tex) : renderer.WhiteTexture();
        Color col = ColorOf(*m, r, ShaderProperty::kColor, Color::White());
        if (sr) col = {col.r * sr->color.r, col.g * sr->color.g, col.b * sr->color.b, col.a * sr->color.a};
        c.instance.model = model;
        c.instance.color = ToVec4(col);
        Vec2 st = m->mainTextureScale(), off = m->mainTextureOffset();
        c.instance.uvST = Vec4(st, off);
        // Gets the colour after the sprite tint, so a second colour without a default of its own
        // follows the tinted one.
        FeedShaderProperties(shader, *m, r, col, c.instance.params, c.instance.color2);
        if (blobs) c.item.metaballs = CollectMetaballs(*m, r);
        if (memo) {
            // The memo takes a copy while this frame draws from the owned candidate. The entry's
            // key and rank start empty and are filled by Emit once the memo is used.
            DrawMemo::Entry& e = memo->entries.emplace_back();
            e.item = c.item;
            e.instance = c.instance;
            e.slot = slot;
            e.material = m;
            e.materialSerial = m->serial();
            e.materialVersion = m->version();
            e.shader = &shader;
            e.shaderVersion = shader.version();
            e.texture = tex;
            e.blobs = blobs;
        }
    }
    if (memo) {
        // Set only after every submesh is stored, so a half-filled memo is never taken as valid.
        memo->valid = true;
        memo->meshSerial = mesh->serial();
        memo->meshVersion = mesh->version();
        memo->materialCount = r.materialCount();
        memo->hasBlock = r.hasPropertyBlock();
        memo->blockVersion = r.propertyBlock().version();
    }
}

// Compares everything the stored entries were made from, cheapest first. Serials are checked next
// to pointers because a new object can take the address of a deleted one.
bool FrameBuilder::MemoHolds(const DrawMemo& memo, const RenderComponent& r, const Mesh& mesh) {
    if (!memo.valid || memo.meshSerial != mesh.serial() || memo.meshVersion != mesh.version() ||
        memo.materialCount != r.materialCount() || memo.hasBlock != r.hasPropertyBlock() ||
        memo.blockVersion != r.propertyBlock().version())
        return false;
    for (const DrawMemo::Entry& e : memo.entries) {
        const Material* m = r.sharedMaterial(e.slot);
        // The same fallback as when the memo was made. A slot that is empty then and now matches
        // the default material, and one filled since does not.
        if (!m) m = &Material::Default();
        if (m != e.material || m->serial() != e.materialSerial || m->version() != e.materialVersion) return false;
        const Shader& s = m->shader();
        if (&s != e.shader || s.version() != e.shaderVersion) return false;
    }
    return true;
}

// Copies the blobs into a new set for this frame and returns its index. A set is added even when
// an array is absent, with a count of 0, so the index is usable in every case.
int32_t FrameBuilder::CollectMetaballs(const Material& m, const RenderComponent& r) {
    MetaballSet set;
    const int* ids = m.shader().blobIds();  // positions, sizes, count
    const std::vector<Vec4>* pos = VectorArrayOf(m, r, ids[0]);
    const std::vector<float>* size = FloatArrayOf(m, r, ids[1]);
    if (pos && size) {
        // The count may run past the arrays (the feed passes the full live count); neither array is read beyond
        // its end.
        size_t available = std::min(pos->size(), size->size());
        // Without a fed count all available blobs are wanted, and a negative count becomes 0. With
        // 40 positions, 50 sizes and a count of 100, 40 are wanted and 32 drawn.
        float fed = FloatOf(m, r, ids[2], static_cast<float>(available));
        size_t wanted = std::min(available, static_cast<size_t>(std::max(0.0f, fed)));
        // The flag belongs to the builder, so the message appears once and not every frame or for
        // every renderer.
        if (wanted > size_t(kMaxMetaballs) && !warnedMetaballCap_) {
            warnedMetaballCap_ = true;
            Log::Warning("Renderer: the metaball shader draws " + std::to_string(kMaxMetaballs) + " of " +
                         std::to_string(wanted) + " particles on \"" + r.sceneObject().name() + "\"");
        }
        set.count = static_cast<int>(std::min(wanted, size_t(kMaxMetaballs)));
        for (int i = 0; i < set.count; ++i) set.blobs[size_t(i)] = Vec4(Vec3((*pos)[size_t(i)]), (*size)[size_t(i)]);
    }
    metaballs_.push_back(set);
    return static_cast<int32_t>(metaballs_.size() - 1);
}

void FrameBuilder::AddMetaballQuad(RenderComponent& r, const Material& m, const Bounds& wb, Renderer& renderer,
                                   const CameraState& cam) {
    Owned& c = Own(0);
    c.item.pass = DrawPass::Transparent;
    c.item.shader = &m.shader();
    c.item.blend = true;
    c.item.depthWrite = false;
    c.item.cull = CullMode::None;
    c.item.mesh = &MetaballQuad();
    c.item.sub = MetaballQuad().subMesh(0);
    c.item.texture = renderer.WhiteTexture();
    c.item.metaballs = CollectMetaballs(m, r);
    // A sheet through the middle of the particles, facing the camera and wide enough for all of them.
    Vec3 centre = wb.center();
    // The added 0.01 keeps the sheet from shrinking to nothing when all particles sit at one point
    // and the box has no size.
    float extent = glm::length(wb.size()) * 1.2f + 0.01f;
    Mat4 model(1.0f);
    // The camera's axes become the columns of the matrix, which turns the sheet to face the view
    // without any rotation of the particles' own transform. Forward stays unscaled because the
    // sheet is flat.
    model[0] = Vec4(cam.right * extent, 0);
    model[1] = Vec4(cam.up * extent, 0);
    model[2] = Vec4(cam.forward, 0);
    model[3] = Vec4(centre, 1);
    c.instance.model = model;
    Color col = ColorOf(m, r, ShaderProperty::kColor, Color::White());
    c.instance.color = ToVec4(col);
    FeedShaderProperties(m.shader(), m, r, col, c.instance.params, c.instance.color2);
    // The depth was not known when Own made the candidate, which is still the last one here. It
    // decides where the sheet falls among the see-through draws.
    candidates_.back().depth = glm::dot(centre - cam.position, cam.forward);
}

// Adds a second draw for each mesh renderer found through an outline's object. These read the
// renderer directly and use neither the kept records nor the memos, and a renderer reached through
// two outlines gets a draw from each.
void FrameBuilder::AddOutlines(RenderScene& scene, const FrameSettings& settings, const CameraState& cam) {
    for (Outline* o : scene.outlines.items()) {
        if (o->outlineWidth <= 0 || o->outlineColor.a <= 0 || !o->sceneObject().activeInHierarchy()) continue;
        scratch_.clear();
        o->sceneObject().GetComponentsInChildren<RenderComponent>(scratch_);
        for (RenderComponent* r : scratch_) {
            if (!r->isActiveAndEnabled() || r->renderKind() != RenderKind::Mesh) continue;
            const Mesh* mesh = r->drawMesh();
            Bounds wb = r->worldBounds();
            if (!mesh || mesh->indexCount() == 0 || !frustum_.Sees(wb)) continue;
            mesh = DetailFor(mesh, wb, settings, cam);  // the same mesh the object is drawn with
            // All outlines have depth 0, so inside a batch they stay in the order they were added.
            Owned& c = Own(0);
            c.item.pass = DrawPass::Outline;
            c.item.program = ProgramKind::Outline;
            // Dropping front faces leaves the far side of the shell, so the outline does not cover
            // the object itself.
            c.item.cull = CullMode::Front;
            c.item.mesh = mesh;
            c.item.sub = {0, static_cast<uint32_t>(mesh->indexCount())};
            c.instance.model = r->drawMatrix();
            c.instance.color = ToVec4(o->outlineColor);
            c.instance.params = Vec4(o->outlineWidth, 0, 0, 0);
        }
    }
}

// Finds the key's place in the sorted table, inserting it if new. With B and D at 0 and 1, adding
// C gives it 1 and moves D to 2, so the epoch changes and ranks stored earlier no longer count.
// The flag is only ever set here; the caller clears it.
uint32_t FrameBuilder::RankOf(const std::array<uint64_t, 5>& key, bool& added) {
    auto it = std::lower_bound(rankKeys_.begin(), rankKeys_.end(), key);
    if (it == rankKeys_.end() || *it != key) {
        it = rankKeys_.insert(it, key);
        ++rankEpoch_;
        added = true;
    }
    return static_cast<uint32_t>(it - rankKeys_.begin());
}

void FrameBuilder::Emit(DrawList& out) {
    out.metaballs = metaballs_;
    // By pass; see-through things far first; the rest by batch, near first inside a batch (hidden pixels fail the
    // depth test early); equal ones in the order they came. The blob shadows are all alike: one draw between the
    // outlines and the see-through things, in the order they came, without sorting. A batch sorts by its key's rank
    // among the keys seen (kept with the draw's memo while its key stays), so that a sort key is one word.
    ranks_.resize(candidates_.size());
    if (rankKeys_.size() > 4096) {
        // Keys of what is long gone (meshes of earlier scenes) are dropped now and then.
        rankKeys_.clear();
        ++rankEpoch_;
    }
    const std::array<uint64_t, 5> shadowKey = BatchKey(shadowItem_, shadowItem_.texture, shadowItem_.metaballs).words;
    uint32_t shadowRank = 0;
    // Ends after two passes at most: the first puts every missing key in the table, so the second
    // finds them all and reads final ranks.
    for (bool added = true; added;) {
        // A key joining moves the ranks after it: then every rank is read again.
        added = false;
        for (uint32_t i = 0; i < candidates_.size(); ++i) {
            const Candidate& c = candidates_[i];
            if (DrawMemo::Entry* e = c.entry) {
                const std::array<uint64_t, 5> key = BatchKey(e->item, c.texture, c.metaballs).words;
                // Both must match: the key can change with the texture or blobs of this frame, and
                // the rank can move when other keys join. When they do, the table search is
                // skipped.
                if (e->rankEpoch == rankEpoch_ && e->key == key) {
                    ranks_[i] = e->rank;
                } else {
                    ranks_[i] = RankOf(key, added);
                    e->key = key;
                    e->rank = ranks_[i];
                    // Read after RankOf, which may have raised the epoch itself, so the stored
                    // rank belongs to the table as it is now.
                    e->rankEpoch = rankEpoch_;
                }
            } else {
                const DrawItem& d = owned_[c.own].item;
                ranks_[i] = RankOf(BatchKey(d, d.texture, d.metaballs).words, added);
            }
        }
        if (!shadows_.empty()) shadowRank = RankOf(shadowKey, added);
    }
    order_.resize(candidates_.size());
    // The upper half of a sort key is the rank and the lower half the depth, so batches stay
    // together and run near to far. See-through draws share the highest upper half and have their
    // depth bits inverted, which puts depth 10 before depth 2.
    for (uint32_t i = 0; i < order_.size(); ++i) {
        const Candidate& c = candidates_[i];
        const uint64_t depth = OrderedBits(c.depth);
        // See-through things go last (no other pass follows them here), by depth alone.
        order_[i].key = ItemOf(c).pass == DrawPass::Transparent ? uint64_t(0xffffffffu) << 32 | (~depth & 0xffffffffu)
                                                                : uint64_t(ranks_[i]) << 32 | depth;
        // The position settles ties, since std::sort alone does not keep equal entries in order.
        order_[i].index = i;
    }
    std::sort(order_.begin(), order_.end(),
              [](const Order& a, const Order& b) { return a.key != b.key ? a.key < b.key : a.index < b.index; });
    out.instances.reserve(candidates_.size() + shadows_.size());
    // Emit is the first to add items, so the last item is always the one `add` made last: its rank is kept here.
    // Each draw's values are copied once, into the list.
    uint32_t lastRank = 0;
    auto add = [&out, &lastRank](const DrawItem& item, TextureId texture, int32_t metaballs, uint32_t rank,
                                 const InstanceData& instance, const Mat4* model) {
        // The bounds are not part of the key, so they are compared separately. Only the last item
        // can be joined: see-through draws of one batch with another between them stay apart,
        // which keeps their depth order.
        bool same = !out.items.empty() && rank == lastRank && out.items.back().boundsMin == item.boundsMin &&
                    out.items.back().boundsMax == item.boundsMax;
        if (same) {
            ++out.items.back().instanceCount;
        } else {
            DrawItem& d = out.items.emplace_back(item);
            d.texture = texture;
            d.metaballs = metaballs;
            d.firstInstance = static_cast<uint32_t>(out.instances.size());
            d.instanceCount = 1;
            lastRank = rank;
        }
        // Each call appends exactly one instance, so the instances of an item lie side by side
        // from firstInstance on.
        InstanceData& i = out.instances.emplace_back(instance);
        // A memo's stored matrix dates from when it was made, so the current one replaces it.
        if (model) i.model = *model;
    };
    bool shadowsDone = shadows_.empty();
    auto addShadows = [&] {
        // One batch: the first makes the draw, the rest join it.
        add(shadowItem_, shadowItem_.texture, shadowItem_.metaballs, shadowRank, shadows_.front(), nullptr);
        // The call above counted the first shadow, so five shadows add 4 here. It cannot have
        // joined an earlier item, as the pass is part of the key.
        out.items.back().instanceCount += static_cast<uint32_t>(shadows_.size() - 1);
        out.instances.insert(out.instances.end(), shadows_.begin() + 1, shadows_.end());
        shadowsDone = true;
    };
    for (const Order& o : order_) {
        const Candidate& c = candidates_[o.index];
        const DrawItem& item = ItemOf(c);
        // Opaque and outline draws sort before see-through ones, so the first item past the shadow
        // pass marks the place for the shadows.
        if (!shadowsDone && item.pass > DrawPass::Shadow) addShadows();
        if (c.entry) {
            add(item, c.texture, c.metaballs, ranks_[o.index], c.entry->instance, c.model);
        } else {
            const Owned& d = owned_[c.own];
            add(item, item.texture, item.metaballs, ranks_[o.index], d.instance, nullptr);
        }
    }
    // With no see-through draw to trigger them, the shadows go at the end.
    if (!shadowsDone) addShadows();
}

}  // namespace platform
