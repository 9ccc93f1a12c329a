#!/usr/bin/env python3
"""The effects' own pictures, drawn here: icons as white shapes on transparency (the lists
recolour them) and the soft flake the particle painter starts with.

Usage: make_effect_pictures.py OUTPUT_FOLDER
"""
import math
import os
import struct
import sys
import zlib


def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a), each 0..255."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(bytes(max(0, min(255, int(round(v)))) for v in pixel(x, y)))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(png)


def rounded_square(x, y, size, radius):
    """Coverage of a square of the size with rounded corners, sampled at the pixel centre."""
    cx, cy = x + 0.5, y + 0.5
    qx = max(abs(cx - size / 2) - (size / 2 - radius), 0.0)
    qy = max(abs(cy - size / 2) - (size / 2 - radius), 0.0)
    d = math.hypot(qx, qy) - radius
    return max(0.0, min(1.0, 0.5 - d))


def gradation(x, y):
    # A rounded square fading from opaque at the top to faint at the bottom.
    cover = rounded_square(x, y, 64, 10)
    return (255, 255, 255, cover * (255 - 200 * y / 63))


def tint_tritone(x, y):
    # Three bands of falling strength, as three tones.
    cover = rounded_square(x, y, 64, 10)
    band = min(2, x * 3 // 64)
    return (255, 255, 255, cover * (255, 170, 85)[band])


def mosaic(x, y):
    # A 4 x 4 board of cells, alternate ones faint.
    cover = rounded_square(x, y, 64, 6)
    cell = (x // 16 + y // 16) % 2
    return (255, 255, 255, cover * (255 if cell == 0 else 110))


def flake(x, y):
    # A soft round flake: opaque in the middle, fading to nothing at the rim.
    d = math.hypot(x + 0.5 - 32, y + 0.5 - 32) / 32
    return (255, 255, 255, 255 * max(0.0, 1.0 - d) ** 1.5)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, draw in (("gradation.png", gradation), ("tint-tritone.png", tint_tritone),
                       ("mosaic.png", mosaic), ("snow2.png", flake)):
        write_png(os.path.join(folder, name), 64, 64, draw)


if __name__ == "__main__":
    main()
