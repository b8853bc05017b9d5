// The record list: filling from a worksheet row, in-place edits written back, the object
// data report.
#include "RecordListCtrl.h"

#include "ColumnLetters.h"
#include "DataReport.h"
#include "PidLinking.h"
#include "QNWksDoc.h"
#include "WorksheetHost.h"

#include "core/objects/DisplayObject.h"
#include "core/objects/TEXTOBJ.h"
#include "core/services/utility.h"
#include "document/CurrentDoc.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "ui/ListCellEdit.h"

#include <afxwait.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

const UINT IDB_RECORD_MARKER = 307;
const int CELL_TEXT_SIZE = 256;
// The largest 32-bit int. Row numbers are cached as doubles, and one above this limit is not used
// as a search hint.
const double NO_ROW = 2147483647.0;
const DWORD HELP_HIT_BASE = 0x50000;

// A leading apostrophe followed by a number: the number kept as text.
BOOL IsQuotedNumber(const char* text)
{
    // "'12" passes, while a lone apostrophe and "'abc" do not.
    return text[0] == '\'' && text[1] && IsNumericText(text + 1);
}

} // namespace

BEGIN_MESSAGE_MAP(CRecordListCtrl, CEditListCtrl)
    ON_WM_LBUTTONDOWN()
    ON_NOTIFY_REFLECT(NM_DBLCLK, OnDblClk)
    ON_NOTIFY_REFLECT(LVN_ENDLABELEDITA, OnEndLabelEdit)
    ON_NOTIFY_REFLECT(LVN_COLUMNCLICK, OnColumnClick)
    ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
END_MESSAGE_MAP()

CRecordListCtrl::CRecordListCtrl() : m_pObject(NULL), m_pLayer(NULL), m_nFirstColumn(0), m_hImages(NULL)
{
}

CRecordListCtrl::~CRecordListCtrl()
{
    if (m_hImages)
        ImageList_Destroy(m_hImages);
}

// Needs the window to exist, since widths come from its font: at an average character width of 6
// the columns become 84 and 120 pixels wide.
void CRecordListCtrl::InitColumns()
{
    SetExtendedStyle(GetExtendedStyle() | LVS_EX_GRIDLINES);
    static const char* titles[] = { "Column", "Data Value" };
    HDC dc = ::GetDC(m_hWnd);
    // The list's own font must be in the device context while measuring; the old one is put back
    // before the release.
    HGDIOBJ old = ::SelectObject(dc, GetFont());
    TEXTMETRICA metrics = {};
    ::GetTextMetricsA(dc, &metrics);
    ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    InsertColumn(0, titles[0], LVCFMT_LEFT, metrics.tmAveCharWidth * 14);
    InsertColumn(1, titles[1], LVCFMT_LEFT, metrics.tmAveCharWidth * 20);
    if (!m_hImages)
        m_hImages = ImageList_LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDB_RECORD_MARKER), 8, 0,
                                         RGB(255, 255, 255), IMAGE_BITMAP, 0);
    if (m_hImages)
        SetImageList(m_hImages, LVSIL_SMALL);
}

DisplayObject* CRecordListCtrl::SingleSelected() const
{
    DisplayList* list = m_pLayer ? m_pLayer->GetObjectList() : NULL;
    if (!list || list->GetSelectedCount() != 1)
        return NULL;
    return list->GetFirstSelected();
}

// The shown object belonged to the previous layer, so it is dropped before the new layer is
// stored.
void CRecordListCtrl::SetLayer(PlotLayer* layer)
{
    DeleteAllItems();
    m_pObject = NULL;
    m_pLayer = layer;
    if (DisplayObject* only = SingleSelected())
        ShowObject(only, TRUE);
}

void CRecordListCtrl::Clear()
{
    DeleteAllItems();
    m_pObject = NULL;
}

void CRecordListCtrl::ShowSingleSelected()
{
    Clear();
    if (DisplayObject* only = SingleSelected())
        ShowObject(only, TRUE);
}

// Serves both selecting and deselecting. A deselected object matters only if it is the one shown,
// and then the list is emptied. A newly selected object does not push out another shown object
// that is still selected.
void CRecordListCtrl::ShowObject(DisplayObject* object, BOOL selected)
{
    if (!m_pLayer || !m_pLayer->m_pWorksheet || !object)
        return;
    if (!selected && object != m_pObject)
        return;
    if (selected && m_pObject && m_pObject != object && m_pObject->IsSelected())
        return;
    Clear();
    // m_pObject is set only after a successful fill, so a failure leaves an empty list with no
    // shown object.
    if (selected && FillForObject(object))
        m_pObject = object;
}

