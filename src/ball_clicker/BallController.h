#pragma once
// One ball of the ball clicker: shows its level as a word on its label, wears its level's material and size, and
// hops in place on its slot without end.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/motion/Tween.h"
#include "platform/render/Material.h"

namespace platform {
class TextLabel;
}

class BallController : public platform::Component {
    PR_COMPONENT(BallController)

public:
    enum class BallLevels { one = 0, two = 1, three = 2, four = 3, five = 4 };
    static constexpr int kLevelCount = 5;

    BallLevels ballLevel = BallLevels::one;
    platform::Ref<platform::TextLabel> ballLevelText;
    std::vector<platform::Material*> ballMaterials;  // one per level
    // Uniform scale per level, so that levels also differ in size; a missing entry keeps the template's scale.
    std::vector<float> ballSizes;
    platform::Tween ballMovement;  // the endless hop
    platform::Vec3 movementStartPos{0, 0, 0};

    void Fields(platform::FieldVisitor& f) override;

    void BallCreated(const platform::Vec3& creationPos, BallLevels level);
    void StartBallMovement(float speed);
    void StopBallMovement();
    void IncreaseSpeed();
    void DecreseSpeed();
    BallLevels GetBallLevel() const { return ballLevel; }
    const platform::Vec3& GetBallMovementPos() const { return movementStartPos; }
    void DestroyBall();

    // "one" ... "five".
    static const char* LevelName(BallLevels level);
};

PR_ENUM_NAMES(BallController::BallLevels, {"one", 0}, {"two", 1}, {"three", 2}, {"four", 3}, {"five", 4});
