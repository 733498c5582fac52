// The batcher joins draw commands only where the order of drawing cannot show: every pair of triangles that meet
// on the screen is drawn in the order written, and every command keeps its page and clip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/canvas/UiBatcher.h"
#include "platform/canvas/UiMeshWriter.h"

using namespace platform;

namespace {

struct Box {
    float x, y, w, h;
    int page;
    bool clip = false;
    ScreenRect clipRect{};
};

UiGeometry Frame(const std::vector<Box>& boxes) {
    UiGeometry g;
    for (const Box& b : boxes) {
        const uint32_t first = static_cast<uint32_t>(g.vertices.size());
        for (Vec2 p : {Vec2(b.x, b.y), Vec2(b.x, b.y + b.h), Vec2(b.x + b.w, b.y + b.h), Vec2(b.x + b.w, b.y)})
            g.AddVertex({p, {0, 0}, {1, 1, 1, 1}});
        g.AddQuad(b.page, first, b.clip, b.clipRect);
    }
    return g;
}

// The quad (by its first vertex) each command draws, and with what: "p0:0,4 p1:8" .
std::string Commands(const UiGeometry& g) {
    std::string out;
    for (const UiGeometryCommand& c : g.commands) {
        out += (out.empty() ? "p" : " p") + std::to_string(c.page) + (c.clip ? "c:" : ":");
        for (uint32_t k = 0; k < c.indexCount; k += 6) out += (k ? "," : "") + std::to_string(g.indices[c.firstIndex + k] / 4);
    }
    return out;
}

struct BatchCase {
    const char* name;
    std::vector<Box> boxes;
    const char* expected;
};

class UiBatcherTest : public testing::TestWithParam<BatchCase> {};

TEST_P(UiBatcherTest, JoinsWhatDoesNotOverlapAndKeepsTheOrderOfWhatDoes) {
    const BatchCase& c = GetParam();
    UiGeometry g = Frame(c.boxes);
    const size_t vertices = g.vertices.size(), indices = g.indices.size();
    UiBatcher batcher;
    batcher.Batch(g);
    EXPECT_EQ(Commands(g), c.expected);
    EXPECT_EQ(g.vertices.size(), vertices);
    EXPECT_EQ(g.indices.size(), indices);
}

const ScreenRect kLeft{0, 0, 50, 100};

INSTANTIATE_TEST_SUITE_P(
    Frames, UiBatcherTest,
    testing::Values(
        // A row of labels, each a picture with its text on it: two draws for the whole row.
        BatchCase{"LabelsSideBySide",
                  {{0, 0, 20, 10, 0}, {2, 2, 16, 6, 1}, {30, 0, 20, 10, 0}, {32, 2, 16, 6, 1}, {60, 0, 20, 10, 0},
                   {62, 2, 16, 6, 1}},
                  "p0:0,2,4 p1:1,3,5"},
        // Labels stacked on one another keep picture, text, picture, text.
        BatchCase{"LabelsOnTopOfEachOther",
                  {{0, 0, 20, 10, 0}, {2, 2, 16, 6, 1}, {5, 5, 20, 10, 0}, {7, 7, 16, 6, 1}},
                  "p0:0 p1:1 p0:2 p1:3"},
        // Alike commands that meet stay in one draw, in their order.
        BatchCase{"SamePageOverlapping", {{0, 0, 10, 10, 0}, {5, 5, 10, 10, 1}, {8, 8, 10, 10, 1}}, "p0:0 p1:1,2"},
        // Touching edges count as meeting.
        BatchCase{"TouchingEdges", {{0, 0, 10, 10, 1}, {10, 0, 10, 10, 0}, {20, 0, 10, 10, 1}}, "p1:0 p0:1 p1:2"},
        // The scissor box is part of what is drawn alike; clipped away parts do not meet.
        BatchCase{"ClipSeparates",
                  {{0, 0, 10, 10, 0, true, kLeft}, {60, 0, 10, 10, 0}, {20, 0, 10, 10, 0, true, kLeft}},
                  "p0c:0,2 p0:1"},
        BatchCase{"ClippedAwayDoesNotMeet",
                  {{40, 0, 40, 10, 0, true, kLeft}, {60, 0, 10, 10, 1}, {0, 20, 10, 10, 0, true, kLeft}},
                  "p0c:0,2 p1:1"},
        // A layer's last kind joins the next layer's first.
        BatchCase{"LayersJoinAtTheirSeam",
                  {{0, 0, 10, 10, 0}, {30, 0, 10, 10, 1}, {30, 0, 10, 10, 0}, {0, 0, 10, 10, 1}},
                  "p0:0 p1:1,3 p0:2"},
        BatchCase{"NothingAlike", {{0, 0, 10, 10, 0}, {20, 0, 10, 10, 1}}, "p0:0 p1:1"}),
    [](const testing::TestParamInfo<BatchCase>& info) { return std::string(info.param.name); });

// Many labels with random places and pages, as a world full of signs gives: whatever the batcher does, any two
// quads that meet are drawn in the order written.
TEST(UiBatcherOrderTest, QuadsThatMeetAreDrawnInTheOrderWritten) {
    uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1 << 24);
    };
    std::vector<Box> boxes;
    for (int i = 0; i < 300; ++i)
        boxes.push_back({next() * 500, next() * 900, 5 + next() * 60, 5 + next() * 30, static_cast<int>(next() * 3),
                         next() < 0.2f, ScreenRect{100, 100, 200, 300}});
    UiGeometry g = Frame(boxes);
    UiBatcher batcher;
    batcher.Batch(g);
    EXPECT_LT(g.commands.size(), 200u);

    // The place of each quad in the new drawing order, and what it is drawn with.
    std::vector<int> place(boxes.size(), -1);
    int drawn = 0;
    for (const UiGeometryCommand& c : g.commands)
        for (uint32_t k = 0; k < c.indexCount; k += 6) {
            const uint32_t quad = g.indices[c.firstIndex + k] / 4;
            ASSERT_EQ(place[quad], -1) << "quad " << quad << " drawn twice";
            place[quad] = drawn++;
            EXPECT_EQ(c.page, boxes[quad].page);
            EXPECT_EQ(c.clip, boxes[quad].clip);
        }
    ASSERT_EQ(drawn, static_cast<int>(boxes.size()));
    auto visible = [](const Box& b, float& x0, float& y0, float& x1, float& y1) {
        x0 = b.x, y0 = b.y, x1 = b.x + b.w, y1 = b.y + b.h;
        if (b.clip) {
            x0 = std::max(x0, b.clipRect.x), y0 = std::max(y0, b.clipRect.y);
            x1 = std::min(x1, b.clipRect.x + b.clipRect.width), y1 = std::min(y1, b.clipRect.y + b.clipRect.height);
        }
        return x0 <= x1 && y0 <= y1;
    };
    int meetings = 0;
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            float a0, b0, a1, b1, c0, d0, c1, d1;
            if (!visible(boxes[i], a0, b0, a1, b1) || !visible(boxes[j], c0, d0, c1, d1)) continue;
            if (a0 > c1 || c0 > a1 || b0 > d1 || d0 > b1) continue;
            ++meetings;
            EXPECT_LT(place[i], place[j]) << "quads " << i << " and " << j << " meet";
        }
    EXPECT_GT(meetings, 100);
}

}  // namespace

