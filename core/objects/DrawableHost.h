// What the drawable objects (areas, curves, points, texts and ID labels) need of the object lists,
// the undo engine, the map documents and their layers beyond CObjectHost, and the attribute
// dialogs of the shell. The document library installs its host (InstallDrawableHost); until then
// objects cannot join a list and nothing records.
#pragma once
#include <afx.h>
#include "core/settings/Attrib.h"
#include "core/geom/geometry.h"
#include <functional>
#include <vector>

class CGDC;
class CPlotDoc;
class DisplayList;
class DisplayObject;
class PlotLayer;

// Projection states of a document.
enum {
    DHP_NONE = 0,      // no projection: map units
    DHP_LATLON = 1,    // defined, longitude and latitude
    DHP_PROJECTED = 2  // a projection type is set
};

struct DrawableDefaults
{
    LINEBUNDLE line;
    FILLBUNDLE fill;
    FONTBUNDLE font;
    SymbolSpec symbol;
};

class CDrawableHost
{
public:
    virtual ~CDrawableHost() = default;

    // Object lists. AddObject appends, applies the list's show mask and marks its extent stale.
    virtual void AddObject(DisplayList* list, DisplayObject* object);
    // The list's objects from head to tail.
    virtual void GetObjects(const DisplayList* list, std::vector<DisplayObject*>* out);
    virtual PlotLayer* GetListLayer(const DisplayList* list);
    // Counted from the top layer; -1 when the layer is in no list.
    virtual int GetLayerDisplayIndex(PlotLayer* layer);
    virtual WORD GetLayerMapType(PlotLayer* layer);

    // Undo recorders; FALSE when nothing was recorded.
    virtual BOOL RecordCreated(DisplayObject* object);
    virtual BOOL SaveObjectRect(DisplayObject* object);
    virtual BOOL SaveString(CString* string);
    // Takes the object and its ID labels out of its list into the open record.
    virtual BOOL DeleteWithUndo(DisplayObject* object, POSITION position);
    virtual BOOL BeginUndo(UINT nameId);
    virtual void EndUndo(BOOL commit);

    // Documents.
    virtual CPlotDoc* GetCurrentDocument();
    // Runs run with doc as the current document; a NULL doc leaves the current one.
    virtual void RunInDocument(CPlotDoc* doc, const std::function<void()>& run);
    virtual BOOL GetDefaults(CPlotDoc* doc, DrawableDefaults* out);
    virtual BOOL IsAddRegions(CPlotDoc* doc);
    virtual int GetProjectionState(CPlotDoc* doc);
    virtual WORD GetDistUnits(CPlotDoc* doc);
    virtual WORD GetAreaUnits(CPlotDoc* doc);
    // The text factor of the document's rescale still to apply.
    virtual double GetPendingTextRescale(CPlotDoc* doc);
    // Copies the table entries the bundles name from the source document's tables into the
    // target's and points the bundles at them; any bundle may be NULL.
    virtual void RemapBundles(CPlotDoc* target, CPlotDoc* source, LINEBUNDLE* line, FILLBUNDLE* fill,
                              FONTBUNDLE* font, SymbolSpec* symbol);

    // Units of the current document. Page points to map coordinates, or to metres when the
    // projection is defined.
    virtual void PageToMapOrMetres(const tagGPOINT* page, tagGPOINT* out, int n);
    // Page points to map coordinates.
    virtual void PageToMap(const tagGPOINT* page, tagGPOINT* out, int n);
    // Map coordinates of a projected map to longitude/latitude in place; FALSE when a point
    // cannot be unprojected.
    virtual BOOL MapToLonLat(tagGPOINT* points, int n);
    // Longitude/latitude to metres in place (for areas: the measuring projection).
    virtual void LonLatToMetres(tagGPOINT* points, int n);
    // The great-circle length in metres of a line of longitude/latitude points.
    virtual double GetGreatCircleLength(const tagGPOINT* lonLat, int n);
    virtual double ConvertFromMetres(int unit, double metres);
    virtual double ConvertAreaFromSquareMetres(int unit, double squareMetres);
    // A map distance as a page length at a page position; negative when it cannot be converted.
    virtual double DistanceToPageLength(const tagGPOINT* position, double distance);

    // The format of an export context ("zvi", "mif", "shp", ...), empty when none is known.
    virtual const char* GetExportFormat(CGDC* dc);

    // Copies the fields of src that the mask selects (the font page's mask) into dst.
    virtual void CopyFontBundleFields(FONTBUNDLE* dst, UINT mask, const FONTBUNDLE* src);

    // Attribute dialogs of the shell; each answers the mask of what changed, 0 when cancelled.
    virtual UINT EditLineAndFill(DisplayObject* object);
    virtual UINT EditLine(LINEBUNDLE* line, LINEENDSTYLE* lineEnds);
    virtual UINT EditSymbol(SymbolSpec* symbol);
    // The font and text dialog; FALSE when cancelled.
    virtual BOOL EditFontAndText(FONTBUNDLE* font, CString* text);
};

CDrawableHost& GetDrawableHost();
void SetDrawableHost(CDrawableHost* host);

// The open undo record of one edit: left without End(TRUE) it is thrown away.
class CDrawableUndoScope
{
public:
    explicit CDrawableUndoScope(UINT nameId) : m_bOpen(GetDrawableHost().BeginUndo(nameId)) {}
    ~CDrawableUndoScope() { End(FALSE); }
    void End(BOOL commit)
    {
        if (m_bOpen)
            GetDrawableHost().EndUndo(commit);
        m_bOpen = FALSE;
    }

private:
    BOOL m_bOpen;
    CDrawableUndoScope(const CDrawableUndoScope&) = delete;
    CDrawableUndoScope& operator=(const CDrawableUndoScope&) = delete;
};

// String id of the undo record of property edits.
const UINT IDS_DRAWABLE_EDIT_PROPERTIES = 7326;

// Makes the runtime classes of the drawable objects known to the archive readers.
void RegisterDrawableClasses();
