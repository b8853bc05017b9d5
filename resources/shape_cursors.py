#!/usr/bin/env python3
"""Writes the cursors of the shape tool and the break-curve tool: a cross-hair with the hot spot
at its centre and a small picture of what the tool draws at the lower right."""
import math
import os
import struct

SIZE = 32
HOT = 8   # the cross-hair's centre


def shape_pixels(kind):
    """Black pixels of the small picture in the box 14..29 x 14..29."""
    pts = set()
    lo, hi = 14, 29
    if kind in ("rect", "square", "roundrect"):
        bottom = hi if kind != "rect" else 25
        r = 3 if kind == "roundrect" else 0
        for x in range(lo + r, hi - r + 1):
            pts.add((x, lo))
            pts.add((x, bottom))
        for y in range(lo + r, bottom - r + 1):
            pts.add((lo, y))
            pts.add((hi, y))
        if r:
            for cx, cy, sx, sy in ((lo + r, lo + r, -1, -1), (hi - r, lo + r, 1, -1),
                                   (lo + r, bottom - r, -1, 1), (hi - r, bottom - r, 1, 1)):
                for a in range(0, 91, 10):
                    t = math.radians(a)
                    pts.add((round(cx + sx * r * math.cos(t)), round(cy + sy * r * math.sin(t))))
    elif kind in ("ellipse", "circle"):
        cx, cy = (lo + hi) / 2, (lo + hi) / 2 if kind == "circle" else 21.5
        rx, ry = (hi - lo) / 2, (hi - lo) / 2 if kind == "circle" else 5
        for a in range(0, 360, 3):
            t = math.radians(a)
            pts.add((round(cx + rx * math.cos(t)), round(cy + ry * math.sin(t))))
    elif kind == "break":
        # A line with a gap in its middle.
        for x in range(lo, hi + 1):
            if not 20 <= x <= 23:
                pts.add((x, x - lo + lo))
    return pts


def cursor(kind):
    return cursor_from_pixels(shape_pixels(kind))


def cursor_from_pixels(black):
    """A cross-hair cursor with the given black pixels added."""
    black = set(black)
    for d in range(-7, 8):
        if abs(d) > 1:
            black.add((HOT + d, HOT))
            black.add((HOT, HOT + d))
    xor_rows, and_rows = [], []
    for y in range(SIZE - 1, -1, -1):   # bottom-up
        xor_bits = 0
        and_bits = 0
        for x in range(SIZE):
            opaque = (x, y) in black
            and_bits = (and_bits << 1) | (0 if opaque else 1)
            xor_bits <<= 1
        xor_rows.append(struct.pack(">I", xor_bits))
        and_rows.append(struct.pack(">I", and_bits))
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, 2 * SIZE, 1, 1, 0, 0, 0, 0, 2, 0)
    palette = struct.pack("<II", 0x000000, 0xFFFFFF)
    image = header + palette + b"".join(xor_rows) + b"".join(and_rows)
    directory = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, HOT, HOT, len(image), 6 + 16)
    return directory + entry + image


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for kind, name in (("rect", "rectangle.cur"), ("roundrect", "roundrect.cur"), ("ellipse", "ellipse.cur"),
                       ("circle", "circle.cur"), ("square", "square.cur"), ("break", "breakcurve.cur")):
        with open(os.path.join(here, name), "wb") as f:
            f.write(cursor(kind))


if __name__ == "__main__":
    main()
