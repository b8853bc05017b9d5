// The Object Data Manager bar and the document notifications it follows.
#include "ObjectDataBar.h"

#include "core/objects/DisplayObject.h"
#include "core/objects/DocumentEvents.h"
#include "document/CurrentDoc.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"

namespace {

// Keeps a docked list in step with the one document the bar shows. Callbacks in a listener table
// reach the single installed bar through g_pBar, so nothing arrives before InstallObjectDataBar
// has run. The selection, list, layer and worksheet handlers first ask Shows, which needs a
// visible bar and the same document. AttachDocument works only on a visible bar; hiding it or
// detaching empties the list and forgets the document.
CObjectDataBar* g_pBar = NULL;

// Objects that carry worksheet rows: not texts or ID labels, and in a layer's or a legend's list.
BOOL CarriesRow(DisplayObject* object)
{
    if (!object || object->IsTextOrIDLabel())
        return FALSE;
    DisplayList* list = object->GetOwnerList();
    // A list without a layer does not count by itself; the object then needs a legend.
    return (list && list->GetLayer()) || object->GetOwningLegend();
}

DocumentListener MakeListener()
{
    // The empty braces zero the callbacks not set below. The lambdas capture nothing and read
    // g_pBar when called, so the bar can change while the table stays as it is.
    DocumentListener l = {};
    l.onDataSelection = [](CPlotDoc* doc, DisplayObject* object, BOOL selected) {
        if (g_pBar)
            g_pBar->OnSelectionChanged(doc, object, selected);
    };
    // Asks for no visible bar: the list must let go of the object in any case.
    l.onObjectLeftData = [](CPlotDoc* doc, DisplayObject* object) {
        if (g_pBar && g_pBar->GetShownDocument() == doc && g_pBar->GetList().GetShownObject() == object)
            g_pBar->GetList().Clear();
    };
    l.setDataBarRedraw = [](BOOL redraw) {
        if (g_pBar)
            g_pBar->SetListRedraw(redraw);
    };
    l.onDataLayerChanged = [](CPlotDoc* doc) {
        // A NULL document has to stop here, before its layers are read.
        if (g_pBar && doc)
            g_pBar->OnLayerChanged(doc, doc->m_layers.m_pCurrent);
    };
    l.onDataListChanged = [](CPlotDoc* doc, DisplayObject* object) {
        if (g_pBar)
            g_pBar->OnListChanged(doc, object);
    };
    // A list going away takes its objects with it.
    l.detachPropertyBar = [](CPlotDoc* doc) {
        if (g_pBar && g_pBar->GetShownDocument() == doc)
            g_pBar->GetList().Clear();
    };
    return l;
}

// Adding and removing pass this one address, so it has to outlive the registration.
const DocumentListener g_listener = MakeListener();

} // namespace

BEGIN_MESSAGE_MAP(CObjectDataBar, CSizingControlBar)
    ON_WM_CREATE()
    ON_WM_SIZE()
END_MESSAGE_MAP()

CObjectDataBar::CObjectDataBar() : m_pDocument(NULL)
{
}

CObjectDataBar::~CObjectDataBar()
{
    // Only the installed bar stops the notifications; destroying another leaves them running.
    if (g_pBar == this)
        InstallObjectDataBar(NULL);
}

int CObjectDataBar::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CSizingControlBar::OnCreate(lpcs) == -1)
        return -1;
    // Made empty and without WS_VISIBLE: OnSize gives it its place, ShowBar or AttachDocument
    // shows it. Returning -1 makes the creation of the bar fail.
    if (!m_list.Create(WS_CHILD | LVS_REPORT | LVS_EDITLABELS, CRect(0, 0, 0, 0), this, IDC_OBJECT_DATA_LIST))
        return -1;
    m_list.InitColumns();
    return 0;
}

void CObjectDataBar::OnSize(UINT nType, int cx, int cy)
{
    CSizingControlBar::OnSize(nType, cx, cy);
    // A size message may come before OnCreate has made the list.
    if (m_list.m_hWnd == NULL)
        return;
    // Leaves a margin of 2 on each side: a 200 by 100 bar gives a 196 by 96 list.
    m_list.MoveWindow(2, 2, cx - 4, cy - 4, FALSE);
    m_list.Invalidate();
}

