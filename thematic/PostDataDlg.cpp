// The Post Data dialog: the variable list and its working block, the current variable's
// controls, the per-position registry defaults and the store into the layer; the Post Data
// command that opens it.
#include "PostDataDlg.h"
#include "PostData.h"
#include "PieMap.h"
#include "ThemeLifecycle.h"

#include <afxdlgdata.h>
#include <algorithm>
#include <cstring>

#include "core/services/Memory.h"
#include "core/services/error.h"
#include "core/settings/defset.h"
#include "core/settings/regsettings.h"
#include "data/ColumnPickers.h"
#include "data/QNWksDoc.h"
#include "document/CurrentDoc.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include "document/UndoEntries.h"
#include "document/undo.h"
#include "ui/LabelFormatDlg.h"
#include "ui/dlgutil.h"
#include "view/PlotView.h"
#include "view/TextProperties.h"

// Edits which worksheet columns a layer posts as text, and how each one looks, on a block private
// to the dialog. CreatePostData checks the layer, seeds the dialog's public members and runs it.
// The control handlers write into the working block through Current(), while adding or removing a
// column replaces the whole block through Rebuild. OK and Apply first go through DoDataExchange,
// which writes the registry rows, and then through ApplyPostData, which gives the layer a
// duplicate of the block. Clear All skips the working block and empties the layer directly.
const char kPostVarsSection[] = "4\\Post Vars";

namespace {

// The combo index is stored as the placement, so the order has to match POST_CENTER to
// POST_USER_OFFSET.
const char* kPlacements[] = {"Center", "Left", "Right", "Above", "Below", "User Defined"};
const COLORREF kDefaultColours[POST_MAX_VARIABLES] = {
    RGB(0, 0, 0),       RGB(255, 0, 0),     RGB(0, 255, 0),     RGB(0, 0, 255),     RGB(0, 255, 255),
    RGB(255, 0, 255),   RGB(255, 255, 0),   RGB(128, 128, 128), RGB(192, 192, 192), RGB(255, 153, 204)};
// In thousandths, for either sign; applied both to registry values and to typed offsets.
const int kMaxOffset = 10000;

} // namespace

// Rows are keyed by list position, not by column: a variable added in third place (i = 2) starts
// with what was last stored for that place. The column stays zero here and is filled in by
// BuildPostWorkingBlock.
void LoadPostVariableDefaults(int i, PostVariable* out)
{
    memset((void*)out, 0, sizeof *out);
    WORD w;
    GetProfileIndexedWord(kPostVarsSection, "PostType", i, 0, &w);
    // The stored number may be anything, so a value above 1 falls back to the centroid.
    out->position = w > POST_AT_COORDINATES ? POST_AT_CENTROID : w;
    GetProfileIndexedWord(kPostVarsSection, "XCol", i, 2, &w);
    out->xColumn = w;
    GetProfileIndexedWord(kPostVarsSection, "YCol", i, 3, &w);
    out->yColumn = w;
    GetProfileIndexedWord(kPostVarsSection, "OffsetType", i, 0, &w);
    // A stored 6 becomes POST_CENTER, which keeps the value a valid index for the placement combo.
    out->placement = w > POST_USER_OFFSET ? POST_CENTER : w;
    LONG x, y;
    GetProfileIndexedLong(kPostVarsSection, "OffsetX", i, 0, &x);
    GetProfileIndexedLong(kPostVarsSection, "OffsetY", i, 0, &y);
    // A stored 12000 becomes 10000 and -12000 becomes -10000, the same limits ReadOffset accepts
    // from the keyboard.
    out->offsetX = std::max<LONG>(-kMaxOffset, std::min<LONG>(kMaxOffset, x));
    out->offsetY = std::max<LONG>(-kMaxOffset, std::min<LONG>(kMaxOffset, y));
    // Position 1 defaults to red, position 2 to green. The modulo keeps the index inside the
    // ten-entry table, so 10 would start again at black.
    const FONTBUNDLE font = {0, 0, 12.0, kDefaultColours[i % POST_MAX_VARIABLES], 0, RGB(255, 255, 255)};
    FONTBUNDLE f;
    GetProfileFont(kPostVarsSection, i, &font, &f);
    // Drops the low four attribute bits and keeps the rest, including the POST_FONT_BOX bits:
    // 0xF003 becomes 0xF000.
    f.attrib &= (uint16_t)~0xF;
    out->font = f;
    LabelFormat def, format;
    GetProfileLabelFormat(kPostVarsSection, i, &def, &format);
    out->labelFormat = format;
}

