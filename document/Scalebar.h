// The scale-bar object: a bar of alternately filled cycles with its labels, unit name, true-scale
// note and description, whose length follows the map's scale. The layer draws scale bars in a
// pass of their own (DrawLayerScaleBars); the object's own drawing slot stays empty.
#pragma once
#include <afx.h>
#include <cstdint>
#include "core/objects/DisplayObject.h"
#include "core/settings/labfmt.h"

class PlotLayer;

// Display options.
enum {
    SBF_NOTE = 0x01,            // the true-scale note is drawn
    SBF_NOTE_ABOVE = 0x02,
    SBF_LABELS_ABOVE = 0x04,
    SBF_UNIT_ABOVE = 0x08,
    SBF_DESCRIPTION_ABOVE = 0x10,
    SBF_SUBDIVIDED = 0x20       // the first cycle is drawn subdivided
};

// Text alignments of DrawScaleBarText.
enum {
    SBA_CENTRE = 0,
    SBA_RIGHT_ON_ANCHOR = 1,
    SBA_LEFT_ON_ANCHOR = 2,
    SBA_BOTTOM_ON_ANCHOR = 3,
    SBA_TOP_ON_ANCHOR = 4
};

// Mode bits of DrawScaleBarText.
enum {
    SBT_DRAW = 0x1,
    SBT_MEASURE = 0x2
};

// What the Scale Bar dialog edits.
struct ScaleBarSettings
{
    WORD flags;
    int32_t cycles;
    int32_t subdivisions;
    int32_t labelAngle;
    double cycleSpacing;
    int32_t unit;
    double scale;
    double trueScaleLatitude;
    LINEBUNDLE line;
    FONTBUNDLE font;
    LabelFormat labelFormat;
    CString description;
    CString unitName;
    BOOL defaultSize;   // "Default scale bar size" at OK
};

class DL_Scale : public DisplayObject
{
    DECLARE_SERIAL(DL_Scale)
public:
    // Empty, as read from a file.
    DL_Scale();
    ~DL_Scale() override;
    // The bars in existence, in a list or not.
    static int LiveCount();

    // A new bar on the current document: the default settings and the map's measurement.
    // Internal error 5000 (thrown) when the map cannot be measured.
    void LoadDefaults();

    void Serialize(CArchive& ar) override;
    DisplayObject* Clone(DisplayList* target) override;
    BOOL IsTypeVisible() override;
    void Draw(CGDC* dc) override;
    CString* GetTypeName(CString* out) override;
    int GetPropertyText(int column, CString& text, LINEBUNDLE* line, FILLBUNDLE* fill, FONTBUNDLE* font,
                        SymbolSpec* symbol) override;
    // The old rectangle saved for undo; bounds from the layout rectangle and the transform, widened
    // by half the line width.
    void Recalc(BOOL unused, BOOL labelPoint, BOOL bounds, BOOL measures, BOOL symbolExtent) override;
    void DeselectIfTypeHidden() override;
    BOOL CollectIfLabelled(RelinkTable* table, DWORD storedId) override;
    void RelinkLabels(RelinkTable* table, int* hint) override;
    int GetVertices(tagGPOINT** out) override;
    int GetVertexCount() override { return 1; }
    // The Scale Bar dialog on the bar; TRUE on OK.
    BOOL Edit() override;
    BOOL SetLineAttrib(const LINEBUNDLE& source, UINT mask) override;
    BOOL GetLineAttrib(LINEBUNDLE* out) override;
    BOOL SetFontAttrib(const FONTBUNDLE& source, UINT mask) override;
    BOOL GetFontAttrib(FONTBUNDLE* out) override;
    void ScaleBarHook(void*) override {}
    UINT GetCapabilities() override { return 5; }
    // Kind 1 lays the bar out again; FALSE.
    BOOL ScaleAttribute(int kind, int unused, const void* value) override;

    // Cycle spacing / scale, in page units.
    double GetCycleLength() const;
    // The bar without its texts.
    tagGRECT GetBarRect() const;
    // The layout rectangle measured again, then the bounds.
    void Layout();
    void DrawScaleBar(CGDC* dc);
    void SetDescription(int pageUnits, double scale, const CString& unitName);
    // The scale measured again on the current document; the spacing is kept unless the unit
    // changed, an automatic description rebuilt. FALSE, the bar unchanged, when the map cannot
    // be measured.
    BOOL UpdateFromMapScale();
    void GetSettings(ScaleBarSettings* out) const;
    // The dialog's values taken over with undo (Edit after OK).
    void ApplySettings(const ScaleBarSettings& settings);
    // Every text of the bar laid out from the bar rectangle outwards; each text rectangle is
    // united into area. FALSE only when a text is not drawn because its rotation was refused.
    BOOL LayOutTexts(CGDC* dc, tagGRECT* area, int mode);

    WORD m_wScaleFlags;
    int32_t m_nCycles;
    int32_t m_nSubdivisions;
    tagGPOINT m_position;   // the bar's left end on its top edge
    LINEBUNDLE m_line;
    FONTBUNDLE m_font;
    LabelFormat m_labelFormat;
    int32_t m_nLabelAngle;
    tagGRECT m_layout;
    double m_dCycleSpacing;
    int32_t m_nUnit;
    double m_dScale;
    double m_dTrueScaleLatitude;
    CString m_strDescription;
    CString m_strUnitName;
};

// One text at the anchor, rotated by angle degrees, moved by the alignment (SBA_); mode SBT_MEASURE
// gives its rectangle in out, SBT_DRAW draws it. FALSE only when the context refuses to push the
// rotation.
BOOL DrawScaleBarText(CGDC* dc, tagGPOINT anchor, double angle, const char* text, const FONTBUNDLE& font,
                      int alignment, tagGRECT* out, int mode);
// push TRUE: the context's transform pushed (FALSE when refused) and the bar's combined with it;
// push FALSE pops it.
BOOL PushScaleBarTransform(CGDC* dc, DL_Scale* bar, BOOL push);

// The bar centred on its position's x, laid out and appended to the list with undo; the bar.
DL_Scale* AddScaleBar(DisplayList* list, DL_Scale* bar);
// Every scale bar of the document measured again, each layer current while it is scanned; dirty,
// when given, becomes the union of their bounds before and after. TRUE.
BOOL UpdateScaleBars(CPlotDoc* doc, RECT* dirty);
// Every bar's description rebuilt for the page units, typed ones included, and repainted.
void UpdateScaleBarDescriptions(CPlotDoc* doc, int pageUnits);
// The layer's scale bars that meet the clip rectangle (selected ones only when asked), unless
// the context is an export of map objects only.
void DrawLayerScaleBars(CGDC* dc, PlotLayer* layer, const RECT* clip, BOOL selectedOnly);
