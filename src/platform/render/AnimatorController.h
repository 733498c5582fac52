#pragma once
// What an Animator can play, as data: its parameters and small procedural clips. A clip moves one child (by path,
// empty = the animator's own object) away from its rest pose by keyed offsets:
//   trigger clips play once when their trigger is set (a push recoil);
//   bool clips loop while their bool is true and fade in and out over `fade` seconds (a run bob, a hold pose).
// Content: {"class": "AnimatorController", "fields": {
//   "parameters": [{"name": "Push", "type": "Trigger"}, {"name": "Run", "type": "Bool"}],
//   "clips": [{"name": "Recoil", "parameter": "Push", "target": "Model", "duration": 0.25,
//              "keys": [{"time": 0}, {"time": 0.08, "position": [0, 0, -0.3], "rotation": [-12, 0, 0]}, {"time": 0.25}]}]}}
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Fields.h"

namespace platform {

enum class AnimatorParameterType { Trigger, Bool, Float, Int };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Trigger;
    float defaultValue = 0;
    void Fields(FieldVisitor& f);
};

// Offsets from the rest pose at a time; between keys they are interpolated smoothly.
struct AnimatorKey {
    float time = 0;
    Vec3 position{0};   // local offset
    Vec3 rotation{0};   // local Euler degrees added to the rest rotation
    Vec3 scale{1};      // multiplies the rest scale
    void Fields(FieldVisitor& f);
};

struct AnimatorClip {
    std::string name;
    std::string parameter;  // a Trigger or Bool parameter
    std::string target;     // child path; empty = the animator's object
    float duration = 0.3f;
    float fade = 0.15f;     // bool clips: seconds to fade in or out
    std::vector<AnimatorKey> keys;
    void Fields(FieldVisitor& f);

    // Offsets at a time (clamped to the keys).
    AnimatorKey Sample(float t) const;
};

class AnimatorController : public Asset {
public:
    static constexpr const char* kAssetClass = "AnimatorController";
    const char* AssetClass() const override { return kAssetClass; }
    void Fields(FieldVisitor& f) override;

    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorClip> clips;

    const AnimatorParameter* FindParameter(const std::string& name) const;

    // Ready-made controllers for common rigs.
    // "Push" trigger: the target kicks back along -Z and tips up, then returns.
    static std::unique_ptr<AnimatorController> PushRecoil(const std::string& target = "");
    // "Run" bool: a bob and sway while running; "Hold" bool: arms (target) forward and up.
    static std::unique_ptr<AnimatorController> RunAndHold(const std::string& bodyTarget = "",
                                                          const std::string& holdTarget = "");
};

}  // namespace platform

PR_ENUM_NAMES(platform::AnimatorParameterType, {"Trigger", 0}, {"Bool", 1}, {"Float", 2}, {"Int", 3});
