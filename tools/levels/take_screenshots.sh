#!/usr/bin/env bash
# Renders the screenshots of docs/screenshots/ with the release build, headless through SDL's offscreen GL driver:
# the start panel, a run with paint hitting a gate, the level-end wall, the level-completed panel, and the fill scene
# with the merge area during the tutorial. Run from the repository root after `./run build release`.
set -euo pipefail
game=build/release/src/app/paintrunner
content=build/release/content
out=docs/screenshots
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out"

# Level 1 from a fresh start: the tap at 0.5 s, the run to the wall; the next-level button at 43 s opens Level 2 on
# the fill scene, where the first tutorial steps are walked as in tests/e2e/LevelScripts.cpp.
cat > "$tmp/play.txt" <<EOS
0.5 press Canvas/SafeArea/StartPanel/StartArea
43 press Canvas/SafeArea/LevelCompletedPanel/NextLevelButton
44.0 press Canvas/SafeArea/UpgradePanel/Buttons/AddRingUpgradeButton
44.6 press Canvas/SafeArea/UpgradePanel/Buttons/AddRingUpgradeButton
45.5 down 228 288
45.55 move 210 288
45.6 move 190 288
45.65 move 170 288
45.7 move 150 288
45.75 move 145 288
45.8 up 145 288
46.4 down 145 288
46.5 move 140 350
46.6 move 135 450
46.7 move 131 540
46.8 move 131 580
47.05 up 131 580
EOS
"$game" --headless --content "$content" --data-dir "$tmp/data" --script "$tmp/play.txt" --seconds 48.6 \
  --screenshot 0.3:"$out/start-panel.png" \
  --screenshot 3.6:"$out/run-paint-hits-gate.png" \
  --screenshot 27.6:"$out/level-end-wall.png" \
  --screenshot 33:"$out/level-completed.png" \
  --screenshot 48.5:"$out/fill-scene-merge-area.png" --log "$tmp/log.txt" >/dev/null 2>&1 || { cat "$tmp/log.txt"; exit 1; }
ls -l "$out"
