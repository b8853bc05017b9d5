#!/usr/bin/env python3
"""Draws the toolbar bitmaps toolbar160.bmp .. toolbar165.bmp: one 16 x 15 picture per button,
in the order of the buttons of the toolbar resource of the same id in app.rc, as 16-colour BMPs
on the button-face grey (which the toolbar maps to the system colour and masks, so disabled
buttons are drawn embossed). Run it from any folder: python3 resources/toolbar_pictures.py"""

import os
import struct

W, H = 16, 15

# The standard 16-colour palette; a picture names its colours by letter.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
    (128, 128, 128), (192, 192, 192), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
    (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
K, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL, GREY, FACE, RED, LIME, YELLOW, BLUE, MAGENTA, CYAN, WHITE = range(16)
LETTERS = {'k': K, 'm': MAROON, 'g': GREEN, 'o': OLIVE, 'n': NAVY, 'p': PURPLE, 't': TEAL, '#': GREY,
           '.': FACE, 'r': RED, 'l': LIME, 'y': YELLOW, 'b': BLUE, 'M': MAGENTA, 'c': CYAN, 'w': WHITE}


class Cell:
    def __init__(self):
        self.px = [[FACE] * W for _ in range(H)]

    def set(self, x, y, c):
        if 0 <= x < W and 0 <= y < H:
            self.px[y][x] = c

    def hline(self, x0, x1, y, c):
        for x in range(min(x0, x1), max(x0, x1) + 1):
            self.set(x, y, c)

    def vline(self, x, y0, y1, c):
        for y in range(min(y0, y1), max(y0, y1) + 1):
            self.set(x, y, c)

    def line(self, x0, y0, x1, y1, c):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.set(x0, y0, c)
            if x0 == x1 and y0 == y1:
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def rect(self, x0, y0, x1, y1, edge, fill=None):
        if fill is not None:
            for y in range(y0 + 1, y1):
                self.hline(x0 + 1, x1 - 1, y, fill)
        self.hline(x0, x1, y0, edge)
        self.hline(x0, x1, y1, edge)
        self.vline(x0, y0, y1, edge)
        self.vline(x1, y0, y1, edge)

    def dashed_rect(self, x0, y0, x1, y1, c):
        for x in range(x0, x1 + 1):
            if (x - x0) % 2 == 0:
                self.set(x, y0, c)
                self.set(x, y1, c)
        for y in range(y0, y1 + 1):
            if (y - y0) % 2 == 0:
                self.set(x0, y, c)
                self.set(x1, y, c)

    def ellipse(self, cx, cy, rx, ry, edge, fill=None):
        """Centre and radii in half pixels allowed (cx, cy may end in .5)."""
        inside = lambda x, y, r0, r1: ((x - cx) / r0) ** 2 + ((y - cy) / r1) ** 2 <= 1.0
        for y in range(H):
            for x in range(W):
                if not inside(x, y, rx + 0.5, ry + 0.5):
                    continue
                if rx > 1 and ry > 1 and inside(x, y, rx - 0.5, ry - 0.5):
                    if fill is not None:
                        self.set(x, y, fill)
                else:
                    self.set(x, y, edge)

    def polygon(self, points, edge, fill=None):
        if fill is not None:
            for y in range(H):
                xs = []
                for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]):
                    if (y0 <= y < y1) or (y1 <= y < y0):
                        xs.append(x0 + (y - y0) * (x1 - x0) / (y1 - y0))
                xs.sort()
                for a, b in zip(xs[0::2], xs[1::2]):
                    for x in range(int(a + 0.5), int(b + 0.5)):
                        self.set(x, y, fill)
        for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]):
            self.line(x0, y0, x1, y1, edge)

    def art(self, rows, x0=0, y0=0):
        """Rows of letters (see LETTERS); a space leaves the pixel as it is."""
        for dy, row in enumerate(rows):
            for dx, ch in enumerate(row):
                if ch != ' ':
                    self.set(x0 + dx, y0 + dy, LETTERS[ch])


# Small shapes several pictures share.

def page(c, x0=2, y0=0, x1=12, y1=14, fold=4):
    c.polygon([(x0, y0), (x1 - fold, y0), (x1, y0 + fold), (x1, y1), (x0, y1)], K, WHITE)
    c.line(x1 - fold, y0, x1 - fold, y0 + fold, K)
    c.line(x1 - fold, y0 + fold, x1, y0 + fold, K)