// Changes of worksheets other than the layer's own are ignored. A closing sheet only empties the
// list; otherwise the list is rebuilt from the current selection, so edited values and moved rows
// are picked up.
void CRecordListCtrl::OnWorksheetChanged(CWksDoc* worksheet, BOOL closing)
{
    if (!m_pLayer || !worksheet || worksheet != m_pLayer->m_pWorksheet)
        return;
    Clear();
    if (closing || !m_pLayer->m_pWorksheet)
        return;
    if (DisplayObject* only = SingleSelected())
        ShowObject(only, TRUE);
}

// The row is searched afresh through the object's PID label at each call, because rows can move;
// the cached row only serves as a hint. A cached 12.0 gives the hint 12, one beyond the int range
// gives -1. An object without a label has no row.
int CRecordListCtrl::ShownObjectRow()
{
    if (!m_pLayer || !m_pLayer->m_pWorksheet || !m_pObject)
        return -1;
    DisplayObject* label = m_pObject->GetPIDLabel();
    if (!label)
        return -1;
    double cached = m_pObject->GetDataRow();
    int hint = cached <= NO_ROW ? DoubleToIntSaturated(cached) : -1;
    return FindRowByPid(((DL_Text*)label)->m_text, hint, (int)m_pLayer->m_nPIDColumn, m_pLayer->m_pWorksheet, 0, -1);
}

BOOL CRecordListCtrl::FillForObject(DisplayObject* object)
{
    DisplayObject* shown = m_pObject;
    // ShownObjectRow works on m_pObject, so the object is put there just for the lookup and the
    // former value restored. ShowObject decides afterwards whether it stays.
    m_pObject = object;
    int row = ShownObjectRow();
    m_pObject = shown;
    if (row == -1)
        return FALSE;
    SendMessage(WM_SETREDRAW, FALSE);
    BOOL filled = FillFromRow(row);
    SendMessage(WM_SETREDRAW, TRUE);
    // Lines added while redraw was off are not painted by turning it on again, hence the explicit
    // repaint.
    Invalidate();
    return filled;
}

// Adds lines without removing old ones, so callers clear the list first. FALSE means no sheet or
// an empty used block, with nothing added.
BOOL CRecordListCtrl::FillFromRow(int row)
{
    QNWksDoc* sheet = m_pLayer ? m_pLayer->m_pWorksheet : NULL;
    RECT used;
    if (!sheet || !sheet->GetUsedBlock(&used) || used.top > used.bottom)
        return FALSE;
    m_nFirstColumn = used.left;
    for (int column = used.left, index = 0; column <= used.right; column++, index++) {
        char header[CELL_TEXT_SIZE] = "";
        // The top used row supplies the header only if its cell holds text (2, the type WriteValue
        // passes for strings); otherwise the column letters are used.
        if (sheet->GetCellType(used.top, column) == 2)
            sheet->GetFormattedText(used.top, column, header, sizeof header);
        else
            snprintf(header, sizeof header, "Column %s", (const char*)ColumnLetters(column));
        char value[CELL_TEXT_SIZE] = "";
        sheet->GetFormattedText(row, column, value, sizeof value);
        AddLine(header, value, index);
    }
    return TRUE;
}

void CRecordListCtrl::AddLine(const char* header, const char* value, int index)
{
    LVITEMA item = {};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = index;
    item.pszText = (LPSTR)header;
    item.iImage = 0;
    int line = (int)SendMessage(LVM_INSERTITEMA, 0, (LPARAM)&item);
    // The value goes to the line number the control returned, and a failed insertion, -1, is left
    // without one.
    if (line >= 0)
        SetItemText(line, 1, value);
}

void CRecordListCtrl::SetCheckedRow(int line)
{
    CEditListCtrl::SetCheckedRow(line);
}

// The length returned counts the header's characters only; the report functions pass it on as the
// width of the first column.
int CRecordListCtrl::GetRecordText(CString& out)
{
    out.Empty();
    int longest = 0;
    for (int i = 0, n = GetItemCount(); i < n; i++) {
        CString header = GetItemText(i, 0);
        longest = std::max(longest, header.GetLength());
        out += header + "\t" + GetItemText(i, 1) + "\r\n";
    }
    return longest;
}

