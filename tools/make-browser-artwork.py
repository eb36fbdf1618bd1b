#!/usr/bin/env python3
"""Writes the in-app browser's stop and reload buttons into Resources/images/:
web_stop.png, web_stop_push.png, web_reload.png and web_reload_push.png
(white, and light blue while pressed, on transparency). Drawn by sampling
shapes four times per pixel in each direction, with zlib only.

    python3 tools/make-browser-artwork.py [output-dir]
"""
import math
import os
import struct
import sys
import zlib

SIZE = 48
SAMPLES = 4


def png(size, pixels):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(row) for row in pixels)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def stop_shape(x, y):
    """A cross of two strokes."""
    c, r, w = SIZE / 2, SIZE * 0.28, SIZE * 0.07
    return (segment_distance(x, y, c - r, c - r, c + r, c + r) <= w
            or segment_distance(x, y, c - r, c + r, c + r, c - r) <= w)


def reload_shape(x, y):
    """Three quarters of a ring with an arrow head at its open end."""
    c, r, w = SIZE / 2, SIZE * 0.27, SIZE * 0.065
    angle = math.degrees(math.atan2(y - c, x - c)) % 360
    on_ring = abs(math.hypot(x - c, y - c) - r) <= w and not (280 <= angle <= 350)
    # The arrow head at the ring's end (top right), pointing along the turn.
    tip = (c + r * 1.02, c - r * 0.35)
    a = (c + r * 0.45, c - r * 0.95)
    b = (c + r * 1.55, c - r * 1.05)

    def side(p, q, o):
        return (q[0] - p[0]) * (o[1] - p[1]) - (q[1] - p[1]) * (o[0] - p[0])

    s1, s2, s3 = side(a, b, (x, y)), side(b, tip, (x, y)), side(tip, a, (x, y))
    in_head = (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0)
    return on_ring or in_head


def picture(shape, colour):
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            hits = sum(shape(x + (i + 0.5) / SAMPLES, y + (j + 0.5) / SAMPLES)
                       for i in range(SAMPLES) for j in range(SAMPLES))
            row += [*colour, round(255 * hits / (SAMPLES * SAMPLES))]
        rows.append(row)
    return png(SIZE, rows)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "Resources", "images")
    white, pressed = (0xff, 0xff, 0xff), (0x9c, 0xc7, 0xff)
    for name, shape, colour in (("web_stop", stop_shape, white), ("web_stop_push", stop_shape, pressed),
                                ("web_reload", reload_shape, white), ("web_reload_push", reload_shape, pressed)):
        with open(os.path.join(out, name + ".png"), "wb") as f:
            f.write(picture(shape, colour))


if __name__ == "__main__":
    main()
