#!/usr/bin/env python3
"""Draws the file-name edit's button pictures (16 x 15 cells, 24-bit BMP): fileedit305.bmp holds
File Info and Open File, fileedit308.bmp Open File alone. Run it after changing a picture."""
import os
import struct

W, H = 16, 15
GREY = (192, 192, 192)   # the toolbar maps it to the button face
BLACK, WHITE, BLUE = (0, 0, 0), (255, 255, 255), (0, 0, 160)
YELLOW, DARK = (255, 224, 96), (128, 96, 0)

# One character per pixel: . face, k black, w white, b blue, y yellow, d dark yellow.
FILE_INFO = [
    "................",
    "...kkkkkkk......",
    "...kwwwwwkk.....",
    "...kwwwwwkwk....",
    "...kwwbwwkkkk...",
    "...kwwwwwwwwk...",
    "...kwwbbwwwwk...",
    "...kwwwbwwwwk...",
    "...kwwwbwwwwk...",
    "...kwwwbwwwwk...",
    "...kwwbbbwwwk...",
    "...kwwwwwwwwk...",
    "...kkkkkkkkkk...",
    "................",
    "................",
]
OPEN_FILE = [
    "................",
    "................",
    "..ddddd.........",
    ".dyyyyyd........",
    ".dyyyyyyddddddd.",
    ".dyyyyyyyyyyyyd.",
    ".dyydddddddddddd",
    ".dyydyyyyyyyyyyd",
    ".dydyyyyyyyyyyd.",
    ".dydyyyyyyyyyyd.",
    ".ddyyyyyyyyyyd..",
    ".ddyyyyyyyyyyd..",
    ".ddddddddddddd..",
    "................",
    "................",
]
COLOURS = {'.': GREY, 'k': BLACK, 'w': WHITE, 'b': BLUE, 'y': YELLOW, 'd': DARK}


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
write_bmp(os.path.join(here, 'fileedit305.bmp'), [FILE_INFO, OPEN_FILE])
write_bmp(os.path.join(here, 'fileedit308.bmp'), [OPEN_FILE])
