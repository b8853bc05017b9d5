/*
 * Shows the objects of a display list as grid rows, lets the user edit, sort and delete them, and
 * reports their properties as tab-separated text. SetDisplayList chooses the list and FillFromList
 * then sets the row count and selection from it. The column table supplies headings and widths to
 * both the grid and the report. Edits, sorting and deletion run under a guard for the list's
 * document, and sorting and deletion also within an undo scope.
 */
#include "QNSuperGridCtrl.h"

#include "SortDlg.h"
#include "core/objects/DisplayObject.h"
#include "core/services/error.h"
#include "data/DataReport.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/ObjectOps.h"
#include "document/PlotDoc.h"
#include "document/UNITS.h"
#include "document/undo.h"
#include "view/CurrentDocGuard.h"

#include <afxwait.h>
#include <vector>

namespace {

const UINT kTypeBitmap = 302;

// One property column. The width counts average characters, not pixels; SetupColumns multiplies it
// by the font's average width.
struct ColumnSpec {
    LPCSTR heading;
    int width;
    LPCSTR reportTop;      // NULL: not reported
    LPCSTR reportBottom;   // "%s" takes a unit name
};

// Indexed by the PROPCOL_ values, so the rows must keep their order.
const ColumnSpec kColumns[PROPCOL_COUNT] = {
    {"Object", 20, "Object", ""},
    {"PID", 15, "PID", ""},
    {"SID/Text", 15, "SID/Text", ""},
    {"Line/Fill", 10, NULL, NULL},
    {"Symbol", 10, NULL, NULL},
    {"Font", 10, NULL, NULL},
    {"Vertices", 10, "Vertices", ""},
    {"Length", 16, "Length", "(%s)"},
    {"Area", 18, "Area", "(%s)"},
    {"Polygon Direction", 8, "Polygon", "Direction"},
    {"Subpolygons", 8, "Sub-", "polygons"},
};

// Cells keep to one line and one cell.
CString CellText(CString text, BOOL quoted)
{
    // A tab would start a new cell and a line break a new row in the report, so each becomes a
    // blank.
    text.Replace('\t', ' ');
    text.Replace('\r', ' ');
    text.Replace('\n', ' ');
    if (!quoted)
        return text;
    // Inner quotes are doubled so that the closing one stays unambiguous: a"b becomes "a""b".
    text.Replace("\"", "\"\"");
    return "\"" + text + "\"";
}

} // namespace

LPCSTR GetPropertyColumnHeading(int column)
{
    return column >= 0 && column < PROPCOL_COUNT ? kColumns[column].heading : "";
}

int GetPropertyColumnWidthFactor(int column)
{
    return column >= 0 && column < PROPCOL_COUNT ? kColumns[column].width : 0;
}

