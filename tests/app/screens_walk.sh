#!/usr/bin/env bash
# The menus' screens by input alone, from a fresh data root, against the
# local server announcing a package with one more deck.
#   screens_walk.sh GAME DEVSERVER TABLEGEN SOURCE_DIR RES_VIDEOS
set -euo pipefail
game=$1 devserver=$2 tablegen=$3 src=$4 videos=$5
walk_name="screens walk"
source "$src/tests/app/package_walk.sh"
# A face captured in an earlier round, for the stage's strip.
mkdir -p "$home/files/face"
cp "$src/tests/facedetect/data/astronaut.png" "$home/files/face/1.png"
echo '["1.png"]' > "$home/files/face/faceRecord"

play_walk "$src/tests/app/screens_walk/menus.txt"
grep -q "GET /go/rgn/vindaro/ffcc/jcvideodata.php" "$work/server.log" || fail "the featured list was not asked for"
grep -q "GET /resources/package.zip" "$work/server.log" || fail "the package was not downloaded"
grep -q '"version": *2' "$home/files/res/update/local_resources.cfg" || fail "the package was not installed"
for shot in featured missions stage offer installed; do
  test -s "$home/shots/$shot.png" || fail "no screenshot $shot.png"
done
echo "screens walk ok"
