// The polyline object of a map layer: an open run of vertices with one line bundle and optional
// arrowheads, optional PID and SID labels, a cached data row, a label point half-way along the
// line and its length.
#pragma once
#include "LineObject.h"

class DL_Curve : public CLineObject
{
    DECLARE_SERIAL(DL_Curve)
public:
    DL_Curve();
    ~DL_Curve() override;

    void Serialize(CArchive& ar) override;
    DisplayObject* Clone(DisplayList* target) override;
    void Draw(CGDC* dc) override;
    CString* GetTypeName(CString* out) override;
    int GetPropertyText(int column, CString& text, LINEBUNDLE* line, FILLBUNDLE* fill, FONTBUNDLE* font,
                        SymbolSpec* symbol) override;
    BOOL GetCenter(tagGPOINT* out) override;
    BOOL IsThematicTarget() override { return TRUE; }
    void Recalc(BOOL unused, BOOL labelPoint, BOOL bounds, BOOL measures, BOOL symbolExtent) override;
    int GetVertices(tagGPOINT** out) override;
    int GetVertexCount() override { return (int)m_nVertices; }
    double GetLength() override { return m_length; }
    void Transform(const tagGMAT2* m, int mode, double scale, BOOL bake, BOOL undo) override;
    BOOL Edit() override;
    void AddContextMenuItems(CMenu* menu) override;
    // Buffer zones (AreaBuffer.cpp): the region within a width of the object, as an area of the
    // target list.
    BOOL CreateBufferZone(DisplayList* target, UINT kindMask, double distance) override;
    BOOL BuildBufferZone(DisplayList* target, double pageDistance) override;

    void ComputeLabelPoint();
    // FALSE, out 0, when the vertices cannot be unprojected.
    BOOL ComputeLength(double* out);

    WORD m_kind;
    tagGRECT m_worldBounds;
    UINT m_nVertices;
    tagGPOINT* m_pVertices;
    LINEENDSTYLE m_lineEnds;
    double m_length;
};

// Takes the vertices (freed when refused for fewer than 2). No line ends: no arrows, size 1.0.
// flags: 1 recalculate, 2 invalidate the new rectangle.
DL_Curve* CreateCurve(DisplayList* list, tagGPOINT* vertices, UINT n, const LINEBUNDLE* line,
                      const LINEENDSTYLE* lineEnds, UINT flags);
