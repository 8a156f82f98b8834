#!/usr/bin/env bash
# SIGINT and SIGTERM end the game cleanly (status 0, its last words logged),
# headless and in a window; ./play passes them on and leaves no game and no
# server behind.
set -euo pipefail
exe=$(realpath "$1")
play=$(realpath "$2")
work=$(mktemp -d)
started=() # whatever a failed check may leave running
cleanup() {
  for f in "$work"/*.pid; do [ -s "$f" ] && started+=("$(cat "$f")"); done 2>/dev/null
  for pid in "${started[@]}"; do kill -KILL "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*"; for f in "$work"/*.log; do echo "== $f"; cat "$f"; done; exit 1; }

# Waits until the file holds the text (the game is up), at most 30 s.
await() {
  for _ in $(seq 300); do grep -q "$2" "$1" 2>/dev/null && return 0; sleep 0.1; done
  fail "no \"$2\" in $1"
}

# Waits at most 20 s for a process to end; true when it did.
ends() {
  for _ in $(seq 200); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
  return 1
}

# The game on its own: started, sent the signal, must end by itself with 0.
signal_game() {
  local sig="$1" name="$2"; shift 2
  local log="$work/$name.log"
  TUMBLEQUIZ_HOME="$work/home-$name" SDL_AUDIODRIVER=dummy "$@" "$exe" > "$log" 2>&1 &
  local pid=$!
  started+=("$pid")
  await "$log" "^view: "
  sleep 1
  kill -"$sig" "$pid"
  ends "$pid" || fail "$name: the game did not end on SIG$sig"
  local status=0
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || fail "$name: exit status $status after SIG$sig"
  grep -q "^signal .*: quitting" "$log" || fail "$name: no clean ending logged"
  grep -q "^ran [0-9]* frames" "$log" || fail "$name: the frame loop did not finish"
}

signal_game INT headless-int env SDL_VIDEODRIVER=offscreen
signal_game TERM headless-term env SDL_VIDEODRIVER=offscreen

if command -v Xvfb > /dev/null; then
  Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3> "$work/display" 2> "$work/xvfb.err" &
  started+=($!)
  await "$work/display" "[0-9]"
  signal_game TERM window env -u SDL_VIDEODRIVER DISPLAY=":$(head -1 "$work/display")"
  grep -q "^view: sdl-window" "$work/window.log" || grep "^view: " "$work/window.log"
fi

# ./play in a copy of the tree whose build steps are already done and whose
# server is a stand-in (the real one binds a fixed port).
tree="$work/tree"
mkdir -p "$tree/tools" "$tree/build/app" "$tree/build/tools/devserver" "$tree/res"
cp "$play" "$tree/play"
cat > "$tree/tools/setup.sh" <<'SETUP'
install_missing() { :; }
configure_and_build() { :; }
SETUP
cat > "$tree/build/app/tumblequiz" <<GAME
#!/bin/sh
echo \$\$ > "$work/game.pid"
exec "$exe" "\$@"
GAME
cat > "$tree/build/tools/devserver/devserver" <<SERVER
#!/bin/sh
echo \$\$ > "$work/server.pid"
exec sleep 600
SERVER
chmod +x "$tree/build/app/tumblequiz" "$tree/build/tools/devserver/devserver"

play_with() {
  local name="$1"; shift
  local log="$work/$name.log"
  rm -f "$work/game.pid" "$work/server.pid"
  local status=0
  env -u DISPLAY -u WAYLAND_DISPLAY TUMBLEQUIZ_HOME="$work/home-$name" "$@" > "$log" 2>&1 || status=$?
  [ "$status" -eq 0 ] || fail "$name: ./play ended with $status"
  grep -q "^signal .*: quitting" "$log" || fail "$name: the game did not end cleanly"
  for who in game server; do
    [ -s "$work/$who.pid" ] || fail "$name: no $who was started"
    ends "$(cat "$work/$who.pid")" || fail "$name: the $who was left running"
  done
}

# The game's first line: from then on it catches the signals.
up="until grep -q '^view: ' \"\$0\" 2>/dev/null; do sleep 0.1; done; sleep 1"

# timeout signals ./play and its process group, as a terminal's Ctrl-C does.
play_with timeout timeout --preserve-status -s TERM 15 "$tree/play"
# A Ctrl-C: SIGINT to the whole process group (the shell here only waits).
play_with ctrl-c setsid bash -c "trap : INT; \"$tree/play\" & p=\$!; $up; kill -INT 0; wait \$p" "$work/ctrl-c.log"
# Only ./play itself is signalled: it must pass the signal on.
play_with term-play bash -c "\"$tree/play\" & p=\$!; $up; kill -TERM \$p; wait \$p" "$work/term-play.log"
echo "signals ok"
