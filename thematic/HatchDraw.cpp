// Hatch map drawing: each area with its range's fill, or a filled circle or square on its label
// point with the ID labels over it; the page extent of such a symbol.
#include "HatchMap.h"
#include "ThemeDraw.h"
#include "ThemeDataAccess.h"

#include <climits>
#include <cmath>

#include "core/settings/AttribDocument.h"
#include "core/geom/GeomRect.h"
#include "core/objects/DisplayObject.h"
#include "core/objects/area.h"
#include "core/objects/solid.h"
#include "core/services/AppSettings.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "libs/RuZodOdi3/ZvcDC.h"

namespace {

// Draws areas with the fill of the record their value falls in, or as symbols on their label
// points. An object's value is looked up through the layer's worksheet, FindHatchRecord turns it
// into a record index, and DrawWithRecord picks the fill and the way of drawing. The whole map is
// drawn from a copy of the thematic block in runs of objects, while a single object is drawn
// straight from the block given. The extent function uses the same symbol size as the drawing, so
// the two must change together.
BOOL ValueOf(DisplayObject* object, PlotLayer* layer, const HatchBlock* b, double* v)
{
    return layer && ThemeObjectValue(object, layer->m_pWorksheet, (int)layer->m_nPIDColumn, b->h.column, v);
}

// The symbol's side in page units.
double SymbolSize(const HatchBlock* b)
{
    return MulDiv(b->width, CAppSettings::GetLogPerInch(), 1000);
}

} // namespace

// Objects that are neither areas nor solids draw nothing here.
void DrawHatchedArea(CGDC* dc, const FILLBUNDLE* fill, DisplayObject* object)
{
    if (object->IsArea())
        static_cast<DL_Area*>(object)->DrawWithFill(dc, fill);
    else if (object->IsSolid())
        static_cast<DL_Solid*>(object)->DrawWithFill(dc, fill);
}

void DrawHatchSymbol(CGDC* dc, const FILLBUNDLE* fill, DisplayObject* object, ThematicBlock* block)
{
    HatchBlock* b = GetHatchRecord(block);
    if (!b || (b->drawType != HATCH_DRAW_CIRCLE && b->drawType != HATCH_DRAW_SQUARE))
        return;
    // The cast is unchecked, so dc must really be a ZvcDC in the symbol modes.
    zvc::ZvcDC* z = static_cast<zvc::ZvcDC*>(dc);
    CAttribDocument& tables = GetCurrentAttribDocument();
    LINEBUNDLE outline;
    zvc::InitLineBundle(outline, 0, 5, 0);
    z->SetFillBundle(*fill, tables.GetFillPatternTable());
    z->SetLineBundle(outline, tables.GetLineStyleTable());
    const tagGPOINT* at = object->GetLabelPoint();
    if (!at)
        return;
    // The symbol is centred on the label point: a side of 250 at (1000, 2000) covers 875 to 1125
    // across and 1875 to 2125 down.
    const double half = SymbolSize(b) / 2;
    const tagGRECT r = {at->x - half, at->y - half, at->x + half, at->y + half};
    if (b->drawType == HATCH_DRAW_CIRCLE)
        dc->Ellipse(r);
    else
        dc->Rectangle(r);
}

namespace {

// The record the object is drawn with, -1 for none.
int RecordOf(DisplayObject* object, PlotLayer* layer, const HatchBlock* b)
{
    // The zero is never classed as a value, since FindHatchRecord reads v only when has is set.
    double v = 0;
    const BOOL has = ValueOf(object, layer, b, &v);
    return FindHatchRecord(b, has, v);
}

// The object drawn with its record.
void DrawWithRecord(CGDC* dc, DisplayObject* object, HatchBlock* b, int record, ThematicBlock* block)
{
    if (record >= 0) {
        const FILLBUNDLE* fill = &b->Ranges()[record].fill;
        if (b->drawType == HATCH_DRAW_AREA)
            DrawHatchedArea(dc, fill, object);
        else
            DrawHatchSymbol(dc, fill, object, block);
    } else if (b->drawType == HATCH_DRAW_AREA) {
        // Without a record the object keeps its own look: an area is drawn normally, and a symbol
        // takes the object's own fill or is left out if it has none.
        object->Draw(dc);
    } else {
        FILLBUNDLE own;
        if (object->GetFillAttrib(&own))
            DrawHatchSymbol(dc, &own, object, block);
    }
}

} // namespace

