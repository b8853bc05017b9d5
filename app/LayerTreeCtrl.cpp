/*
 * Shows a document's layers as rows and turns mouse and keyboard input into changes of the layer
 * list. The list belongs to the document; the tree keeps only pointers, a cached row count and the
 * selected layer, all checked again after a change is notified. Notifications just mark the rows
 * stale and ask for a repaint, and GetRowCount recounts when the number is next needed. Commands
 * act on the selected layer under a guard for the tree's document, most of them in an undo scope.
 * Rename, press and drag are states that exclude each other and are ended by EndRename and
 * EndDrag.
 */
#include "LayerTreeCtrl.h"

#include "mapstat.h"
#include "core/objects/DocumentEvents.h"
#include "core/services/HandleGuard.h"
#include "core/services/error.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/LayerList.h"
#include "document/LayerUndo.h"
#include "document/PlotDoc.h"
#include "document/UndoEntries.h"
#include "document/undo.h"
#include "ui/LayerDlg.h"
#include "view/CurrentDocGuard.h"
#include "view/ObjectContextMenu.h"
#include "view/PlotView.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const char kClassName[] = "ZV_LayerTreeCtl";
const UINT kDragCursor = 218;
const UINT kVisibilityBitmap = 314;
const UINT kLayerIconBitmap = 148;
const int kLayerIconCount = 10;
// Milliseconds between two ticks of the drag's scroll timer.
const UINT kScrollInterval = 50;
const UINT IDS_UNDO_CREATE_LAYER = 7361;
const UINT IDS_UNDO_DELETE_LAYER = 7362;
const UINT IDS_UNDO_ACTIVE_LAYER = 7363;

// The class keeps the font of WM_SETFONT in its window extra data.
LRESULT CALLBACK LayerTreeWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETFONT:
        ::SetWindowLongA(hWnd, 0, (LONG)(LONG_PTR)wParam);
        if (LOWORD(lParam))
            ::InvalidateRect(hWnd, NULL, TRUE);
        return 0;
    case WM_GETFONT:
        // DefWindowProc stores no font, so GetTreeFont depends on this answer.
        return (LRESULT)(LONG_PTR)::GetWindowLongA(hWnd, 0);
    }
    return ::DefWindowProcA(hWnd, message, wParam, lParam);
}

// Kept while a rename ends: the edit's loss of focus arrives during the ending.
BOOL s_bEndingRename = FALSE;

void UpdateStatusBar(BOOL selection, BOOL layerName)
{
    if (CMapStatusBar* bar = CMapStatusBar::GetGlobal()) {
        if (selection)
            bar->UpdateSelection();
        if (layerName)
            bar->UpdateLayerName();
    }
}

// The layer's bounds in every view of its document; every whole view when it carries the
// document's graticule.
void InvalidateLayer(LayerList* list, PlotLayer* layer, const RECT& bounds)
{
    if (layer == list->m_pGraticule)
        InvalidateDocRect(NULL, NULL);
    else
        InvalidateDocRect(NULL, &bounds);
}

// A map type outside the ten known kinds gets the first icon, so the index never leaves the image
// strip.
int MapKindImage(const PlotLayer* layer)
{
    int kind = (int)layer->m_wMapType - MAP_BASE;
    return kind >= 0 && kind < kLayerIconCount ? kind : 0;
}

} // namespace

BEGIN_MESSAGE_MAP(CLayerTreeCtrl, CWnd)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_RBUTTONDOWN()
    ON_WM_CONTEXTMENU()
    ON_WM_KEYDOWN()
    ON_WM_SIZE()
    ON_WM_VSCROLL()
    ON_WM_TIMER()
    ON_WM_SETFOCUS()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_GETDLGCODE, OnGetDlgCode)
    ON_MESSAGE(WM_SETFONT, OnSetFont)
    ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
    ON_MESSAGE(WM_CAPTURECHANGED, OnCaptureChanged)
    ON_CONTROL(EN_UPDATE, IDC_LAYER_RENAME, OnRenameUpdate)
    ON_CONTROL(EN_KILLFOCUS, IDC_LAYER_RENAME, OnRenameKillFocus)
END_MESSAGE_MAP()

CLayerTreeCtrl::CLayerTreeCtrl()
    : m_pList(NULL), m_nRowCount(0), m_nTopRow(0), m_nVisibleRows(1), m_pSelected(NULL), m_cxChar(6), m_cyText(13),
      m_nRowHeight(10), m_bPressed(FALSE), m_nPressZone(ZONE_NONE), m_bPressOnSelected(FALSE), m_bDragging(FALSE),
      m_pDropTarget(NULL), m_bDropAbove(FALSE), m_bScrollTimer(FALSE), m_nScrollTicks(0), m_bRenameTimer(FALSE),
      m_pEdit(NULL), m_bRowsStale(FALSE), m_bRepaintPending(TRUE), m_hDragCursor(NULL), m_hNoDropCursor(NULL)
{
}

CLayerTreeCtrl::~CLayerTreeCtrl()
{
    // OnDestroy has normally ended the rename and left NULL here, which delete ignores.
    delete m_pEdit;
}

void CLayerTreeCtrl::RegisterLayerTreeClass()
{
    WNDCLASSA wc = {};
    HINSTANCE instance = AfxGetInstanceHandle();
    // The class is registered once and then shared by further trees.
    if (::GetClassInfoA(instance, kClassName, &wc))
        return;
    wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
    wc.lpfnWndProc = LayerTreeWndProc;
    // Room for the font handle that LayerTreeWndProc keeps at offset 0; GDI handles fit in four
    // bytes.
    wc.cbWndExtra = 4;
    wc.hInstance = instance;
    wc.hCursor = ::LoadCursorA(NULL, (LPCSTR)IDC_ARROW);
    // The background brush stays NULL, so nothing is erased before OnPaint fills the whole client
    // area, which avoids flicker.
    wc.lpszClassName = kClassName;
    if (!::RegisterClassA(&wc))
        AfxThrowResourceException();
}

