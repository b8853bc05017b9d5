// The database query run and its row callback.
#include "DatabaseQuery.h"
#include "DatabaseTables.h"

#include "core/objects/DisplayObject.h"
#include "core/objects/DocumentEvents.h"
#include "core/objects/TEXTOBJ.h"
#include "core/services/HandleGuard.h"
#include "core/services/error.h"
#include "document/CurrentDoc.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include "document/undo.h"
#include "worksheet/WksDoc.h"

#include <algorithm>
#include <cstring>

namespace {

// Runs a query in two reads of the same statement. RunDatabaseQuery first reads without a
// callback, to learn whether the database accepts it before the document is touched, then gathers
// the objects that pass the filter and reads again with DatabaseQueryRowCallback. That callback
// compares a row's first field with the labels of the objects still waiting, applies the action to
// the matches and drops them from the list. FinishQuery closes the run even when the second read
// breaks off.
const UINT IDS_INSUFFICIENT_DATA = 5057;
const UINT IDS_UNDO_QUERY = 7356;

struct RowContext {
    QueryAction action;
};

// A name as the user may write it: blanks around it, or in brackets or double quotes.
CString BareIdentifier(const CString& text)
{
    CString name = text;
    name.TrimLeft(" \t");
    name.TrimRight(" \t");
    const int n = name.GetLength();
    // A closing delimiter doubled inside the name stands for one, so [a]]b] becomes a]b. The
    // length test keeps a lone double quote from counting as both ends.
    if (n >= 2 && name[0] == '[' && name[n - 1] == ']') {
        name = name.Mid(1, n - 2);
        name.Replace("]]", "]");
    } else if (n >= 2 && name[0] == '"' && name[n - 1] == '"') {
        name = name.Mid(1, n - 2);
        name.Replace("\"\"", "\"");
    }
    return name;
}

BOOL LabelIs(DisplayObject* label, const char* value)
{
    return label && strcmp(((DL_Text*)label)->m_text, value) == 0;
}

} // namespace

BOOL ApplyActionIfLabelMatches(const QueryAction& action, const char* value, DisplayObject* object)
{
    DisplayObject* label = NULL;
    // The PID label is tried first, so an object whose two labels both match gets the action once,
    // with the PID label.
    if (LabelIs(object->GetPIDLabel(), value))
        label = object->GetPIDLabel();
    else if (LabelIs(object->GetSIDLabel(), value))
        label = object->GetSIDLabel();
    if (!label)
        return FALSE;
    ApplyQueryAction(object, action, label);
    return TRUE;
}

int DatabaseQueryRowCallback(const DatabaseFieldRecord* records, void* user, void* candidates, int fieldCount)
{
    // A row without text in its first field matches no object; it is answered with 1 as well, so
    // the read continues with the next row.
    if (fieldCount < 1 || records[0].type != DBFIELD_TEXT || records[0].indicator == DBFIELD_NULL)
        return 1;
    // The field may fill its whole buffer without a closing zero, hence the bounded length and the
    // extra byte.
    char value[DBFIELD_VALUE_SIZE + 1];
    size_t length = strnlen(records[0].value, DBFIELD_VALUE_SIZE);
    memcpy(value, records[0].value, length);
    value[length] = 0;
    const RowContext* context = (const RowContext*)user;
    QueryCandidates* waiting = (QueryCandidates*)candidates;
    // The predicate itself applies the action, and what it matched leaves the list: several
    // objects with the same label are served by one row, and a later row with that value finds
    // none of them.
    waiting->erase(std::remove_if(waiting->begin(), waiting->end(),
                                  [&](DisplayObject* object) {
                                      return ApplyActionIfLabelMatches(context->action, value, object);
                                  }),
                   waiting->end());
    return 1;
}

CString GetLayerPidFieldName(PlotLayer* layer, const char* table)
{
    const DataAccessTable* access = GetDataAccessTable();
    if (!access || !layer || layer->m_dbHandles[0] == 0 || !table || !*table)
        return CString();
    char name[DATABASE_TABLE_NAME_SIZE] = "";
    INT32 count = 0;
    if (access->getInfo(GetDataAccessInstance(), layer->m_dbHandles[0], layer->m_dbHandles[1], table,
                        ZVD_INFO_FIELD_NAME, (WORD)layer->m_nPIDColumn, &count, name, sizeof name) != 1)
        return CString();
    // Ends the name even if the library filled the whole buffer.
    name[sizeof name - 1] = 0;
    return name;
}

BOOL RunDatabaseQuery(PlotLayer* layer, const DatabaseQueryFields& fields)
{
    const DataAccessTable* access = GetDataAccessTable();
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    if (!access || !doc || !layer || layer->m_dbHandles[0] == 0)
        return FALSE;
    CWaitCursor wait;
    const CString table = BareIdentifier(fields.fromTable), field = BareIdentifier(fields.pidField);
    const CString where = fields.whereEmpty ? CString() : fields.where;
    const DWORD c1 = layer->m_dbHandles[0], c2 = layer->m_dbHandles[1];
    if (!access->readFieldRows(GetDataAccessInstance(), c1, c2, table, field, where, NULL, NULL, NULL))
        return FALSE;
    CWksDoc* sheet = (CWksDoc*)layer->m_pWorksheet;
    int firstRow = -1, firstColumn, lastRow = -1, lastColumn;
    if (!sheet || !sheet->GetUsedRange(&firstRow, &firstColumn, &lastRow, &lastColumn) || firstRow < 0 ||
        lastRow < firstRow) {
        // Reported here, and answered with TRUE because the database did not refuse the statement.
        REPORT_ERROR(IDS_INSUFFICIENT_DATA);
        return TRUE;
    }

    CSelectionHandlesGuard handles(TRUE);
    layer->GetObjectList()->DeselectAll(TRUE);
    const DocumentListener& events = GetDocumentEvents();
    if (events.updatePidEdit)
        events.updatePidEdit(layer);
    // Only showing and applying open an undo record; FinishQuery gets the same flag so that both
    // ends agree.
    const BOOL recorded = fields.action == QUERY_SHOW || fields.action == QUERY_APPLY;
    if (recorded)
        BeginUndo(IDS_UNDO_QUERY);
    const BOOL allLayers = (fields.flags & QUERY_ALL_LAYERS) != 0;
    ShowAreasForQuery(fields.action, fields.zone, layer, allLayers);
    QueryZoneSets zones;
    // For QUERY_MAP the sets stay empty but are still handed to the filter.
    if (fields.zone != QUERY_MAP)
        BuildQueryZoneSets(&zones, layer, allLayers);
    QueryCandidates candidates;
    for (PlotLayer* visited : QueryLayers(layer, allLayers)) {
        CCurrentLayerGuard current(&doc->m_layers, visited);
        DisplayList* list = visited->GetObjectList();
        for (POSITION pos = list->GetHeadPosition(); pos;) {
            DisplayObject* object = list->GetNextObject(pos);
            if (PassesQueryFilter(object, fields.action, fields.zone, fields.typeMask, fields.flags, zones))
                candidates.push_back(object);
        }
    }
    RowContext context = { { fields.action, fields.fill, fields.line, fields.symbol } };
    const BOOL delivered = access->readFieldRows(GetDataAccessInstance(), c1, c2, table, field, where,
                                                 DatabaseQueryRowCallback, &context, &candidates);
    // What a partly delivered result changed stays, and so does its record for Undo.
    FinishQuery(doc, fields.action, recorded, TRUE);
    return delivered;
}
