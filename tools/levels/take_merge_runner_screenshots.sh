#!/usr/bin/env bash
# Renders the first merge-runner level of the build list into docs/screenshots/, headless through SDL's offscreen GL
# driver: a fresh player taps the start panel, picks up the first coins and buys two blocks; on the desktop screen the
# frame is taken while one block is dragged onto the other, on a notched phone after buying a block and an orb. Run
# from the repository root after `./run build release` (BUILD=build/debug for the debug build).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/screenshot_env.sh"
scene=$(python3 - "$content" <<'EOP'
import json, sys
content = sys.argv[1]
levels = json.load(open(f"{content}/build.json"))["levels"]
print(next(n for n in levels if "RunnerMergeAreaController" in open(f"{content}/scenes/{n}.json").read()))
EOP
)
buy="press Canvas/SafeArea/BuyButtons"
# On the 540 x 960 screen the first two slots are at (73, 82) and (204, 82).
cat > "$tmp/desktop.txt" <<EOS
0.5 press Canvas/SafeArea/StartPanel/StartArea
4.5 $buy/BuyBlocksButton
5.0 $buy/BuyBlocksButton
5.6 down 73 82
5.7 move 100 82
5.8 move 140 82
5.9 move 170 82
6.0 move 204 82
EOS
cat > "$tmp/phone.txt" <<EOS
0.5 press Canvas/SafeArea/StartPanel/StartArea
4.5 $buy/BuyBlocksButton
5.0 $buy/BuyOrbsButton
EOS
"$game" --headless --content "$content" --data-dir "$tmp/d1" --scene "$scene" --script "$tmp/desktop.txt" --seconds 6.2 \
  --screenshot 6.05:"$out/merge-runner.png" --log "$tmp/log1.txt" >/dev/null 2>&1 || { cat "$tmp/log1.txt"; exit 1; }
"$game" --headless --device phone-notch --content "$content" --data-dir "$tmp/d2" --scene "$scene" \
  --script "$tmp/phone.txt" --seconds 6.6 --screenshot 6.5:"$out/merge-runner-phone-notch.png" --log "$tmp/log2.txt" \
  >/dev/null 2>&1 || { cat "$tmp/log2.txt"; exit 1; }
ls -l "$out/merge-runner.png" "$out/merge-runner-phone-notch.png"
