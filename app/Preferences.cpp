// The Preferences sheet: the snapshot of the current values, the sheet, and what OK applies, in
// the order the options depend on each other.
#include "Preferences.h"

#include "DefaultSettingsPage.h"
#include "Map.h"
#include "PreferencePages.h"

#include "core/objects/DocumentEvents.h"
#include "core/services/AppSettings.h"
#include "core/services/HandleGuard.h"
#include "document/CurrentDoc.h"
#include "document/PlotDoc.h"
#include "document/Scalebar.h"
#include "document/undo.h"
#include "view/CurrentDocGuard.h"
#include "view/ImagingTable.h"
#include "view/PlotView.h"
#include "view/Ruler.h"
#include "view/SolidTool.h"
#include "view/handle.h"

#include <cstring>

namespace {

// The profile section of the values written through WriteSetting.
const char kSettings[] = "4\\Settings";
// WM_USER messages mean something only to the window class that handles them, so these numbers
// must match the ruler window's own.
const UINT WM_RULER_SET_DIVISIONS = WM_USER + 4;
const UINT WM_RULER_SET_MARK = WM_USER + 5;
// A mark position far outside the page: the ruler's position mark out of sight.
const LONG RULER_MARK_HIDDEN = (LONG)0x8FFFFFFF;

// The pages are members of the sheet, so their fields can still be read after DoModal has
// destroyed the windows.
class CPreferencesSheet : public CPropertySheet
{
public:
    explicit CPreferencesSheet(UINT initialPage) : CPropertySheet("Preferences", AfxGetMainWnd(), initialPage)
    {
        m_nIDHelp = IDD_PREFERENCES;
        // Without an Apply button the options are applied in one place, after DoModal returns
        // IDOK.
        m_psh.dwFlags |= PSH_NOAPPLYNOW;
        m_psh.dwFlags &= ~PSH_HASHELP;
        // Lets the rulers page read the page units chosen on the units page for its labels.
        m_rulers.m_pUnits = &m_units;
        // The order of these calls gives the page numbers, so it must match the PREFS_PAGE_ values
        // that callers pass as the initial page.
        AddPage(&m_general);
        AddPage(&m_rulers);
        AddPage(&m_units);
        AddPage(&m_settings);
    }

