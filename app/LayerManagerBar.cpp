/*
 * Connects the layer tree to a document and to the layer notifications. SetDocument is the one
 * place where the shown document and the tree's list change, so the two stay in step.
 * Notifications reach the tree through the installed bar, and only for the document it shows.
 */
#include "LayerManagerBar.h"

#include "Map.h"
#include "core/objects/DocumentEvents.h"
#include "document/CurrentDoc.h"
#include "document/PlotDoc.h"
#include "view/CurrentDocGuard.h"

namespace {

CLayerManagerBar* g_pBar = NULL;

DocumentListener MakeListener()
{
    DocumentListener l = {};
    l.onLayerDisplaysChanged = [](CPlotDoc* doc) {
        // Changes of other documents are skipped, as the tree holds none of their layers.
        if (g_pBar != NULL && doc != NULL && doc == g_pBar->GetShownDocument())
            g_pBar->GetTree().OnLayersChanged();
    };
    return l;
}

const DocumentListener g_listener = MakeListener();

} // namespace

void InstallLayerManagerBar(CLayerManagerBar* bar)
{
    g_pBar = bar;
    if (bar != NULL)
        AddDocumentListener(&g_listener);
    else
        RemoveDocumentListener(&g_listener);
}

CPlotDoc* GetManagedPlotDoc()
{
    if (CPlotDoc* doc = GetCurrentPlotDoc(TRUE))
        return doc;
    CMapApp* app = GetMapApp();
    CView* view = app != NULL && app->GetActiveViewKind() == ACTIVE_VIEW_MAP ? app->GetActiveView() : NULL;
    return view != NULL && IsPlotView(view) ? dynamic_cast<CPlotDoc*>(view->GetDocument()) : NULL;
}

BEGIN_MESSAGE_MAP(CLayerManagerBar, CSizingControlBar)
    ON_WM_CREATE()
    ON_WM_SIZE()
END_MESSAGE_MAP()

CLayerManagerBar::CLayerManagerBar() : m_pDocument(NULL)
{
}

// Takes the listener away only when this bar is the installed one, so that a later bar keeps its
// notifications.
CLayerManagerBar::~CLayerManagerBar()
{
    if (g_pBar == this)
        InstallLayerManagerBar(NULL);
}

int CLayerManagerBar::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CSizingControlBar::OnCreate(lpcs) == -1)
        return -1;
    if (!m_tree.Create(WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME, WS_CHILD | WS_BORDER, CRect(0, 0, 0, 0), this,
                       IDC_LAYER_TREE))
        return -1;
    // If no icon title font can be made, the tree falls back to the default GUI font.
    LOGFONTA lf = {};
    if (::SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof lf, &lf, 0) && m_font.CreateFontIndirect(&lf))
        m_tree.SetFont((HFONT)m_font);
    return 0;
}

void CLayerManagerBar::OnSize(UINT, int cx, int cy)
{
    Default();
    // Leaves 2 pixels free on each side; a bar of 4 pixels or less gives a size of 0, not a
    // negative one.
    if (m_tree.m_hWnd != NULL)
        m_tree.MoveWindow(2, 2, cx > 4 ? cx - 4 : 0, cy > 4 ? cy - 4 : 0);
}

BOOL CLayerManagerBar::IsBarVisible() const
{
    return m_hWnd != NULL && (GetStyle() & WS_VISIBLE) != 0;
}

void CLayerManagerBar::ShowBar(BOOL show)
{
    CFrameWnd* frame = GetDockingFrame();
    if (frame == NULL || m_hWnd == NULL)
        return;
    if (show && !IsBarVisible()) {
        frame->ShowControlBar(this, TRUE, FALSE);
        CPlotDoc* doc = GetManagedPlotDoc();
        // Comes after the bar is shown, because SetDocument shows the tree only in a visible bar.
        SetDocument(doc);
        m_tree.ShowWindow(doc != NULL ? SW_SHOW : SW_HIDE);
    } else if (!show && IsBarVisible()) {
        frame->ShowControlBar(this, FALSE, FALSE);
        // A hidden bar holds no document, so notifications pass it by and showing it again looks
        // up the document anew.
        SetDocument(NULL);
    }
}

void CLayerManagerBar::SetDocument(CPlotDoc* doc)
{
    m_pDocument = doc;
    m_tree.SetLayerList(doc != NULL ? &doc->m_layers : NULL);
    // The tree is created hidden, and also stays hidden when the bar opens without a document; the
    // first document brings it up.
    if (doc != NULL && m_tree.m_hWnd != NULL && IsBarVisible() && !m_tree.IsWindowVisible())
        m_tree.ShowWindow(SW_SHOW);
}

void CLayerManagerBar::ClearDocument(CPlotDoc* doc)
{
    // Must run before the document is destroyed, since the tree points into its layer list.
    if (doc != NULL && doc == m_pDocument)
        SetDocument(NULL);
}
