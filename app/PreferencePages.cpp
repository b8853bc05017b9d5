// The General, Rulers and Grid, and Units pages of the Preferences.
#include "PreferencePages.h"

#include "document/PlotDoc.h"
#include "document/UNITS.h"
#include "ui/FolderBrowser.h"
#include "ui/LabelFormatDlg.h"
#include "ui/dlgutil.h"
#include "view/AttribDialogs.h"
#include "view/SymbolProperties.h"
#include "view/TextProperties.h"

namespace {

// Limits shared by the edit fields and their spin buttons. The handle and aperture limits are in
// thousandths of an inch, so a handle may be 0.02 to 0.5 inch.
const int HANDLE_SIZE_MIN = 20, HANDLE_SIZE_MAX = 500;
const int APERTURE_MIN = 0, APERTURE_MAX = 500;
const int UNDO_LEVELS_MAX = 20;
const int RECENT_FILES_MAX = 16;
const int DIVISIONS_MIN = 1, DIVISIONS_MAX = 99;

// The result points into the document's own table, so it must not outlive the document. Without a
// document the callers pass NULL on to the dialogs.
zvc::CFontTable* FontsOf(CPlotDoc* doc)
{
    return doc != NULL ? &doc->GetFontTable() : NULL;
}

} // namespace

CGeneralPrefsPage::CGeneralPrefsPage() : CPropertyPage(IDD_PREFS_GENERAL)
{
    // Clearing PSP_HASHELP keeps the Help button disabled while this page is active.
    m_psp.dwFlags &= ~PSP_HASHELP;
}

// Runs in both directions: it loads the controls when the page is created and stores them when the
// page is left or OK is pressed. Each DDV call must directly follow the DDX call of its field,
// because a failed check returns the focus to the control exchanged last.
void CGeneralPrefsPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_CheckByte(pDX, IDC_PREFS_SHOW_PAGE, m_showPage);
    DDX_CheckByte(pDX, IDC_PREFS_FULLY_SURROUND, m_fullySurround);
    DDX_CheckByte(pDX, IDC_PREFS_SIMULATE_HATCH, m_simulateHatch);
    DDX_CheckByte(pDX, IDC_PREFS_BACKUP, m_backup);
    // Done on the first exchange only. Later exchanges find the window attached, and subclassing
    // it again would assert.
    if (m_pathEdit.m_hWnd == NULL) {
        m_pathEdit.SubclassDlgItem(IDC_PREFS_DEFAULT_PATH, this);
        m_pathEdit.AddButtons(FNE_OPEN_FILE);
    }
    DDX_Text(pDX, IDC_PREFS_DEFAULT_PATH, m_defaultPath);
    DDX_Integer(pDX, IDC_PREFS_UNDO_LEVELS, m_undoLevels);
    DDV_IntegerRange(pDX, m_undoLevels, 4, 0, UNDO_LEVELS_MAX);
    zvc::DDX_Spin(pDX, IDC_PREFS_UNDO_SPIN, m_undoSpin, 0, UNDO_LEVELS_MAX, 1, zvc::WRAP_STOP);
    DDX_Integer(pDX, IDC_PREFS_RECENT_FILES, m_recentFiles);
    DDV_IntegerRange(pDX, m_recentFiles, 4, 0, RECENT_FILES_MAX);
    zvc::DDX_Spin(pDX, IDC_PREFS_RECENT_SPIN, m_recentSpin, 0, RECENT_FILES_MAX, 1, zvc::WRAP_STOP);
    DDX_PageLength(pDX, IDC_PREFS_HANDLE_SIZE, m_handleSize, 2);
    DDV_PageLengthRange(pDX, m_handleSize, 4, HANDLE_SIZE_MIN, HANDLE_SIZE_MAX);
    // The edit check above takes its limits in thousandths, but this spin takes page units. The
    // limits are therefore converted here, on each exchange, and the step is 0.01 page unit.
    zvc::DDX_SpinPageUnits(pDX, IDC_PREFS_HANDLE_SPIN, m_handleSpin, ThousandthsToPageUnits(HANDLE_SIZE_MIN),
                           ThousandthsToPageUnits(HANDLE_SIZE_MAX), 0.01, 2, zvc::WRAP_STOP);
    DDX_PageLength(pDX, IDC_PREFS_APERTURE, m_aperture, 2);
    DDV_PageLengthRange(pDX, m_aperture, 4, APERTURE_MIN, APERTURE_MAX);
    zvc::DDX_SpinPageUnits(pDX, IDC_PREFS_APERTURE_SPIN, m_apertureSpin, ThousandthsToPageUnits(APERTURE_MIN),
                           ThousandthsToPageUnits(APERTURE_MAX), 0.01, 2, zvc::WRAP_STOP);
}

