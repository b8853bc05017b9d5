// The move/size-all-layers tool: handles around the map extent, the drag of the select tool
// applied to every layer and to the page position of the world rectangle.
#include "MoveAllLayersTool.h"
#include "CurrentDocGuard.h"
#include "PlotView.h"
#include "PlotViewShell.h"
#include "Ruler.h"
#include "handle.h"
#include "select.h"
#include "afxwait.h"
#include "core/geom/GeomMatrix.h"
#include "core/geom/GeomRect.h"
#include "core/services/AppSettings.h"
#include "core/services/HandleGuard.h"
#include "core/services/error.h"
#include "core/services/utility.h"
#include "document/CurrentDoc.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/LayerUndo.h"
#include "document/PlotDoc.h"
#include "document/Projection.h"
#include "document/UndoEntries.h"
#include "document/WorldFit.h"
#include "document/undo.h"
#include <algorithm>
#include <cstdlib>

namespace {

// Moves or resizes the whole map with one press. The tool's constructor clears the current layer's
// selection and puts handles around the map extent; mouse moves then record the handle under the
// cursor in the shared hit-handle state. The press reads that state in TrackMoveSizeAllLayers,
// which runs its own message loop, drags an outline and hands the old and new rectangles to
// MoveSizeAllLayers. The handles are the same ones ordinary selection uses, so they are recomputed
// before the tool removes itself.
const UINT IDS_RESIZE_LEGENDS = 7393;
const UINT IDS_RESIZE_SCALE_BARS = 7394;
const UINT IDS_ENTIRE_MAP = 7395;
const UINT IDS_WARNING = 7392;
const UINT IDC_MOVE_MAP = 206;
// Device pixels on either axis: a shake of (2, 2) is still a click, while (3, 0) starts the drag.
const int DRAG_THRESHOLD = 3;

const PlotViewShell& Shell()
{
    return GetPlotViewShell();
}

HCURSOR Arrow()
{
    return ::LoadCursorA(NULL, (LPCSTR)IDC_ARROW);
}

// Dragging a handle past the opposite edge swaps the edges, so {50, 0, 10, 20} becomes {10, 0, 50,
// 20}; the map is resized without being mirrored.
RECT Normalised(const RECT& r)
{
    return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
            std::max(r.top, r.bottom)};
}

BOOL AskYesNo(HWND owner, UINT textId)
{
    CString text = LoadStringStatic(textId);
    return AfxPromptMessageBox(owner, text, LoadStringStatic(IDS_WARNING), MB_YESNO | MB_ICONQUESTION, 0) == IDYES;
}

// The point comes by value, so converting and snapping it here leaves the caller's device
// coordinates alone.
void ShowPosition(CPlotView* view, POINT device)
{
    view->ClientDPtoLP(&device, 1);
    SnapToRuler(&device);
    if (Shell().showCursorPosition)
        Shell().showCursorPosition(device.x, device.y);
    if (view->m_bRulersVisible)
        MoveRulerMarks(device.x, device.y);
}

void RecomputeMapExtent(CPlotDoc* doc)
{
    doc->ComputeExtent(FALSE, FALSE, TRUE, TRUE, TRUE, FALSE, FALSE);
}

} // namespace

CMoveAllLayersTool::CMoveAllLayersTool() : CTool(ID_MOVE_SIZE_ALL_LAYERS)
{
    m_hCursor = Arrow();
    CPlotDoc* doc = GetCurrentPlotDoc();
    PlotLayer* layer = doc ? doc->m_layers.m_pCurrent : NULL;
    // Checked before the selection is touched, so a failed start leaves it as it was.
    if (!layer)
        THROW_ERROR(5000);
    DisplayList* list = layer->GetObjectList();
    ShowSelectionHandles(FALSE);
    list->DeselectAll(TRUE);
    ComputeSelectionHandles();
    ShowSelectionHandles(TRUE);
    RecomputeMapExtent(doc);
    if (Shell().showExtent)
        Shell().showExtent(&doc->m_mapSettings.extent);
    // Has to follow RecomputeMapExtent, since the handles are laid around the extent it refreshes.
    ComputeHandlesAroundRect(&doc->m_mapSettings.extent);
    DrawSelectionHandles(NULL);
    if (Shell().setPaneText)
        Shell().setPaneText(0, LoadStringStatic(IDS_ENTIRE_MAP));
    LoadHandleCursors();
}

