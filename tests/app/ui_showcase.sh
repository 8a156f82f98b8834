#!/usr/bin/env bash
# The UI kit's showcase: scroll the shelf, choose a round length, let the
# counter roll and the popup open, then take a screenshot.
set -euo pipefail
exe="$1"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
cat > "$home/script.txt" <<'SCRIPT'
wait 20
down 900 420
move 800 420
move 700 420
up 600 420
wait 30
tap 420 150
wait 60
screenshot showcase.png
SCRIPT
TUMBLEQUIZ_HOME="$home" SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
  "$exe" --headless --showcase ui --script "$home/script.txt" --screenshots "$home" > "$home/log.txt" 2>&1 \
  || { cat "$home/log.txt"; exit 1; }
test -s "$home/showcase.png"
echo "showcase ok"