BEGIN_MESSAGE_MAP(CPostDataDlg, CDialog)
    ON_LBN_SELCHANGE(IDC_POST_VARIABLES, OnVariableSelect)
    ON_LBN_SELCHANGE(IDC_POST_AVAILABLE, OnAvailableSelect)
    ON_CONTROL(LBN_DBLCLK, IDC_POST_AVAILABLE, OnAvailableDoubleClick)
    ON_BN_CLICKED(IDC_POST_ADD, OnAdd)
    ON_BN_CLICKED(IDC_POST_REMOVE, OnRemove)
    ON_CBN_SELCHANGE(IDC_POST_PLACEMENT, OnPlacement)
    ON_BN_CLICKED(IDC_POST_CENTROID, OnCentroid)
    ON_BN_CLICKED(IDC_POST_COORDINATES, OnCoordinates)
    ON_CBN_SELCHANGE(IDC_POST_X_COLUMN, OnXColumn)
    ON_CBN_SELCHANGE(IDC_POST_Y_COLUMN, OnYColumn)
    ON_EN_CHANGE(IDC_POST_OFFSET_X, OnOffsetX)
    ON_EN_CHANGE(IDC_POST_OFFSET_Y, OnOffsetY)
    ON_BN_CLICKED(IDC_POST_FONT, OnFont)
    ON_BN_CLICKED(IDC_POST_FORMAT, OnFormat)
    ON_BN_CLICKED(IDC_POST_CLEAR_ALL, OnClearAll)
    ON_BN_CLICKED(IDC_POST_APPLY, OnApply)
END_MESSAGE_MAP()

CPostDataDlg::CPostDataDlg(PlotLayer* layer)
    : CDialog(IDD_POST_DATA, NULL), m_pLayer(layer), m_nPIDColumn(0), m_nVariables(0), m_pWorking(NULL),
      m_nCurrent(0), m_bShowing(FALSE)
{
    memset(m_columns, 0, sizeof m_columns);
}

// The working block belongs to the dialog however it was closed. The layer holds a separate
// duplicate, so this does not touch the posted data.
CPostDataDlg::~CPostDataDlg()
{
    MemFree(m_pWorking);
}

QNWksDoc* CPostDataDlg::Worksheet() const
{
    return m_pLayer ? m_pLayer->m_pWorksheet : NULL;
}

// Points into the working block, so a write through it is already the edit. Don't keep the pointer
// across Rebuild, which frees the block. It is NULL without a block or with an index outside it,
// so callers test it.
PostVariable* CPostDataDlg::Current()
{
    if (!m_pWorking || m_nCurrent < 0 || (UINT)m_nCurrent >= m_pWorking->count)
        return NULL;
    return &m_pWorking->Variables()[m_nCurrent];
}

BOOL CPostDataDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (!m_pLayer) {
        REPORT_ERROR(-1);
        EndDialog(IDCANCEL);
        return TRUE;
    }
    m_available.SubclassDlgItem(IDC_POST_AVAILABLE, this);
    m_variables.SubclassDlgItem(IDC_POST_VARIABLES, this);
    QNWksDoc* sheet = Worksheet();
    CComboBox* pid = (CComboBox*)GetDlgItem(IDC_POST_PID);
    FillColumnCombo(pid, sheet);
    pid->SetCurSel((int)m_nPIDColumn);
    FillColumnList(&m_available, sheet, &m_nVariables, m_columns);
    // With no columns to show, the dialog starts with column 0, so that the list has an entry and
    // the working block has a record to edit.
    if (m_nVariables == 0) {
        m_nVariables = 1;
        m_columns[0] = 0;
    }
    AddColumnsToList(&m_variables, sheet, m_nVariables, m_columns);
    // Reads the columns back from the list box, which decides the order. Record i of the working
    // block must describe list item i, so this comes before the block is built.
    GetListItemColumns(&m_variables, &m_nVariables, m_columns);
    m_pWorking = BuildPostWorkingBlock(m_pLayer->m_pPostData);
    if (!m_pWorking) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    FillComboBox(GetDlgItem(IDC_POST_PLACEMENT)->m_hWnd, kPlacements, 6, -1);
    m_nCurrent = 0;
    ShowCurrent();
    UpdateButtons();
    return TRUE;
}

