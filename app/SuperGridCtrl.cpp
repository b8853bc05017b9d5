/*
 * Shows the objects of one list as the rows of a virtual, owner-drawn report list, and turns
 * clicks, keys and row drags into changes to those objects. The control holds only a row count and
 * item states: text, icons and cells are fetched from the object behind a row each time they are
 * needed. Selection lives in the objects; changing the row count marks the control's copy stale,
 * and the code that reads it syncs it first. A burst of row changes is painted once, by a posted
 * message. m_nFocusColumn counts columns in display order and goes through the header's order
 * array to give a column number.
 */
#include "SuperGridCtrl.h"

#include "MainFrameHelpers.h"
#include "MainFrm.h"
#include "Map.h"
#include "mapstat.h"
#include "core/objects/DisplayObject.h"
#include "core/objects/DocumentEvents.h"
#include "core/services/HandleGuard.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/LayerList.h"
#include "document/ObjectOps.h"
#include "document/PlotDoc.h"
#include "document/ThematicBlock.h"
#include "document/undo.h"
#include "ui/CellEdit.h"
#include "view/CellSamples.h"
#include "view/CurrentDocGuard.h"
#include "view/PlotView.h"

#include <algorithm>
#include <map>
#include <string>

namespace {

const UINT kMarkerBitmap = 314;
const UINT kDragCursor = 218;
const UINT_PTR kDragTimer = 1;

void UpdateStatusSelection()
{
    if (CMapStatusBar* bar = CMapStatusBar::GetGlobal())
        bar->UpdateSelection();
}

CPlotDoc* CurrentDocument()
{
    CMapApp* app = GetMapApp();
    return app != NULL ? app->GetCurrentPlotDoc(TRUE) : NULL;
}

// NULL when there is no application, no current document or no current layer, so callers test this
// one result.
PlotLayer* CurrentLayer()
{
    CPlotDoc* doc = CurrentDocument();
    return doc != NULL ? doc->m_layers.m_pCurrent : NULL;
}

BOOL IsPrismLayer(PlotLayer* layer)
{
    return layer != NULL && layer->m_wMapType == MAP_PRISM;
}

// The text drawn in a cell: single line, vertically centred, no prefixes.
const UINT kCellText = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_EXTERNALLEADING;

} // namespace

// WM_DRAWITEM, WM_MEASUREITEM and the notifications normally go to the parent window; the
// reflected forms bring them back here. The search notification is mapped in both its ANSI and its
// Unicode form to one handler, which tells them apart by the code.
BEGIN_MESSAGE_MAP(CSuperGridCtrl, CListCtrl)
    ON_WM_CREATE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_TIMER()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_MESSAGE(WM_REFLECT_BASE + WM_DRAWITEM, OnDrawItem)
    ON_MESSAGE(WM_REFLECT_BASE + WM_MEASUREITEM, OnMeasureItem)
    ON_NOTIFY_REFLECT(NM_DBLCLK, OnDblClick)
    ON_NOTIFY_REFLECT(LVN_KEYDOWN, OnListKeyDown)
    ON_NOTIFY_REFLECT(LVN_BEGINDRAG, OnBeginDrag)
    ON_NOTIFY_REFLECT(LVN_GETDISPINFOA, OnGetDispInfo)
    ON_NOTIFY_REFLECT(LVN_ODFINDITEMA, OnFindItem)
    ON_NOTIFY_REFLECT(LVN_ODFINDITEMW, OnFindItem)
    ON_MESSAGE(WM_RESUME_REDRAW, OnResumeRedraw)
END_MESSAGE_MAP()

CSuperGridCtrl::CSuperGridCtrl()
    : m_pList(NULL), m_cxSmallIcon(16), m_cySmallIcon(16), m_nFocusColumn(0), m_nAnchorRow(0), m_nDragSource(-1),
      m_nDropRow(-1), m_bDragging(FALSE), m_hSmallImages(NULL), m_cxMarker(8), m_cyMarker(11), m_hDragCursor(NULL),
      m_hNoDropCursor(NULL), m_bScrollTimer(FALSE), m_nHighlightRow(-1), m_hPictures(NULL), m_hPicturesBitmap(NULL),
      m_hPicturesOldBitmap(NULL), m_picturesBack(0), m_nPictureIcons(0), m_bRedrawHeld(FALSE),
      m_bSelectionStale(FALSE)
{
}

CSuperGridCtrl::~CSuperGridCtrl()
{
    // The picture DC and bitmap are raw GDI handles, which no member's destructor releases.
    FreePictures();
}

// The styles added here are ones the rest of the class relies on. LVS_OWNERDATA makes the control
// ask for row contents through OnGetDispInfo, LVS_OWNERDRAWFIXED sends rows to DrawItem, and
// LVS_SHAREIMAGELISTS leaves the image lists alive when the control is destroyed.
BOOL CSuperGridCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CListCtrl::Create(dwStyle | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS | LVS_OWNERDRAWFIXED | LVS_OWNERDATA,
                             rect,
                             pParentWnd, nID);
}

int CSuperGridCtrl::OnCreate(LPCREATESTRUCT)
{
    // The control has to finish its own creation before anything is added to it; -1 makes the
    // window creation fail.
    if (Default() == -1)
        return -1;
    // The bitmap is cut into pictures m_cxMarker wide, with white as the transparent colour.
    m_markers.Create(kMarkerBitmap, m_cxMarker, 1, RGB(255, 255, 255));
    m_hDragCursor = ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(kDragCursor));
    m_hNoDropCursor = ::LoadCursorA(NULL, (LPCSTR)IDC_NO);
    return 0;
}

// The row height comes from the list's font: a font 13 high with no external leading gives 13 + 0
// + 4 = 17 pixels. Without a font set, the DC's default font is measured.
LRESULT CSuperGridCtrl::OnMeasureItem(WPARAM, LPARAM lParam)
{
    MEASUREITEMSTRUCT* mis = (MEASUREITEMSTRUCT*)lParam;
    CClientDC dc(this);
    HFONT font = GetFont();
    HGDIOBJ old = font != NULL ? ::SelectObject(dc.m_hDC, font) : NULL;
    TEXTMETRICA tm;
    ::GetTextMetricsA(dc.m_hDC, &tm);
    if (old != NULL)
        ::SelectObject(dc.m_hDC, old);
    mis->itemHeight = (UINT)(tm.tmHeight + tm.tmExternalLeading + 4);
    return TRUE;
}

// Rows.

void CSuperGridCtrl::HoldRedraw()
{
    // The first call of a burst turns drawing off; further calls return here until OnResumeRedraw
    // has cleared the flag, so there is one repaint for many row changes.
    if (m_bRedrawHeld || m_hWnd == NULL)
        return;
    m_bRedrawHeld = TRUE;
    SendMessage(WM_SETREDRAW, FALSE);
    // Posted rather than sent, so that it is handled after the code now changing rows has returned
    // to the message loop.
    PostMessage(WM_RESUME_REDRAW);
}

LRESULT CSuperGridCtrl::OnResumeRedraw(WPARAM, LPARAM)
{
    // The selection is brought up to date while drawing is still off, so the state changes do not
    // paint rows one by one.
    SyncSelectionIfStale();
    if (m_bRedrawHeld) {
        m_bRedrawHeld = FALSE;
        SendMessage(WM_SETREDRAW, TRUE);
        Invalidate();
    }
    return 0;
}

