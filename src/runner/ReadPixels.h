#pragma once
// Grabs the screen once into a texture, right after the main camera has drawn the scene, and shows it on a renderer.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class Camera;
class RenderComponent;
class Texture2D;
}  // namespace platform

class ReadPixels : public platform::Component {
    PR_COMPONENT(ReadPixels)

public:
    platform::Ref<platform::RenderComponent> screenGrabRenderer;

    ReadPixels();
    ~ReadPixels() override;
    void Fields(platform::FieldVisitor& f) override { f("screenGrabRenderer", screenGrabRenderer); }
    void Start() override;
    void OnDestroy() override;

    platform::Texture2D* destinationTexture() const { return destinationTexture_.get(); }
    bool isPerformingScreenGrab() const { return isPerformingScreenGrab_; }

private:
    void OnEndCameraRendering(platform::Camera& camera);

    std::unique_ptr<platform::Texture2D> destinationTexture_;
    bool isPerformingScreenGrab_ = false;
    bool subscribed_ = false;
};