BOOL CLayerTreeCtrl::Create(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    RegisterLayerTreeClass();
    // The image lists outlive the window, so a second Create uses them again.
    if (m_visibilityImages.m_hImageList == NULL)
        m_visibilityImages.Create(kVisibilityBitmap, 8, 1, RGB(255, 255, 255));
    if (m_layerImages.m_hImageList == NULL)
        m_layerImages.Create(kLayerIconBitmap, ICON_SIZE, 1, RGB(255, 255, 255));
    m_hDragCursor = ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(kDragCursor));
    m_hNoDropCursor = ::LoadCursorA(NULL, (LPCSTR)IDC_NO);
    if (!CWnd::CreateEx(dwExStyle, kClassName, "", dwStyle, rect, pParentWnd, nID))
        return FALSE;
    // Needs the window, as it measures with its device context and reads its client size.
    UpdateMetrics(METRICS_FONT | METRICS_SCROLL);
    return TRUE;
}

// The part before the first colon: "Roads:2" is shown as "Roads", and a name that starts with a
// colon as an empty text.
CString CLayerTreeCtrl::GetDisplayName(const CString& name)
{
    int colon = name.Find(':');
    return colon < 0 ? name : name.Left(colon);
}

// Finds the border between two rows that a drop aims at. Only the quarter of a row on either side
// of a border counts; the middle half of a row gives FALSE. The result is the row above the
// border, and "above" is set only for the border over the first row.
BOOL CLayerTreeCtrl::FindDropRow(int y, int topRow, int rowHeight, int rowCount, int* targetRow, BOOL* above)
{
    if (rowCount <= 0 || rowHeight <= 0)
        return FALSE;
    // The position in rows from the start of the list. With top row 2, row height 16 and y 34 it
    // is 4.125, close to the border between rows 3 and 4.
    double p = topRow + (double)y / rowHeight;
    if (p < -0.25 || p > rowCount + 0.25)
        return FALSE;
    double f = p - std::trunc(p);
    if (f > 0.25 && f < 0.75)
        return FALSE;
    // Half a row back gives the row before the border: 4.125 becomes 3. At the top, 0.1 becomes
    // -0.4 and is cut to 0, and there "above" tells the two sides of row 0 apart.
    int row = (int)std::trunc(p - 0.5);
    if (row >= rowCount)
        row = rowCount - 1;
    *targetRow = row;
    *above = p <= 0.25;
    return TRUE;
}

// Timer ticks per scrolled row, for a mouse d pixels outside the window: 6 near the edge, 4 at 40
// pixels, 1 from 100 pixels on. At 50 ms a tick that is 300, 200 and 50 ms a row.
int CLayerTreeCtrl::AutoScrollTicks(int d)
{
    return std::max(1, 6 - d / 20);
}

CPlotDoc* CLayerTreeCtrl::GetDocument() const
{
    return m_pList != NULL ? m_pList->GetDocument() : NULL;
}

