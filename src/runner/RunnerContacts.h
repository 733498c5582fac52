#pragma once
// What the runner's body touches: money, obstacles (a knock back, or the end of the run at a standing wall block),
// gates and their buffs, slow and speed zones, and the level end.
namespace platform {
class Collider;
class SceneObject;
}  // namespace platform
class PlayerController;

class RunnerContacts {
public:
    explicit RunnerContacts(PlayerController& runner) : runner_(runner) {}

    void OnTriggerEnter(platform::Collider& other);
    void OnTriggerExit(platform::Collider& other);
    void KnockbackPlayer(float forceAmount, float time, bool isUsingSpline);

private:
    void OnBodyObstacle(platform::SceneObject& other);

    PlayerController& runner_;
};
