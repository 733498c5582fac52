#pragma once
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Fields.h"
#include "platform/core/Ref.h"
#include "platform/core/Singleton.h"
#include "platform/motion/Tween.h"

namespace platform {
class AudioSource;
class SceneObject;
class Template;
}  // namespace platform
class FloatVariable;
class UpgradeVariable;

// The level-flow controller: one per level scene. Sets the app up, owns the currency of the running level, turns the
// mode's reports of a completed or lost level into panels and progress, and loads the next scene. Other parts run
// their shared timed routines on it.
class GameController : public platform::Singleton<GameController> {
    PR_COMPONENT(GameController)

public:
    // How a collected currency item is shown: an icon sliding from the item to the counter, or icons stacking on it.
    enum class MoneyCollectSelection { onGameObject = 0, onUI = 1 };

    std::vector<UpgradeVariable*> Upgrades;
    FloatVariable* sessionCurrency = nullptr;  // the running level's currency, shared with the gameplay panel
    FloatVariable* totalCurrency = nullptr;    // the wallet written on the very first start
    // The two sources other parts play sound events on (see the sound holders' fields for which uses which).
    platform::Ref<platform::AudioSource> audioSource, source;
    bool passLevel = false;                    // a completed level leads to the next scene
    const platform::Template* collectableImagePrefab = nullptr;

    static inline platform::Event<> OnLevelCompleted;
    static inline platform::Event<> OnLevelCompletedSameScene;
    static inline platform::Event<> OnGameOver;
    static inline platform::Event<> OnTotalMoneyChanged;
    static inline platform::Event<> OnCollectableCollected;

    void Fields(platform::FieldVisitor& f) override;
    void Awake() override;
    void OnDestroy() override;

    // Master volume 0 when "Sound" reads "Disabled", else 1.
    void ApplySettings();
    void ResetCollectable();
    // Ignored unless the gameplay panel is current, so a repeated report of the same end is harmless.
    void LevelCompleted();
    void GameOver();
    void LoadNextLevel();
    void RestartGame();
    void Collect(platform::SceneObject& collectable, float Amount = 1, bool SaveCollectable = false,
                 bool destroyCollectable = true);
    void CollectMoney(float Amount = 1);
    // Adds to the wallet (a negative amount spends), saves and announces the change.
    void SetCollectable(float Amount);
    void OpenInstagramPage();

    MoneyCollectSelection moneyCollectSelection() const { return moneyCollectSelection_; }
    void SetMoneyCollectSelection(MoneyCollectSelection s) { moneyCollectSelection_ = s; }

protected:
    // False on a duplicate controller, which has removed itself; subclasses then skip their own steps.
    bool registered() const { return registered_; }

private:
    void LoadScene(const std::string& name);
    // A collected amount: banked (after clearing the running level's currency) or added to the running level's.
    void Credit(float Amount, bool SaveCollectable);
    // The session amount, or 0 with a log line when the scene left the asset unset.
    float SessionValue();

    MoneyCollectSelection moneyCollectSelection_ = MoneyCollectSelection::onGameObject;
    bool registered_ = false;
    // Saved pickups still in their banking delay; they die with this controller, so its end banks them.
    std::vector<platform::Tween> pendingSavedCredits_;
};

PR_ENUM_NAMES(GameController::MoneyCollectSelection, {"onGameObject", 0}, {"onUI", 1});
