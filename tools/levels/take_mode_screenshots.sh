#!/usr/bin/env bash
# Renders the modes screen and the ball clicker into docs/screenshots/, headless through SDL's offscreen GL driver:
# a player on Level 4 with 600 coins opens the ball clicker from the modes screen and buys and merges balls up to a
# level three. Run from the repository root after `./run build release` (BUILD=build/debug for the
# debug build).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/screenshot_env.sh"

# The first start writes the defaults; the level and the wallet are then planted in the store.
"$game" --headless --content "$content" --data-dir "$tmp/data" --scene "Ball Clicker" --seconds 0.2 \
  --log "$tmp/log0.txt" >/dev/null 2>&1 || { cat "$tmp/log0.txt"; exit 1; }
python3 - "$tmp/data/prefs.db" <<'EOP'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("UPDATE prefs SET value = 600.0 WHERE key = 'TotalCurrency' AND type = 'float'")
db.execute("UPDATE prefs SET value = 4 WHERE key = 'Level' AND type = 'int'")
db.execute("UPDATE prefs SET value = 1 WHERE key = 'Tutorial' AND type = 'int'")
db.commit()
EOP

add="press Canvas/SafeArea/BallUpgradePanel/Buttons/AddBallUpgradeButton"
merge="press Canvas/SafeArea/BallUpgradePanel/Buttons/MergeBallUpgradeButton"
cat > "$tmp/modes.txt" <<EOS
0.8 press Canvas/SafeArea/Modes/BALL CLICKER
1.2 $add
1.4 $add
1.6 $add
1.8 $add
2.0 $merge
3.2 $merge
4.4 $merge
5.6 $add
5.8 $add
6.0 $add
6.2 $merge
7.4 $add
7.6 $add
8.0 press Canvas/SafeArea/ClickerGamePlayPanel/TapArea
EOS
"$game" --headless --content "$content" --data-dir "$tmp/data" --scene Modes --script "$tmp/modes.txt" --seconds 8.5 \
  --screenshot 0.6:"$out/modes-screen.png" \
  --screenshot 8.4:"$out/ball-clicker.png" --log "$tmp/log.txt" >/dev/null 2>&1 || { cat "$tmp/log.txt"; exit 1; }
ls -l "$out/modes-screen.png" "$out/ball-clicker.png"
