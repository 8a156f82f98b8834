#!/usr/bin/env bash
# The custom decks and a downloaded deck by input alone, from a fresh data
# root, against the local server announcing a package with one more deck.
#   custom_walk.sh GAME DEVSERVER TABLEGEN SOURCE_DIR RES_VIDEOS
# WALK_KEEP=DIR keeps the screenshots and logs.
set -euo pipefail
game=$1 devserver=$2 tablegen=$3 src=$4 videos=$5
walk_name="custom walk"
source "$src/tests/app/package_walk.sh" "$src/tests/facedetect/data/astronaut.png"

log="$work/game.log"
play_walk "$src/tests/app/custom_walk/decks.txt"
# The texts the screens showed, from the trees the script printed.
grep -q "MessageBox \[分享成功\]: 分享奖励药丸20" "$log" || fail "no recommendation was rewarded"
grep -q "system video player: finished" "$log" || fail "the tutorial video did not play to its end"
grep -q 'LabelTTF .*"周末聚会"' "$log" || fail "the shelf does not show the custom deck's name"
grep -q '"(你已经编辑了3个词，请不要停止创作!)"' "$log" || fail "the library did not count three words"
grep -q '"(你已经编辑了2个词，请不要停止创作!)"' "$log" || fail "the library did not count the deletion"
custom_result=$(sed -n '/custom_result.png/,/offer.png/p' "$log")
grep -q 'LabelTTF .*"熊猫 [√×]"' <<< "$custom_result" || fail "the custom round's result does not list its words"
grep -q 'LabelTTF .*"冰淇淋 [√×]"' <<< "$custom_result" || fail "the custom round's result does not list its words"
grep -q 'LabelTTF .*"长颈鹿 [√×]"' <<< "$custom_result" && fail "the deleted word was played"
grep -q "GET /resources/package.zip" "$work/server.log" || fail "the package was not downloaded"
grep -q '"version": *2' "$home/files/res/update/local_resources.cfg" || fail "the package was not installed"
grep -q 'LabelTTF .*"动物美食"' "$log" || fail "the shelf does not show the downloaded deck"
# The second result screen lists the 30 words of the downloaded deck's first round.
python3 - "$log" "$src/tests/app/package/new_deck.json" <<'PY' || fail "the second round was not one of the downloaded deck"
import json, re, sys
log = open(sys.argv[1], encoding="utf-8", errors="replace").read()
deck = json.load(open(sys.argv[2], encoding="utf-8"))
words = {entry[0] for entries in deck["categories"].values() for entry in entries}
shown = re.findall(r'LabelTTF .*"(\S+) [√×]"', log[log.index("animal_result.png"):])
sys.exit(0 if len(shown) == 30 and set(shown) <= words else 1)
PY
if grep -q "taken by: \$" "$log"; then
  grep -n "taken by: \$" "$log" >&2
  fail "a tap reached nothing"
fi
# Two rounds, two result screens: the custom deck's and the downloaded one's.
[ "$(grep -c "round: ended at" "$log")" = 2 ] || fail "not two rounds"
for shot in missions_done entrance new_deck named words library deleted card_again custom_word custom_result \
            offer entertainment animal_card animal_word animal_result; do
  test -s "$home/shots/$shot.png" || fail "no screenshot $shot.png"
done
# One deck file beside the index.
decks=$(find "$home/files/res/dynamic/custom_cards" -name '*.qjs' ! -name file_lookup.qjs | wc -l)
[ "$decks" = 1 ] || fail "$decks custom deck files, not one"
echo "custom walk ok"
