#!/usr/bin/env python3
"""Writes the timeline row pictures and the Messages box buttons into
Resources/images/.

Each row kind has a background and a pressed picture: a soft vertical
gradient with a one-pixel highlight at the top and a separator at the
bottom. Written with zlib only, so it runs on a bare Python.

    python3 tools/make-row-artwork.py [output-dir]
"""
import os
import struct
import sys
import zlib

WIDTH, HEIGHT = 320, 80

# name: (top colour, bottom colour, highlight, separator)
ROWS = {
    "the_black": ((0x2c, 0x2f, 0x33), (0x16, 0x18, 0x1b), (0x44, 0x48, 0x4d), (0x05, 0x05, 0x06)),
    "black_push_up": ((0x35, 0x4d, 0x6b), (0x1d, 0x2f, 0x47), (0x55, 0x70, 0x92), (0x0b, 0x15, 0x22)),
    "the_white": ((0xff, 0xff, 0xff), (0xee, 0xf0, 0xf3), (0xff, 0xff, 0xff), (0xc8, 0xcc, 0xd2)),
    "whire_push_up": ((0xd8, 0xe6, 0xf7), (0xb7, 0xcd, 0xea), (0xec, 0xf3, 0xfb), (0x8f, 0xa6, 0xc4)),
    "the_darkGray": ((0x4a, 0x4d, 0x52), (0x33, 0x36, 0x3a), (0x5e, 0x62, 0x68), (0x1e, 0x20, 0x23)),
    "darkGray_up_push": ((0x5a, 0x6a, 0x80), (0x3d, 0x4b, 0x5e), (0x74, 0x85, 0x9c), (0x24, 0x2d, 0x39)),
    "the_lightBlue": ((0xe8, 0xf3, 0xfc), (0xcf, 0xe5, 0xf7), (0xf6, 0xfb, 0xff), (0xa5, 0xc4, 0xdf)),
    "lightBlue_up_push": ((0xb9, 0xd9, 0xf4), (0x95, 0xc2, 0xea), (0xd3, 0xe8, 0xf9), (0x6c, 0x9c, 0xc8)),
    "the_darkBlue": ((0x24, 0x3b, 0x5c), (0x15, 0x26, 0x3f), (0x3a, 0x55, 0x7b), (0x08, 0x11, 0x1e)),
    "darkBlue_up_push": ((0x35, 0x5f, 0x96), (0x23, 0x45, 0x73), (0x51, 0x7c, 0xb4), (0x12, 0x26, 0x42)),
    "the_green": ((0xe9, 0xf6, 0xe4), (0xd0, 0xea, 0xc6), (0xf6, 0xfc, 0xf3), (0xa3, 0xc9, 0x95)),
    "green_up_push": ((0xbf, 0xe3, 0xb0), (0x9c, 0xd1, 0x88), (0xd7, 0xee, 0xcd), (0x6e, 0xa8, 0x58)),
}


def mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def picture(top, bottom, highlight, separator):
    rows = []
    for y in range(HEIGHT):
        if y == 0:
            colour = highlight
        elif y == HEIGHT - 1:
            colour = separator
        else:
            colour = mix(top, bottom, y / (HEIGHT - 1))
        rows.append(list(colour) * WIDTH)
    return png(WIDTH, HEIGHT, rows)


# The Messages box buttons: an arrow into (received) or out of (sent) a tray,
# blue when the box is chosen, grey when it is not.
ICON = 20
BUTTONS = {
    "message_received_push": ("down", (0x1f, 0x6f, 0xd6)),
    "message_received": ("down", (0x8a, 0x90, 0x98)),
    "message_sent": ("up", (0x8a, 0x90, 0x98)),
    "message_push": ("up", (0x1f, 0x6f, 0xd6)),
}


def button(direction, colour):
    background = (0xff, 0xff, 0xff)
    pixels = [[background] * ICON for _ in range(ICON)]

    def put(x, y):
        if 0 <= x < ICON and 0 <= y < ICON:
            pixels[y][x] = colour

    # The tray: a U along the bottom.
    for x in range(3, 17):
        put(x, 16)
        put(x, 17)
    for y in range(12, 17):
        put(3, y)
        put(4, y)
        put(15, y)
        put(16, y)
    # The arrow: a shaft and a head, pointing down into or up out of the tray.
    for y in range(2, 13):
        put(9, y)
        put(10, y)
    head = range(0, 5)
    for i in head:
        y = (9 + i) if direction == "down" else (6 - i)
        for x in range(5 + i, 15 - i):
            put(x, y)
    return png(ICON, ICON, [[c for px in row for c in px] for row in pixels])


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "Resources", "images")
    os.makedirs(out, exist_ok=True)
    for name, colours in ROWS.items():
        with open(os.path.join(out, name + ".png"), "wb") as f:
            f.write(picture(*colours))
    for name, (direction, colour) in BUTTONS.items():
        with open(os.path.join(out, name + ".png"), "wb") as f:
            f.write(button(direction, colour))
    print("wrote %d pictures to %s" % (len(ROWS) + len(BUTTONS), os.path.normpath(out)))


if __name__ == "__main__":
    main()