void CSuperGridCtrl::SetRowCount(int rows)
{
    // An unchanged count returns before the selection is marked stale. A caller that swaps objects
    // without changing their number gets neither a repaint nor a new selection from this call.
    if (rows == GetItemCount())
        return;
    HoldRedraw();
    // The flags keep the scroll position and suppress the control's own invalidation, since
    // OnResumeRedraw repaints the whole list anyway. A negative count is taken as 0.
    SendMessage(LVM_SETITEMCOUNT, (WPARAM)std::max(rows, 0), LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
    // Item states belong to row numbers, not to objects, so after a change of count a selected row
    // may stand for another object. The sync waits until the selection is read or drawing resumes.
    m_bSelectionStale = TRUE;
}

// Only the count shrinks, as the control stores no row data; the object is not taken out of the
// list here. The anchor stays on the row that moved up into the gap, or goes to the new last row.
// With 5 rows, removing row 2 leaves the anchor at 2, removing row 4 puts it at 3, and removing
// the only row gives -1.
void CSuperGridCtrl::RemoveRow(int row)
{
    const int rows = GetItemCount() - 1;
    SetRowCount(rows);
    m_nAnchorRow = row < rows ? row : row - 1;
}

void CSuperGridCtrl::DeleteAllRows()
{
    SendMessage(WM_SETREDRAW, FALSE);
    SendMessage(LVM_SETITEMCOUNT, 0, LVSICF_NOSCROLL);
    // With no rows left there is no selection to copy from the objects. Unlike SetRowCount, this
    // empties the view at once and does not wait for the posted message.
    m_bSelectionStale = FALSE;
    SendMessage(WM_SETREDRAW, TRUE);
    Invalidate();
    UpdateWindow();
}

// Fills one node shared by all rows and returns its address, so the result holds only until the
// next call and must not be kept or freed. The image number is the object's type code, which means
// the small image list has to be ordered by type code. NULL comes back for a row at or past the
// end or one without an object.
GridRowNode* CSuperGridCtrl::GetRowNode(int row) const
{
    DisplayObject* object = row < GetItemCount() ? GetRowObject(row) : NULL;
    if (object == NULL)
        return NULL;
    object->GetTypeName(&m_rowInfo.label);
    m_rowInfo.image = object->GetTypeCode();
    m_rowNode.info = &m_rowInfo;
    return &m_rowNode;
}

void CSuperGridCtrl::OnGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    LVITEMA& item = ((NMLVDISPINFOA*)pNMHDR)->item;
    GridRowNode* node = GetRowNode(item.iItem);
    if (node == NULL)
        return;
    if ((item.mask & LVIF_TEXT) && item.pszText != NULL && item.cchTextMax > 0) {
        // Only the first column has text here; DrawItem takes the other columns straight from the
        // object.
        m_dispText = item.iSubItem == 0 ? node->info->label : CString();
        // lstrcpynA cuts the text to the control's buffer and still ends it with a zero.
        lstrcpynA(item.pszText, m_dispText, item.cchTextMax);
    }
    if (item.mask & LVIF_IMAGE)
        item.iImage = node->info->image;
    // One indent step leaves a gap as wide as a small icon before the type icon, and the
    // visibility marker is drawn there.
    if (item.mask & LVIF_INDENT)
        item.iIndent = 1;
    // The marker's slot: a state picture on every row, as the marker is drawn over it.
    if ((item.mask & LVIF_STATE) && (GetExtendedStyle() & LVS_EX_CHECKBOXES)) {
        item.state = (item.state & ~LVIS_STATEIMAGEMASK) | INDEXTOSTATEIMAGEMASK(1);
        item.stateMask |= LVIS_STATEIMAGEMASK;
    }
}

// The row of the first column text sought (the object's type name, case ignored), whole or by its
// start (LVFI_PARTIAL), looked for from iStart and then, with LVFI_WRAP, from the top; -1 when
// none. The list control asks it as letters are typed into it. A type name follows from the type
// code, so each code is compared once.
void CSuperGridCtrl::OnFindItem(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = -1;
    const BOOL wide = pNMHDR->code == LVN_ODFINDITEMW;
    // The two forms of the structure differ only in the character type of the string, so the flags
    // and the start row can be read through the ANSI form for both.
    const NMLVFINDITEMA* find = (const NMLVFINDITEMA*)pNMHDR;
    const UINT flags = find->lvfi.flags;
    if (!(flags & (LVFI_STRING | LVFI_PARTIAL)) || find->lvfi.psz == NULL)
        return;
    CString sought;
    if (wide) {
        LPCWSTR text = ((const NMLVFINDITEMW*)pNMHDR)->lvfi.psz;
        const int bytes = WideCharToMultiByte(CP_ACP, 0, text, -1, NULL, 0, NULL, NULL);
        // The count includes the closing zero, so 1 means an empty string and 0 a failed
        // conversion; neither is searched for.
        if (bytes <= 1)
            return;
        WideCharToMultiByte(CP_ACP, 0, text, -1, sought.GetBuffer(bytes), bytes, NULL, NULL);
        sought.ReleaseBuffer();
    } else {
        sought = find->lvfi.psz;
    }
    const int rows = GetItemCount();
    // A start row outside the list counts as the top. In an empty list the end below is 0 too, so
    // the loop and its division by the row count are not reached.
    const int start = find->iStart >= 0 && find->iStart < rows ? find->iStart : 0;
    // Wrapping runs the counter past the end and takes the remainder: with 10 rows and start 7, i
    // goes from 7 to 16 and visits rows 7, 8, 9, then 0 to 6.
    const int end = (flags & LVFI_WRAP) ? start + rows : rows;
    std::map<int, bool> matches;
    CString name;
    for (int i = start; i < end; ++i) {
        const int row = i % rows;
        DisplayObject* object = GetRowObject(row);
        if (object == NULL)
            continue;
        auto known = matches.find(object->GetTypeCode());
        if (known == matches.end()) {
            object->GetTypeName(&name);
            // A partial search compares as many characters as the shorter string has, while -1
            // compares up to the closing zero. The length test below is needed as well: seeking
            // "Lines" in "Line" compares 4 characters, which are equal, yet it is no match because
            // the name is too short.
            const int length = (flags & LVFI_PARTIAL) ? std::min(name.GetLength(), sought.GetLength()) : -1;
            const BOOL same = (!(flags & LVFI_PARTIAL) || name.GetLength() >= sought.GetLength()) &&
                              CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, name, length, sought, length) ==
                                  CSTR_EQUAL;
            // The result is kept for the type code, whether it matched or not, so a long list of
            // few types costs few name lookups.
            known = matches.emplace(object->GetTypeCode(), same != FALSE).first;
        }
        if (known->second) {
            *pResult = row;
            return;
        }
    }
}

// Syncs before asking, because the control may still hold the states of rows as they were before
// the count changed. Returns -1 when nothing is selected.
int CSuperGridCtrl::GetFirstSelectedRow()
{
    SyncSelectionIfStale();
    return GetNextItem(-1, LVNI_SELECTED);
}

void CSuperGridCtrl::SyncSelectionIfStale()
{
    if (m_bSelectionStale)
        SyncSelection();
}

