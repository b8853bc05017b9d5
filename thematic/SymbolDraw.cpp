// Symbol map drawing: the boundaries without their ID labels, then each object's marker sized by
// its value with the ID labels over it; the page square of one object's symbol.
#include "SymbolMap.h"
#include "ThemeDataAccess.h"
#include "ThemeDraw.h"

#include "core/geom/GeomRect.h"
#include "core/objects/DisplayObject.h"
#include "core/objects/point.h"
#include "core/settings/AttribDocument.h"
#include "libs/dozizur2/GDC.h"
#include "document/Layer.h"

namespace {

// The object's value and the page square of its symbol; FALSE without a value or label point.
BOOL ObjectSquare(PlotLayer* layer, DisplayObject* object, const SymbolBlock* b, double* v, int* size, RECT* out)
{
    if (!ThemeObjectValue(object, layer->m_pWorksheet, (int)layer->m_nPIDColumn, b->h.column, v))
        return FALSE;
    const tagGPOINT* at = object->GetLabelPoint();
    if (!at)
        return FALSE;
    *size = SymbolSizeForValue(b, *v);
    SymbolSquare(b, *at, *size, out);
    return TRUE;
}

} // namespace

BOOL DrawSymbolForObject(CGDC* dc, DisplayObject* object, PlotLayer* layer, const ThematicBlock* block,
                         const RECT* clip)
{
    if (ThemeSymbolsLeftOut(dc))
        return TRUE;
    const SymbolBlock* b = GetSymbolRecord(block);
    if (!b || !layer || object->IsHidden())
        return TRUE;
    double v;
    int size;
    RECT square;
    if (!ObjectSquare(layer, object, b, &v, &size, &square))
        return TRUE;
    if ((b->h.flags & SYMF_USER_LIMITS) && (v < b->dataMin || v > b->dataMax))
        return TRUE;
    if (size <= 0 || (clip && !RectsOverlap(&square, clip)))
        return TRUE;
    const tagGPOINT centre = {(square.left + square.right) / 2.0, (square.top + square.bottom) / 2.0};
    ApplySymbolSpec(dc, &b->symbol, &GetCurrentAttribDocument().GetFontTable(), square.right - square.left);
    dc->PolyMarker(&centre, 1);
    return TRUE;
}

BOOL DrawSymbolMap(CGDC* dc, PlotLayer* layer, const RECT* clip, BOOL selectedOnly)
{
    return DrawChartTheme(dc, layer, clip, selectedOnly, GetSymbolRecord(layer->m_pThematic) != NULL,
                          [&](DisplayObject* object, const ThematicBlock* copy) {
                              DrawSymbolForObject(dc, object, layer, copy, clip);
                          });
}

BOOL GetSymbolExtent(PlotLayer* layer, DisplayObject* object, RECT* out)
{
    const SymbolBlock* b = layer ? GetSymbolRecord(layer->m_pThematic) : NULL;
    if (!b || !object || !object->IsThematicTarget())
        return FALSE;
    double v;
    int size;
    return ObjectSquare(layer, object, b, &v, &size, out);
}
