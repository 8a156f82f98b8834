#!/usr/bin/env bash
# Builds a resource package folder for the local server (--package-dir):
# the deck tables with one more deck, enciphered, and the new resource
# version, announced with the new deck's name.
#   make_package.sh TABLEGEN SETTINGS DECKS_DIR OUT_DIR [VERSION]
set -euo pipefail
tablegen=$1 settings=$2 decks=$3 out=$4 version=${5:-2}
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out/res/static" "$out/res/update"
python3 - "$decks" "$here/new_deck.json" "$out" "$version" <<'PY'
import json, sys
decks, extra, out, version = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
channels = json.load(open(decks + "/channels.json", encoding="utf-8"))
category = json.load(open(decks + "/category.json", encoding="utf-8"))
new = json.load(open(extra, encoding="utf-8"))
channels.append(new["channel"])
category.update(new["categories"])
json.dump(channels, open(out + "/channels.json", "w", encoding="utf-8"), ensure_ascii=False)
json.dump(category, open(out + "/category.json", "w", encoding="utf-8"), ensure_ascii=False)
json.dump({"version": version}, open(out + "/res/update/local_resources.cfg", "w"))
json.dump({"version": version,
           "new_cards": [{"name": new["channel"]["name"], "url": "http://127.0.0.1:1/new_deck.png"}]},
          open(out + "/package.json", "w", encoding="utf-8"), ensure_ascii=False)
PY
"$tablegen" "$settings" "$out/channels.json" "$out/res/static/channels.qjs"
"$tablegen" "$settings" "$out/category.json" "$out/res/static/category.qjs"
rm "$out/channels.json" "$out/category.json"