void CMoveAllLayersTool::OnKeyDown(CPlotView*, UINT, UINT, UINT) {}

void CMoveAllLayersTool::OnMouseMove(CPlotView* view, UINT, POINT* point)
{
    if (Shell().getActiveView == NULL || Shell().getActiveView() != view)
        return;
    // The press does no hit test of its own: the handle stored here by the last move is the one it
    // grabs.
    SetHitHandle(HitTestSelectionHandle(point->x, point->y));
    HCURSOR cursor = GetHitHandle() >= 0 ? GetHandleCursor(GetHitHandle()) : Arrow();
    CPlotDoc* doc = view->GetDocument();
    if (doc->m_hCursor != cursor)
        doc->SetCursor(cursor);
}

void CMoveAllLayersTool::OnLButtonDown(CPlotView* view, UINT, POINT* point)
{
    CPlotDoc* doc = view->GetDocument();
    const RECT extent = doc->m_mapSettings.extent;
    if (TrackMoveSizeAllLayers(view->m_hWnd, point->x, point->y, &extent)) {
        RecomputeMapExtent(doc);
        if (Shell().showSelection)
            Shell().showSelection();
        InvalidateDocRect(NULL, NULL);
        doc->SetModifiedFlag(TRUE);
    }
    ComputeSelectionHandles();
    PopAndDeleteSelf();
}

BOOL CMoveAllLayersTool::AllowCommand(CPlotView*, UINT commandId)
{
    if (commandId == ID_MOVE_SIZE_ALL_LAYERS)
        return FALSE;
    // Drawn again while the positions are still those of the map's handles;
    // ComputeSelectionHandles then replaces them with the selection's.
    DrawSelectionHandles(NULL);
    ComputeSelectionHandles();
    PopAndDeleteSelf();
    return TRUE;
}

BOOL BeginMoveSizeAllLayers()
{
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    if (!doc)
        return FALSE;
    doc->PushTool(new CMoveAllLayersTool);
    return TRUE;
}

BOOL TrackMoveSizeAllLayers(HWND window, int x, int y, const RECT* mapExtent)
{
    // A handle without a permanent CWnd and a window of another class both give NULL here and end
    // in the throw below.
    CPlotView* view = dynamic_cast<CPlotView*>(CWnd::FromHandlePermanent(window));
    CPlotDoc* doc = GetCurrentPlotDoc();
    if (!view || !doc || !doc->m_layers.m_pCurrent)
        THROW_ERROR(5000);
    CCurrentDocGuard guard(doc, view);
    PlotLayer* layer = doc->m_layers.m_pCurrent;
    ::SetCapture(window);
    // The press point in logical units, to be compared with the extent, which is logical too.
    POINT reference = {x, y};
    view->ClientDPtoLP(&reference, 1);
    const RECT extent = *mapExtent;

    int hitKind = HIT_NONE;
    BOOL dragging = FALSE, outlineShown = FALSE, apply = FALSE;
    RECT feedback = extent;
    POINT last = {x, y};
    MSG msg;
    while (NextDragMove(window, TRUE, &msg, &apply)) {
        // With the mouse captured the position can be left of or above the window, so the words
        // are read as signed: 0xFFFB is -5, not 65531.
        POINT device = {(short)LOWORD(msg.lParam), (short)HIWORD(msg.lParam)};
        last = device;
        ShowPosition(view, device);
        if (!dragging) {
            if (std::abs(device.x - x) < DRAG_THRESHOLD && std::abs(device.y - y) < DRAG_THRESHOLD)
                continue;
            hitKind = GetHitHandle();
            // Without a handle, a press inside the extent, edges included, becomes a move. A press
            // outside keeps HIT_NONE, so the loop runs on to the release without ever dragging.
            if (hitKind == HIT_NONE && reference.x >= extent.left && reference.x <= extent.right &&
                reference.y >= extent.top && reference.y <= extent.bottom) {
                hitKind = HIT_MOVE;
                doc->SetCursor(::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDC_MOVE_MAP)));
            }
            if (hitKind == HIT_NONE)
                continue;
            // The handles are drawn once more before the count is zeroed, as afterwards there
            // would be none left to draw. The outline starts on the unchanged extent and follows
            // the mouse from the next message on.
            DrawSelectionHandles(NULL);
            view->m_handles.nCount = 0;
            feedback = extent;
            DrawXorOutline(view, &feedback);
            outlineShown = TRUE;
            dragging = TRUE;
            continue;
        }
        TrackDragOutline(view, device, reference, extent, hitKind, &feedback, &outlineShown);
    }

    ::ReleaseCapture();
    BOOL result = FALSE;
    if (!dragging) {
        DrawSelectionHandles(NULL);
        view->m_handles.nCount = 0;
    } else {
        // Drawing the same XOR outline a second time erases it; this must come before feedback or
        // the map changes.
        if (outlineShown)
            DrawXorOutline(view, &feedback);
        if (apply) {
            BOOL legends = TRUE, scaleBars = TRUE;
            // Only a resize by handles 0 to 7 asks about legends and scale bars, and only when the
            // current layer has them.
            if (hitKind >= 0 && hitKind < 8) {
                if (layer->m_pLegend && !AskYesNo(window, IDS_RESIZE_LEGENDS))
                    legends = FALSE;
                if (layer->GetObjectList()->HasScaleBar() && !AskYesNo(window, IDS_RESIZE_SCALE_BARS))
                    scaleBars = FALSE;
            }
            MoveSizeAllLayers(&extent, &feedback, legends, scaleBars);
            result = TRUE;
            doc->SetCursor(Arrow());
        }
    }
    ShowPosition(view, last);
    return result;
}

