// Query within Range: the distance test, the run and its dialog.
#include "QueryWithinRange.h"
#include "QueryDlg.h"
#include "QueryEngine.h"

#include "core/objects/DisplayObject.h"
#include "core/objects/DocumentEvents.h"
#include "core/objects/mapobj.h"
#include "core/objects/solid.h"
#include "core/services/HandleGuard.h"
#include "core/services/Memory.h"
#include "core/services/error.h"
#include "core/settings/defset.h"
#include "document/CurrentDoc.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include "document/Projection.h"
#include "document/UNITS.h"
#include "document/undo.h"
#include "ui/dlgutil.h"
#include "view/AttribDialogs.h"
#include "view/AttribSample.h"
#include "view/SymbolProperties.h"

#include <afxdlgdata.h>

#include <memory>
#include <vector>

namespace {

// The dialog hides, shows and enables the controls from IDC_RANGE_SYMBOL to
// IDC_RANGE_PROPERTIES_LAST (109 to 113) as one span, so a new control numbered in that span
// follows the same switching. IDC_RANGE_TYPES, 114, lies just outside it.
enum {
    IDC_RANGE_ACTION = 101,
    IDC_RANGE_DISTANCE = 105,
    IDC_RANGE_UNIT = 106,
    IDC_RANGE_PARTIAL = 107,
    IDC_RANGE_ALL_LAYERS = 108,
    IDC_RANGE_SYMBOL = 109,
    IDC_RANGE_LINE_FILL = 110,
    IDC_RANGE_PROPERTIES_FIRST = 111,
    IDC_RANGE_PROPERTIES_LAST = 113,
    IDC_RANGE_TYPES = 114
};

const UINT IDS_MAKE_SELECTION = 5124;
const UINT IDS_UNDO_QUERY = 7356;
// The selected position in the combo box is compared directly with the QUERY_ action codes and
// stored as m_nAction, so the order of these texts must follow those codes.
const char* kActions[] = { "Select", "Show", "Apply Properties to" };

void ShowProperties(HWND dialog, int show)
{
    ShowDlgItemRange(dialog, IDC_RANGE_SYMBOL, IDC_RANGE_PROPERTIES_LAST, show);
}

} // namespace

// Stops at the first point that settles the answer. With centre (0,0) and distance 5, the point
// (3,4) gives 25 <= 25 and is within, while (6,0) gives 36 and is not: the pair yields TRUE with
// partial and FALSE without.
BOOL ArePointsWithinDistance(const tagGPOINT& centre, double pageDistance, const GMAT2* transform,
                             const tagGPOINT* points, int count, BOOL partial)
{
    // Declared outside the if because points is redirected to this storage and read by the loop
    // below. The mapped copy leaves the caller's vertices unchanged.
    std::vector<tagGPOINT> mapped;
    if (transform && count > 0) {
        mapped.resize(count);
        MapPointsToPage(mapped.data(), points, transform, (UINT)count);
        points = mapped.data();
    }
    // Squares are compared to spare a square root. Squaring also drops the sign, so a negative
    // distance would act like a positive one; QueryObjectsWithinRange turns negative page
    // distances away before it gets here.
    const double r2 = pageDistance * pageDistance;
    for (int i = 0; i < count; i++) {
        const double dx = centre.x - points[i].x, dy = centre.y - points[i].y;
        const double d2 = dx * dx + dy * dy;
        if (!partial && d2 > r2)
            return FALSE;
        if (partial && d2 <= r2)
            return TRUE;
    }
    // No point settled it: without partial none lay outside, with partial none lay inside. For
    // zero points this gives TRUE without partial and FALSE with it.
    return !partial;
}

BOOL IsObjectWithinRange(const tagGPOINT& centre, double pageDistance, DisplayObject* object, BOOL partial)
{
    if (!object->IsBoundaryObject())
        return FALSE;
    tagGPOINT* vertices = NULL;
    int count;
    // Owns only the array from GetOutlinePoints, which is released through MemFree on every way
    // out. The pointer from GetVertices is never put in here and must not be freed by this
    // function.
    std::unique_ptr<void, void (*)(void*)> outline(nullptr, MemFree);
    if (object->IsSolid()) {
        count = ((DL_Solid*)object)->GetOutlinePoints(&vertices);
        outline.reset(vertices);
    } else {
        count = object->GetVertices(&vertices);
    }
    // With no points the answer is the empty-set rule of ArePointsWithinDistance, so such an
    // object counts as within range unless partial is asked for.
    if (count <= 0 || !vertices)
        return ArePointsWithinDistance(centre, pageDistance, NULL, NULL, 0, partial);
    return ArePointsWithinDistance(centre, pageDistance, object->GetTransform(), vertices, count, partial);
}

