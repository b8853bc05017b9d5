// The Line And Fill dialog and the line dialog on the current map document, and the drawable host
// that opens them.
#include "AttribDialogs.h"
#include "AttribSample.h"
#include "ObjectContextMenu.h"
#include "ObjectProperties.h"
#include "SymbolProperties.h"
#include "TextProperties.h"
#include "PlotViewHooks.h"
#include "document/Layer.h"
#include "core/geom/GeomRect.h"
#include "core/objects/DisplayObject.h"
#include "core/objects/ViewRequests.h"
#include "core/services/HandleGuard.h"
#include "document/CurrentDoc.h"
#include "document/DrawableDocHost.h"
#include "document/ObjectListHost.h"
#include "document/PlotDoc.h"
#include "libs/RuZodOdi3/LineFillDlg.h"
#include "ui/dlgutil.h"

namespace {

const char kLineFillCaption[] = "Line And Fill Properties";
const char kLineCaption[] = "Line Properties";

void ExchangePageLength(CDataExchange* pDX, int id, int& thousandths, int min, int max)
{
    DDX_PageLength(pDX, id, thousandths, 2);
    // The range is checked only when data moves from the control to the variable; filling the
    // dialog skips it. The check must directly follow the DDX call, because MFC puts the focus
    // back on the control exchanged last when validation fails.
    if (pDX->m_bSaveAndValidate)
        DDV_PageLengthRange(pDX, thousandths, VALIDATE_RANGE, min, max);
}

void ExchangeNumber(CDataExchange* pDX, int id, double& value, double min, double max)
{
    DDX_Double(pDX, id, value);
    if (pDX->m_bSaveAndValidate)
        DDV_DoubleRange(pDX, value, VALIDATE_RANGE, min, max);
}

// min and max arrive in thousandths and are converted here, since the spin control works in page
// units.
void ExchangePageLengthSpin(CDataExchange* pDX, int id, zvc::CSpinDoubleCtrl& spin, int min, int max)
{
    zvc::DDX_SpinPageUnits(pDX, id, spin, ThousandthsToPageUnits(min), ThousandthsToPageUnits(max), 0.01, 2,
                           zvc::WRAP_STOP);
}

// Borrowed pointers into the document's own tables, so they must not outlive it. Both stay NULL
// without a document, and the dialog is then given NULL tables.
struct DocTables {
    zvc::CLineStyleTable* styles = NULL;
    zvc::CFillPatternTable* patterns = NULL;
    explicit DocTables(CPlotDoc* doc)
    {
        if (doc) {
            styles = &doc->GetLineStyleTable();
            patterns = &doc->GetFillPatternTable();
        }
    }
};

// Routes the drawable objects' edit requests to the dialogs. Each edit method writes to the
// caller's data only after OK.
class CAttribDialogHost : public CDrawableDocHost
{
public:
    // The NULL title makes the object's own description the caption.
    UINT EditLineAndFill(DisplayObject* object) override { return EditObjectLineAndFill(object, NULL) ? 1 : 0; }
    // Unlike EditLineAndFill this returns the change mask, not just 1 or 0.
    UINT EditLine(LINEBUNDLE* line, LINEENDSTYLE* ends) override { return EditLineBundle(line, ends); }
    void CopyFontBundleFields(FONTBUNDLE* dst, UINT mask, const FONTBUNDLE* src) override
    {
        ::CopyFontBundleFields(dst, mask, src);
    }
    BOOL EditFontAndText(FONTBUNDLE* font, CString* text) override
    {
        CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
        CTextPropertiesDlg dlg(*font, doc ? &doc->GetFontTable() : NULL, text);
        if (dlg.DoModal() != IDOK)
            return FALSE;
        *font = dlg.m_form.m_font;
        // text is optional: with NULL only the font is written back.
        if (text)
            *text = dlg.m_form.m_text;
        return TRUE;
    }
    UINT EditSymbol(SymbolSpec* symbol) override
    {
        CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
        return EditSymbolSpec(symbol, doc ? &doc->GetFontTable() : NULL, TRUE);
    }
};

} // namespace

BOOL RunLineFillDialog(zvc::LINEBUNDLE* line, WORD* lineMask, zvc::FILLBUNDLE* fill, WORD* fillMask,
                       zvc::LINEENDSTYLE* ends)
{
    DocTables tables(GetCurrentPlotDoc(TRUE));
    zvc::CLineFillDlg dlg(fill ? kLineFillCaption : kLineCaption, tables.styles, *line, ends, tables.patterns,
                          fill);
    if (dlg.DoModal() != IDOK)
        return FALSE;
    // A zero mask leaves both the bundle and the caller's mask variable untouched, so a caller
    // that reads the mask must initialise it.
    if (dlg.m_linePage.m_mask) {
        // Merges only the fields named in the mask. The line ends are a separate structure and are
        // copied only when their own bit is set.
        zvc::ModifyLineBundle(*line, dlg.m_linePage.m_mask, dlg.m_linePage.m_line);
        if (ends && (dlg.m_linePage.m_mask & zvc::ZVC_LM_LINEENDS))
            *ends = dlg.m_linePage.m_ends;
        if (lineMask)
            *lineMask = (WORD)dlg.m_linePage.m_mask;
    }
    if (fill && dlg.m_fillPage.m_mask) {
        zvc::ModifyFillBundle(*fill, dlg.m_fillPage.m_mask, dlg.m_fillPage.m_fill);
        if (fillMask)
            *fillMask = (WORD)dlg.m_fillPage.m_mask;
    }
    // TRUE means OK was pressed, even if nothing changed; the masks tell the difference.
    return TRUE;
}

