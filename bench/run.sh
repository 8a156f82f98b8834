#!/usr/bin/env bash
# Builds the benchmarks and runs them, printing each figure beside its goal.
# Everything runs headless (Mesa's software renderer at 1136 x 640) against
# the local server; ratios are measured in this one run, so a loaded machine
# moves both sides alike.
#   bench/run.sh            every figure (a few minutes on 15 cores)
#   bench/run.sh quick      shorter runs for the whole-program figures
set -euo pipefail

src=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$src/build}
quick=${1:-}
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --target benchmarks -j"${JOBS:-6}" > /dev/null

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
work=$(mktemp -d /tmp/tq_bench.XXXXXX)
server=""
cleanup() {
  [ -n "$server" ] && kill "$server" 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

row() { printf '%-58s %14s   goal %s\n' "$1" "$2" "$3"; }
median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
# "peak_kB cpu_s wall_s" of one command
measure() {
  /usr/bin/time -f '%M %U %S %e' -o "$work/time" "$@" > "$work/out" 2>&1 || {
    echo "failed: $*" >&2
    tail -20 "$work/out" >&2
    exit 1
  }
  awk '{printf "%d %.3f %.3f\n", $1, $2 + $3, $4}' "$work/time"
}

# The local server on a free port, and a data root whose intro and guide are done.
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
"$build/tools/devserver/devserver" --port "$port" --settings "$src/res/settings.json" \
  --video-dir "$build/res/videos" --quiet &
server=$!
base="$work/base"
mkdir -p "$base/files"
python3 - "$src/res/settings.json" "$port" > "$base/settings.json" << 'EOF'
import json, sys
settings = json.load(open(sys.argv[1]))
print(json.dumps({k: v.replace("127.0.0.1:18080", "127.0.0.1:" + sys.argv[2])
                  for k, v in settings.items() if isinstance(v, str) and "127.0.0.1:18080" in v}))
EOF
echo '{"hasLaunched": true, "hasShowGuide": true}' > "$base/files/UserDefault.json"

# Scripts: from the cover to the main screen, to a deck's card, into its
# round. Each step checks where it landed, so a moved button stops the run
# instead of measuring the wrong screen.
toMain='wait 300
tap 568 130
wait 360
expect MainLayer'
toCard="$toMain
tap 285 30
wait 120
expect PackEntranceLayer"
toRound="$toCard
tap 568 170
wait 60
expect PlayLayer
pose forehead"

# game SCRIPT [fresh]: one run of the game from a copy of the data root
game() {
  local home="$work/home"
  rm -rf "$home"
  if [ "${2:-}" = fresh ]; then mkdir -p "$home" && cp "$base/settings.json" "$home/"; else cp -r "$base" "$home"; fi
  printf '%s\nquit\n' "$1" > "$work/script.txt"
  (cd "$build" && TUMBLEQUIZ_HOME="$home" measure app/tumblequiz --headless --script "$work/script.txt")
}
# cpuPerFrame PREFIX: CPU ms a frame on the screen PREFIX leads to, from two
# runs that differ only in how long they stay there; the median of three
# such pairs, as one pair moves by a few ms with the machine
cpuPerFrame() {
  local short long i
  for i in 1 2 3; do
    short=$(game "$1
wait 120")
    long=$(game "$1
wait $((120 + frames))")
    short=$(echo "$short" | awk '{print $2}')
    long=$(echo "$long" | awk '{print $2}')
    awk -v a="$short" -v b="$long" -v n="$frames" 'BEGIN {printf "%.1f\n", (b - a) * 1000 / n}'
  done | median
}
mb() { awk -v k="$1" 'BEGIN {printf "%.0f", k / 1024}'; }

if [ "$quick" = quick ]; then frames=300; mainFrames=3000; roundWait=1200; else frames=600; mainFrames=10000; roundWait=5700; fi

echo "== question picks (one pick a repetition, 300 repetitions; median of 3 runs)"
# Three runs, each figure their median: the machine's speed moves in phases of
# seconds, and a p95 of one run can land in a slow one.
for i in 1 2 3; do
  "$build/bench/bench_picking" --benchmark_format=csv 2> /dev/null > "$work/picks$i.csv"
done
pick() {
  for i in 1 2 3; do
    awk -F, -v name="\"$1/iterations:1/repeats:300_$2\"" '$1 == name {print $4}' "$work/picks$i.csv"
  done | median | awk '{printf "%.3f ms", $1}'
}
row "random deck (随机题卡) pick, median" "$(pick randomDeck median)" "-"
row "random deck (随机题卡) pick, p95" "$(pick randomDeck p95)" "under 1 ms"
row "named deck pick, median" "$(pick namedDeck median)" "kept (0.13 ms)"

echo "== CPU per frame, drawing included"
ref=$(for i in 1 2 3; do "$build/bench/bench_reference_frame" "$frames" | awk '{print $3}'; done | median)
row "reference frame (clear + 2 window-sized blended quads)" "$ref ms" "-"
main=$(cpuPerFrame "$toMain")
round=$(cpuPerFrame "$toRound")
row "main screen" "$main ms" "$(awk -v r="$ref" 'BEGIN {printf "within 1.5 x reference (%.1f ms)", 1.5 * r}')"
row "filmed round screen" "$round ms" "$(awk -v r="$ref" 'BEGIN {printf "within 1.5 x reference (%.1f ms)", 1.5 * r}')"

echo "== peak memory (maximum resident set of the whole process)"
launch=$(game 'wait 120' fresh)
row "launch splash, first 2 s of a fresh data root" "$(mb "${launch%% *}") MB" "under 150 MB"
card=$(game "$toCard")
inRound=$(game "$toRound
wait 120")
card=${card%% *}
inRound=${inRound%% *}
row "entering the round (peak in it minus peak before)" "+$(mb $((inRound - card))) MB" "under +60 MB"
after600=$(game "$toMain
wait 600")
afterMany=$(game "$toMain
wait $mainFrames")
filmed=$(game "$toRound
wait $roundWait")
row "main screen, after 600 frames" "$(mb "${after600%% *}") MB" "-"
row "main screen, after $mainFrames frames" "$(mb "${afterMany%% *}") MB" "within 10 MB of the 600-frame value"
row "filmed round, $((roundWait / 60)) s from the forehead pose" "$(mb "${filmed%% *}") MB" "under 200 MB"
# The run above stays on the tutorial's last page (nothing tilts the phone);
# this one passes the tutorial, plays the 90 s round with a few verdicts (a
# combo among them) and stays on the result screen while it replays the
# round's video.
played=$(game "$toCard
tap 568 170
wait 60
expect PlayLayer
wait 3s
pose forehead
wait 3s
pose down
wait 8s
pose up
wait 8s
pose forehead
wait 6s
pose down
wait 1s
pose forehead
wait 1s
pose down
wait 1s
pose forehead
wait 1s
pose down
wait 1s
pose forehead
wait 1s
pose up
wait 1s
pose forehead
wait 98s
expect ResultLayer
wait 30s
expect ResultLayer")
row "played round, then 30 s on the result screen" "$(mb "${played%% *}") MB" "under 200 MB"

echo "== recorder against the ffmpeg command line, 300 BGRA frames 480 x 360, 3 runs each"
"$build/bench/bench_recorder" make "$work/frames.bgra" 480 360 300
wallRatios=()
cpuRatios=()
for i in 1 2 3; do
  ours=$(measure "$build/bench/bench_recorder" record "$work/frames.bgra" "$work/ours.mp4" 480 360)
  theirs=$(measure ffmpeg -nostdin -y -loglevel error -f rawvideo -pix_fmt bgra -video_size 480x360 -framerate 25 \
    -i "$work/frames.bgra" -c:v libx264 -b:v 400k -g 12 -profile:v baseline -tune zerolatency -pix_fmt yuv420p \
    "$work/theirs.mp4")
  wallRatios+=("$(awk -v a="$ours" -v b="$theirs" 'BEGIN {split(a, x, " "); split(b, y, " "); print x[3] / y[3]}')")
  cpuRatios+=("$(awk -v a="$ours" -v b="$theirs" 'BEGIN {split(a, x, " "); split(b, y, " "); print x[2] / y[2]}')")
done
row "recorder / ffmpeg, wall (median of 3 pairs)" "$(printf '%s\n' "${wallRatios[@]}" | median)" "within 1.10"
row "recorder / ffmpeg, CPU (median of 3 pairs)" "$(printf '%s\n' "${cpuRatios[@]}" | median)" "within 1.10"
