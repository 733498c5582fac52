#pragma once
#include <utility>

#include "platform/core/Ref.h"

namespace platform {
class Template;
class Transform;
}  // namespace platform

// What the level flow asks of the panel stack of its scene. The panel manager answers it and registers itself here
// when it registers as the scene's manager, so this library does not depend on the panels' code.
class LevelFlowPanels {
public:
    virtual ~LevelFlowPanels();

    // The registered panel manager; nullptr when the scene has none (or it was destroyed).
    static LevelFlowPanels* registered() { return registered_.Get(); }
    static void Register(platform::Ref<LevelFlowPanels> panels) { registered_ = std::move(panels); }

    // The current panel is the gameplay panel (or a panel derived from it).
    virtual bool IsGamePlayPanelActive() const = 0;
    // Switches without pushing the gameplay panel to the history, closing it.
    virtual void ShowLevelCompletedPanel() = 0;
    virtual void ShowGameOverPanel() = 0;
    // The level's progress bar starts again from 0.
    virtual void ResetLevelSlider() = 0;
    // The gameplay panel's currency animations; false when the scene has no gameplay panel.
    virtual bool SlideCollectableImageOnScreen(platform::Transform& collectableTransform,
                                               const platform::Template* collectableImagePrefab, float time) = 0;
    virtual bool StackCollectableOnUI(const platform::Template* collectableImagePrefab, float amount, float time,
                                      bool SaveCollectable) = 0;

private:
    static inline platform::Ref<LevelFlowPanels> registered_;
};
