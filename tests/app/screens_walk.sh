#!/usr/bin/env bash
# The menus' screens by input alone, from a fresh data root, against the
# local server announcing a package with one more deck.
#   screens_walk.sh GAME DEVSERVER TABLEGEN SOURCE_DIR RES_VIDEOS
set -euo pipefail
game=$1 devserver=$2 tablegen=$3 src=$4 videos=$5
work=$(mktemp -d)
server=""
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null || true
  wait 2>/dev/null || true
  [ -n "${WALK_KEEP:-}" ] && mkdir -p "$WALK_KEEP" && cp -r "$work"/home/shots "$work"/*.log "$WALK_KEEP/" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "screens walk: $*" >&2; exit 1; }

"$src/tests/app/package/make_package.sh" "$tablegen" "$src/res/settings.json" "$src/res/decks" "$work/package" > /dev/null
: > "$work/server.log"
"$devserver" --port 0 --settings "$src/res/settings.json" --video-dir "$videos" --package-dir "$work/package" \
  > "$work/server.log" 2>&1 &
server=$!
port=""
for _ in $(seq 100); do
  port=$(sed -n 's|.*listening on http://127.0.0.1:\([0-9]*\)/.*|\1|p' "$work/server.log")
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || fail "the local server did not start: $(cat "$work/server.log")"

home="$work/home"
mkdir -p "$home/files/face"
python3 - "$src/res/settings.json" "$port" > "$home/settings.json" <<'PY'
import json, sys
settings = json.load(open(sys.argv[1], encoding="utf-8"))
for key, value in settings.items():
    if isinstance(value, str):
        settings[key] = value.replace("127.0.0.1:18080", "127.0.0.1:" + sys.argv[2])
print(json.dumps(settings, ensure_ascii=False))
PY
# A face captured in an earlier round, for the stage's strip.
cp "$src/tests/facedetect/data/astronaut.png" "$home/files/face/1.png"
echo '["1.png"]' > "$home/files/face/faceRecord"

status=0
TUMBLEQUIZ_HOME="$home" SDL_AUDIODRIVER=dummy "$game" --headless --script "$src/tests/app/screens_walk/menus.txt" \
  --screenshots "$home/shots" > "$work/game.log" 2>&1 || status=$?
if [ "$status" != 0 ]; then
  tail -n 60 "$work/game.log" >&2
  grep -a -A2 ": expected " "$work/game.log" >&2 || true
  fail "the game ended with status $status (3: a screen was not the one expected)"
fi
grep -q "GET /go/rgn/vindaro/ffcc/jcvideodata.php" "$work/server.log" || fail "the featured list was not asked for"
grep -q "GET /resources/package.zip" "$work/server.log" || fail "the package was not downloaded"
grep -q '"version": *2' "$home/files/res/update/local_resources.cfg" || fail "the package was not installed"
for shot in featured missions stage offer installed; do
  test -s "$home/shots/$shot.png" || fail "no screenshot $shot.png"
done
echo "screens walk ok"