// Starts from the text in the control and not from m_defaultPath, which may lag behind what the
// user has typed. The chosen folder goes back to the control only, and the next exchange stores
// it. Cancel leaves the text alone.
void CGeneralPrefsPage::BrowseFolder()
{
    CString start;
    GetDlgItemText(IDC_PREFS_DEFAULT_PATH, start);
    CFolderBrowser browser(start, BIF_RETURNONLYFSDIRS, this);
    if (browser.Browse() == IDOK)
        SetDlgItemText(IDC_PREFS_DEFAULT_PATH, browser.GetPath());
}

// The buttons open dialogs that edit the page's members directly, so DoDataExchange has nothing to
// do for them. The document sees these edits only when RunPreferences applies them after OK.
BOOL CGeneralPrefsPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    if (id == IDC_PREFS_DEFAULT_PATH && code == FNE_NOTIFY_OPEN_FILE) {
        BrowseFolder();
        return TRUE;
    }
    // Other notifications, such as the edits' change messages, must still reach the base class and
    // its message map.
    if (code != BN_CLICKED)
        return CPropertyPage::OnCommand(wParam, lParam);
    switch (id) {
    case IDC_PREFS_LINE:
        EditLineBundle(&m_line, NULL);
        return TRUE;
    case IDC_PREFS_FILL: {
        // The fill is shown with the default line as its outline; only the fill is taken.
        LINEBUNDLE outline = m_line;
        RunLineFillDialog(&outline, NULL, &m_fill, NULL);
        return TRUE;
    }
    case IDC_PREFS_SYMBOL:
        EditSymbolSpec(&m_symbol, FontsOf(m_pDoc), TRUE);
        return TRUE;
    case IDC_PREFS_FONT:
        EditFontBundle(&m_font, FontsOf(m_pDoc), NULL);
        return TRUE;
    case IDC_PREFS_NUMBER_FORMAT:
        EditLabelFormat(&m_numberFormat, FALSE);
        return TRUE;
    default:
        return CPropertyPage::OnCommand(wParam, lParam);
    }
}

CRulersPrefsPage::CRulersPrefsPage() : CPropertyPage(IDD_PREFS_RULERS)
{
    m_psp.dwFlags &= ~PSP_HASHELP;
}

void CRulersPrefsPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_CheckByte(pDX, IDC_PREFS_SHOW_RULERS, m_showRulers);
    DDX_CheckByte(pDX, IDC_PREFS_SHOW_GRID, m_showGrid);
    // Pass 0 is the horizontal ruler and pass 1 the vertical. For the vertical divisions field the
    // id is 2681 + 10 = 2691. The spins lie in pairs, divisions then grid, so the vertical ruler
    // uses m_spins[2] and m_spins[3].
    for (int r = 0; r < 2; ++r) {
        const int offset = r * PREFS_VERTICAL_OFFSET;
        RulerPrefs& ruler = m_rulers[r];
        DDX_CheckByte(pDX, IDC_PREFS_H_SNAP + offset, ruler.snap);
        DDX_CheckByte(pDX, IDC_PREFS_H_SHOW_POSITION + offset, ruler.showPosition);
        DDX_Integer(pDX, IDC_PREFS_H_DIVISIONS + offset, ruler.divisions);
        DDV_IntegerRange(pDX, ruler.divisions, 4, DIVISIONS_MIN, DIVISIONS_MAX);
        zvc::DDX_Spin(pDX, IDC_PREFS_H_DIVISIONS_SPIN + offset, m_spins[2 * r], DIVISIONS_MIN, DIVISIONS_MAX, 1,
                      zvc::WRAP_STOP);
        DDX_Integer(pDX, IDC_PREFS_H_GRID + offset, ruler.gridDivisions);
        DDV_IntegerRange(pDX, ruler.gridDivisions, 4, DIVISIONS_MIN, DIVISIONS_MAX);
        zvc::DDX_Spin(pDX, IDC_PREFS_H_GRID_SPIN + offset, m_spins[2 * r + 1], DIVISIONS_MIN, DIVISIONS_MAX, 1,
                      zvc::WRAP_STOP);
    }
}

