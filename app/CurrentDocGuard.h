// Pins a map document and view as current for its lifetime; guards nest and restore the
// previous values. A non-null document must be a CPlotDoc and a non-null view a CPlotView
// (else an internal error, thrown, with nothing changed).
#pragma once

#include <afxwin.h>

class CCurrentDocGuard
{
public:
    CCurrentDocGuard(CDocument* doc, CView* view);
    ~CCurrentDocGuard();

private:
    CDocument* m_pPreviousDoc;
    CView* m_pPreviousView;

    CCurrentDocGuard(const CCurrentDocGuard&) = delete;
    CCurrentDocGuard& operator=(const CCurrentDocGuard&) = delete;
};

// TRUE for a map view (an object of the class "CPlotView").
BOOL IsPlotView(const CObject* view);