// Writes two heading lines and one line per object that passes the options, then derives the tab
// stops from the widest cells. A NULL list gives the headings alone. The contents of text and
// tabStops are replaced.
void BuildPropertyReport(DisplayList* list, WORD options, LPCSTR distanceUnit, LPCSTR areaUnit, CString* text,
                         CArray<int>* tabStops)
{
    // Holds the property columns that are reported, 8 of the 11. From here on i is a position in
    // the report and c the property column behind it, and the two differ after SID/Text.
    std::vector<int> columns;
    for (int c = 0; c < PROPCOL_COUNT; c++)
        if (kColumns[c].reportTop != NULL)
            columns.push_back(c);
    std::vector<int> widths(columns.size());
    text->Empty();
    // The number of cells in the line written last, which limits the tab stops at the end.
    int lastCells = 0;
    auto writeLine = [&](const std::vector<CString>& cells) {
        for (size_t i = 0; i < cells.size(); i++) {
            if (i > 0)
                *text += "\t";
            *text += cells[i];
        }
        *text += "\r\n";
        lastCells = (int)cells.size();
    };
    std::vector<CString> line;
    for (size_t i = 0; i < columns.size(); i++) {
        line.push_back(kColumns[columns[i]].reportTop);
        widths[i] = line.back().GetLength();
    }
    writeLine(line);
    line.clear();
    for (size_t i = 0; i < columns.size(); i++) {
        CString cell;
        int c = columns[i];
        if (c == PROPCOL_LENGTH)
            cell.Format(kColumns[c].reportBottom, distanceUnit);
        else if (c == PROPCOL_AREA)
            cell.Format(kColumns[c].reportBottom, areaUnit);
        else
            cell = kColumns[c].reportBottom;
        // Only columns from Length on have text in the second heading line, so the earlier ones
        // cannot grow here.
        if (c >= PROPCOL_LENGTH && cell.GetLength() > widths[i])
            widths[i] = cell.GetLength();
        line.push_back(cell);
    }
    writeLine(line);

    // Walks from the tail of the list to its head. GetPrev moves pos on, so the continue
    // statements below still advance.
    for (POSITION pos = list != NULL ? list->GetTailPosition() : NULL; pos != NULL;) {
        DisplayObject* object = (DisplayObject*)list->GetPrev(pos);
        if (object->IsIDLabel())
            continue;
        if ((options & PROPREPORT_SELECTED) && !object->IsSelected())
            continue;
        if ((options & PROPREPORT_VISIBLE) && object->IsHidden())
            continue;
        line.clear();
        for (size_t i = 0; i < columns.size(); i++) {
            int c = columns[i];
            CString cell;
            if (object->GetPropertyText(c, cell, NULL, NULL, NULL, NULL) != 0)
                continue;
            BOOL quoted = (options & PROPREPORT_QUOTE_IDS) && (c == PROPCOL_PID || c == PROPCOL_SID);
            // The width is measured on the finished text, so added quotes count.
            cell = CellText(cell, quoted);
            if (cell.GetLength() > widths[i])
                widths[i] = cell.GetLength();
            line.push_back(cell);
        }
        writeLine(line);
    }

    tabStops->RemoveAll();
    int sum = 0;
    // Each stop is the sum of the widths so far, and the last column needs none: widths 6, 3 and 8
    // give stops at 6 and 9.
    for (int i = 0; i + 1 < lastCells && i < (int)widths.size(); i++) {
        sum += widths[(size_t)i];
        tabStops->Add(sum);
    }
}

// Shared by all grids and kept while the program runs, so the dialogs open with the choices last
// confirmed.
BOOL CQNSuperGridCtrl::s_bSortAscending = TRUE;
BOOL CQNSuperGridCtrl::s_bSortIgnoreCase = TRUE;
WORD CQNSuperGridCtrl::s_wReportOptions = 0;

BEGIN_MESSAGE_MAP(CQNSuperGridCtrl, CSuperGridCtrl)
    ON_WM_CREATE()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONDBLCLK()
    ON_NOTIFY_REFLECT(LVN_ENDLABELEDITA, OnEndLabelEdit)
    ON_NOTIFY_REFLECT(LVN_COLUMNCLICK, OnColumnClick)
    ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
END_MESSAGE_MAP()

CQNSuperGridCtrl::CQNSuperGridCtrl()
{
}

int CQNSuperGridCtrl::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CSuperGridCtrl::OnCreate(lpcs) == -1)
        return -1;
    // Images are 16 pixels wide, and the given colour is the mask shown as transparent. Returning
    // -1 makes the window's creation fail.
    if (!m_typeImages.Create(kTypeBitmap, 16, 1, RGB(0, 128, 128)))
        return -1;
    SetImageList(m_typeImages, LVSIL_SMALL);
    m_typeImages.GetIconSize(m_cxSmallIcon, m_cySmallIcon);
    return 0;
}

void CQNSuperGridCtrl::SetupColumns()
{
    SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES);
    CClientDC dc(this);
    HFONT font = GetFont();
    // A new device context holds the system font, so the grid's own font is selected for measuring
    // and the old one put back before the context is released. With an average width of 7 pixels
    // the Object column becomes 20 * 7 = 140 pixels.
    HGDIOBJ old = font != NULL ? ::SelectObject(dc.m_hDC, font) : NULL;
    TEXTMETRICA tm;
    ::GetTextMetricsA(dc.m_hDC, &tm);
    if (old != NULL)
        ::SelectObject(dc.m_hDC, old);
    for (int c = 0; c < PROPCOL_COUNT; c++)
        InsertColumn(c, kColumns[c].heading, LVCFMT_LEFT, kColumns[c].width * tm.tmAveCharWidth, c);
}