// One update for the whole list: only the rows whose state differs set, all alike in one call,
// and the focus, which a row took as it became selected, put once on the last selected row.
void CSuperGridCtrl::SyncSelection()
{
    // Cleared before the test below, so the flag also drops when there is no list or window to
    // sync.
    m_bSelectionStale = FALSE;
    if (m_pList == NULL || m_hWnd == NULL)
        return;
    const int rows = GetItemCount();
    // When HoldRedraw has already turned drawing off, OnResumeRedraw will turn it on again; doing
    // so here would end the hold too early.
    const BOOL held = m_bRedrawHeld;
    if (!held)
        SendMessage(WM_SETREDRAW, FALSE);
    std::vector<bool> wanted((size_t)rows, false);
    int row = 0, lastSelected = -1, selectedRows = 0;
    // Rows run from the tail of the list to its head, and ID labels take no row. This numbering
    // has to agree with the one GetRowObject uses. The test against the row count keeps the marks
    // inside the vector when the list has more objects than the control has rows.
    for (POSITION pos = m_pList->GetTailPosition(); pos != NULL && row < rows;) {
        DisplayObject* object = m_pList->GetPrevObject(pos);
        if (object->IsIDLabel())
            continue;
        if (object->IsSelected()) {
            wanted[(size_t)row] = true;
            lastSelected = row;
            ++selectedRows;
        }
        ++row;
    }
    const int walked = row;
    // Index -1 sets every item in one call, which is right only if all rows were walked and they
    // all want the same state.
    if (walked == rows && (selectedRows == rows || selectedRows == 0)) {
        SetItemState(-1, selectedRows ? LVIS_SELECTED : 0, LVIS_SELECTED);
    } else {
        // Rows beyond those walked have no object to take a state from and are left as they are.
        for (row = 0; row < walked; ++row)
            if (((GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) != 0) != wanted[(size_t)row])
                SetItemState(row, wanted[(size_t)row] ? LVIS_SELECTED : 0, LVIS_SELECTED);
    }
    // With rows 2 and 5 selected the focus goes to 5. With none selected it is taken off the row
    // that has it, so no row stays focused by chance.
    const int focused = GetNextItem(-1, LVNI_FOCUSED);
    if (lastSelected >= 0 && focused != lastSelected)
        SetItemState(lastSelected, LVIS_FOCUSED, LVIS_FOCUSED);
    else if (lastSelected < 0 && focused >= 0)
        SetItemState(focused, 0, LVIS_FOCUSED);
    if (!held) {
        SendMessage(WM_SETREDRAW, TRUE);
        Invalidate();
    }
}

// Paints the row at once instead of waiting for the next paint message. A negative row is ignored,
// so callers can pass a "no row" result straight in. The background is not erased, which avoids
// flicker.
void CSuperGridCtrl::RedrawRow(int row)
{
    if (row < 0)
        return;
    CRect rc;
    if (GetItemRect(row, &rc, LVIR_BOUNDS)) {
        InvalidateRect(&rc, FALSE);
        UpdateWindow();
    }
}

// Uses the same m_rowIndex as GetObjectRow, so both directions of the lookup rest on one
// numbering.
DisplayObject* CSuperGridCtrl::GetRowObject(int row) const
{
    return m_rowIndex.ObjectAt(m_pList, row);
}

int CSuperGridCtrl::GetObjectRow(DisplayObject* object) const
{
    return m_rowIndex.RowOf(m_pList, object);
}

// Cells.

BOOL CSuperGridCtrl::IsCellEditable(int row, int column)
{
    // The column is a column number, not a display position. A row without an object counts as not
    // editable, which sends OnDblClick to the properties instead of an edit box.
    DisplayObject* object = GetRowObject(row);
    return object != NULL && object->IsPropertyEditable(column);
}

BOOL CSuperGridCtrl::EditLabelObject(int row, int column)
{
    if (m_pList == NULL)
        return FALSE;
    CCurrentDocGuard guard(m_pList->GetDocument(), NULL);
    DisplayObject* object = GetRowObject(row);
    if (object == NULL)
        return FALSE;
    int kind = object->GetPropertyEditKind(column);
    DisplayObject* label = kind == 1 ? object->GetPIDLabel() : kind == 2 ? object->GetSIDLabel() : NULL;
    if (label != NULL)
        label->Edit();
    // The answer tells whether the column belongs to a label at all: for kinds 1 and 2 it is TRUE
    // even if the object has no such label and nothing was edited.
    return kind == 1 || kind == 2;
}

// Works on the selection of the current document's current layer and does not look at m_pList.
void CSuperGridCtrl::EditSelectionProperties()
{
    if (PlotLayer* layer = CurrentLayer())
        layer->EditSelection();
}

void CSuperGridCtrl::ToggleObjectVisibility(DisplayObject* object, BOOL notify)
{
    if (object == NULL)
        return;
    CCurrentDocGuard guard(object->GetDocument(), NULL);
    // Passing the hidden state as the wish to show flips it: a hidden object is shown and a shown
    // one hidden.
    object->Show(object->IsHidden(), notify);
    InvalidateDocRect(NULL, &object->m_rect);
}

// A prism map's thematic block is refreshed when the visibility of an area changes, and then the
// whole view is invalidated, not just one object's rectangle. Callers toggling several objects
// collect the flag and call this once afterwards.
void CSuperGridCtrl::RefreshPrismIfArea(BOOL anyArea)
{
    PlotLayer* layer = CurrentLayer();
    if (!anyArea || !IsPrismLayer(layer))
        return;
    layer->m_dispatcher.RefreshThematicMap(MAP_PRISM, layer, layer->m_pThematic, TRUE);
    InvalidateDocRect(NULL, NULL);
}

