/*
 * Draws level progress from two static values that other code writes. Awake finds the fill image,
 * OnEnable writes the level numbers, and Update copies the current ratio to the image every frame,
 * so writers never need to notify the bar.
 */
#include "ui/LevelSliderController.h"

#include <algorithm>
#include <string>

#include "framework/Data.h"
#include "framework/RequiredField.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/TextLabel.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/prefs/Prefs.h"

PR_REGISTER_COMPONENT(LevelSliderController);

void LevelSliderController::Fields(platform::FieldVisitor& f) {
    f("currentLevelText", currentLevelText);
    f("nextLevelText", nextLevelText);
}

void LevelSliderController::Awake() {
    platform::Transform* first = transform().GetChild(0);
    platform::Image* image = first ? first->sceneObject().GetComponent<platform::Image>() : nullptr;
    slideFiller_ = platform::Ref<platform::Image>(image);
    if (!image)
        platform::Log::Error("LevelSliderController on \"" + sceneObject().name() +
                             "\": its first child has no Image to fill");
}

void LevelSliderController::OnEnable() {
    int level = Data::GetLevel(platform::Prefs::Of(world()));
    auto setText = [](const platform::Ref<platform::SceneObject>& o, long long n) {
        if (auto* label = o ? o->GetComponent<platform::TextLabel>() : nullptr) label->SetText(std::to_string(n));
    };
    if (RequiredField::Check(*this, "currentLevelText", currentLevelText)) setText(currentLevelText, level);
    // Widened before adding, so the largest int level cannot overflow.
    if (RequiredField::Check(*this, "nextLevelText", nextLevelText)) setText(nextLevelText, static_cast<long long>(level) + 1);
}

float LevelSliderController::FillFor(float v, float max) {
    // Both values start at 0, and this return avoids dividing 0 by 0. Otherwise 3 of 12 gives
    // 0.25, and 15 of 12 is capped at 1.
    if (v == 0) return 0;
    return std::min(v / max, 1.0f);
}

void LevelSliderController::Update() {
    if (platform::Image* fill = slideFiller_.Get()) fill->SetFillAmount(FillFor(value, maxValue));
}

void LevelSliderController::OnDisable() {
    // Only a finished or unstarted level empties the bar; hiding it midway keeps the fill.
    if (value != 0) return;
    if (platform::Image* fill = slideFiller_.Get()) fill->SetFillAmount(0);
}
