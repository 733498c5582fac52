#pragma once
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/canvas/CanvasTree.h"
#include "platform/canvas/EventSystem.h"
#include "platform/canvas/FontLibrary.h"
#include "platform/canvas/UiAtlas.h"
#include "platform/canvas/UiBatcher.h"
#include "platform/canvas/UiBackend.h"
#include "platform/canvas/UiEvent.h"
#include "platform/canvas/UiGeometry.h"
#include "platform/canvas/UiMeshWriter.h"
#include "platform/canvas/UiNode.h"
#include "platform/core/Ref.h"
#include "platform/core/System.h"
#include "platform/render/CameraState.h"

namespace platform {

class Button;
class Canvas;
class Font;
class Graphic;
class Renderer;
class World;

// The world's UI: keeps the enabled canvases, lays them out, delivers pointer events at the start of every frame
// (after input, before Update) and builds one draw batch per frame in the render phase, world-space canvases first
// (farthest first), then screen-space canvases by sort order. Works without a renderer (headless): layout, hit
// tests and events as usual, nothing drawn.
//   world.EmplaceSystem<CanvasSystem>(contentDir);   // fonts are read from <contentDir>/fonts/
class CanvasSystem : public System {
public:
    explicit CanvasSystem(std::filesystem::path contentDir = {});
    ~CanvasSystem() override;

    // Before the renderer's own render hook, so the UI batch of this frame is drawn this frame.
    int order() const override { return -100; }
    void BeginFrame(World& world) override;
    void Render(World& world) override;
    // The next frame built first makes the new scene's pictures (CanvasWarmup).
    void SceneLoaded(World&) override {
        warmPending_ = true;
        sceneWarm_ = true;
    }

    // Whether the pointer is over a raycast-target graphic of an active screen-space canvas (as of this frame's
    // start). False in a world without a canvas system.
    bool IsPointerOverUI() const { return events_.pointerOverUI(); }
    static bool IsPointerOverUI(const World& world);
    // The top raycast-target graphic at a screen point right now.
    Graphic* RaycastTop(World& world, Vec2 screenPoint);

    void Register(Canvas& canvas);
    void Unregister(Canvas& canvas);

    // Every button press that runs a click (an interactable button), before the button's own listeners: the one
    // place where a game gives all its buttons the same press feedback.
    UiEvent<Button&> onButtonPressed;

    FontLibrary& fonts() { return fonts_; }
    UiAtlas& atlas() { return atlas_; }
    EventSystem& events() { return events_; }
    // Projection of world-space canvases; without one they are not drawn. The renderer's main camera is used when
    // none is set and a renderer exists.
    void SetWorldToScreen(WorldToScreenFn fn) { worldToScreen_ = std::move(fn); }
    void SetBackend(std::unique_ptr<UiBackend> backend);
    UiBackend* backend() const { return backend_.get(); }

    // Since the last scene's warm-up: pictures the atlas took on first draw, and the times it started afresh. Both stay
    // 0 while everything drawn was made at load.
    uint64_t latePictures() const { return atlas_.additions() - warmedAdditions_; }
    int lateResets() const { return lateResets_; }

    // The last frame built (empty when there is no backend).
    const UiGeometry& frame() const { return frame_; }
    // Builds the frame's geometry now (what Render does before submitting).
    void BuildFrame(World& world);
    // This frame's geometry as Render hands it over (batched), made again from nothing kept from earlier frames:
    // the same as frame() unless something kept went stale.
    void BuildFresh(World& world, UiGeometry& out);

    // Pages beyond this start the atlas afresh at the next frame (glyphs of many sizes pile up over time), unless a
    // scene's warm-up alone took about as many.
    static constexpr int kMaxAtlasPages = 6;
    // World-space text passes right by the camera (a gate's number as the runner rides through it): past this size
    // its glyph pictures are scaled up rather than baked larger, which would take most of the atlas for a moment.
    static constexpr float kWorldPictureLimit = 148;

private:
    void ScanOnce(World& world);
    // The canvases' triangles into `out`, in drawing order.
    void Draw(World& world, UiGeometry& out);
    // The enabled root canvases of each kind asked for, in sort order.
    void RootCanvases(std::vector<Canvas*>* screen, std::vector<Canvas*>* world);
    struct WorldItem {
        Canvas* canvas;
        float depth;
        int order;
        Vec3 at;      // where the canvas stood
        Vec3 screen;  // and where that was seen
        // The view's scale at `at`, taken by MaySee for BuildWorldCanvas (canvases facing the camera).
        bool scaled = false;
        float pxPerUnit = 0;
    };
    void BuildWorldCanvas(const WorldItem& item, const std::vector<UiNode>& nodes);
    // Whether anything in a world canvas's box (its local space) may show on the screen this frame.
    bool MaySee(WorldItem& item, const CanvasTree::Box& box) const;
    void EmitNode(const UiNode& node, const UiVertexTransform& xf, float pixelsPerUnit, float pictureLimit = 0);
    // World to screen for world-space canvases while a frame is built: the camera's, else the one given.
    bool Project(const Vec3& world, Vec3& screen) const;
    // Screen pixels per world unit across the view at a point seen at `screen`.
    bool PixelsPerWorldUnit(const Vec3& at, const Vec3& screen, float& out) const;
    void Upload();
    void ForgetUploads();

    std::filesystem::path contentDir_;
    FontLibrary fonts_;
    UiAtlas atlas_;
    EventSystem events_;
    std::vector<Ref<Canvas>> canvases_;
    bool scanned_ = false;
    WorldToScreenFn worldToScreen_;
    bool camera_ = false;  // while building: world-space canvases are seen through cameraState_
    CameraState cameraState_;
    Vec4 sides_[4];  // the view's left, right, bottom and top planes (world space, inside positive, unit normals)
    int screenWidth_ = 0, screenHeight_ = 0;  // the world's screen while building (projections of the caller's)
    std::unique_ptr<UiBackend> backend_;
    Renderer* backendRenderer_ = nullptr;  // the renderer the current backend was made for, if any
    UiGeometry frame_;
    UiGeometry* building_ = nullptr;  // what Draw writes into
    UiBatcher batcher_;
    std::vector<UiNode> nodes_;
    // Kept between frames so that building one allocates nothing.
    std::vector<Canvas*> roots_, worldRoots_;
    std::vector<WorldItem> worldItems_;
    Font* fontsGiven_[2] = {nullptr, nullptr};  // what fonts_ gave labels, by weight
    bool reuse_ = true;  // graphics may draw what they made in earlier frames
    std::vector<UiNode> worldNodes_;
    uint32_t uploadedGeneration_ = 0;
    int uploadedPages_ = 0;
    bool warmPending_ = false;
    bool sceneWarm_ = false;  // the pending warm-up is a new scene's (not one after a reset)
    int warmedPages_ = 0;       // atlas pages after the last warm-up
    uint64_t warmedAdditions_ = 0;
    int lateResets_ = 0;
};

}  // namespace platform
