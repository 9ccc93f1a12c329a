#!/usr/bin/env python3
"""Makes one face of the interface font "Noto Sans JP" from the Japanese face of a Noto Sans CJK
collection: the characters of the interface's languages kept, the rest dropped, and the family
renamed, so that the program shows the same font on every machine.

Kept: Latin (with Latin-1, Extended-A and B, and the Vietnamese letters), general punctuation,
currency and letter-like symbols, arrows, mathematical operators, geometric shapes, the CJK
symbols, kana and their half-width forms, the full-width forms, and the kanji of JIS X 0208
(levels 1 and 2). Characters outside it fall back to the system's fonts.

usage: make_interface_font.py COLLECTION WEIGHT OUTPUT
"""
import sys

from fontTools import subset
from fontTools.ttLib import TTCollection

FAMILY = "Noto Sans JP"

RANGES = [
    (0x0020, 0x007E), (0x00A0, 0x024F), (0x02B0, 0x02FF), (0x0300, 0x036F),
    (0x1E00, 0x1EFF), (0x2000, 0x206F), (0x20A0, 0x20CF), (0x2100, 0x218F),
    (0x2190, 0x21FF), (0x2200, 0x22FF), (0x2300, 0x23FF), (0x2460, 0x24FF),
    (0x2500, 0x25FF), (0x2600, 0x26FF), (0x3000, 0x30FF), (0x31F0, 0x31FF),
    (0xFF00, 0xFFEF),
]


def jis_x0208_kanji():
    # Rows 16 to 84 of JIS X 0208 in EUC-JP: first byte 0xB0..0xF4, second 0xA1..0xFE.
    chars = set()
    for first in range(0xB0, 0xF5):
        for second in range(0xA1, 0xFF):
            try:
                chars.add(ord(bytes([first, second]).decode("euc_jp")))
            except UnicodeDecodeError:
                pass
    return chars


def japanese_face(collection):
    for font in collection.fonts:
        if font["name"].getDebugName(1) == "Noto Sans CJK JP":
            return font
    raise SystemExit(f"{sys.argv[1]}: no face of the family Noto Sans CJK JP")


def rename(font, weight):
    postscript = "NotoSansJP-" + weight
    names = {1: FAMILY, 2: weight, 3: postscript, 4: f"{FAMILY} {weight}", 6: postscript,
             16: FAMILY, 17: weight}
    table = font["name"]
    for record in list(table.names):
        if record.nameID in (1, 2, 3, 4, 6, 16, 17):
            table.removeNames(nameID=record.nameID)
    for name_id, text in names.items():
        table.setName(text, name_id, 3, 1, 0x409)
        table.setName(text, name_id, 1, 0, 0)
    if "CFF " in font:
        cff = font["CFF "].cff
        cff.fontNames = [postscript]
        top = cff.topDictIndex[0]
        top.FamilyName = FAMILY
        top.FullName = f"{FAMILY} {weight}"


def main():
    if len(sys.argv) != 4:
        raise SystemExit(__doc__)
    source, weight, output = sys.argv[1:]
    # The subset keeps the whole face's bounding boxes and extents: they bound the subset too, and
    # measuring every outline again to shrink them took half of the time.
    collection = TTCollection(source, recalcBBoxes=False)
    font = japanese_face(collection)
    unicodes = set(jis_x0208_kanji())
    for first, last in RANGES:
        unicodes.update(range(first, last + 1))
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.hinting = False
    options.desubroutinize = False
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=unicodes)
    subsetter.subset(font)
    rename(font, weight)
    font.save(output)


if __name__ == "__main__":
    main()
