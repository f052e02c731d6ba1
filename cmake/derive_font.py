#!/usr/bin/env python3
"""Writes a copy of an OpenType font under another family name and weight.

Usage: derive_font.py IN OUT FAMILY STYLE WEIGHT [tabular]
STYLE is "Regular", "Medium" or "Bold"; WEIGHT the OS/2 weight class (400, 700...).
The glyphs stay as they are: only the names and the weight a font matcher reads change,
and with "tabular" the digits map to the font's own equal-width figures (its tnum
feature), for text that cannot switch features on.
"""
import sys

from fontTools.ttLib import TTFont


def tabular_figures(font):
    """Maps the digits to the glyphs the font's tnum feature puts in their place."""
    gsub = font["GSUB"].table
    lookups = {index for record in gsub.FeatureList.FeatureRecord
               if record.FeatureTag == "tnum" for index in record.Feature.LookupListIndex}
    substitutes = {}
    for index in lookups:
        for subtable in gsub.LookupList.Lookup[index].SubTable:
            substitutes.update(getattr(subtable, "mapping", {}))
    for table in font["cmap"].tables:
        if not table.isUnicode():
            continue
        for digit in range(ord("0"), ord("9") + 1):
            glyph = table.cmap.get(digit)
            if glyph in substitutes:
                table.cmap[digit] = substitutes[glyph]


def main(source, target, family, style, weight, option=None):
    font = TTFont(source)
    if option == "tabular":
        tabular_figures(font)
    elif option is not None:
        sys.exit(f"unknown option {option}")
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
    regular = style == "Regular"
    # fsSelection: bit 0 italic, bit 5 bold, bit 6 regular.
    os2.fsSelection = (os2.fsSelection & ~((1 << 0) | (1 << 5) | (1 << 6))) | (
        (1 << 5) if bold else (1 << 6) if regular else 0)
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
    if len(sys.argv) not in (6, 7):
        sys.exit(__doc__)
    main(*sys.argv[1:])
