#!/usr/bin/env python3
"""Draws the start-up splash picture splash301.bmp (360 x 200, 8-bit with its own colour table):
a shaded map of regions in five classes, the program name and its version."""
import os
import struct

W, H = 360, 200
# Colour table: 0 white, 1 black, 2 frame blue, 3..7 the five classes, 8 sea.
PALETTE = [(255, 255, 255), (0, 0, 0), (24, 52, 110), (222, 235, 247), (158, 202, 225), (107, 174, 214),
           (49, 130, 189), (8, 81, 156), (236, 242, 248)]
FONT = {
    'O': ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    'R': ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    'E': ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    'L': ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    'I': ["01110", "00100", "00100", "00100", "00100", "00100", "01110"],
    'N': ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    'V': ["10001", "10001", "10001", "10001", "01010", "01010", "00100"],
    '4': ["00010", "00110", "01010", "10010", "11111", "00010", "00010"],
    '0': ["01110", "10001", "10011", "10101", "11001", "10001", "01110"],
    '2': ["01110", "10001", "00001", "00010", "00100", "01000", "11111"],
    '.': ["00000", "00000", "00000", "00000", "00000", "01100", "01100"],
    ' ': ["00000"] * 7,
}


def draw_text(pixels, text, x, y, scale, colour):
    for ch in text:
        glyph = FONT[ch]
        for gy, row in enumerate(glyph):
            for gx, bit in enumerate(row):
                if bit == '1':
                    for dy in range(scale):
                        for dx in range(scale):
                            pixels[y + gy * scale + dy][x + gx * scale + dx] = colour
        x += 6 * scale


def draw_map(pixels):
    # Regions of a 6 x 4 grid with wavy borders, shaded by a made-up value.
    left, top, cw, ch = 20, 20, 50, 30
    region = {}
    for y in range(top, top + 4 * ch):
        for x in range(left, left + 6 * cw):
            col = min(5, max(0, (x + (y // 9) % 3 * 3 - left) // cw))
            row = min(3, max(0, (y + (x // 11) % 3 * 2 - top) // ch))
            region[x, y] = col * 4 + row
            pixels[y][x] = 3 + (col * 3 + row * 2) % 5
    for (x, y), r in region.items():
        if region.get((x - 1, y), r) != r or region.get((x, y - 1), r) != r:
            pixels[y][x] = 2
    for x in range(left - 1, left + 6 * cw + 1):
        pixels[top - 1][x] = pixels[top + 4 * ch][x] = 1
    for y in range(top - 1, top + 4 * ch + 1):
        pixels[y][left - 1] = pixels[y][left + 6 * cw] = 1


def main():
    pixels = [[8] * W for _ in range(H)]
    for x in range(W):
        for y in (0, 1, H - 2, H - 1):
            pixels[y][x] = 2
    for y in range(H):
        for x in (0, 1, W - 2, W - 1):
            pixels[y][x] = 2
    draw_map(pixels)
    draw_text(pixels, "ORRELIN", 20, 152, 4, 2)
    draw_text(pixels, "V 4.02", 250, 166, 2, 1)
    stride = (W + 3) & ~3
    body = b''.join(bytes(pixels[y]) + b'\0' * (stride - W) for y in range(H - 1, -1, -1))
    table = b''.join(struct.pack('<BBBB', b, g, r, 0) for r, g, b in PALETTE)
    offset = 14 + 40 + len(table)
    header = struct.pack('<2sIHHI', b'BM', offset + len(body), 0, 0, offset)
    info = struct.pack('<IiiHHIIiiII', 40, W, H, 1, 8, 0, len(body), 2835, 2835, len(PALETTE), len(PALETTE))
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'splash301.bmp')
    with open(path, 'wb') as f:
        f.write(header + info + table + body)


if __name__ == '__main__':
    main()
