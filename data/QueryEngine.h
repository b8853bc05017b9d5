// The queries over a layer's objects: which objects a query looks at (types, visibility and
// the data-record zones), what it does to the matching ones (select, show, apply properties),
// and the expression query that matches objects by their linked worksheet row.
#pragma once

#include "QuerySubstitution.h"
#include "RegionSet.h"

#include "core/settings/Attrib.h"

#include <afxwin.h>

#include <vector>

class CWksDoc;
class CPlotDoc;
class DisplayObject;
class PlotLayer;

enum { QUERY_SELECT = 0, QUERY_SHOW = 1, QUERY_APPLY = 2 };
enum { QUERY_BUFFERED_AREAS = 0, QUERY_BUFFER_ZONES = 1, QUERY_REGIONS = 2, QUERY_MAP = 3 };
// Option flags.
enum : WORD { QUERY_PARTIAL = 0x1, QUERY_ALL_LAYERS = 0x2 };
// Show-mask bits of the ID labels.
enum : DWORD { QUERY_SHOWS_PID = 0x400, QUERY_SHOWS_SID = 0x800 };

// What a query does to a matching object.
struct QueryAction {
    int action;
    FILLBUNDLE fill;
    LINEBUNDLE line;
    SymbolSpec symbol;
};

// The zones of one run: the data-record regions, those made by the buffer-zone command, and
// the region areas (lakes count as outside).
struct QueryZoneSets {
    RegionSet regions;
    RegionSet bufferZones;
    RegionSet bufferedAreas;
};

// The object-type bit of the query mask; 0 for objects no query takes.
WORD QueryTypeBit(const DisplayObject* object);
// The visible layers a query walks: the layer, or every layer of the current document.
std::vector<PlotLayer*> QueryLayers(PlotLayer* layer, BOOL allLayers);

void BuildQueryZoneSets(QueryZoneSets* sets, PlotLayer* layer, BOOL allLayers);
// Show hides the objects it looks at first (with a zone, not the regions themselves).
BOOL PassesQueryFilter(DisplayObject* object, int action, int zone, WORD typeMask, WORD flags,
                       const QueryZoneSets& sets);
// Show with a zone: every area of the layers in scope shown, its labels by the show mask.
void ShowAreasForQuery(int action, int zone, PlotLayer* layer, BOOL allLayers);
// The action on one object. labelFirst: the label shown first (the one that matched), or NULL.
void ApplyQueryAction(DisplayObject* object, const QueryAction& action, DisplayObject* labelFirst = NULL);
// Ends a walk: a recorded walk (Show, Apply) marks the document modified and commits its undo
// record, also when it stopped early; the view is repainted when anything changed, the
// selection counted, and the property and data managers and the PID box told of the current
// layer's selection, and for Show and Apply of the changed document.
void FinishQuery(CPlotDoc* doc, int action, BOOL recorded, BOOL selectionChanged);

// The Where text made ready for the evaluator.
struct PreparedQuery {
    CString text;                        // "Fn = " and the text with references replaced
    CString variables;                   // "Fn" and each column's variable name
    QuerySubstitutionList substitutions;
    std::vector<int> columns;            // -1 for "Fn", then each referenced column
};

// The header of a column as the Where text names it: its first used cell's text, or "Column "
// and the letters.
CString QueryColumnHeader(CWksDoc* sheet, int firstRow, int column);
// References replaced and the syntax checked; FALSE after message 5134.
BOOL PrepareExpressionQuery(const CString& where, CWksDoc* sheet, BOOL whereEmpty, PreparedQuery* out);
// 1 match, 0 no match, -1 error (reported).
int EvaluateObjectQuery(DisplayObject* object, CWksDoc* sheet, int pidColumn, const PreparedQuery& query,
                        int firstRow, int lastRow);
// FALSE only when the expression does not parse (the dialog then stays open).
BOOL RunExpressionQuery(PlotLayer* layer, const CString& where, int action, WORD typeMask, int zone, WORD flags,
                        BOOL whereEmpty, const FILLBUNDLE& fill, const LINEBUNDLE& line, const SymbolSpec& symbol);
