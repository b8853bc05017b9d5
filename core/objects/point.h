// The symbol object of a map layer: one position drawn with one symbol, with optional PID and SID
// labels and a cached data row.
#pragma once
#include "IdLabelled.h"

// Kind bits.
enum { POINT_KIND_PIN_MAP = 0x1 };

class DL_Point : public CIdLabelledObject
{
    DECLARE_SERIAL(DL_Point)
public:
    DL_Point();
    ~DL_Point() override;

    void Serialize(CArchive& ar) override;
    DisplayObject* Clone(DisplayList* target) override;
    void Draw(CGDC* dc) override;
    CString* GetTypeName(CString* out) override;
    int GetPropertyText(int column, CString& text, LINEBUNDLE* line, FILLBUNDLE* fill, FONTBUNDLE* font,
                        SymbolSpec* symbol) override;
    BOOL GetCenter(tagGPOINT* out) override;
    BOOL IsThematicTarget() override { return TRUE; }
    void Recalc(BOOL unused, BOOL labelPoint, BOOL bounds, BOOL measures, BOOL symbolExtent) override;
    int HitTestRect(const RECT* r, BOOL partial, BOOL extentOnly) override;
    int GetVertices(tagGPOINT** out) override;
    int GetVertexCount() override { return 1; }
    BOOL CreateBufferZone(DisplayList* target, UINT kindMask, double distance) override;
    BOOL BuildBufferZone(DisplayList* target, double pageDistance) override;
    BOOL Edit() override;
    BOOL SetSymbolAttrib(const SymbolSpec& source, UINT mask) override;
    BOOL GetSymbolAttrib(SymbolSpec* out) override;
    BOOL ScaleAttribute(int, int, const void*) override { return FALSE; }

    // The symbol's size in page units, by the units per inch the point was made with.
    double GetSymbolPageSize() const { return m_symbol.size / 1000 * m_unitsPerInch; }
    // The position as shown.
    tagGPOINT GetShownPosition() const;

    WORD m_kind;
    tagGPOINT m_position;
    SymbolSpec m_symbol;
    double m_unitsPerInch;
};

// The message time of the click that last placed a point.
extern LONG LastPointClickTime;

// Copies the masked fields: 1 font, 2 number, 4 size, 8 fill colour, 0x10 line colour.
void ModifySymbolSpec(SymbolSpec* dst, UINT mask, const SymbolSpec* src);
// The drawing context's marker code of a glyph: -1 - index for the built-in set (font -1),
// index + 32 (its character code) for a font's glyph.
UINT SymbolMarkerCode(int font, int index);
// Sets the symbol's face (from the table; a face the table lacks gives the built-in glyph), marker
// code, the given marker size and its colours on the drawing context.
void ApplySymbolSpec(CGDC* dc, const SymbolSpec* symbol, const CFontTable* fonts, double size);

// An angle (radians) turns the symbol about its position. flags: 1 recalculate, 2 invalidate.
DL_Point* CreatePoint(DisplayList* list, const tagGPOINT* position, const SymbolSpec* symbol, double angle,
                      UINT flags, WORD kind, double dataRow);
