// The shared controls of the Pie Map and Bar Map dialogs and their seeding from the layer.
#include "PieChartDlg.h"
#include "PieChartData.h"

#include <afxdlgdata.h>
#include <algorithm>
#include <cstring>

#include "core/objects/DisplayObject.h"
#include "core/services/error.h"
#include "data/ColumnLetters.h"
#include "data/ColumnPickers.h"
#include "data/DataFileOpen.h"
#include "data/PidLinking.h"
#include "data/QNWksDoc.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include "ui/dlgutil.h"
#include "view/AttribDialogs.h"
#include "view/AttribSample.h"

namespace {

const char* kOffsetTypes[] = {"Center", "Left", "Right", "Above", "Below", "User Defined"};
// Must stay the index of "User Defined" in the list above, since the combo's selection is compared
// with it.
const int kUserDefined = 5;

} // namespace

BEGIN_MESSAGE_MAP(CVariableListBox, CListBox)
    ON_WM_KEYUP()
END_MESSAGE_MAP()

void CVariableListBox::OnKeyUp(UINT key, UINT repeat, UINT flags)
{
    // The Delete key acts as a click on the remove button by sending the parent the same command.
    // A disabled button does not stop a sent message, which is why RemoveSelectedVariable tests
    // the count itself. A remove identifier of 0 turns the key off.
    if (key == VK_DELETE && m_nRemoveId)
        GetParent()->SendMessage(WM_COMMAND, MAKEWPARAM(m_nRemoveId, BN_CLICKED),
                                 (LPARAM)GetParent()->GetDlgItem(m_nRemoveId)->GetSafeHwnd());
    CListBox::OnKeyUp(key, repeat, flags);
}

// Only controls with the same identifier in both dialogs are mapped here. The add and remove
// buttons have identifiers that come through m_ids, so their clicks have no entry.
BEGIN_MESSAGE_MAP(CChartMapDlg, CThemeDialog)
    ON_CONTROL(LBN_DBLCLK, IDC_CHART_AVAILABLE, OnAvailableDoubleClick)
    ON_LBN_SELCHANGE(IDC_CHART_AVAILABLE, OnAvailableSelect)
    ON_CBN_SELCHANGE(IDC_CHART_OFFSET, OnOffsetChange)
    ON_BN_CLICKED(IDC_CHART_SAMPLE, OnSampleClicked)
    ON_MESSAGE(WM_DRAWITEM, OnDrawItem)
END_MESSAGE_MAP()

CChartMapDlg::CChartMapDlg(UINT templateId, PlotLayer* layer, const ChartDialogIds& ids)
    : CThemeDialog(templateId, layer), m_pFillTable(NULL), m_pLineTable(NULL), m_nVariables(0), m_pBlock(NULL),
      m_nCurrent(0), m_ids(ids)
{
    memset(m_variables, 0, sizeof m_variables);
    m_variableList.m_nRemoveId = ids.remove;
}

// Releases the link that InitChart took with AddLink, or the worksheet that ReopenDataFile put in
// its place.
CChartMapDlg::~CChartMapDlg()
{
    delete m_pBlock;
    if (m_dataSource.worksheet)
        m_dataSource.worksheet->Release();
}

// The two tables and the layer must be set before this runs, else it throws 5000. The dialog works
// on its own copy of the layer's data source, with its own link on the worksheet. FALSE means that
// no variable is chosen, and OK is then disabled.
BOOL CChartMapDlg::InitChart()
{
    if (!m_pFillTable || !m_pLineTable || !m_pLayer)
        THROW_ERROR(5000);
    CDialog::OnInitDialog();
    ThemeDataSource& source = m_dataSource;
    source.changed = FALSE;
    source.worksheet = m_pLayer->m_pWorksheet;
    if (source.worksheet)
        source.worksheet->AddLink();
    source.handles[0] = m_pLayer->m_dbHandles[0];
    source.handles[1] = m_pLayer->m_dbHandles[1];
    lstrcpynA(source.source, m_pLayer->m_szDataSource, sizeof source.source);
    // The list box must be attached to its control before AddColumnsToList can fill it below.
    m_variableList.SubclassDlgItem(IDC_CHART_VARIABLES, this);
    CComboBox* pid = (CComboBox*)GetDlgItem(IDC_CHART_PID);
    FillColumnCombo(pid, source.worksheet);
    pid->SetCurSel((int)m_nPIDColumn);
    FillColumnList((CListBox*)GetDlgItem(IDC_CHART_AVAILABLE), source.worksheet, &m_nVariables, m_variables);
    AddColumnsToList(&m_variableList, source.worksheet, m_nVariables, m_variables);
    // The columns are read back from the list box so that m_variables has the same order and count
    // as the list; the other methods use a list position as an index into m_variables.
    GetListItemColumns(&m_variableList, &m_nVariables, m_variables);
    GetDlgItem(IDOK)->EnableWindow(m_nVariables > 0);
    return m_nVariables > 0;
}

