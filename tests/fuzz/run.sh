#!/usr/bin/env bash
# Runs the fuzz targets of a build, each over its seeds (tests/fuzz/seeds/
# and the generated resources that fit it) and its own growing corpus.
#   run.sh [--build DIR] [--seconds N] [--runs N] [--jobs N] [--until EPOCH]
#          [--nice N] [TARGET...]
# --seconds 0 replays the seeds once (CTest does that); otherwise each target
# runs until N seconds or --runs executions, whichever comes first, and none
# runs past --until (seconds since the epoch, as `date +%s`). Targets run
# --jobs at a time under nice; each one's log is DIR/fuzz-logs/NAME.log, and
# its executions and CPU seconds are a line of DIR/fuzz-logs/summary.tsv.
# FUZZ_RSS_LIMIT_MB sets libFuzzer's memory limit (2560 MB).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source_dir="$(cd "$here/../.." && pwd)"
build="$source_dir/build"
seconds=30
runs=0
jobs=4
until=0
niceness=19
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build="$(cd "$2" && pwd)"; shift 2 ;;
    --seconds) seconds="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --until) until="$2"; shift 2 ;;
    --nice) niceness="$2"; shift 2 ;;
    -h|--help) sed -n '2,11p' "$0"; exit 0 ;;
    *) targets+=("$1"); shift ;;
  esac
done
# A long run's resident set can grow inside AddressSanitizer while the live
# heap stays small (video_records: about 4 KB an execution with 24 MB live,
# flat with malloc_context_size=0), so an hour may need more than the default.
rss_limit="${FUZZ_RSS_LIMIT_MB:-2560}"
# Stop at the first report; system-library leaks are suppressed.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:intercept_tls_get_addr=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$here/../sanitizer/lsan.supp:print_suppressions=0}"
bin="$build/tests/fuzz"
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$bin"/fuzz_*; do [ -x "$f" ] && targets+=("${f##*/fuzz_}"); done
fi
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets in $bin" >&2; exit 1; }

# Generated resources that are inputs of a target, by file pattern.
generated_seeds() {
  local res="$build/res"
  case "$1" in
    qmdata|deck_tables) echo "$source_dir/res/decks/*.json $source_dir/res/settings.json" ;;
    qmdata_enciphered|ciphers) echo "$res/static/*.qjs" ;;
    plist) echo "$res/texture/*.plist $res/particle/*.plist" ;;
    sprite_sheet) echo "$res/texture/*.plist" ;;
    particles) echo "$res/particle/*.plist" ;;
    bmfont) echo "$res/font/*.fnt" ;;
    more_video) echo "$res/static_src/more_video" ;;
    version_reply) echo "$res/update/local_resources.cfg" ;;
    *) echo "" ;;
  esac
}

run_one() {
  local name="$1"
  local exe="$bin/fuzz_$name"
  local staged="$build/fuzz-seeds/$name" corpus="$build/fuzz-corpus/$name" log="$build/fuzz-logs/$name.log"
  rm -rf "$staged"
  mkdir -p "$staged" "$corpus" "$build/fuzz-logs"
  [ -d "$here/seeds/$name" ] && cp -r "$here/seeds/$name/." "$staged/"
  local pattern
  for pattern in $(generated_seeds "$name"); do
    for f in $pattern; do [ -f "$f" ] && cp "$f" "$staged/"; done
  done
  # Inputs stay small (the big seeds are cut) so that each run is quick.
  local options=(-print_final_stats=1 -max_len=8192 -timeout=20 -rss_limit_mb="$rss_limit" -malloc_limit_mb=1024
                 -artifact_prefix="$build/fuzz-logs/$name-")
  local status=0
  if [ "$seconds" = 0 ]; then
    # Seeds only: the corpus folder is left as it is.
    "$exe" -runs=0 "${options[@]}" "$staged" >"$log" 2>&1 || status=$?
  else
    local budget="$seconds"
    if [ "$until" != 0 ]; then
      local left=$(( until - $(date +%s) ))
      [ "$left" -lt "$budget" ] && budget="$left"
      if [ "$budget" -le 0 ]; then
        echo "fuzz_$name: not run, past --until"
        return 0
      fi
    fi
    options+=(-max_total_time="$budget" -close_fd_mask=3)
    [ "$runs" != 0 ] && options+=(-runs="$runs")
    # CPU time as the kernel counts it: under load it is less than the wall
    # time that -max_total_time measures.
    local timer=()
    [ -x /usr/bin/time ] && timer=(/usr/bin/time -f '%U %S' -o "$log.cpu")
    "${timer[@]}" nice -n "$niceness" "$exe" "${options[@]}" "$corpus" "$staged" >"$log" 2>&1 || status=$?
  fi
  local executed cpu=""
  executed="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
  if [ -f "$log.cpu" ]; then
    cpu="$(awk 'END { if (NF == 2) printf "%.0f", $1 + $2 }' "$log.cpu")"
    rm -f "$log.cpu"
    printf '%s\t%s\t%s\t%s\n' "$name" "${executed:-0}" "${cpu:-0}" "$status" >>"$build/fuzz-logs/summary.tsv"
  fi
  if [ $status -eq 0 ]; then
    echo "fuzz_$name: ok, ${executed:-seeds replayed} executions${cpu:+, $cpu s CPU}"
  else
    echo "fuzz_$name: FAILED (status $status), see $log"
    tail -40 "$log"
  fi
  return $status
}

failed=0
running=0
for name in "${targets[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    # Whichever finishes first frees its slot.
    wait -n || failed=1
    running=$((running - 1))
  fi
  run_one "$name" &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
exit $failed
