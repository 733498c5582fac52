#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/WorldStatic.h"

namespace platform {
class Image;
class SceneObject;
}  // namespace platform

// The level progress bar of the gameplay panel: this level's and the next level's numbers, and a fill that shows
// value out of maxValue. The level flow sets value to 0 at the end of a level; both go back to 0 when the world that
// set them ends.
class LevelSliderController : public platform::Component {
    PR_COMPONENT(LevelSliderController)

public:
    static inline platform::WorldStatic<float> maxValue{0};
    static inline platform::WorldStatic<float> value{0};

    platform::Ref<platform::SceneObject> currentLevelText, nextLevelText;

    void Fields(platform::FieldVisitor& f) override;
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

    // The fill for a progress: 0 at 0, else value / maxValue capped at 1.
    static float FillFor(float value, float maxValue);
    platform::Image* slideFiller() const { return slideFiller_.Get(); }

private:
    platform::Ref<platform::Image> slideFiller_;
};
