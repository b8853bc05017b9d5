// Pins a map document and view as current for its lifetime; guards nest and restore the
// previous values. A non-null document must be a CPlotDoc and a non-null view a CPlotView
// (else an internal error, thrown, with nothing changed). The document library's current
// document is the innermost CPlotDocPin's, else the guarded one.
#pragma once

#include <afxwin.h>

class CPlotDoc;

class CCurrentDocGuard
{
public:
    CCurrentDocGuard(CDocument* doc, CView* view);
    ~CCurrentDocGuard();

private:
    CPlotDoc* m_pPreviousDoc;
    CView* m_pPreviousView;

    CCurrentDocGuard(const CCurrentDocGuard&) = delete;
    CCurrentDocGuard& operator=(const CCurrentDocGuard&) = delete;
};

// TRUE for a map view (a CPlotView).
BOOL IsPlotView(const CObject* view);

// The guarded document, else the guarded view's; NULL when neither is guarded.
CPlotDoc* GetGuardedPlotDoc();
// The guarded view; else (a document guarded) the main frame's active view when it shows the
// document, else the document's first view.
CView* GetCurrentPlotView(BOOL allowNone);