PostDataBlock* CPostDataDlg::BuildPostWorkingBlock(const PostDataBlock* old)
{
    PostDataBlock* block = NULL;
    try {
        block = NewPostDataBlock(m_nVariables);
    } catch (CMemoryException* e) {
        e->Delete();
        REPORT_ERROR(5001);
        return NULL;
    }
    // Matches by position: with two old records and three list entries, records 0 and 1 are copied
    // and record 2 comes from registry row 2.
    for (UINT i = 0; i < m_nVariables; ++i) {
        PostVariable v;
        if (old && i < old->count) {
            memcpy(&v, &((PostDataBlock*)old)->Variables()[i], sizeof v);
        } else {
            LoadPostVariableDefaults((int)i, &v);
        }
        // The list decides the column even for a copied record; the other settings stay with the
        // position.
        v.column = m_columns[i];
        memcpy(&block->Variables()[i], &v, sizeof v);
    }
    // The current index and the list selection are reset together, since the controls show the
    // record at m_nCurrent while the user sees the list's selection.
    m_nCurrent = 0;
    if (m_variables.m_hWnd)
        m_variables.SetCurSel(0);
    return block;
}

BOOL CPostDataDlg::Rebuild(PostDataBlock* old)
{
    PostDataBlock* block = BuildPostWorkingBlock(old);
    // The layer's own block may serve as the source but must survive, so only a block owned by the
    // dialog is released. The copying is finished by now.
    if (old != m_pLayer->m_pPostData)
        MemFree(old);
    // The old block is already gone here. With m_pWorking NULL, Current() returns NULL for
    // messages that still arrive before the dialog closes.
    if (!block) {
        m_pWorking = NULL;
        EndDialog(IDCANCEL);
        return FALSE;
    }
    m_pWorking = block;
    ShowCurrent();
    return TRUE;
}

void CPostDataDlg::ShowCurrent()
{
    PostVariable* v = Current();
    if (!v)
        return;
    // Setting the offset text sends EN_CHANGE at once. The flag makes ReadOffset ignore it, so
    // that showing a record does not write the rounded display text back into it.
    m_bShowing = TRUE;
    SendDlgItemMessage(IDC_POST_PLACEMENT, CB_SETCURSEL, v->placement);
    EnableOffsets();
    CheckRadioButton(IDC_POST_CENTROID, IDC_POST_COORDINATES,
                     v->position == POST_AT_COORDINATES ? IDC_POST_COORDINATES : IDC_POST_CENTROID);
    FillCoordinateCombo(IDC_POST_X_COLUMN, v->xColumn);
    FillCoordinateCombo(IDC_POST_Y_COLUMN, v->yColumn);
    EnablePosition();
    SetDlgItemPageLength(m_hWnd, IDC_POST_OFFSET_X, v->offsetX, 2);
    SetDlgItemPageLength(m_hWnd, IDC_POST_OFFSET_Y, v->offsetY, 2);
    m_bShowing = FALSE;
}

// The offset edits, labels and spins are live only for the User Defined placement; without a
// current record they are disabled.
void CPostDataDlg::EnableOffsets()
{
    PostVariable* v = Current();
    const BOOL on = v && v->placement == POST_USER_OFFSET;
    for (int id : {IDC_POST_OFFSET_X_LABEL, IDC_POST_OFFSET_X, IDC_POST_OFFSET_X_SPIN, IDC_POST_OFFSET_Y_LABEL,
                   IDC_POST_OFFSET_Y, IDC_POST_OFFSET_Y_SPIN})
        GetDlgItem(id)->EnableWindow(on);
}

void CPostDataDlg::EnablePosition()
{
    PostVariable* v = Current();
    const BOOL on = v && v->position == POST_AT_COORDINATES;
    for (int id : {IDC_POST_X_LABEL, IDC_POST_X_COLUMN, IDC_POST_Y_LABEL, IDC_POST_Y_COLUMN})
        GetDlgItem(id)->EnableWindow(on);
}

void CPostDataDlg::UpdateButtons()
{
    GetDlgItem(IDC_POST_ADD)->EnableWindow(m_available.SendMessage(LB_GETSELCOUNT) > 0);
    // The last variable cannot be removed; OnRemove makes the same test.
    GetDlgItem(IDC_POST_REMOVE)->EnableWindow(m_variables.GetCount() > 1);
}

