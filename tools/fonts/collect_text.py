#!/usr/bin/env python3
"""Lists every character the game can show, for cutting its fonts down to what they must draw.

Reads the string literals of the game's C++ sources (its texts in every language live there)
and the text of the art's SVG text fields, adds printable ASCII, and writes the characters
once each, as UTF-8, to the output file.

    collect_text.py --out chars.txt --sources DIR... --art DIR
"""
import argparse
import pathlib
import re
import sys

# A C++ string literal, with an optional encoding prefix; escapes are kept whole.
LITERAL = re.compile(r'(?:u8|u|U|L)?"((?:[^"\\\n]|\\.)*)"')
SVG_TEXT = re.compile(r"<(?:text|tspan)\b[^>]*>([^<]*)", re.S)


def literal_chars(text):
    for m in LITERAL.finditer(text):
        body = m.group(1)
        # Escapes only ever stand for ASCII in the game's texts; drop them.
        yield from re.sub(r"\\(x[0-9a-fA-F]+|u[0-9a-fA-F]{4}|[0-7]{1,3}|.)", "", body)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", required=True)
    ap.add_argument("--sources", nargs="+", default=[])
    ap.add_argument("--art", nargs="*", default=[])
    args = ap.parse_args()

    chars = set(chr(c) for c in range(0x20, 0x7F))
    for root in args.sources:
        for path in sorted(pathlib.Path(root).rglob("*")):
            if path.suffix in (".cpp", ".h"):
                chars.update(literal_chars(path.read_text(encoding="utf-8")))
    for root in args.art:
        for path in sorted(pathlib.Path(root).rglob("*.svg")):
            for m in SVG_TEXT.finditer(path.read_text(encoding="utf-8")):
                chars.update(m.group(1))
    chars = sorted(c for c in chars if c.isprintable() or c == " ")
    out = pathlib.Path(args.out)
    out.parent.mkdir(parents=True, exist_ok=True)
    new = "".join(chars)
    if not out.exists() or out.read_text(encoding="utf-8") != new:
        out.write_text(new, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
