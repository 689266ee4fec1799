#!/usr/bin/env python3
"""Writes the web build's UI fonts: the system's Noto Sans CJK JP and DejaVu Sans cut down
to the characters the game can show, so that the page loads a small font and the overlay's
atlas (rasterised at the screen's pixel ratio) stays small.

  make_ui_fonts.py OUT_DIR SOURCE_DIR...

Kept: printable ASCII and Latin-1, and every other character that appears in the game's
sources and packaged resources (the Japanese texts, the arrows and shapes of the panels).
The overlay rasterises every glyph the font has, at the screen's pixel ratio, so each one
kept costs atlas space on the phone: nothing else is kept. The symbols font keeps the
characters of its blocks (arrows, symbols such as the skull) that the texts use.
Needs Debian's python3-fonttools, fonts-noto-cjk and fonts-dejavu-core."""
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTCollection, TTFont

CJK_FONT = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"
SYMBOL_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
TEXT_SUFFIXES = (".h", ".cpp", ".json", ".txt", ".md")
BASE_RANGES = [(0x20, 0x7E), (0xA0, 0xFF)]
SYMBOL_RANGES = [(0x2190, 0x21FF), (0x2600, 0x26FF), (0x2700, 0x27BF)]


def characters_in(folders):
    found = set()
    for folder in folders:
        for root, _, files in os.walk(folder):
            for name in files:
                if not name.endswith(TEXT_SUFFIXES):
                    continue
                with open(os.path.join(root, name), encoding="utf-8", errors="ignore") as f:
                    found.update(ord(c) for c in f.read() if ord(c) >= 0x80)
    return found


def write_subset(font, codepoints, out):
    options = subset.Options()
    # The overlay rasterises outlines with stb_truetype: no layout tables, no hinting.
    options.layout_features = []
    options.hinting = False
    options.name_IDs = ["*"]
    options.notdef_outline = True
    sub = subset.Subsetter(options)
    sub.populate(unicodes=sorted(codepoints))
    sub.subset(font)
    font.save(out)


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    out_dir, sources = sys.argv[1], sys.argv[2:]
    os.makedirs(out_dir, exist_ok=True)
    for path in (CJK_FONT, SYMBOL_FONT):
        if not os.path.isfile(path):
            sys.exit(f"make_ui_fonts: {path} is missing (scripts/install-deps.sh web installs it)")
    used = characters_in(sources)
    wanted = set(used)
    for lo, hi in BASE_RANGES:
        wanted.update(range(lo, hi + 1))
    # The collection's first face is Noto Sans CJK JP, the face the desktop overlay uses.
    cjk = TTCollection(CJK_FONT).fonts[0]
    write_subset(cjk, wanted, os.path.join(out_dir, "ui-cjk.otf"))
    symbols = {c for c in used if any(lo <= c <= hi for lo, hi in SYMBOL_RANGES)}
    write_subset(TTFont(SYMBOL_FONT), symbols, os.path.join(out_dir, "ui-symbols.ttf"))
    print(f"make_ui_fonts: {len(wanted)} characters into {out_dir}")


if __name__ == "__main__":
    main()