CFont* CLayerTreeCtrl::GetTreeFont() const
{
    HFONT font = m_hWnd != NULL ? (HFONT)::SendMessageA(m_hWnd, WM_GETFONT, 0, 0) : NULL;
    if (font == NULL)
        font = (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
    // FromHandle can return a temporary object that MFC deletes in idle time, so callers use it at
    // once and do not keep it.
    return CFont::FromHandle(font);
}

// Ends whatever is going on with the old list before the pointer changes, then starts at the first
// row with no selection. The old list must still be alive here, or at least not be needed by a
// running rename.
void CLayerTreeCtrl::SetLayerList(LayerList* list)
{
    if (list == m_pList)
        return;
    EndRename(FALSE);
    if (m_bDragging || m_bPressed) {
        // Cleared before the capture is released, so that OnCaptureChanged finds no drag to
        // cancel.
        m_bDragging = m_bPressed = FALSE;
        if (m_bScrollTimer && m_hWnd != NULL)
            KillTimer(TIMER_SCROLL);
        m_bScrollTimer = FALSE;
        if (m_hWnd != NULL && ::GetCapture() == m_hWnd)
            ReleaseCapture();
    }
    m_pList = list;
    m_nRowCount = 0;
    m_pSelected = NULL;
    m_nTopRow = 0;
    m_pDropTarget = NULL;
    m_bRowsStale = TRUE;
    if (list != NULL)
        GetRowCount();
    if (m_hWnd != NULL) {
        UpdateMetrics(METRICS_SCROLL);
        // The top row is already 0, so nothing moves; the call only puts the scroll bar's thumb
        // back.
        ScrollTo(0);
        RequestRepaint();
    }
}

// Recounts only when the rows are stale. The same step drops a selected layer that has left the
// list, so callers ask for the count before they use the selection.
int CLayerTreeCtrl::GetRowCount()
{
    if (m_bRowsStale) {
        // Cleared first, so that a call from inside the update would not count again.
        m_bRowsStale = FALSE;
        m_nRowCount = m_pList != NULL ? m_pList->CountLayers(TRUE) : 0;
        if (m_pSelected != NULL && (m_pList == NULL || m_pList->FindLayer(m_pSelected) == NULL))
            m_pSelected = NULL;
        if (m_hWnd != NULL)
            UpdateMetrics(METRICS_SCROLL);
    }
    return m_nRowCount;
}

// Leaves the counting to GetRowCount, so a series of changes costs one recount.
void CLayerTreeCtrl::OnLayerListChanged(PlotLayer*)
{
    m_bRowsStale = TRUE;
    RequestRepaint();
}

void CLayerTreeCtrl::OnLayerRemoved(PlotLayer* layer)
{
    // The pointer is compared but not followed, since the layer may be about to be deleted.
    if (layer == m_pSelected)
        m_pSelected = NULL;
    m_bRowsStale = TRUE;
    RequestRepaint();
}

void CLayerTreeCtrl::OnLayerChanged(PlotLayer*)
{
    RequestRepaint();
}

void CLayerTreeCtrl::OnLayerVisibilityChanged(PlotLayer* layer)
{
    // Layers of other documents are ignored.
    if (m_pList == NULL || layer == NULL || m_pList->FindLayer(layer) == NULL)
        return;
    // InvalidateDocRect gets no document here, so the tree's own one is made current for the call.
    CCurrentDocGuard guard(GetDocument(), NULL);
    if (DisplayList* objects = layer->GetObjectList())
        objects->MarkStale(DLS_EXTENT_STALE);
    // Comes before the invalidation, which reads the bounds that this computes.
    layer->ComputeExtent(FALSE, TRUE, TRUE, FALSE);
    InvalidateLayer(m_pList, layer, layer->m_rcBounds);
    RequestRepaint();
}

// For changes of unknown extent, such as those of the layers dialog: the selection is checked at
// once, not only at the next recount.
void CLayerTreeCtrl::OnLayersChanged()
{
    m_bRowsStale = TRUE;
    if (m_pSelected != NULL && (m_pList == NULL || m_pList->FindLayer(m_pSelected) == NULL))
        m_pSelected = NULL;
    RequestRepaint();
}

// Joins several requests into one WM_PAINT. The flag starts as TRUE and is cleared by OnPaint, so
// requests before the first painting are left out; that one draws all rows anyway.
void CLayerTreeCtrl::RequestRepaint()
{
    if (m_bRepaintPending || m_hWnd == NULL)
        return;
    m_bRepaintPending = TRUE;
    Invalidate(FALSE);
}

// Font and scroll values are separate because most changes touch only the second. With both flags
// the font comes first, as the number of visible rows is derived from the row height.
void CLayerTreeCtrl::UpdateMetrics(int flags)
{
    if (flags & METRICS_FONT) {
        CClientDC dc(this);
        CFont* old = dc.SelectObject(GetTreeFont());
        TEXTMETRICA tm;
        ::GetTextMetricsA(dc.m_hDC, &tm);
        dc.SelectObject(old);
        m_cyText = tm.tmHeight;
        m_cxChar = tm.tmAveCharWidth;
        // At least as high as the text with 3 pixels of space, the box and the icon, and never 0,
        // since other methods divide by it.
        m_nRowHeight = std::max({ m_cyText + 3, 9, (int)BOX_SIZE, (int)ICON_SIZE });
    }
    if (flags & METRICS_SCROLL) {
        CRect rc;
        GetClientRect(&rc);
        m_nVisibleRows = std::max(1, rc.Height() / m_nRowHeight);
        // SIF_DISABLENOSCROLL greys the bar when all rows fit; otherwise it would vanish and
        // change the client width.
        SCROLLINFO si = { sizeof si, SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL };
        si.nMin = 0;
        si.nMax = std::max(0, m_nRowCount - 1);
        si.nPage = (UINT)m_nVisibleRows;
        ::SetScrollInfo(m_hWnd, SB_VERT, &si, TRUE);
        // Fills the window again when rows have gone or it has grown. With 8 visible rows and top
        // row 12, a drop from 20 to 15 rows leaves 3 below the top, so the top row becomes 7.
        if (m_nTopRow > 0 && m_nRowCount - m_nTopRow < m_nVisibleRows) {
            m_nTopRow = std::max(0, m_nRowCount - m_nVisibleRows);
            ::SetScrollPos(m_hWnd, SB_VERT, m_nTopRow, TRUE);
            RequestRepaint();
        }
    }
}

void CLayerTreeCtrl::ScrollTo(int pos)
{
    ::SetScrollPos(m_hWnd, SB_VERT, pos, TRUE);
    // Windows limits the position to the range and page, so callers may pass one that is too large
    // or too small and the corrected value is read back.
    pos = ::GetScrollPos(m_hWnd, SB_VERT);
    if (pos == m_nTopRow)
        return;
    // Moves the existing pixels: from top row 5 to 7 with height 16 they go up by 32. Only the
    // uncovered strip is painted.
    ScrollWindow(0, m_nRowHeight * (m_nTopRow - pos));
    m_nTopRow = pos;
    // Paints that strip at once. The new top row has to be stored by then, as OnPaint places the
    // rows by it.
    UpdateWindow();
}

int CLayerTreeCtrl::NameWidth(const CString& name)
{
    CClientDC dc(this);
    CFont* old = dc.SelectObject(GetTreeFont());
    SIZE size = {};
    ::GetTextExtentPoint32A(dc.m_hDC, name, name.GetLength(), &size);
    dc.SelectObject(old);
    return size.cx;
}

CRect CLayerTreeCtrl::NameRect(int row, const CString& name)
{
    int top = (row - m_nTopRow) * m_nRowHeight;
    int x = NAME_X + m_cxChar;
    return CRect(x - 2, top, x + NameWidth(name) + 2, top + m_nRowHeight);
}

// Finds the row first and then the part of it. A point beside the parts still gives its row and
// layer, with ZONE_NONE; outside the client area or below the last row there is no layer.
CLayerTreeCtrl::Hit CLayerTreeCtrl::HitTest(int x, int y)
{
    Hit hit = { ZONE_NONE, -1, NULL };
    if (m_pList == NULL || m_hWnd == NULL)
        return hit;
    CRect rc;
    GetClientRect(&rc);
    if (!rc.PtInRect(CPoint(x, y)))
        return hit;
    // With top row 3 and height 16, y 35 is in row 3 + 2 = 5.
    int row = m_nTopRow + y / m_nRowHeight;
    if (row < m_nTopRow || row >= GetRowCount())
        return hit;
    PlotLayer* layer = m_pList->GetLayerByDisplayIndex(row);
    // A counted row without a layer means that count and list disagree.
    if (layer == NULL)
        THROW_ERROR(5000);
    hit.row = row;
    hit.layer = layer;
    CString name = GetDisplayName(layer->GetName());
    if (x >= BOX_X - 1 && x <= BOX_X + BOX_SIZE + 1)
        hit.zone = ZONE_BOX;
    else if (x >= ICON_X - 1 && x <= ICON_X + ICON_SIZE + 1)
        hit.zone = ZONE_ICON;
    else if (!name.IsEmpty() && x > NAME_X + 1 && x <= NAME_X + m_cxChar + NameWidth(name) + 1)
        hit.zone = ZONE_NAME;
    return hit;
}

// Follows the selected pointer into the list, so a stale count should be refreshed first, as
// OnKeyDown does.
int CLayerTreeCtrl::SelectedRow()
{
    return m_pSelected != NULL && m_pList != NULL ? m_pList->GetDisplayIndex(m_pSelected) : -1;
}

// The common way to select a row. A row or layer that is not in the list throws; a NULL layer is
// looked up from the row.
void CLayerTreeCtrl::SelectRow(int row, PlotLayer* layer, BOOL makeVisible)
{
    if (m_pList == NULL || row < 0 || row >= GetRowCount())
        THROW_ERROR(5000);
    if (layer == NULL)
        layer = m_pList->GetLayerByDisplayIndex(row);
    if (layer == NULL || m_pList->FindLayer(layer) == NULL)
        THROW_ERROR(5000);
    // With Shift down neither selection nor scroll position changes, whether the call comes from a
    // click or a key.
    if (::GetKeyState(VK_SHIFT) < 0)
        return;
    if (layer != m_pSelected) {
        m_pSelected = layer;
        RequestRepaint();
    }
    if (makeVisible) {
        if (row < m_nTopRow)
            ScrollTo(row);
        else if (row >= m_nTopRow + m_nVisibleRows)
            ScrollTo(row - m_nVisibleRows + 1);
    }
}

void CLayerTreeCtrl::SelectAndShow(int row)
{
    SelectRow(row, NULL, TRUE);
}

// Flips the layer, but refuses to hide the last visible one. Showing a layer is always allowed.
void CLayerTreeCtrl::ToggleVisibility(PlotLayer* layer)
{
    if (m_pList == NULL || layer == NULL)
        return;
    CCurrentDocGuard guard(GetDocument(), NULL);
    if (!layer->IsHidden() && m_pList->CountVisibleLayers() <= 1) {
        ::MessageBeep(0);
        AfxPromptMessageBox(m_hWnd, "At least one layer must be visible.", AfxGetAppName(), MB_OK | MB_ICONSTOP, 0);
        // The message box took the focus; the keys should go to the tree again.
        SetFocus();
        return;
    }
    CUndoScope scope(IDS_UNDO_VISIBILITY);
    layer->SetVisible(layer->IsHidden());
    scope.End(TRUE);
    OnLayerVisibilityChanged(layer);
    if (CPlotDoc* doc = GetDocument())
        doc->SetModifiedFlag(TRUE);
    RequestRepaint();
}

// Tells the property bar and the data layer's windows about a new active layer. Both callbacks are
// optional.
void CLayerTreeCtrl::RefreshManagers()
{
    CPlotDoc* doc = GetDocument();
    const DocumentListener& events = GetDocumentEvents();
    if (doc == NULL)
        return;
    if (events.rebuildPropertyBar)
        events.rebuildPropertyBar(doc);
    if (events.onDataLayerChanged)
        events.onDataLayerChanged(doc);
}

// Makes the selected row's layer the one the document works on. Selection in the tree and the
// current layer are different things: a click changes the first, a double click or Enter the
// second.
void CLayerTreeCtrl::MakeActiveLayer()
{
    if (m_pList == NULL || m_pSelected == NULL || m_pSelected == m_pList->m_pCurrent)
        return;
    CCurrentDocGuard guard(GetDocument(), NULL);
    // Objects of the old layer are deselected while it is still current, so no selection stays
    // behind in a layer that is no longer worked on.
    if (PlotLayer* current = m_pList->m_pCurrent) {
        CSelectionHandlesGuard handles(TRUE);
        if (DisplayList* objects = current->GetObjectList())
            objects->DeselectAll(TRUE);
    }
    CUndoScope scope(IDS_UNDO_ACTIVE_LAYER);
    // Records the old pointer for undo, so it must come before the assignment.
    UndoSaveValue((void**)&m_pList->m_pCurrent);
    m_pList->m_pCurrent = m_pSelected;
    scope.End(TRUE);
    UpdateStatusBar(TRUE, TRUE);
    if (CPlotDoc* doc = GetDocument())
        doc->SetModifiedFlag(TRUE);
    RefreshManagers();
    RequestRepaint();
}

void CLayerTreeCtrl::CreateNewLayer()
{
    // GetDocument needs a list, so a document here also means that m_pList is set.
    CPlotDoc* doc = GetDocument();
    if (doc == NULL)
        return;
    CCurrentDocGuard guard(doc, NULL);
    CUndoScope scope(IDS_UNDO_CREATE_LAYER);
    PlotLayer* layer = m_pList->AddNewLayer(doc, NULL);
    // Without a new layer the scope ends with FALSE, as there is nothing to undo.
    scope.End(layer != NULL);
    m_bRowsStale = TRUE;
    if (layer != NULL) {
        // Set directly because SelectRow does nothing while Shift is down; the call below then
        // mainly scrolls the row into view.
        m_pSelected = layer;
        int row = m_pList->GetDisplayIndex(layer);
        if (row >= 0)
            SelectRow(row, layer, TRUE);
        UpdateStatusBar(TRUE, TRUE);
    }
    RequestRepaint();
}

// Deletes the selected layer after two checks: the only layer is refused, and one with objects
// needs a confirmation. All that is needed later, the bounds, the graticule flag and the
// neighbour, is taken before the deletion.
void CLayerTreeCtrl::DeleteSelectedLayer()
{
    PlotLayer* layer = m_pSelected;
    if (m_pList == NULL || layer == NULL)
        return;
    if (m_pList->GetCount() <= 1) {
        AfxPromptMessageBox(m_hWnd, "Can't delete the only layer that the document contains.", AfxGetAppName(),
                            MB_OK | MB_ICONSTOP, 0);
        SetFocus();
        return;
    }
    DisplayList* objects = layer->GetObjectList();
    if (objects != NULL && !objects->IsEmpty()) {
        int answer = REPORT_WARNING(5129);
        SetFocus();
        // Answer 2 leaves the layer as it is.
        if (answer == 2)
            return;
    }
    CCurrentDocGuard guard(GetDocument(), NULL);
    CUndoScope scope(IDS_UNDO_DELETE_LAYER);
    layer->ComputeExtent(FALSE, TRUE, TRUE, FALSE);
    RECT bounds = layer->m_rcBounds;
    BOOL carriesGraticule = layer == m_pList->m_pGraticule;
    // The layer above on the screen, else the one below.
    POSITION pos = m_pList->FindLayer(layer);
    // The list runs from the bottom row to the top one, so GetNext goes up the screen. With C over
    // B over A, deleting B selects C, and deleting C selects B.
    POSITION above = pos, below = pos;
    m_pList->GetNext(above);
    m_pList->GetPrev(below);
    PlotLayer* next = above != NULL ? m_pList->GetLayerAt(above) : below != NULL ? m_pList->GetLayerAt(below) : NULL;
    {
        CSelectionHandlesGuard handles(TRUE);
        if (objects != NULL)
            objects->DeselectAll(TRUE);
    }
    DeleteLayerWithUndo(layer, pos);
    scope.End(TRUE);
    // Cleared before SelectRow, which asks for the row count and would otherwise check a pointer
    // to the deleted layer.
    m_pSelected = NULL;
    m_bRowsStale = TRUE;
    if (next != NULL) {
        int row = m_pList->GetDisplayIndex(next);
        if (row >= 0)
            SelectRow(row, next, TRUE);
    }
    // Uses the saved values, since InvalidateLayer would have to look at the layer itself.
    if (carriesGraticule)
        InvalidateDocRect(NULL, NULL);
    else
        InvalidateDocRect(NULL, &bounds);
    UpdateStatusBar(TRUE, TRUE);
    if (CPlotDoc* doc = GetDocument())
        doc->SetModifiedFlag(TRUE);
    RequestRepaint();
}

void CLayerTreeCtrl::RunLayersDialog()
{
    CPlotDoc* doc = GetDocument();
    if (doc == NULL)
        return;
    CCurrentDocGuard guard(doc, NULL);
    LayersCommand();
    // The dialog can add, remove or reorder layers, so the count and the selection are checked
    // again.
    OnLayersChanged();
}

// Painting.

void CLayerTreeCtrl::OnPaint()
{
    CPaintDC paint(this);
    // Cleared before the row count is asked for: a recount can move the top row and request
    // another painting, which would be lost with the flag still set.
    m_bRepaintPending = FALSE;
    int count = GetRowCount();
    CRect rcClient;
    GetClientRect(&rcClient);
    if (rcClient.IsRectEmpty())
        return;
    // Draws into a bitmap and copies it in one step, so the rows do not flicker.
    CDC mem;
    mem.CreateCompatibleDC(&paint);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&paint, rcClient.Width(), rcClient.Height());
    CBitmap* oldBitmap = mem.SelectObject(&bitmap);
    ::FillRect(mem.m_hDC, &rcClient, ::GetSysColorBrush(COLOR_WINDOW));
    CFont* oldFont = mem.SelectObject(GetTreeFont());
    const RECT& rcPaint = paint.m_ps.rcPaint;
    if (m_pList != NULL && count > 0) {
        int first = m_nTopRow + rcPaint.top / m_nRowHeight;
        // Can be one row too many: with top row 0, height 16 and a lower edge of 40 it gives row
        // 3, though row 2 already reaches 48. The intersection test below skips such a row.
        int last = std::min(count - 1, m_nTopRow + (rcPaint.bottom - 1 + m_nRowHeight) / m_nRowHeight);
        if (first <= last) {
            std::vector<PlotLayer*> layers((size_t)(last - first + 1));
            // Gets the whole range in one call; if that fails, the background stays empty.
            if (m_pList->GetLayersByDisplayIndex(first, last - first + 1, layers.data())) {
                for (int row = first; row <= last; ++row) {
                    CRect rcRow(0, (row - m_nTopRow) * m_nRowHeight, rcClient.right, (row - m_nTopRow + 1) * m_nRowHeight);
                    CRect visible;
                    if (visible.IntersectRect(&rcRow, &rcPaint))
                        DrawRow(&mem, row, layers[(size_t)(row - first)], rcRow);
                }
            }
        }
    }
    ::BitBlt(paint.m_hDC, 0, 0, rcClient.Width(), rcClient.Height(), mem.m_hDC, 0, 0, SRCCOPY);
    // The old objects go back before the bitmap is destroyed, as GDI does not delete a bitmap that
    // is still selected.
    mem.SelectObject(oldFont);
    mem.SelectObject(oldBitmap);
}

