/*
 * Runs a developer window inside the game's own window and decides whether the world may advance.
 * A frame goes through BeginFrame, which reads the toggle key and starts the clocks, and ends in
 * Draw, which records the times, draws if visible and closes the GPU measurement. StepWorld
 * answers from the pause and step flags that the buttons in Draw set. Events arrive separately
 * through a hook on the device, which ImGui sees only while the overlay is visible. Edits in the
 * tree and inspector act on the live scene objects at once.
 */
#include "platform/overlay/ImGuiOverlay.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "backends/imgui_impl_opengl3.h"
#include "backends/imgui_impl_sdl.h"
#include "imgui.h"
#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/device/SdlDevice.h"
#include "platform/overlay/GpuTimer.h"
#include "platform/overlay/ImGuiFieldEditor.h"

// Must come before the include: the header declares the GL functions only when this is defined.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

namespace platform {
namespace {

// HandleEvent tests for the same key as SDLK_F1, so the two have to change together, along with
// the texts that name it.
constexpr const char* kToggleKey = "F1";

bool IsMouseEvent(Uint32 type) {
    return type == SDL_MOUSEMOTION || type == SDL_MOUSEBUTTONDOWN || type == SDL_MOUSEBUTTONUP ||
           type == SDL_MOUSEWHEEL || type == SDL_FINGERDOWN || type == SDL_FINGERUP || type == SDL_FINGERMOTION;
}

bool IsKeyboardEvent(Uint32 type) { return type == SDL_KEYDOWN || type == SDL_KEYUP || type == SDL_TEXTINPUT; }

}  // namespace

ImGuiOverlay::ImGuiOverlay(SdlDevice& device, std::vector<Line> lines) : device_(device), lines_(std::move(lines)) {}

// Builds up in the order context, fonts, SDL backend, OpenGL backend, GPU timer, event hook. An
// early return destroys the half-built overlay, whose destructor frees the context.
std::unique_ptr<ImGuiOverlay> ImGuiOverlay::Open(SdlDevice& device, const std::string& fontFile, std::vector<Line> lines) {
    std::unique_ptr<ImGuiOverlay> o(new ImGuiOverlay(device, std::move(lines)));
    IMGUI_CHECKVERSION();
    o->context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(o->context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing written beside the game
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    ImGui::GetStyle().WindowRounding = 6;
    ImGui::GetStyle().Alpha = 0.96f;
    // With an error code, exists() reports a failed lookup as false instead of throwing, and the
    // default font is used.
    std::error_code ec;
    if (!fontFile.empty() && std::filesystem::exists(fontFile, ec))
        io.Fonts->AddFontFromFileTTF(fontFile.c_str(), 17.0f);
    else
        io.Fonts->AddFontDefault();
    if (!ImGui_ImplSDL2_InitForOpenGL(device.window(), device.glContext())) {
        Log::Error("Developer overlay: ImGui cannot use the window");
        return nullptr;
    }
    if (!ImGui_ImplOpenGL3_Init("#version 330 core")) {
        // backendsUp_ is still false here, so the destructor would skip the SDL backend; it has to
        // be shut down by hand.
        ImGui_ImplSDL2_Shutdown();
        Log::Error("Developer overlay: ImGui cannot draw with the window's OpenGL");
        return nullptr;
    }
    o->backendsUp_ = true;
    o->gpu_ = std::make_unique<GpuTimer>();
    // The hook keeps a bare pointer. It stays valid when the unique_ptr is moved, because the
    // object itself does not move, and the destructor removes the hook.
    ImGuiOverlay* self = o.get();
    device.SetEventHook([self](const SDL_Event& e) { return self->HandleEvent(e); });
    Log::Notice("Developer overlay: F1 opens and closes it");
    return o;
}

// The hook goes first so that no event reaches an overlay being torn down. The backends must shut
// down before the context is destroyed, as they keep their data in it.
ImGuiOverlay::~ImGuiOverlay() {
    device_.SetEventHook(nullptr);
    gpu_.reset();
    if (context_) {
        ImGui::SetCurrentContext(context_);
        if (backendsUp_) {
            ImGui_ImplOpenGL3_Shutdown();
            ImGui_ImplSDL2_Shutdown();
        }
        ImGui::DestroyContext(context_);
    }
}

// Returns true when the overlay claims the event for itself. ImGui decides that by its capture
// flags, for instance while the mouse is over its window or a text field is being edited.
bool ImGuiOverlay::HandleEvent(const SDL_Event& e) {
    if (!visible_) return false;
    ImGui::SetCurrentContext(context_);
    ImGui_ImplSDL2_ProcessEvent(&e);
    const ImGuiIO& io = ImGui::GetIO();
    // The overlay's key always reaches the game's input, where it is read: one place for it.
    if ((e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) && e.key.keysym.sym == SDLK_F1) return false;
    if (IsMouseEvent(e.type)) return io.WantCaptureMouse;
    if (IsKeyboardEvent(e.type)) return io.WantCaptureKeyboard;
    return false;
}

void ImGuiOverlay::BeginFrame(World& world) {
    // Read even while hidden, otherwise the overlay could not be opened.
    if (world.input().GetKeyDown(kToggleKey)) {
        visible_ = !visible_;
        // Opened with nothing chosen: the first object with components of its own, so the inspector shows fields.
        if (visible_ && !selected_)
            for (SceneObject* root : world.RootObjects())
                if (!root->components().empty()) {
                    selected_ = Ref<SceneObject>(root);
                    break;
                }
    }
    frameStart_ = std::chrono::steady_clock::now();
    gpu_->FrameBegin();
}

// While paused, the step flag is used up by the call that reads it: after one press of the button
// the next call returns true and the following ones false.
bool ImGuiOverlay::StepWorld() {
    if (!paused_) return true;
    const bool step = stepOnce_;
    stepOnce_ = false;
    return step;
}

void ImGuiOverlay::Draw(World& world) {
    // Taken before the overlay draws, so its own CPU cost stays out of the plot. Times are
    // recorded while hidden too, so the plot already has a history when opened.
    const auto cpu = std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - frameStart_).count();
    times_.Push(cpu, gpu_->latestMs());
    if (visible_) {
        ImGui::SetCurrentContext(context_);
        // The current framebuffer is remembered and bound again after drawing, so later rendering
        // does not land in the window by mistake.
        GLint framebuffer = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);  // over the whole window, bars and all
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(device_.window(), &w, &h);
        glViewport(0, 0, w, h);
        // Both backends go before ImGui::NewFrame, which needs the display size and elapsed time
        // that the SDL backend supplies; DisplaySize is read only after that.
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        const ImVec2 size = ImGui::GetIO().DisplaySize;
        ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
        // Leaves 8 units at either side: a 1280 by 720 display gives 1264 by 518.4. FirstUseEver
        // lets later moves and resizes by the user stand.
        ImGui::SetNextWindowSize(ImVec2(std::max(320.0f, size.x - 16), std::max(240.0f, size.y * 0.72f)),
                                 ImGuiCond_FirstUseEver);
        if (ImGui::Begin("Developer (F1)")) {
            DrawGame(world);
            if (ImGui::CollapsingHeader("Scene", ImGuiTreeNodeFlags_DefaultOpen)) DrawTree(world);
            if (ImGui::CollapsingHeader("Inspector", ImGuiTreeNodeFlags_DefaultOpen)) DrawInspector();
        }
        // Needed even when Begin returned false for a collapsed window.
        ImGui::End();
        ImGui::Render();
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
    }
    // Runs whether or not the overlay is visible, to pair with FrameBegin.
    gpu_->FrameEnd();
}

