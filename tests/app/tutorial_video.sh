#!/usr/bin/env bash
# The cover's tutorial-video button, reached by input alone, plays the video
# in the system player, and the cover is back when it ends.
set -euo pipefail
exe="$1"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
run() {
  TUMBLEQUIZ_HOME="$home" SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
    "$exe" --headless --script "$1" --screenshots "$home" > "$home/log.txt" 2>&1 || { cat "$home/log.txt"; exit 1; }
}
# A first launch opens the intro; the next one starts at the cover.
printf 'wait 6s\nquit\n' > "$home/first.txt"
run "$home/first.txt"
cat > "$home/script.txt" <<'SCRIPT'
wait 4s
expect CoverMenuLayer
tap 1022 40
wait 1s
tap 1022 192
wait 8s
expect CoverMenuLayer
screenshot cover.png
SCRIPT
run "$home/script.txt"
grep -q "system video player: .*res/videos/opening_video.mp4" "$home/log.txt" || { cat "$home/log.txt"; exit 1; }
grep -q "system video player: finished" "$home/log.txt" || { cat "$home/log.txt"; exit 1; }
grep -q '"cover_play_tutorial_video"' "$home/outbox.jsonl"
test -s "$home/cover.png"
echo "tutorial video ok"
