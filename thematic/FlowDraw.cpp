// Flow map drawing: each curve with a value in the flow's line at its width and with the flow's
// arrow heads, its own line and arrows put back after the call; the extent of such a flow.
#include "FlowMap.h"
#include "ThemeDraw.h"

#include <memory>

#include "core/geom/GeomRect.h"
#include "core/objects/DisplayObject.h"
#include "core/objects/curve.h"
#include "document/DisplayList.h"
#include "document/Layer.h"

namespace {

// The curve in the flow's line for the guard's life; its own line and arrows come back however
// the drawing ends.
class CFlowLineSwap
{
public:
    CFlowLineSwap(DL_Curve* curve, const FlowBlock* b, int width)
        : m_curve(curve), m_line(curve->m_line), m_ends(curve->m_lineEnds)
    {
        curve->m_line = b->line;
        curve->m_line.width = (uint16_t)width;
        curve->m_lineEnds.start = b->startStyle;
        curve->m_lineEnds.end = b->endStyle;
        curve->m_lineEnds.size = b->endSize;
    }
    ~CFlowLineSwap()
    {
        m_curve->m_line = m_line;
        m_curve->m_lineEnds = m_ends;
    }

private:
    DL_Curve* m_curve;
    LINEBUNDLE m_line;
    LINEENDSTYLE m_ends;
};

} // namespace

BOOL DrawFlowForObject(CGDC* dc, DisplayObject* curve, PlotLayer* layer, const ThematicBlock* block, const RECT* clip)
{
    if (curve->IsHidden())
        return TRUE;
    RECT r;
    const int width = ComputeFlowWidth(layer, curve, block, &r);
    if (width < 0) {
        if (RectsOverlap(clip, &curve->m_rect))
            curve->Draw(dc);
        return TRUE;
    }
    if (!RectsOverlap(&r, clip))
        return TRUE;
    CFlowLineSwap swap(static_cast<DL_Curve*>(curve), GetFlowRecord(block), width);
    curve->Draw(dc);
    return TRUE;
}

BOOL DrawFlowMap(CGDC* dc, PlotLayer* layer, const RECT* clip, BOOL selectedOnly)
{
    DisplayList* list = layer->GetObjectList();
    std::unique_ptr<ThematicBlock> copy;
    if (GetFlowRecord(layer->m_pThematic)) {
        try {
            copy.reset(layer->m_pThematic->Duplicate());
        } catch (CMemoryException* e) {
            e->Delete();
        }
    }
    if (!copy)
        return DisplayList::DrawObjects(dc, list, clip, selectedOnly, FALSE);
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        DisplayObject* object = list->GetNextObject(pos);
        if (!selectedOnly || object->IsSelected()) {
            if (object->IsCurve())
                DrawFlowForObject(dc, object, layer, copy.get(), clip);
            else if (!object->IsLegend() && !object->IsScaleBar() && RectsOverlap(clip, &object->m_rect))
                object->Draw(dc);
        }
        if (ThemeDrawingStopped(dc))
            break;
    }
    return TRUE;
}

BOOL GetFlowExtent(PlotLayer* layer, DisplayObject* object, RECT* out)
{
    if (!layer || !object || !object->IsCurve() || !GetFlowRecord(layer->m_pThematic))
        return FALSE;
    RECT r;
    if (ComputeFlowWidth(layer, object, layer->m_pThematic, &r) < 0)
        return FALSE;
    *out = r;
    return TRUE;
}