void ImGuiOverlay::DrawGame(World& world) {
    // Each line's function is called every time the window is drawn, so a slow one slows every
    // such frame.
    for (const auto& [name, text] : lines_) ImGui::Text("%s: %s", name.c_str(), text(world).c_str());
    float scale = world.time().timeScale();
    if (ImGui::SliderFloat("time scale", &scale, 0.0f, 4.0f, "%.2f")) world.time().SetTimeScale(scale);
    ImGui::SameLine();
    if (ImGui::SmallButton("1x")) world.time().SetTimeScale(1);
    if (ImGui::Button(paused_ ? "Resume" : "Pause")) paused_ = !paused_;
    ImGui::SameLine();
    // A step makes sense only while paused, so the button is greyed out otherwise.
    ImGui::BeginDisabled(!paused_);
    if (ImGui::Button("Step one frame")) stepOnce_ = true;
    ImGui::EndDisabled();
    ImGui::SameLine();
    ImGui::Text("time %.2f s", world.time().unscaledTime());
    DrawFrameTimes();
}

void ImGuiOverlay::DrawFrameTimes() {
    const size_t n = times_.size();
    if (n == 0) return;
    // These vectors keep their capacity between frames, so they stop allocating once the ring is
    // full.
    std::vector<float>& cpu = plotCpu_;
    std::vector<float>& gpu = plotGpu_;
    cpu.resize(n);
    gpu.resize(n);
    bool anyGpu = false;
    for (size_t i = 0; i < n; ++i) {
        cpu[i] = times_.cpu(i);
        // Frames without a GPU time are negative and are drawn as 0; anyGpu looks at the raw value
        // to tell them from measured ones.
        gpu[i] = std::max(0.0f, times_.gpu(i));
        anyGpu = anyGpu || times_.gpu(i) >= 0;
    }
    // Both plots share this upper limit and so compare directly. A maximum of 10 ms leaves it at
    // 16.7, one of 30 ms raises it to 33.
    const float top = std::max(16.7f, times_.MaxCpu() * 1.1f);
    char overlay[64];
    std::snprintf(overlay, sizeof overlay, "CPU %.2f ms avg, %.2f max", times_.AverageCpu(), times_.MaxCpu());
    ImGui::PlotLines("CPU ms", cpu.data(), static_cast<int>(n), 0, overlay, 0.0f, top, ImVec2(0, 60));
    if (anyGpu) {
        std::snprintf(overlay, sizeof overlay, "GPU %.2f ms avg", times_.AverageGpu());
        ImGui::PlotLines("GPU ms", gpu.data(), static_cast<int>(n), 0, overlay, 0.0f, top, ImVec2(0, 60));
    } else {
        ImGui::TextDisabled("GPU: not measured by this driver");
    }
}

