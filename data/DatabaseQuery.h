// The database query: the objects whose PID (or SID) label equals the PID field of a record
// that the layer's database returns for a condition are selected, shown or restyled.
#pragma once

#include "QueryEngine.h"

#include "libs/zvda/zvda.h"

#include <vector>

// What the database query dialog hands over.
struct DatabaseQueryFields {
    WORD flags;
    WORD typeMask;
    int zone;
    int action;
    BOOL whereEmpty;
    CString where;
    CString fromTable;
    CString pidField;
    FILLBUNDLE fill;
    LINEBUNDLE line;
    SymbolSpec symbol;
};

// The objects still waiting for a record with their PID.
typedef std::vector<DisplayObject*> QueryCandidates;

// FALSE when the database refuses the statement or does not deliver the whole result.
BOOL RunDatabaseQuery(PlotLayer* layer, const DatabaseQueryFields& fields);
// One returned row: its first field offered to every candidate; answers 1.
int DatabaseQueryRowCallback(const DatabaseFieldRecord* records, void* user, void* candidates, int fieldCount);
// The action applied when the object's PID, else its SID, label is exactly the value.
BOOL ApplyActionIfLabelMatches(const QueryAction& action, const char* value, DisplayObject* object);
// The name of the table's field at the layer's PID column, empty when it cannot be had.
CString GetLayerPidFieldName(PlotLayer* layer, const char* table);
