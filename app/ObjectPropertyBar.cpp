#include "ObjectPropertyBar.h"

#include "LayerManagerBar.h"
#include "core/objects/DisplayObject.h"
#include "core/objects/DocumentEvents.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"

#include <afxwait.h>

namespace {

CObjectPropertyBar* g_pBar = NULL;

DocumentListener MakeListener()
{
    DocumentListener l = {};
    l.onObjectSelected = [](CPlotDoc* doc, DisplayObject* object, BOOL selected, BOOL notify) {
        if (g_pBar)
            g_pBar->OnObjectSelectionChanged(doc, object, selected, notify);
    };
    l.onObjectShown = [](CPlotDoc* doc, DisplayObject* object, BOOL visible) {
        if (g_pBar)
            g_pBar->OnObjectVisibilityChanged(doc, object, visible);
    };
    l.onObjectInserted = [](CPlotDoc* doc, DisplayObject* object) {
        if (g_pBar)
            g_pBar->OnObjectInserted(doc, object);
    };
    l.getPropertyRow = [](DisplayList* list, DisplayObject* object) {
        if (g_pBar == NULL || !g_pBar->IsShowingObject(list != NULL ? list->GetDocument() : NULL, object))
            return -1;
        return g_pBar->GetGrid().GetObjectRow(object);
    };
    l.onObjectRemoved = [](CPlotDoc* doc, DisplayObject* object, int row) {
        if (g_pBar && row >= 0)
            g_pBar->OnObjectRemoved(doc, object, row);
    };
    l.detachPropertyBar = [](CPlotDoc* doc) {
        if (g_pBar)
            g_pBar->Detach(doc);
    };
    l.refreshPropertyBar = [](CPlotDoc* doc) {
        if (g_pBar && doc)
            g_pBar->Refresh(doc);
    };
    l.rebuildPropertyBar = [](CPlotDoc* doc) {
        if (g_pBar && doc)
            g_pBar->Rebuild(doc);
    };
    l.onDocumentChanged = [](CPlotDoc* doc) {
        if (g_pBar)
            g_pBar->OnDocumentChanged(doc);
    };
    l.enablePropertyUpdates = [](BOOL enable) {
        if (g_pBar)
            enable ? g_pBar->EnableUpdates() : g_pBar->DisableUpdates();
    };
    l.onPropertyListChanged = [](CPlotDoc* doc, DisplayList* list) {
        if (g_pBar)
            g_pBar->OnListChanged(doc, list);
    };
    l.showPropertyObject = [](CPlotDoc* doc, DisplayObject* object) {
        if (g_pBar)
            g_pBar->ShowObjectRow(doc, object);
    };
    return l;
}

const DocumentListener g_listener = MakeListener();

} // namespace

void InstallObjectPropertyBar(CObjectPropertyBar* bar)
{
    g_pBar = bar;
    if (bar != NULL)
        AddDocumentListener(&g_listener);
    else
        RemoveDocumentListener(&g_listener);
}

BEGIN_MESSAGE_MAP(CObjectPropertyBar, CSizingControlBar)
    ON_WM_CREATE()
    ON_WM_SIZE()
END_MESSAGE_MAP()

CObjectPropertyBar::CObjectPropertyBar() : m_pDocument(NULL), m_bUpdates(TRUE)
{
}

CObjectPropertyBar::~CObjectPropertyBar()
{
    if (g_pBar == this)
        InstallObjectPropertyBar(NULL);
}

int CObjectPropertyBar::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CSizingControlBar::OnCreate(lpcs) == -1)
        return -1;
    if (!m_grid.Create(WS_CHILD, CRect(0, 0, 0, 0), this, IDC_OBJECT_GRID))
        return -1;
    m_grid.SetupColumns();
    return 0;
}

void CObjectPropertyBar::OnSize(UINT, int cx, int cy)
{
    Default();
    if (m_grid.m_hWnd != NULL) {
        m_grid.MoveWindow(2, 2, cx > 4 ? cx - 4 : 0, cy > 4 ? cy - 4 : 0);
        m_grid.Invalidate();
    }
}

BOOL CObjectPropertyBar::IsBarVisible() const
{
    return m_hWnd != NULL && (GetStyle() & WS_VISIBLE) != 0;
}

