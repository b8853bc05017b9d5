/*
 * Answers what drawable objects ask of their surroundings by passing each request to the display
 * lists, layers, undo functions, map documents or the coordinate and unit conversions. The host
 * keeps no state: its methods work on the objects passed in or on the current document.
 * InstallDrawableHost registers the drawable classes first and then hands over either the caller's
 * host or a static one.
 */
#include "DrawableDocHost.h"
#include "CurrentDoc.h"
#include "DisplayList.h"
#include "Layer.h"
#include "LayerList.h"
#include "PlotDoc.h"
#include "UNITS.h"
#include "UndoEntries.h"
#include "undo.h"

void CDrawableDocHost::AddObject(DisplayList* list, DisplayObject* object)
{
    list->AddObject(object);
}

void CDrawableDocHost::GetObjects(const DisplayList* list, std::vector<DisplayObject*>* out)
{
    // Earlier contents of out are dropped. The result is a snapshot in head-to-tail order, so
    // later changes to the list don't show in it.
    out->clear();
    for (POSITION pos = list->GetHeadPosition(); pos;)
        out->push_back(list->GetNextObject(pos));
}

PlotLayer* CDrawableDocHost::GetListLayer(const DisplayList* list)
{
    return list ? list->GetLayer() : NULL;
}

int CDrawableDocHost::GetLayerDisplayIndex(PlotLayer* layer)
{
    LayerList* layers = layer ? layer->GetLayerList() : NULL;
    // -1 marks a layer that is null or belongs to no layer list.
    return layers ? layers->GetDisplayIndex(layer) : -1;
}

WORD CDrawableDocHost::GetLayerMapType(PlotLayer* layer)
{
    return layer ? layer->m_wMapType : 0;
}

BOOL CDrawableDocHost::RecordCreated(DisplayObject* object)
{
    return UndoObjectCreated(object);
}

BOOL CDrawableDocHost::SaveObjectRect(DisplayObject* object)
{
    return UndoSaveObjectRect(object);
}

BOOL CDrawableDocHost::SaveString(CString* string)
{
    return UndoSaveString(string);
}

BOOL CDrawableDocHost::DeleteWithUndo(DisplayObject* object, POSITION position)
{
    return DeleteObjectWithUndo(object, position);
}

BOOL CDrawableDocHost::BeginUndo(UINT nameId)
{
    // The global scope is needed here: the member of the same name hides the free function and
    // would call itself without end.
    return ::BeginUndo(nameId);
}

void CDrawableDocHost::EndUndo(BOOL commit)
{
    ::EndUndo(commit);
}

CPlotDoc* CDrawableDocHost::GetCurrentDocument()
{
    return GetCurrentPlotDoc(TRUE);
}

void CDrawableDocHost::RunInDocument(CPlotDoc* doc, const std::function<void()>& run)
{
    // The pin is a local object, so it is released when run returns and also when run throws.
    CPlotDocPin pin(doc);
    run();
}

BOOL CDrawableDocHost::GetDefaults(CPlotDoc* doc, DrawableDefaults* out)
{
    // A null document stands for the current one; only when that is missing too does the call
    // fail, with out untouched.
    if (!doc)
        doc = GetCurrentPlotDoc(TRUE);
    if (!doc)
        return FALSE;
    out->line = doc->m_defLine;
    out->fill = doc->m_defFill;
    out->font = doc->m_defFont;
    out->symbol = doc->m_defSymbol;
    return TRUE;
}

BOOL CDrawableDocHost::IsAddRegions(CPlotDoc* doc)
{
    return doc && doc->m_bAddRegions;
}

int CDrawableDocHost::GetProjectionState(CPlotDoc* doc)
{
    if (!doc)
        return DHP_NONE;
    // The type is tested first, so a projection that is defined but has no type set counts as
    // longitude/latitude.
    const PROJPARAMS* p = &doc->m_mapSettings.projection.m_params;
    if (IsProjectionTypeSet(p))
        return DHP_PROJECTED;
    return IsProjectionDefined(p) ? DHP_LATLON : DHP_NONE;
}

WORD CDrawableDocHost::GetDistUnits(CPlotDoc* doc)
{
    return doc ? doc->GetDistUnits() : 0;
}

WORD CDrawableDocHost::GetAreaUnits(CPlotDoc* doc)
{
    return doc ? doc->GetAreaUnits() : 0;
}

double CDrawableDocHost::GetPendingTextRescale(CPlotDoc* doc)
{
    // Only the x factor is handed out; 1.0 leaves sizes as they are when there is no document.
    return doc ? doc->m_ptPendingRescale.x : 1.0;
}

void CDrawableDocHost::RemapBundles(CPlotDoc* target, CPlotDoc* source, LINEBUNDLE* line, FILLBUNDLE* fill,
                                    FONTBUNDLE* font, SymbolSpec* symbol)
{
    // Within one document the indexes already refer to the right tables, so there is nothing to
    // convert.
    if (!target || !source || target == source)
        return;
    if (line)
        target->RemapLineStyleIndex(&source->m_lineStyleTable, line);
    if (fill)
        target->RemapFillPatternIndex(&source->m_fillPatternTable, fill);
    if (font)
        target->RemapFontIndex(&source->m_fontTable, font);
    // A symbol refers to a font, so it is looked up in the source's font table just as a font
    // bundle is.
    if (symbol)
        target->RemapSymbolFontIndex(&source->m_fontTable, symbol);
}

void CDrawableDocHost::PageToMapOrMetres(const tagGPOINT* page, tagGPOINT* out, int n)
{
    ::PageToMapOrMetres(page, out, n);
}

void CDrawableDocHost::PageToMap(const tagGPOINT* page, tagGPOINT* out, int n)
{
    PageToMapGPoints(page, out, n);
}

BOOL CDrawableDocHost::MapToLonLat(tagGPOINT* points, int n)
{
    return ::MapToLonLat(points, n);
}

void CDrawableDocHost::LonLatToMetres(tagGPOINT* points, int n)
{
    LatLonToMetres(points, n);
}

double CDrawableDocHost::GetGreatCircleLength(const tagGPOINT* lonLat, int n)
{
    // The length comes back in metres; ConvertFromMetres turns it into another unit.
    return GetPolylineGreatCircleLength(lonLat, n, DIST_METRES);
}

double CDrawableDocHost::ConvertFromMetres(int unit, double metres)
{
    return ::ConvertFromMetres(unit, metres);
}

double CDrawableDocHost::ConvertAreaFromSquareMetres(int unit, double squareMetres)
{
    return ::ConvertAreaFromSquareMetres(unit, squareMetres);
}

double CDrawableDocHost::DistanceToPageLength(const tagGPOINT* position, double distance)
{
    return ::DistanceToPageLength(position, distance);
}

void InstallDrawableHost(CDrawableDocHost* host)
{
    // Static, so the pointer handed over below stays valid after this function returns. A host
    // given by the caller is passed on by pointer, not copied, and has to outlive its use.
    static CDrawableDocHost docHost;
    RegisterDrawableClasses();
    SetDrawableHost(host ? host : &docHost);
}
