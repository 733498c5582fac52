#pragma once
// Plays an AnimatorController's clips on this object's children from its parameters ("Push", "Run", "Hold", ...).
// A target's rest pose is taken when it starts moving and restored when every clip on it has stopped; in between
// the animator owns the target's local pose.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/AnimatorController.h"

namespace platform {

class Transform;

class Animator : public Component {
    PR_COMPONENT(Animator)
public:
    void Fields(FieldVisitor& f) override;
    void OnDisable() override;
    void LateUpdate() override;

    AnimatorController* controller = nullptr;
    float speed = 1;

    // Unknown names are logged and ignored (reads give false / 0).
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;
    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name) const;

    // Weight (0..1) of the clip of that name now; 0 for an unknown clip.
    float ClipWeight(const std::string& clipName) const;
    // Advances by dt seconds of animation time (before `speed`); LateUpdate does this each frame.
    void Advance(float dt);

private:
    struct ParamValue {
        std::string name;
        AnimatorParameterType type;
        float value;
    };
    struct ClipState {
        float time = 0;
        float weight = 0;
        bool playing = false;  // trigger clips: between the trigger and the end
    };
    struct Target {
        Ref<Transform> transform;
        Vec3 restPosition{0}, restScale{1};
        Quat restRotation{1, 0, 0, 0};
        bool moving = false;
    };
    ParamValue* Find(const std::string& name, AnimatorParameterType type, const char* op);
    const ParamValue* Find(const std::string& name, AnimatorParameterType type, const char* op) const;
    void Bind();
    void RestoreAll();

    std::vector<ParamValue> params_;
    std::vector<ClipState> clips_;
    std::vector<Target> targets_;
    std::vector<int> clipTarget_;  // per clip: index in targets_, -1 when the path was not found
    const AnimatorController* bound_ = nullptr;
};

}  // namespace platform
