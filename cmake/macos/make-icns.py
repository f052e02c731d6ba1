#!/usr/bin/env python3
"""Writes the app's .icns from the renditions of its vector mark.

    make-icns.py ICON_DIR OUT.icns

ICON_DIR holds AppIcon-<pixels>.png for every size, each rendered from the master
AppIcon.svg by render-icon.sh (nothing is enlarged or resampled here). Each is stored
as PNG in the .icns container under the types iconutil writes. Python's standard
library only, so the Mac build and the Linux checks make the same file.
"""
import os
import struct
import sys
import zlib

# (type, pixel size) of each rendition: 16, 32, 128, 256 and 512 points at 1x and 2x.
RENDITIONS = [
    (b"icp4", 16), (b"ic11", 32), (b"icp5", 32), (b"ic12", 64), (b"ic07", 128),
    (b"ic13", 256), (b"ic08", 256), (b"ic14", 512), (b"ic09", 512), (b"ic10", 1024),
]
SIZES = sorted({size for _kind, size in RENDITIONS})
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def chunks(data):
    if not data.startswith(PNG_SIGNATURE):
        raise ValueError("not a PNG file")
    at = len(PNG_SIGNATURE)
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        yield kind, data[at + 8:at + 8 + length]
        at += 12 + length


def read_png(path):
    """RGBA pixels (8-bit) of a non-interlaced 8- or 16-bit grey or RGB PNG, alpha or not."""
    data = open(path, "rb").read()
    idat = b""
    for kind, body in chunks(data):
        if kind == b"IHDR":
            width, height, depth, colour, _c, _f, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
    channels = {0: 1, 2: 3, 4: 2, 6: 4}.get(colour)
    if depth not in (8, 16) or channels is None or interlace:
        raise ValueError(f"{path}: only 8- or 16-bit non-interlaced grey/RGB(A) PNG is read")
    raw = zlib.decompress(idat)
    step = channels * depth // 8  # bytes a pixel, the filters' distance
    stride = width * step
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            a = line[i - step] if i >= step else 0
            b = previous[i]
            c = previous[i - step] if i >= step else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        previous = line
    pixels = []
    for line in rows:
        for x in range(width):
            px = line[x * step:(x + 1) * step]
            if depth == 16:
                px = [round((px[i] << 8 | px[i + 1]) / 257) for i in range(0, step, 2)]
            if channels == 1:
                px = [px[0]] * 3 + [255]
            elif channels == 2:
                px = [px[0]] * 3 + [px[1]]
            elif channels == 3:
                px = list(px) + [255]
            pixels.append(tuple(px))
    return width, height, pixels


def rendition(folder, size):
    """The PNG bytes of the mark rendered at `size` pixels, checked to be that size."""
    path = os.path.join(folder, f"AppIcon-{size}.png")
    data = open(path, "rb").read()
    kind, header = next(chunks(data))
    width, height = struct.unpack(">II", header[:8])
    if kind != b"IHDR" or (width, height) != (size, size):
        raise ValueError(f"{path} is not a {size}x{size} PNG")
    return data


def icns(folder):
    made = {size: rendition(folder, size) for size in SIZES}
    entries = b""
    for kind, size in RENDITIONS:
        entries += kind + struct.pack(">I", 8 + len(made[size])) + made[size]
    return b"icns" + struct.pack(">I", 8 + len(entries)) + entries


def main(argv):
    if len(argv) != 2:
        raise SystemExit(__doc__)
    data = icns(argv[0])
    with open(argv[1], "wb") as out:
        out.write(data)


if __name__ == "__main__":
    main(sys.argv[1:])
