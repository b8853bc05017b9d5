// The object Properties sheet.
#include "ObjectProperties.h"
#include "CurrentDocGuard.h"
#include "PlotView.h"
#include "core/geom/GeomRect.h"
#include "core/objects/DisplayObject.h"
#include "core/objects/point.h"
#include "core/objects/ViewRequests.h"
#include "core/services/HandleGuard.h"
#include "document/CurrentDoc.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include "document/undo.h"
#include <afxwait.h>

namespace {

// Edits the attributes of the selected objects, or the document's default bundles when no selected
// object has a page. EditSelectionProperties reads starting values from the first selected object,
// and RunObjectProperties builds the sheet from the page counts and shows it. Each page answers
// with a bundle and a mask of the fields to change, and only masked fields are applied. Object
// edits share one undo scope and collect a dirty rectangle, which also tells whether anything
// changed.
const char kCaption[] = "Properties";

// The range relies on the order of the type codes from DO_RECTANGLE to DO_LEGEND; a type added
// between them gets the line and fill pages as well. Types can have several pages: an area has
// line and fill, a scale bar line and text.
bool HasLinePage(int type)
{
    return type == DO_AREA || type == DO_CURVE || (type >= DO_RECTANGLE && type <= DO_LEGEND) ||
           type == DO_SCALEBAR;
}
bool HasFillPage(int type)
{
    return type == DO_AREA || (type >= DO_RECTANGLE && type <= DO_LEGEND);
}
bool HasTextPage(int type)
{
    return type == DO_TEXT || type == DO_PID || type == DO_SID || type == DO_SCALEBAR;
}

DisplayList* ListOf(PlotLayer* layer)
{
    return layer ? layer->GetObjectList() : NULL;
}

DisplayObject* FirstSelected(PlotLayer* layer)
{
    DisplayList* list = ListOf(layer);
    return list ? list->GetFirstSelected() : NULL;
}

// The first selected object's own document wins; the current one serves only when nothing is
// selected or the object has none.
CPlotDoc* DocumentOf(PlotLayer* layer)
{
    DisplayObject* first = FirstSelected(layer);
    CPlotDoc* doc = first ? first->GetDocument() : NULL;
    return doc ? doc : GetCurrentPlotDoc(TRUE);
}

} // namespace

CObjPropertySheet::CObjPropertySheet(CWnd* parent) : CPropertySheet(kCaption, parent)
{
    m_nIDHelp = IDD_OBJECT_PROPERTIES;
    // Without an Apply button the changes arrive once, on OK, and can form a single undo step.
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    m_psh.dwFlags &= ~PSH_HASHELP;
}

CObjPropertySheet::~CObjPropertySheet() = default;

PropertyPageCounts CountPropertyPages(PlotLayer* layer)
{
    PropertyPageCounts counts;
    DisplayList* list = ListOf(layer);
    if (!list)
        return counts;
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        DisplayObject* object = list->GetNextObject(pos);
        if (!object->IsSelected())
            continue;
        const int type = object->GetTypeCode();
        counts.line += HasLinePage(type);
        counts.fill += HasFillPage(type);
        counts.symbol += type == DO_POINT;
        counts.text += HasTextPage(type);
    }
    return counts;
}

void GetSelectionLineBundle(PlotLayer* layer, LINEBUNDLE* out)
{
    // The default goes in first and the object's attributes are written over it, so out is also
    // filled when nothing is selected. The three functions below work the same way.
    if (CPlotDoc* doc = DocumentOf(layer))
        *out = doc->m_defLine;
    if (DisplayObject* first = FirstSelected(layer))
        first->GetLineAttrib(out);
}

void GetSelectionFillBundle(PlotLayer* layer, FILLBUNDLE* out)
{
    if (CPlotDoc* doc = DocumentOf(layer))
        *out = doc->m_defFill;
    if (DisplayObject* first = FirstSelected(layer))
        first->GetFillAttrib(out);
}

void GetSelectionSymbol(PlotLayer* layer, SymbolSpec* out)
{
    if (CPlotDoc* doc = DocumentOf(layer))
        *out = doc->m_defSymbol;
    if (DisplayObject* first = FirstSelected(layer))
        first->GetSymbolAttrib(out);
}