void CSuperGridCtrl::EditCell(int row, int column)
{
    // The first column has no in-place editor. The row is scrolled into view first because the
    // rectangles read below are positions on screen.
    if (column < 1 || !EnsureVisible(row, TRUE))
        return;
    DisplayObject* object = GetRowObject(row);
    if (object == NULL)
        return;
    CString text;
    // Only kind 0 is plain text; line, fill, symbol and font cells get no edit box.
    if (object->GetPropertyText(column, text, NULL, NULL, NULL, NULL) != 0)
        return;
    CRect rc;
    GetSubItemRect(row, column, LVIR_BOUNDS, rc);
    CRect client;
    GetClientRect(&client);
    if (rc.left < client.left || rc.left > client.right) {
        // Scrolling by the distance to the left edge brings the cell there, and the rectangle is
        // shifted by the same amount to match. A cell at 700 in a client area 500 wide scrolls by
        // 700 and ends up at 0.
        int dx = rc.left - client.left;
        Scroll(CSize(dx, 0));
        rc.OffsetRect(-dx, 0);
    }
    // A column wider than the room left is edited in a box that stops at the client's right edge.
    rc.right = std::min(rc.left + GetColumnWidth(column), client.right);
    LVCOLUMNA col = {};
    col.mask = LVCF_FMT;
    GetColumn(column, &col);
    // The edit box takes the column's alignment, so the text does not jump sideways when editing
    // begins.
    DWORD align = (col.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT    ? ES_RIGHT
                  : (col.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER ? ES_CENTER
                                                                    : ES_LEFT;
    CCellEdit* edit = new CCellEdit(row, column, text);
    // If the window cannot be created, the object is deleted here; after a successful creation
    // this method no longer frees it.
    if (!edit->Create(WS_BORDER | WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | align, rc, this, IDC_INPLACE_EDIT)) {
        delete edit;
        return;
    }
    edit->Begin(FALSE);
}

// Drawing.

void CSuperGridCtrl::FreePictures()
{
    // The old bitmap goes back into the DC first, because a bitmap still selected into a DC cannot
    // be deleted.
    if (m_hPictures != NULL) {
        ::SelectObject(m_hPictures, m_hPicturesOldBitmap);
        ::DeleteDC(m_hPictures);
    }
    if (m_hPicturesBitmap != NULL)
        ::DeleteObject(m_hPicturesBitmap);
    // The cleared handles make a second call harmless and tell PreparePictures to build again.
    m_hPictures = NULL;
    m_hPicturesBitmap = NULL;
    m_hPicturesOldBitmap = NULL;
}

// Keeps the type icons and the two markers drawn ready on the window colour, so that DrawItem can
// copy them with a plain BitBlt. The strip is rebuilt when the system's window colour changes, but
// not when the image list grows; DrawItem draws later icons from the image list. FALSE means that
// everything is to be drawn from the image lists.
BOOL CSuperGridCtrl::PreparePictures()
{
    COLORREF back = ::GetSysColor(COLOR_WINDOW);
    if (m_hPictures != NULL && back == m_picturesBack)
        return TRUE;
    FreePictures();
    m_nPictureIcons = ImageList_GetImageCount(m_hSmallImages);
    // The icons come first, then the two markers. Ten icons of 16 and markers of 8 make 160 + 16 =
    // 176 pixels, with the markers at 160 and 168.
    int width = m_nPictureIcons * m_cxSmallIcon + 2 * m_cxMarker;
    int height = std::max(m_cySmallIcon, m_cyMarker);
    CClientDC screen(this);
    m_hPictures = ::CreateCompatibleDC(screen.m_hDC);
    // Made compatible with the window's DC, as a fresh memory DC holds a monochrome bitmap and
    // would give one without colours.
    m_hPicturesBitmap = ::CreateCompatibleBitmap(screen.m_hDC, width, height);
    if (m_hPictures == NULL || m_hPicturesBitmap == NULL) {
        FreePictures();
        return FALSE;
    }
    m_hPicturesOldBitmap = ::SelectObject(m_hPictures, m_hPicturesBitmap);
    m_picturesBack = back;
    RECT all = {0, 0, width, height};
    HBRUSH brush = ::CreateSolidBrush(back);
    ::FillRect(m_hPictures, &all, brush);
    ::DeleteObject(brush);
    for (int i = 0; i < m_nPictureIcons; ++i)
        ImageList_Draw(m_hSmallImages, i, m_hPictures, i * m_cxSmallIcon, 0, ILD_TRANSPARENT);
    for (int i = 0; i < 2 && m_markers.GetSafeHandle() != NULL; ++i)
        ImageList_Draw(m_markers, i, m_hPictures, m_nPictureIcons * m_cxSmallIcon + i * m_cxMarker, 0,
                       ILD_TRANSPARENT);
    return TRUE;
}

// Returns the text, cut and ended with three dots if it is too wide. The result lies in a static
// buffer that the next call overwrites, so it has to be drawn or compared before another text is
// shortened. NULL is treated as empty.
LPCSTR CSuperGridCtrl::ShortenText(CDC* pDC, LPCSTR text, int width, int margin)
{
    static std::string buffer;
    buffer = text != NULL ? text : "";
    if (buffer.empty())
        return buffer.c_str();
    SIZE size = {};
    ::GetTextExtentPoint32A(pDC->m_hDC, buffer.c_str(), (int)buffer.size(), &size);
    // The text fits as long as its width plus the margin is no more than the width given: with
    // width 50 and margin 6, text of 44 pixels is kept and text of 45 is cut.
    if (size.cx + margin < width + 1)
        return buffer.c_str();
    SIZE dots = {};
    ::GetTextExtentPoint32A(pDC->m_hDC, "...", 3, &dots);
    // Characters are dropped from the end until the rest fits together with the dots. At least one
    // stays, so a very narrow column still shows a character and the dots, even if they run over.
    while (buffer.size() > 1) {
        buffer.pop_back();
        ::GetTextExtentPoint32A(pDC->m_hDC, buffer.c_str(), (int)buffer.size(), &size);
        if (size.cx + margin + dots.cx < width)
            break;
    }
    buffer += "...";
    return buffer.c_str();
}

LRESULT CSuperGridCtrl::OnDrawItem(WPARAM, LPARAM lParam)
{
    DrawItem((LPDRAWITEMSTRUCT)lParam);
    return TRUE;
}

void CSuperGridCtrl::DrawItem(LPDRAWITEMSTRUCT dis)
{
    // Rows are painted whole; requests for only a focus or selection change are passed over.
    if (dis->CtlType != ODT_LISTVIEW || !(dis->itemAction & ODA_DRAWENTIRE))
        return;
    // Fetched at the first draw and kept from then on. Until a small image list has been set, rows
    // are not drawn at all.
    if (m_hSmallImages == NULL)
        m_hSmallImages = (HIMAGELIST)SendMessage(LVM_GETIMAGELIST, LVSIL_SMALL);
    if (m_hSmallImages == NULL)
        return;
    int row = (int)dis->itemID;
    LVITEMA item = {};
    item.mask = LVIF_STATE;
    item.iItem = row;
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessage(LVM_GETITEMA, 0, (LPARAM)&item);
    // The list control keeps no drop mark for rows it does not hold: the row under a drag.
    if (m_bDragging && row == m_nHighlightRow)
        item.state |= LVIS_DROPHILITED;
    GridRowNode* node = GetRowNode(row);
    if (node == NULL)
        return;
    CDC* pDC = CDC::FromHandle(dis->hDC);
    BOOL selected = (item.state & LVIS_SELECTED) != 0;
    COLORREF back = ::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    COLORREF fore = ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);

    int image = GetRowImage(node);

    CRect rcBounds, rcLabel, rcIcon;
    GetItemRect(row, &rcBounds, LVIR_BOUNDS);
    GetItemRect(row, &rcLabel, LVIR_LABEL);
    GetItemRect(row, &rcIcon, LVIR_ICON);
    // The first column's right edge is worked out from its width, and the icon, marker and label
    // are all held to the left of it.
    int firstEnd = rcBounds.left + GetColumnWidth(0);

    // Type icon, one indent step in, cut two pixels before the end of the first column.
    int iconX = rcBounds.left + m_cxSmallIcon;
    int iconY = rcBounds.top + (rcBounds.Height() - m_cySmallIcon) / 2;
    BOOL pictures = PreparePictures();
    if (image >= 0 && iconX < firstEnd - 2) {
        // Narrow columns cut the icon instead of letting it reach the next cell. With the row at
        // 0, an icon of 16 and a column of 30, it starts at 16 and gets 30 - 2 - 16 = 12 pixels.
        int width = std::min(m_cxSmallIcon, firstEnd - 2 - iconX);
        // The ready-made pictures have the plain window colour behind them, so a row marked as
        // drop target has its icon blended from the image list instead.
        if (pictures && image < m_nPictureIcons && !(item.state & LVIS_DROPHILITED))
            ::BitBlt(dis->hDC, iconX, iconY, width, m_cySmallIcon, m_hPictures, image * m_cxSmallIcon, 0, SRCCOPY);
        else
            ImageList_DrawEx(m_hSmallImages, image, pDC->m_hDC, iconX, iconY, width, m_cySmallIcon, CLR_NONE,
                             CLR_DEFAULT, ILD_TRANSPARENT | ((item.state & LVIS_DROPHILITED) ? ILD_BLEND50 : 0));
    }

    // Background from the label on.
    CRect rcFill(std::min((int)rcLabel.left, firstEnd), rcBounds.top, rcBounds.right, rcBounds.bottom);
    // The selection colour starts at the label. The icon and marker stay on the window colour,
    // which is why the copied pictures match even in a selected row.
    pDC->FillSolidRect(&rcFill, back);
    if (selected && m_nFocusColumn == 0) {
        pDC->FillSolidRect(&rcFill, GetFocusCellColour());
        ::DrawFocusRect(pDC->m_hDC, &rcFill);
    }

    // Visibility marker.
    if (GetExtendedStyle() & LVS_EX_CHECKBOXES) {
        DisplayObject* object = GetRowObject(row);
        // Centred within the first icon step: an icon of 16 and a marker of 8 leave 4 pixels on
        // either side.
        int mx = rcBounds.left + (m_cxSmallIcon - m_cxMarker) / 2;
        int my = rcBounds.top + (rcBounds.Height() - m_cyMarker) / 2;
        // Picture 0 stands for a hidden object, picture 1 for a visible one.
        int marker = object != NULL && object->IsHidden() ? 0 : 1;
        if (object != NULL && mx + m_cxMarker < firstEnd) {
            if (pictures)
                ::BitBlt(dis->hDC, mx, my, m_cxMarker, m_cyMarker, m_hPictures,
                         m_nPictureIcons * m_cxSmallIcon + marker * m_cxMarker, 0, SRCCOPY);
            else
                m_markers.Draw(pDC, marker, CPoint(mx, my), ILD_TRANSPARENT);
        }
    }

    HFONT font = GetFont();
    HGDIOBJ oldFont = font != NULL ? ::SelectObject(dis->hDC, font) : NULL;
    COLORREF oldText = pDC->SetTextColor(fore);
    int oldMode = ::SetBkMode(dis->hDC, TRANSPARENT);

    // Label.
    CRect rcText(rcLabel.left + 2, rcBounds.top, std::min((int)rcLabel.right, firstEnd) - 2, rcBounds.bottom);
    LPCSTR label = ShortenText(pDC, node->info->label, rcText.Width(), 2);
    ::DrawTextA(dis->hDC, label, -1, &rcText, kCellText | DT_LEFT);

    // Further columns.
    DisplayObject* object = GetRowObject(row);
    HWND header = GetHeaderCtrl();
    int columns = header != NULL ? (int)::SendMessageA(header, HDM_GETITEMCOUNT, 0, 0) : 0;
    // At least one element, so the array exists even when there are no columns.
    std::vector<int> order((size_t)std::max(columns, 1));
    if (columns > 0)
        GetColumnOrderArray(order.data(), columns);
    int x = firstEnd;
    // The loop goes through display positions and turns each into a column number. The first
    // column is already drawn, so it is skipped wherever it turns up.
    for (int pos = 1; pos < columns && object != NULL; ++pos) {
        int column = order[(size_t)pos];
        if (column == 0)
            continue;
        int width = GetColumnWidth(column);
        CRect cell(x, rcBounds.top, x + width, rcBounds.bottom);
        // Moved on before the visibility test, since a column outside the area to paint still
        // pushes the following ones to the right.
        x += width;
        CRect visible;
        if (!visible.IntersectRect(&cell, &dis->rcItem))
            continue;
        // The focus is compared by display position. During a drag the focus cell is not marked.
        if (selected && !m_bDragging && pos == m_nFocusColumn) {
            pDC->FillSolidRect(&cell, GetFocusCellColour());
            ::DrawFocusRect(dis->hDC, &cell);
        }
        CString text;
        LINEBUNDLE line = {};
        FILLBUNDLE fill = {};
        FONTBUNDLE cellFont = {};
        SymbolSpec symbol = {};
        // The kind returned decides which of the filled values is drawn: 0 the text, 1 the line, 2
        // the fill with its line, 3 the symbol, 4 the font. Any other kind leaves the cell blank.
        int kind = object->GetPropertyText(column, text, &line, &fill, &cellFont, &symbol);
        CRect inner(cell.left + 6, cell.top, cell.right - 6, cell.bottom);
        switch (kind) {
        case 0: {
            LPCSTR shown = ShortenText(pDC, text, cell.Width(), 6);
            UINT align = DT_LEFT;
            // This compares contents, not addresses: text that came back whole follows the
            // column's alignment, while shortened text is drawn from the left so that its start
            // stays readable.
            if (text == shown) {
                LVCOLUMNA col = {};
                col.mask = LVCF_FMT;
                GetColumn(column, &col);
                int fmt = col.fmt & LVCFMT_JUSTIFYMASK;
                align = fmt == LVCFMT_RIGHT ? DT_RIGHT : fmt == LVCFMT_CENTER ? DT_CENTER : DT_LEFT;
            }
            ::DrawTextA(dis->hDC, shown, -1, &inner, kCellText | align);
            break;
        }
        case 1:
            DrawCellLineSample(dis->hDC, &inner, &line, NULL);
            break;
        case 2:
            DrawCellFillSample(dis->hDC, &inner, &fill, &line);
            break;
        case 3:
            DrawCellSymbolSample(dis->hDC, &inner, &symbol);
            break;
        case 4:
            DrawCellTextSample(dis->hDC, &inner, &cellFont, "Font");
            break;
        }
    }
    ::SetBkMode(dis->hDC, oldMode);
    pDC->SetTextColor(oldText);
    if (oldFont != NULL)
        ::SelectObject(dis->hDC, oldFont);
}

// With -1 DrawItem leaves out the type icon, although the node carries an image number.
int CSuperGridCtrl::GetRowImage(GridRowNode*)
{
    return -1;
}

COLORREF CSuperGridCtrl::GetFocusCellColour()
{
    return RGB(192, 0, 0);
}

void CSuperGridCtrl::OnRowClick(UINT, CPoint, LVHITTESTINFO*)
{
}

// With NULL, OnBeginDrag starts no drag at all. CreateRowDragImage makes a picture of a row that
// suits this purpose.
CImageList* CSuperGridCtrl::CreateDragImage(int)
{
    return NULL;
}

// Mouse.

int CSuperGridCtrl::ProcessRowHit(int x, int y, LVHITTESTINFO* hit)
{
    // Returns 0 when no row is hit, 1 when the marker was hit, and 3 for a hit elsewhere on a row.
    // A marker hit is carried out here, so this is more than a test: calling it twice for one
    // click would toggle the object twice.
    CCurrentDocGuard guard(m_pList != NULL ? m_pList->GetDocument() : NULL, NULL);
    *hit = LVHITTESTINFO();
    hit->pt = CPoint(x, y);
    SubItemHitTest(hit);
    if (hit->iItem < 0)
        return 0;
    BOOL marker = FALSE;
    if (GetExtendedStyle() & LVS_EX_CHECKBOXES) {
        CRect rcIcon, rcLabel;
        GetItemRect(hit->iItem, &rcIcon, LVIR_ICON);
        GetItemRect(hit->iItem, &rcLabel, LVIR_LABEL);
        // The marker sits in the first indent step, before the type icon.
        CRect rcBounds;
        GetItemRect(hit->iItem, &rcBounds, LVIR_BOUNDS);
        BOOL onRow = (hit->flags & LVHT_ONITEM) != 0 && (GetStyle() & LVS_OWNERDRAWFIXED) && hit->iSubItem == 0;
        // The marker answers to the whole first icon step, not just its own picture. With the row
        // starting at 0 and icons of 16, x from 1 to 15 counts. The row's left edge moves with
        // horizontal scrolling, so the test holds in a scrolled list.
        marker = (onRow && x > rcBounds.left && x < rcBounds.left + m_cxSmallIcon) ||
                 (hit->flags & LVHT_ONITEMSTATEICON) != 0;
        (void)rcIcon;
        (void)rcLabel;
    }
    if (!marker)
        return 3;
    DisplayObject* object = GetRowObject(hit->iItem);
    if (object == NULL)
        return 3;
    // The toggle and the refresh of a prism map both lie inside one undo step.
    CUndoScope scope(IDS_UNDO_VISIBILITY);
    ToggleObjectVisibility(object, TRUE);
    RefreshPrismIfArea(object->IsArea());
    scope.End(TRUE);
    RedrawRow(hit->iItem);
    return 1;
}

// Takes a display position and ignores -1 and positions past the last column.
void CSuperGridCtrl::EnsureColumnVisible(int position)
{
    if (position < 0)
        return;
    HWND header = GetHeaderCtrl();
    int columns = header != NULL ? (int)::SendMessageA(header, HDM_GETITEMCOUNT, 0, 0) : 0;
    if (position >= columns)
        return;
    std::vector<int> order((size_t)columns);
    GetColumnOrderArray(order.data(), columns);
    int left = 0;
    for (int i = 0; i < position; ++i)
        left += GetColumnWidth(order[(size_t)i]);
    int width = GetColumnWidth(order[(size_t)position]);
    CRect first(0, 0, 0, 0);
    if (GetItemCount() > 0)
        GetItemRect(0, &first, LVIR_BOUNDS);
    // The first row's left edge goes negative as the list scrolls, which turns the summed widths
    // into a position on screen. Columns of 100, 80 and 120 scrolled by 50 put position 2 at 180 -
    // 50 = 130. In a client area 200 wide it would end at 250, so the list scrolls by 130 and the
    // column starts at the left edge.
    int offset = left + first.left;
    CRect client;
    GetClientRect(&client);
    if (offset < 0 || offset + width > client.right) {
        Scroll(CSize(offset, 0));
        Invalidate();
        UpdateWindow();
    }
}

void CSuperGridCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (m_pList == NULL)
        return;
    if (::GetFocus() != m_hWnd)
        SetFocus();
    // Done before the control handles the click, which works from the states it holds.
    SyncSelectionIfStale();
    LVHITTESTINFO hit;
    int result = ProcessRowHit(point.x, point.y, &hit);
    // A click on the marker (1) goes no further, so switching an object on or off leaves the
    // selection and focus column alone.
    if (result == 3) {
        int columns = (int)::SendMessageA(GetHeaderCtrl(), HDM_GETITEMCOUNT, 0, 0);
        std::vector<int> order((size_t)std::max(columns, 1));
        if (columns > 0)
            GetColumnOrderArray(order.data(), columns);
        // The hit gives a column number, while the focus is kept as a display position. If the
        // column is not found the focus becomes -1, which the key and double-click handlers take
        // as no focus cell.
        auto it = std::find(order.begin(), order.begin() + columns, hit.iSubItem);
        m_nFocusColumn = it != order.begin() + columns ? (int)(it - order.begin()) : -1;
        EnsureColumnVisible(m_nFocusColumn);
        // The control does its own click handling before OnRowClick is called, so that hook sees
        // the item states the click has left.
        Default();
        OnRowClick(nFlags, point, &hit);
    } else if (result == 0 && GetRowCount() > 0) {
        // A click on the empty space clears the selection, provided the list has rows.
        CCurrentDocGuard guard(m_pList->GetDocument(), NULL);
        CSelectionHandlesGuard handles(TRUE);
        m_pList->DeselectAll(TRUE);
        UpdateStatusSelection();
    }
}

