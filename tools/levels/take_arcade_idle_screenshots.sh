#!/usr/bin/env bash
# Renders the first arcade-idle level of the build list into docs/screenshots/, headless through SDL's offscreen GL
# driver, on the desktop screen and on a notched phone: a fresh player taps the start panel, walks to the wood, takes
# a stack of it to the house and a frame is taken while it is handed over. Run from the repository root after
# `./run build release` (BUILD=build/debug for the debug build).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/screenshot_env.sh"

# shoot DEVICE SUFFIX THUMB_X THUMB_Y PUSH: the walk as joystick drags of PUSH pixels (twice the stick's radius on
# that screen) from the thumb's point, timed by the player's speed and the zones' places in the scene.
shoot() {
  local device=$1 suffix=$2
  python3 - "$content" "$3" "$4" "$5" > "$tmp/walk.txt" <<'EOP'
import json, math, sys
content, tx, ty, push = sys.argv[1], float(sys.argv[2]), float(sys.argv[3]), float(sys.argv[4])
levels = json.load(open(f"{content}/build.json"))["levels"]
scene = next(n for n in levels if "ArcadeIdleGameController" in open(f"{content}/scenes/{n}.json").read())
print(f"# {scene}")
spots = {}
for o in json.load(open(f"{content}/scenes/{scene}.json"))["objects"]:
    p = o.get("transform", {}).get("position", [0, 0, 0])
    x, z = p[0], p[2]
    for c in o.get("components", []):
        if c["class"] == "BoxCollider" and c["fields"].get("isTrigger") and "center" in c["fields"]:
            z += c["fields"]["center"][2]
    spots[o.get("name", o.get("id"))] = (x, z)
speed = json.load(open(f"{content}/assets/arcade_idle/IdlePlayerSpeed.json"))["fields"]["Value"]
print("0.4 press Canvas/SafeArea/StartPanel/StartArea")
at, t = spots["Player"], 1.5
for target, wait in (("WoodZone", 2.4), ("House", 3.0)):
    to = spots[target]
    dx, dz = to[0] - at[0], to[1] - at[1]
    d = math.hypot(dx, dz)
    mx, my = tx + push * dx / d, ty + push * dz / d
    print(f"{t:.3f} down {tx} {ty}\n{t + 0.02:.3f} move {mx:.1f} {my:.1f}\n{t + 0.02 + d / speed:.3f} up {mx:.1f} {my:.1f}")
    t += 0.05 + d / speed + wait
    at = to
EOP
  local scene
  scene=$(head -1 "$tmp/walk.txt" | cut -c3-)
  rm -rf "$tmp/data"
  "$game" --headless --content "$content" --data-dir "$tmp/data" --device "$device" --scene "$scene" \
    --script "$tmp/walk.txt" --seconds 7.2 --screenshot 7.1:"$out/arcade-idle$suffix.png" \
    --log "$tmp/log.txt" >/dev/null 2>&1 || { cat "$tmp/log.txt"; exit 1; }
}

shoot desktop "" 270 300 150
shoot phone-notch "-phone-notch" 540 600 300
ls -l "$out"/arcade-idle*.png