// Draws from left to right: tree lines, visibility box, map icon and name. It expects the tree's
// font to be selected into the device context.
void CLayerTreeCtrl::DrawRow(CDC* pDC, int row, PlotLayer* layer, const CRect& rcRow)
{
    int m = rcRow.top + m_nRowHeight / 2;
    // Dotted tree lines.
    CBrush* halftone = CDC::GetHalftoneBrush();
    // The halftone brush has no colours of its own; its dots take the text and background colours,
    // here grey on white.
    COLORREF oldText = pDC->SetTextColor(RGB(128, 128, 128));
    COLORREF oldBack = pDC->SetBkColor(RGB(255, 255, 255));
    HGDIOBJ oldBrush = ::SelectObject(pDC->m_hDC, (HBRUSH)*halftone);
    ::PatBlt(pDC->m_hDC, TREE_X, m, TREE_END - TREE_X, 1, PATCOPY);
    // The vertical line starts in the middle of the first row and ends in the middle of the list
    // head's row, which is the lowest. A single layer gets none.
    int lineTop = row == 0 ? m : rcRow.top;
    int lineBottom = layer == m_pList->GetHead() ? m : rcRow.bottom;
    if (lineBottom > lineTop)
        ::PatBlt(pDC->m_hDC, TREE_X, lineTop, 1, lineBottom - lineTop, PATCOPY);
    ::SelectObject(pDC->m_hDC, oldBrush);
    pDC->SetTextColor(oldText);
    pDC->SetBkColor(oldBack);

    m_visibilityImages.Draw(pDC, layer->IsHidden() ? 0 : 1, CPoint(BOX_X, m - 5), ILD_TRANSPARENT);
    // The strip has ten icons for the current layer and then ten for the others, so kind 3 is
    // image 3 or 13.
    int image = MapKindImage(layer) + (layer == m_pList->m_pCurrent ? 0 : kLayerIconCount);
    m_layerImages.Draw(pDC, image, CPoint(ICON_X, m - 8), ILD_TRANSPARENT);

    // The rename box lies over this name, so only the rest of the row is drawn.
    if (m_pEdit != NULL && layer == m_pSelected)
        return;
    CString name = GetDisplayName(layer->GetName());
    int x = NAME_X + m_cxChar;
    SIZE size = {};
    ::GetTextExtentPoint32A(pDC->m_hDC, name, name.GetLength(), &size);
    CRect rcText(x - 2, rcRow.top, x + size.cx + 2, rcRow.bottom);
    BOOL selected = layer == m_pSelected;
    pDC->SetTextColor(::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    pDC->SetBkColor(::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    ::ExtTextOutA(pDC->m_hDC, x, rcRow.top + (m_nRowHeight - m_cyText) / 2, ETO_OPAQUE, &rcText, name,
                  (UINT)name.GetLength(), NULL);
    if (selected)
        ::DrawFocusRect(pDC->m_hDC, &rcText);
}

// Mouse.

void CLayerTreeCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    // Taking the focus from a rename box ends the rename through EN_KILLFOCUS before the click is
    // handled.
    if (::GetFocus() != m_hWnd)
        SetFocus();
    if (m_pEdit != NULL) {
        // The edit's loss of focus has saved the name.
        EndRename(TRUE);
        return;
    }
    if (m_pList == NULL)
        return;
    if (nFlags & MK_CONTROL) {
        CreateNewLayer();
        return;
    }
    Hit hit = HitTest(point.x, point.y);
    // Moves and the release must arrive even when the mouse leaves the tree, or a drag could not
    // scroll or end.
    SetCapture();
    m_bPressed = TRUE;
    m_ptPress = point;
    m_nPressZone = hit.zone;
    m_bPressOnSelected = FALSE;
    switch (hit.zone) {
    case ZONE_BOX:
        ToggleVisibility(hit.layer);
        break;
    case ZONE_NAME:
        if (hit.layer == m_pSelected && !(nFlags & (MK_SHIFT | MK_CONTROL))) {
            m_bPressOnSelected = TRUE;
            m_bRenameTimer = TRUE;
            // A click on the name already selected starts a rename, but only after the double
            // click time, so that a double click can still stop it.
            SetTimer(TIMER_RENAME, ::GetDoubleClickTime());
            break;
        }
        // fall through
    case ZONE_ICON:
        if (hit.layer == m_pSelected)
            m_bPressOnSelected = TRUE;
        else
            SelectRow(hit.row, hit.layer, FALSE);
        break;
    }
}

// The first EndRename also stops the timer that the first click may have started, so no rename
// opens after the layer is made active.
void CLayerTreeCtrl::OnLButtonDblClk(UINT, CPoint point)
{
    EndRename(TRUE);
    Hit hit = HitTest(point.x, point.y);
    switch (hit.zone) {
    case ZONE_BOX:
        // The second of two quick clicks arrives as a double click, so it has to toggle as well.
        ToggleVisibility(hit.layer);
        break;
    case ZONE_ICON:
    case ZONE_NAME:
        if (hit.layer != m_pSelected)
            SelectRow(hit.row, hit.layer, FALSE);
        MakeActiveLayer();
        break;
    }
}

// Turns a press into a drag and then keeps the drop target up to date. A press is only recorded
// while a list is set, and SetLayerList clears it, so m_pList is valid here.
void CLayerTreeCtrl::OnMouseMove(UINT, CPoint point)
{
    if (!m_bPressed)
        return;
    if (!m_bDragging) {
        // The drag moves the selected layer, so it may start only from an icon or a name, where
        // the press has selected one.
        if (m_pSelected == NULL || (m_nPressZone != ZONE_ICON && m_nPressZone != ZONE_NAME))
            return;
        // A movement of up to 2 pixels in both directions still counts as a click.
        if (std::abs(point.x - m_ptPress.x) < 3 && std::abs(point.y - m_ptPress.y) < 3)
            return;
        BeginDrag();
    }
    int row = -1;
    BOOL above = FALSE;
    BOOL found = FindDropRow(point.y, m_nTopRow, m_nRowHeight, GetRowCount(), &row, &above);
    m_pDropTarget = found ? m_pList->GetLayerByDisplayIndex(row) : NULL;
    m_bDropAbove = found && above;
    ::SetCursor(found && m_hDragCursor != NULL ? m_hDragCursor : m_hNoDropCursor);
}

void CLayerTreeCtrl::BeginDrag()
{
    StopRenameTimer();
    EndRename(FALSE);
    // StopRenameTimer may have released the capture, and the drag depends on it.
    if (::GetCapture() != m_hWnd)
        SetCapture();
    // Set after the capture is settled, since OnCaptureChanged would cancel a drag already marked
    // as running.
    m_bDragging = TRUE;
    m_nScrollTicks = 0;
    m_bScrollTimer = TRUE;
    SetTimer(TIMER_SCROLL, kScrollInterval);
}

void CLayerTreeCtrl::OnLButtonUp(UINT, CPoint)
{
    if (!m_bPressed)
        return;
    m_bPressed = FALSE;
    if (m_bDragging) {
        // Ends the drag before the capture goes, which would cancel it.
        EndDrag(TRUE);
        return;
    }
    if (::GetCapture() == m_hWnd)
        ReleaseCapture();
    if (m_bPressOnSelected) {
        Hit hit = HitTest(m_ptPress.x, m_ptPress.y);
        if (hit.layer != NULL)
            SelectRow(hit.row, hit.layer, FALSE);
    }
}

LRESULT CLayerTreeCtrl::OnCaptureChanged(WPARAM, LPARAM)
{
    // Capture taken elsewhere (a message box, another window): no drag survives it.
    if (m_bDragging && ::GetCapture() != m_hWnd)
        EndDrag(FALSE);
    return 0;
}

// Ends a drag by a drop or without one. The state is cleaned up in both cases, and the list
// changes only for a drop on a valid target.
void CLayerTreeCtrl::EndDrag(BOOL drop)
{
    if (!m_bDragging)
        return;
    // Cleared before the capture is released: that sends WM_CAPTURECHANGED, which would otherwise
    // call this method again.
    m_bDragging = FALSE;
    m_bPressed = FALSE;
    if (m_bScrollTimer)
        KillTimer(TIMER_SCROLL);
    m_bScrollTimer = FALSE;
    if (::GetCapture() == m_hWnd)
        ReleaseCapture();
    PlotLayer* target = m_pDropTarget;
    PlotLayer* moved = m_pSelected;
    m_pDropTarget = NULL;
    if (!drop || target == NULL || moved == NULL || m_pList == NULL)
        return;
    PlotLayer* after = m_bDropAbove ? target : target->GetNextLayer();
    // The layer would be placed after itself, so the order stays and no undo entry is made.
    if (after == moved)
        return;
    CCurrentDocGuard guard(GetDocument(), NULL);
    CUndoScope scope(IDS_UNDO_ORDER_CHANGE);
    BOOL ok = m_pList->MoveLayerAfter(moved, after);
    scope.End(ok);
    moved->ComputeExtent(FALSE, TRUE, TRUE, FALSE);
    InvalidateLayer(m_pList, moved, moved->m_rcBounds);
    if (CPlotDoc* doc = GetDocument())
        doc->SetModifiedFlag(TRUE);
    m_pSelected = moved;
    RequestRepaint();
}

void CLayerTreeCtrl::OnRButtonDown(UINT, CPoint)
{
    // A running rename is saved by this change of focus, so the dialog shows the new name.
    SetFocus();
    if (m_pEdit == NULL && m_pList != NULL)
        RunLayersDialog();
}

void CLayerTreeCtrl::OnContextMenu(CWnd*, CPoint pos)
{
    if (m_pList == NULL)
        return;
    // Windows sends -1, -1 when the menu is asked for by keyboard. The menu then opens at the
    // middle of the selected name.
    if (pos.x == -1 && pos.y == -1) {
        int row = SelectedRow();
        if (row >= 0) {
            if (row < m_nTopRow || row >= m_nTopRow + m_nVisibleRows)
                THROW_ERROR(5000);
            CRect rc = NameRect(row, GetDisplayName(m_pSelected->GetName()));
            pos = rc.CenterPoint();
            ClientToScreen(&pos);
        } else {
            pos = CPoint(10, 10);
        }
    }
    CCurrentDocGuard guard(GetDocument(), NULL);
    ShowObjectContextMenu(this, pos.x, pos.y);
}

void CLayerTreeCtrl::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == TIMER_RENAME) {
        // With the button still down the timer keeps running and tries again after the next
        // interval; BeginRename stops it.
        if (!m_bPressed)
            BeginRename();
        return;
    }
    if (nIDEvent != TIMER_SCROLL || !m_bDragging)
        return;
    ++m_nScrollTicks;
    CPoint pt;
    ::GetCursorPos(&pt);
    ScreenToClient(&pt);
    CRect rc;
    GetClientRect(&rc);
    // The distance above or below the client area, or -1 inside it, where nothing scrolls. With a
    // height of 200 and y 240 it is 40, so every fourth tick scrolls one row down.
    int d = pt.y < 0 ? -pt.y : pt.y >= rc.bottom ? pt.y - rc.bottom : -1;
    if (d < 0 || m_nScrollTicks % AutoScrollTicks(d) != 0)
        return;
    int pos = pt.y < 0 ? m_nTopRow - 1 : m_nTopRow + 1;
    if (pos >= 0)
        ScrollTo(pos);
}

