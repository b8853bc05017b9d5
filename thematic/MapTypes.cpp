// The map types and their operations: the one switch over the ten kinds. A kind's operations
// stay NULL until its engine is built; the dispatcher then answers as for a base map.
#include "MapTypes.h"
#include "BarMap.h"
#include "DensityMap.h"
#include "HatchMap.h"
#include "FlowMap.h"
#include "LineGraphMap.h"
#include "PieMap.h"
#include "PinMap.h"
#include "PrismMap.h"
#include "SymbolMap.h"

#include "document/Layer.h"
#include "document/ThemeTable.h"
#include "core/geom/GeomRect.h"
#include "Legend.h"
#include "ThemeLifecycle.h"
#include "PostData.h"
#include "Graticule.h"
#include "GraticuleDlg.h"
#include "ScaleBar.h"
#include "ScaleBarDlg.h"
#include "document/Scalebar.h"

namespace {

// Adapts ConvertToBaseMap to the signature of the table's create entry; a base map has no use for
// the map folder.
BOOL CreateBaseMap(BOOL silent, PlotLayer* layer, LPCSTR)
{
    return ConvertToBaseMap(silent, layer);
}

// Only the first operation is given, and aggregate initialisation leaves the rest null. Callers
// must therefore test an operation before they call it.
const MapTypeOps kBaseMap = {CreateBaseMap};
const MapTypeOps& kDensityMap = kDensityMapOps;
const MapTypeOps& kBarMap = kBarMapOps;
const MapTypeOps& kSymbolMap = kSymbolMapOps;
const MapTypeOps& kPrismMap = kPrismMapOps;
const MapTypeOps& kPinMap = kPinMapOps;
const MapTypeOps& kLineGraphMap = kLineGraphMapOps;

// The layer's thematic symbol for the object joined by the labels posted there.
BOOL ThemeSymbolExtent(DisplayObject* object, PlotLayer* layer, RECT* out)
{
    // The rectangle is reset before the arguments are tested, so a caller that gets FALSE for a
    // null layer or object does not read its old contents.
    ResetBoundsRect(out);
    if (layer == NULL || object == NULL)
        return FALSE;
    BOOL any = layer->m_dispatcher.GetThematicExtent(layer->m_wMapType, layer, object, out);
    RECT posted;
    // The labels are measured into a separate rectangle and joined in only on success. An object
    // with labels but no thematic symbol still gives TRUE.
    if (GetPostDataExtent(layer, object, &posted)) {
        IncludeRect(out, &posted);
        any = TRUE;
    }
    return any;
}

void RebuildLegend(PlotLayer* layer)
{
    RebuildLayerLegend(layer);
}

BOOL RelinkPostData(PlotLayer* layer, LPCSTR mapFolder)
{
    return CreatePostData(layer, TRUE, mapFolder);
}

BOOL EditPostData(PlotLayer* layer)
{
    return CreatePostData(layer, FALSE, "");
}

void UpdateDocumentScaleBars(CPlotDoc* doc, RECT* area)
{
    UpdateScaleBars(doc, area);
}

// The entries are matched to the fields of ThemeTable by position alone. Two entries of the same
// signature could be swapped and still compile, so a change to the struct's order must be repeated
// here.
const ThemeTable kThemes = {
    GetThematicMapOps,
    RebuildLegend,
    EditLayerLegend,
    RelinkPostData,
    UpdateDocumentScaleBars,
    ComputeDocumentAutoGraticule,
    ThemeSymbolExtent,
    DrawPostData,
    EditPostData,
    DrawGraticule,
    MeasureGraticule,
    OnGraticuleCommand,
    RunScaleBarDialog,
    InsertScaleBar,
    RemovePinSymbols,
    RebuildPinLabels,
};

} // namespace

// The pointers lead to constant tables that last for the whole run, so the caller neither owns nor
// frees them. An unknown type gives NULL, which the caller must test before use.
const MapTypeOps* GetThematicMapOps(WORD mapType)
{
    switch (mapType) {
    case MAP_BASE:
        return &kBaseMap;
    case MAP_HATCH:
        return &kHatchMapOps;
    case MAP_DENSITY:
        return &kDensityMap;
    case MAP_PIE:
        return &kPieMapOps;
    case MAP_BAR:
        return &kBarMap;
    case MAP_SYMBOL:
        return &kSymbolMap;
    case MAP_PRISM:
        return &kPrismMap;
    case MAP_PIN:
        return &kPinMap;
    case MAP_LINEGRAPH:
        return &kLineGraphMap;
    case MAP_FLOW:
        return &kFlowMapOps;
    default:
        return NULL;
    }
}

// The result is a flat list of pairs: class i has its lower limit at 2i and its upper at 2i + 1.
// Classes 0 to 10 and 10 to 20 give 0, 10, 10, 20, so a shared limit appears twice.
std::vector<double> GetThemeClassLimits(PlotLayer* layer)
{
    std::vector<double> limits;
    ThematicBlock* block = layer ? layer->m_pThematic : NULL;
    if (!block)
        return limits;
    switch (layer->m_wMapType) {
    case MAP_HATCH:
        if (HatchBlock* b = GetHatchRecord(block))
            for (int i = 0; i < b->numRanges; ++i)
                limits.insert(limits.end(), {b->Ranges()[i].minimum, b->Ranges()[i].maximum});
        break;
    case MAP_PIN:
        if (const PinClass* classes = GetPinClasses(block))
            for (int i = 0; i < GetPinClassCount(block); ++i)
                limits.insert(limits.end(), {classes[i].values[0], classes[i].values[1]});
        break;
    case MAP_PRISM:
        // A prism map has class limits only when it is coloured by classes; with another colour
        // method the list stays empty.
        if (const PrismBlock* b = GetPrismRecord(block); b && b->colorMethod == PRISM_COLOR_CLASSES) {
            const PrismColorClasses c = GetPrismColorClasses(block);
            for (int i = 0; i < c.count; ++i)
                limits.insert(limits.end(), {c.classes[i].minimum, c.classes[i].maximum});
        }
        break;
    }
    return limits;
}

// Only the address of the table is handed over, which works because kThemes is static.
void InstallThematicMaps()
{
    SetThemeTable(&kThemes);
    SetPinMarkClearer(ClearPinMarks);
}
