#!/bin/sh
# Pictures of the developer tuning page (its list and the editor of an upgrade) on the desktop screen and a notched
# phone, headless (SDL's offscreen GL).   tools/devtools/page_screenshots.sh [PROGRAM]
set -eu
program=${1:-build/debug/src/app/paintrunner}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/script.txt" <<'SCRIPT'
0.5 press Canvas/SafeArea/StartPanel/DeveloperPageButton
1.0 press Canvas/SafeArea/DeveloperPage/List/InitialLevel
SCRIPT
for device in desktop phone-notch; do
  suffix=$([ "$device" = desktop ] && echo "" || echo "-$device")
  rm -rf "$work/data"
  ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy "$program" --headless --dev --device "$device" --seconds 1.5 \
    --data-dir "$work/data" --log "$work/log.txt" --script "$work/script.txt" \
    --screenshot "0.9:docs/screenshots/developer-page$suffix.png" \
    --screenshot "1.4:docs/screenshots/developer-page-editor$suffix.png"
done
