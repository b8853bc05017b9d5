// The drawing pass the chart themes share.
#include "ThemeDraw.h"

#include <memory>

#include "core/geom/GeomRect.h"
#include "core/objects/DisplayObject.h"
#include "core/objects/ViewRequests.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "libs/dozizur2/GDC.h"
#include "libs/dozizur2/ImaTypes.h"

namespace {

// Draws a layer in two passes, boundaries first and then one chart per thematic target with the ID
// labels among them in list order. The charts are drawn from a private copy of the layer's theme,
// and without one the objects are drawn plainly. The small tests before it tell the theme kinds
// when to stop and what a given context takes.
const int kExportContext = 5;
const int kNoThematicSymbols = 10014;

} // namespace

BOOL ThemeDrawingStopped(CGDC* dc)
{
    const ViewRequests& requests = GetViewRequests();
    return requests.shouldAbortDrawing && requests.shouldAbortDrawing(dc);
}

BOOL ThemeSymbolsLeftOut(CGDC* dc)
{
    // The capability is asked only of an export context.
    return dc->GetGDCType() == kExportContext && dc->GetOutputCaps(kNoThematicSymbols);
}

BOOL ThemeDrawsPixelsOnly(CGDC* dc)
{
    const int type = dc->GetGDCType();
    return type == IMA_GDC_WINDOW || type == IMA_GDC_MEMORY;
}

BOOL DrawChartTheme(CGDC* dc, PlotLayer* layer, const RECT* clip, BOOL selectedOnly, BOOL hasRecord,
                    const std::function<void(DisplayObject* object, const ThematicBlock* copy)>& drawChart,
                    const std::function<BOOL(const ThematicBlock* copy)>& prepare)
{
    DisplayList* list = layer->GetObjectList();
    std::unique_ptr<ThematicBlock> copy;
    if (hasRecord) {
        // When memory runs out the copy stays empty, and the plain drawing below takes over.
        try {
            copy.reset(layer->m_pThematic->Duplicate());
        } catch (CMemoryException* e) {
            e->Delete();
        }
    }
    if (!copy)
        return DisplayList::DrawObjects(dc, list, clip, selectedOnly, FALSE);
    // FALSE here ends the pass before prepare and the charts.
    if (!DisplayList::DrawObjects(dc, list, clip, selectedOnly, TRUE))
        return TRUE;
    if (prepare && !prepare(copy.get()))
        return TRUE;
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        DisplayObject* object = list->GetNextObject(pos);
        if (!selectedOnly || object->IsSelected()) {
            // Only the labels are tested against the clip; drawChart gets every target that passes
            // the selection test.
            if (object->IsThematicTarget())
                drawChart(object, copy.get());
            else if (object->IsIDLabel() && (!clip || RectsOverlap(&object->m_rect, clip)))
                object->Draw(dc);
        }
        // Tested after each object, so a stop takes effect between charts and not within one.
        if (ThemeDrawingStopped(dc))
            break;
    }
    return TRUE;
}
