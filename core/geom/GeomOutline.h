// Outlines of the rectangle-based shapes sampled as polygons: quarter arcs of a rounded
// rectangle and the whole ellipse, at fixed point counts.
#pragma once

#include <windows.h>

#include "libs/zvgeom/GeomRecords.h"

// Points per quarter arc of a rounded rectangle, and of a whole ellipse outline.
const int OUTLINE_ARC_POINTS = 15;
const int OUTLINE_ELLIPSE_POINTS = 60;

// n points of the elliptical arc about centre with radii (rx, ry), from angle a0 to a1 (radians,
// y downwards on the page), both ends included for n >= 2.
void SampleEllipticArc(const tagGPOINT& centre, double rx, double ry, double a0, double a1, int n, tagGPOINT* out);
// Four arcs of OUTLINE_ARC_POINTS: top-left, bottom-left, bottom-right, top-right, counter-clockwise
// on the page; the radius is clamped to half the width and height. out holds 4 x 15 points.
void RoundRectOutline(const tagGRECT& r, double radius, tagGPOINT* out);
// OUTLINE_ELLIPSE_POINTS points from (right, middle) counter-clockwise on the page, the start not
// repeated.
void EllipseOutline(const tagGRECT& r, tagGPOINT* out);