// Changes the list and drops the row index built for the old one, but leaves the rows as they are
// until FillFromList. NULL detaches the grid, and the handlers that use the list test for that.
void CQNSuperGridCtrl::SetDisplayList(DisplayList* list)
{
    m_pList = list;
    m_rowIndex.Reset();
}

void CQNSuperGridCtrl::FillFromList()
{
    int rows = 0;
    // ID labels have no row of their own, so they are not counted.
    if (m_pList != NULL)
        for (POSITION pos = m_pList->GetTailPosition(); pos != NULL;)
            rows += m_pList->GetPrevObject(pos)->IsIDLabel() ? 0 : 1;
    // Drawing stays off while the count and selection change, to avoid flicker, and must be turned
    // on again at the end.
    SendMessage(WM_SETREDRAW, FALSE);
    // LVSICF_NOSCROLL keeps the scroll position when the count changes.
    SendMessage(LVM_SETITEMCOUNT, (WPARAM)rows, LVSICF_NOSCROLL);
    SyncSelection();
    const int focused = GetNextItem(-1, LVNI_FOCUSED);
    if (focused >= 0)
        EnsureVisible(focused, TRUE);
    SendMessage(WM_SETREDRAW, TRUE);
}

void CQNSuperGridCtrl::SetRowSelected(int row, BOOL select, BOOL ensureVisible)
{
    if (row < 0 || row >= GetItemCount())
        return;
    UINT bits = LVIS_SELECTED | LVIS_FOCUSED;
    // The mask covers both bits in either case, so deselecting a row also takes its focus away.
    SetItemState(row, select ? bits : 0, bits);
    if (ensureVisible)
        EnsureVisible(row, TRUE);
}

void CQNSuperGridCtrl::SelectObjectRow(DisplayObject* object, BOOL select, BOOL ensureVisible)
{
    // Rows that came or went are selected from their objects all at once.
    if (m_bSelectionStale)
        return;
    int row = GetObjectRow(object);
    if (row < 0)
        return;
    SetRowSelected(row, select, ensureVisible);
    // GetKeyState is negative while the key is down. With Shift held the anchor stays, so that a
    // range can still grow from it.
    if (::GetKeyState(VK_SHIFT) >= 0)
        m_nAnchorRow = row;
}

// The object itself is not needed: the grid only gains a row.
void CQNSuperGridCtrl::InsertObjectRow(DisplayObject*)
{
    SetRowCount(GetItemCount() + 1);
}

// A bad row raises an error here, where SetRowSelected just ignores it.
void CQNSuperGridCtrl::RemoveObjectRow(int row)
{
    if (row < 0 || row >= GetItemCount())
        THROW_ERROR(5000);
    RemoveRow(row);
}

void CQNSuperGridCtrl::RedrawObjectRow(DisplayObject* object)
{
    RedrawRow(GetObjectRow(object));
}

void CQNSuperGridCtrl::RedrawObjectRowIfVisible(DisplayObject* object)
{
    int row = GetObjectRow(object);
    if (row < 0 || row >= GetItemCount())
        return;
    CRect rc, client;
    GetItemRect(row, &rc, LVIR_BOUNDS);
    GetClientRect(&client);
    // A partly visible row counts too: one from 40 to 60 in a client area 50 high is redrawn, one
    // from 60 to 80 is not.
    if (rc.bottom >= client.top && rc.top <= client.bottom)
        RedrawRow(row);
}

void CQNSuperGridCtrl::RedrawGrid()
{
    Invalidate();
    UpdateWindow();
}

void CQNSuperGridCtrl::EnsureObjectVisible(DisplayObject* object)
{
    int row = GetObjectRow(object);
    if (row >= 0 && row < GetItemCount())
        EnsureVisible(row, TRUE);
}

// An index of -1 means the row has no image.
int CQNSuperGridCtrl::GetRowImage(GridRowNode* node)
{
    return node != NULL && node->info != NULL ? node->info->image : -1;
}

