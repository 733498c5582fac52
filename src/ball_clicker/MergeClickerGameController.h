#pragma once
// The level flow of the ball clicker: balls are bought onto ten slots, the two oldest balls of the lowest level with
// a pair merge into one ball of the next level, and a tap makes every hop twice as fast for two seconds. The mode
// only spends the wallet; nothing of it is saved.
#include <vector>

#include "ball_clicker/BallController.h"
#include "framework/GameController.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

class AudioEvent;

class MergeClickerGameController : public GameController {
    PR_COMPONENT(MergeClickerGameController)

public:
    static constexpr int kSlotCount = 10;
    static constexpr float kMoveTime = 0.5f;
    static constexpr float kSpeedUpTime = 2;
    static inline const platform::Vec3 kMergePoint{0, 1.5f, -3};

    static MergeClickerGameController* instance() { return instance_.Get(); }
    // After a ball has been created and after a merge has completed.
    static inline platform::Event<> OnUpgradeButtonPressedCompleted;

    const platform::Template* ballPrefab = nullptr;
    // One list per ball level, each in the order its balls were created.
    std::vector<std::vector<platform::Ref<platform::SceneObject>>> ballsInGame;
    // The free slots; the back is the top of the stack, taken first.
    std::vector<platform::Vec3> availablePositions;
    float gameSpeed = 1;  // each hop's duration
    platform::RoutineHandle screenPressedCoroutine;
    AudioEvent* screenPressedSound = nullptr;

    void Fields(platform::FieldVisitor& f) override;
    void Awake() override;

    // The new ball, or nullptr (with a log line, and no slot taken) when it cannot be made.
    platform::SceneObject* CreateBall(BallController::BallLevels ballLevel = BallController::BallLevels::one,
                                      float xPos = 0, float yPos = 0, float zPos = 0);
    // True when a pair has started towards the merge point.
    bool MergeBalls();
    bool CanMerge() const;
    bool CanAddBall() const { return !availablePositions.empty(); }
    void OnScreenPressed();

    // Live balls of a level (those merged away and in flight are no longer listed).
    int BallCount(BallController::BallLevels level) const;

private:
    platform::Routine SpeedUp();
    void SetHopSpeed(bool fast);

    static inline platform::Ref<MergeClickerGameController> instance_;
};
