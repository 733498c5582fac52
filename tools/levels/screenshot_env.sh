# Sourced by the mode screenshot scripts: the build's game and content, the output folder and a scratch folder that
# goes away on exit.
build=${BUILD:-build/release}
game=$build/src/app/paintrunner
content=$build/content
out=docs/screenshots
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out"