void GetSelectionFont(PlotLayer* layer, FONTBUNDLE* out)
{
    if (CPlotDoc* doc = DocumentOf(layer))
        *out = doc->m_defFont;
    if (DisplayObject* first = FirstSelected(layer))
        first->GetFontAttrib(out);
}

BOOL RunObjectProperties(PlotLayer* layer, const LINEBUNDLE* line, const FILLBUNDLE* fill, const FONTBUNDLE* font,
                         const SymbolSpec* symbol)
{
    CPlotDoc* doc = DocumentOf(layer);
    if (!doc)
        return FALSE;
    const PropertyPageCounts counts = CountPropertyPages(layer);
    // True for an empty selection and also for one of only bitmaps and metafiles, as neither adds
    // to a count.
    const BOOL defaults = counts.Total() == 0;

    CObjPropertySheet sheet;
    sheet.m_linePage.Setup(&doc->GetLineStyleTable(), *line, NULL);
    sheet.m_fillPage.Setup(&doc->GetFillPatternTable(), *fill, &doc->GetLineStyleTable(), *line);
    sheet.m_symbolPage.Setup(&doc->GetFontTable(), *symbol);
    sheet.m_textPage.Setup(&doc->GetFontTable(), *font);
    int linePage = -1, fillPage = -1, symbolPage = -1, textPage = -1;
    if (defaults || counts.line) {
        linePage = sheet.GetPageCount();
        sheet.AddPage(&sheet.m_linePage);
    }
    if (defaults || counts.fill) {
        fillPage = sheet.GetPageCount();
        sheet.AddPage(&sheet.m_fillPage);
    }
    if (defaults || counts.symbol) {
        symbolPage = sheet.GetPageCount();
        sheet.AddPage(&sheet.m_symbolPage);
    }
    if (defaults || counts.text) {
        textPage = sheet.GetPageCount();
        sheet.AddPage(&sheet.m_textPage);
    }
    // The page of the first selected object's kind. Bitmaps and metafiles open on the text page
    // when there is one, else on the first page.
    int start = 0;
    if (DisplayObject* first = defaults ? NULL : FirstSelected(layer)) {
        const int type = first->GetTypeCode();
        // The line test comes first, so a scale bar, which has both pages, opens on the line page.
        if (HasLinePage(type) && linePage >= 0)
            start = linePage;
        else if (type == DO_POINT && symbolPage >= 0)
            start = symbolPage;
        else if ((HasTextPage(type) || type == DO_BITMAP || type == DO_METAFILE) && textPage >= 0)
            start = textPage;
    }
    sheet.m_psh.nStartPage = (UINT)start;
    if (sheet.DoModal() != IDOK)
        return FALSE;
    // All four page objects exist even when not added, so the mask of an absent page is forced to
    // 0.
    const UINT lineMask = linePage >= 0 ? sheet.m_linePage.m_mask : 0;
    const UINT fillMask = fillPage >= 0 ? sheet.m_fillPage.m_mask : 0;
    const UINT symbolMask = symbolPage >= 0 ? sheet.m_symbolPage.m_form.m_mask : 0;
    const SymbolSpec& newSymbol = sheet.m_symbolPage.m_form.m_symbol;
    const UINT fontMask = textPage >= 0 ? sheet.m_textPage.m_form.m_mask : 0;
    const FONTBUNDLE& newFont = sheet.m_textPage.m_form.m_font;
    // OK without a changed field ends here, before an undo scope is opened or the document marked
    // as modified.
    if (!lineMask && !fillMask && !symbolMask && !fontMask)
        return FALSE;

    if (defaults) {
        if (lineMask)
            zvc::ModifyLineBundle(doc->m_defLine, lineMask, sheet.m_linePage.m_line);
        if (fillMask)
            zvc::ModifyFillBundle(doc->m_defFill, fillMask, sheet.m_fillPage.m_fill);
        if (symbolMask)
            ModifySymbolSpec(&doc->m_defSymbol, symbolMask, &newSymbol);
        if (fontMask)
            CopyFontBundleFields(&doc->m_defFont, fontMask, &newFont);
        doc->SetModifiedFlag(TRUE);
        return TRUE;
    }

    CUndoScope scope(IDS_UNDO_EDIT_PROPERTIES);
    CWaitCursor wait;
    CSelectionHandlesGuard handles(TRUE);
    RECT dirty;
    // Starts with left greater than right, which the test for a change after the loop relies on:
    // it passes only once a rectangle has been included.
    ResetBoundsRect(&dirty);
    // Takes in the bounds before and after the edit, since a thinner line or smaller font leaves
    // old drawing outside the new bounds.
    auto collect = [&](DisplayObject* object, const RECT& before) {
        IncludeRect(&dirty, &before);
        IncludeRect(&dirty, &object->GetBounds());
    };
    DisplayList* list = ListOf(layer);
    BOOL selectedAreas = FALSE;
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        DisplayObject* object = list->GetNextObject(pos);
        if (!object->IsSelected())
            continue;
        selectedAreas |= object->IsArea();
        // A copy, because GetBounds returns a reference that would follow the edit. It is taken
        // anew before each setter, as the one before may have altered the bounds.
        RECT before = object->GetBounds();
        // The setter's result decides: an object that reports no change adds nothing to the dirty
        // rectangle.
        if (lineMask && object->SetLineAttrib(sheet.m_linePage.m_line, lineMask))
            collect(object, before);
        before = object->GetBounds();
        if (fillMask && object->SetFillAttrib(sheet.m_fillPage.m_fill, fillMask))
            collect(object, before);
        before = object->GetBounds();
        if (symbolMask && object->SetSymbolAttrib(newSymbol, symbolMask))
            collect(object, before);
        before = object->GetBounds();
        if (fontMask && object->SetFontAttrib(newFont, fontMask))
            collect(object, before);
    }
    const BOOL changed = dirty.left <= dirty.right;
    // Kept apart from changed: a failed prism refresh below turns the result to FALSE, yet the
    // objects were edited, so the document is still marked and the undo step kept.
    BOOL result = changed;
    if (changed) {
        const ViewRequests& requests = GetViewRequests();
        // The prism's heights and image follow the areas' line and fill.
        if (layer->m_wMapType == MAP_PRISM && selectedAreas && (lineMask || fillMask)) {
            result = layer->m_dispatcher.RefreshThematicMap(MAP_PRISM, layer, layer->m_pThematic, FALSE);
            if (requests.invalidateDocRect)
                requests.invalidateDocRect(NULL);
        }
        if (requests.invalidateDocRect)
            requests.invalidateDocRect(&dirty);
        doc->SetModifiedFlag(TRUE);
    }
    // The edit stays undoable also when the prism could not follow it (the layer is then a base
    // map, within the same step).
    scope.End(changed);
    return result;
}

