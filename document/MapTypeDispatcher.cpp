// The map-type dispatcher: a layer's theme operations forwarded to its map type's installed
// operations, with the base map's answers where none are installed.
#include "Layer.h"
#include "DisplayList.h"
#include "PlotDoc.h"
#include "CurrentDoc.h"
#include "ThemeTable.h"
#include "core/objects/DocumentEvents.h"

namespace {

// The gate in front of the operations: a type that is neither the base map nor thematic is refused
// before its operations are looked up.
BOOL IsMapType(WORD type)
{
    return type == MAP_BASE || IsThematicMapType(type);
}

// The installed operations of a thematic kind; the base map has none of its own.
const MapTypeOps* KindOps(WORD type)
{
    // NULL for the base map sends the callers to their fallback answer, the same one used for a
    // thematic kind whose operation is not installed.
    return type != MAP_BASE ? GetMapTypeOps(type) : NULL;
}

} // namespace

// Asks GetMapTypeOps directly and not KindOps, so a create operation installed for the base map is
// used as well. Without one the result is FALSE.
BOOL CMapTypeDispatcher::CreateThematicMap(WORD type, BOOL silent, PlotLayer* layer, LPCSTR mapFolder)
{
    if (!IsMapType(type))
        return FALSE;
    // While the map is being created the dispatcher is not ready, which makes RefreshThematicMap
    // return at once instead of working on a half-built theme.
    SetReady(FALSE);
    const MapTypeOps* ops = GetMapTypeOps(type);
    const BOOL result = ops && ops->create ? ops->create(silent, layer, mapFolder ? mapFolder : "") : FALSE;
    SetReady(TRUE);
    const DocumentListener& events = GetDocumentEvents();
    // The listener is told whether or not the creation succeeded, and after the dispatcher is
    // ready again, so it may ask for a refresh.
    if (CPlotDoc* doc = layer ? layer->GetDocument() : NULL)
        if (events.onLayerDisplaysChanged)
            events.onLayerDisplaysChanged(doc);
    return result;
}

// Having nothing to release counts as success; FALSE without an operation means the type itself
// was refused.
BOOL CMapTypeDispatcher::ReleaseThematicMap(WORD type, PlotLayer* layer, ThematicBlock* block)
{
    if (!IsMapType(type))
        return FALSE;
    const MapTypeOps* ops = KindOps(type);
    return ops && ops->release ? ops->release(layer, block) : TRUE;
}

BOOL CMapTypeDispatcher::DrawThematicMap(WORD type, CGDC* dc, PlotLayer* layer, const RECT* rect, BOOL selectedOnly)
{
    if (!IsMapType(type))
        return FALSE;
    const MapTypeOps* ops = KindOps(type);
    if (ops && ops->draw)
        return ops->draw(dc, layer, rect, selectedOnly);
    // Without a draw operation the layer's objects are drawn as they stand, so the layer must not
    // be NULL here.
    return DisplayList::DrawObjects(dc, layer->GetObjectList(), rect, selectedOnly, FALSE);
}

BOOL CMapTypeDispatcher::GetThematicLegend(WORD type, PlotLayer* layer, LegendBuildContext* context, FONTBUNDLE* font)
{
    if (!IsMapType(type))
        return FALSE;
    const MapTypeOps* ops = KindOps(type);
    return ops && ops->legend ? ops->legend(layer, context, font) : TRUE;
}

// FALSE tells the caller that the map type supplied no extent; when there is no operation, the
// rectangle is left untouched.
BOOL CMapTypeDispatcher::GetThematicExtent(WORD type, PlotLayer* layer, DisplayObject* object, RECT* extent)
{
    const MapTypeOps* ops = IsMapType(type) ? KindOps(type) : NULL;
    return ops && ops->extent ? ops->extent(layer, object, extent) : FALSE;
}

// A call made during a creation has no effect at all: no listener is told, no legend is rebuilt
// and the document is not marked.
BOOL CMapTypeDispatcher::RefreshThematicMap(WORD type, PlotLayer* layer, ThematicBlock* block, BOOL flag)
{
    if (!IsReady())
        return FALSE;
    // The data bar shows the current layer's values: it takes the layer again.
    CPlotDoc* layerDoc = layer ? layer->GetDocument() : NULL;
    const DocumentListener& events = GetDocumentEvents();
    if (layerDoc && layerDoc->m_layers.m_pCurrent == layer && events.onDataLayerChanged)
        events.onDataLayerChanged(layerDoc);
    const MapTypeOps* ops = IsMapType(type) ? KindOps(type) : NULL;
    const BOOL result = ops && ops->refresh ? ops->refresh(layer, block, flag) : FALSE;
    // The legend is rebuilt after the refresh so that it can show the new state, also when the
    // refresh returned FALSE.
    if (GetThemeTable().rebuildLayerLegend)
        GetThemeTable().rebuildLayerLegend(layer);
    if (CPlotDoc* doc = GetCurrentPlotDoc(TRUE))
        doc->SetModifiedFlag(TRUE);
    return result;
}
