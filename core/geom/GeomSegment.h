// Segment and polyline tests: intersections, point-on-segment classification, distances,
// nearest elements, lengths and directions. Lines count as parallel, and intersections snap
// to end points, within an absolute 1e-6.
#pragma once

#include <windows.h>

#include "libs/zvgeom/GeomRecords.h"

// ClassifyPointOnSegment results.
enum {
    SEG_OFF_LINE = 0,
    SEG_BEYOND_A = 1,
    SEG_ON_SEGMENT = 2,
    SEG_BEYOND_B = 3
};

// FALSE, out untouched, when the lines are parallel; else the intersection of the two lines.
BOOL LineIntersection(const tagGPOINT& a1, const tagGPOINT& a2, const tagGPOINT& b1,
                      const tagGPOINT& b2, tagGPOINT* out);
// Off the line means farther than about one coordinate unit; a zero-length segment has no line.
int ClassifyPointOnSegment(const tagGPOINT& a, const tagGPOINT& b, const tagGPOINT& p);
BOOL IsWithinSegmentExtent(const tagGPOINT& a, const tagGPOINT& b, const tagGPOINT& p);
// Touching at an end counts; out holds the lines' intersection whenever they are not parallel.
BOOL SegmentsIntersect(const tagGPOINT& a1, const tagGPOINT& a2, const tagGPOINT& b1,
                       const tagGPOINT& b2, tagGPOINT* out);
// SegmentsIntersect that also accepts overlapping parallel segments (out = a2 or b2 then).
BOOL SegmentIntersectionInclusive(const tagGPOINT& a1, const tagGPOINT& a2, const tagGPOINT& b1,
                                  const tagGPOINT& b2, tagGPOINT* out);
// Parallel, and b1 or b2 within the extent of a1-a2; collinearity is not tested.
BOOL SegmentsOverlapParallel(const tagGPOINT& a1, const tagGPOINT& a2, const tagGPOINT& b1,
                             const tagGPOINT& b2);
// Proper crossing with a half-open rule: an end point on the other line counts on one side only.
BOOL SegmentsCrossHalfOpen(const tagGPOINT& a1, const tagGPOINT& a2, const tagGPOINT& b1,
                           const tagGPOINT& b2);
BOOL SegmentCrossesRectBorder(const tagGRECT* r, const tagGPOINT& a, const tagGPOINT& b);

double PointDistanceSquared(const POINT* a, const POINT* b);
double GPointDistanceSquared(const tagGPOINT* a, const tagGPOINT* b);
double PointSegmentDistanceSquared(const tagGPOINT& p, const tagGPOINT& a, const tagGPOINT& b);
double IntPointSegmentDistanceSquared(const POINT& p, const POINT& a, const POINT& b);
void ClosestPointOnSegment(const tagGPOINT& p, const tagGPOINT& a, const tagGPOINT& b,
                           tagGPOINT* out);
void ClosestIntPointOnSegment(const POINT& p, const POINT& a, const POINT& b, POINT* out);
// 0 inside or on the rectangle.
double PointRectDistanceSquared(const POINT* p, const RECT* r);
// The first of equally near segments wins; fewer than two points give 0 and 1e300.
int FindNearestSegment(const tagGPOINT* line, int n, const tagGPOINT* p, double* dist2);
int FindNearestIntSegment(const POINT* line, int n, const POINT* p, int* dist2);
int FindNearestIntVertex(const POINT* pts, int n, const POINT* p);

double GetPolylineLength(const tagGPOINT* pts, int n);
int IntVectorLength(int dx, int dy);
// [0, 2 pi), counter-clockwise as seen on the y-down page; the zero vector gives 3 pi / 2.
double GetVectorAngle(double dx, double dy);
// A measure in [0, 4) growing with the angle from +x toward +y, without trigonometry.
double GetPseudoAngle(int x1, int y1, int x2, int y2);
// out = b moved by d perpendicular to a-b (left of a->b in a y-up frame for d > 0).
// FALSE, out untouched, when a equals b.
BOOL PerpendicularOffsetPoint(const tagGPOINT& a, const tagGPOINT& b, double d, tagGPOINT* out);
