// The legend object of a themed layer: it sits in the layer's object list and owns a list of
// its own parts (frame, title, subtitle, entries), which the layer draws after the theme.
#pragma once
#include <afx.h>
#include "core/objects/DisplayObject.h"
#include "core/settings/labfmt.h"

class PlotLayer;

// Legend flags.
enum {
    LEGF_UNLINK = 0x02,
    LEGF_ASCENDING = 0x04,
    LEGF_RECT_FRAME = 0x08,
    LEGF_TITLE = 0x10,
    LEGF_SUBTITLE = 0x20,
    LEGF_NO_SPACE = 0x40,
    LEGF_NO_EDGE = 0x80
};

class DL_Legend : public DisplayObject
{
    DECLARE_SERIAL(DL_Legend)
public:
    DL_Legend();
    ~DL_Legend() override;

    // Base record, flags, map type, samples, label format, the part list.
    void Serialize(CArchive& ar) override;
    // Parts duplicated; a layer's list that receives it takes it as its legend.
    DisplayObject* Clone(DisplayList* target) override;
    BOOL IsTypeVisible() override;
    void Draw(CGDC* dc) override;
    // The old rectangle saved for undo; all FALSE: the frame recalculated and taken as the
    // rectangle; TRUE: every part recalculated, the rectangle their union.
    void Recalc(BOOL all, BOOL labelPoint, BOOL bounds, BOOL measures, BOOL symbolExtent) override;
    // The Legend command on the current layer.
    BOOL Edit() override;
    // The frame's line and fill; FALSE without a frame. Mask bit 0x10 of a line change takes the
    // frame's rectangle (saved for undo).
    BOOL SetLineAttrib(const LINEBUNDLE& source, UINT mask) override;
    BOOL GetLineAttrib(LINEBUNDLE* out) override;
    BOOL SetFillAttrib(const FILLBUNDLE& source, UINT mask) override;
    BOOL GetFillAttrib(FILLBUNDLE* out) override;
    CString* GetTypeName(CString* out) override;
    int GetPropertyText(int column, CString& text, LINEBUNDLE* line, FILLBUNDLE* fill, FONTBUNDLE* font,
                        SymbolSpec* symbol) override;
    void DeselectIfTypeHidden() override;
    BOOL CollectIfLabelled(RelinkTable* table, DWORD storedId) override;
    void RelinkLabels(RelinkTable* table, int* hint) override;
    int GetVertexCount() override { return 4; }
    UINT GetCapabilities() override { return 5; }

    DisplayList* GetContents() const { return m_pContents; }
    // The first part, the frame; NULL for an empty legend.
    DisplayObject* GetFrame() const;

    WORD m_wLegendFlags;
    WORD m_wMapType;
    DWORD m_nSamples;   // 2..100; a stored value outside is clamped on loading
    LabelFormat m_labelFormat;

private:
    DisplayList* m_pContents;
};

// The layer's legend deleted with undo and its pointer cleared; nothing without a legend.
void DeleteLayerLegend(PlotLayer* layer);
