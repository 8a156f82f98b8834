#!/usr/bin/env bash
# The executable starts headless, runs a script, starts every service and
# logs in; then the whole run's outbox and log are checked.
set -euo pipefail
exe="$1"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
cat > "$home/script.txt" <<'SCRIPT'
wait 5
background
wait 2
foreground
wait 2
screenshot shot.png
SCRIPT
TUMBLEQUIZ_HOME="$home" SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
  "$exe" --headless --script "$home/script.txt" --screenshots "$home" > "$home/log.txt" 2>&1
grep -q "platform login answered (2)" "$home/log.txt" || { cat "$home/log.txt"; exit 1; }
grep -q '"command":"QMUmengStartWithAppKey"' "$home/outbox.jsonl"
grep -q '"command":"CancelAllNotification"' "$home/outbox.jsonl" # foreground
test -s "$home/shot.png"
echo "headless start-up ok"