void CQNSuperGridCtrl::OnRowClick(UINT, CPoint, LVHITTESTINFO* hit)
{
    SelectRowsFromClick(hit->iItem);
}

CImageList* CQNSuperGridCtrl::CreateDragImage(int row)
{
    return CreateRowDragImage(row);
}

// The control is told not to keep the text, as the object stores it through SetPropertyText. A
// NULL text means the edit was cancelled.
void CQNSuperGridCtrl::OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    NMLVDISPINFOA* info = (NMLVDISPINFOA*)pNMHDR;
    if (info->item.pszText == NULL || info->item.iItem == -1 || m_pList == NULL)
        return;
    CCurrentDocGuard guard(m_pList->GetDocument(), NULL);
    if (DisplayObject* object = GetRowObject(info->item.iItem))
        object->SetPropertyText(info->item.iSubItem, info->item.pszText);
}

// Asks for the order, then sorts the display list itself, so the objects' order in the document
// changes and not just the rows.
void CQNSuperGridCtrl::SortColumn(int column)
{
    if (m_pList == NULL || m_pList->IsEmpty())
        return;
    // These four columns have no sort, and the switch below has no case for them.
    if (column == PROPCOL_LINEFILL || column == PROPCOL_SYMBOL || column == PROPCOL_FONT ||
        column == PROPCOL_DIRECTION || column < 0 || column >= PROPCOL_COUNT)
        return;
    CCurrentDocGuard guard(m_pList->GetDocument(), NULL);
    CSortDlg dlg(this);
    dlg.m_strTitle = CString("Sort ") + kColumns[column].heading;
    dlg.m_bAscending = (BYTE)s_bSortAscending;
    dlg.m_bIgnoreCase = (BYTE)s_bSortIgnoreCase;
    // Case matters only for the two text columns.
    dlg.m_bEnableIgnoreCase = column == PROPCOL_PID || column == PROPCOL_SID;
    if (dlg.DoModal() != IDOK)
        return;
    s_bSortAscending = dlg.m_bAscending;
    s_bSortIgnoreCase = dlg.m_bIgnoreCase;
    DisplayList* list = m_pList;
    CUndoScope scope(IDS_UNDO_ORDER_CHANGE);
    BOOL changed = FALSE;
    switch (column) {
    case PROPCOL_OBJECT: changed = list->SortByType(s_bSortAscending); break;
    case PROPCOL_PID: changed = list->SortByPID(s_bSortAscending, s_bSortIgnoreCase); break;
    case PROPCOL_SID: changed = list->SortBySID(s_bSortAscending, s_bSortIgnoreCase); break;
    case PROPCOL_VERTICES: changed = list->SortByVertexCount(s_bSortAscending); break;
    case PROPCOL_LENGTH: changed = list->SortByLength(s_bSortAscending); break;
    case PROPCOL_AREA: changed = list->SortByArea(s_bSortAscending); break;
    case PROPCOL_SUBPOLYGONS: changed = list->SortBySubpolygons(s_bSortAscending); break;
    }
    // The scope learns whether the sort really moved something.
    scope.End(changed);
}

void CQNSuperGridCtrl::OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    if (m_pList == NULL || m_pList->IsEmpty())
        return;
    SetFocus();
    NMLISTVIEW* nm = (NMLISTVIEW*)pNMHDR;
    int column = nm->iSubItem;
    // The header item under the click, when there is one.
    HWND header = GetHeaderCtrl();
    DWORD pos = ::GetMessagePos();
    // The position packs two signed 16-bit values. The casts keep coordinates negative on a
    // monitor left of the main one: 0xFFF6 becomes -10, not 65526.
    POINT pt = {(short)LOWORD(pos), (short)HIWORD(pos)};
    ::ScreenToClient(header, &pt);
    HDHITTESTINFO hit = {};
    hit.pt = pt;
    int item = (int)::SendMessageA(header, HDM_HITTEST, 0, (LPARAM)&hit);
    // The header item under the pointer takes precedence; without a hit the column from the
    // notification stands.
    if (item >= 0 && (hit.flags & HHT_ONHEADER))
        column = item;
    SortColumn(column);
}

