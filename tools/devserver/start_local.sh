# Sourced by the walk scripts: start_local_server LOG ARGS... starts the local
# game server on a free port with ARGS, sets $server to its pid and $port to
# its port, and calls the script's fail when it does not come up.
start_local_server() {
  local log=$1
  shift
  : > "$log"
  "$devserver" --port 0 "$@" > "$log" 2>&1 &
  server=$!
  port=""
  for _ in $(seq 100); do
    port=$(sed -n 's|.*listening on http://127.0.0.1:\([0-9]*\)/.*|\1|p' "$log")
    [ -n "$port" ] && break
    sleep 0.1
  done
  [ -n "$port" ] || fail "the local server did not start: $(cat "$log")"
}
