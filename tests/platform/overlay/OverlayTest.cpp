// The overlay's parts that run without a window: the frame-time ring and the field editor on an ImGui context of
// its own (no backend: frames are built and thrown away).
#include <gtest/gtest.h>

#include "imgui.h"
#include "platform/overlay/FrameTimes.h"
#include "platform/overlay/ImGuiFieldEditor.h"

using namespace platform;

TEST(FrameTimesTest, KeepsTheLastFramesOldestFirstAndAveragesOnlyMeasuredGpuTimes) {
    FrameTimes t;
    EXPECT_EQ(t.size(), 0u);
    EXPECT_EQ(t.AverageCpu(), 0);
    EXPECT_LT(t.AverageGpu(), 0);  // nothing measured
    for (size_t i = 0; i < FrameTimes::kCapacity + 5; ++i) t.Push(static_cast<float>(i), i % 2 ? 2.0f : -1.0f);
    ASSERT_EQ(t.size(), FrameTimes::kCapacity);
    EXPECT_EQ(t.cpu(0), 5);  // the five oldest went
    EXPECT_EQ(t.cpu(t.size() - 1), static_cast<float>(FrameTimes::kCapacity + 4));
    EXPECT_EQ(t.MaxCpu(), static_cast<float>(FrameTimes::kCapacity + 4));
    EXPECT_FLOAT_EQ(t.AverageCpu(), (5 + FrameTimes::kCapacity + 4) / 2.0f);
    EXPECT_FLOAT_EQ(t.AverageGpu(), 2);
}

namespace {

struct Tuned {
    bool on = false;
    float speed = 5.2f;
    std::vector<int> list{1, 2};
    std::string label = "x";
    void Fields(FieldVisitor& f) {
        f("on", on);
        f("speed", speed);
        f("list", list);
        f("label", label);
    }
};

class ImGuiFrames : public ::testing::Test {
protected:
    void SetUp() override {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(540, 960);
        io.DeltaTime = 1.0f / 60.0f;
        unsigned char* pixels;
        int w, h;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    }
    void TearDown() override { ImGui::DestroyContext(); }

    // One frame showing the value's fields; returns whether the editor saw an edit.
    bool Frame(Tuned& value) {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(540, 960));
        ImGui::Begin("fields");
        ImGuiFieldEditor editor;
        value.Fields(editor);
        ImGui::End();
        ImGui::Render();
        return editor.edited();
    }
};

}  // namespace

TEST_F(ImGuiFrames, TheFieldEditorShowsEveryFieldAndAClickOnAFlagEditsIt) {
    Tuned value;
    EXPECT_FALSE(Frame(value));  // shown, nothing touched
    EXPECT_FALSE(value.on);
    EXPECT_EQ(value.speed, 5.2f);
    // The flag is the window's first widget: a click on its box (pressed one frame, released the next).
    const ImVec2 box(ImGui::GetStyle().WindowPadding.x + 8, ImGui::GetFrameHeight() + ImGui::GetStyle().WindowPadding.y + 8);
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = box;
    io.MouseDown[0] = true;
    Frame(value);
    io.MouseDown[0] = false;
    EXPECT_TRUE(Frame(value));
    EXPECT_TRUE(value.on);
    EXPECT_EQ(value.speed, 5.2f);
    EXPECT_EQ(value.list, (std::vector<int>{1, 2}));
}