// Renaming.

void CLayerTreeCtrl::StopRenameTimer()
{
    if (!m_bRenameTimer)
        return;
    m_bRenameTimer = FALSE;
    KillTimer(TIMER_RENAME);
    if (::GetCapture() == m_hWnd)
        ReleaseCapture();
}

// Opens an edit box over the selected name. The row must be in view, since the box is placed
// relative to the top row.
void CLayerTreeCtrl::BeginRename()
{
    StopRenameTimer();
    if (m_pSelected == NULL || m_pEdit != NULL)
        return;
    int row = SelectedRow();
    if (row < m_nTopRow || row >= m_nTopRow + m_nVisibleRows)
        THROW_ERROR(5000);
    CString name = GetDisplayName(m_pSelected->GetName());
    int a = m_cxChar;
    int x = NAME_X + a;
    int top = (row - m_nTopRow) * m_nRowHeight;
    CRect rc(x - 2, top - 1, x + NameWidth(name) + 2 * a, top + m_nRowHeight);
    m_pEdit = new CEdit;
    if (!m_pEdit->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, rc, this, IDC_LAYER_RENAME)) {
        delete m_pEdit;
        // Other methods take a non-NULL pointer as a running rename, so it must not stay set after
        // a failure.
        m_pEdit = NULL;
        return;
    }
    m_pEdit->SetFont((HFONT)*GetTreeFont());
    DWORD margins = (DWORD)m_pEdit->SendMessage(EM_GETMARGINS);
    // EM_GETMARGINS returns the right margin in the high word; it is kept, and the left one
    // becomes 0 to bring the text near its drawn place.
    m_pEdit->SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(0, HIWORD(margins)));
    m_pEdit->SetWindowText(name);
    m_pEdit->SendMessage(EM_SETSEL, 0, -1);
    m_pEdit->SendMessage(EM_LIMITTEXT, 255);
    m_pEdit->SetFocus();
    m_bPressed = FALSE;
    RequestRepaint();
}