UINT EditLineBundle(zvc::LINEBUNDLE* line, zvc::LINEENDSTYLE* ends)
{
    // Must start at 0, because RunLineFillDialog writes it only on a change. OK without a change
    // therefore returns 0, just like Cancel.
    WORD mask = 0;
    if (!RunLineFillDialog(line, &mask, NULL, NULL, ends))
        return 0;
    return mask;
}

// The dialog edits local copies of the bundles; the object is touched only through its setters
// after OK. The areas they affect are gathered in one rectangle, which also records whether
// anything changed at all.
BOOL EditObjectLineAndFill(DisplayObject* object, const char* title)
{
    zvc::LINEBUNDLE line;
    zvc::FILLBUNDLE fill;
    if (object == NULL || !object->GetLineAttrib(&line) || !object->GetFillAttrib(&fill))
        return FALSE;
    CString caption = title ? CString(title) : CString();
    if (!title)
        object->GetDescription(&caption);
    DocTables tables(GetCurrentPlotDoc(TRUE));
    zvc::CLineFillDlg dlg(caption, tables.styles, line, NULL, tables.patterns, &fill);
    if (dlg.DoModal() != IDOK)
        return FALSE;
    RECT dirty;
    // Starts the rectangle with left beyond right, which the test below takes as no change.
    ResetBoundsRect(&dirty);
    if (dlg.m_linePage.m_mask) {
        // Copied by value before the setter runs, since the bounds can change with the line. Old
        // and new are both included: going from 100..200 to 90..210 repaints 90..210, while
        // shrinking to 105..195 still repaints 100..200.
        RECT before = object->GetBounds();
        if (object->SetLineAttrib(dlg.m_linePage.m_line, dlg.m_linePage.m_mask)) {
            IncludeRect(&dirty, &before);
            IncludeRect(&dirty, &object->GetBounds());
        }
    }
    if (dlg.m_fillPage.m_mask) {
        RECT before = object->GetBounds();
        if (object->SetFillAttrib(dlg.m_fillPage.m_fill, dlg.m_fillPage.m_mask)) {
            IncludeRect(&dirty, &before);
            IncludeRect(&dirty, &object->GetBounds());
        }
    }
    // Skipped when no setter reported a change, so the document is not marked modified; the result
    // is still TRUE.
    if (dirty.left <= dirty.right) {
        CSelectionHandlesGuard guard(FALSE);
        const ViewRequests& requests = GetViewRequests();
        CPlotDoc* current = GetCurrentPlotDoc(TRUE);
        PlotLayer* layer = current ? current->m_layers.m_pCurrent : NULL;
        // For an area on a prism layer the thematic map is refreshed before any repaint is
        // requested, and a request without a rectangle precedes the one for the object's bounds.
        if (layer && layer->m_wMapType == MAP_PRISM && object->IsArea()) {
            layer->m_dispatcher.RefreshThematicMap(MAP_PRISM, layer, layer->m_pThematic, FALSE);
            if (requests.invalidateDocRect)
                requests.invalidateDocRect(NULL);
        }
        if (requests.invalidateDocRect)
            requests.invalidateDocRect(&dirty);
        // The object's own document is marked, not the current one, and it may be NULL.
        if (CPlotDoc* doc = object->GetDocument())
            doc->SetModifiedFlag(TRUE);
    }
    return TRUE;
}

void InstallAttribDialogs()
{
    // Static, so the pointer handed to InstallDrawableHost stays valid after this function
    // returns.
    static CAttribDialogHost host;
    // Filled by position: the order must match the members of AttribDialogHooks.
    zvc::AttribDialogHooks hooks = {ExchangePageLength, ExchangeNumber, ExchangePageLengthSpin, DrawLineSample,
                                    DrawFillSample};
    zvc::SetAttribDialogHooks(hooks);
    // The object list host installs the plain document host once; this one replaces it.
    InstallObjectListHost();
    InstallDrawableHost(&host);
    SetPropertiesSheetRunner(EditSelectionProperties);
    GetPlotViewHooks().showObjectContextMenu = ShowObjectContextMenu;
}