// Measures from the centre of the single selected boundary object, then walks the chosen layers,
// filtering by visibility and type before testing distance. Matches go to ApplyQueryAction, and
// FinishQuery closes the run. The reference, its centre and the distance are all settled before an
// undo record is begun or an object is changed.
void QueryObjectsWithinRange(int action, WORD typeMask, WORD flags, double distance, const FILLBUNDLE& fill,
                             const LINEBUNDLE& line, const SymbolSpec& symbol)
{
    CWaitCursor wait;
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    PlotLayer* layer = doc ? doc->m_layers.m_pCurrent : NULL;
    DisplayList* list = layer ? layer->GetObjectList() : NULL;
    // Both no selection and several selected objects leave reference NULL, which ends in the error
    // below.
    DisplayObject* reference = list && list->GetSelectedCount() == 1 ? list->GetFirstSelected() : NULL;
    if (!reference || !reference->IsBoundaryObject())
        THROW_ERROR(-1);
    tagGPOINT centre = { 0, 0 };
    if (!reference->GetCenter(&centre))
        THROW_ERROR(-1);
    // Converted at the centre into page length, the measure in which the mapped points are
    // compared. A negative result ends the run here without changing an object.
    const double pageDistance = DistanceToPageLength(&centre, distance);
    if (pageDistance < 0)
        return;

    CSelectionHandlesGuard handles(TRUE);
    const DocumentListener& events = GetDocumentEvents();
    if (events.updatePidEdit)
        events.updatePidEdit(layer);
    // Selecting opens no undo record; showing and applying do. The same flag goes to FinishQuery,
    // so the two ends of the run agree.
    const BOOL recorded = action == QUERY_SHOW || action == QUERY_APPLY;
    if (recorded)
        BeginUndo(IDS_UNDO_QUERY);
    const QueryAction todo = { action, fill, line, symbol };
    const BOOL partial = (flags & QUERY_PARTIAL) != 0;
    for (PlotLayer* visited : QueryLayers(layer, (flags & QUERY_ALL_LAYERS) != 0)) {
        // The guard lives for one pass of the loop, so its destructor has run before the next
        // layer is taken.
        CCurrentLayerGuard current(&doc->m_layers, visited);
        DisplayList* objects = visited->GetObjectList();
        for (POSITION pos = objects->GetHeadPosition(); pos;) {
            // The position moves on here, before the object is handled, so each continue below
            // still advances the walk.
            DisplayObject* object = objects->GetNextObject(pos);
            if (!object->IsBoundaryObject())
                continue;
            // Show first hides every boundary object except the reference, with its PID and SID
            // labels, and only then tests type and distance. Objects that fail either test
            // therefore stay hidden.
            if (action == QUERY_SHOW) {
                // Skipped before the tests, so the reference keeps its visibility whatever the
                // type mask says.
                if (object == reference)
                    continue;
                if (DisplayObject* pid = object->GetPIDLabel())
                    pid->Show(FALSE, FALSE);
                if (DisplayObject* sid = object->GetSIDLabel())
                    sid->Show(FALSE, FALSE);
                object->Show(FALSE, FALSE);
            } else if (object->IsHidden()) {
                // The other actions pass over hidden objects, whereas Show also tests those that
                // were hidden before the run.
                continue;
            }
            // The type test is a single mask operation and spares the vertex work for unwanted
            // types.
            if ((QueryTypeBit(object) & typeMask) == 0)
                continue;
            if (IsObjectWithinRange(centre, pageDistance, object, partial))
                ApplyQueryAction(object, todo);
        }
    }
    FinishQuery(doc, action, recorded, action == QUERY_SELECT);
}

BEGIN_MESSAGE_MAP(CQueryWithinRangeDlg, CDialog)
    ON_CBN_SELCHANGE(IDC_RANGE_ACTION, OnActionChanged)
    ON_LBN_SELCHANGE(IDC_RANGE_TYPES, OnTypesChanged)
    ON_BN_CLICKED(IDC_RANGE_LINE_FILL, OnLineFill)
    ON_BN_CLICKED(IDC_RANGE_SYMBOL, OnSymbol)
    ON_MESSAGE(WM_DRAWITEM, OnDrawItem)
END_MESSAGE_MAP()

CQueryWithinRangeDlg::CQueryWithinRangeDlg(CWnd* parent)
    : CDialog(IDD, parent), m_dDistance(0), m_nAction(0), m_wTypeMask(1), m_wFlags(0), m_fill(), m_line(),
      m_symbol(), m_pFillTable(NULL), m_pLineTable(NULL), m_pFontTable(NULL)
{
}

