// The object lists', undo engine's and map documents' side of what the drawable objects need.
#pragma once
#include "core/objects/DrawableHost.h"

// It has no fields of its own, so one instance can serve all documents. A derived class may
// override single answers and be passed to InstallDrawableHost.
class CDrawableDocHost : public CDrawableHost
{
public:
    void AddObject(DisplayList* list, DisplayObject* object) override;
    // Replaces the contents of out; the pointers still refer to the list's own objects.
    void GetObjects(const DisplayList* list, std::vector<DisplayObject*>* out) override;
    PlotLayer* GetListLayer(const DisplayList* list) override;
    int GetLayerDisplayIndex(PlotLayer* layer) override;
    // 0 for a null layer.
    WORD GetLayerMapType(PlotLayer* layer) override;

    BOOL RecordCreated(DisplayObject* object) override;
    BOOL SaveObjectRect(DisplayObject* object) override;
    BOOL SaveString(CString* string) override;
    BOOL DeleteWithUndo(DisplayObject* object, POSITION position) override;
    BOOL BeginUndo(UINT nameId) override;
    void EndUndo(BOOL commit) override;

    CPlotDoc* GetCurrentDocument() override;
    void RunInDocument(CPlotDoc* doc, const std::function<void()>& run) override;
    // On FALSE out keeps what it held.
    BOOL GetDefaults(CPlotDoc* doc, DrawableDefaults* out) override;
    BOOL IsAddRegions(CPlotDoc* doc) override;
    // DHP_NONE for a null document or an undefined projection.
    int GetProjectionState(CPlotDoc* doc) override;
    // 0 for a null document, as with GetAreaUnits.
    WORD GetDistUnits(CPlotDoc* doc) override;
    WORD GetAreaUnits(CPlotDoc* doc) override;
    double GetPendingTextRescale(CPlotDoc* doc) override;
    // Turns style indexes that refer to the source's tables into indexes for the target's. Null
    // bundles are skipped, and nothing changes when a document is null or both are the same.
    void RemapBundles(CPlotDoc* target, CPlotDoc* source, LINEBUNDLE* line, FILLBUNDLE* fill, FONTBUNDLE* font,
                      SymbolSpec* symbol) override;

    void PageToMapOrMetres(const tagGPOINT* page, tagGPOINT* out, int n) override;
    void PageToMap(const tagGPOINT* page, tagGPOINT* out, int n) override;
    // Overwrites the points in place, as LonLatToMetres does, while the page conversions above
    // write to a separate array.
    BOOL MapToLonLat(tagGPOINT* points, int n) override;
    void LonLatToMetres(tagGPOINT* points, int n) override;
    double GetGreatCircleLength(const tagGPOINT* lonLat, int n) override;
    double ConvertFromMetres(int unit, double metres) override;
    double ConvertAreaFromSquareMetres(int unit, double squareMetres) override;
    double DistanceToPageLength(const tagGPOINT* position, double distance) override;
};

// Installs the document host (a new one replaces it), registers the drawable object classes and
// gives the object model the text class's label access.
void InstallDrawableHost(CDrawableDocHost* host = NULL);
