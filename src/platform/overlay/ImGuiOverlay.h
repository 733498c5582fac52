#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/device/DeveloperOverlay.h"
#include "platform/overlay/FrameTimes.h"

struct ImGuiContext;
union SDL_Event;

namespace platform {

class GpuTimer;
class SceneObject;
class SdlDevice;

// The window's developer overlay on Dear ImGui, opened and closed with F1: the active scene's tree with the active
// flags, the selected object's transform and component fields (edited through their field declarations), the
// game's own lines (the current panel, the wallet), the time scale, pause and single steps, and a plot of the last
// five seconds of frame times (CPU, and GPU where the driver measures it). It exists only while the developer tools
// are on and there is a window; without one no ImGui context is ever made.
class ImGuiOverlay final : public DeveloperOverlay {
public:
    // A line the game adds to the overlay: a name and a text worked out each frame.
    using Line = std::pair<std::string, std::function<std::string(World&)>>;

    // Nullptr (with a log line) when ImGui cannot start on the window's GL context.
    static std::unique_ptr<ImGuiOverlay> Open(SdlDevice& device, const std::string& fontFile, std::vector<Line> lines);
    ~ImGuiOverlay() override;

    void BeginFrame(World& world) override;
    bool StepWorld() override;
    void Draw(World& world) override;
    bool visible() const override { return visible_; }
    bool ReadWindow(std::vector<uint8_t>& rgba, int& width, int& height) override;

private:
    ImGuiOverlay(SdlDevice& device, std::vector<Line> lines);
    bool HandleEvent(const SDL_Event& e);
    void DrawGame(World& world);
    void DrawFrameTimes();
    void DrawTree(World& world);
    void DrawNode(SceneObject& object);
    void DrawInspector();

    SdlDevice& device_;
    std::vector<Line> lines_;
    ImGuiContext* context_ = nullptr;
    std::unique_ptr<GpuTimer> gpu_;
    FrameTimes times_;
    std::vector<float> plotCpu_, plotGpu_;  // the plot's copy of the ring, kept to draw without allocating
    std::chrono::steady_clock::time_point frameStart_{};
    Ref<SceneObject> selected_;
    bool visible_ = false;
    bool paused_ = false;
    bool stepOnce_ = false;
    bool backendsUp_ = false;
};

}  // namespace platform