void CChartMapDlg::DoChartExchange(CDataExchange* pDX)
{
    DDX_FileNameEdit(pDX, IDC_CHART_SOURCE, m_sourceEdit, m_dataSource.path, FNE_OPEN_FILE);
    zvc::DDX_SpinPageUnits(pDX, m_ids.offsetXSpin, m_offsetXSpin, -32.0, 32.0, 0.01, 2, zvc::WRAP_AROUND);
    zvc::DDX_SpinPageUnits(pDX, m_ids.offsetYSpin, m_offsetYSpin, -32.0, 32.0, 0.01, 2, zvc::WRAP_AROUND);
}

int CChartMapDlg::SheetFirstColumn()
{
    int r1, c1 = 0, r2, c2;
    if (!m_dataSource.worksheet || !m_dataSource.worksheet->GetUsedRange(&r1, &c1, &r2, &c2))
        return 0;
    return c1;
}

// List positions count from the first used column, so that column is added to get worksheet
// columns: with first column 2, position 3 becomes column 5. ReopenDataFile subtracts it to go the
// other way.
BOOL CChartMapDlg::AddSelectedColumns()
{
    CListBox* available = (CListBox*)GetDlgItem(IDC_CHART_AVAILABLE);
    WORD count, columns[MAX_VARIABLE_COLUMNS];
    GetSelectedListIndexes(available, &count, columns);
    const int first = SheetFirstColumn();
    for (int i = 0; i < count; ++i)
        columns[i] = (WORD)(columns[i] + first);
    AddColumnsToList(&m_variableList, m_dataSource.worksheet, count, columns);
    GetListItemColumns(&m_variableList, &m_nVariables, m_variables);
    GetDlgItem(IDOK)->EnableWindow(m_nVariables > 0);
    return m_nVariables > 0;
}

// Returns the position removed, or -1 if nothing was, and the last remaining variable cannot be
// removed. The selection stays at the same position or steps back at the end: removing 2 of 0 to 2
// selects 1, while removing 0 selects the new 0. A list out of step with m_nVariables throws.
int CChartMapDlg::RemoveSelectedVariable()
{
    const int selected = m_variableList.GetCurSel();
    if (m_variableList.GetCount() < 2 || selected < 0)
        return -1;
    if (m_variableList.GetCount() != m_nVariables)
        THROW_ERROR(5000);
    m_variableList.DeleteString(selected);
    m_variableList.SetCurSel(selected < m_variableList.GetCount() ? selected : selected - 1);
    GetListItemColumns(&m_variableList, &m_nVariables, m_variables);
    return selected;
}

// m_nCurrent changes only for a valid selection, so after FALSE it still names the former
// variable.
BOOL CChartMapDlg::ReadCurrentVariable()
{
    const int selected = m_variableList.GetCurSel();
    if (selected < 0 || selected >= m_nVariables)
        return FALSE;
    m_nCurrent = selected;
    return TRUE;
}

void CChartMapDlg::UpdateListButtons()
{
    CListBox* available = (CListBox*)GetDlgItem(IDC_CHART_AVAILABLE);
    GetDlgItem(m_ids.add)->EnableWindow(available->SendMessage(LB_GETSELCOUNT) > 0);
    GetDlgItem(m_ids.remove)->EnableWindow(m_variableList.GetCount() >= 2);
}

void CChartMapDlg::FillOffsetCombo(int type)
{
    FillComboBox(GetDlgItem(IDC_CHART_OFFSET)->m_hWnd, kOffsetTypes, 6, type);
    EnableOffsetControls(type);
}

void CChartMapDlg::EnableOffsetControls(int type)
{
    const BOOL on = type == kUserDefined;
    const int ids[] = {IDC_CHART_OFFSET_X_LABEL, IDC_CHART_OFFSET_X, m_ids.offsetXSpin, IDC_CHART_OFFSET_Y_LABEL,
                       IDC_CHART_OFFSET_Y, m_ids.offsetYSpin};
    for (int id : ids)
        GetDlgItem(id)->EnableWindow(on);
}

// Both fields are read before either output is written, so a refused Y offset leaves the caller's
// X as it was too.
BOOL CChartMapDlg::ReadOffsets(int32_t* x, int32_t* y)
{
    int vx, vy;
    if (!GetDlgItemPageLength(m_hWnd, IDC_CHART_OFFSET_X, &vx, VALIDATE_RANGE, -10000, 10000) ||
        !GetDlgItemPageLength(m_hWnd, IDC_CHART_OFFSET_Y, &vy, VALIDATE_RANGE, -10000, 10000))
        return FALSE;
    *x = vx;
    *y = vy;
    return TRUE;
}

// Only the first variable's column is tested for linked objects. Message 5098 names that column,
// or column 0 when no variable is chosen.
BOOL CChartMapDlg::CheckLinkedObjects()
{
    DisplayList* list = m_pLayer->GetObjectList();
    if (m_nVariables > 0 &&
        HasLinkedObjects(m_variables[0], list, m_dataSource.worksheet, (int)m_nPIDColumn))
        return TRUE;
    char letters[COLUMN_LETTERS_SIZE];
    ColumnIndexToLetters(m_nVariables > 0 ? m_variables[0] : 0, letters);
    return REPORT_ERROR(5098, letters);
}

