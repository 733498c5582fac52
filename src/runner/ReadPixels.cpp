/*
 * Start prepares the texture, puts it on the renderer and subscribes to the camera event; the
 * first matching event fills the texture and clears the flag, so later events pass straight
 * through.
 */
#include "runner/ReadPixels.h"

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/RenderComponent.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture2D.h"

using namespace platform;

PR_REGISTER_COMPONENT(ReadPixels);

// Both are defined here because the header merely declares Texture2D, and unique_ptr needs the
// full type to delete it.
ReadPixels::ReadPixels() = default;
ReadPixels::~ReadPixels() = default;

void ReadPixels::Start() {
    const Screen& screen = world().screen();
    // The size is taken once; a later change of screen size does not resize the grab.
    destinationTexture_ = std::make_unique<Texture2D>(screen.width(), screen.height(), 3, false);
    destinationTexture_->SetName(sceneObject().name() + " screen grab");
    isPerformingScreenGrab_ = true;
    if (RenderComponent* r = screenGrabRenderer.Get()) r->material(0)->SetMainTexture(destinationTexture_.get());
    Camera::OnEndCameraRendering.Subscribe(this, &ReadPixels::OnEndCameraRendering);
    subscribed_ = true;
}

void ReadPixels::OnDestroy() {
    // A component destroyed before Start ran has nothing to unsubscribe.
    if (subscribed_) Camera::OnEndCameraRendering.Unsubscribe(this, &ReadPixels::OnEndCameraRendering);
    subscribed_ = false;
}

void ReadPixels::OnEndCameraRendering(Camera& camera) {
    // Other cameras are passed over without using up the grab.
    if (!isPerformingScreenGrab_ || &camera != Camera::main(world())) return;
    Log::Info("AA");
    if (Renderer* renderer = Renderer::Of(world())) {
        ScreenRect whole{0, 0, static_cast<float>(destinationTexture_->width()),
                         static_cast<float>(destinationTexture_->height())};
        destinationTexture_->ReadPixels(*renderer, whole, 0, 0);
    }
    destinationTexture_->Apply();
    isPerformingScreenGrab_ = false;
}
