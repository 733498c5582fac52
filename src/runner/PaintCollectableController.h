#pragma once
// Base of the paint collectables on the track: what both kinds show and the splash they make at each paint hit.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {
class ParticleSystem;
class Template;
class TextLabel;
}  // namespace platform

class PaintCollectableController : public platform::Component {
    PR_COMPONENT(PaintCollectableController)

public:
    float health = 0;
    platform::Ref<platform::SceneObject> healthUI;
    platform::Ref<platform::TextLabel> healthText;
    std::vector<platform::Color> colors;
    const platform::Template* particle = nullptr;

    void Fields(platform::FieldVisitor& f) override;

protected:
    // A splash from `particle` at a world position, no rotation, parented to `parent` and playing; nullptr when the
    // collectable has no splash template.
    platform::ParticleSystem* Splash(const platform::Vec3& position, platform::Transform& parent);
    void ShowHealth(float value);
    // Colour i of `colors`, wrapping past the end (with one log line per collectable when `wrapIsFault`).
    platform::Color ColorAt(size_t i, bool wrapIsFault);

private:
    bool warnedColors_ = false;
};