// Selects objects, not control items. Without Shift only the given row counts; with Shift the
// range from first to last does, and the anchor stays where it was. Without Ctrl the earlier
// selection is dropped first. Listeners and status displays are told at the end, once the
// selection is complete.
void CSuperGridCtrl::SelectRows(int row, int first, int last, BOOL shift, BOOL ctrl, BOOL fromKey)
{
    if (m_pList == NULL || row < 0)
        return;
    CCurrentDocGuard guard(m_pList->GetDocument(), NULL);
    CSelectionHandlesGuard handles(TRUE);
    if (!shift)
        m_nAnchorRow = row;
    if (!ctrl)
        m_pList->DeselectAll(!shift);
    CMapApp* app = GetMapApp();
    CMainFrame* frame = app != NULL ? app->GetMainFrame() : NULL;
    if (!shift) {
        DisplayObject* object = GetRowObject(row);
        if (object != NULL) {
            // Ctrl on a selected row takes it out of the selection; in the other cases the row is
            // selected.
            if (ctrl && object->IsSelected())
                object->Deselect(FALSE, TRUE, FALSE);
            else
                object->Select(FALSE, TRUE, TRUE, FALSE);
        }
    } else {
        // A range may come in upside down: anchor 7 and row 3 become 3 to 7.
        if (first > last)
            std::swap(first, last);
        for (int r = first; r <= last && r < GetRowCount(); ++r)
            if (DisplayObject* object = GetRowObject(r))
                object->Select(FALSE, FALSE, FALSE, FALSE);
        // The range is reported once after the loop, not once for each object selected.
        const DocumentListener& events = GetDocumentEvents();
        if (frame != NULL && events.onPropertyListChanged)
            events.onPropertyListChanged(m_pList->GetDocument(), m_pList);
    }
    m_pList->RefreshSelectionStats();
    const DocumentListener& events = GetDocumentEvents();
    CPlotDoc* doc = m_pList->GetDocument();
    // Exactly one selected object is reported by itself; none or several are reported as a change
    // of the data list.
    if (m_pList->GetSelectedCount() == 1) {
        if ((!fromKey || frame != NULL) && events.onDataSelection)
            events.onDataSelection(doc, m_pList->GetFirstSelected(), TRUE);
    } else if (events.onDataListChanged) {
        events.onDataListChanged(doc, NULL);
    }
    UpdatePidEdit(m_pList->GetLayer());
    UpdateStatusSelection();
}

