// The offset of closed rings that buffer zones are made of: every edge moved sideways by the
// width, left turns joined by arcs, right turns by one mitre point, then the points not at the
// buffer distance from the source pruned and small loops cut away.
#pragma once
#include <windows.h>
#include <vector>
#include "libs/zvgeom/GeomRecords.h"

typedef std::vector<tagGPOINT> RingPoints;

// Offsets a closed ring (last vertex equal to the first, no repeated vertices) by d to the right
// of its direction of travel, appending the new ring to out. The number of points appended; 0
// when an arc cannot be made (the points of that ring are then taken off out again).
int OffsetRing(const tagGPOINT* ring, int n, double d, RingPoints& out);
// count points of the circle of radius |d| about centre from `from` to `to`, counter-clockwise,
// between copies of the two ends (repeats left out). FALSE when the arc cannot be made.
BOOL AppendJoinArc(const tagGPOINT* from, const tagGPOINT* to, const tagGPOINT* centre, double d, int count,
                   RingPoints& out);
// Keeps of the ring from ringStart only the points lying at d (within 1 per cent) from the
// source's outline, then cuts its loops; a ring left with fewer than 4 points is removed.
BOOL PruneOffsetRing(const tagGPOINT* source, int sourceCount, double d, RingPoints& out, int ringStart);
void RemoveRingLoops(RingPoints& out, int ringStart);
// Whether two non-adjacent segments among the points from..to cross.
BOOL RingHasSelfCrossing(const tagGPOINT* points, int from, int to);
// The union of the rings through the polygon library, from the last ring back to the first.
// FALSE when the library fails or the result holds no contour or fewer than 4 vertices.
BOOL UnionOfRings(const tagGPOINT* points, int n, const UINT* counts, int rings, RingPoints& outPoints,
                  std::vector<UINT>& outCounts);