// Fits the box to the text while typing. With a character width of 6 and a text of 50 the box is
// 50 + 4 + 12 = 66 wide, unless the client area ends first.
void CLayerTreeCtrl::OnRenameUpdate()
{
    if (m_pEdit == NULL || m_pEdit->m_hWnd == NULL)
        return;
    CString text;
    m_pEdit->GetWindowText(text);
    int width = std::max(NameWidth(text), 2 * m_cxChar);
    CRect rc, rcClient;
    m_pEdit->GetWindowRect(&rc);
    ScreenToClient(&rc);
    GetClientRect(&rcClient);
    rc.right = std::min(rcClient.right, (LONG)(rc.left + width + 4 + 2 * m_cxChar));
    m_pEdit->MoveWindow(&rc);
}

void CLayerTreeCtrl::OnRenameKillFocus()
{
    EndRename(TRUE);
}

// Ends a rename, saving the text or dropping it, and stops a waiting rename timer even when no box
// is open. It may be called at any time, also from within itself.
void CLayerTreeCtrl::EndRename(BOOL save)
{
    if (s_bEndingRename)
        return;
    // The error message and DestroyWindow can take the focus from the box and call
    // OnRenameKillFocus. Without the flag that would save a cancelled text or delete the box
    // twice.
    s_bEndingRename = TRUE;
    StopRenameTimer();
    if (m_pEdit != NULL) {
        CEdit* edit = m_pEdit;
        if (save && m_pSelected != NULL && edit->m_hWnd != NULL) {
            CString text;
            edit->GetWindowText(text);
            // A colon is refused because GetDisplayName would cut the name there.
            if (text.Find(':') >= 0) {
                REPORT_ERROR(5123);
            } else if (text != GetDisplayName(m_pSelected->GetName())) {
                CCurrentDocGuard guard(GetDocument(), NULL);
                m_pSelected->SetName(text);
                UpdateStatusBar(FALSE, TRUE);
                if (CPlotDoc* doc = GetDocument())
                    doc->SetModifiedFlag(TRUE);
            }
        }
        // Cleared before the window goes, so that code run meanwhile finds no rename.
        m_pEdit = NULL;
        if (edit->m_hWnd != NULL) {
            // The tree takes the focus only from its own box; if another window already has it, it
            // stays there.
            BOOL hadFocus = ::GetFocus() == edit->m_hWnd;
            edit->DestroyWindow();
            if (hadFocus && m_hWnd != NULL)
                SetFocus();
        }
        delete edit;
        RequestRepaint();
    }
    s_bEndingRename = FALSE;
}