void MoveSizeAllLayers(const RECT* fromRect, const RECT* toRect, BOOL legends, BOOL scaleBars)
{
    const RECT from = Normalised(*fromRect), to = Normalised(*toRect);
    // Equal rectangles leave nothing to do, and a source without width or height gives no scale to
    // map by. Returning here also avoids an empty undo step.
    if (::EqualRect(&from, &to) || from.right == from.left || from.bottom == from.top || to.right == to.left ||
        to.bottom == to.top)
        return;
    CPlotDoc* doc = GetCurrentPlotDoc();
    if (!doc)
        THROW_ERROR(5000);
    CWaitCursor wait;
    CUndoScope undo(IDS_UNDO_TRANSFORM);
    // Saved before the fit below changes the settings; each layer's bounds are likewise saved
    // before its objects are mapped.
    UndoSaveMapSettings(doc);
    for (POSITION pos = doc->m_layers.GetHeadPosition(); pos;) {
        PlotLayer* layer = doc->m_layers.GetNextLayer(pos);
        UndoSaveBytes(&layer->m_rcBounds, sizeof layer->m_rcBounds);
        layer->GetObjectList()->MapObjectsToRect(layer, &from, &to, TRUE, FALSE, legends, scaleBars);
    }
    MapSettings& ms = doc->m_mapSettings;
    GMAT2 m;
    // The page reference goes through the same mapping as the objects: from {0, 0, 100, 100} to
    // {0, 0, 200, 100}, a reference spanning x 10 to 60 comes to span 20 to 120. Fitting the
    // unchanged world rectangle to it keeps map coordinates on their objects.
    GetRectToRectTransform(GRECT(from), GRECT(to), &m);
    tagGPOINT corners[2] = {{ms.pageRef.left, ms.pageRef.top}, {ms.pageRef.right, ms.pageRef.bottom}};
    m.TransformPoints(corners, corners, 2);
    const tagGRECT pageRef = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    const tagGRECT world = ms.world;
    FitWorldRectToPage(&world, &pageRef, NULL, NULL, ms.projection.m_params.type == PROJ_TYPE_LATLON, TRUE);
    undo.End(TRUE);
    // Covers the old place, to be cleared, and the new one, to be drawn.
    RECT dirty;
    ::UnionRect(&dirty, &from, &to);
    InvalidateDocRect(NULL, &dirty);
}