    CGeneralPrefsPage m_general;
    CRulersPrefsPage m_rulers;
    CUnitsPrefsPage m_units;
    CDefaultSettingsPage m_settings;
};

// Compares raw bytes, so it suits plain structures only. A type holding a CString or other owned
// pointer would compare addresses and not contents.
template <class T>
bool Differs(const T& a, const T& b)
{
    return memcmp(&a, &b, sizeof(T)) != 0;
}

void WriteSetting(LPCSTR name, int value)
{
    AfxGetApp()->WriteProfileInt(kSettings, name, value);
}

// Keeps the value within the page's limits of 1 to 99: 0 becomes 1, 150 becomes 99 and 5 stays 5.
int ClampDivisions(int n)
{
    return n < 1 ? 1 : n > 99 ? 99 : n;
}

// Copies the current values into the pages before the sheet opens. The document must exist;
// without a view the show boxes stay clear and the rulers keep the defaults of RulerPrefs.
void TakeSnapshot(CPreferencesSheet& sheet, CPlotDoc* doc, CPlotView* view)
{
    CGeneralPrefsPage& g = sheet.m_general;
    g.m_pDoc = doc;
    g.m_line = doc->m_defLine;
    g.m_fill = doc->m_defFill;
    g.m_symbol = doc->m_defSymbol;
    g.m_font = doc->m_defFont;
    g.m_numberFormat = doc->m_defNumberFormat;
    g.m_undoLevels = GetMaxUndo();
    g.m_recentFiles = GetMapApp()->GetMRUSize();
    g.m_backup = CAppSettings::GetBackup() ? 1 : 0;
    g.m_showPage = view != NULL && (view->m_wShowFlags & SHOW_PAGE_OUTLINE) ? 1 : 0;
    // The page's box is the opposite of the stored setting: partial selection on means "fully
    // surround" off. RunPreferences inverts it again when it stores it.
    g.m_fullySurround = CAppSettings::GetPartialSel() ? 0 : 1;
    g.m_handleSize = CAppSettings::GetHandleSize();
    g.m_aperture = CAppSettings::GetAperture();
    g.m_simulateHatch = GetMapApp()->SimulateHatch.Get() ? 1 : 0;
    g.m_defaultPath = GetMapApp()->GetDefaultPath();

    CRulersPrefsPage& r = sheet.m_rulers;
    r.m_showRulers = view != NULL && (view->m_wShowFlags & SHOW_RULERS) ? 1 : 0;
    r.m_showGrid = view != NULL && (view->m_wShowFlags & SHOW_GRID) ? 1 : 0;
    if (view != NULL) {
        // Horizontal first, the same order as m_rulers on the page and the arrays in ApplyRulers.
        const RulerSettings* records[2] = { &view->m_hRuler, &view->m_vRuler };
        for (int i = 0; i < 2; ++i) {
            r.m_rulers[i].snap = (records[i]->wFlags & RULER_SNAP) ? 1 : 0;
            r.m_rulers[i].showPosition = (records[i]->wFlags & RULER_SHOW_POSITION) ? 1 : 0;
            // A record never loaded holds 0, which the page could never accept.
            r.m_rulers[i].divisions = ClampDivisions(records[i]->nDivisions);
            r.m_rulers[i].gridDivisions = ClampDivisions(records[i]->nGridDivisions);
        }
    }

    CUnitsPrefsPage& u = sheet.m_units;
    u.m_pDoc = doc;
    u.m_pageUnits = doc->GetPageUnits();
    u.m_coordUnits = doc->GetCoordDisplayUnits();
    u.m_distUnits = doc->GetDistUnits();
    u.m_areaUnits = doc->GetAreaUnits();
}

// Each default that differs is set in the document and saved for later documents. An untouched
// default is skipped, so pressing OK without edits writes none of them.
void ApplyDefaultAttributes(const CGeneralPrefsPage& g, CPlotDoc* doc)
{
    if (Differs(g.m_line, doc->m_defLine)) {
        doc->m_defLine = g.m_line;
        SaveDefaultLineBundle(g.m_line, doc->GetLineStyleTable());
    }
    if (Differs(g.m_fill, doc->m_defFill)) {
        doc->m_defFill = g.m_fill;
        SaveDefaultFillBundle(g.m_fill, doc->GetFillPatternTable());
    }
    if (Differs(g.m_symbol, doc->m_defSymbol)) {
        doc->m_defSymbol = g.m_symbol;
        SaveDefaultSymbolBundle(g.m_symbol, doc->GetFontTable());
    }
    if (Differs(g.m_font, doc->m_defFont)) {
        doc->m_defFont = g.m_font;
        SaveDefaultFontBundle(g.m_font, doc->GetFontTable());
    }
    if (Differs(g.m_numberFormat, doc->m_defNumberFormat)) {
        doc->m_defNumberFormat = g.m_numberFormat;
        StoreDefaultNumericFormat(&g.m_numberFormat);
    }
}

// Each size is stored and written only when it has changed.
void ApplySelectionSizes(const CGeneralPrefsPage& g)
{
    if (g.m_aperture != CAppSettings::GetAperture()) {
        CAppSettings::SetAperture(g.m_aperture);
        WriteSetting("Aperture", g.m_aperture);
    }
    if (g.m_handleSize != CAppSettings::GetHandleSize()) {
        CAppSettings::SetHandleSize(g.m_handleSize);
        WriteSetting("HandleSize", g.m_handleSize);
        // The guard is held while the handle size is recomputed and released at the end of this
        // block. The new size is already in CAppSettings by then.
        CSelectionHandlesGuard handles(TRUE);
        ComputeHandleSize(TRUE);
    }
}

// Builds the flags from the three boxes, stores them in the view and the profile, then refreshes
// only what changed.
void ApplyShowFlags(const CPreferencesSheet& sheet, CPlotView* view)
{
    if (view == NULL)
        return;
    // Kept so that the tests below can tell which flags changed once the view holds the new ones.
    const WORD old = view->m_wShowFlags;
    WORD flags = 0;
    if (sheet.m_rulers.m_showRulers)
        flags |= SHOW_RULERS;
    if (sheet.m_rulers.m_showGrid)
        flags |= SHOW_GRID;
    if (sheet.m_general.m_showPage)
        flags |= SHOW_PAGE_OUTLINE;
    view->m_wShowFlags = flags;
    WriteSetting("ShowFlags", flags);
    // The exclusive or leaves just the bits that differ. Going from rulers and grid to grid and
    // page outline, the rulers and outline bits are set, so ShowRulers(FALSE) and the repaint run
    // while the grid is left alone.
    if ((old ^ flags) & SHOW_RULERS)
        ShowRulers((flags & SHOW_RULERS) != 0);
    if ((old ^ flags) & SHOW_GRID)
        RedrawDrawingGrid(FALSE);
    if ((old ^ flags) & SHOW_PAGE_OUTLINE)
        view->Invalidate(TRUE);
}

// Takes the old page units as a parameter because the Units page has already given the document
// the new ones, so comparing with the document would show no change. The other three units are
// still the old ones in the document and are compared with it directly.
void ApplyUnits(const CUnitsPrefsPage& u, WORD oldPageUnits, CPlotDoc* doc, CPlotView* view)
{
    if (u.m_pageUnits != oldPageUnits) {
        WriteSetting("PageUnits", u.m_pageUnits);
        // Reads the view's new flags, which is why ApplyShowFlags must run first.
        if (view != NULL && (view->m_wShowFlags & SHOW_RULERS))
            UpdateRulerOrigins();
        UpdateScaleBarDescriptions(doc, u.m_pageUnits);
        if (view != NULL && (view->m_wShowFlags & SHOW_GRID))
            view->Invalidate(TRUE);
    }
    if (u.m_coordUnits != doc->GetCoordDisplayUnits()) {
        WriteSetting("CoordDisplayUnits", u.m_coordUnits);
        doc->SetCoordDisplayUnits((WORD)u.m_coordUnits);
    }
    if (u.m_distUnits != doc->GetDistUnits()) {
        WriteSetting("DistUnits", u.m_distUnits);
        // The labels are converted from the old unit to the new one, so this must come before
        // SetDistUnits replaces the old unit.
        RewriteRegionSizeLabels(doc, doc->GetDistUnits(), u.m_distUnits);
        doc->SetDistUnits((WORD)u.m_distUnits);
    }
    if (u.m_areaUnits != doc->GetAreaUnits()) {
        WriteSetting("AreaUnits", u.m_areaUnits);
        doc->SetAreaUnits((WORD)u.m_areaUnits);
    }
}

// Copies the page's values into both ruler records, tells the ruler windows and saves the records.
// Does nothing without a view.
void ApplyRulers(const CRulersPrefsPage& r, CPlotView* view)
{
    if (view == NULL)
        return;
    RulerSettings* records[2] = { &view->m_hRuler, &view->m_vRuler };
    const char* keys[2] = { "hRuler", "vRuler" };
    for (int i = 0; i < 2; ++i) {
        const RulerPrefs& prefs = r.m_rulers[i];
        RulerSettings& record = *records[i];
        // Must be tested before the record is overwritten below. Ruler divisions alone do not need
        // the map repainted.
        if (record.nGridDivisions != prefs.gridDivisions)
            view->Invalidate(TRUE);
        record.nDivisions = (short)prefs.divisions;
        record.nGridDivisions = (short)prefs.gridDivisions;
        record.wFlags = (WORD)((prefs.snap ? RULER_SNAP : 0) | (prefs.showPosition ? RULER_SHOW_POSITION : 0));
        // A ruler may have no window; its record is then still updated and saved.
        if (record.pRuler != NULL && record.pRuler->m_hWnd != NULL) {
            record.pRuler->SendMessage(WM_RULER_SET_DIVISIONS, (WPARAM)prefs.divisions);
            // Moves the mark away when the position is no longer shown, since the flag alone does
            // not tell the ruler window.
            if (!prefs.showPosition)
                record.pRuler->SendMessage(WM_RULER_SET_MARK, (WPARAM)(INT_PTR)RULER_MARK_HIDDEN);
        }
        SaveRulerSettings(&record, keys[i]);
    }
}

void ApplyGeneral(const CGeneralPrefsPage& g)
{
    CMapApp* app = GetMapApp();
    // The comparison is case-sensitive, so a path that differs only in case is set again.
    if (g.m_defaultPath.Compare(app->GetDefaultPath()) != 0)
        app->SetWorkingDirectory(g.m_defaultPath, TRUE);
    // Both sides are reduced to true or false first, so the page's BYTE and the application's
    // value compare by meaning. The imaging table has its own copy of the setting, which must
    // change together with the application's before the views are repainted.
    if ((g.m_simulateHatch != 0) != (app->SimulateHatch.Get() != 0)) {
        app->SimulateHatch.Set(g.m_simulateHatch != 0);
        GetImagingTable().SetSimulateHatch(g.m_simulateHatch != 0);
        InvalidateAllMapViews();
    }
}

} // namespace