// A right click on the header reaches the grid as a notification and opens the property report.
// Without a list, and for other notifications, the base class decides.
BOOL CQNSuperGridCtrl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* hdr = (NMHDR*)lParam;
    if (m_pList != NULL && hdr != NULL && hdr->code == NM_RCLICK && hdr->hwndFrom == GetHeaderCtrl()) {
        SetFocus();
        RunPropertyReport();
        *pResult = 1;
        return TRUE;
    }
    return CSuperGridCtrl::OnNotify(wParam, lParam, pResult);
}

BOOL CQNSuperGridCtrl::PreTranslateMessage(MSG* pMsg)
{
    // The focus test leaves the Delete key to a cell editor, which has the focus while text is
    // being edited.
    if (m_pList != NULL && pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_DELETE && ::GetFocus() == m_hWnd &&
        GetFirstSelectedRow() >= 0) {
        // Noted before the deletion, which removes the selected rows.
        int row = GetFirstSelectedRow();
        {
            // The inner block ends the undo scope and then the guard before a new row is selected.
            CCurrentDocGuard guard(m_pList->GetDocument(), NULL);
            CUndoScope scope(IDS_UNDO_DELETION);
            PlotLayer* layer = m_pList->GetLayer();
            int deleted = layer != NULL ? DeleteSelectedObjects(layer) : 0;
            scope.End(deleted > 0);
        }
        // The rows above the first selected one remain, so one step back is enough: with rows 3
        // and 4 of five deleted, three are left and row 3 becomes 2. An empty grid gives -1 and
        // selects nothing.
        if (row >= GetRowCount())
            row--;
        if (row >= 0)
            SelectRowsFromKey(row);
        return TRUE;
    }
    return CSuperGridCtrl::PreTranslateMessage(pMsg);
}

// Tries three things in turn: an edit through EditLabelObject, then nothing more for a cell that
// is editable in place, and otherwise the properties of the selection.
void CQNSuperGridCtrl::OnRButtonDown(UINT, CPoint point)
{
    if (m_pList == NULL)
        return;
    SetFocus();
    LVHITTESTINFO hit = {};
    hit.pt = point;
    SubItemHitTest(&hit);
    if (hit.iItem < 0 || hit.iSubItem < 0)
        return;
    if (EditLabelObject(hit.iItem, hit.iSubItem))
        return;
    if (IsCellEditable(hit.iItem, hit.iSubItem))
        return;
    CCurrentDocGuard guard(m_pList->GetDocument(), NULL);
    EditSelectionProperties();
}

// Empty so that the second click of a double click does not reach the base class.
void CQNSuperGridCtrl::OnRButtonDblClk(UINT, CPoint)
{
}

LRESULT CQNSuperGridCtrl::OnHelpHitTest(WPARAM, LPARAM)
{
    int id = GetDlgCtrlID();
    // The control's id is added to a fixed base: id 12 answers 0x5000C. A grid without an id
    // answers 0.
    return id != 0 ? 0x50000 + id : 0;
}

// Asks for the options, builds the text and tab stops and passes them to a data report. The
// options are remembered only after OK.
void CQNSuperGridCtrl::RunPropertyReport()
{
    if (m_pList == NULL)
        return;
    CPropReportOptionsDlg dlg(this);
    dlg.m_wOptions = s_wReportOptions;
    if (dlg.DoModal() != IDOK)
        return;
    s_wReportOptions = dlg.m_wOptions;
    CPlotDoc* doc = m_pList->GetDocument();
    CCurrentDocGuard guard(doc, NULL);
    CWaitCursor wait;
    CString distance, area;
    // Without a document the unit names stay empty, and the headings show a bare pair of brackets.
    if (doc != NULL) {
        GetDistanceUnitName(&distance, doc->GetDistUnits());
        GetAreaUnitName(&area, doc->GetAreaUnits());
    }
    CString text;
    CArray<int> stops;
    BuildPropertyReport(m_pList, s_wReportOptions, distance, area, &text, &stops);
    CDataReport report;
    report.WriteTableReport("Object Properties", text, stops);
}