def magnifier(c, sign=None):
    c.ellipse(5.5, 5.5, 4, 4, K, WHITE)
    c.ellipse(5.5, 5.5, 3, 3, CYAN, WHITE)
    for i in range(4):
        c.set(9 + i, 9 + i, K)
        c.set(10 + i, 9 + i, K)
        c.set(9 + i, 10 + i, GREY)
    if sign in ('+', '-'):
        c.hline(3, 8, 5, K)
    if sign == '+':
        c.vline(5, 3, 8, K)


def pointer(c, x0=2, y0=1):
    c.art([
        "k",
        "kk",
        "kwk",
        "kwwk",
        "kwwwk",
        "kwwwwk",
        "kwwwwwk",
        "kwwwwwwk",
        "kwwwwkkkk",
        "kwkwwk",
        "kk kwwk",
        "k  kwwk",
        "    kwwk",
        "    kkk",
    ], x0, y0)


def mini_area(c, edge, fill):
    c.polygon([(2, 3), (8, 1), (13, 4), (12, 11), (6, 13), (2, 9)], edge, fill)


# The pictures, one function per command.

def file_new(c):
    page(c)


def file_open(c):
    c.polygon([(1, 4), (5, 4), (6, 5), (11, 5), (11, 13), (1, 13)], K, YELLOW)
    c.polygon([(3, 8), (15, 8), (12, 13), (1, 13)], K, OLIVE)
    c.line(11, 1, 14, 1, K)
    c.set(14, 2, K)
    c.set(13, 3, K)
    c.set(15, 3, K)


def file_save(c):
    c.rect(1, 1, 14, 14, K, NAVY)
    c.rect(3, 1, 12, 6, K, WHITE)
    c.hline(4, 11, 3, GREY)
    c.rect(4, 9, 11, 14, K, GREY)
    c.rect(5, 10, 7, 13, K, NAVY)


def edit_cut(c):
    c.line(5, 1, 9, 8, K)
    c.line(10, 1, 6, 8, K)
    c.ellipse(4.5, 11, 2, 2, NAVY, FACE)
    c.ellipse(10.5, 11, 2, 2, NAVY, FACE)


def edit_copy(c):
    page(c, 1, 0, 9, 10, 3)
    page(c, 6, 4, 14, 14, 3)
    for y in (8, 10, 12):
        c.hline(8, 12, y, GREY)


def edit_paste(c):
    c.rect(1, 2, 11, 14, K, OLIVE)
    c.rect(4, 1, 8, 3, K, GREY)
    page(c, 6, 5, 14, 14, 3)
    for y in (9, 11):
        c.hline(8, 12, y, GREY)


def properties(c):
    c.rect(1, 1, 14, 13, K, WHITE)
    c.rect(1, 1, 14, 3, K, NAVY)
    for y, fill in ((6, RED), (9, GREEN)):
        c.rect(3, y - 1, 5, y + 1, K, fill)
        c.hline(7, 12, y, K)


def preferences(c):
    c.rect(1, 1, 14, 13, K, WHITE)
    for y in (3, 8):
        c.rect(3, y, 6, y + 3, K, WHITE)
        c.hline(8, 12, y + 1, GREY)
        c.hline(8, 11, y + 2, GREY)
    c.line(3, 4, 4, 6, K)
    c.line(4, 6, 7, 1, K)


def select(c):
    pointer(c, 4, 0)


def block_select(c):
    c.dashed_rect(1, 1, 13, 10, K)
    pointer(c, 8, 6)


def draw_text(c):
    c.art([
        "     kkk",
        "     kkk",
        "    kk kk",
        "    kk kk",
        "   kk   kk",
        "   kk   kk",
        "  kkkkkkkkk",
        "  kk     kk",
        " kk       kk",
        " kk       kk",
        "kkkk     kkkk",
    ], 2, 2)


def draw_area(c):
    mini_area(c, K, GREEN)


def draw_curve(c):
    pts = [(1, 12), (4, 4), (8, 9), (11, 2), (14, 7)]
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        c.line(x0, y0, x1, y1, BLUE)
        c.line(x0, y0 + 1, x1, y1 + 1, BLUE)
    for x, y in pts:
        c.rect(x - 1, y - 1, x + 1, y + 1, K)


def draw_point(c):
    c.ellipse(7.5, 7, 3, 3, K, RED)
    c.hline(0, 3, 7, K)
    c.hline(12, 15, 7, K)
    c.vline(7, 0, 2, K)
    c.vline(8, 0, 2, K)
    c.vline(7, 12, 14, K)
    c.vline(8, 12, 14, K)


