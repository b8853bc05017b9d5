// The object Properties sheet: the line, fill, symbol and text pages of the types selected in a
// layer, applied to every selected object of their kind as one undoable edit; with nothing
// that has attributes selected, the document's default bundles.
#pragma once
#include <afxwin.h>
#include <afxpropsheet.h>
#include "core/settings/Attrib.h"
#include "libs/RuZodOdi3/LineFillDlg.h"
#include "SymbolProperties.h"
#include "TextProperties.h"

class PlotLayer;

// The sheet's id for the prompt seam.
const UINT IDD_OBJECT_PROPERTIES = 539;

class CObjPropertySheet : public CPropertySheet
{
public:
    explicit CObjPropertySheet(CWnd* parent = NULL);
    ~CObjPropertySheet() override;

    zvc::CLinePropPage m_linePage;
    zvc::CFillPropPage m_fillPage;
    CQNMarkerPropPage m_symbolPage;
    CQNFontPropPage m_textPage;
};

// Page counts of a selection: how many selected objects each page edits.
struct PropertyPageCounts {
    int line = 0, fill = 0, symbol = 0, text = 0;
    int Total() const { return line + fill + symbol + text; }
};
PropertyPageCounts CountPropertyPages(PlotLayer* layer);

// The first selected object's bundle, else the current document's default.
void GetSelectionLineBundle(PlotLayer* layer, LINEBUNDLE* out);
void GetSelectionFillBundle(PlotLayer* layer, FILLBUNDLE* out);
void GetSelectionSymbol(PlotLayer* layer, SymbolSpec* out);
void GetSelectionFont(PlotLayer* layer, FONTBUNDLE* out);

// TRUE when something was changed.
BOOL RunObjectProperties(PlotLayer* layer, const LINEBUNDLE* line, const FILLBUNDLE* fill, const FONTBUNDLE* font,
                         const SymbolSpec* symbol);
// The sheet on the selection's own bundles.
BOOL EditSelectionProperties(PlotLayer* layer);
