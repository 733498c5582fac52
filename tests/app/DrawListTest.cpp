// Shipped levels played headless by the real game: at every frame the draw list the renderer built is in its
// documented order (by pass; see-through things far first; the rest by batch, near first inside a batch; nothing
// left unmerged that could share a draw call), and a frame builder made afresh for that frame builds exactly the
// same list, so nothing the renderer's builder keeps from earlier frames changes what is drawn.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/PaintRunnerGame.h"
#include "platform/app/AppRunner.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/FrameBuilder.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"
#include "support/LevelRunOptions.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

// The state two items must share to be drawn together. Tuples compare from left to right, so the
// program weighs most in the sort order and the metaballs field least; the same key serves for
// equality and for order. A missing shader or mesh counts as serial 0.
auto BatchOf(const DrawItem& d) {
    return std::make_tuple(d.program, d.shader ? d.shader->serial() : 0u, d.blend, d.depthWrite, d.cull, d.texture,
                           d.mesh ? d.mesh->serial() : 0, d.sub.firstIndex, d.sub.indexCount, d.metaballs);
}

// Distance along the view direction, not straight-line distance, measured to the centre of the
// bounds after the instance's transform. With the camera at the origin looking along -z, a centre
// at (3, 0, -5) has depth 5.
float DepthOf(const DrawItem& d, const InstanceData& i, const CameraState& cam) {
    const Vec3 centre = (d.boundsMin + d.boundsMax) * 0.5f;
    return glm::dot(Vec3(i.model * Vec4(centre, 1)) - cam.position, cam.forward);
}