// Draws one object and returns TRUE in every case; a hidden object or an invalid block simply
// draws nothing.
BOOL DrawHatchObject(CGDC* dc, DisplayObject* object, PlotLayer* layer, ThematicBlock* block)
{
    HatchBlock* b = GetHatchRecord(block);
    if (!b || object->IsHidden())
        return TRUE;
    DrawWithRecord(dc, object, b, RecordOf(object, layer, b), block);
    return TRUE;
}

BOOL DrawHatchMap(CGDC* dc, PlotLayer* layer, const RECT* rect, BOOL selectedOnly)
{
    DisplayList* list = layer->GetObjectList();
    ThematicBlock* copy = NULL;
    if (GetHatchRecord(layer->m_pThematic)) {
        try {
            // Drawing reads only this copy, so a change to the layer's block meanwhile cannot
            // alter the fills halfway through the map.
            copy = layer->m_pThematic->Duplicate();
        } catch (CMemoryException* e) {
            // MFC exceptions caught by pointer must be deleted by the handler. Running out of
            // memory leaves copy NULL, and the map is then drawn as a plain layer.
            e->Delete();
        }
    }
    if (!copy)
        return DisplayList::DrawObjects(dc, list, rect, selectedOnly, FALSE);
    HatchBlock* b = copy->Hatch();
    const BOOL symbols = b->drawType != HATCH_DRAW_AREA;
    // Symbols go over the layer's normal drawing, so that comes first; if it returns FALSE the
    // runs are skipped. In area mode the loop below draws the objects itself.
    BOOL pass = !symbols || DisplayList::DrawObjects(dc, list, rect, selectedOnly, TRUE);
    // The objects go in runs: a run's records are found before it is drawn, so that the look-up
    // and the drawing each find their code in the cache, object after object.
    const int kRun = 64;
    // This must differ from -1, which means an area without a record that is still drawn in its
    // own way.
    const int kNotDrawn = INT_MIN;
    struct Entry {
        DisplayObject* object;
        int record;  // of an area; kNotDrawn for any other object and an area left out
    } run[kRun];
    BOOL stopped = FALSE;
    for (POSITION pos = list->GetHeadPosition(); pass && pos && !stopped;) {
        int n = 0;
        for (; pos && n < kRun; ++n) {
            DisplayObject* object = list->GetNextObject(pos);
            const BOOL wanted = RectsOverlap(rect, &object->m_rect) && (!selectedOnly || object->IsSelected());
            // The value is looked up only for visible areas in the rectangle, and within the
            // selection if only that is drawn.
            run[n] = {object, object->IsArea() && wanted && !object->IsHidden() ? RecordOf(object, layer, b) : kNotDrawn};
        }
        // The run is drawn in list order, so objects overlap just as they would without runs.
        for (int i = 0; i < n && !stopped; ++i) {
            DisplayObject* object = run[i].object;
            if (object->IsArea()) {
                if (run[i].record != kNotDrawn)
                    DrawWithRecord(dc, object, b, run[i].record, copy);
            } else if (RectsOverlap(rect, &object->m_rect) && (!selectedOnly || object->IsSelected()) &&
                       (!symbols ? !object->IsLegend() && !object->IsScaleBar() : object->IsIDLabel())) {
                object->Draw(dc);
            }
            // Asked after every object, so a stop takes effect within a run and also ends the
            // outer loop.
            stopped = ThemeDrawingStopped(dc);
        }
    }
    delete copy;
    return TRUE;
}

// Gives the page rectangle of an area's symbol. It is FALSE when areas are filled rather than
// marked, and when the area has no value or label point.
BOOL GetHatchExtent(PlotLayer* layer, DisplayObject* object, RECT* extent)
{
    HatchBlock* b = layer ? GetHatchRecord(layer->m_pThematic) : NULL;
    if (!b || !object || !object->IsArea() || b->drawType == HATCH_DRAW_AREA)
        return FALSE;
    double v;
    if (!ValueOf(object, layer, b, &v))
        return FALSE;
    // With user limits, values below the first minimum or above the last maximum have no extent;
    // the limits themselves still count as inside.
    if ((b->h.flags & HATCHF_USER_LIMITS) && b->numRanges > 0 &&
        (v < b->Ranges()[0].minimum || v > b->Ranges()[b->numRanges - 1].maximum))
        return FALSE;
    const tagGPOINT* at = object->GetLabelPoint();
    if (!at)
        return FALSE;
    const double half = SymbolSize(b) / 2;
    // Rounding goes outwards so that the whole symbol fits: a centre of 100.5 and a half side of
    // 125 give -25 and 226.
    extent->left = (LONG)floor(at->x - half);
    extent->top = (LONG)floor(at->y - half);
    extent->right = (LONG)ceil(at->x + half);
    extent->bottom = (LONG)ceil(at->y + half);
    return TRUE;
}
