#include "e2e/LevelScripts.h"

namespace e2e {
namespace {
// The merge-area slots and a point on the ring spline's left side, as the merge-area camera sees them.
constexpr ScreenPoint kSlot1{145, 288}, kSlot2{228, 288};
constexpr ScreenPoint kSplineLeft{131, 580};
}  // namespace

void PlayLevelOne(Script& s, double t0) {
    s.Press(t0 + 0.5, kStartArea);
    // A thumb on the lower screen: a little to the right, back, a little to the left.
    s.Drag(t0 + 4, kThumb, {kThumb.x + 60, kThumb.y}, 0.5, 10);
    s.Drag(t0 + 9, kThumb, {kThumb.x - 60, kThumb.y}, 0.5, 10);
    s.Drag(t0 + 14, kThumb, {kThumb.x + 60, kThumb.y}, 0.5, 10);
}

void SteerLevelOne(Script& s, double t0) {
    s.Press(t0 + 0.5, kStartArea);
    // Seconds after the start tap, and the lane (track x) to be in from then on: one pixel of drag is 0.01.
    struct Lane {
        double at;
        float x;
    };
    const Lane lanes[] = {{3.9, 2}, {8.1, -2}, {12.3, 2}, {16.5, -2}, {20.4, 2}, {24.2, 0}};
    float x = 0;
    for (const Lane& l : lanes) {
        s.Drag(t0 + 0.5 + l.at, kThumb, {kThumb.x + (l.x - x) * 100, kThumb.y}, 0.3, 6);
        x = l.x;
    }
}

void WalkTutorialAndPlayLevelTwo(Script& s, double t0) {
    const std::string ring = std::string(kUpgrades) + "AddRingUpgradeButton";
    s.Press(t0 + 1.0, ring).Press(t0 + 1.6, ring);
    // The second ring onto the first: they merge into one of version two.
    s.Drag(t0 + 2.5, kSlot2, kSlot1, 0.25, 5);
    // The merged ring onto the spline while a ring container passes under it.
    s.Down(t0 + 3.4, kSlot1);
    s.Move(t0 + 3.5, {140, 350}).Move(t0 + 3.6, {135, 450}).Move(t0 + 3.7, {131, 540}).Move(t0 + 3.8, kSplineLeft);
    s.Up(t0 + 4.05, kSplineLeft);
    s.Press(t0 + 4.6, std::string(kUpgrades) + "RingSpeedUpgradeButton");
    s.Press(t0 + 5.2, "MergeArea/MergeAreaView/FillCanvas/TapArea");
    s.Press(t0 + 5.8, "Canvas/SafeArea/PlayButton");
    s.Press(t0 + 7.0, kStartArea);
}

}  // namespace e2e
