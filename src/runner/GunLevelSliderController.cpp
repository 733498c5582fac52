/*
 * Fills a bar with the gains of a run and steps the gun pictures on when it is full. OnEnable
 * subscribes to the runner and gate events and resets the bar; gains arrive in SliderUpgraded,
 * which animates the fill. When that ends full, OnGunUpgraded is raised, and LevelUp moves to the
 * next gun and passes the surplus back to SliderUpgraded, so a large gain can run through several
 * levels in turn.
 */
#include "runner/GunLevelSliderController.h"

#include "framework/Data.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/Sprite.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/motion/Tweens.h"
#include "platform/prefs/Prefs.h"
#include "ui/StartPanel.h"
#include "runner/PlayerController.h"
#include "runner/TripleGate.h"

using namespace platform;

PR_REGISTER_COMPONENT(GunLevelSliderController);

void GunLevelSliderController::Fields(FieldVisitor& f) {
    f("gunLevelSlider", gunLevelSlider);
    f("gunLevelSliderUI", gunLevelSliderUI);
    f("currentGunLevelImage", currentGunLevelImage);
    f("nextGunLevelImage", nextGunLevelImage);
    f("fillingImage", fillingImage);
    f("gunLevelSprites", gunLevelSprites);
}

void GunLevelSliderController::OnEnable() {
    // The pulse in SliderUpgraded grows from this size and returns to it.
    if (SceneObject* s = gunLevelSlider.Get()) scale = s->transform().localScale();
    PlayerController::OnGunUpgrade.Subscribe(this, &GunLevelSliderController::SliderInitiliaze);
    PlayerController::OnXpUpgraded.Subscribe(this, &GunLevelSliderController::SliderUpgraded);
    PlayerController::OnGameEnded.Subscribe(this, &GunLevelSliderController::GameEnded);
    TripleGate::OnCurrentGatePassed.Subscribe(this, &GunLevelSliderController::SliderUpgraded);
    // Both are set before SliderInitiliaze divides them: the bar starts at 10 / 30, a third full.
    // Enabling the slider again starts from there too.
    levelUpgradeValue = 30;
    fillingValue = 10;
    StartPanel::OnGameStart.Subscribe(this, &GunLevelSliderController::GameStarted);
    SliderInitiliaze();
}

// Must mirror OnEnable: a subscription left here would go on calling a disabled slider.
void GunLevelSliderController::OnDisable() {
    PlayerController::OnGunUpgrade.Unsubscribe(this, &GunLevelSliderController::SliderInitiliaze);
    PlayerController::OnXpUpgraded.Unsubscribe(this, &GunLevelSliderController::SliderUpgraded);
    PlayerController::OnGameEnded.Unsubscribe(this, &GunLevelSliderController::GameEnded);
    TripleGate::OnCurrentGatePassed.Unsubscribe(this, &GunLevelSliderController::SliderUpgraded);
    StartPanel::OnGameStart.Unsubscribe(this, &GunLevelSliderController::GameStarted);
}

void GunLevelSliderController::ShowUI(bool shown) {
    if (SceneObject* ui = gunLevelSliderUI.Get()) ui->SetActive(shown);
}

bool GunLevelSliderController::HasSprite(int index) const { return index >= 0 && index < spriteCount(); }

// The index is not checked here, so callers test HasSprite first.
void GunLevelSliderController::ShowSprite(const Ref<Image>& image, int index) {
    if (Image* i = image.Get()) i->SetSprite(gunLevelSprites[static_cast<size_t>(index)]);
}

void GunLevelSliderController::SliderInitiliaze() {
    Log::Info("gunındex" + std::to_string(gunIndex));
    // The last picture has no next gun to fill towards, so the bar is hidden: with 5 pictures,
    // from index 4 on.
    if (gunIndex >= spriteCount() - 1) {
        ShowUI(false);
        return;
    }
    gunIndex = Prefs::Of(world()).GetInt(Data::InitialGunLevel, 0);
    if (!HasSprite(gunIndex)) {
        Log::Warning("No gun picture for gun " + std::to_string(gunIndex));
        return;
    }
    ShowSprite(currentGunLevelImage, gunIndex);
    if (!HasSprite(gunIndex + 1)) return;
    ShowSprite(nextGunLevelImage, gunIndex + 1);
    if (Image* fill = fillingImage.Get()) fill->SetFillAmount(fillingValue / levelUpgradeValue);
    Log::Info("gun" + std::to_string(gunIndex));
}

void GunLevelSliderController::GameStarted() { ShowUI(true); }

void GunLevelSliderController::GameEnded() { ShowUI(false); }

void GunLevelSliderController::SliderUpgraded(float amount) {
    // The sum may pass levelUpgradeValue, and the excess is kept: 25 + 12 gives 37, a full bar and
    // 7 left for the next.
    fillingValue += amount;
    if (SceneObject* s = gunLevelSlider.Get())
        Tweens::Sequence(*this)
            .Append(TweenPart::Scale(s->transform(), scale + Vec3(0.1f), 0.15f))
            .Append(TweenPart::Scale(s->transform(), scale, 0.15f));
    Image* fill = fillingImage.Get();
    if (!fill) {
        Log::Warning("Gun level slider " + sceneObject().name() + " has no filling image");
        return;
    }
    Tweens::To(*fill, [fill] { return fill->fillAmount(); }, [fill](float v) { fill->SetFillAmount(v); },
               fillingValue / levelUpgradeValue, 0.3f)
        .SetEase(Ease::Linear)
        .SetLink(*this)
        .OnComplete([this, fill] {
            if (fill->fillAmount() < 1) return;
            OnGunUpgraded.Raise();
            // Listeners of OnGunUpgraded run before gunIndex changes, which happens 0.05 s later.
            Tweens::DelayedCall(*this, 0.05f, [this] { LevelUp(); });
        });
}

void GunLevelSliderController::LevelUp() {
    Image* fill = fillingImage.Get();
    // Hidden until it is back at 0; with no next picture it stays hidden.
    if (fill) fill->SetEnabled(false);
    gunIndex += 1;
    Log::Info("gunındex" + std::to_string(gunIndex));
    if (gunIndex >= spriteCount() - 1) ShowUI(false);
    if (!HasSprite(gunIndex)) return;
    ShowSprite(currentGunLevelImage, gunIndex);
    if (!HasSprite(gunIndex + 1)) return;
    ShowSprite(nextGunLevelImage, gunIndex + 1);
    // Saved before the reset because SliderUpgraded adds its argument to fillingValue: 37 becomes
    // 0, then 37 - 30 = 7. A surplus of 0 still pulses the bar.
    float f = fillingValue;
    fillingValue = 0;
    if (fill) {
        fill->SetFillAmount(0);
        fill->SetEnabled(true);
    }
    SliderUpgraded(f - levelUpgradeValue);
}
