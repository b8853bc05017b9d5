// The Data Records in Region dialog.
#include "RegionRecordsDlg.h"
#include "ColumnLetters.h"
#include "DataReport.h"
#include "ObjectDataBar.h"
#include "PidLinking.h"
#include "QNWksDoc.h"
#include "RegionSet.h"

#include "core/objects/DisplayObject.h"
#include "core/objects/DocumentEvents.h"
#include "core/objects/TEXTOBJ.h"
#include "core/services/HandleGuard.h"
#include "core/services/utility.h"
#include "document/CurrentDoc.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include "view/PlotViewShell.h"

#include <afxwait.h>
#include <algorithm>

namespace {

enum {
    IDC_RECORD_LIST = 101,
    IDC_COUNT_TEXT = 107,
    IDC_PID_LIST = 108,
    IDC_DETAILS = 113,
    IDC_COPY_RECORD = 119,
    IDC_STATISTICS = 120,
    IDC_SELECT = 121,
    IDC_SELECT_ALL = 122,
    IDC_DESELECT = 123,
    IDC_DESELECT_ALL = 124
};

// Includes the terminating null, so SelectedPid can return at most 255 characters.
const int PID_SIZE = 256;
const double NO_ROW = 2147483647.0;
// A fixed estimate for the horizontal scroll range, not a measurement: a longest PID of 12
// characters gives 120 pixels.
const int PIXELS_PER_PID_CHARACTER = 10;

// Kept outside the dialog, so a dialog opened later starts with the details as they were last
// left.
BOOL g_bRecordDetailsHidden = FALSE;

PlotLayer* CurrentLayer()
{
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    return doc ? doc->m_layers.m_pCurrent : NULL;
}

// An object without a PID label gives an empty string, which FillPidList leaves out of both the
// list and the count.
CString PidOf(DisplayObject* object)
{
    DisplayObject* label = object->GetPIDLabel();
    return label ? ((DL_Text*)label)->m_text : CString();
}

} // namespace

BEGIN_MESSAGE_MAP(CRegionRecordsDlg, CDialog)
    ON_CONTROL(LBN_SELCHANGE, IDC_PID_LIST, OnSelchangePidList)
    ON_CONTROL(LBN_DBLCLK, IDC_PID_LIST, OnSelect)
    ON_BN_CLICKED(IDC_SELECT, OnSelect)
    ON_BN_CLICKED(IDC_SELECT_ALL, OnSelectAll)
    ON_BN_CLICKED(IDC_DESELECT, OnDeselect)
    ON_BN_CLICKED(IDC_DESELECT_ALL, OnDeselectAll)
    ON_BN_CLICKED(IDC_DETAILS, OnDetails)
    ON_BN_CLICKED(IDC_STATISTICS, OnStatistics)
    ON_BN_CLICKED(IDC_COPY_RECORD, OnCopyRecord)
END_MESSAGE_MAP()

CRegionRecordsDlg::CRegionRecordsDlg(CWnd* parent)
    : CDialog(IDD, parent), m_nFullWidth(0), m_nFullHeight(0), m_pDocument(GetCurrentPlotDoc(TRUE))
{
}

// Runs on every data exchange, while a control may be subclassed only once, hence the test of the
// window handle.
void CRegionRecordsDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    if (m_list.m_hWnd == NULL)
        m_list.SubclassDlgItem(IDC_RECORD_LIST, this);
}

// The base call comes first because its data exchange attaches m_list to the control. The full
// size must be recorded before ApplyDetailsState, which may narrow the window at once and needs
// that size to widen it later.
BOOL CRegionRecordsDlg::OnInitDialog()
{
    if (!CDialog::OnInitDialog())
        return FALSE;
    CPlotDocPin pin(m_pDocument);
    CRect r;
    GetWindowRect(&r);
    m_nFullWidth = r.Width();
    m_nFullHeight = r.Height();
    ApplyDetailsState();
    m_list.InitColumns();
    m_list.SetLayer(CurrentLayer());
    // SetLayer may already have shown the layer's single selected object. It is dropped here,
    // since in this dialog the record follows the PID list.
    m_list.Clear();
    FillPidList();
    return TRUE;
}