// The caller must set the three table pointers before DoModal; a NULL one raises an error. The
// controls are filled by hand because DoDataExchange does nothing when loading.
BOOL CQueryWithinRangeDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (!m_pFillTable || !m_pLineTable || !m_pFontTable)
        THROW_ERROR(-1);
    FillComboBox(GetDlgItem(IDC_RANGE_ACTION)->m_hWnd, kActions, 3, m_nAction);
    // Filling the combo box from code sends no selection notice, so the dependent controls are set
    // up by this direct call. It clears the all-layers box for Select, which is why the saved flag
    // is restored only afterwards and only for other actions.
    OnActionChanged();
    if (m_nAction != QUERY_SELECT)
        CheckDlgButton(IDC_RANGE_ALL_LAYERS, (m_wFlags & QUERY_ALL_LAYERS) ? BST_CHECKED : BST_UNCHECKED);
    CListBox* types = (CListBox*)GetDlgItem(IDC_RANGE_TYPES);
    for (int i = 0; i < QUERY_TYPE_COUNT; i++) {
        int item = types->AddString(QueryTypeTable[i].name);
        // The bit is attached at the index AddString returned, since a sorted list may place the
        // text elsewhere. OnOK reads the bits back from the item data and does not rely on table
        // order.
        types->SetItemData(item, QueryTypeTable[i].bit);
        types->SetSel(item, (m_wTypeMask & QueryTypeTable[i].bit) != 0);
    }
    OnTypesChanged();
    CheckDlgButton(IDC_RANGE_PARTIAL, (m_wFlags & QUERY_PARTIAL) ? BST_CHECKED : BST_UNCHECKED);
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    // Without a defined projection the distance is labelled in map units, not in the document's
    // distance units.
    const BOOL projected = doc && IsProjectionDefined(&doc->m_mapSettings.projection.m_params);
    CString unit;
    GetDistanceUnitName(&unit, projected ? doc->GetDistUnits() : DIST_MAP_UNITS);
    SetDlgItemText(IDC_RANGE_UNIT, unit);
    SetDlgItemDouble(m_hWnd, IDC_RANGE_DISTANCE, "%.14lG", m_dDistance);
    return TRUE;
}

void CQueryWithinRangeDlg::OnActionChanged()
{
    switch ((int)SendDlgItemMessage(IDC_RANGE_ACTION, CB_GETCURSEL)) {
    case QUERY_SELECT:
        // OnOK reads this box even while it is hidden, so it is cleared here; otherwise Select
        // could still carry the all-layers flag.
        CheckDlgButton(IDC_RANGE_ALL_LAYERS, BST_UNCHECKED);
        GetDlgItem(IDC_RANGE_ALL_LAYERS)->ShowWindow(SW_HIDE);
        ShowProperties(m_hWnd, SW_HIDE);
        break;
    case QUERY_SHOW:
        GetDlgItem(IDC_RANGE_ALL_LAYERS)->ShowWindow(SW_SHOW);
        GetDlgItem(IDC_RANGE_ALL_LAYERS)->EnableWindow(TRUE);
        ShowProperties(m_hWnd, SW_HIDE);
        break;
    case QUERY_APPLY:
        GetDlgItem(IDC_RANGE_ALL_LAYERS)->ShowWindow(SW_SHOW);
        GetDlgItem(IDC_RANGE_ALL_LAYERS)->EnableWindow(TRUE);
        ShowProperties(m_hWnd, SW_SHOW);
        EnableDlgItemRange(m_hWnd, IDC_RANGE_SYMBOL, IDC_RANGE_PROPERTIES_LAST, TRUE);
        break;
    default:
        break;
    }
}

void CQueryWithinRangeDlg::OnTypesChanged()
{
    // The count is LB_ERR, a negative number, on failure, so that case disables OK as well.
    GetDlgItem(IDOK)->EnableWindow(SendDlgItemMessage(IDC_RANGE_TYPES, LB_GETSELCOUNT) > 0);
}

void CQueryWithinRangeDlg::OnLineFill()
{
    WORD lineMask = 0, fillMask = 0;
    if (RunLineFillDialog(&m_line, &lineMask, &m_fill, &fillMask))
        GetDlgItem(IDC_RANGE_LINE_FILL)->Invalidate();
}

void CQueryWithinRangeDlg::OnSymbol()
{
    if (EditSymbolSpec(&m_symbol, m_pFontTable, TRUE))
        GetDlgItem(IDC_RANGE_SYMBOL)->Invalidate();
}

