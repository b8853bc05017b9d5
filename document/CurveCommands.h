// Breaking the selected curve of the current layer at a point, and joining all its selected
// curves into one by linking nearest free ends.
#pragma once
#include <afx.h>
#include "core/geom/geometry.h"

class DL_Curve;

// Commands.
const UINT ID_CONNECT_CURVES = 1110;
const UINT ID_BREAK_CURVE = 1115;
// Undo names.
const UINT IDS_UNDO_CONNECT = 7325;
const UINT IDS_UNDO_BREAK_CURVE = 7367;

// The work record of a join, one per selected curve.
struct CurveEndLink
{
    DL_Curve* curve;
    tagGPOINT first;   // first and last vertex on the page
    tagGPOINT last;
    // -1 free, else the partner's record index; CURVE_END_LAST when it is the partner's last vertex.
    INT32 startLink;
    INT32 endLink;
};
const INT32 CURVE_END_LAST = 0x8000;

// Splits the single selected curve at the point of its line nearest to `at` (page units) into
// two curves; FALSE, nothing changed, without exactly one selected curve or at an end.
BOOL BreakCurve(const tagGPOINT* at);
// Joins the selected curves into one in an undo record of its own; FALSE (5039) when together they
// reach the vertex limit. Fewer than two: TRUE, nothing done.
BOOL ConnectSelectedCurves();
// Links the nearest pair of free ends that closes no loop; FALSE when none is left.
BOOL LinkNearestCurveEnds(CurveEndLink* records, int count);
// Whether following the links from end b (an index with CURVE_END_LAST for the last vertex)
// through the curves arrives at the other end of a's curve.
BOOL CurveChainReaches(const CurveEndLink* records, int a, int b);