CString CRegionRecordsDlg::SelectedPid()
{
    CListBox* pids = (CListBox*)GetDlgItem(IDC_PID_LIST);
    int line = pids->GetCurSel();
    char text[PID_SIZE] = "";
    // The length excludes the terminating null, so 255 characters just fit. No selection or a
    // longer text yields an empty string, which callers treat as no PID.
    if (line != LB_ERR && pids->SendMessage(LB_GETTEXTLEN, line, 0) < PID_SIZE)
        pids->SendMessage(LB_GETTEXT, line, (LPARAM)text);
    return text;
}

void CRegionRecordsDlg::EnableStatistics()
{
    GetDlgItem(IDC_STATISTICS)->EnableWindow(m_list.GetCheckedRow() >= 0);
}

// Lists the PIDs of visible objects in the regions and shows the record of the first. It returns
// FALSE before touching a control when there is no layer, or when its first database handle is set
// but its data source name is empty. A missing region is reported in the count text and still
// returns TRUE.
BOOL CRegionRecordsDlg::FillPidList()
{
    PlotLayer* layer = CurrentLayer();
    if (!layer || (layer->m_dbHandles[0] != 0 && !layer->m_szDataSource[0]))
        return FALSE;
    CListBox* pids = (CListBox*)GetDlgItem(IDC_PID_LIST);
    pids->ResetContent();
    // Painting is held back while the list fills and turned on again below; no return may be
    // placed in between.
    pids->SendMessage(WM_SETREDRAW, FALSE);
    CWaitCursor wait;
    RegionSet regions;
    int longest = 0;
    if (!BuildRegionSet(&regions, layer, FALSE)) {
        SetDlgItemText(IDC_COUNT_TEXT, "No region defined. Use 'Analysis/Define Region' to define one.");
    } else {
        long total = 0, shown = 0;
        BOOL failed = FALSE;
        DisplayList* list = layer->GetObjectList();
        for (POSITION pos = list->GetHeadPosition(); pos;) {
            DisplayObject* object = list->GetNextObject(pos);
            if (object->IsHidden() || !IsObjectInRegions(&regions, object, TRUE))
                continue;
            CString pid = PidOf(object);
            if (pid.IsEmpty())
                continue;
            // Counts every record, even after the list box has refused one. If the third of five
            // fails, shown becomes 2 while total runs on to 5, and the text names both. When
            // nothing fails, shown stays 0 and the short text is used.
            total++;
            if (failed)
                continue;
            if (pids->AddString(pid) < 0) {
                failed = TRUE;
                shown = total - 1;
            }
            longest = std::max(longest, pid.GetLength());
        }
        CString count;
        if (shown <= 0 || shown == total)
            count.Format("%ld records in region.", total);
        else
            count.Format("%ld records in region. %ld records displayed.", total, shown);
        SetDlgItemText(IDC_COUNT_TEXT, count);
    }
    pids->SendMessage(LB_SETHORIZONTALEXTENT, PIXELS_PER_PID_CHARACTER * longest);
    // Selecting from code sends no LBN_SELCHANGE, so the record is shown explicitly below. On an
    // empty list this selects nothing and SelectedPid returns an empty string.
    pids->SetCurSel(0);
    pids->SendMessage(WM_SETREDRAW, TRUE);
    pids->Invalidate();
    m_list.Clear();
    CString pid = SelectedPid();
    if (!pid.IsEmpty()) {
        ShowRecordForPid(pid, (int)layer->m_nPIDColumn);
        if (m_list.GetItemCount() > 0) {
            m_list.SetCheckedRow(0);
            m_list.EnsureVisible(0, FALSE);
        }
    }
    // Must follow the marking of a line, on which the button's state depends.
    EnableStatistics();
    if (m_pDocument)
        m_pDocument->UpdateAllViews(NULL);
    return TRUE;
}

