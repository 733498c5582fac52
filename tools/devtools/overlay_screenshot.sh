#!/bin/sh
# Opens the developer overlay (F1) in a real window under Xvfb and saves a picture of the window.
#   tools/devtools/overlay_screenshot.sh [PROGRAM [OUT.png [SCENE]]]
# Defaults: build/debug/src/app/paintrunner, docs/screenshots/developer-overlay.png, the first level.
set -eu
program=${1:-build/debug/src/app/paintrunner}
out=${2:-docs/screenshots/developer-overlay.png}
scene=${3:-Level 1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '1.0 key F1\n' > "$work/script.txt"
rm -f "$out"
ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} \
  xvfb-run -a -s "-screen 0 1280x1024x24" "$program" --dev --scene "$scene" --seconds 2.5 \
  --data-dir "$work/data" --log "$work/log.txt" --script "$work/script.txt" --screenshot "2.2:$out"
grep -q "Developer overlay: F1 opens and closes it" "$work/log.txt" || { echo "no overlay was made" >&2; cat "$work/log.txt" >&2; exit 1; }
test -s "$out" || { echo "no picture at $out" >&2; exit 1; }
echo "wrote $out"
