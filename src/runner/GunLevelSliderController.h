#pragma once
// The gun's XP bar on the gameplay screen: XP from XP gates and triple gates fills it, and every full bar raises the
// gun one level; the XP above a level carries into the next.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {
class Image;
class Sprite;
}  // namespace platform

class GunLevelSliderController : public platform::Component {
    PR_COMPONENT(GunLevelSliderController)

public:
    platform::Ref<platform::SceneObject> gunLevelSlider;
    platform::Ref<platform::SceneObject> gunLevelSliderUI;
    platform::Ref<platform::Image> currentGunLevelImage;
    platform::Ref<platform::Image> nextGunLevelImage;
    platform::Ref<platform::Image> fillingImage;
    std::vector<platform::Sprite*> gunLevelSprites;
    float levelUpgradeValue = 30;
    float fillingValue = 10;
    int gunIndex = 0;

    static inline platform::Event<> OnGunUpgraded;

    void Fields(platform::FieldVisitor& f) override;
    void OnEnable() override;
    void OnDisable() override;

    void SliderInitiliaze();
    void GameStarted();
    void GameEnded();
    void SliderUpgraded(float amount);

private:
    void LevelUp();
    void ShowUI(bool shown);
    bool HasSprite(int index) const;
    void ShowSprite(const platform::Ref<platform::Image>& image, int index);
    int spriteCount() const { return static_cast<int>(gunLevelSprites.size()); }

    platform::Vec3 scale{1, 1, 1};
};
