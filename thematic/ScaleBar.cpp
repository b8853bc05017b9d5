#include "ScaleBar.h"
#include "document/CurrentDoc.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include "document/Scalebar.h"
#include "document/undo.h"
#include "core/services/utility.h"
#include "view/CurrentDocGuard.h"
#include "view/PastePlacement.h"
#include "view/PlotView.h"
#include <algorithm>
#include <memory>

namespace {

const UINT IDS_PLACE_SCALE_BAR = 7422;

// The bar is not in the document yet: its set-up is not an undo step of its own.
struct UndoPause {
    UndoPause() { SuspendUndo(); }
    ~UndoPause() { ResumeUndo(); }
};

// A bar placed by the user or below the map may stand off the page, which is what prints: it is
// moved onto it.
void KeepOnPage(CPlotDoc* doc, DL_Scale* bar)
{
    const RECT& sheet = doc->m_rcPage;
    const RECT page = {std::min(sheet.left, sheet.right), std::min(sheet.top, sheet.bottom),
                       std::max(sheet.left, sheet.right), std::max(sheet.top, sheet.bottom)};
    const RECT r = bar->m_rect;
    LONG dx = 0, dy = 0;
    if (r.right > page.right)
        dx = page.right - r.right;
    if (r.left + dx < page.left)
        dx = page.left - r.left;
    if (r.bottom > page.bottom)
        dy = page.bottom - r.bottom;
    if (r.top + dy < page.top)
        dy = page.top - r.top;
    if (dx == 0 && dy == 0)
        return;
    InvalidateDocRect(NULL, &r);
    bar->m_position.x += dx;
    bar->m_position.y += dy;
    bar->Layout();
    InvalidateDocRect(NULL, &bar->m_rect);
}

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
    if (view && TrackPastePlacement(view->m_hWnd, bounds.right - bounds.left, bounds.bottom - bounds.top, &placed,
                                    IDS_PLACE_SCALE_BAR)) {
        bar->m_position.x = MidpointInt(placed.left, placed.right);
        bar->m_position.y += placed.top - bounds.top;
    }
    KeepOnPage(doc, AddScaleBar(layer->GetObjectList(), bar.release()));
    return TRUE;
}