// Takes the Shift range from the control's own selection: selected rows 2, 5 and 6 give 2 to 6. If
// the control has none selected, the range runs from the top to the clicked row.
void CSuperGridCtrl::SelectRowsFromClick(int row)
{
    BOOL shift = ::GetKeyState(VK_SHIFT) < 0;
    BOOL ctrl = ::GetKeyState(VK_CONTROL) < 0;
    int first = GetNextItem(-1, LVNI_SELECTED);
    int last = first;
    for (int r = first; r >= 0; r = GetNextItem(r, LVNI_SELECTED))
        last = r;
    if (first < 0) {
        first = 0;
        last = row;
    }
    SelectRows(row, first, last, shift, ctrl, FALSE);
}

void CSuperGridCtrl::SelectRowsFromKey(int row)
{
    BOOL shift = ::GetKeyState(VK_SHIFT) < 0;
    BOOL ctrl = ::GetKeyState(VK_CONTROL) < 0;
    // The range for Shift runs from the anchor to the new row, in either direction.
    SelectRows(row, m_nAnchorRow, row, shift, ctrl, TRUE);
}

void CSuperGridCtrl::OnDblClick(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    if (m_pList == NULL)
        return;
    if (::GetFocus() != m_hWnd)
        SetFocus();
    NMITEMACTIVATE* activate = (NMITEMACTIVATE*)pNMHDR;
    LVHITTESTINFO hit;
    // A double click on the marker has already toggled the object at this point and must not open
    // an editor too.
    if (ProcessRowHit(activate->ptAction.x, activate->ptAction.y, &hit) != 3)
        return;
    // The first selected row is edited, which need not be the row under the pointer when several
    // are selected.
    int row = GetFirstSelectedRow();
    if (row < 0 || m_nFocusColumn == -1)
        return;
    int columns = (int)::SendMessageA(GetHeaderCtrl(), HDM_GETITEMCOUNT, 0, 0);
    if (m_nFocusColumn >= columns)
        return;
    std::vector<int> order((size_t)columns);
    GetColumnOrderArray(order.data(), columns);
    int column = order[(size_t)m_nFocusColumn];
    // A cell that cannot be edited in place opens the properties of the selection instead.
    if (!IsCellEditable(row, column)) {
        CCurrentDocGuard guard(m_pList->GetDocument(), NULL);
        EditSelectionProperties();
    } else {
        EditCell(row, column);
    }
}

