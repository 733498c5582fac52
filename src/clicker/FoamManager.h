#pragma once
// A foam carrier: a third of its particles grow out at start; each holder with a ring that it passes raises its
// level by the ring's version and lets more grow out (first one half of the hidden ones, then the other half).
// The carrier's level is spread over the particles as experience.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

class FoamManager : public platform::Component {
    PR_COMPONENT(FoamManager)

public:
    int Level = 1;
    platform::Ref<platform::SceneObject> Model;
    std::vector<platform::Ref<platform::SceneObject>> FoamParticles;
    std::vector<platform::Ref<platform::SceneObject>> FoamRandomChosen;
    std::vector<platform::Vec3> FoamLocalPositions;
    std::vector<platform::Ref<platform::SceneObject>> FoamFirstHalf;
    std::vector<platform::Vec3> FoamFirstLocalPos;
    std::vector<platform::Ref<platform::SceneObject>> FoamSecondHalf;
    std::vector<platform::Vec3> FoamSecondLocalPos;
    float expAmount = 1;
    bool firstGatePassed = false;
    // The layer of the sponge, whose contact stops the carrier (layers are numbers in this engine).
    int spongeLayer = 8;

    void Fields(platform::FieldVisitor& f) override;
    void Start() override;
    void OnTriggerEnter(platform::Collider& other) override;

    void AssignParticleExperience();
    void InitilizeFoams();
    void UseUnusedFoams();
    void ChangeLevel(int newLevel);
};