// Takes the first visible object in the regions that has this PID and a worksheet row; one without
// a row is passed over for the next. Equal PIDs in the list box therefore lead to the same record.
// The caller clears the record list beforehand, as filling only adds lines.
void CRegionRecordsDlg::ShowRecordForPid(const char* pid, int pidColumn)
{
    PlotLayer* layer = CurrentLayer();
    RegionSet regions;
    if (!layer || !BuildRegionSet(&regions, layer, FALSE) || !layer->m_pWorksheet)
        return;
    RECT used;
    if (!layer->m_pWorksheet->GetUsedBlock(&used))
        return;
    DisplayList* list = layer->GetObjectList();
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        DisplayObject* object = list->GetNextObject(pos);
        if (object->IsHidden() || PidOf(object) != pid || !IsObjectInRegions(&regions, object, TRUE))
            continue;
        double cached = object->GetDataRow();
        int hint = cached <= NO_ROW ? DoubleToIntSaturated(cached) : -1;
        int row = FindRowByPid(pid, hint, pidColumn, layer->m_pWorksheet, used.top, used.bottom);
        if (row == -1)
            continue;
        m_list.SendMessage(WM_SETREDRAW, FALSE);
        // Set directly, bypassing the selection rules of ShowObject. Edits in the list find their
        // worksheet row through this object, so it must match the row filled next.
        m_list.SetShownObject(object);
        m_list.FillFromRow(row);
        m_list.SendMessage(WM_SETREDRAW, TRUE);
        m_list.Invalidate();
        return;
    }
}

void CRegionRecordsDlg::OnSelchangePidList()
{
    CPlotDocPin pin(m_pDocument);
    int marked = m_list.GetCheckedRow();
    m_list.Clear();
    CString pid = SelectedPid();
    PlotLayer* layer = CurrentLayer();
    if (!pid.IsEmpty() && layer)
        ShowRecordForPid(pid, (int)layer->m_nPIDColumn);
    if (marked >= 0 && marked < m_list.GetItemCount()) {
        m_list.SetCheckedRow(marked);
        m_list.EnsureVisible(marked, FALSE);
    }
    if (m_list.GetCheckedRow() < 0 && m_list.GetItemCount() > 0)
        m_list.SetCheckedRow(0);
    EnableStatistics();
}

// Brings the object data bar, the PID edit and the plot view in line with the new selection. The
// handlers are tested first because they may be unset.
void CRegionRecordsDlg::AfterSelectionChange()
{
    PlotLayer* layer = CurrentLayer();
    if (!layer)
        return;
    if (CObjectDataBar* bar = GetObjectDataBar())
        bar->OnLayerChanged(m_pDocument, layer);
    const DocumentListener& events = GetDocumentEvents();
    if (events.updatePidEdit)
        events.updatePidEdit(layer);
    if (GetPlotViewShell().showSelection)
        GetPlotViewShell().showSelection();
}

void CRegionRecordsDlg::OnSelect()
{
    CPlotDocPin pin(m_pDocument);
    if (DisplayObject* object = FindObjectByPid(SelectedPid())) {
        // The guard ends with this block, before the other windows are told. AfterSelectionChange
        // also runs when no object was found.
        CSelectionHandlesGuard handles(FALSE);
        object->Select(FALSE, FALSE, TRUE, TRUE);
    }
    AfterSelectionChange();
}

void CRegionRecordsDlg::OnDeselect()
{
    CPlotDocPin pin(m_pDocument);
    if (DisplayObject* object = FindObjectByPid(SelectedPid())) {
        CSelectionHandlesGuard handles(FALSE);
        object->Deselect(FALSE, TRUE, TRUE);
    }
    AfterSelectionChange();
}

