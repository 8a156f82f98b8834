#!/usr/bin/env bash
# From the result screen into the video detail screen: replay a word, save
# the video to the gallery, cut and upload that word's clip to the local
# game server with its progress popup, share the link, and go back; then
# open the saved video from the memories screen and share a clip of it.
# Arguments: the executable, the devserver, the source tree.
set -euo pipefail
exe="$1"
devserver="$2"
source="$3"
port="${VIDEO_DETAIL_PORT:-18108}"
home=$(mktemp -d)
server=""
cleanup() {
  if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; fi
  rm -rf "$home"
}
trap cleanup EXIT

mkdir -p "$home/sdcard"
sed "s/127.0.0.1:18080/127.0.0.1:$port/g" "$source/res/settings.json" > "$home/settings.json"
# The round's recording and its word times, as a round leaves them.
ffmpeg -loglevel error -y -f lavfi -i testsrc=size=480x360:rate=24 -f lavfi -i sine=frequency=440 -t 8 \
  -c:v mpeg4 -c:a aac -pix_fmt yuv420p "$home/sdcard/tumblequiz.mp4"
echo '[1.2, 3.4, 5.6]' > "$home/sdcard/tumblequiz_slice"

"$devserver" --port "$port" --settings "$source/res/settings.json" --quiet > "$home/server.txt" 2>&1 &
server=$!
for _ in $(seq 50); do
  (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
  sleep 0.1
done

# The result screen's detail button; then a word's cell, save, share, the
# picker's WeChat chat and the agreement's share button, at the layout's
# places for 1136 x 640; the agreement slides out for half a second before
# the upload starts.
cat > "$home/script.txt" <<'SCRIPT'
wait 400
expect ResultLayer
tap 818 82
wait 90
expect VideoDetailLayer VideoPlayer
screenshot detail.png
tap 488 65
wait 30
tap 1081 590
wait 30
tap 1041 80
wait 30
expect SelectChannelLayer
screenshot picker.png
tap 1022 352
wait 50
expect ShareYoukuLayer
screenshot agreement.png
tap 718 220
wait 31
expect ProgressLayer
wait 150
expect-not ProgressLayer ShareYoukuLayer
expect VideoDetailLayer
back
wait 5
expect-not VideoDetailLayer
expect ResultLayer
SCRIPT
TUMBLEQUIZ_HOME="$home" SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
  "$exe" --headless --showcase detail --script "$home/script.txt" --screenshots "$home" > "$home/log.txt" 2>&1 \
  || { cat "$home/log.txt"; exit 1; }

fail() { echo "$1"; cat "$home/log.txt"; exit 1; }
test -s "$home/detail.png" || fail "no screenshot of the detail screen"
grep -q "MessageBox \[保存成功\]" "$home/log.txt" || fail "the video was not saved"
ls "$home/sdcard/DCIM/"*/*.mp4 > /dev/null 2>&1 || fail "no video in the gallery"
grep -q '"videoUrl"' "$home/files/videoInfo/information.json" || fail "no saved-video record"
# Word 2 (3.4 s to 5.6 s) is cut as 00:00:03 for two seconds.
grep -q "Video Slice Time 00:00:03=== duration 00:00:02" "$home/log.txt" || fail "the clip was not cut"
test -s "$home/files/sliceVideo.mp4" || fail "no clip file"
grep -q '"command":"QMShareShareURL".*index.html?vid=' "$home/outbox.jsonl" || fail "the link was not shared"
# Back from the chat app: the day's first share is rewarded.
grep -q "MessageBox \[分享成功\]: 分享奖励药丸10！" "$home/log.txt" || fail "no share reward on return"
# The same video from the memories screen: the main screen (the result
# screen's back button), its videos button, the memory's tile; its word's
# clip is cut from the saved copy, not from the latest recording.
cat > "$home/memories.txt" <<'SCRIPT'
wait 12s
alert Ok
wait 10
tap 88 432
wait 120
tap 945 570
wait 90
expect MemoryLayer
tap 568 320
wait 90
expect VideoDetailLayer VideoPlayer
screenshot memory_detail.png
tap 328 65
wait 30
tap 1041 80
wait 30
expect SelectChannelLayer
tap 1022 352
wait 50
expect ShareYoukuLayer
tap 718 220
wait 180
expect-not ProgressLayer ShareYoukuLayer
expect VideoDetailLayer
SCRIPT
TUMBLEQUIZ_HOME="$home" SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
  "$exe" --headless --showcase result --script "$home/memories.txt" --screenshots "$home" > "$home/memories_log.txt" 2>&1 \
  || { cat "$home/memories_log.txt"; exit 1; }
grep -q "Video Slice Time 00:00:01=== duration 00:00:02" "$home/memories_log.txt" || fail "the memory's clip was not cut"
grep -q "from '$home/sdcard/DCIM/" "$home/memories_log.txt" || fail "the clip did not come from the saved video"
test "$(grep -c '"command":"QMShareShareURL".*index.html?vid=' "$home/outbox.jsonl")" -ge 2 || fail "the memory's link was not shared"
echo "video detail ok"
