#!/usr/bin/env python3
"""Writes a copy of an OpenType font under another family name and weight.

Usage: derive_font.py IN OUT FAMILY STYLE WEIGHT
STYLE is "Regular" or "Bold"; WEIGHT the OS/2 weight class (400, 700...).
The glyphs stay as they are: only the names and the weight a font matcher reads change.
"""
import sys

from fontTools.ttLib import TTFont


def main(source, target, family, style, weight):
    font = TTFont(source)
    weight = int(weight)
    full = f"{family} {style}" if style != "Regular" else family
    postscript = f"{family.replace(' ', '')}-{style}"
    names = font["name"]
    # Typographic family names would put the face back under its first family.
    names.names = [n for n in names.names if n.nameID not in (16, 17, 21, 22)]
    for record in names.names:
        if record.nameID == 1:
            record.string = family
        elif record.nameID == 2:
            record.string = style
        elif record.nameID == 3:
            record.string = postscript
        elif record.nameID == 4:
            record.string = full
        elif record.nameID == 6:
            record.string = postscript
    os2 = font["OS/2"]
    os2.usWeightClass = weight
    bold = style == "Bold"
    # fsSelection: bit 0 italic, bit 5 bold, bit 6 regular.
    os2.fsSelection = (os2.fsSelection & ~((1 << 0) | (1 << 5) | (1 << 6))) | (
        (1 << 5) if bold else (1 << 6))
    font["head"].macStyle = 1 if bold else 0
    if "CFF " in font:
        cff = font["CFF "].cff
        top = cff[cff.fontNames[0]]
        cff.fontNames[0] = postscript
        top.FamilyName = family
        top.FullName = full
        top.Weight = style
    font.save(target)


if __name__ == "__main__":
    if len(sys.argv) != 6:
        sys.exit(__doc__)
    main(*sys.argv[1:])
