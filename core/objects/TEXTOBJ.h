// A block of text on the map page: free text (type 3), or the PID (10) or SID (11) label of
// another object. The text is laid out about its anchor by the font's alignment bits.
#pragma once
#include "DisplayObject.h"

namespace zvc {
class ZvcDC;
}

// Label flags.
enum {
    TLF_MIRRORED = 0x0001,        // the vertical offsets of the layout run the other way
    TLF_PLACED = 0x0002,          // placed at an explicit position; keeps out of the stacking
    TLF_SIZE_LABEL = 0x0004,      // a region's size, rewritten when the distance units change
    TLF_CENTRED_ALONE = 0x8000    // centred on the label point without its partner
};

class DL_Text : public DisplayObject
{
    DECLARE_SERIAL(DL_Text)
public:
    DL_Text();
    explicit DL_Text(BYTE type);
    ~DL_Text() override;

    void Serialize(CArchive& ar) override;
    DisplayObject* Clone(DisplayList* target) override;
    void ApplyTypeVisibility() override;
    void Draw(CGDC* dc) override;
    CString* GetDescription(CString* out) override;
    CString* GetTypeName(CString* out) override;
    int GetPropertyText(int column, CString& text, LINEBUNDLE* line, FILLBUNDLE* fill, FONTBUNDLE* font,
                        SymbolSpec* symbol) override;
    BOOL IsPropertyEditable(int column) override { return column == 2; }
    BOOL SetPropertyText(int column, const char* text) override;
    void Recalc(BOOL unused, BOOL labelPoint, BOOL bounds, BOOL measures, BOOL symbolExtent) override;
    BOOL CollectIfLabelled(RelinkTable* table, DWORD storedId) override;
    void RelinkLabels(RelinkTable* table, int* hint) override;
    int GetVertices(tagGPOINT** out) override;
    int GetVertexCount() override { return 1; }
    void Transform(const tagGMAT2* m, int mode, double scale, BOOL bake, BOOL undo) override;
    BOOL Edit() override;
    BOOL SetFontAttrib(const FONTBUNDLE& source, UINT mask) override;
    BOOL GetFontAttrib(FONTBUNDLE* out) override;
    UINT GetCapabilities() override { return 5; }
    BOOL ScaleAttribute(int, int, const void*) override { return FALSE; }

    // Width and box from the font and the text.
    void MeasureText();
    // The page rectangle from the anchor, width and box through the transform.
    void ComputeBounds();
    // Scales the font height (not the drawn size) with undo; refused at 720 points or more.
    void ScaleFont(double factor);
    // An empty text deletes the object with undo. TRUE.
    BOOL SetText(const CString& text);
    BOOL EditText();
    double GetScaledFontHeight() const { return m_font.height * m_scale; }
    DisplayObject* GetLabelOwner() const { return m_pLabelOwner; }

    tagGPOINT m_anchor;
    double m_width;          // -1 until measured
    tagGRECT m_box;          // relative to the anchor's baseline point, top <= bottom
    FONTBUNDLE m_font;
    WORD m_labelFlags;
    CString m_text;
    double m_scale;          // page units per point
    DisplayObject* m_pLabelOwner;
};

// The rectangle of a text of that width and box placed at the anchor by the alignment bits of
// the attribute word. A negative width, an inverted box or horizontal alignment 3 is an internal
// error (thrown).
void ComputeTextBox(const tagGPOINT* anchor, double width, const tagGRECT* box, UINT attributes, tagGRECT* out,
                    BOOL mirrored);

// flags: 1 recalculate, 2 invalidate the new rectangle. An empty text becomes " ".
DL_Text* CreateText(DisplayList* list, BYTE type, const tagGPOINT* anchor, double angle, const FONTBUNDLE* font,
                    const char* text, WORD labelFlags, UINT flags);

// Lets the object model reach a label's owner member and label flags.
void InstallTextLabelAccess();

// The program's one context for measuring texts, memory-backed like the screen; whoever measures
// sets the font first.
zvc::ZvcDC& GetTextMeasuringContext();
