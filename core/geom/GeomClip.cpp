/*
 * Clips lines and polygons to a rectangle by two separate methods. Segments are cut with outcodes,
 * and ClipPolyline joins the surviving pieces into runs. Polygons go point by point through a
 * linked chain of edge stages, each holding its own ring state, until the last stage calls the
 * callback. ClipPolygon and Emit share two globals to remember the first delivered point, and
 * Close must follow the last point so that the closing edge is clipped as well.
 */
#include "GeomClip.h"

#include <memory>
#include <new>
#include <utility>

#include "GeomRect.h"
#include "core/services/Memory.h"
#include "core/services/error.h"

namespace {

// The first point the pipeline delivered for the current ring, to close it with.
BYTE g_captureFirst;
tagGPOINT g_firstOutput;

enum {
    // One bit per side: a bit set at both ends of a segment means it lies wholly beyond that side.
    OUT_LEFT = 1,
    OUT_RIGHT = 2,
    OUT_BELOW = 4,
    OUT_ABOVE = 8
};

int OutCode(const tagGPOINT& p, const tagGRECT& r)
{
    int code = 0;
    if (p.x < r.left)
        code |= OUT_LEFT;
    else if (p.x > r.right)
        code |= OUT_RIGHT;
    if (p.y < r.bottom)
        code |= OUT_BELOW;
    else if (p.y > r.top)
        code |= OUT_ABOVE;
    return code;
}

// Moves p, outside by code, onto the first boundary of its code along the line to q.
void MoveOntoBoundary(tagGPOINT& p, const tagGPOINT& q, int code, const tagGRECT& r)
{
    // The caller has ruled out a shared bit, so q is not beyond the same side and the divisor is
    // not zero. With the left side at 0, p (-5,-5) and q (5,15) give y = 2 * (0 - 5) + 15 = 5.
    if (code & (OUT_LEFT | OUT_RIGHT)) {
        const double x = (code & OUT_LEFT) ? r.left : r.right;
        p.y = (p.y - q.y) / (p.x - q.x) * (x - q.x) + q.y;
        p.x = x;
    } else {
        const double y = (code & OUT_BELOW) ? r.bottom : r.top;
        p.x = (p.x - q.x) / (p.y - q.y) * (y - q.y) + q.x;
        p.y = y;
    }
}

} // namespace

ClipStage::ClipStage() : next(NULL), seen(0), firstInside(0), previousInside(0) {}

ClipStage::~ClipStage()
{
    delete next;
}

BOOL ClipStage::AddPoint(const tagGPOINT& p, ClipPointCallback callback)
{
    const BYTE inside = IsInside(p) ? 1 : 0;
    if (!seen) {
        seen = 1;
        first = p;
        firstInside = inside;
    } else if (previousInside != inside) {
        // The crossing goes out before p itself, which keeps the output in ring order.
        tagGPOINT x;
        Intersect(previous, p, &x);
        if (!Emit(x, callback))
            return FALSE;
    }
    if (inside && !Emit(p, callback))
        return FALSE;
    previous = p;
    previousInside = inside;
    return TRUE;
}

BOOL ClipStage::Close(ClipPointCallback callback)
{
    if (!seen)
        return TRUE;
    // The first point was passed on when it arrived, if inside, so only a crossing on the edge
    // back to it can be missing.
    if (previousInside != firstInside) {
        tagGPOINT x;
        Intersect(previous, first, &x);
        if (!Emit(x, callback))
            return FALSE;
    }
    // The next stage may close only after it has received that crossing.
    if (next && !next->Close(callback))
        return FALSE;
    seen = 0;
    return TRUE;
}

BOOL ClipStage::Emit(const tagGPOINT& p, ClipPointCallback callback)
{
    if (next)
        return next->AddPoint(p, callback);
    const BOOL result = callback(&p);
    if (result && g_captureFirst) {
        g_firstOutput = p;
        g_captureFirst = 0;
    }
    return result;
}

void ClipStage::InsertAfter(ClipStage* stage)
{
    stage->next = next;
    next = stage;
}

EdgeClipStage::EdgeClipStage(const tagGPOINT& s, const tagGPOINT& e)
    : start(s), end(e), dx(e.x - s.x), dy(e.y - s.y)
{
    if (start == end)
        THROW_ERROR(-1);
    if (dx == 0)
        kind = dy < 0 ? VerticalDown : VerticalUp;
    else if (dy == 0)
        kind = dx < 0 ? HorizontalLeft : HorizontalRight;
    else
        kind = Oblique;
}

