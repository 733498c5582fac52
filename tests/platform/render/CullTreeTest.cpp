#include <gtest/gtest.h>

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <random>
#include <vector>

#include "platform/render/CullTree.h"
#include "platform/render/Frustum.h"

using namespace platform;

namespace {

// The tree finds exactly the boxes that testing each one finds, whatever the view: boxes far off, around the
// camera, crossing the planes, lying on them, and empty ones.
TEST(CullTreeTest, FindsWhatTestingEveryBoxFinds) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> at(-200, 200), size(0, 12);
    std::vector<CullTree::Item> items;
    for (uint32_t i = 0; i < 3000; ++i) {
        Bounds b;
        if (i % 97 != 0) {  // every 97th stays empty
            const Vec3 c(at(rng), at(rng) * 0.1f, at(rng)), e(size(rng), size(rng), size(rng));
            b.Encapsulate(c - e);
            b.Encapsulate(c + e);
        }
        items.push_back({b, i});
    }
    CullTree tree;
    tree.Build(items);
    EXPECT_EQ(tree.size(), 3000u - 31u);

    const Mat4 projection = glm::perspective(glm::radians(55.0f), 540.0f / 960.0f, 0.3f, 150.0f);
    for (int view = 0; view < 40; ++view) {
        SCOPED_TRACE(view);
        const Vec3 eye(at(rng), 10, at(rng));
        const float yaw = float(view) * 0.7f;
        const Mat4 viewMatrix = glm::lookAt(eye, eye + Vec3(std::sin(yaw), -0.3f, std::cos(yaw)), Vec3(0, 1, 0));
        Frustum frustum;
        frustum.Set(projection * viewMatrix);
        if (view == 0) {
            // A box lying exactly on the near plane's far side of the camera, and one just behind the camera.
            const Vec3 f(std::sin(yaw), -0.3f, std::cos(yaw));
            Bounds on, behind;
            on.Encapsulate(eye + glm::normalize(f) * 0.3f);
            behind.Encapsulate(eye - glm::normalize(f) * 0.5f);
            items.push_back({on, 5000});
            items.push_back({behind, 5001});
            tree.Build(items);
        }
        std::vector<uint32_t> expected, found;
        for (const CullTree::Item& i : items)
            if (frustum.Sees(i.bounds)) expected.push_back(i.id);
        tree.Query(frustum, [&](uint32_t id) { found.push_back(id); });
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, expected);
        EXPECT_FALSE(expected.empty());
    }
}

}  // namespace
