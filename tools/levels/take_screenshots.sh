#!/usr/bin/env bash
# Renders the screenshots of docs/screenshots/ headless through SDL's offscreen GL driver, on the desktop screen and
# on a notched phone: the start panel, a run with paint hitting a gate, the level-end wall, the level-completed
# panel, the fill scene with the merge area during the tutorial, and the pause and settings panels over it. Run from
# the repository root after `./run build release` (BUILD=build/debug uses the debug build instead).
set -euo pipefail
build=${BUILD:-build/release}
game=$build/src/app/paintrunner
content=$build/content
out=${OUT:-docs/screenshots}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out"

# shoot DEVICE SUFFIX SCALE OFFSET: Level 1 from a fresh start (the tap at 0.5 s, the run to the wall); the
# next-level button at 43 s opens Level 2 on the fill scene, where the first tutorial steps are walked as in
# tests/e2e/LevelScripts.cpp, then the game is paused and the settings opened. The merge-area points are the desktop
# screen's; a taller phone shows the same picture SCALE times larger, OFFSET pixels higher.
shoot() {
  local device=$1 suffix=$2 scale=$3 offset=$4
  p() { echo "$(( $1 * scale )) $(( $2 * scale + offset ))"; }
  cat > "$tmp/play.txt" <<EOS
0.5 press Canvas/SafeArea/StartPanel/StartArea
43 press Canvas/SafeArea/LevelCompletedPanel/NextLevelButton
44.0 press Canvas/SafeArea/UpgradePanel/Buttons/AddRingUpgradeButton
44.6 press Canvas/SafeArea/UpgradePanel/Buttons/AddRingUpgradeButton
45.5 down $(p 228 288)
45.55 move $(p 210 288)
45.6 move $(p 190 288)
45.65 move $(p 170 288)
45.7 move $(p 150 288)
45.75 move $(p 145 288)
45.8 up $(p 145 288)
46.4 down $(p 145 288)
46.5 move $(p 140 350)
46.6 move $(p 135 450)
46.7 move $(p 131 540)
46.8 move $(p 131 580)
47.05 up $(p 131 580)
49.0 press Canvas/SafeArea/GamePlayPanel/PauseButton
50.0 press Canvas/SafeArea/PausePanel/SettingsButton
EOS
  "$game" --headless --content "$content" --device "$device" --data-dir "$tmp/data-$suffix" --script "$tmp/play.txt" \
    --seconds 50.6 \
    --screenshot 0.3:"$out/start-panel$suffix.png" \
    --screenshot 3.6:"$out/run-paint-hits-gate$suffix.png" \
    --screenshot 27.6:"$out/level-end-wall$suffix.png" \
    --screenshot 33:"$out/level-completed$suffix.png" \
    --screenshot 48.5:"$out/fill-scene-merge-area$suffix.png" \
    --screenshot 49.5:"$out/pause-over-fill-scene$suffix.png" \
    --screenshot 50.5:"$out/settings-over-fill-scene$suffix.png" \
    --log "$tmp/log.txt" >/dev/null 2>&1 || { cat "$tmp/log.txt"; exit 1; }
  if grep -q "no active UI element" "$tmp/log.txt"; then grep "no active UI element" "$tmp/log.txt"; exit 1; fi
}

shoot desktop "" 1 0
shoot phone-notch "-phone-notch" 2 210
ls -l "$out"
