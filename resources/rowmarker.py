#!/usr/bin/env python3
"""Draws the row markers of the editable projection lists (two 8 x 8 cells, 24-bit BMP, white
transparent): rowmarker307.bmp holds a blank cell and a right-pointing triangle."""
import os
import struct

W, H = 8, 8
COLOURS = {'.': (255, 255, 255), 'k': (0, 0, 0)}
BLANK = ["........"] * 8
TRIANGLE = [
    "..k.....",
    "..kk....",
    "..kkk...",
    "..kkkk..",
    "..kkkk..",
    "..kkk...",
    "..kk....",
    "..k.....",
]


def write_bmp(path, cells):
    width = W * len(cells)
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in range(H - 1, -1, -1):
        row = b''.join(bytes(reversed(COLOURS[cell[y][x]])) for cell in cells for x in range(W))
        rows.append(row + b'\0' * (stride - len(row)))
    pixels = b''.join(rows)
    header = struct.pack('<2sIHHI', b'BM', 54 + len(pixels), 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, width, H, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(path, 'wb') as f:
        f.write(header + info + pixels)


here = os.path.dirname(os.path.abspath(__file__))
write_bmp(os.path.join(here, 'rowmarker307.bmp'), [BLANK, TRIANGLE])
