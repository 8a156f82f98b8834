# Sourced by the walks that need the local server announcing a package with
# one more deck. Expects game, devserver, tablegen, src, videos and a name for
# messages in walk_name; sets work, server, port and home.
set -euo pipefail
work=$(mktemp -d)
server=""
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null || true
  wait 2>/dev/null || true
  [ -n "${WALK_KEEP:-}" ] && mkdir -p "$WALK_KEEP" && cp -r "$work"/home/shots "$work"/*.log "$WALK_KEEP/" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "$walk_name: $*" >&2; exit 1; }

"$src/tests/app/package/make_package.sh" "$tablegen" "$src/res/settings.json" "$src/res/decks" "$work/package" > /dev/null
source "$src/tools/devserver/start_local.sh"
start_local_server "$work/server.log" --settings "$src/res/settings.json" --video-dir "$videos" --package-dir "$work/package"

# A fresh data root whose settings point at that server; a picture given as
# the argument is what the camera films.
home="$work/home"
mkdir -p "$home"
python3 - "$src/res/settings.json" "$port" "${1:-}" > "$home/settings.json" <<'PY'
import json, sys
settings = json.load(open(sys.argv[1], encoding="utf-8"))
for key, value in settings.items():
    if isinstance(value, str):
        settings[key] = value.replace("127.0.0.1:18080", "127.0.0.1:" + sys.argv[2])
if sys.argv[3]:
    settings["cameraSource"] = sys.argv[3]
print(json.dumps(settings, ensure_ascii=False))
PY

# play_walk SCRIPT: plays the script headless from that data root into
# $work/game.log, failing the walk with the log's end when the game fails.
play_walk() {
  local status=0
  TUMBLEQUIZ_HOME="$home" SDL_AUDIODRIVER=dummy "$game" --headless --script "$1" \
    --screenshots "$home/shots" > "$work/game.log" 2>&1 || status=$?
  if [ "$status" != 0 ]; then
    tail -n 60 "$work/game.log" >&2
    grep -a -A2 ": expected \|no edit box has the keyboard" "$work/game.log" >&2 || true
    fail "the game ended with status $status (3: a screen was not the one expected)"
  fi
}