BOOL EdgeClipStage::IsInside(const tagGPOINT& p) const
{
    // Axis-parallel edges need one exact comparison; the oblique case takes the sign of a cross
    // product. For an edge (0,0) to (10,10), point (0,5) gives 50, inside, and (5,0) gives -50,
    // outside.
    switch (kind) {
    case VerticalDown:
        return p.x >= start.x;
    case VerticalUp:
        return p.x <= start.x;
    case HorizontalLeft:
        return p.y <= start.y;
    case HorizontalRight:
        return p.y >= start.y;
    default:
        return (p.y - start.y) * dx - (p.x - start.x) * dy >= 0;
    }
}

void EdgeClipStage::Intersect(const tagGPOINT& p, const tagGPOINT& q, tagGPOINT* out) const
{
    // t is the position along the edge's line and may lie outside 0 to 1. Edge (0,0) to (10,0)
    // with p (4,-2) and q (4,6) gives den 80, t = 32/80 = 0.4 and the point (4,0).
    const double den = (q.y - p.y) * dx - (q.x - p.x) * dy;
    if (den == 0)
        THROW_ERROR(-1);
    const double t = ((start.y - p.y) * (q.x - p.x) - (start.x - p.x) * (q.y - p.y)) / den;
    *out = GPOINT(start.x + t * dx, start.y + t * dy);
}

BOOL ClipSegmentToRect(tagGPOINT* a, tagGPOINT* b, const tagGRECT* clip)
{
    // p is the point being moved, q the other; the caller's a and b keep their identity.
    tagGPOINT* p = a;
    tagGPOINT* q = b;
    int codeQ = OutCode(*q, *clip);
    for (;;) {
        int codeP = OutCode(*p, *clip);
        if (codeP == 0 && codeQ == 0)
            return TRUE;
        if (codeP & codeQ)
            return FALSE;
        if (codeP == 0) {
            std::swap(p, q);
            std::swap(codeP, codeQ);
        }
        MoveOntoBoundary(*p, *q, codeP, *clip);
    }
}

BOOL ClipPolyline(const tagGPOINT* pts, int n, const tagGRECT* clip, void* arg,
                  ClipRunCallback callback)
{
    tagGPOINT* run = (tagGPOINT*)MemAlloc(n * sizeof(tagGPOINT));
    CAutoFreeBuffer guard(run);
    int length = 0;
    for (int k = 0; k + 1 < n; k++) {
        tagGPOINT a = pts[k], b = pts[k + 1];
        const BOOL visible = ClipSegmentToRect(&a, &b, clip);
        // A moved start means the line came in from outside, so the run so far ends here. In a
        // square from 0 to 10, the line (5,5), (15,5), (5,8) gives the runs (5,5)-(10,5) and
        // (10,6.5)-(5,8).
        if (!visible || a != pts[k]) {
            if (length > 0 && !callback(run, length, arg))
                return FALSE;
            length = 0;
            if (!visible)
                continue;
        }
        if (length == 0)
            run[length++] = a;
        run[length++] = b;
    }
    return length > 0 ? callback(run, length, arg) : TRUE;
}

ClipStage* CreateRectClipper(const tagGRECT* clip)
{
    tagGPOINT c[4];
    GRECT(*clip).GetCorners(c);
    // Bottom first, as the head; each later stage goes directly behind the head, which leaves
    // the chain bottom, left, top, right.
    const int edges[4][2] = {{3, 2}, {2, 1}, {1, 0}, {0, 3}};
    // Owns the stages linked so far, so an early return or a throwing constructor frees them.
    std::unique_ptr<ClipStage> head;
    for (const auto& e : edges) {
        ClipStage* stage = new (std::nothrow) EdgeClipStage(c[e[0]], c[e[1]]);
        if (!stage)
            return NULL;
        if (head)
            head->InsertAfter(stage);
        else
            head.reset(stage);
    }
    return head.release();
}

BOOL ClipPolygon(ClipStage* chain, const tagGPOINT* pts, int n, ClipPointCallback callback)
{
    if (!chain)
        THROW_ERROR(-1);
    // A repeated closing point is dropped because Close supplies the last edge.
    if (n > 1 && pts[0] == pts[n - 1])
        n--;
    g_captureFirst = 1;
    for (int i = 0; i < n; i++)
        if (!chain->AddPoint(pts[i], callback))
            return FALSE;
    if (!chain->Close(callback))
        return FALSE;
    // Still set means that no point reached the callback, so there is no ring to close.
    if (g_captureFirst)
        return TRUE;
    return callback(&g_firstOutput);
}

void DestroyClipper(ClipStage* chain)
{
    if (!chain)
        THROW_ERROR(-1);
    delete chain;
}
