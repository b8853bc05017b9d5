/*
 * Swaps the application's current document and view on construction and puts the saved pair back
 * on destruction. Both arguments are checked before the first assignment, because a constructor
 * that throws gets no destructor call to undo it.
 */
#include "CurrentDocGuard.h"

#include "Map.h"
#include "document/PlotDoc.h"
#include "core/services/error.h"

// The lookup runs once, and its result, even NULL, serves all later calls.
BOOL IsPlotView(const CObject* view)
{
    // The map view class is looked up by name: the shell does not depend on its header.
    static const CRuntimeClass* plotView = CRuntimeClass::FromName("CPlotView");
    return view != NULL && plotView != NULL && view->IsKindOf(plotView);
}

CCurrentDocGuard::CCurrentDocGuard(CDocument* doc, CView* view)
{
    CMapApp* app = GetMapApp();
    if (app == NULL || (doc != NULL && !doc->IsKindOf(RUNTIME_CLASS(CPlotDoc))) || (view != NULL && !IsPlotView(view)))
        THROW_ERROR(-1);
    m_pPreviousDoc = app->m_pCurrentDoc;
    m_pPreviousView = app->m_pCurrentView;
    app->m_pCurrentDoc = static_cast<CPlotDoc*>(doc);
    app->m_pCurrentView = view;
}

CCurrentDocGuard::~CCurrentDocGuard()
{
    CMapApp* app = GetMapApp();
    app->m_pCurrentDoc = static_cast<CPlotDoc*>(m_pPreviousDoc);
    app->m_pCurrentView = m_pPreviousView;
}
