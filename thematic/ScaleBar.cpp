#include "ScaleBar.h"
#include "document/CurrentDoc.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include "document/Scalebar.h"
#include "document/undo.h"
#include "core/services/utility.h"
#include "view/CurrentDocGuard.h"
#include "view/PastePlacement.h"
#include <memory>

namespace {

// The bar is not in the document yet: its set-up is not an undo step of its own.
struct UndoPause {
    UndoPause() { SuspendUndo(); }
    ~UndoPause() { ResumeUndo(); }
};

} // namespace

BOOL InsertScaleBar()
{
    CPlotDoc* doc = GetCurrentPlotDoc();
    PlotLayer* layer = doc->m_layers.m_pCurrent;
    if (!layer)
        return FALSE;
    std::unique_ptr<DL_Scale> bar(new DL_Scale);
    {
        UndoPause pause;
        bar->LoadDefaults();
        if (!bar->Edit())
            return FALSE;
    }
    CView* view = GetCurrentPlotView(TRUE);
    const RECT bounds = bar->m_rect;
    RECT placed;
    // Until AddScaleBar the position's x is the bar's centre; a cancelled placement keeps it.
    if (view && TrackPastePlacement(view->m_hWnd, bounds.right - bounds.left, bounds.bottom - bounds.top, &placed)) {
        bar->m_position.x = MidpointInt(placed.left, placed.right);
        bar->m_position.y += placed.top - bounds.top;
    }
    AddScaleBar(layer->GetObjectList(), bar.release());
    return TRUE;
}