void CChartMapDlg::RepaintSample()
{
    if (CWnd* sample = GetDlgItem(IDC_CHART_SAMPLE))
        sample->Invalidate();
}

// If the file is not opened, the controls and the chosen columns stay as they were. On success the
// PID combo is emptied and refilled, because its entries belong to the former worksheet.
BOOL CChartMapDlg::ReopenDataFile()
{
    if (!OpenDataFileForPicker(m_hWnd, m_dataSource.path, &m_dataSource.worksheet, m_pLayer->m_dbHandles[0],
                               m_dataSource.handles, m_dataSource.source))
        return FALSE;
    m_dataSource.changed = TRUE;
    m_sourceEdit.SetText(m_dataSource.path);
    CComboBox* pid = (CComboBox*)GetDlgItem(IDC_CHART_PID);
    pid->ResetContent();
    FillColumnCombo(pid, m_dataSource.worksheet);
    // SelectPidColumn takes the column by address and may change it, so it works on a local int
    // that is then stored back.
    int column = (int)m_nPIDColumn;
    pid->SetCurSel(column);
    SelectPidColumn(pid, m_dataSource.worksheet, &column);
    m_nPIDColumn = column;
    CListBox* available = (CListBox*)GetDlgItem(IDC_CHART_AVAILABLE);
    FillColumnList(available, m_dataSource.worksheet, &m_nVariables, m_variables);
    const int first = SheetFirstColumn();
    for (int i = 0; i < m_nVariables; ++i)
        available->SetSel(m_variables[i] - first, TRUE);
    // The variable list is left empty here while m_variables keeps the columns from
    // FillColumnList. A caller that wants them shown has to add them again, as InitChart does.
    m_variableList.ResetContent();
    return TRUE;
}

// TRUE only when the selection is valid and differs from the current column, so a caller can avoid
// needless work.
BOOL CChartMapDlg::ReadPidColumn()
{
    const int column = (int)SendDlgItemMessage(IDC_CHART_PID, CB_GETCURSEL);
    if (column < 0 || column == (int)m_nPIDColumn)
        return FALSE;
    m_nPIDColumn = column;
    return TRUE;
}

void CChartMapDlg::OnAvailableDoubleClick()
{
    CListBox* available = (CListBox*)GetDlgItem(IDC_CHART_AVAILABLE);
    const int caret = (int)available->SendMessage(LB_GETCARETINDEX);
    // In a multiple-selection list, -1 clears every entry. Only the double-clicked column is then
    // selected, so the add command sent below does not take in columns chosen earlier.
    available->SetSel(-1, FALSE);
    if (caret >= 0)
        available->SetSel(caret, TRUE);
    SendMessage(WM_COMMAND, MAKEWPARAM(m_ids.add, BN_CLICKED), (LPARAM)GetDlgItem(m_ids.add)->m_hWnd);
}

void CChartMapDlg::OnAvailableSelect()
{
    UpdateListButtons();
}

void CChartMapDlg::OnOffsetChange()
{
    const int type = (int)SendDlgItemMessage(IDC_CHART_OFFSET, CB_GETCURSEL);
    if (type < 0 || !m_pBlock)
        return;
    *OffsetType() = (uint16_t)type;
    EnableOffsetControls(type);
}

void CChartMapDlg::OnSampleClicked()
{
    if (!m_pBlock)
        return;
    WORD lineMask = 0, fillMask = 0;
    // The outline and the current variable's fill are edited in place through their pointers.
    // OnFillChanged runs only when the dialog returns TRUE, but the sample is redrawn either way.
    if (RunLineFillDialog(Outline(), &lineMask, CurrentFill(), &fillMask))
        OnFillChanged();
    RepaintSample();
}

LRESULT CChartMapDlg::OnDrawItem(WPARAM id, LPARAM item)
{
    // A paint request can come before the block or a current fill exists; both are tested before
    // anything is drawn.
    if (id != IDC_CHART_SAMPLE || !m_pBlock || !CurrentFill())
        return FALSE;
    DrawFillSample((DRAWITEMSTRUCT*)item, Outline(), m_pLineTable, CurrentFill(), m_pFillTable);
    return TRUE;
}

// Must run before the dialog is shown, because InitChart needs the tables and reads the variables.
// Without a document the tables stay NULL and InitChart throws. The count is capped at
// LAYER_MAX_VARIABLES, and the copy takes the size of the dialog's array, so the layer's array
// must be at least as large.
void SeedChartDialog(CChartMapDlg& dialog, PlotLayer* layer)
{
    if (CPlotDoc* doc = layer->GetDocument()) {
        dialog.m_pFillTable = &doc->m_fillPatternTable;
        dialog.m_pLineTable = &doc->m_lineStyleTable;
    }
    dialog.m_nVariables = std::min<WORD>(layer->m_nVariables, LAYER_MAX_VARIABLES);
    memcpy(dialog.m_variables, layer->m_variableColumns, sizeof dialog.m_variables);
}
