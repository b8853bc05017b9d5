#!/usr/bin/env python3
"""Writes the cursors of the drawing, measuring, block-select, rotation and digitizing tools: the cross-hair
of the shape cursors with a small picture of the tool at the lower right."""
import math
import os

from shape_cursors import cursor_from_pixels

LO, HI = 14, 29


def line(a, b):
    (x0, y0), (x1, y1) = a, b
    n = max(abs(x1 - x0), abs(y1 - y0), 1)
    return {(round(x0 + (x1 - x0) * t / n), round(y0 + (y1 - y0) * t / n)) for t in range(n + 1)}


def polyline(points):
    out = set()
    for a, b in zip(points, points[1:]):
        out |= line(a, b)
    return out


def picture(kind):
    if kind == "area":
        return polyline([(15, 27), (18, 15), (28, 18), (26, 28), (15, 27)])
    if kind == "curve":
        return polyline([(15, 28), (18, 18), (23, 24), (28, 15)])
    if kind == "point":
        return {(x, y) for x in range(19, 25) for y in range(19, 25)
                if (x - 21.5) ** 2 + (y - 21.5) ** 2 <= 9}
    if kind == "text":
        return polyline([(15, 28), (21, 15), (27, 28)]) | line((18, 23), (24, 23))
    if kind == "measure":
        pts = line((15, 22), (29, 22))
        for x in range(15, 30, 3):
            pts |= line((x, 19), (x, 22))
        return pts
    if kind == "freehand":
        return {(round(15 + t), round(22 + 5 * math.sin(t / 2.3))) for t in range(15)}
    if kind in ("reshape", "reshape-insert"):
        # A vertex handle on a bent line; the insert cursor adds a plus beside it.
        pts = polyline([(15, 28), (21, 21), (28, 25)])
        pts |= {(x, y) for x in range(19, 24) for y in (19, 23)} | {(x, y) for y in range(19, 24) for x in (19, 23)}
        if kind == "reshape-insert":
            pts |= line((25, 16), (29, 16)) | line((27, 14), (27, 18))
        return pts
    if kind == "block":
        return {(x, y) for x in range(LO, HI + 1) for y in (LO, HI) if x % 3 != 2} | \
               {(x, y) for y in range(LO, HI + 1) for x in (LO, HI) if y % 3 != 2}
    if kind == "rotate":
        pts = {(round(22 + 6 * math.cos(math.radians(a))), round(22 - 6 * math.sin(math.radians(a))))
               for a in range(30, 330, 6)}
        return pts | line((27, 19), (28, 15)) | line((27, 19), (24, 17))
    if kind == "digitize":
        # A ring around a dot: the position a click records.
        ring = {(round(22 + 6 * math.cos(math.radians(a))), round(22 - 6 * math.sin(math.radians(a))))
                for a in range(0, 360, 6)}
        return ring | {(x, y) for x in range(21, 24) for y in range(21, 24)}
    raise ValueError(kind)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for kind, name in (("area", "area.cur"), ("curve", "curve.cur"), ("point", "point.cur"), ("text", "text.cur"),
                       ("measure", "measure.cur"), ("freehand", "freehand.cur"), ("block", "blockselect.cur"),
                       ("rotate", "rotate.cur"), ("reshape", "reshape.cur"), ("reshape-insert", "reshapeins.cur"),
                       ("digitize", "digitize.cur")):
        with open(os.path.join(here, name), "wb") as f:
            f.write(cursor_from_pixels(picture(kind)))


if __name__ == "__main__":
    main()