namespace {

// Each command's box is the box of the corners its indices draw, whichever way the triangles were written and
// after a culled element was cut back off the end.
void ExpectBoxesOfTheirCorners(const UiGeometry& g) {
    for (size_t c = 0; c < g.commands.size(); ++c) {
        const UiGeometryCommand& cmd = g.commands[c];
        float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
        for (uint32_t k = cmd.firstIndex; k < cmd.firstIndex + cmd.indexCount; ++k) {
            const Vec2 p = g.vertices[g.indices[k]].position;
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
        EXPECT_EQ(cmd.x0, x0) << "command " << c;
        EXPECT_EQ(cmd.y0, y0) << "command " << c;
        EXPECT_EQ(cmd.x1, x1) << "command " << c;
        EXPECT_EQ(cmd.y1, y1) << "command " << c;
    }
}

TEST(UiGeometryBoxes, EveryWayOfWritingKeepsEachCommandsBox) {
    UiGeometry g;
    // Two glyph-like quads on page 0 then one on page 1, placed through the writer's affine path.
    const UiVertex quads[12] = {
        {{0, 0}, {}, {}}, {{0, 10}, {}, {}}, {{10, 10}, {}, {}}, {{10, 0}, {}, {}},
        {{20, 5}, {}, {}}, {{20, 15}, {}, {}}, {{30, 15}, {}, {}}, {{30, 5}, {}, {}},
        {{-5, -5}, {}, {}}, {{-5, 0}, {}, {}}, {{0, 0}, {}, {}}, {{0, -5}, {}, {}},
    };
    const int pages[3] = {0, 0, 1};
    UiVertexTransform xf;
    xf.mode = UiVertexTransform::Mode::Affine;
    xf.matrix = glm::translate(Mat4(1.0f), Vec3(100, 200, 0)) * glm::scale(Mat4(1.0f), Vec3(2, 3, 1));
    UiMeshWriter(g, xf).Quads(quads, pages, 2);  // one run: the element's box whole
    UiMeshWriter(g, xf).Quads(quads, pages, 3);  // two runs: each measured
    // A fan whose centre no triangle uses: only the drawn corners count.
    const UiVertex fan[4] = {{{500, 500}, {}, {}}, {{1, 1}, {}, {}}, {{4, 1}, {}, {}}, {{4, 4}, {}, {}}};
    const uint32_t corners[3] = {1, 2, 3};
    UiMeshWriter(g, UiVertexTransform{}).Triangles(1, fan, 4, corners, 3);
    UiMeshWriter(g, UiVertexTransform{}).Quad(2, {7, 7}, {9, 12}, {0, 0, 1, 1}, Color::White());
    ExpectBoxesOfTheirCorners(g);
    ASSERT_EQ(g.commands.size(), 3u);  // page 0 (four quads), page 1 (a quad and the fan), page 2

    // An element joined to the last command and then cut off again leaves that command's box as it was.
    const size_t v = g.vertices.size(), i = g.indices.size();
    UiMeshWriter(g, UiVertexTransform{}).Quad(2, {-50, -50}, {60, 60}, {0, 0, 1, 1}, Color::White());
    g.Truncate(v, i);
    ExpectBoxesOfTheirCorners(g);
    EXPECT_EQ(g.commands.back().x0, 7);

    // Cut back into the middle of a command: the box is what stays.
    g.Truncate(v - 4, i - 6);
    ExpectBoxesOfTheirCorners(g);
    EXPECT_EQ(g.commands.size(), 2u);
    g.Truncate(12, 18);
    ExpectBoxesOfTheirCorners(g);
}

}  // namespace
