#!/usr/bin/env bash
# Writes the fonts the game ships with into OUT_DIR, cut down to what the game can show: the
# game's own font (Lato) for the Latin-script languages, DejaVu Sans for the languages the game
# draws in the device's font (Russian) and for any letter Lato lacks, and Noto Sans CJK for
# Chinese, Japanese and Korean, reduced to the characters of the game's texts so that a browser
# downloads a few hundred kilobytes instead of forty megabytes. The desktop, headless and web
# builds all draw with these same files.
#     make_fonts.sh CHARS_FILE OUT_DIR
set -euo pipefail
chars="$1"
out="$2"
mkdir -p "$out"
lato=/usr/share/fonts/truetype/lato
dejavu=/usr/share/fonts/truetype/dejavu
noto=/usr/share/fonts/opentype/noto
# Whole Latin and Cyrillic blocks (so a name typed on a device still shows), punctuation, the
# euro and trade marks; the text file adds whatever else the game's texts use.
latin="U+0020-007E,U+00A0-024F,U+0259,U+02C6-02DD,U+0300-036F,U+0400-04FF,U+1E00-1EFF,U+2000-206F,U+20AC,U+2122,U+2190-2193,U+2212,U+FFFD"
subset() {  # subset SOURCE TARGET [pyftsubset options...]
  local src="$1" dst="$2"
  shift 2
  pyftsubset "$src" --output-file="$dst.tmp" --text-file="$chars" --layout-features='*' \
    --name-IDs="*" --name-languages="*" --notdef-outline --recommended-glyphs "$@" 2>/dev/null
  mv "$dst.tmp" "$dst"
}
subset "$lato/Lato-Regular.ttf" "$out/game-regular.ttf" --unicodes="$latin"
subset "$lato/Lato-Bold.ttf" "$out/game-bold.ttf" --unicodes="$latin"
subset "$dejavu/DejaVuSans.ttf" "$out/sans-regular.ttf" --unicodes="$latin"
subset "$dejavu/DejaVuSans-Bold.ttf" "$out/sans-bold.ttf" --unicodes="$latin"
# Face 0 of the collection is the Japanese one, which the device chose for these texts before.
subset "$noto/NotoSansCJK-Regular.ttc" "$out/cjk-regular.otf" --font-number=0 --unicodes=U+3000-303F,U+FF01-FF5E
subset "$noto/NotoSansCJK-Bold.ttc" "$out/cjk-bold.otf" --font-number=0 --unicodes=U+3000-303F,U+FF01-FF5E
cat > "$out/LICENSES.txt" <<'TXT'
game-*.ttf: Lato by Łukasz Dziedzic, SIL Open Font License 1.1 (Debian package fonts-lato).
sans-*.ttf: DejaVu Sans, Bitstream Vera licence and public domain changes (fonts-dejavu-core).
cjk-*.otf: Noto Sans CJK by Google and Adobe, SIL Open Font License 1.1 (fonts-noto-cjk).
Each is a subset of the Debian package's file, cut to the characters the game shows.
TXT
