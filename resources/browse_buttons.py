#!/usr/bin/env python3
"""Draws the Browse Database dialog's button pictures (16 x 15, 24-bit BMP): browse310.bmp
First, browse311.bmp Last, browse312.bmp Next, browse313.bmp Previous. Run it after changing
a picture."""
import os
import struct

W, H = 16, 15
GREY, BLACK = (192, 192, 192), (0, 0, 0)

# k black, . button face. Next is drawn; the others are its mirror and the bar variants.
NEXT = [
    "................",
    "................",
    "................",
    "......k.........",
    "......kk........",
    "......kkk.......",
    "......kkkk......",
    "......kkkkk.....",
    "......kkkk......",
    "......kkk.......",
    "......kk........",
    "......k.........",
    "................",
    "................",
    "................",
]


def with_bar(rows, column):
    out = []
    for i, row in enumerate(rows):
        r = list(row)
        if 3 <= i <= 11:
            r[column] = "k"
            r[column + 1] = "k"
        out.append("".join(r))
    return out


def mirror(rows):
    return [row[::-1] for row in rows]


def write_bmp(path, rows):
    stride = (W * 3 + 3) & ~3
    pixels = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for ch in row:
            r, g, b = BLACK if ch == "k" else GREY
            line += bytes((b, g, r))
        line += b"\0" * (stride - len(line))
        pixels += line
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + pixels)


here = os.path.dirname(os.path.abspath(__file__))
last = with_bar(NEXT, 11)
pictures = {310: mirror(last), 311: last, 312: NEXT, 313: mirror(NEXT)}
for number, rows in pictures.items():
    write_bmp(os.path.join(here, "browse%d.bmp" % number), rows)
