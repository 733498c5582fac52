/*
 * Declares the component that holds the game's virtual cameras and changes their priorities on
 * events.
 */
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class VirtualCamera;
}


// Virtual-camera priorities for the mini-game and level-end views, switched by the observer events.
class CameraController : public platform::Component {
    PR_COMPONENT(CameraController)

public:
    platform::Ref<platform::VirtualCamera> RunnerCam, MinigameCam, LevelEndCam, CamLookPainting;

    static CameraController* instance() { return instance_.Get(); }

    void Fields(platform::FieldVisitor& f) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void MiniGameCameraActive();
    void MiniGameCameraDisactive();
    void LevelEndCamera();

private:
    // Empty until an Awake has run, so instance() can return null; a later Awake replaces the
    // earlier component.
    static inline platform::Ref<CameraController> instance_;
    // Set at the end of Start, so OnDestroy undoes only subscriptions that were made.
    bool subscribed_ = false;
};
