// Ellipses, rounded rectangles and cubic Bezier lists turned into polygons, and their point tests.
// Rectangles are in page orientation. A Bezier list holds 3k + 1 points: a start point, then
// two control points and an end point per segment.
#pragma once

#include <windows.h>

#include "libs/zvgeom/GeomRecords.h"

// The ellipse inscribed in r as four Bezier segments, flattened: 65 points from (left, cy)
// clockwise on the page back to (left, cy), or 0 on failure. The caller frees *out with MemFree.
int EllipseToBezier(const tagGRECT* r, tagGPOINT** out);
// 1 + 16 k points in a new block freed with MemFree; 0 (reported) when the vertex limit would be
// exceeded or memory is short. A list whose length is not 3k + 1 is an internal error (thrown).
int FlattenBezier(const tagGPOINT* pts, int n, tagGPOINT** out);
// Appends the 2^depth points of one segment after c0 (c0 itself not included) and advances *cursor.
void SubdivideBezier(tagGPOINT** cursor, const tagGPOINT& c0, const tagGPOINT& c1,
                     const tagGPOINT& c2, const tagGPOINT& c3, int depth);
// The closed 69-point outline in a new block freed with MemFree; radii are clamped in place
// to half the width and height.
int RoundRectToPolygon(const tagGRECT* r, tagGPOINT* radii, tagGPOINT** out);
// 4n + 1 points (n per quarter) from (right, cy) through (cx, bottom), (left, cy) and (cx, top);
// nothing for n <= 0.
void GetEllipsePolygon(const tagGRECT* r, int n, tagGPOINT* out);
// p is relative to the rectangle's top-left corner; FALSE for zero width or height.
BOOL IntPointInEllipse(const POINT* p, const RECT* r);
// Inclusive and strict hit tests of a rounded rectangle; radii are not clamped here.
BOOL PointInRoundRect(const tagGRECT* r, tagGPOINT radii, const tagGPOINT* p);
BOOL PointInRoundRectStrict(const tagGRECT* r, tagGPOINT radii, const tagGPOINT* p);