// One item per used column in column order, so that an item's index is its column.
void CPostDataDlg::FillCoordinateCombo(int id, int selected)
{
    CComboBox* combo = (CComboBox*)GetDlgItem(id);
    combo->SendMessage(WM_SETREDRAW, FALSE);
    combo->ResetContent();
    QNWksDoc* sheet = Worksheet();
    int first, firstColumn, last, lastColumn;
    if (sheet && sheet->GetUsedRange(&first, &firstColumn, &last, &lastColumn))
        for (int column = 0; column <= lastColumn; ++column)
            combo->AddString(ColumnItemText(sheet, column));
    combo->SendMessage(WM_SETREDRAW, TRUE);
    combo->Invalidate();
    // If the stored column lies beyond the used range, say 7 in a sheet with four columns, the
    // combo shows no selection. The record keeps its number until the user picks another.
    combo->SetCurSel(selected);
}

void CPostDataDlg::DoDataExchange(CDataExchange* pDX)
{
    zvc::DDX_SpinPageUnits(pDX, IDC_POST_OFFSET_X_SPIN, m_offsetXSpin, -32.0, 32.0, 0.01, 2, zvc::WRAP_STOP);
    zvc::DDX_SpinPageUnits(pDX, IDC_POST_OFFSET_Y_SPIN, m_offsetYSpin, -32.0, 32.0, 0.01, 2, zvc::WRAP_STOP);
    // CDialog::OnInitDialog calls this in the load direction before the working block exists. The
    // other controls are filled by OnInitDialog and ShowCurrent.
    if (!pDX->m_bSaveAndValidate || !m_pWorking)
        return;
    int pid;
    pDX->PrepareCtrl(IDC_POST_PID);
    // Fail() throws, so without a chosen ID column neither the member nor the registry rows are
    // written, and UpdateData returns FALSE.
    if (!GetComboSelection((CComboBox*)GetDlgItem(IDC_POST_PID), &pid, m_hWnd))
        pDX->Fail();
    m_nPIDColumn = (DWORD)pid;
    StoreRegistryRows();
}

// Writes one row per list position for LoadPostVariableDefaults to read later. The column is left
// out because a row describes a place in the list. Rows past the current count keep their earlier
// values.
void CPostDataDlg::StoreRegistryRows()
{
    for (UINT i = 0; i < m_pWorking->count; ++i) {
        PostVariable v;
        memcpy(&v, &m_pWorking->Variables()[i], sizeof v);
        WriteProfileIndexedWord(kPostVarsSection, "PostType", (int)i, v.position);
        WriteProfileIndexedWord(kPostVarsSection, "XCol", (int)i, v.xColumn);
        WriteProfileIndexedWord(kPostVarsSection, "YCol", (int)i, v.yColumn);
        WriteProfileIndexedWord(kPostVarsSection, "OffsetType", (int)i, v.placement);
        WriteProfileIndexedLong(kPostVarsSection, "OffsetX", (int)i, v.offsetX);
        WriteProfileIndexedLong(kPostVarsSection, "OffsetY", (int)i, v.offsetY);
        WriteProfileFont(kPostVarsSection, (int)i, &v.font);
        WriteProfileLabelFormat(kPostVarsSection, (int)i, &v.labelFormat);
    }
}

void CPostDataDlg::OnOK()
{
    // A failed exchange keeps the dialog open with the working block unchanged.
    if (!UpdateData(TRUE))
        return;
    ApplyPostData();
    EndDialog(IDOK);
}

void CPostDataDlg::OnApply()
{
    // The dialog stays open, so the map is repainted here; after OK, CreatePostData does it.
    if (UpdateData(TRUE) && ApplyPostData())
        InvalidateDocRect(NULL, NULL);
}