void CSuperGridCtrl::OnListKeyDown(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    NMLVKEYDOWN* key = (NMLVKEYDOWN*)pNMHDR;
    // Space toggles visibility only when the list shows markers.
    if (m_pList == NULL || key->wVKey != VK_SPACE || !(GetExtendedStyle() & LVS_EX_CHECKBOXES))
        return;
    CCurrentDocGuard guard(m_pList->GetDocument(), NULL);
    SyncSelectionIfStale();
    CUndoScope scope(IDS_UNDO_VISIBILITY);
    int toggled = 0;
    BOOL anyArea = FALSE;
    for (int row = GetNextItem(-1, LVNI_SELECTED); row >= 0; row = GetNextItem(row, LVNI_SELECTED)) {
        DisplayObject* object = GetRowObject(row);
        if (object == NULL)
            continue;
        // Each object is flipped on its own, so in a mixed selection the hidden ones appear and
        // the visible ones vanish. The whole selection forms one undo step.
        ToggleObjectVisibility(object, FALSE);
        anyArea = anyArea || object->IsArea();
        ++toggled;
    }
    RefreshPrismIfArea(anyArea);
    scope.End(toggled > 0);
    Invalidate();
    UpdateWindow();
}

// Keys before translation.

void CSuperGridCtrl::EnsureFirstSelectedVisible()
{
    int row = GetFirstSelectedRow();
    if (row >= 0)
        EnsureVisible(row, FALSE);
}

void CSuperGridCtrl::MoveSelectionInOrder(void (*move)(), BOOL scrollFirst)
{
    // The caller has to make sure that m_pList is set; PreTranslateMessage does so before it
    // passes on a key. The scrolling comes before or after the move, depending on whether the old
    // or the new place is to be in view.
    CCurrentDocGuard guard(m_pList->GetDocument(), NULL);
    if (scrollFirst)
        EnsureFirstSelectedVisible();
    move();
    if (!scrollFirst)
        EnsureFirstSelectedVisible();
}

// TRUE means the key is used up and the control does not see it. With Ctrl the keys move the
// selected objects in their order, otherwise they move the selection.
BOOL CSuperGridCtrl::HandleKey(UINT key)
{
    // Ctrl together with Shift does not count as Ctrl here, so it selects rows and does not
    // reorder objects.
    BOOL ctrl = ::GetKeyState(VK_CONTROL) < 0 && ::GetKeyState(VK_SHIFT) >= 0;
    int count = GetRowCount();
    SyncSelectionIfStale();
    switch (key) {
    case VK_RETURN: {
        int row = GetFirstSelectedRow();
        if (row < 0 || m_nFocusColumn == -1)
            return FALSE;
        // Return is handled as a double click inside the focus cell, so the keyboard and the mouse
        // share one path to editing.
        CRect rc;
        GetItemRect(row, &rc, LVIR_BOUNDS);
        NMITEMACTIVATE activate = {};
        activate.hdr.hwndFrom = m_hWnd;
        activate.hdr.idFrom = (UINT_PTR)GetDlgCtrlID();
        activate.hdr.code = NM_DBLCLK;
        activate.iItem = row;
        // A point inside the focus cell.
        int columns = (int)::SendMessageA(GetHeaderCtrl(), HDM_GETITEMCOUNT, 0, 0);
        std::vector<int> order((size_t)std::max(columns, 1));
        if (columns > 0)
            GetColumnOrderArray(order.data(), columns);
        int x = rc.left;
        for (int i = 0; i < m_nFocusColumn && i < columns; ++i)
            x += GetColumnWidth(order[(size_t)i]);
        int column = m_nFocusColumn < columns ? order[(size_t)m_nFocusColumn] : 0;
        // The point lies in the middle of the cell, but at least an icon's width plus 2 from its
        // left edge, so that it misses the marker. In a first column 20 wide the middle is 10,
        // within the marker's step of 16, so 18 is used.
        activate.ptAction = CPoint(x + std::max(GetColumnWidth(column) / 2, m_cxSmallIcon + 2), rc.CenterPoint().y);
        LRESULT result = 0;
        OnDblClick(&activate.hdr, &result);
        // Back from the properties; an edit box that opened keeps the focus.
        if (GetDlgItem(IDC_INPLACE_EDIT) == NULL)
            SetFocus();
        return TRUE;
    }
    case VK_HOME:
    case VK_PRIOR:
        if (ctrl)
            MoveSelectionInOrder(MoveSelectionToFront, FALSE);
        else if (count > 0)
            SelectRowsFromKey(0);
        return TRUE;
    case VK_END:
    case VK_NEXT:
        if (ctrl)
            MoveSelectionInOrder(MoveSelectionToBack, FALSE);
        else if (count > 0)
            SelectRowsFromKey(count - 1);
        return TRUE;
    case VK_UP:
        // Without Ctrl the step starts from the anchor, not from the control's focused row. At the
        // top row, or with an anchor outside the list, the key does nothing but is still used up.
        if (ctrl)
            MoveSelectionInOrder(MoveSelectionForward, FALSE);
        else if (m_nAnchorRow > 0 && m_nAnchorRow < count)
            SelectRowsFromKey(m_nAnchorRow - 1);
        return TRUE;
    case VK_DOWN:
        if (ctrl)
            MoveSelectionInOrder(MoveSelectionBackward, TRUE);
        else if (m_nAnchorRow >= 0 && m_nAnchorRow < count - 1)
            SelectRowsFromKey(m_nAnchorRow + 1);
        return TRUE;
    case VK_LEFT:
    case VK_RIGHT: {
        int columns = (int)::SendMessageA(GetHeaderCtrl(), HDM_GETITEMCOUNT, 0, 0);
        // The focus stops at the first and last display position. From -1, with at least one
        // column, either key brings it to 0.
        if (key == VK_LEFT)
            m_nFocusColumn = std::max(0, m_nFocusColumn - 1);
        else
            m_nFocusColumn = std::min(columns - 1, m_nFocusColumn + 1);
        EnsureColumnVisible(m_nFocusColumn);
        RedrawRow(GetFirstSelectedRow());
        return TRUE;
    }
    }
    return FALSE;
}

BOOL CSuperGridCtrl::PreTranslateMessage(MSG* pMsg)
{
    // Keys are taken before they are dispatched, and only when addressed to the list itself, so
    // typing in an open cell edit box is left alone.
    if (m_pList != NULL && pMsg->message == WM_KEYDOWN && pMsg->hwnd == m_hWnd && ::GetFocus() == m_hWnd &&
        HandleKey((UINT)pMsg->wParam))
        return TRUE;
    return CListCtrl::PreTranslateMessage(pMsg);
}

void CSuperGridCtrl::OnHScroll(UINT, UINT, CScrollBar*)
{
    // Taking the focus first means that an open cell edit box loses it before the cells move away
    // beneath it.
    if (::GetFocus() != m_hWnd)
        SetFocus();
    Default();
}

void CSuperGridCtrl::OnVScroll(UINT, UINT, CScrollBar*)
{
    if (::GetFocus() != m_hWnd)
        SetFocus();
    Default();
}

// Dragging rows.

