#!/usr/bin/env python3
"""Writes the location marker of the augmented-reality view,
Resources/images/location.png: a red map pin with a white dot and a soft
shadow, 32 x 44, antialiased by supersampling. zlib only.

    python3 tools/make-location-marker.py [output-dir]
"""
import math
import os
import struct
import sys
import zlib

W, H, S = 32, 44, 4  # size and supersampling


def inside_pin(x, y):
    # A circle of radius 13 centred at (16, 15) joined to a point at (16, 41).
    cx, cy, r = 16.0, 15.0, 13.0
    if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
        return True
    if cy <= y <= 41.0:
        half = r * (41.0 - y) / (41.0 - cy) * 0.78
        return abs(x - cx) <= half
    return False


def coverage(test, px, py):
    hits = 0
    for sy in range(S):
        for sx in range(S):
            if test(px + (sx + 0.5) / S, py + (sy + 0.5) / S):
                hits += 1
    return hits / (S * S)


def pixel(px, py):
    shadow = coverage(lambda x, y: inside_pin(x - 1.0, y - 1.0), px, py) * 0.35
    body = coverage(inside_pin, px, py)
    dot = coverage(lambda x, y: (x - 16.0) ** 2 + (y - 15.0) ** 2 <= 25.0, px, py)
    rim = coverage(lambda x, y: inside_pin(x, y) and not (
        (x - 16.0) ** 2 + (y - 15.0) ** 2 <= 11.5 ** 2 or (16.5 <= y <= 39.0 and abs(x - 16.0) <= 8.2 * (39.0 - y) / 24.0)), px, py)
    # Layers over transparent: shadow, red body with a darker rim, white dot.
    r, g, b, a = 0.0, 0.0, 0.0, shadow
    red = (0.84 - 0.2 * rim, 0.19 - 0.05 * rim, 0.16 - 0.04 * rim)
    r, g, b = (red[i] * body + (0.0, 0.0, 0.0)[i] * (1 - body) for i in range(3))
    a = body + a * (1 - body)
    r, g, b = (r * (1 - dot) + dot, g * (1 - dot) + dot, b * (1 - dot) + dot)
    a = max(a, dot)
    # Straight (not premultiplied) colour for PNG.
    return tuple(int(round(max(0.0, min(1.0, v)) * 255)) for v in (r, g, b, a))


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "Resources", "images")
    rows = []
    for y in range(H):
        row = []
        for x in range(W):
            row.extend(pixel(x, y))
        rows.append(row)
    with open(os.path.join(out, "location.png"), "wb") as f:
        f.write(png(W, H, rows))


if __name__ == "__main__":
    main()
