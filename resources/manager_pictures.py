#!/usr/bin/env python3
"""Draws the pictures of the manager bars (24-bit BMPs, white transparent unless noted):
layericons148.bmp, twenty 16 x 16 map-kind icons (base, hatch, density, pie, bar, symbol, prism,
pin, line graph, flow), first in colour for the active layer, then in grey for the others;
visibility314.bmp, two 8 x 11 marks (hidden: an empty box, visible: a ticked box);
objecttypes302.bmp, fifteen 16 x 16 object-type icons on teal (0x808000) for the type codes 0-14;
dragrow.cur, the arrow with a small row below it that drags rows."""
import math
import os
import struct

WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
TEAL = (0, 128, 128)


def write_bmp(path, cells, w, h):
    width = w * len(cells)
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in range(h - 1, -1, -1):
        row = b''.join(bytes(reversed(cell[y][x])) for cell in cells for x in range(w))
        rows.append(row + b'\0' * (stride - len(row)))
    pixels = b''.join(rows)
    header = struct.pack('<2sIHHI', b'BM', 54 + len(pixels), 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, width, h, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(path, 'wb') as f:
        f.write(header + info + pixels)


def canvas(w, h, bg):
    return [[bg] * w for _ in range(h)]


def put(c, x, y, colour):
    if 0 <= y < len(c) and 0 <= x < len(c[0]):
        c[y][x] = colour


def rect(c, x0, y0, x1, y1, colour, fill=None):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            if fill is not None and x0 < x < x1 and y0 < y < y1:
                put(c, x, y, fill)
            elif x in (x0, x1) or y in (y0, y1):
                put(c, x, y, colour)


def line(c, a, b, colour):
    (x0, y0), (x1, y1) = a, b
    n = max(abs(x1 - x0), abs(y1 - y0), 1)
    for t in range(n + 1):
        put(c, round(x0 + (x1 - x0) * t / n), round(y0 + (y1 - y0) * t / n), colour)


def disc(c, cx, cy, r, colour):
    for y in range(16):
        for x in range(16):
            if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                put(c, x, y, colour)


def map_kind_icon(kind, grey):
    def col(rgb):
        if not grey:
            return rgb
        v = (rgb[0] * 3 + rgb[1] * 6 + rgb[2]) // 10
        v = 96 + v * 128 // 255
        return (v, v, v)
    c = canvas(16, 16, WHITE)
    frame = col((0, 0, 128))
    rect(c, 1, 2, 14, 13, frame, col((255, 255, 224)))
    if kind == 0:      # base map: an outline
        line(c, (3, 10), (6, 4), col((0, 128, 0)))
        line(c, (6, 4), (12, 6), col((0, 128, 0)))
        line(c, (12, 6), (10, 11), col((0, 128, 0)))
        line(c, (10, 11), (3, 10), col((0, 128, 0)))
    elif kind == 1:    # hatch: filled bands
        for x in range(2, 14):
            for y in range(3, 13):
                if (x + y) % 3 == 0:
                    put(c, x, y, col((192, 0, 0)))
    elif kind == 2:    # dot density
        for (x, y) in ((3, 4), (6, 9), (9, 5), (12, 10), (4, 11), (11, 4), (8, 8)):
            put(c, x, y, col((0, 0, 0)))
            put(c, x + 1, y, col((0, 0, 0)))
    elif kind == 3:    # pie
        disc(c, 7.5, 7.5, 4.5, col((0, 0, 192)))
        for y in range(3, 8):
            for x in range(8, 13):
                if (x - 7.5) ** 2 + (y - 7.5) ** 2 <= 20:
                    put(c, x, y, col((255, 192, 0)))
    elif kind == 4:    # bar
        for i, hgt in enumerate((5, 8, 3)):
            rect(c, 3 + 4 * i, 12 - hgt, 5 + 4 * i, 12, col((0, 96, 0)), col((0, 192, 0)))
    elif kind == 5:    # symbol: graduated circles
        disc(c, 5, 9, 2, col((128, 0, 128)))
        disc(c, 10, 7, 3, col((128, 0, 128)))
    elif kind == 6:    # prism: a block in depth
        rect(c, 4, 6, 10, 12, col((0, 0, 0)), col((128, 128, 255)))
        line(c, (4, 6), (7, 3), col((0, 0, 0)))
        line(c, (10, 6), (13, 3), col((0, 0, 0)))
        line(c, (7, 3), (13, 3), col((0, 0, 0)))
        line(c, (13, 3), (13, 9), col((0, 0, 0)))
        line(c, (10, 12), (13, 9), col((0, 0, 0)))
    elif kind == 7:    # pin
        disc(c, 8, 5, 2, col((255, 0, 0)))
        line(c, (8, 7), (8, 12), col((0, 0, 0)))
    elif kind == 8:    # line graph
        line(c, (3, 11), (6, 6), col((192, 0, 0)))
        line(c, (6, 6), (9, 9), col((192, 0, 0)))
        line(c, (9, 9), (12, 4), col((192, 0, 0)))
    elif kind == 9:    # flow: arrows
        line(c, (3, 8), (12, 8), col((0, 0, 192)))
        line(c, (12, 8), (9, 5), col((0, 0, 192)))
        line(c, (12, 8), (9, 11), col((0, 0, 192)))
        line(c, (3, 9), (11, 9), col((0, 0, 192)))
    return c


def visibility_marks():
    hidden = canvas(8, 11, WHITE)
    rect(hidden, 0, 1, 7, 8, (128, 128, 128))
    shown = canvas(8, 11, WHITE)
    rect(shown, 0, 1, 7, 8, (0, 0, 0))
    for a, b in (((1, 4), (3, 6)), ((3, 6), (6, 2))):
        line(shown, a, b, (0, 0, 0))
    line(shown, (1, 5), (3, 7), (0, 0, 0))
    return [hidden, shown]


def object_type_icon(code):
    c = canvas(16, 16, TEAL)
    ink = BLACK
    if code == 0:      # area
        for y in range(4, 13):
            for x in range(3, 14):
                if abs(x - 8) + abs(y - 8) <= 5:
                    put(c, x, y, (0, 160, 0))
    elif code == 1:    # curve
        for x in range(2, 15):
            put(c, x, round(8 + 4 * math.sin((x - 2) / 2.0)), ink)
    elif code == 2:    # point
        disc(c, 7.5, 7.5, 2.5, ink)
    elif code in (3, 10, 11):   # text, PID label, SID label
        line(c, (4, 12), (8, 3), ink)
        line(c, (8, 3), (12, 12), ink)
        line(c, (6, 9), (10, 9), ink)
        if code != 3:
            rect(c, 1, 1, 14, 14, (255, 255, 0) if code == 10 else (255, 255, 255))
    elif code == 4:    # rectangle
        rect(c, 2, 4, 13, 11, ink)
    elif code == 5:    # rounded rectangle
        rect(c, 2, 4, 13, 11, ink)
        for p in ((2, 4), (13, 4), (2, 11), (13, 11)):
            put(c, p[0], p[1], TEAL)
    elif code == 6:    # square
        rect(c, 3, 3, 12, 12, ink)
    elif code in (7, 8):   # ellipse, circle
        ry = 4 if code == 7 else 5.5
        for t in range(0, 360, 4):
            put(c, round(7.5 + 6 * math.cos(math.radians(t))), round(7.5 + ry * math.sin(math.radians(t))), ink)
    elif code == 9:    # legend
        rect(c, 2, 2, 13, 13, ink, WHITE)
        rect(c, 4, 4, 6, 6, ink, (255, 0, 0))
        rect(c, 4, 9, 6, 11, ink, (0, 0, 255))
        line(c, (8, 5), (11, 5), ink)
        line(c, (8, 10), (11, 10), ink)
    elif code == 12:   # bitmap
        rect(c, 2, 3, 13, 12, ink, (0, 192, 255))
        disc(c, 10, 6, 1.5, (255, 255, 0))
    elif code == 13:   # metafile
        rect(c, 3, 2, 12, 13, ink, WHITE)
        line(c, (5, 10), (10, 5), (192, 0, 0))
    elif code == 14:   # scale bar
        rect(c, 1, 7, 14, 9, ink, WHITE)
        rect(c, 1, 7, 7, 9, ink, ink)
    return c


def drag_cursor():
    size, hot = 32, 0
    black, white = set(), set()
    arrow = [(0, y) for y in range(12)] + [(x, x) for x in range(8)] + [(x, 11 - x // 2) for x in range(5)]
    for y in range(12):
        for x in range(0, min(y, 7) + 1):
            white.add((x, y))
    for p in arrow:
        black.add(p)
    for x in range(5, 21):
        for y in range(15, 22):
            (black if x in (5, 20) or y in (15, 21) else white).add((x, y))
    xor_rows, and_rows = [], []
    for y in range(size - 1, -1, -1):
        xor_bits = and_bits = 0
        for x in range(size):
            opaque = (x, y) in black or (x, y) in white
            and_bits = (and_bits << 1) | (0 if opaque else 1)
            xor_bits = (xor_bits << 1) | (1 if (x, y) in white and (x, y) not in black else 0)
        xor_rows.append(struct.pack('>I', xor_bits))
        and_rows.append(struct.pack('>I', and_bits))
    header = struct.pack('<IiiHHIIiiII', 40, size, 2 * size, 1, 1, 0, 0, 0, 0, 2, 0)
    palette = struct.pack('<II', 0x000000, 0xFFFFFF)
    image = header + palette + b''.join(xor_rows) + b''.join(and_rows)
    directory = struct.pack('<HHH', 0, 2, 1)
    entry = struct.pack('<BBBBHHII', size, size, 0, 0, hot, hot, len(image), 6 + 16)
    return directory + entry + image


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    icons = [map_kind_icon(k, False) for k in range(10)] + [map_kind_icon(k, True) for k in range(10)]
    write_bmp(os.path.join(here, 'layericons148.bmp'), icons, 16, 16)
    write_bmp(os.path.join(here, 'visibility314.bmp'), visibility_marks(), 8, 11)
    write_bmp(os.path.join(here, 'objecttypes302.bmp'), [object_type_icon(n) for n in range(15)], 16, 16)
    with open(os.path.join(here, 'dragrow.cur'), 'wb') as f:
        f.write(drag_cursor())


if __name__ == '__main__':
    main()