// The labels are set each time the page is shown, since the user may have changed the page units
// on the Units page in between. Code 2 gives centimetres; another code, or no Units page, gives
// inches.
BOOL CRulersPrefsPage::OnSetActive()
{
    const BOOL cm = m_pUnits != NULL && m_pUnits->m_pageUnits == 2;
    for (int r = 0; r < 2; ++r) {
        const int offset = r * PREFS_VERTICAL_OFFSET;
        SetDlgItemText(IDC_PREFS_H_DIVISIONS_LABEL + offset, cm ? "R&uler Divisions per Cm:" : "R&uler Divisions per In:");
        SetDlgItemText(IDC_PREFS_H_GRID_LABEL + offset, cm ? "Gr&id Divisions per Cm:" : "Gr&id Divisions per In:");
    }
    return CPropertyPage::OnSetActive();
}

CUnitsPrefsPage::CUnitsPrefsPage() : CPropertyPage(IDD_PREFS_UNITS)
{
    m_psp.dwFlags &= ~PSP_HASHELP;
}

// The lists are filled from the members here because DoDataExchange does nothing in the loading
// direction. Distance and area lists are also told whether the document has a projection; without
// a document that is FALSE.
BOOL CUnitsPrefsPage::OnInitDialog()
{
    const BOOL projection = m_pDoc != NULL && IsProjectionDefined(&m_pDoc->m_mapSettings.projection.m_params);
    FillPageLengthUnitCombo(GetDlgItem(IDC_PREFS_PAGE_UNITS)->m_hWnd, m_pageUnits);
    FillCoordinateUnitCombo(GetDlgItem(IDC_PREFS_COORD_UNITS)->m_hWnd, m_coordUnits);
    FillDistanceUnitCombo(GetDlgItem(IDC_PREFS_DIST_UNITS)->m_hWnd, m_distUnits, FALSE, projection);
    FillAreaUnitCombo(GetDlgItem(IDC_PREFS_AREA_UNITS)->m_hWnd, m_areaUnits, FALSE, projection);
    return CPropertyPage::OnInitDialog();
}

void CUnitsPrefsPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    if (!pDX->m_bSaveAndValidate)
        return;
    // Pairs each list with the member that receives its code.
    struct { int id; int* code; } combos[] = {
        { IDC_PREFS_PAGE_UNITS, &m_pageUnits },
        { IDC_PREFS_COORD_UNITS, &m_coordUnits },
        { IDC_PREFS_DIST_UNITS, &m_distUnits },
        { IDC_PREFS_AREA_UNITS, &m_areaUnits },
    };
    for (const auto& c : combos) {
        const int selected = (int)SendDlgItemMessage(c.id, CB_GETCURSEL);
        // The code comes from the item data, so a list's order need not follow the codes. With
        // nothing selected the member keeps its earlier value.
        if (selected != CB_ERR)
            *c.code = (int)SendDlgItemMessage(c.id, CB_GETITEMDATA, (WPARAM)selected);
    }
    // The document changes while the sheet is still open, so RunPreferences must note the old
    // units beforehand and put them back on Cancel.
    if (m_pDoc != NULL)
        m_pDoc->SetPageUnits((WORD)m_pageUnits);
}