// Keyboard.

void CLayerTreeCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Asked for before the selected row, as it drops a selected layer that is no longer in the
    // list.
    int count = GetRowCount();
    int row = SelectedRow();
    switch (nChar) {
    case VK_RETURN:
        if (m_pEdit != NULL)
            EndRename(TRUE);
        else
            MakeActiveLayer();
        return;
    case VK_ESCAPE:
        if (m_bDragging) {
            EndDrag(FALSE);
            m_bPressed = FALSE;
            if (::GetCapture() == m_hWnd)
                ReleaseCapture();
        } else {
            EndRename(FALSE);
        }
        return;
    case VK_SPACE:
        if (::GetKeyState(VK_CONTROL) < 0) {
            if (m_pSelected != NULL)
                ToggleVisibility(m_pSelected);
            return;
        }
        break;
    case VK_PRIOR:
        if (row > 0)
            SelectAndShow(std::max(0, row - (m_nVisibleRows - 1)));
        return;
    case VK_NEXT:
        if (row >= 0 && row < count - 1)
            SelectAndShow(std::min(count - 1, row - 1 + m_nVisibleRows));
        return;
    case VK_END:
        if (count > 0)
            SelectAndShow(count - 1);
        return;
    case VK_HOME:
        if (count > 0)
            SelectAndShow(0);
        return;
    case VK_UP:
        if (row > 0)
            SelectAndShow(row - 1);
        return;
    case VK_DOWN:
        // Without a selection the row is -1, so the key selects the first row.
        if (row + 1 < count)
            SelectAndShow(row + 1);
        return;
    case VK_DELETE:
        DeleteSelectedLayer();
        return;
    }
    Default();
    (void)nRepCnt;
    (void)nFlags;
}

