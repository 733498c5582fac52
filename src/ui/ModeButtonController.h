#pragma once
// A button that opens one mode of the game: a named scene (the ball clicker, the gallery, the modes screen itself),
// or, with no name, the scene of the player's current level. It only loads a scene: the stored level, wallet and
// tutorial step stay as they are. `levelText`, when set, shows the level that button plays.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class Button;
class TextLabel;
}  // namespace platform

class ModeButtonController : public platform::Component {
    PR_COMPONENT(ModeButtonController)

public:
    std::string sceneName;  // empty: the current level's scene
    platform::Ref<platform::TextLabel> levelText;

    void Fields(platform::FieldVisitor& f) override;
    void Awake() override;
    void OnEnable() override;

    void OpenMode();
    // The scene the button opens now; empty (logged) when there is none.
    std::string TargetScene();

private:
    platform::Ref<platform::Button> button_;
};