CImageList* CSuperGridCtrl::CreateRowDragImage(int row)
{
    // Draws the type icon and label of the first column into a new image list, which the caller
    // has to delete. NULL if the row has no rectangle or the image list cannot be created.
    CRect rc;
    if (!GetItemRect(row, &rc, LVIR_BOUNDS))
        return NULL;
    int width = GetColumnWidth(0);
    int height = rc.Height();
    CImageList* images = new CImageList;
    if (!images->Create(width, height, ILC_COLOR24 | ILC_MASK, 1, 1)) {
        delete images;
        return NULL;
    }
    CClientDC screen(this);
    CDC mem;
    mem.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&screen, width, height);
    CBitmap* old = mem.SelectObject(&bitmap);
    CRect all(0, 0, width, height);
    mem.FillSolidRect(&all, ::GetSysColor(COLOR_WINDOW));
    GridRowNode* node = GetRowNode(row);
    if (node != NULL) {
        if (m_hSmallImages != NULL && node->info->image >= 0)
            ImageList_Draw(m_hSmallImages, node->info->image, mem.m_hDC, 0, (height - m_cySmallIcon) / 2,
                           ILD_TRANSPARENT);
        HFONT font = GetFont();
        HGDIOBJ oldFont = font != NULL ? ::SelectObject(mem.m_hDC, font) : NULL;
        CRect text(m_cxSmallIcon + 4, 0, width, height);
        ::SetBkMode(mem.m_hDC, TRANSPARENT);
        ::DrawTextA(mem.m_hDC, node->info->label, -1, &text, kCellText | DT_LEFT);
        if (oldFont != NULL)
            ::SelectObject(mem.m_hDC, oldFont);
    }
    // The bitmap has to leave the DC before it is added, as an image list cannot take one that is
    // still selected.
    mem.SelectObject(old);
    // White turns transparent, so with a white window colour only the icon and the text are
    // dragged.
    images->Add(&bitmap, RGB(255, 255, 255));
    return images;
}

void CSuperGridCtrl::OnBeginDrag(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    NMLISTVIEW* nm = (NMLISTVIEW*)pNMHDR;
    if (m_pList == NULL || nm->iItem < 0)
        return;
    m_nDragSource = nm->iItem;
    CImageList* images = CreateDragImage(m_nDragSource);
    if (images == NULL)
        return;
    images->BeginDrag(0, CPoint(0, 0));
    CImageList::DragEnter(this, nm->ptAction);
    // The capture brings mouse moves and the button release here even outside the window; losing
    // it later is taken as the end of the drag.
    SetCapture();
    m_bDragging = TRUE;
    // Cleared so that releasing the button before any move drops nothing.
    m_nDropRow = -1;
    // BeginDrag has made its own copy of the picture, so the list is no longer needed.
    delete images;
}

int CSuperGridCtrl::GetDropRowAt(int rowUnder, CPoint point)
{
    // Objects are dropped between rows, so the height within the row decides. The top quarter
    // gives the row itself, the bottom quarter the next one, and the middle gives -1 with the
    // no-drop cursor. With rows 20 high starting at 0, y = 22 gives row 1, y = 38 gives row 2 and
    // y = 30 gives no drop. The result may equal the row count, meaning below the last row.
    CRect first;
    if (rowUnder < 0 || GetItemCount() == 0 || !GetItemRect(0, &first, LVIR_BOUNDS)) {
        ::SetCursor(m_hNoDropCursor);
        return -1;
    }
    CRect label;
    GetItemRect(0, &label, LVIR_LABEL);
    if (rowUnder == 0 && point.y < label.top) {
        ::SetCursor(m_hNoDropCursor);
        return -1;
    }
    int height = std::max(1, first.Height());
    double f = (double)(point.y - first.top) / height;
    f -= (int)f;
    // Above the first row the fraction is negative, and adding 1 brings it back into range: -0.2
    // becomes 0.8.
    if (f < 0)
        f += 1;
    if (f >= 0.25 && f <= 0.75) {
        ::SetCursor(m_hNoDropCursor);
        return -1;
    }
    ::SetCursor(m_hDragCursor != NULL ? m_hDragCursor : m_hNoDropCursor);
    return f > 0.75 ? rowUnder + 1 : rowUnder;
}

void CSuperGridCtrl::EndRowDrag()
{
    // The highlight and the drag flag are cleared before the repaint, or DrawItem would mark the
    // row again. m_nDropRow is left alone because OnLButtonUp reads it after this call.
    m_nHighlightRow = -1;
    CImageList::DragLeave(this);
    CImageList::EndDrag();
    m_bDragging = FALSE;
    if (::GetCapture() == m_hWnd)
        ReleaseCapture();
    Invalidate();
    UpdateWindow();
}

void CSuperGridCtrl::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!m_bDragging) {
        if (m_pList != NULL)
            Default();
        return;
    }
    // Each move stops the timer, and it starts again only near an edge. Scrolling therefore begins
    // once the pointer has rested there for 300 milliseconds.
    if (m_bScrollTimer) {
        KillTimer(kDragTimer);
        m_bScrollTimer = FALSE;
    }
    // Lost capture, the right or middle button held alone, or Escape ends the drag without moving
    // anything.
    if (::GetCapture() != m_hWnd || nFlags == MK_RBUTTON || nFlags == MK_MBUTTON || ::GetKeyState(VK_ESCAPE) < 0) {
        EndRowDrag();
        return;
    }
    CImageList::DragMove(point);
    UINT flags = 0;
    int under = HitTest(point, &flags);
    if (under != m_nHighlightRow) {
        // The drag picture is hidden while the rows beneath it are repainted, as it would
        // otherwise leave traces on them.
        CImageList::DragShowNolock(FALSE);
        const int left = m_nHighlightRow;
        m_nHighlightRow = under;
        RedrawRow(left);
        RedrawRow(under);
        CImageList::DragShowNolock(TRUE);
    }
    m_nDropRow = GetDropRowAt(under, point);
    CRect client;
    GetClientRect(&client);
    // The scrolling zones are bands one small icon high at the top and bottom of the client area.
    if (client.PtInRect(point) && (point.y < client.top + m_cySmallIcon || point.y > client.bottom - m_cySmallIcon)) {
        SetTimer(kDragTimer, 300, NULL);
        m_bScrollTimer = TRUE;
    }
}

void CSuperGridCtrl::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kDragTimer || !m_bDragging) {
        // The list control runs timers of its own, which have to reach it.
        Default();
        return;
    }
    if (::GetCapture() != m_hWnd) {
        EndRowDrag();
        KillTimer(kDragTimer);
        m_bScrollTimer = FALSE;
        return;
    }
    CPoint point;
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    CRect client;
    GetClientRect(&client);
    int top = GetTopIndex();
    CImageList::DragShowNolock(FALSE);
    if (point.y < client.top + m_cySmallIcon)
        SendMessage(WM_VSCROLL, SB_LINEUP);
    else if (point.y > client.bottom - m_cySmallIcon)
        SendMessage(WM_VSCROLL, SB_LINEDOWN);
    CImageList::DragShowNolock(TRUE);
    CImageList::DragMove(point);
    // While the top row still changes, the timer keeps running and scrolls on. Once it stays the
    // same, because the list is at its end or the pointer has left the band, the drop row is
    // worked out afresh for the rows now under the pointer.
    if (GetTopIndex() != top)
        return;
    UINT flags = 0;
    m_nDropRow = GetDropRowAt(HitTest(point, &flags), point);
    KillTimer(kDragTimer);
    m_bScrollTimer = FALSE;
}

void CSuperGridCtrl::OnLButtonUp(UINT, CPoint)
{
    if (!m_bDragging) {
        Default();
        return;
    }
    if (m_bScrollTimer) {
        KillTimer(kDragTimer);
        m_bScrollTimer = FALSE;
    }
    EndRowDrag();
    int count = GetRowCount();
    // Nothing moves without a valid drop place or when the row is dropped on its own position.
    if (m_nDropRow < 0 || m_nDragSource < 0 || m_nDropRow == m_nDragSource || m_pList == NULL)
        return;
    // A drop below the last row has no object there and is passed on as NULL.
    DisplayObject* drop = m_nDropRow < count ? GetRowObject(m_nDropRow) : NULL;
    CCurrentDocGuard guard(m_pList->GetDocument(), NULL);
    CUndoScope scope(IDS_UNDO_ORDER_CHANGE);
    // The whole selection is moved, not just the row where the drag began.
    int moved = MoveSelectionAfter(m_pList, drop);
    scope.End(moved > 0);
}