// Without a document the bundles may hold no values, but RunObjectProperties then returns before
// reading them.
BOOL EditSelectionProperties(PlotLayer* layer)
{
    LINEBUNDLE line;
    FILLBUNDLE fill;
    FONTBUNDLE font;
    SymbolSpec symbol;
    GetSelectionLineBundle(layer, &line);
    GetSelectionFillBundle(layer, &fill);
    GetSelectionFont(layer, &font);
    GetSelectionSymbol(layer, &symbol);
    return RunObjectProperties(layer, &line, &fill, &font, &symbol);
}

void CPlotView::OnEditProperties()
{
    // With nothing selected the document is found through GetCurrentPlotDoc, so this view's
    // document has to be the current one while the sheet runs.
    CCurrentDocGuard guard(GetDocument(), this);
    EditSelectionProperties(GetDocument()->m_layers.m_pCurrent);
}

// Bitmaps and metafiles have no properties of their own: a selection of only those has none.
void CPlotView::OnUpdateEditProperties(CCmdUI* pCmdUI)
{
    PlotLayer* layer = GetDocument()->m_layers.m_pCurrent;
    DisplayList* list = layer ? layer->GetObjectList() : NULL;
    // Stays enabled without a selection, since the sheet then edits the document's defaults.
    if (!list || list->GetSelectedCount() == 0) {
        pCmdUI->Enable(TRUE);
        return;
    }
    DWORD others = 0;
    // Two bitmaps and a text give 1 and enable the command; two bitmaps alone give 0 and disable
    // it.
    for (int type = 0; type < DO_TYPE_COUNT; ++type)
        if (type != DO_BITMAP && type != DO_METAFILE)
            others += list->m_nSelectedByType[type];
    pCmdUI->Enable(others > 0);
}
