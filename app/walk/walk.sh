#!/usr/bin/env bash
# Walks through the game by input alone from a fresh data root, against the
# local game server on a free port, with the desktop camera filming a
# portrait. Each step of the scripts checks the screen it expects.
#   walk.sh MODE GAME DEVSERVER RECORDING_CHECK SOURCE_DIR RES_VIDEOS
# MODE: road (the whole road, the recording, then a second launch that plays
# again), intro (the intro watched to its end), size (another window size
# and aspect ratio), window (a real SDL window under Xvfb).
set -euo pipefail
mode=$1 game=$2 devserver=$3 checker=$4 src=$5 videos=$6
here="$src/app/walk"
work=$(mktemp -d)
server=""
xvfb=""
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "walk ($mode): $*" >&2; exit 1; }

source "$src/tools/devserver/start_local.sh"
start_local_server "$work/server.log" --settings "$src/res/settings.json" --video-dir "$videos"

# A fresh data root whose settings point at that server and film the portrait.
new_home() {
  local home="$work/$1"
  mkdir -p "$home"
  python3 - "$src/res/settings.json" "$port" "$src/tests/facedetect/data/astronaut.png" > "$home/settings.json" <<'PY'
import json, sys
settings = json.load(open(sys.argv[1], encoding="utf-8"))
for key, value in settings.items():
    if isinstance(value, str):
        settings[key] = value.replace("127.0.0.1:18080", "127.0.0.1:" + sys.argv[2])
settings["cameraSource"] = sys.argv[3]
print(json.dumps(settings, ensure_ascii=False))
PY
  echo "$home"
}

# run HOME LOG SCRIPT... [-- GAME ARGUMENTS]: the scripts joined, then the game.
run() {
  local home=$1 log=$2
  shift 2
  local script="$home/script.txt"
  : > "$script"
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do cat "$here/$1" >> "$script"; shift; done
  [ $# -gt 0 ] && shift
  local status=0
  TUMBLEQUIZ_HOME="$home" SDL_AUDIODRIVER=dummy "$game" --script "$script" --screenshots "$home/shots" "$@" \
    > "$log" 2>&1 || status=$?
  if [ "$status" != 0 ]; then
    tail -n 80 "$log" >&2
    grep -a -A2 ": expected " "$log" >&2 || true
    fail "the game ended with status $status (3: a screen was not the one expected)"
  fi
}

shots_exist() {
  local home=$1
  shift
  for shot in "$@"; do test -s "$home/shots/$shot" || fail "no screenshot $shot"; done
}

# The second launch and the window sizes must see a card on the shelf and
# the round take over the window: a tap that reached nothing shows as the
# next expect failing; here the log must also show who took the taps.
taps_reached() {
  local log=$1
  grep -q "taken by: .*ChannelPackNode" "$log" || fail "no tap reached a deck card"
  if grep -q "taken by: \$" "$log"; then
    grep -n "taken by: \$" "$log" >&2
    fail "a tap reached nothing"
  fi
}

case "$mode" in
road)
  # The road is the executable's built-in demo (first_launch.txt and
  # round.txt): a headless run with no script plays it in a fresh data root
  # of its own under the usual one and says where its outputs went.
  usual=$(new_home road)
  status=0
  TUMBLEQUIZ_HOME="$usual" SDL_AUDIODRIVER=dummy "$game" --headless > "$work/road.log" 2>&1 || status=$?
  if [ "$status" != 0 ]; then
    tail -n 120 "$work/road.log" >&2
    grep -a -A2 ": expected " "$work/road.log" >&2 || true
    fail "the demo ended with status $status (3: a screen was not the one expected)"
  fi
  home=$(sed -n 's/^No display and no script: playing the demo in //p' "$work/road.log")
  [ -n "$home" ] && [ -d "$home" ] || fail "the demo did not say where it played"
  case "$home" in "$usual"/demo/*) ;; *) fail "the demo played outside the data root: $home" ;; esac
  grep -q "^demo: screenshots are in $home/screenshots" "$work/road.log" || fail "the demo did not say where its screenshots went"
  grep -q "^demo: the round's recording is $home/sdcard/tumblequiz.mp4" "$work/road.log" \
    || fail "the demo did not say where the recording went"
  mkdir -p "$home/shots" && cp "$home"/screenshots/*.png "$home/shots/"
  grep -q "MessageBox \[用户协议\]" "$work/road.log" || fail "the agreement was not shown"
  taps_reached "$work/road.log"
  # The result screen listed the words with their verdicts.
  # Three correct words in a row froze the clock for 5 s.
  grep -q "_bonusTime=5" "$work/road.log" || fail "no combo"
  grep -q '√"' "$work/road.log" || fail "the result screen shows no correct word"
  grep -q '×"' "$work/road.log" || fail "the result screen shows no passed word"
  shots_exist "$home" cover.png shelf.png card.png word.png avatars.png result.png shelf_again.png
  test -s "$home/files/face/faceRecord" || fail "no face was found in the portrait"
  ms=$(sed -n 's/.*round: ended at [0-9]* ms, \([0-9]*\) ms after the first ready phase.*/\1/p' "$work/road.log" | tail -n 1)
  [ -n "$ms" ] || fail "the round did not print its length"
  "$checker" "$home/sdcard/tumblequiz.mp4" "$(awk -v ms="$ms" 'BEGIN { printf "%.3f", ms / 1000 }')"
  # Play again, from a second launch on the same (now used) data root.
  run "$home" "$work/again.log" play_again.txt -- --headless
  taps_reached "$work/again.log"
  grep -q "MessageBox \[用户协议\]" "$work/again.log" && fail "the agreement was shown twice"
  shots_exist "$home" next_round.png
  ;;
intro)
  home=$(new_home intro)
  run "$home" "$work/intro.log" intro.txt -- --headless
  shots_exist "$home" intro_end.png
  ;;
size)
  home=$(new_home size)
  run "$home" "$work/size.log" first_launch.txt short.txt -- --headless --size 1024x768
  taps_reached "$work/size.log"
  shots_exist "$home" shelf.png word.png result.png next_round.png
  # The frame is the window's size; show-all leaves bars above and below.
  python3 - "$home/shots/result.png" <<'PY' || fail "the screenshot is not 1024 x 768 with the design letterboxed"
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
width, height = struct.unpack(">II", data[16:24])
assert (width, height) == (1024, 768), (width, height)
PY
  ;;
window)
  command -v Xvfb > /dev/null || { echo "Xvfb is not installed"; exit 77; }
  display=":$((200 + $$ % 500))"
  Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
  xvfb=$!
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
  home=$(new_home window)
  DISPLAY="$display" SDL_VIDEODRIVER=x11 run "$home" "$work/window.log" first_launch.txt short.txt -- --fixed-clock
  grep -q "^view: sdl-window" "$work/window.log" || { head -5 "$work/window.log" >&2; fail "no SDL window was opened"; }
  taps_reached "$work/window.log"
  shots_exist "$home" shelf.png word.png result.png next_round.png
  ;;
*)
  fail "unknown mode $mode"
  ;;
esac
# WALK_KEEP=DIR keeps the screenshots and logs for a look.
if [ -n "${WALK_KEEP:-}" ]; then
  mkdir -p "$WALK_KEEP/$mode"
  cp "$home"/shots/*.png "$work"/*.log "$WALK_KEEP/$mode/" 2>/dev/null || true
fi
echo "walk ($mode) ok"
