#!/usr/bin/env python3
"""Writes the tab bar's own icons into Resources/icons/: one shape per tab,
flat grey when the tab is not chosen and a blue gradient when it is. They
are used where the desktop's icon theme has no fitting icon.

    python3 tools/make-tab-icons.py [output-dir]
"""
import os
import sys

SIZE = 26

# The shapes, drawn on a 26 x 26 grid with the fill given as {fill}.
SHAPES = {
    # A house: roof, walls, a door.
    "home": (
        '<path fill="{fill}" fill-rule="evenodd" d="M13 2.5 L25 13 L21.5 13 L21.5 23.5 L15.5 23.5 L15.5 16.5 '
        'L10.5 16.5 L10.5 23.5 L4.5 23.5 L4.5 13 L1 13 Z"/>'
    ),
    # An at sign: a ring around a smaller ring with a tail.
    "mentions": (
        '<g fill="none" stroke="{fill}" stroke-width="2.6" stroke-linecap="round">'
        '<circle cx="13" cy="13" r="4.2"/>'
        '<path d="M17.2 9.5 L17.2 14.6 A2.6 2.6 0 0 0 22.4 14.6 L22.4 13 A9.4 9.4 0 1 0 18.2 20.8"/>'
        "</g>"
    ),
    # An envelope with its flap.
    "messages": (
        '<path fill="{fill}" fill-rule="evenodd" d="M3.5 6 L22.5 6 Q24 6 24 7.5 L24 19.5 Q24 21 22.5 21 '
        'L3.5 21 Q2 21 2 19.5 L2 7.5 Q2 6 3.5 6 Z M4.2 8.2 L13 14.6 L21.8 8.2 L21.8 9.9 L13 16.3 L4.2 9.9 Z"/>'
    ),
    # A five-pointed star.
    "favorites": (
        '<path fill="{fill}" d="M13 1.8 L16.3 9.1 L24.3 9.9 L18.3 15.3 L20 23.2 L13 19.2 L6 23.2 L7.7 15.3 '
        'L1.7 9.9 L9.7 9.1 Z"/>'
    ),
    # Three dots.
    "more": (
        '<g fill="{fill}"><circle cx="5" cy="13" r="2.8"/><circle cx="13" cy="13" r="2.8"/>'
        '<circle cx="21" cy="13" r="2.8"/></g>'
    ),
}

GRADIENT = (
    '<defs><linearGradient id="chosen" x1="0" y1="0" x2="0" y2="1">'
    '<stop offset="0" stop-color="#8fd3ff"/><stop offset="1" stop-color="#1a8be8"/>'
    "</linearGradient></defs>"
)


def svg(body, defs=""):
    return (
        '<svg xmlns="http://www.w3.org/2000/svg" width="{0}" height="{0}" viewBox="0 0 {0} {0}">'
        "{1}{2}</svg>\n".format(SIZE, defs, body)
    )


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "Resources", "icons")
    os.makedirs(out, exist_ok=True)
    for name, shape in SHAPES.items():
        with open(os.path.join(out, "tab-%s.svg" % name), "w") as f:
            f.write(svg(shape.format(fill="#9a9a9a")))
        with open(os.path.join(out, "tab-%s-selected.svg" % name), "w") as f:
            f.write(svg(shape.format(fill="url(#chosen)"), GRADIENT))


if __name__ == "__main__":
    main()