BOOL CPostDataDlg::ApplyPostData()
{
    if (!m_pWorking)
        return FALSE;
    CUndoScope scope(IDS_UNDO_POST);
    if (CPlotDoc* doc = m_pLayer->GetDocument())
        UndoSaveBytes(&doc->m_mapSettings.extent, sizeof doc->m_mapSettings.extent);
    UndoSaveBytes(&m_pLayer->m_rcBounds, sizeof m_pLayer->m_rcBounds);
    // Saved before the assignment below, so that the undo step holds the previous ID column.
    UndoSaveBytes(&m_pLayer->m_nPIDColumn, sizeof m_pLayer->m_nPIDColumn);
    m_pLayer->m_nPIDColumn = m_nPIDColumn;
    SetIntSetting(DS_datPID, (int)m_nPIDColumn);
    PostDataBlock* copy = NULL;
    try {
        // The layer gets a duplicate because the dialog goes on editing its own block after Apply.
        // It is made before the old block is given up, so a failed allocation leaves the layer's
        // block in place.
        copy = (PostDataBlock*)MemDup(m_pWorking);
    } catch (CMemoryException* e) {
        e->Delete();
        return REPORT_ERROR(5001);
    }
    // The previous block goes to the undo step instead of being freed, and must be handed over
    // before the pointer is replaced.
    UndoTakeHeapBlock((void**)&m_pLayer->m_pPostData);
    m_pLayer->m_pPostData = copy;
    scope.End(TRUE);
    if (CPlotDoc* doc = GetCurrentPlotDoc(TRUE))
        doc->SetModifiedFlag(TRUE);
    return TRUE;
}

void CPostDataDlg::OnVariableSelect()
{
    const int selected = m_variables.GetCurSel();
    // With nothing selected the list returns a negative index, and the first record is shown.
    m_nCurrent = selected >= 0 ? selected : 0;
    ShowCurrent();
}

void CPostDataDlg::OnAvailableSelect()
{
    UpdateButtons();
}

void CPostDataDlg::OnAvailableDoubleClick()
{
    const int caret = (int)m_available.SendMessage(LB_GETCARETINDEX);
    // The list allows multiple selection and OnAdd takes all selected items, so the others are
    // cleared first and only the double-clicked one is added.
    m_available.SetSel(-1, FALSE);
    if (caret >= 0)
        m_available.SetSel(caret, TRUE);
    OnAdd();
}

void CPostDataDlg::OnAdd()
{
    WORD count = 0, indexes[MAX_VARIABLE_COLUMNS];
    GetSelectedListIndexes(&m_available, &count, indexes);
    int first = 0, firstColumn = 0, last, lastColumn;
    if (QNWksDoc* sheet = Worksheet())
        sheet->GetUsedRange(&first, &firstColumn, &last, &lastColumn);
    WORD columns[MAX_VARIABLE_COLUMNS];
    for (WORD i = 0; i < count; ++i)
        columns[i] = (WORD)(indexes[i] + firstColumn);
    AddColumnsToList(&m_variables, Worksheet(), count, columns);
    GetListItemColumns(&m_variables, &m_nVariables, m_columns);
    GetDlgItem(IDOK)->EnableWindow(m_nVariables > 0);
    if (m_nVariables > 0) {
        // Rebuild takes over the old block and frees it, so the member is cleared first and cannot
        // point at released memory. Old records keep their settings by position, which relies on
        // new columns following the existing ones.
        PostDataBlock* old = m_pWorking;
        m_pWorking = NULL;
        if (!Rebuild(old))
            return;
    }
    UpdateButtons();
}

void CPostDataDlg::OnRemove()
{
    const int selected = m_variables.GetCurSel();
    if (m_variables.GetCount() <= 1 || selected < 0)
        return;
    // List, column array and block must agree in length, because the list index is used below to
    // move records.
    if (m_variables.GetCount() != (int)m_nVariables || !m_pWorking || m_pWorking->count != m_nVariables) {
        REPORT_ERROR(-1);
        return;
    }
    m_variables.DeleteString(selected);
    GetListItemColumns(&m_variables, &m_nVariables, m_columns);
    // Each record goes with its column, font included.
    PostDataBlock* shifted = m_pWorking;
    m_pWorking = NULL;
    PostVariable* v = shifted->Variables();
    // Closes the gap before Rebuild matches by position: with four records and item 1 removed, two
    // records move down and the count becomes 3. Removing the last item moves nothing.
    memmove((void*)&v[selected], (void*)&v[selected + 1], (shifted->count - selected - 1) * sizeof(PostVariable));
    shifted->count--;
    if (Rebuild(shifted))
        UpdateButtons();
}

void CPostDataDlg::OnPlacement()
{
    PostVariable* v = Current();
    const int placement = (int)SendDlgItemMessage(IDC_POST_PLACEMENT, CB_GETCURSEL);
    if (!v || placement < 0)
        return;
    v->placement = (uint16_t)placement;
    EnableOffsets();
}

void CPostDataDlg::OnCentroid()
{
    if (PostVariable* v = Current())
        v->position = POST_AT_CENTROID;
    EnablePosition();
}