// Decides who gets a key before accelerators do. Enter and Escape go to the tree even when the
// rename box has the focus, as OnKeyDown ends the rename. Other keys go straight to the box while
// it is open, so that Delete, for instance, edits the text and runs no command.
BOOL CLayerTreeCtrl::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST)
        return CWnd::PreTranslateMessage(pMsg);
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) {
        SendMessage(WM_KEYDOWN, pMsg->wParam, pMsg->lParam);
        return TRUE;
    }
    if (m_pEdit != NULL) {
        ::TranslateMessage(pMsg);
        ::DispatchMessageA(pMsg);
        return TRUE;
    }
    // The main frame's accelerators come next, as the walk goes up to it.
    return CWnd::PreTranslateMessage(pMsg);
}

// Window housekeeping.

void CLayerTreeCtrl::OnSize(UINT, int, int)
{
    Default();
    // Can run during Create, before the font is measured; the constructor's row height of 10 keeps
    // the division valid.
    UpdateMetrics(METRICS_SCROLL);
    RequestRepaint();
}

void CLayerTreeCtrl::OnVScroll(UINT nSBCode, UINT, CScrollBar*)
{
    SCROLLINFO si = { sizeof si, SIF_ALL };
    ::GetScrollInfo(m_hWnd, SB_VERT, &si);
    int pos = m_nTopRow;
    switch (nSBCode) {
    case SB_LINEUP: pos -= 1; break;
    case SB_LINEDOWN: pos += 1; break;
    case SB_PAGEUP: pos -= (int)si.nPage; break;
    case SB_PAGEDOWN: pos += (int)si.nPage; break;
    // Read from the scroll info, since the message itself carries only 16 bits of the position.
    case SB_THUMBTRACK: pos = si.nTrackPos; break;
    case SB_TOP: pos = si.nMin; break;
    // The last row, which ScrollTo reduces to the last full page.
    case SB_BOTTOM: pos = si.nMax; break;
    default: return;
    }
    ScrollTo(pos);
}

void CLayerTreeCtrl::OnSetFocus(CWnd*)
{
    Default();
    // Gives the arrow keys a starting point.
    if (m_pSelected == NULL && GetRowCount() > 0)
        SelectRow(0, NULL, FALSE);
}

LRESULT CLayerTreeCtrl::OnGetDlgCode(WPARAM, LPARAM)
{
    // In a dialog the arrow and character keys would otherwise serve for navigation.
    return DLGC_WANTARROWS | DLGC_WANTCHARS;
}

LRESULT CLayerTreeCtrl::OnSetFont(WPARAM, LPARAM)
{
    // Stores the font first, because UpdateMetrics reads it back through WM_GETFONT.
    LRESULT result = Default();
    UpdateMetrics(METRICS_FONT | METRICS_SCROLL);
    return result;
}

LRESULT CLayerTreeCtrl::OnHelpHitTest(WPARAM, LPARAM)
{
    // The control's id goes into the help context: id 171 gives 0x500AB.
    return 0x50000 + GetDlgCtrlID();
}

void CLayerTreeCtrl::OnDestroy()
{
    // Drops an unfinished name and destroys the box while its parent window still exists.
    EndRename(FALSE);
    if (m_bScrollTimer)
        KillTimer(TIMER_SCROLL);
    m_bScrollTimer = FALSE;
    m_bDragging = m_bPressed = FALSE;
    Default();
}
