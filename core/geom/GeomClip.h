// Clipping to an axis-aligned rectangle in map orientation (top >= bottom): polylines into
// visible runs, and polygons through a pipeline of edge stages that streams the clipped ring.
#pragma once

#include <windows.h>

#include "libs/zvgeom/GeomRecords.h"

// Receives one visible run of a polyline; FALSE stops the clipping.
typedef BOOL (*ClipRunCallback)(tagGPOINT* run, int count, void* arg);
// Receives one point of the clipped ring; FALSE stops the clipping.
typedef BOOL (*ClipPointCallback)(const tagGPOINT* point);

// One stage of the polygon pipeline (Sutherland-Hodgman), clipping against one boundary and
// passing what is inside on to the next stage; the last stage hands points to the callback.
class ClipStage
{
public:
    ClipStage();
    // Deletes the following stages too.
    virtual ~ClipStage();
    virtual BOOL IsInside(const tagGPOINT& p) const = 0;
    virtual void Intersect(const tagGPOINT& p, const tagGPOINT& q, tagGPOINT* out) const = 0;

    BOOL AddPoint(const tagGPOINT& p, ClipPointCallback callback);
    // Ends the current ring at this stage and the following ones.
    BOOL Close(ClipPointCallback callback);
    BOOL Emit(const tagGPOINT& p, ClipPointCallback callback);
    // Links stage directly behind this one.
    void InsertAfter(ClipStage* stage);

private:
    ClipStage(const ClipStage&) = delete;
    ClipStage& operator=(const ClipStage&) = delete;

    ClipStage* next;
    BYTE seen;
    tagGPOINT first;
    tagGPOINT previous;
    BYTE firstInside;
    BYTE previousInside;
};

// Clips against the infinite line through a directed edge; inside is its left in a y-up frame,
// the line included.
class EdgeClipStage : public ClipStage
{
public:
    // start equal to end is an internal error (thrown).
    EdgeClipStage(const tagGPOINT& start, const tagGPOINT& end);
    BOOL IsInside(const tagGPOINT& p) const override;
    // A segment parallel to the edge is an internal error (thrown).
    void Intersect(const tagGPOINT& p, const tagGPOINT& q, tagGPOINT* out) const override;

private:
    enum Kind {
        VerticalDown = 0,
        VerticalUp = 1,
        HorizontalLeft = 2,
        HorizontalRight = 3,
        Oblique = 4
    };

    tagGPOINT start;
    tagGPOINT end;
    double dx, dy;
    INT32 kind;
};

// Clips [a, b] in place: TRUE when it now is the visible part, FALSE when nothing is visible
// (a and b may then be partly changed).
BOOL ClipSegmentToRect(tagGPOINT* a, tagGPOINT* b, const tagGRECT* clip);
// Delivers each visible run (n >= 1); FALSE as soon as the callback refuses one.
BOOL ClipPolyline(const tagGPOINT* pts, int n, const tagGRECT* clip, void* arg,
                  ClipRunCallback callback);
// The four-stage pipeline of a rectangle; NULL when memory is short.
ClipStage* CreateRectClipper(const tagGRECT* clip);
// Streams the clipped ring, closed by its first point again. FALSE as soon as the callback
// refuses a point, else the closing call's result (TRUE when nothing was visible).
// One ring at a time in the process.
BOOL ClipPolygon(ClipStage* chain, const tagGPOINT* pts, int n, ClipPointCallback callback);
void DestroyClipper(ClipStage* chain);