BOOL CObjectDataBar::IsBarVisible() const
{
    // IsWindowVisible also looks at the parents, so a bar in a hidden frame counts as hidden.
    return m_hWnd != NULL && IsWindowVisible();
}

BOOL CObjectDataBar::Shows(CPlotDoc* doc) const
{
    // The NULL test matters: with nothing shown m_pDocument is NULL too and would match.
    return IsBarVisible() && doc != NULL && doc == m_pDocument;
}

void CObjectDataBar::ShowBar(BOOL show)
{
    CFrameWnd* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    if (!frame || m_hWnd == NULL)
        return;
    if (show && !IsBarVisible()) {
        // Shown at once, not delayed, since AttachDocument returns early while the bar is hidden.
        frame->ShowControlBar(this, TRUE, FALSE);
        CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
        if (doc) {
            AttachDocument(doc, doc->m_layers.m_pCurrent);
            m_list.ShowWindow(SW_SHOW);
        } else {
            m_list.ShowWindow(SW_HIDE);
        }
    } else if (!show && IsBarVisible()) {
        frame->ShowControlBar(this, FALSE, FALSE);
        if (m_pDocument) {
            // Hidden now: the detach is done here.
            m_list.Clear();
            m_list.SetLayer(NULL);
            m_pDocument = NULL;
        }
    }
}

void CObjectDataBar::AttachDocument(CPlotDoc* doc, PlotLayer* layer)
{
    if (!IsBarVisible())
        return;
    if (m_pDocument) {
        m_list.Clear();
        m_list.SetLayer(NULL);
    }
    m_list.Clear();
    m_pDocument = doc;
    m_list.SetLayer(layer);
    if (doc && !m_list.IsWindowVisible())
        m_list.ShowWindow(SW_SHOW);
    m_list.Invalidate();
    m_list.UpdateWindow();
}

void CObjectDataBar::DetachDocument(CPlotDoc* doc)
{
    // Another document going away leaves the shown one alone.
    if (doc == NULL || doc != m_pDocument)
        return;
    m_list.Clear();
    m_list.SetLayer(NULL);
    m_pDocument = NULL;
}

void CObjectDataBar::OnSelectionChanged(CPlotDoc* doc, DisplayObject* object, BOOL selected)
{
    if (Shows(doc) && CarriesRow(object))
        m_list.ShowObject(object, selected);
}

// The list may have lost the shown object; one object still selected is shown again.
void CObjectDataBar::OnListChanged(CPlotDoc* doc, DisplayObject*)
{
    if (Shows(doc))
        m_list.ShowSingleSelected();
}

void CObjectDataBar::OnLayerChanged(CPlotDoc* doc, PlotLayer* layer)
{
    if (Shows(doc))
        m_list.SetLayer(layer);
}

void CObjectDataBar::OnWorksheetChanged(CPlotDoc* doc, CWksDoc* worksheet, BOOL closing)
{
    if (Shows(doc))
        m_list.OnWorksheetChanged(worksheet, closing);
}

void CObjectDataBar::SetListRedraw(BOOL redraw)
{
    if (m_list.m_hWnd == NULL)
        return;
    m_list.SendMessage(WM_SETREDRAW, redraw);
    // Turning redraw on paints nothing by itself, so what changed meanwhile is invalidated here.
    if (redraw)
        m_list.Invalidate();
}

void InstallObjectDataBar(CObjectDataBar* bar)
{
    g_pBar = bar;
    if (bar)
        AddDocumentListener(&g_listener);
    else
        RemoveDocumentListener(&g_listener);
}

void TellObjectDataBarWorksheetChanged(CWksDoc* worksheet, BOOL closing)
{
    // Passes the bar's own document, so Shows comes down to a visible bar with a document.
    if (g_pBar)
        g_pBar->OnWorksheetChanged(g_pBar->GetShownDocument(), worksheet, closing);
}

CObjectDataBar* GetObjectDataBar()
{
    return g_pBar;
}