CListCellEdit* CRecordListCtrl::EditCell(int line, int column)
{
    CListCellEdit* edit = CEditListCtrl::EditCell(line, column);
    if (!edit)
        return NULL;
    CString text = GetItemText(line, column);
    int row = ShownObjectRow();
    // A number stored as text is offered with a leading apostrophe. Without it, confirming an
    // unchanged "12" would turn the text cell into a numeric one, as WriteValue reads plain digits
    // as a number.
    if (IsNumericText(text) && row != -1 && m_pLayer->m_pWorksheet->GetCellType(row, LineColumn(line)) == 2) {
        edit->SetWindowText("'" + text);
        edit->SetSel(0, -1);
    }
    return edit;
}

// The text decides the cell type: "12" is stored as the number 12, "'12" as the text "12", and
// anything else as text unchanged. The list and the notification follow only after the sheet has
// accepted the value.
BOOL CRecordListCtrl::WriteValue(int line, const char* text)
{
    if (!text || line < 0 || line >= GetItemCount())
        return FALSE;
    int row = ShownObjectRow();
    if (row == -1)
        return FALSE;
    QNWksDoc* sheet = m_pLayer->m_pWorksheet;
    const int column = LineColumn(line);
    CString shown = text;
    BOOL stored;
    if (IsNumericText(text)) {
        double value = atof(text);
        stored = sheet->SetCell(row, column, &value, 1);
    } else if (IsQuotedNumber(text)) {
        shown = text + 1;
        stored = sheet->SetCell(row, column, (const char*)shown, 2);
    } else {
        stored = sheet->SetCell(row, column, text, 2);
    }
    if (!stored)
        return FALSE;
    // Shows the text without its apostrophe, which is only a mark for the editor.
    SetItemText(line, 1, shown);
    int cell[2] = { row, column };
    WorksheetNotificationCallback(sheet->GetSheet(), WKSN_DATA_MANAGER_CELL, cell);
    return TRUE;
}

void CRecordListCtrl::AddColumnLine()
{
    int count = GetItemCount();
    if (count == 0)
        return;
    CString header = "Column " + ColumnLetters(LineColumn(count));
    AddLine(header, "", count);
    EnsureVisible(count, FALSE);
    EditCell(count, 1);
}

void CRecordListCtrl::ReportObjectData()
{
    if (!m_pLayer)
        return;
    CPlotDocPin pin(m_pLayer->GetDocument());
    CWaitCursor wait;
    CString text;
    CArray<int> widths;
    widths.Add(GetRecordText(text));
    CDataReport report;
    report.WriteTableReport("Object Data", text, widths);
}

void CRecordListCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    // The default button handling is not called, so focus and checked row are set here.
    if (::GetFocus() != m_hWnd)
        SetFocus();
    int column;
    int line = HitTestCell(point, &column);
    if (line >= 0)
        SetCheckedRow(line);
    // A Ctrl click adds a line wherever it lands, provided the control allows label editing.
    if ((nFlags & MK_CONTROL) && (GetStyle() & LVS_EDITLABELS))
        AddColumnLine();
}

void CRecordListCtrl::OnDblClk(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    SetFocus();
    LVHITTESTINFO hit = {};
    ::GetCursorPos(&hit.pt);
    // The cursor position is in screen coordinates, while the hit test expects the control's own.
    ScreenToClient(&hit.pt);
    int line = SubItemHitTest(&hit);
    // Only the value column can be edited; headers are not.
    if (line >= 0 && hit.iSubItem == 1 && (GetStyle() & LVS_EDITLABELS))
        EditCell(line, 1);
}

void CRecordListCtrl::OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult)
{
    NMLVDISPINFOA* info = (NMLVDISPINFOA*)pNMHDR;
    *pResult = 0;
    // A cancelled edit delivers NULL and writes nothing. The result stays 0 so that the control
    // does not put the text into the header column itself; WriteValue sets the value column.
    if (info->item.pszText)
        WriteValue(info->item.iItem, info->item.pszText);
}

void CRecordListCtrl::OnColumnClick(NMHDR*, LRESULT* pResult)
{
    SetFocus();
    *pResult = 0;
}

LRESULT CRecordListCtrl::OnHelpHitTest(WPARAM, LPARAM)
{
    // Control id 175 (0xAF) answers 0x500AF.
    return HELP_HIT_BASE + GetDlgCtrlID();
}

// The header is a child of the list, so its notifications arrive here. A right click on it
// produces the report; everything else goes to the base class.
BOOL CRecordListCtrl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* header = (NMHDR*)lParam;
    if (header && header->code == NM_RCLICK && header->hwndFrom == GetHeaderCtrl()) {
        SetFocus();
        ReportObjectData();
        *pResult = 1;
        return TRUE;
    }
    return CEditListCtrl::OnNotify(wParam, lParam, pResult);
}