void CObjectPropertyBar::Show(BOOL show)
{
    CFrameWnd* frame = GetDockingFrame();
    if (frame == NULL || m_hWnd == NULL)
        return;
    if (show && !IsBarVisible()) {
        frame->ShowControlBar(this, TRUE, FALSE);
        if (CPlotDoc* doc = GetManagedPlotDoc()) {
            Refresh(doc);
            m_grid.ShowWindow(SW_SHOW);
        } else {
            m_grid.ShowWindow(SW_HIDE);
        }
    } else if (!show && IsBarVisible()) {
        if (m_pDocument != NULL)
            Detach(m_pDocument);
        frame->ShowControlBar(this, FALSE, FALSE);
    }
}

void CObjectPropertyBar::Refresh(CPlotDoc* doc)
{
    if (!m_bUpdates || !IsBarVisible() || doc == NULL)
        return;
    CWaitCursor wait;
    if (m_pDocument != NULL) {
        m_grid.DeleteAllRows();
        m_grid.SetDisplayList(NULL);
    }
    m_pDocument = doc;
    PlotLayer* layer = doc->m_layers.m_pCurrent;
    m_grid.SetDisplayList(layer != NULL ? layer->GetObjectList() : NULL);
    m_grid.FillFromList();
    if (!m_grid.IsWindowVisible())
        m_grid.ShowWindow(SW_SHOW);
    m_grid.Invalidate();
    m_grid.UpdateWindow();
}

void CObjectPropertyBar::Detach(CPlotDoc* doc)
{
    if (!m_bUpdates || !IsBarVisible() || doc == NULL || doc != m_pDocument)
        return;
    CWaitCursor wait;
    m_grid.DeleteAllRows();
    m_pDocument = NULL;
    m_grid.SetDisplayList(NULL);
}

void CObjectPropertyBar::HideGrid()
{
    if (m_grid.m_hWnd != NULL)
        m_grid.ShowWindow(SW_HIDE);
}

void CObjectPropertyBar::Rebuild(CPlotDoc* doc)
{
    Detach(doc);
    Refresh(doc);
}

BOOL CObjectPropertyBar::IsShowingObject(CPlotDoc* doc, DisplayObject* object) const
{
    return m_bUpdates && object != NULL && !object->IsIDLabel() && m_grid.GetShownList() != NULL &&
           object->GetOwnerList() == m_grid.GetShownList() && doc != NULL && doc == m_pDocument && IsBarVisible();
}

void CObjectPropertyBar::OnObjectChanged(CPlotDoc* doc, DisplayObject* object)
{
    if (IsShowingObject(doc, object))
        m_grid.RedrawObjectRowIfVisible(object);
}

void CObjectPropertyBar::OnObjectInserted(CPlotDoc* doc, DisplayObject* object)
{
    if (IsShowingObject(doc, object))
        m_grid.InsertObjectRow(object);
}

void CObjectPropertyBar::OnObjectRemoved(CPlotDoc* doc, DisplayObject* object, int row)
{
    if (IsShowingObject(doc, object))
        m_grid.RemoveObjectRow(row);
}

void CObjectPropertyBar::OnObjectSelectionChanged(CPlotDoc* doc, DisplayObject* object, BOOL select,
                                                  BOOL ensureVisible)
{
    if (IsShowingObject(doc, object))
        m_grid.SelectObjectRow(object, select, ensureVisible);
}

void CObjectPropertyBar::OnObjectVisibilityChanged(CPlotDoc* doc, DisplayObject* object, BOOL)
{
    if (IsShowingObject(doc, object))
        m_grid.RedrawObjectRow(object);
}

void CObjectPropertyBar::ShowObjectRow(CPlotDoc* doc, DisplayObject* object)
{
    if (IsShowingObject(doc, object))
        m_grid.EnsureObjectVisible(object);
}

void CObjectPropertyBar::OnListChanged(CPlotDoc* doc, DisplayList* list)
{
    if (m_bUpdates && IsBarVisible() && doc != NULL && doc == m_pDocument && list != NULL &&
        list == m_grid.GetShownList())
        m_grid.SyncSelection();
}

void CObjectPropertyBar::OnDocumentChanged(CPlotDoc* doc)
{
    if (m_bUpdates && IsBarVisible() && doc != NULL && doc == m_pDocument)
        m_grid.RedrawGrid();
}
