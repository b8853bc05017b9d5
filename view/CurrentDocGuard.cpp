// The guarded map document and view, and the current view they give.
#include "CurrentDocGuard.h"

#include "document/CurrentDoc.h"
#include "document/PlotDoc.h"
#include "PlotView.h"
#include "PlotViewShell.h"
#include "core/services/error.h"

namespace {

// The innermost guard's document and view. Guards save the previous pair and put it back, so they
// nest and must end in reverse order.
CPlotDoc* s_guardedDoc;
CView* s_guardedView;

CPlotDoc* GuardedDocProvider()
{
    return GetGuardedPlotDoc();
}

// Outside every document pin the document library asks for the guarded document.
const bool s_providerSet = (SetCurrentPlotDocProvider(&GuardedDocProvider), true);

} // namespace

BOOL IsPlotView(const CObject* view)
{
    return view != NULL && view->IsKindOf(RUNTIME_CLASS(CPlotView));
}

CCurrentDocGuard::CCurrentDocGuard(CDocument* doc, CView* view)
{
    // Checked before anything is stored: when a constructor throws, its destructor does not run,
    // so a changed pair would not be restored.
    if ((doc != NULL && !doc->IsKindOf(RUNTIME_CLASS(CPlotDoc))) || (view != NULL && !IsPlotView(view)))
        THROW_ERROR(-1);
    m_pPreviousDoc = s_guardedDoc;
    m_pPreviousView = s_guardedView;
    s_guardedDoc = static_cast<CPlotDoc*>(doc);
    s_guardedView = view;
}

CCurrentDocGuard::~CCurrentDocGuard()
{
    s_guardedDoc = m_pPreviousDoc;
    s_guardedView = m_pPreviousView;
}

CPlotDoc* GetGuardedPlotDoc()
{
    // The guarded document wins over the guarded view's; the view is asked just when no document
    // was given.
    if (s_guardedDoc != NULL)
        return s_guardedDoc;
    if (s_guardedView == NULL)
        return NULL;
    CDocument* doc = s_guardedView->GetDocument();
    if (doc == NULL || !doc->IsKindOf(RUNTIME_CLASS(CPlotDoc)))
        THROW_ERROR(-1);
    return static_cast<CPlotDoc*>(doc);
}

CView* GetCurrentPlotView(BOOL allowNone)
{
    if (s_guardedView != NULL)
        return s_guardedView;
    if (s_guardedDoc == NULL) {
        if (allowNone)
            return NULL;
        THROW_ERROR(-1);
    }
    const PlotViewShell& shell = GetPlotViewShell();
    CView* active = shell.getFrameActiveView ? shell.getFrameActiveView() : NULL;
    // The active view counts only if it shows the guarded document; otherwise that document's
    // first view is used. A document without views gives NULL, even when allowNone is FALSE.
    if (active != NULL && active->GetDocument() == s_guardedDoc)
        return active;
    POSITION pos = s_guardedDoc->GetFirstViewPosition();
    return pos != NULL ? s_guardedDoc->GetNextView(pos) : NULL;
}
