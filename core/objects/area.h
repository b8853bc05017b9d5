// The polygon object of a map layer: one or more closed contours (islands and lakes) with one
// line and one fill bundle, optional PID and SID labels, a cached data row, a label point (the
// centroid) and its perimeter, area and orientation.
#pragma once
#include "LineFillObject.h"
#include <vector>

struct GRECT;

// The command whose areas are data-record regions.
const WORD ID_DEFINE_REGION_BY_AREA = 1127;

class DL_Area : public CLineFillObject
{
    DECLARE_SERIAL(DL_Area)
public:
    DL_Area();
    ~DL_Area() override;

    void Serialize(CArchive& ar) override;
    DisplayObject* Clone(DisplayList* target) override;
    void Draw(CGDC* dc) override;
    CString* GetDescription(CString* out) override;
    CString* GetTypeName(CString* out) override;
    BOOL GetCenter(tagGPOINT* out) override;
    BOOL IsThematicTarget() override { return TRUE; }
    void Recalc(BOOL unused, BOOL labelPoint, BOOL bounds, BOOL measures, BOOL symbolExtent) override;
    int HitTestRect(const RECT* r, BOOL partial, BOOL extentOnly) override;
    int GetVertices(tagGPOINT** out) override;
    int GetVertexCount() override { return (int)m_nVertices; }
    double GetArea() override
    {
        EnsureMeasures();
        return m_area;
    }
    double GetLength() override
    {
        EnsureMeasures();
        return m_perimeter;
    }
    void Transform(const tagGMAT2* m, int mode, double scale, BOOL bake, BOOL undo) override;
    void AddContextMenuItems(CMenu* menu) override;
    // Buffer zones (AreaBuffer.cpp): the region within a width of the object, as an area of the
    // target list.
    BOOL CreateBufferZone(DisplayList* target, UINT kindMask, double distance) override;
    BOOL BuildBufferZone(DisplayList* target, double pageDistance) override;

    // As Draw with another fill, also when hidden.
    void DrawWithFill(CGDC* dc, const FILLBUNDLE* fill);
    void DrawSinglePolygon(CGDC* dc, const tagGPOINT* points, int n);
    // -1 outside, -2 in a lake, 0 on an outline, 1 inside; a page point. A non-zero byte of
    // skip (one per contour) leaves that contour out.
    int PointInArea(const tagGPOINT* p, const BYTE* skip = NULL);
    // With matrix the points are mapped through it first. Any mode: some point inside or on an
    // outline; else every point.
    BOOL ContainsPoints(const tagGMAT2* matrix, const tagGPOINT* points, int n, BOOL any, const BYTE* skip);
    // Metres on a map with a projection, lakes subtracted; FALSE when a vertex cannot be
    // unprojected (both measures 0).
    BOOL ComputeAreaPerimeter(double* perimeter, double* area, BYTE* orientation);
    // Computes the perimeter, area and orientation a recalculation left pending, in the area's
    // own document; every reader of the three comes through here.
    void EnsureMeasures();
    // The label point: the middle of the widest inside span on the middle scan line. The
    // bounds of the stored vertices, when given, must be those GRECT::SetBounds gives.
    void ComputeCentroid(const tagGRECT* storedBounds = NULL);
    static void ComputeCentroidFromPoints(DL_Area* area, const tagGPOINT* vertices, const GRECT* bounds);
    // In place, without undo.
    BOOL NormalizeOrientation();
    // Repeated vertices removed and every contour closed; in place, without undo.
    static void CleanVertices(DL_Area* area);
    // Replaces crossing contours by simple ones in normal orientation; recorded for undo.
    static BOOL ResolveSelfIntersections(DL_Area* area);
    // Whether edges of the stored contours cross, within a contour or between two.
    BOOL SelfIntersects() const;
    // CleanVertices recorded for undo; FALSE when there was nothing to clean.
    static BOOL CleanVerticesRecorded(DL_Area* area);

    WORD m_kind;
    tagGRECT m_worldBounds;
    UINT m_nVertices;
    tagGPOINT* m_pVertices;
    WORD m_nContours;
    UINT* m_pContourSizes;     // NULL for 0 or 1 contours
    INT32 m_prismHeight;     // page units on a prism map; -1: no prism
    double m_perimeter;
    double m_area;
    BYTE m_orientation;
    BYTE m_measuresPending;    // the three above wait for EnsureMeasures; recorded with them

private:
    // 6 vertices, 7 perimeter, 8 area, 9 orientation, 10 contours.
    void GetMeasureText(int column, CString& text) override;
    void DrawArea(CGDC* dc, const FILLBUNDLE& fill);
};

// Takes both arrays (freed when the area is refused for fewer than 3 vertices). commandId 1127
// makes a data-record region. flags: 1 recalculate, 2 invalidate the new rectangle.
DL_Area* CreateArea(DisplayList* list, WORD commandId, tagGPOINT* vertices, UINT n, UINT* contourSizes,
                    WORD contourCount, const LINEBUNDLE* line, const FILLBUNDLE* fill, UINT flags);
// Runs of at most 1260 vertices sharing their end vertices.
BOOL DrawPolylineInChunks(CGDC* dc, const tagGPOINT* points, int n);
