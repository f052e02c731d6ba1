#!/usr/bin/env python3
"""Writes the app's .icns from its mark (the PNG the sign-in screen shows).

    make-icns.py MARK.png OUT.icns

Every rendition is the mark resampled to that size (a tent filter, widened when
shrinking, in premultiplied alpha) and stored as PNG in the .icns container. Python's
standard library only, so the Mac build and the Linux checks make the same file.
"""
import struct
import sys
import zlib

# (type, pixel size) of each rendition: 16, 32, 128 and 256 points at 1x and 2x, and 64.
RENDITIONS = [
    (b"icp4", 16), (b"ic11", 32), (b"icp5", 32), (b"ic12", 64), (b"icp6", 64),
    (b"ic07", 128), (b"ic13", 256), (b"ic08", 256),
]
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


def weights(source, target):
    """For each target index, the (source index, weight) pairs of a tent filter."""
    scale = target / source
    support = max(1.0, 1.0 / scale)
    table = []
    for t in range(target):
        centre = (t + 0.5) / scale - 0.5
        low, high = int(centre - support) - 1, int(centre + support) + 1
        taps = []
        for s in range(low, high + 1):
            w = max(0.0, 1.0 - abs(s - centre) / support)
            if w > 0:
                taps.append((min(max(s, 0), source - 1), w))
        total = sum(w for _s, w in taps)
        table.append([(s, w / total) for s, w in taps])
    return table


def resample(width, height, pixels, size):
    # Premultiplied, so transparent pixels lend no colour to the edge.
    pre = [(r * a / 255.0, g * a / 255.0, b * a / 255.0, float(a)) for r, g, b, a in pixels]
    across = weights(width, size)
    rows = []
    for y in range(height):
        row = pre[y * width:(y + 1) * width]
        rows.append([tuple(sum(row[s][c] * w for s, w in taps) for c in range(4))
                     for taps in across])
    down = weights(height, size)
    out = []
    for taps in down:
        for x in range(size):
            r, g, b, a = (sum(rows[s][x][c] * w for s, w in taps) for c in range(4))
            if a <= 0.0:
                out.append((0, 0, 0, 0))
                continue
            out.append(tuple(min(255, max(0, round(v))) for v in
                             (r * 255.0 / a, g * 255.0 / a, b * 255.0 / a, a)))
    return out


def png(size, pixels):
    raw = bytearray()
    for y in range(size):
        raw.append(0)
        for px in pixels[y * size:(y + 1) * size]:
            raw.extend(px)

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    return (PNG_SIGNATURE + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def icns(mark):
    width, height, pixels = read_png(mark)
    if width != height:
        raise ValueError(f"{mark}: the mark must be square, not {width}x{height}")
    made = {}
    entries = b""
    for kind, size in RENDITIONS:
        if size not in made:
            made[size] = png(size, resample(width, height, pixels, size))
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