// Takes the snapshot, runs the sheet and, on OK, applies each group in turn. Except for the page
// units, edits stay in the sheet's pages until then, so Cancel has little to undo.
BOOL RunPreferences(int initialPage)
{
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    if (doc == NULL)
        return FALSE;
    CPlotView* view = dynamic_cast<CPlotView*>(GetCurrentPlotView(TRUE));
    // Held until the function returns, so it covers the dialog as well as the steps that apply its
    // values.
    CCurrentDocGuard current(doc, view);
    CPreferencesSheet sheet((UINT)initialPage);
    TakeSnapshot(sheet, doc, view);
    // Must be read before DoModal, because leaving the Units page already changes the document. It
    // serves both Cancel and the comparison in ApplyUnits.
    const WORD keptPageUnits = doc->GetPageUnits();
    if (sheet.DoModal() != IDOK) {
        doc->SetPageUnits(keptPageUnits);
        return FALSE;
    }

    const CGeneralPrefsPage& g = sheet.m_general;
    ApplyDefaultAttributes(g, doc);
    SetMaxUndo(g.m_undoLevels);
    GetMapApp()->SetMRUSize(g.m_recentFiles);
    CAppSettings::SetBackup(g.m_backup != 0);
    ApplySelectionSizes(g);
    // Comes before ApplyUnits and ApplyRulers. If the rulers were switched on and the page units
    // changed together, ApplyUnits must find the rulers flag set to update their origins.
    ApplyShowFlags(sheet, view);
    CAppSettings::SetPartialSel(!g.m_fullySurround);
    ApplyUnits(sheet.m_units, keptPageUnits, doc, view);
    ApplyRulers(sheet.m_rulers, view);
    ApplyGeneral(g);

    InvalidateAllMapViews();
    // The callback may be unset, so it is tested before the call.
    if (AfxGetMainWnd() != NULL && GetDocumentEvents().onDocumentChanged)
        GetDocumentEvents().onDocumentChanged(doc);
    return TRUE;
}