def draw_rectangle(c):
    c.rect(1, 3, 14, 12, K, WHITE)


def draw_rounded_rect(c):
    c.rect(1, 3, 14, 12, K, WHITE)
    for x, y in ((1, 3), (14, 3), (1, 12), (14, 12)):
        c.set(x, y, FACE)
    for x, y in ((2, 4), (13, 4), (2, 11), (13, 11)):
        c.set(x, y, K)


def draw_square(c):
    c.rect(2, 1, 13, 12, K, WHITE)


def draw_ellipse(c):
    c.ellipse(7.5, 7, 7, 4, K, WHITE)


def draw_circle(c):
    c.ellipse(7.5, 7, 6, 6, K, WHITE)


def base_map(c):
    mini_area(c, K, WHITE)
    c.line(2, 9, 8, 1, GREY)
    c.line(6, 13, 13, 4, GREY)


def hatch_map(c):
    mini_area(c, K, WHITE)
    for k in range(-12, 16, 3):
        for x in range(W):
            y = x + k
            if 0 <= y < H and c.px[y][x] == WHITE:
                c.set(x, y, RED)


def density_map(c):
    mini_area(c, K, WHITE)
    for x, y in ((4, 4), (7, 3), (10, 5), (5, 7), (8, 7), (11, 8), (4, 10), (7, 11), (9, 10)):
        c.set(x, y, K)
        c.set(x + 1, y, K)


def pie_map(c):
    c.ellipse(7.5, 7, 6, 6, K, YELLOW)
    c.polygon([(8, 7), (8, 1), (11, 2), (13, 4), (14, 7)], K, RED)
    c.polygon([(8, 7), (14, 7), (13, 10), (11, 12), (8, 13)], K, BLUE)
    c.ellipse(7.5, 7, 6, 6, K)


def bar_map(c):
    c.hline(1, 14, 13, K)
    for x0, top, fill in ((2, 6, RED), (6, 2, BLUE), (10, 8, GREEN)):
        c.rect(x0, top, x0 + 3, 13, K, fill)


def symbol_map(c):
    c.ellipse(4, 10, 2, 2, K, RED)
    c.ellipse(8.5, 8.5, 3, 3, K, RED)
    c.ellipse(11.5, 4, 2, 2, K, RED)


def prism_map(c):
    c.polygon([(1, 9), (7, 12), (14, 8), (8, 5)], K, GREY)
    c.polygon([(5, 9), (5, 3), (9, 1), (12, 3), (12, 8), (8, 10)], K, TEAL)
    c.line(5, 3, 8, 5, K)
    c.line(8, 5, 12, 3, K)
    c.line(8, 5, 8, 10, K)
    c.polygon([(5, 3), (9, 1), (12, 3), (8, 5)], K, CYAN)


def pin_map(c):
    c.ellipse(9, 4, 3, 3, K, RED)
    c.set(8, 3, WHITE)
    c.line(7, 7, 2, 13, K)
    c.line(8, 7, 3, 13, GREY)


def line_graph_map(c):
    c.vline(1, 1, 13, K)
    c.hline(1, 14, 13, K)
    pts = [(2, 10), (5, 6), (8, 8), (11, 3), (14, 5)]
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        c.line(x0, y0, x1, y1, RED)
        c.line(x0, y0 + 1, x1, y1 + 1, RED)


def flow_map(c):
    c.polygon([(1, 5), (9, 5), (9, 2), (14, 7), (9, 12), (9, 9), (1, 9)], K, BLUE)


def redraw(c):
    c.ellipse(7.5, 7.5, 5, 5, GREEN)
    c.ellipse(7.5, 7.5, 4, 4, GREEN)
    for y in range(0, 8):
        for x in range(8, 16):
            if c.px[y][x] == GREEN and x - 8 < 7 - y:
                c.set(x, y, FACE)
    c.polygon([(9, 0), (13, 3), (8, 5)], K, GREEN)


def rulers(c):
    c.rect(0, 1, 15, 5, K, YELLOW)
    c.rect(0, 1, 4, 14, K, YELLOW)
    for x in range(6, 15, 2):
        c.vline(x, 2, 3 if x % 4 else 4, K)
    for y in range(7, 14, 2):
        c.hline(1, 2 if y % 4 != 3 else 3, y, K)


def drawing_grid(c):
    for y in range(1, 15, 3):
        for x in range(1, 16, 3):
            c.set(x, y, K)
    c.rect(3, 3, 9, 9, BLUE)


def to_front(c):
    c.rect(1, 1, 9, 9, K, GREY)
    c.rect(6, 5, 14, 13, K, BLUE)


