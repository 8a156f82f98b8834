#!/usr/bin/env bash
# The back key on the cover asks whether to quit: "取消" keeps the game
# going, "确定" ends it. In a window the dialog is drawn, and a screenshot
# taken just before the answer (in the same frame) still shows it.
set -euo pipefail
exe=$(realpath "$1")
work=$(mktemp -d)
xvfb=""
cleanup() {
  [ -z "$xvfb" ] || { kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null || true; }
  rm -rf "$work"
}
trap cleanup EXIT
cat > "$work/script.txt" <<'SCRIPT'
wait 6s
tap 1075 60        # skip the intro
wait 3s
expect CoverLayer
back
wait 10
screenshot asked.png
alert 取消
wait 10
expect CoverLayer
back
wait 10
alert 确定
wait 5s
log still running
SCRIPT

run() {
  local name="$1" mode="$2"; shift 2
  local status=0
  TUMBLEQUIZ_HOME="$work/home-$name" SDL_AUDIODRIVER=dummy timeout 120 "$@" "$exe" $mode \
    --script "$work/script.txt" --screenshots "$work/$name" > "$work/$name.log" 2>&1 || status=$?
  fail() { echo "FAIL ($name): $*"; cat "$work/$name.log"; exit 1; }
  [ "$status" -eq 0 ] || fail "exit status $status"
  grep -q "^dialog answered 确定" "$work/$name.log" || fail "the script did not get to the answer"
  ! grep -q "still running" "$work/$name.log" || fail "the game did not end on yes"
  test -s "$work/$name/asked.png" || fail "no screenshot"
}

run headless --headless env SDL_VIDEODRIVER=offscreen
[ "$(grep -c 'MessageBox \[退出游戏\].*(确定 / 取消)' "$work/headless.log")" -eq 2 ] \
  || { cat "$work/headless.log"; echo "FAIL: two quit questions expected"; exit 1; }

if command -v Xvfb > /dev/null; then
  Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3> "$work/display" 2> /dev/null &
  xvfb=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  run window "" env -u SDL_VIDEODRIVER DISPLAY=":$(head -1 "$work/display")"
  # The dialog's panel and its orange "确定" button, in window pixels.
  # Debian's PIL belongs to the system interpreter.
  py=/usr/bin/python3
  [ -x "$py" ] || py=python3
  "$py" - "$work/window/asked.png" <<'PY'
import sys
from PIL import Image
image = Image.open(sys.argv[1]).convert("RGB")
panel, yes = image.getpixel((568, 200)), image.getpixel((380, 398))
ok = all(abs(a - b) < 12 for a, b in zip(panel, (250, 244, 230))) and \
     all(abs(a - b) < 12 for a, b in zip(yes, (220, 110, 60)))
sys.exit(0 if ok else f"no quit dialog in the screenshot: panel {panel}, button {yes}")
PY
fi
echo "quit flow ok"