void CPostDataDlg::OnCoordinates()
{
    if (PostVariable* v = Current())
        v->position = POST_AT_COORDINATES;
    EnablePosition();
}

void CPostDataDlg::OnXColumn()
{
    const int column = (int)SendDlgItemMessage(IDC_POST_X_COLUMN, CB_GETCURSEL);
    // The combo index is the column number, as FillCoordinateCombo arranges; no selection leaves
    // the record alone.
    if (PostVariable* v = Current())
        if (column >= 0)
            v->xColumn = (uint16_t)column;
}

void CPostDataDlg::OnYColumn()
{
    const int column = (int)SendDlgItemMessage(IDC_POST_Y_COLUMN, CB_GETCURSEL);
    if (PostVariable* v = Current())
        if (column >= 0)
            v->yColumn = (uint16_t)column;
}

// Text that cannot be read or lies outside the limits leaves the last good value, so half-typed
// input does no harm to the record.
void CPostDataDlg::ReadOffset(int id, int32_t* value)
{
    int thousandths;
    if (!m_bShowing && GetDlgItemPageLength(m_hWnd, id, &thousandths, VALIDATE_RANGE, -kMaxOffset, kMaxOffset))
        *value = thousandths;
}

void CPostDataDlg::OnOffsetX()
{
    if (PostVariable* v = Current())
        ReadOffset(IDC_POST_OFFSET_X, &v->offsetX);
}

void CPostDataDlg::OnOffsetY()
{
    if (PostVariable* v = Current())
        ReadOffset(IDC_POST_OFFSET_Y, &v->offsetY);
}

void CPostDataDlg::OnFont()
{
    PostVariable* v = Current();
    CPlotDoc* doc = m_pLayer->GetDocument();
    if (!v || !doc)
        return;
    // The font dialog works on a copy, and the record changes only if the user accepts. The
    // document is needed for its font table.
    FONTBUNDLE font = v->font;
    if (EditFontBundle(&font, &doc->m_fontTable, NULL))
        v->font = font;
}

void CPostDataDlg::OnFormat()
{
    PostVariable* v = Current();
    if (!v)
        return;
    LabelFormat format = v->labelFormat;
    if (EditLabelFormat(&format, FALSE))
        v->labelFormat = format;
}

// Takes effect without OK, as its own undo step. With nothing posted there is no step, but the
// dialog still closes with IDOK, so CreatePostData returns TRUE.
void CPostDataDlg::OnClearAll()
{
    if (m_pLayer->m_pPostData) {
        CUndoScope scope(IDS_UNDO_DELETION);
        UndoTakeHeapBlock((void**)&m_pLayer->m_pPostData);
        m_pLayer->m_pPostData = NULL;
        scope.End(TRUE);
        if (CPlotDoc* doc = GetCurrentPlotDoc(TRUE))
            doc->SetModifiedFlag(TRUE);
    }
    EndDialog(IDOK);
}

BOOL CreatePostData(PlotLayer* layer, BOOL silent, LPCSTR mapFolder)
{
    const ThemeServices& services = GetThemeServices();
    // Re-linking opens the data source without any dialog; a service that was not supplied counts
    // as failure.
    if (silent)
        return services.ensureLayerDataSource && services.ensureLayerDataSource(mapFolder);
    CPostDataDlg dialog(layer);
    if (CheckBoundaries(layer, LayerHasBoundaryObjects) != BOUNDARIES_PRESENT)
        return FALSE;
    // Must succeed before DoModal, since OnInitDialog fills its lists from the layer's worksheet.
    if (!EnsureThemeData(layer))
        return FALSE;
    if (PostDataBlock* block = layer->m_pPostData) {
        // Capped at the ten entries m_columns can hold. Without a block the count stays 0, and the
        // dialog picks its own start.
        dialog.m_nVariables = (WORD)std::min<UINT>(block->count, POST_MAX_VARIABLES);
        for (UINT i = 0; i < dialog.m_nVariables; ++i)
            dialog.m_columns[i] = (WORD)block->Variables()[i].column;
    }
    dialog.m_nPIDColumn = layer->m_nPIDColumn;
    const BOOL result = dialog.DoModal() == IDOK;
    // Repaints even after Cancel, because Apply may have changed the layer while the dialog was
    // open.
    InvalidateDocRect(NULL, NULL);
    return result;
}
