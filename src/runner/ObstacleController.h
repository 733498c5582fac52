#pragma once
// An obstacle on the track, or a block of the level-end wall (when its parent carries an EndGameManager). An obstacle
// loses health to the runner's body and shrinks away at 0; a wall block fills with colour under paint and, when full,
// pays out and is destroyed.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {
class Collider;
class Material;
class TextLabel;
}  // namespace platform
class EndGameManager;

class ObstacleController : public platform::Component {
    PR_COMPONENT(ObstacleController)

public:
    // The fill rate of a wall block's colour surface when it is full.
    static constexpr float kFullFillRate = 1.35f;
    // Relative shortfall of a summed fill that still counts as full (far below one hit's share on any wall).
    static constexpr float kFullFillTolerance = 1e-5f;

    bool showHealthText = false;
    bool isObstacleImmune = false;
    std::vector<platform::Ref<platform::Collider>> colliders;
    float maxHealth = 1;
    float currentHealth = 1;
    platform::Ref<platform::TextLabel> healthText;
    platform::Ref<platform::SceneObject> colorCanvas;
    bool shouldIncreaseHealthPerLevel = false;
    int numOfIncreasePerHealth = 4;
    float increasePerLevelMultiplier = 1;

    void Fields(platform::FieldVisitor& f) override;
    void Start() override;
    void OnTriggerEnter(platform::Collider& other) override;

    bool IsEndGameObstacle() const { return isEndGameObstacle; }
    void DecreaseHealth(float amount, int gunIndex = 0);
    void PlayerCrashed();
    void EndGameOnLevelEnd();
    void ChangeHealth(float newHealth);
    void SetColorCanvas(platform::Color color);
    // Obstacle health does not grow with the level.
    void IncreaseObstacleHealthPerLevel(int level, float multiplier) {}

    // The material of the colour surface ("_Fill_Color", "_Fill_Rate"); nullptr when the block has none.
    platform::Material* colorMaterial() const;

private:
    void RefreshLabel();
    void ColorFill(float damage, int gunIndex);
    void SwitchCollidersOff();

    bool isEndGameObstacle = false;
    platform::Ref<EndGameManager> endGameManager;
    platform::Vec3 startScale{1, 1, 1};
    bool paid_ = false;
};
