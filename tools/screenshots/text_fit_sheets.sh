#!/usr/bin/env bash
# Writes the screenshots that show every text inside its box: a contact sheet of the menu, the
# store (with an item's buy-or-rent confirmation) and the settings dialog in the five languages with the longest texts, and the settings
# dialog alone in German, Russian and Japanese, all on the phone profile.
#     text_fit_sheets.sh ZORVINE_BINARY OUT_DIR
# Needs ImageMagick's montage for the sheet.
set -euo pipefail
bin="$1"
out="$2"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
run() {  # run LANG: the three shots of that language into $work/LANG
  local lang="$1"
  mkdir -p "$work/$lang"
  "$bin" --headless --device phone --seed 7 --lang "$lang" --ads fill=0 \
    --store "$work/$lang/settings.json" \
    --script "$here/text_fit_menu_store_settings.script" --out "$work/$lang" \
    >"$work/$lang/log.txt" 2>&1 || { cat "$work/$lang/log.txt" >&2; exit 1; }
}
# Longest by the characters of all their texts (the fit test shows they all fit).
longest=(ms fr ru pt it)
tiles=()
for lang in "${longest[@]}"; do
  run "$lang"
  for shot in menu store confirm settings; do
    tiles+=(-label "$lang $shot" "$work/$lang/$shot.png")
  done
done
montage "${tiles[@]}" -tile 4x -geometry 300x533+6+6 -pointsize 20 -depth 8 -background '#f4eef6' \
  "$out/text-fit-longest-languages-phone.png"
for lang in de ru ja; do
  [ -d "$work/$lang" ] || run "$lang"
  cp "$work/$lang/settings.png" "$out/text-fit-settings-$lang-phone.png"
done
