#pragma once
// The brush the rings pass through: its bones are the children of BrushObject.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class BrushManager : public platform::Component {
    PR_COMPONENT(BrushManager)

public:
    platform::Ref<platform::SceneObject> BrushObject;
    std::vector<platform::Ref<platform::SceneObject>> BrushBones;

    void Fields(platform::FieldVisitor& f) override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    void BrushFalse();
};
