// The polyline object of a map layer: an open run of vertices with one line bundle and optional
// arrowheads, optional PID and SID labels, a cached data row, a label point half-way along the
// line and its length.
#pragma once
#include "IdLabelled.h"

class DL_Curve : public CIdLabelledObject
{
    DECLARE_SERIAL(DL_Curve)
public:
    DL_Curve();
    ~DL_Curve() override;

    void Serialize(CArchive& ar) override;
    DisplayObject* Clone(DisplayList* target) override;
    void Draw(CGDC* dc) override;
    CString* GetDescription(CString* out) override;
    CString* GetTypeName(CString* out) override;
    int GetPropertyText(int column, CString& text, LINEBUNDLE* line, FILLBUNDLE* fill, FONTBUNDLE* font,
                        SymbolSpec* symbol) override;
    tagGPOINT* GetLabelPoint() override { return &m_labelPoint; }
    BOOL GetCenter(tagGPOINT* out) override;
    BOOL IsThematicTarget() override { return TRUE; }
    BOOL IsBoundaryObject() override { return TRUE; }
    void Recalc(BOOL unused, BOOL labelPoint, BOOL bounds, BOOL measures, BOOL symbolExtent) override;
    int GetVertices(tagGPOINT** out) override;
    int GetVertexCount() override { return (int)m_nVertices; }
    double GetLength() override { return m_length; }
    double GetDataRow() override { return m_dataRow; }
    double* GetDataRowSlot() override { return &m_dataRow; }
    void Transform(const tagGMAT2* m, int mode, double scale, BOOL bake, BOOL undo) override;
    BOOL Edit() override;
    BOOL SetLineAttrib(const LINEBUNDLE& source, UINT mask) override;
    BOOL GetLineAttrib(LINEBUNDLE* out) override;
    UINT GetCapabilities() override { return 5; }
    BOOL ScaleAttribute(int kind, int unused, const void* value) override;
    void AddContextMenuItems(CMenu* menu) override;
    // Buffer zones (AreaBuffer.cpp): the region within a width of the object, as an area of the
    // target list.
    BOOL CreateBufferZone(DisplayList* target, UINT kindMask, double distance) override;
    BOOL BuildBufferZone(DisplayList* target, double pageDistance) override;

    void Delete(CRect* dirty, POSITION pos);
    void ComputeLabelPoint();
    // FALSE, out 0, when the vertices cannot be unprojected.
    BOOL ComputeLength(double* out);

    WORD m_kind;
    LINEBUNDLE m_line;
    tagGRECT m_worldBounds;
    UINT m_nVertices;
    tagGPOINT* m_pVertices;
    LINEENDSTYLE m_lineEnds;
    double m_dataRow;
    tagGPOINT m_labelPoint;
    double m_length;
};

// Takes the vertices (freed when refused for fewer than 2). No line ends: no arrows, size 1.0.
// flags: 1 recalculate, 2 invalidate the new rectangle.
DL_Curve* CreateCurve(DisplayList* list, tagGPOINT* vertices, UINT n, const LINEBUNDLE* line,
                      const LINEENDSTYLE* lineEnds, UINT flags);
