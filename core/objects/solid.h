// The five closed shapes drawn from a rectangle (rectangle, rounded rectangle, square, ellipse,
// circle; told apart by the type code), with a line and a fill bundle, PID and SID labels, a label
// point, perimeter and area. Also the data-record regions drawn as shapes and the bars of
// bar-style thematic maps (the shaded flag).
#pragma once
#include "LineFillObject.h"

// Commands of the shape tool.
enum {
    ID_DRAW_RECTANGLE = 1055,
    ID_DRAW_ROUNDRECT = 1056,
    ID_DRAW_SQUARE = 1057,
    ID_DRAW_ELLIPSE = 1058,
    ID_DRAW_CIRCLE = 1059,
    ID_REGION_BY_CIRCLE = 1124,
    ID_REGION_BY_SQUARE = 1125,
    ID_REGION_BY_RECTANGLE = 1126
};

// shadeFlags bit: a rectangle or square filled with pattern -2 is drawn as a shaded bar.
const WORD SOLID_SHADED_BAR = 0x0001;

class DL_Solid : public CLineFillObject
{
    DECLARE_SERIAL(DL_Solid)
public:
    // A rectangle until the creator or the loader sets the type.
    DL_Solid();
    explicit DL_Solid(BYTE type);

    void Serialize(CArchive& ar) override;
    DisplayObject* Clone(DisplayList* target) override;
    void Draw(CGDC* dc) override;
    CString* GetTypeName(CString* out) override;
    BOOL GetCenter(tagGPOINT* out) override;
    void Recalc(BOOL unused, BOOL labelPoint, BOOL bounds, BOOL measures, BOOL symbolExtent) override;
    // The two corners of the defining rectangle.
    int GetVertices(tagGPOINT** out) override;
    int GetVertexCount() override { return 4; }
    double GetArea() override { return m_area; }
    double GetLength() override { return m_perimeter; }

    // As Draw with another fill, also when hidden and never as a shaded bar (legend samples).
    void DrawWithFill(CGDC* dc, const FILLBUNDLE* fill);
    void ComputeMeasures();
    // The outline polygon in the shape's own coordinates (a MemAlloc block the caller frees):
    // 4 corners, or 60 points for rounded rectangles, ellipses and circles; 0 on failure.
    int GetOutlinePoints(tagGPOINT** out);
    // Whether all (any FALSE) or any of the points lie inside the shape on the page; the points
    // are taken through xform and the page transform first.
    BOOL TestPoints(const tagGMAT2* xform, const tagGPOINT* pts, int n, BOOL any);

    WORD m_shadeFlags;
    tagGRECT m_shape;          // the defining rectangle, before the object transform
    double m_cornerRadius;
    double m_perimeter;
    double m_area;

private:
    // 6 the corner count, 7 perimeter, 8 area.
    void GetMeasureText(int column, CString& text) override;
    void DrawShape(CGDC* dc, const FILLBUNDLE& fill);
    // The bar of a shaded rectangle or square: integer page units, through the object transform.
    RECT GetShadedBarRect() const;
};

// A shape of type 4-8 added to the list (flags: 1 recalculate, 2 invalidate). Commands 1124-1126
// make data-record regions, which replace the current layer's regions unless adding regions is
// switched on. angle (radians) turns the shape about its centre.
DL_Solid* CreateSolid(DisplayList* list, BYTE type, WORD command, double size, const tagGRECT* rect,
                      const LINEBUNDLE* line, const FILLBUNDLE* fill, double angle, WORD shadeFlags, UINT flags);
// The closed polygon of a shape for conversion to an area (a MemAlloc block), with a positive
// signed area; 0 (reported 5116) for a degenerate shape.
int ShapeToPolygon(BYTE type, const tagGRECT* rect, tagGPOINT** out);
