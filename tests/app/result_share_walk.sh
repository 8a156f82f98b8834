#!/usr/bin/env bash
# From a scored round's result screen (the result showcase): share to WeChat
# chat, come back to the foreground and see the reward, open and close the
# QR popup, go back to the shelf and open the video memories.
set -euo pipefail
exe="$1"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
# Taps are in design points, y up: the share button, then the chat channel
# of the picker that opens above it.
cat > "$home/script.txt" <<'SCRIPT'
wait 12s
alert Ok
wait 10
expect ResultLayer
tap 390 84
wait 30
expect SelectChannelLayer
tap 322 178
wait 30
expect-not SelectChannelLayer
screenshot shared.png
alert Ok
wait 10
tap 997 330
wait 60
expect ShareQrCodeLayer
tap 828 450
wait 60
expect-not ShareQrCodeLayer
tap 88 432
wait 120
expect-not ResultLayer
tap 945 570
wait 60
expect MemoryLayer
screenshot memories.png
back
wait 10
expect-not MemoryLayer
SCRIPT
TUMBLEQUIZ_HOME="$home" SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
  "$exe" --headless --showcase result --script "$home/script.txt" --screenshots "$home" > "$home/log.txt" 2>&1 \
  || { cat "$home/log.txt"; exit 1; }
fail() { echo "$1"; cat "$home/log.txt"; exit 1; }
grep -q '"command":"QMShareShareImage","field0":"0"' "$home/outbox.jsonl" || fail "no share in the outbox"
grep -q 'SharePicture.png' "$home/outbox.jsonl" || fail "the share sent no picture"
test -s "$home/files/SharePicture.png" || fail "no share picture"
grep -q 'MessageBox \[分享成功\]: 分享奖励药丸10！' "$home/log.txt" || fail "no reward message on return"
grep -q '"argument":"finish_share_channel###' "$home/outbox.jsonl" || fail "no share analytics"
grep -q '"argument":"memoirs_no_video"' "$home/outbox.jsonl" || fail "memories not listed"
test -s "$home/memories.png"
echo "result share walk ok"
