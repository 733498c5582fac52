/*
 * Places the high-score sign at its stored depth on start and moves it on when a run ends deeper.
 * SetHighscorePosition tweens the sign first; the new depth is stored and shown only when the
 * tween completes. Walls with useHighscorePost off hide the sign and ignore the call.
 */
#include "runner/EndGameManager.h"

#include "framework/Data.h"
#include "platform/canvas/TextLabel.h"
#include "platform/content/Template.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/motion/Tweens.h"
#include "platform/prefs/Prefs.h"

using namespace platform;

PR_REGISTER_COMPONENT(EndGameManager);

void EndGameManager::Fields(FieldVisitor& f) {
    f("obstaclePrefab", obstaclePrefab);
    f("bigObstaclePrefab", bigObstaclePrefab);
    f("bigPrizePrefab", bigPrizePrefab);
    LayoutFields(f);
    f("colors", colors);
    f("useHighscorePost", useHighscorePost);
    f("highscoreSign", highscoreSign);
    f("highscoreText", highscoreText);
}

void EndGameManager::Start() { PlaceSign(); }

void EndGameManager::ShowHighscore(float z) {
    // The cast drops the fraction: 37.9 shows as 37.
    if (TextLabel* t = highscoreText.Get()) t->SetText(std::to_string(static_cast<int>(z)));
}

void EndGameManager::PlaceSign() {
    SceneObject* sign = highscoreSign.Get();
    if (!useHighscorePost) {
        if (sign) sign->SetActive(false);
        return;
    }
    if (!sign) {
        Log::Warning("Wall " + sceneObject().name() + " uses a high-score sign but has none");
        return;
    }
    sign->SetActive(true);
    highscoreZ_ = Prefs::Of(world()).GetFloat(Data::HighscoreZPos, 0);
    Vec3 p = sign->transform().localPosition();
    sign->transform().SetLocalPosition(Vec3(p.x, p.y, highscoreZ_));
    ShowHighscore(highscoreZ_);
}

void EndGameManager::SetHighscorePosition(float zPos) {
    if (!useHighscorePost || setHighscoreCalled_) return;
    // Set before the checks below, so only the first call counts, even if it does not move the
    // sign.
    setHighscoreCalled_ = true;
    SceneObject* sign = highscoreSign.Get();
    if (!sign || zPos <= sign->transform().position().z) return;
    Ref<SceneObject> signRef(sign);
    Tweens::MoveZ(sign->transform(), zPos, 0.4f).SetLink(*this).OnComplete([this, signRef] {
        SceneObject* s = signRef.Get();
        if (!s) return;
        // Stored in local space because PlaceSign restores it with SetLocalPosition; zPos itself
        // is compared with the world position.
        highscoreZ_ = s->transform().localPosition().z;
        PreferenceStore& prefs = Prefs::Of(world());
        prefs.SetFloat(Data::HighscoreZPos, highscoreZ_);
        ShowHighscore(highscoreZ_);
    });
}