def to_back(c):
    c.rect(6, 5, 14, 13, K, GREY)
    c.rect(1, 1, 9, 9, K, BLUE)


def zoom_fit(c):
    c.rect(3, 3, 12, 11, K, WHITE)
    mini = [(5, 7), (7, 5), (10, 6), (9, 9), (6, 9)]
    c.polygon(mini, GREEN, GREEN)
    for x, y, dx, dy in ((0, 0, 1, 1), (15, 0, -1, 1), (0, 14, 1, -1), (15, 14, -1, -1)):
        c.set(x, y, K)
        c.set(x + dx, y, K)
        c.set(x, y + dy, K)
        c.set(x + dx, y + dy, K)


def zoom_in(c):
    magnifier(c, '+')


def zoom_out(c):
    magnifier(c, '-')


def zoom_rect(c):
    c.dashed_rect(0, 0, 8, 7, K)
    c.ellipse(8.5, 8.5, 3, 3, K, WHITE)
    c.line(11, 11, 14, 14, K)
    c.line(12, 11, 15, 14, K)


def pid_find(c):
    magnifier(c)
    c.art(["k k", "k k", "k k"], 4, 4)


def pid_edit(c):
    c.line(3, 12, 12, 3, K)
    c.line(4, 13, 13, 4, K)
    c.line(4, 12, 13, 3, YELLOW)
    c.set(2, 13, K)
    c.set(13, 2, RED)
    c.set(14, 3, RED)


def worksheet(c):
    c.rect(1, 1, 14, 13, K, WHITE)
    c.rect(1, 1, 14, 3, K, GREY)
    for x in (5, 10):
        c.vline(x, 1, 13, K)
    for y in (6, 9):
        c.hline(1, 14, y, K)


def load_data(c):
    c.rect(5, 3, 15, 14, K, WHITE)
    for x in (8, 12):
        c.vline(x, 3, 14, K)
    for y in (7, 10):
        c.hline(5, 15, y, K)
    c.polygon([(0, 3), (3, 3), (3, 0), (7, 4), (3, 8), (3, 5), (0, 5)], K, GREEN)


def select_by_pid(c):
    c.rect(1, 1, 14, 13, K, WHITE)
    for y in (3, 6, 9):
        c.rect(3, y, 5, y + 2, K, WHITE)
        c.hline(7, 12, y + 1, K)
    c.set(4, 4, K)
    c.set(4, 10, K)


TOOLBARS = {
    160: [file_new, file_open, file_save, edit_cut, edit_copy, edit_paste, properties, preferences],
    161: [select, block_select, draw_text, draw_area, draw_curve, draw_point, draw_rectangle, draw_rounded_rect,
          draw_square, draw_ellipse, draw_circle],
    162: [base_map, hatch_map, density_map, pie_map, bar_map, symbol_map, prism_map, pin_map, line_graph_map,
          flow_map],
    163: [redraw, rulers, drawing_grid, to_front, to_back, zoom_fit, zoom_in, zoom_out, zoom_rect],
    164: [pid_find, pid_edit],
    165: [worksheet, load_data, select_by_pid],
}


def bmp_bytes(cells):
    width = W * len(cells)
    stride = ((width + 1) // 2 + 3) & ~3
    rows = []
    for y in range(H - 1, -1, -1):
        pixels = [cell.px[y][x] for cell in cells for x in range(W)]
        if len(pixels) % 2:
            pixels.append(0)
        row = bytes((pixels[i] << 4) | pixels[i + 1] for i in range(0, len(pixels), 2))
        rows.append(row + b'\0' * (stride - len(row)))
    image = b''.join(rows)
    palette = b''.join(struct.pack('<BBBB', b, g, r, 0) for r, g, b in PALETTE)
    offset = 14 + 40 + len(palette)
    header = struct.pack('<2sIHHI', b'BM', offset + len(image), 0, 0, offset)
    info = struct.pack('<IiiHHIIiiII', 40, width, H, 1, 4, 0, len(image), 2835, 2835, 16, 0)
    return header + info + palette + image


def main():
    folder = os.path.dirname(os.path.abspath(__file__))
    for toolbar, pictures in TOOLBARS.items():
        cells = []
        for draw in pictures:
            cell = Cell()
            draw(cell)
            cells.append(cell)
        with open(os.path.join(folder, 'toolbar%d.bmp' % toolbar), 'wb') as f:
            f.write(bmp_bytes(cells))


if __name__ == '__main__':
    main()
