// What a layer's map-type dispatcher and the map's element updates ask of the thematic engine:
// one table of operations per map type, and the updates of the scale bars and the automatic
// graticule. The thematic engine installs its table at start-up; a NULL table or member answers
// "no change" (see CMapTypeDispatcher).
#pragma once
#include <afx.h>
#include "core/settings/Attrib.h"

class CGDC;
class CPlotDoc;
class DisplayObject;
class DL_Legend;
class PlotLayer;
struct ScaleBarSettings;
class ThematicBlock;

// What the legend builder gives every kind's legend operation, in the legend's own frame (page
// units, y growing downward from the legend's top). A kind reads it and does not change it.
struct LegendBuildContext
{
    DL_Legend* legend;   // the kind appends its entries to the legend's inner list
    LONG sampleLeft;     // x of the sample column's left edge
    LONG top;            // y of the kind's first entry row
    LONG textGap;        // from a sample's right edge to its text
    RECT* extent;        // every created object's bounds are added to it
};

// The operations of one map type (of the base map only create is asked: the dispatcher answers
// the others itself).
struct MapTypeOps
{
    // silent: the rebuild after loading, which only re-links data; the map folder is the loaded
    // map file's folder.
    BOOL (*create)(BOOL silent, PlotLayer* layer, LPCSTR mapFolder);
    BOOL (*draw)(CGDC* dc, PlotLayer* layer, const RECT* rect, BOOL selectedOnly);
    // FALSE as soon as one entry object cannot be made.
    BOOL (*legend)(PlotLayer* layer, LegendBuildContext* context, FONTBUNDLE* font);
    // The page rectangle of the symbol drawn for the object; FALSE when none is drawn.
    BOOL (*extent)(PlotLayer* layer, DisplayObject* object, RECT* extent);
    BOOL (*refresh)(PlotLayer* layer, ThematicBlock* block, BOOL flag);
    // Hands the block's owned arrays to the undo record.
    BOOL (*release)(PlotLayer* layer, ThematicBlock* block);
};

struct ThemeTable
{
    // The operations of a map type 1080..1089; NULL when the type has none.
    const MapTypeOps* (*opsOf)(WORD mapType);
    // The layer's legend built again for its theme.
    void (*rebuildLayerLegend)(PlotLayer* layer);
    // The Legend command on the layer (its own undo step); TRUE when a legend was made.
    BOOL (*editLayerLegend)(PlotLayer* layer);
    // The current layer's posted data linked again after loading; FALSE drops the block.
    BOOL (*relinkPostData)(PlotLayer* layer, LPCSTR mapFolder);
    // Every scale bar of the document recomputed; the area to redraw added to area.
    void (*updateScaleBars)(CPlotDoc* doc, RECT* area);
    void (*computeAutoGraticule)(CPlotDoc* doc);
    // The union of an object's thematic symbol and posted-data label extents; FALSE when empty.
    BOOL (*getThemeSymbolExtent)(DisplayObject* object, PlotLayer* layer, RECT* out);
    // The layer's posted data drawn after its theme; FALSE when the drawing was stopped.
    BOOL (*drawPostData)(CGDC* dc, PlotLayer* layer, const RECT* rect, BOOL selectedOnly);
    // The Post Data command on the layer; TRUE when its dialog ended with OK.
    BOOL (*editPostData)(PlotLayer* layer);
    // The current document's graticule drawn on the context, or only measured into its record's
    // extent; FALSE when the drawing was stopped.
    BOOL (*drawGraticule)(CGDC* dc, const RECT* update, BOOL measureOnly);
    // The document's graticule measured for its extent on a context of its current view.
    void (*measureGraticule)(CPlotDoc* doc);
    // The Graticule command on the current document; TRUE when its dialog ended with OK.
    BOOL (*editGraticule)();
    // The Scale Bar dialog on a bar's settings; TRUE on OK, the settings then changed.
    BOOL (*runScaleBarDialog)(ScaleBarSettings* settings);
    // The Insert Scale Bar command on the current layer; TRUE when a bar was added.
    BOOL (*insertScaleBar)();
    // The layer's pin symbols deleted, into the open undo record.
    void (*removePinSymbols)(PlotLayer* layer);
    // The value labels of an earlier-version pin layer made anew after its silent rebuild.
    void (*rebuildPinLabels)(PlotLayer* layer);
};

// The installed table (all NULL until the thematic engine installs its own).
const ThemeTable& GetThemeTable();
void SetThemeTable(const ThemeTable* table);
// The installed operations of a map type; NULL when there are none.
const MapTypeOps* GetMapTypeOps(WORD mapType);