// Compares bit for bit, without any tolerance, so T must be plain data without padding that could
// differ. The test for empty keeps null data pointers away from memcmp.
template <class T>
bool SameBytes(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

bool SameItem(const DrawItem& a, const DrawItem& b) {
    return BatchOf(a) == BatchOf(b) && a.pass == b.pass && a.mesh == b.mesh && a.boundsMin == b.boundsMin &&
           a.boundsMax == b.boundsMax && a.firstInstance == b.firstInstance && a.instanceCount == b.instanceCount &&
           a.firstIndex == b.firstIndex && a.indexCount == b.indexCount;
}

// Gathers faults over a whole run instead of failing at once, because the checks run inside a
// rendering callback. Ten are kept, so one systematic fault does not flood the report.
struct DrawListCheck {
    int frames = 0;
    std::vector<std::string> faults;

    void Fault(const std::string& what) {
        if (faults.size() < 10) faults.push_back("frame " + std::to_string(frames) + ": " + what);
    }

    // Compares neighbours only, which is enough to prove the whole order since passes and batch
    // keys are themselves ordered. Dynamic items are skipped, both as the item under test and as
    // the one before it.
    void CheckOrder(const DrawList& dl) {
        // The slack grows with depth to absorb rounding: at depth 99 it is 0.001 * 100 = 0.1.
        const float tolerance = 1e-3f;
        float lastDepth = 0;
        for (size_t k = 0; k < dl.items.size(); ++k) {
            const DrawItem& d = dl.items[k];
            if (d.pass == DrawPass::Dynamic) continue;
            if (k > 0 && dl.items[k - 1].pass != DrawPass::Dynamic) {
                const DrawItem& p = dl.items[k - 1];
                if (p.pass > d.pass) Fault("pass " + std::to_string(int(d.pass)) + " after a later pass");
                if (p.pass == d.pass && d.pass != DrawPass::Transparent && BatchOf(p) > BatchOf(d))
                    Fault("batch out of order at item " + std::to_string(k));
                // Equal batches alone are no fault: items with different bounds may stay apart.
                if (p.pass == d.pass && BatchOf(p) == BatchOf(d) && p.boundsMin == d.boundsMin &&
                    p.boundsMax == d.boundsMax)
                    Fault("item " + std::to_string(k) + " could have joined the one before");
            }
            // Depth order starts over at each new pass, and for passes other than Transparent at
            // each new batch. See-through items must run far to near across batches, so there a
            // batch change does not reset it: depths 9, 5, 2 are right even with three different
            // textures.
            const bool newRun = k == 0 || dl.items[k - 1].pass != d.pass ||
                                (d.pass != DrawPass::Transparent && BatchOf(dl.items[k - 1]) != BatchOf(d));
            for (uint32_t i = 0; i < d.instanceCount; ++i) {
                const float depth = DepthOf(d, dl.instances[d.firstInstance + i], dl.camera);
                const bool first = newRun && i == 0;
                if (!first && d.pass == DrawPass::Opaque && depth < lastDepth - tolerance * (1 + std::abs(depth)))
                    Fault("a farther instance before a nearer one in a batch at item " + std::to_string(k));
                if (!first && d.pass == DrawPass::Transparent && depth > lastDepth + tolerance * (1 + std::abs(depth)))
                    Fault("a nearer see-through instance before a farther one at item " + std::to_string(k));
                // Kept across items, so the first instance of an item is also checked against the
                // last one of the item before when both belong to one run.
                lastDepth = depth;
            }
        }
    }

    // The sizes are compared first, and `same` stops the loops at the first difference, so neither
    // list is indexed past its end.
    void Compare(const DrawList& kept, const DrawList& fresh) {
        bool same = kept.items.size() == fresh.items.size() && SameBytes(kept.instances, fresh.instances) &&
                    SameBytes(kept.dynamic.vertices, fresh.dynamic.vertices) &&
                    kept.dynamic.indices == fresh.dynamic.indices && kept.metaballs.size() == fresh.metaballs.size();
        for (size_t k = 0; same && k < kept.items.size(); ++k) same = SameItem(kept.items[k], fresh.items[k]);
        // Blobs are compared up to `count`; what lies in the array beyond it does not matter.
        for (size_t k = 0; same && k < kept.metaballs.size(); ++k)
            same = kept.metaballs[k].count == fresh.metaballs[k].count &&
                   std::memcmp(kept.metaballs[k].blobs.data(), fresh.metaballs[k].blobs.data(),
                               sizeof(Vec4) * size_t(kept.metaballs[k].count)) == 0;
        if (!same)
            Fault("a new frame builder draws " + std::to_string(fresh.items.size()) + " items, the kept one " +
                  std::to_string(kept.items.size()) + " (or the same number differently)");
    }

    // Runs once for each camera rendered, while the world is still as the renderer saw it. The
    // builder is local and so starts with nothing kept, and it gets the same settings and frame
    // number as the kept one, which leaves remembered state as the difference under test.
    void OnEndCameraRendering(Camera& camera) {
        World& world = camera.world();
        Renderer* r = Renderer::Of(world);
        if (!r) return;
        const DrawList& kept = r->lastDrawList();
        CheckOrder(kept);
        DrawList fresh;
        FrameBuilder builder;
        builder.Build(world, camera, *r, r->settings(), r->stats().frame, fresh);
        Compare(kept, fresh);
        // Counted last, so faults carry a number starting at 0. Calls without a renderer are not
        // counted.
        ++frames;
    }
};

class DrawListTest : public testing::TestWithParam<const char*> {
protected:
    ScratchDir dir_{"pr-draw-list-"};
};

TEST_P(DrawListTest, EveryFrameIsInOrderAndTheSameAsFromANewBuilder) {
    // The middle of the desktop screen: starts a runner level's run, a touch on the fill scene's rings otherwise.
    const AppOptions o = LevelRunOptions(dir_, GetParam(), 0.1f, 40, "0.5 tap 270 480\n");
    // Declared before the game so that it outlives it. The event is static, so the subscription
    // must also be removed before this local object goes.
    DrawListCheck check;
    Camera::OnEndCameraRendering.Subscribe(&check, &DrawListCheck::OnEndCameraRendering);
    AppRunner game(app::PaintRunnerGame(), o);
    EXPECT_EQ(game.Run(), 0) << "see " << o.logFile;
    Camera::OnEndCameraRendering.Unsubscribe(&check, &DrawListCheck::OnEndCameraRendering);
    // A run that rendered nothing would have no faults either; this keeps it from passing.
    EXPECT_GT(check.frames, 300);
    for (const std::string& f : check.faults) ADD_FAILURE() << f;
}

// The first runner level (with its paint jars, gates and wall), a merge-runner level, an arcade idle yard and the
// last runner level.
INSTANTIATE_TEST_SUITE_P(ShippedLevels, DrawListTest, testing::Values("Level 1", "Level 4", "Level 6", "Level 14"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "Level 14" becomes "Level_14".
                             std::string name = info.param;
                             for (char& c : name)
                                 if (c == ' ') c = '_';
                             return name;
                         });

}  // namespace