LRESULT CQueryWithinRangeDlg::OnDrawItem(WPARAM id, LPARAM item)
{
    if (id == IDC_RANGE_LINE_FILL)
        DrawFillSample((DRAWITEMSTRUCT*)item, &m_line, m_pLineTable, &m_fill, m_pFillTable);
    else if (id == IDC_RANGE_SYMBOL)
        DrawSymbolSample((DRAWITEMSTRUCT*)item, &m_symbol, m_pFontTable);
    else
        return Default();
    return TRUE;
}

// Runs for saving through CDialog::OnOK; the loading direction is done in OnInitDialog.
void CQueryWithinRangeDlg::DoDataExchange(CDataExchange* pDX)
{
    if (!pDX->m_bSaveAndValidate)
        return;
    DDX_Double(pDX, IDC_RANGE_DISTANCE, m_dDistance);
    DDV_DoubleRange(pDX, m_dDistance, VALIDATE_ABOVE_MIN, 0.0, 0.0);
}

// Action and types are checked and stored first. The base call then reads the distance through
// DoDataExchange and closes the dialog only if that succeeds. Selected types with bits 1 and 4
// give the mask 5.
void CQueryWithinRangeDlg::OnOK()
{
    int action = (int)SendDlgItemMessage(IDC_RANGE_ACTION, CB_GETCURSEL);
    if (action < 0) {
        ReportDialogFieldError(m_hWnd, IDC_RANGE_ACTION, IDS_MAKE_SELECTION);
        return;
    }
    CListBox* types = (CListBox*)GetDlgItem(IDC_RANGE_TYPES);
    WORD mask = 0;
    for (int i = 0; i < types->GetCount(); i++)
        if (types->GetSel(i) > 0)
            mask |= (WORD)types->GetItemData(i);
    if (mask == 0) {
        ReportDialogFieldError(m_hWnd, IDC_RANGE_TYPES, IDS_MAKE_SELECTION);
        return;
    }
    m_nAction = action;
    m_wTypeMask = mask;
    m_wFlags = (IsDlgButtonChecked(IDC_RANGE_PARTIAL) ? QUERY_PARTIAL : 0) |
               (IsDlgButtonChecked(IDC_RANGE_ALL_LAYERS) ? QUERY_ALL_LAYERS : 0);
    CDialog::OnOK();
}

// Loads the last used values, runs the dialog, then saves and executes. Cancel returns before any
// setting is written.
void OnQueryWithinRange(CWnd* owner)
{
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    if (!doc)
        return;
    CQueryWithinRangeDlg dialog(owner);
    GetWordSetting(DS_dfsFlags, 1, &dialog.m_wTypeMask, RANGE_GE_LE, 0, 255);
    GetWordSetting(DS_dfsMiscFlags, 0, &dialog.m_wFlags, RANGE_GE_LE, 0, 3);
    GetIntSetting(DS_dfsAction, QUERY_SELECT, &dialog.m_nAction, RANGE_ANY, 0, 0);
    GetDoubleSetting(DS_dfsDist, 10.0, &dialog.m_dDistance, RANGE_ANY, 0, 0);
    GetLineSetting(DS_dfsLine, &doc->m_defLine, &dialog.m_line);
    GetFillSetting(DS_dfsFill, &doc->m_defFill, &dialog.m_fill);
    GetSymbolSetting(DS_dfsSymbol, &doc->m_defSymbol, &dialog.m_symbol);
    dialog.m_pFillTable = &doc->m_fillPatternTable;
    dialog.m_pLineTable = &doc->m_lineStyleTable;
    dialog.m_pFontTable = &doc->m_fontTable;
    if (dialog.DoModal() != IDOK)
        return;
    // Saved before the run, so the entries are kept even when QueryObjectsWithinRange raises an
    // error for lack of a single selected boundary object.
    SetDoubleSetting(DS_dfsDist, dialog.m_dDistance);
    SetIntSetting(DS_dfsFlags, dialog.m_wTypeMask);
    SetIntSetting(DS_dfsMiscFlags, dialog.m_wFlags);
    SetIntSetting(DS_dfsAction, dialog.m_nAction);
    SetLineSetting(DS_dfsLine, &dialog.m_line);
    SetFillSetting(DS_dfsFill, &dialog.m_fill);
    SetSymbolSetting(DS_dfsSymbol, &dialog.m_symbol);
    QueryObjectsWithinRange(dialog.m_nAction, dialog.m_wTypeMask, dialog.m_wFlags, dialog.m_dDistance,
                            dialog.m_fill, dialog.m_line, dialog.m_symbol);
}
