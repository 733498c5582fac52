/*
 * Moves a hand picture with the pointer and ties this panel's visibility to other panels.
 * Initialize subscribes Show and Hide to the events of the panels chosen in
 * recordingPanelShownPanels, while Update handles the hand alone. The subscriptions last until
 * destruction rather than until OnDisable, because a hidden panel must still hear the event that
 * shows it again.
 */
#include "ui/RecordingPanel.h"

#include "framework/RequiredField.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/Sprite.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "ui/GameOverPanel.h"
#include "ui/GamePlayPanel.h"
#include "ui/LevelCompletedPanel.h"
#include "ui/StartPanel.h"

PR_REGISTER_COMPONENT(RecordingPanel);

RecordingPanel::~RecordingPanel() { Unsubscribe(); }

void RecordingPanel::Fields(platform::FieldVisitor& f) {
    f("handImage", handImage);
    f("tapHandImage", tapHandImage);
    f("imageObject", imageObject);
    f("showHandAlways", showHandAlways);
    f("recordingPanelShownPanels", recordingPanelShownPanels);
}

void RecordingPanel::Initialize() {
    // Show and Hide are subscribed as a pair for each chosen panel. With several chosen, the last
    // event raised decides whether this panel is visible.
    if (isSelected(startPanel)) {
        StartPanel::OnStartPanelShown.Subscribe(this, &RecordingPanel::Show);
        StartPanel::OnStartPanelHide.Subscribe(this, &RecordingPanel::Hide);
    }
    if (isSelected(gamePlayPanel)) {
        GamePlayPanel::OnGamePlayPanelShown.Subscribe(this, &RecordingPanel::Show);
        GamePlayPanel::OnGamePlayPanelHide.Subscribe(this, &RecordingPanel::Hide);
    }
    if (isSelected(gameOverPanel)) {
        GameOverPanel::onGameOverPanelShown.Subscribe(this, &RecordingPanel::Show);
        GameOverPanel::onGameOverPanelHide.Subscribe(this, &RecordingPanel::Hide);
    }
    if (isSelected(levelCompletedPanel)) {
        LevelCompletedPanel::OnLevelCompletedPanelShown.Subscribe(this, &RecordingPanel::Show);
        LevelCompletedPanel::OnLevelCompletedPanelHide.Subscribe(this, &RecordingPanel::Hide);
    }
    // The result is not needed, since Update tests imageObject itself.
    RequiredField::Check(*this, "imageObject", imageObject);
}

// Removes every pair without looking at the selection, so nothing stays behind if the selection
// changed after Initialize. OnDestroy and the destructor both call it.
void RecordingPanel::Unsubscribe() {
    StartPanel::OnStartPanelShown.Unsubscribe(this, &RecordingPanel::Show);
    StartPanel::OnStartPanelHide.Unsubscribe(this, &RecordingPanel::Hide);
    GamePlayPanel::OnGamePlayPanelShown.Unsubscribe(this, &RecordingPanel::Show);
    GamePlayPanel::OnGamePlayPanelHide.Unsubscribe(this, &RecordingPanel::Hide);
    GameOverPanel::onGameOverPanelShown.Unsubscribe(this, &RecordingPanel::Show);
    GameOverPanel::onGameOverPanelHide.Unsubscribe(this, &RecordingPanel::Hide);
    LevelCompletedPanel::OnLevelCompletedPanelShown.Unsubscribe(this, &RecordingPanel::Show);
    LevelCompletedPanel::OnLevelCompletedPanelHide.Unsubscribe(this, &RecordingPanel::Hide);
}

void RecordingPanel::OnDestroy() { Unsubscribe(); }

// Needs imageObject, which Update checks first. A pointer at (300, 500) puts the hand at (340,
// 440).
void RecordingPanel::PlaceHand() {
    platform::Vec2 p = world().input().pointerPosition();
    imageObject->transform().SetPosition(platform::Vec3(p.x + kOffsetX, p.y + kOffsetY, 0));
}

void RecordingPanel::SetHandSprite(platform::Sprite* sprite) {
    if (auto* image = imageObject->GetComponent<platform::Image>()) image->SetSprite(sprite);
}

void RecordingPanel::Update() {
    if (!imageObject) return;
    const platform::Input& in = world().input();
    // In this mode the hand follows the pointer every frame, and a press only swaps its sprite;
    // the image object is never switched on or off here.
    if (showHandAlways) {
        PlaceHand();
        if (in.GetPointerDown()) SetHandSprite(tapHandImage);
        if (in.GetPointerUp()) SetHandSprite(handImage);
        return;
    }
    // These are separate tests, not an else chain, so a press and release within one frame are
    // both handled and the hand ends up hidden.
    if (in.GetPointerDown()) imageObject->SetActive(true);
    if (in.GetPointer()) PlaceHand();
    if (in.GetPointerUp()) imageObject->SetActive(false);
}