// Works on region membership, not on the PID list, so objects without a PID and records the list
// box refused are included. Without a layer or region nothing changes and no window is notified.
void CRegionRecordsDlg::SelectInRegions(BOOL select)
{
    CPlotDocPin pin(m_pDocument);
    PlotLayer* layer = CurrentLayer();
    RegionSet regions;
    if (!layer || !BuildRegionSet(&regions, layer, FALSE))
        return;
    {
        // The extra braces end the guard's life before the notifications below go out.
        CSelectionHandlesGuard handles(FALSE);
        DisplayList* list = layer->GetObjectList();
        for (POSITION pos = list->GetHeadPosition(); pos;) {
            DisplayObject* object = list->GetNextObject(pos);
            if (object->IsHidden() || !IsObjectInRegions(&regions, object, TRUE))
                continue;
            if (select)
                object->Select(FALSE, FALSE, FALSE, FALSE);
            else
                object->Deselect(FALSE, TRUE, TRUE);
        }
    }
    const DocumentListener& events = GetDocumentEvents();
    // Sent once for the whole object list after the loop, and only when selecting.
    if (select && events.onPropertyListChanged)
        events.onPropertyListChanged(m_pDocument, layer->GetObjectList());
    AfterSelectionChange();
}

void CRegionRecordsDlg::OnSelectAll()
{
    SelectInRegions(TRUE);
}

void CRegionRecordsDlg::OnDeselectAll()
{
    SelectInRegions(FALSE);
}

// Hides the details by cutting the window off at the left edge of the record list: with the window
// at x 100 and the list at x 420 it becomes 320 wide. Opening restores the size recorded in
// OnInitDialog. SWP_NOMOVE keeps the position, so the two zeros have no effect.
void CRegionRecordsDlg::ApplyDetailsState()
{
    CRect r;
    GetWindowRect(&r);
    if (g_bRecordDetailsHidden) {
        SetDlgItemText(IDC_DETAILS, "&Details >>");
        CRect list;
        GetDlgItem(IDC_RECORD_LIST)->GetWindowRect(&list);
        SetWindowPos(NULL, 0, 0, list.left - r.left, r.Height(), SWP_NOMOVE | SWP_NOZORDER);
    } else {
        SetDlgItemText(IDC_DETAILS, "<< &Details");
        SetWindowPos(NULL, 0, 0, m_nFullWidth, m_nFullHeight, SWP_NOMOVE | SWP_NOZORDER);
    }
}

void CRegionRecordsDlg::OnDetails()
{
    g_bRecordDetailsHidden = !g_bRecordDetailsHidden;
    ApplyDetailsState();
}

// Returns the sheet column of the checked line and copies its header, or the column letters if the
// header is empty. On -1 the name buffer is left unwritten, so callers must test the result before
// using it.
int CRegionRecordsDlg::GetMarkedColumn(char* name, int size)
{
    PlotLayer* layer = CurrentLayer();
    int line = m_list.GetCheckedRow();
    if (!layer || !layer->m_pWorksheet || line < 0 || size <= 0)
        return -1;
    int column = m_list.LineColumn(line);
    CString text = m_list.GetItemText(line, 0);
    if (text.IsEmpty())
        text = ColumnLetters(column);
    // Cuts a longer name to size - 1 characters and terminates it.
    lstrcpynA(name, text, size);
    return column;
}

void CRegionRecordsDlg::OnStatistics()
{
    CPlotDocPin pin(m_pDocument);
    CWaitCursor wait;
    PlotLayer* layer = CurrentLayer();
    // Without a region object in the layer there is nothing to compute over, and the command ends
    // silently.
    if (!layer || !layer->GetObjectList()->GetLastRegionObject())
        return;
    char name[PID_SIZE];
    int column = GetMarkedColumn(name, sizeof name);
    if (column < 0)
        return;
    CString text;
    int width;
    ComputeRegionStatistics(column, name, &text, &width);
    CArray<int> widths;
    widths.Add(width);
    CDataReport report;
    report.WriteTableReport("Statistics", text, widths);
}

void CRegionRecordsDlg::OnCopyRecord()
{
    CPlotDocPin pin(m_pDocument);
    CWaitCursor wait;
    CString text;
    CArray<int> widths;
    // GetRecordText fills text and returns the width in one call, so this must come before the
    // report is written.
    widths.Add(m_list.GetRecordText(text));
    CDataReport report;
    report.WriteTableReport("Object Data", text, widths);
}
