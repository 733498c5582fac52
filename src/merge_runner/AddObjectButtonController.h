#pragma once
// Buys a first-version merge object for the merge runner's area; offered while a slot is free and the wallet pays.
// It stays on screen during play, where the area is used.
#include "ui/UpgradeButtonController.h"

namespace platform {
class Template;
}

class AddObjectButtonController : public UpgradeButtonController {
    PR_COMPONENT(AddObjectButtonController)

public:
    static constexpr platform::Color kEnabledColor{1, 1, 1, 1};
    static constexpr platform::Color kDisabledColor{0.3254902f, 0.3254902f, 0.3254902f, 1};

    const platform::Template* prefabObject = nullptr;

    void Fields(platform::FieldVisitor& f) override;
    void OnEnable() override;
    void OnDisable() override;
    void Upgrade() override;
    void CheckAvailability() override;
};