void ImGuiOverlay::DrawTree(World& world) {
    // The tree scrolls in its own area, 45 percent of the height left, so a large scene does not
    // push the inspector out of reach.
    ImGui::BeginChild("tree", ImVec2(0, ImGui::GetContentRegionAvail().y * 0.45f), true);
    for (SceneObject* root : world.RootObjects()) DrawNode(*root);
    ImGui::EndChild();
}

// Draws one object and, if its node is open, its children by recursion. The pointer serves as id
// because names may repeat and every row uses the same "##active" and "node" labels.
void ImGuiOverlay::DrawNode(SceneObject& object) {
    ImGui::PushID(&object);
    bool active = object.activeSelf();
    if (ImGui::Checkbox("##active", &active)) object.SetActive(active);
    ImGui::SameLine();
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
    // A leaf has no arrow but still counts as open, so it also passes through TreePop below.
    if (object.transform().childCount() == 0) flags |= ImGuiTreeNodeFlags_Leaf;
    if (selected_.Get() == &object) flags |= ImGuiTreeNodeFlags_Selected;
    if (!object.activeInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    const bool open = ImGui::TreeNodeEx("node", flags, "%s", object.name().c_str());
    // The condition must match the push above, or ImGui's colour stack goes out of balance.
    if (!object.activeInHierarchy()) ImGui::PopStyleColor();
    // These calls refer to the last item, the tree node, so no widget may come between. A click
    // that opens or closes the node does not select it.
    if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) selected_ = Ref<SceneObject>(&object);
    if (open) {
        // A copy: a checkbox may change the children while they are walked.
        const std::vector<Transform*> children = object.transform().children();
        for (Transform* c : children) DrawNode(c->sceneObject());
        ImGui::TreePop();
    }
    ImGui::PopID();
}

void ImGuiOverlay::DrawInspector() {
    SceneObject* o = selected_.Get();
    if (!o) {
        ImGui::TextDisabled("Select an object in the scene tree");
        return;
    }
    ImGui::Text("%s", o->name().c_str());
    Transform& t = o->transform();
    // Copies for the widgets to edit; each is written back only when its own widget reports a
    // change, so merely showing an object leaves its transform alone.
    Vec3 position = t.localPosition(), euler = t.localEulerAngles(), scale = t.localScale();
    if (ImGui::DragFloat3("position", &position.x, 0.01f)) t.SetLocalPosition(position);
    if (ImGui::DragFloat3("rotation", &euler.x, 0.5f)) t.SetLocalEulerAngles(euler);
    if (ImGui::DragFloat3("scale", &scale.x, 0.01f)) t.SetLocalScale(scale);
    for (const auto& component : o->components()) {
        Component& c = *component;
        // Keeps two components of the same class apart, since their headers and field names are
        // equal.
        ImGui::PushID(&c);
        if (ImGui::CollapsingHeader(c.ClassName(), ImGuiTreeNodeFlags_DefaultOpen)) {
            // Edits go directly into the component's fields, so nothing has to be copied back from
            // the editor.
            ImGuiFieldEditor editor;
            c.Fields(editor);
        }
        ImGui::PopID();
    }
}

// Copies the window's picture as RGBA with the top row first. On a window without area it returns
// false and leaves rgba untouched, though width and height are already written.
bool ImGuiOverlay::ReadWindow(std::vector<uint8_t>& rgba, int& width, int& height) {
    SDL_GL_GetDrawableSize(device_.window(), &width, &height);
    if (width <= 0 || height <= 0) return false;
    GLint framebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // Reads the back buffer, so it must be called after drawing and before the buffers are
    // swapped.
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<uint8_t> up(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, up.data());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
    const size_t row = static_cast<size_t>(width) * 4;
    rgba.resize(up.size());
    // GL delivers the bottom row first. With a height of 3, output row 0 comes from row 2, row 1
    // from row 1 and row 2 from row 0.
    for (int y = 0; y < height; ++y) std::copy_n(&up[row * static_cast<size_t>(height - 1 - y)], row, &rgba[row * static_cast<size_t>(y)]);
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;  // the window is opaque
    return true;
}

}  // namespace platform
