// The query filter, zones and actions, and the expression query over linked worksheet rows.
#include "QueryEngine.h"
#include "ColumnLetters.h"
#include "PidLinking.h"
#include "QNWksDoc.h"
#include "QueryFunctions.h"

#include "core/objects/DisplayObject.h"
#include "core/objects/DocumentEvents.h"
#include "core/objects/ViewRequests.h"
#include "core/services/HandleGuard.h"
#include "core/services/error.h"
#include "document/CurrentDoc.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include "document/undo.h"
#include "libs/evalon/evalon.h"

#include <memory>

namespace {

const UINT IDS_INSUFFICIENT_DATA = 5057;
const UINT IDS_PARSE_FAILED = 5134;
const UINT IDS_EVALUATION_FAILED = 5135;
const UINT IDS_UNDO_QUERY = 7356;
const int CELL_TEXT_SIZE = 256;
const int EVAL_MESSAGE_SIZE = 512;
// Turns the condition into an assignment, whose result the evaluator leaves in Fn, the first
// variable.
const char* const RESULT_PREFIX = "Fn = ";

// Ties the evaluator's expression to a unique_ptr, so the early returns in EvaluateObjectQuery
// free it as well.
struct ExpressionDeleter {
    void operator()(ExprExpression* e) const { ExprDestroyExpression(e); }
};
typedef std::unique_ptr<ExprExpression, ExpressionDeleter> ExpressionHandle;

// The evaluator's failure told in the user's terms, as message id ("%s").
void ReportEvaluatorMessage(UINT id, const char* what, int code, const char* message,
                            const QuerySubstitutionList& substitutions)
{
    // The evaluator knows only the generated names, so the substitutions are used to put the
    // user's own references back into the message.
    CString text;
    text.Format("%s  Return code=%d\r\n%s", what, code, message);
    REPORT_ERROR(id, (LPCSTR)TranslateQueryMessage(text, substitutions));
}

// Reports a failure itself and returns an empty handle; callers only have to stop.
ExpressionHandle Parse(const CString& text, const PreparedQuery& query)
{
    int code = 0;
    char message[EXPR_MESSAGE_SIZE] = "";
    ExpressionHandle handle(ExprParseExpression(text, query.variables, &code, message));
    if (!handle)
        ReportEvaluatorMessage(IDS_PARSE_FAILED, "Expression parsing failed.", code, message, query.substitutions);
    return handle;
}

// The first occurrence of the reference outside literals, or -1.
int FindReferenceOutsideQuotes(const CString& text, const CString& reference)
{
    // Steps on by one character after a hit inside a literal, so a later occurrence outside it is
    // still found.
    for (int at = text.Find(reference); at >= 0; at = text.Find(reference, at + 1))
        if (!IsInsideQuotes(text, at))
            return at;
    return -1;
}

// Shows or hides both labels by the owner's mask; without an owner the mask is 0 and both are
// hidden. first decides only the order. With first NULL and no SID label the two compare equal,
// which is harmless because show skips a null label.
void ShowLabelsByMask(DisplayObject* object, DisplayObject* first)
{
    DWORD mask = object->m_pOwner ? object->m_pOwner->m_dwShowMask : 0;
    DisplayObject* pid = object->GetPIDLabel();
    DisplayObject* sid = object->GetSIDLabel();
    auto show = [&](DisplayObject* label) {
        if (label)
            label->Show((mask & (label == pid ? QUERY_SHOWS_PID : QUERY_SHOWS_SID)) != 0, FALSE);
    };
    if (first == sid) {
        show(sid);
        show(pid);
    } else {
        show(pid);
        show(sid);
    }
}

void HideWithLabels(DisplayObject* object)
{
    if (DisplayObject* pid = object->GetPIDLabel())
        pid->Show(FALSE, FALSE);
    if (DisplayObject* sid = object->GetSIDLabel())
        sid->Show(FALSE, FALSE);
    object->Show(FALSE, FALSE);
}

BOOL IsInBufferedAreas(const RegionSet& areas, DisplayObject* object, BOOL anyVertex)
{
    // The areas test their points with the even-odd rule, so a region's lake is outside it.
    return areas.GetSize() > 0 && IsObjectInRegions(&areas, object, anyVertex);
}

} // namespace

// A type outside this list gives 0, which no mask can match, so PassesQueryFilter turns such
// objects away whatever is selected.
WORD QueryTypeBit(const DisplayObject* object)
{
    switch (object->GetTypeCode()) {
    case DO_POINT:
        return 0x1;
    case DO_AREA:
        return 0x2;
    case DO_CURVE:
        return 0x4;
    case DO_RECTANGLE:
        return 0x8;
    case DO_ROUNDRECT:
        return 0x10;
    case DO_SQUARE:
        return 0x20;
    case DO_ELLIPSE:
        return 0x40;
    case DO_CIRCLE:
        return 0x80;
    default:
        return 0;
    }
}

// Returns the layers as a separate list, leaving out hidden ones. If all layers are asked for but
// there is no current document, it falls back to the given layer.
std::vector<PlotLayer*> QueryLayers(PlotLayer* layer, BOOL allLayers)
{
    std::vector<PlotLayer*> layers;
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    if (!allLayers || !doc) {
        if (layer && !layer->IsHidden())
            layers.push_back(layer);
        return layers;
    }
    for (POSITION pos = doc->m_layers.GetHeadPosition(); pos;) {
        PlotLayer* visited = doc->m_layers.GetNextLayer(pos);
        if (!visited->IsHidden())
            layers.push_back(visited);
    }
    return layers;
}

void BuildQueryZoneSets(QueryZoneSets* sets, PlotLayer* layer, BOOL allLayers)
{
    sets->bufferZones.RemoveAll();
    sets->bufferedAreas.RemoveAll();
    BuildRegionSet(&sets->regions, layer, allLayers);
    // Both narrower sets are picked from the full region set, so one region can stand in both.
    // They are emptied first, which lets the same structure be filled again.
    for (int i = 0; i < sets->regions.GetSize(); i++) {
        DisplayObject* region = sets->regions[i];
        if (!region->IsHidden() && region->IsRegionObject() && region->IsBufferZone())
            sets->bufferZones.Add(region);
        if (region->IsArea())
            sets->bufferedAreas.Add(region);
    }
}

// More than a test: for Show it also hides the object it is given, and ApplyQueryAction brings the
// matches back. It must therefore be called once for each object before its action is applied.
BOOL PassesQueryFilter(DisplayObject* object, int action, int zone, WORD typeMask, WORD flags,
                       const QueryZoneSets& sets)
{
    if (!object->IsBoundaryObject())
        return FALSE;
    const BOOL hasZone = zone >= QUERY_BUFFERED_AREAS && zone <= QUERY_REGIONS;
    if (action == QUERY_SHOW) {
        // Comes before the type test, so objects of types not selected disappear too. Region
        // objects stay visible when a zone is used.
        if (!hasZone || !object->IsRegionObject())
            HideWithLabels(object);
    } else if (object->IsHidden()) {
        // Select and Apply leave hidden objects alone, while Show goes on with them because it may
        // reveal them.
        return FALSE;
    }
    if ((QueryTypeBit(object) & typeMask) == 0)
        return FALSE;
    const BOOL anyVertex = (flags & QUERY_PARTIAL) != 0;
    switch (zone) {
    case QUERY_BUFFERED_AREAS:
        return IsInBufferedAreas(sets.bufferedAreas, object, anyVertex);
    case QUERY_BUFFER_ZONES:
        return sets.bufferZones.GetSize() > 0 && IsObjectInRegions(&sets.bufferZones, object, anyVertex);
    case QUERY_REGIONS:
        return sets.regions.GetSize() > 0 && IsObjectInRegions(&sets.regions, object, anyVertex);
    // The whole map needs no position test; having the right type is enough.
    default:
        return TRUE;
    }
}

// Brings back areas that were hidden earlier, for Show with a zone only. It has to run before
// BuildQueryZoneSets, which passes over hidden buffer zones.
void ShowAreasForQuery(int action, int zone, PlotLayer* layer, BOOL allLayers)
{
    if (action != QUERY_SHOW || zone < QUERY_BUFFERED_AREAS || zone > QUERY_REGIONS)
        return;
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    for (PlotLayer* visited : QueryLayers(layer, allLayers)) {
        CCurrentLayerGuard current(doc ? &doc->m_layers : NULL, visited);
        DisplayList* list = visited->GetObjectList();
        for (POSITION pos = list->GetHeadPosition(); pos;) {
            DisplayObject* object = list->GetNextObject(pos);
            if (!object->IsArea())
                continue;
            ShowLabelsByMask(object, NULL);
            object->Show(TRUE, FALSE);
        }
    }
}

void ApplyQueryAction(DisplayObject* object, const QueryAction& action, DisplayObject* labelFirst)
{
    switch (action.action) {
    case QUERY_SELECT:
        object->Select(FALSE, FALSE, FALSE, FALSE);
        break;
    case QUERY_SHOW:
        ShowLabelsByMask(object, labelFirst);
        object->Show(TRUE, FALSE);
        break;
    case QUERY_APPLY:
        // The mask 0xFFFF has every bit set, so the attributes are applied as a whole rather than
        // in part.
        object->SetFillAttrib(action.fill, 0xFFFF);
        object->SetLineAttrib(action.line, 0xFFFF);
        object->SetSymbolAttrib(action.symbol, 0xFFFF);
        break;
    default:
        break;
    }
}

// recorded must be TRUE exactly when the caller opened an undo record, since EndUndo here closes
// it; doc must not be NULL then. A pure selection leaves the document unmodified.
void FinishQuery(CPlotDoc* doc, int action, BOOL recorded, BOOL selectionChanged)
{
    if (recorded) {
        doc->SetModifiedFlag(TRUE);
        EndUndo(TRUE);
    }
    if ((recorded || selectionChanged) && GetViewRequests().invalidateDocRect)
        GetViewRequests().invalidateDocRect(NULL);
    const DocumentListener& events = GetDocumentEvents();
    PlotLayer* current = doc ? doc->m_layers.m_pCurrent : NULL;
    DisplayList* list = current ? current->GetObjectList() : NULL;
    // Refreshed before the listeners run, which read the selection through the list.
    if (list && selectionChanged)
        list->RefreshSelectionStats();
    if (AfxGetMainWnd() && list) {
        if (selectionChanged) {
            if (events.onPropertyListChanged)
                events.onPropertyListChanged(doc, list);
            // One selected object is passed on itself; none or several are announced with NULL.
            if (list->GetSelectedCount() == 1) {
                if (events.onDataSelection)
                    events.onDataSelection(doc, list->GetFirstSelected(), TRUE);
            } else if (events.onDataListChanged) {
                events.onDataListChanged(doc, NULL);
            }
        }
        if (action != QUERY_SELECT && events.onDocumentChanged)
            events.onDocumentChanged(doc);
    }
    if (events.updatePidEdit)
        events.updatePidEdit(current);
}

CString QueryColumnHeader(CWksDoc* sheet, int firstRow, int column)
{
    char text[CELL_TEXT_SIZE] = "";
    // Only a text cell names its column. A number or an empty cell in the first row gives the
    // "Column " form.
    if (sheet->GetCell(firstRow, column, text, sizeof text) == 2) {
        text[CELL_TEXT_SIZE - 1] = 0;
        return text;
    }
    return "Column " + ColumnLetters(column);
}

// Rewrites the Where text for the evaluator. If header Pop stands in column 2, "[Pop] > 5" becomes
// "Fn = ZCWks_Col2 > 5", with variables "Fn ZCWks_Col2" and columns { -1, 2 }. The functions are
// registered first because the parse at the end may meet them.
BOOL PrepareExpressionQuery(const CString& where, CWksDoc* sheet, BOOL whereEmpty, PreparedQuery* out)
{
    RegisterQueryFunctions();
    int firstRow, firstColumn, lastRow, lastColumn;
    sheet->GetUsedRange(&firstRow, &firstColumn, &lastRow, &lastColumn);
    CString text = where;
    out->variables = "Fn";
    out->substitutions.clear();
    // Entry 0 belongs to Fn and has no column. From 1 on, columns[i], the i-th variable after Fn
    // and substitutions[i - 1] describe the same column; EvaluateObjectQuery relies on this.
    out->columns.assign(1, -1);
    for (int column = firstColumn; column >= 0 && column <= lastColumn; column++) {
        CString reference = "[" + QueryColumnHeader(sheet, firstRow, column) + "]";
        int at = FindReferenceOutsideQuotes(text, reference);
        if (at < 0 || !IsWholeWordAt(text, at, reference.GetLength()))
            continue;
        CString variable;
        variable.Format("ZCWks_Col%d", column);
        out->variables += " " + variable;
        out->columns.push_back(column);
        out->substitutions.push_back({ reference, variable });
        ReplaceOutsideQuotes(text, reference, variable, TRUE);
    }
    out->text = RESULT_PREFIX + text;
    // A blank condition would leave just "Fn = ", which is not an expression, so the parse is
    // skipped.
    if (whereEmpty)
        return TRUE;
    // The syntax check sees each literal as a number.
    CString check = text, literal;
    int end;
    for (int at = FindQuotedLiteral(check, 0, &literal, &end, FALSE); at >= 0;
         at = FindQuotedLiteral(check, at, &literal, &end, FALSE)) {
        CString placeholder = LiteralPlaceholder(literal);
        // end is the literal's last character, hence the + 1: a literal from 10 to 14 loses 5
        // characters. The search then resumes behind the placeholder. out->text keeps the literals
        // for the row-by-row comparison, and their substitutions come after those of the columns,
        // so the pairing by index holds.
        check.Delete(at, end - at + 1);
        check.Insert(at, placeholder);
        out->substitutions.push_back({ literal, placeholder });
        at += placeholder.GetLength();
    }
    return Parse(RESULT_PREFIX + check, *out) != nullptr;
}

// Returns 1 for a match, 0 for none and -1 for an error that should stop the whole query. An
// object without a worksheet or a linked row does not match.
int EvaluateObjectQuery(DisplayObject* object, CWksDoc* sheet, int pidColumn, const PreparedQuery& query,
                        int firstRow, int lastRow)
{
    if (!sheet)
        return 0;
    int row = FindRowOfObject(object, sheet, pidColumn, firstRow, lastRow);
    if (row == -1)
        return 0;
    std::vector<double> values(query.columns.size(), 0.0);
    // Worked on as a copy, since text comparisons are resolved with this row's cells and the
    // prepared query is needed again for the next object.
    CString text = query.text;
    for (size_t i = 1; i < query.columns.size(); i++) {
        char cell[CELL_TEXT_SIZE] = "";
        int type = sheet->GetCell(row, query.columns[i], cell, sizeof cell);
        if (type == 1) {
            // For a number the buffer holds the bytes of a double, not text.
            memcpy(&values[i], cell, sizeof(double));
        } else if (type == 2) {
            cell[CELL_TEXT_SIZE - 1] = 0;
            if (!ResolveTextComparisons(text, query.substitutions[i - 1].replacement, cell))
                return -1;
        } else {
            // An empty cell in any referenced column rules the object out, even where the rest
            // would hold: "[A] > 1 OR [B] > 1" does not match with B empty.
            return 0;
        }
    }
    // Parsed anew for each object, because the resolved text can differ from row to row.
    ExpressionHandle handle = Parse(text, query);
    if (!handle)
        return -1;
    if (!ExprEvalExpression(handle.get(), values.data())) {
        char message[EVAL_MESSAGE_SIZE] = "";
        int code = ExprGetEvalError(handle.get(), message, NULL);
        handle.reset();
        ReportEvaluatorMessage(IDS_EVALUATION_FAILED, "Expression evaluation failed.", code, message,
                               query.substitutions);
        return -1;
    }
    return values[0] != 0.0 ? 1 : 0;
}

BOOL RunExpressionQuery(PlotLayer* layer, const CString& where, int action, WORD typeMask, int zone, WORD flags,
                        BOOL whereEmpty, const FILLBUNDLE& fill, const LINEBUNDLE& line, const SymbolSpec& symbol)
{
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    CWksDoc* sheet = layer ? (CWksDoc*)layer->m_pWorksheet : NULL;
    if (!doc || !sheet)
        return TRUE;
    CWaitCursor wait;
    int firstRow, firstColumn, lastRow, lastColumn;
    if (!sheet->GetUsedRange(&firstRow, &firstColumn, &lastRow, &lastColumn) || lastRow < firstRow ||
        firstRow < 0) {
        REPORT_ERROR(IDS_INSUFFICIENT_DATA);
        return TRUE;
    }
    PreparedQuery query;
    // Done before anything is changed, so a syntax error leaves the selection as it was and the
    // dialog can reopen.
    if (!PrepareExpressionQuery(where, sheet, whereEmpty, &query))
        return FALSE;

    CSelectionHandlesGuard handles(TRUE);
    // Every action clears the old selection. The count is kept because a query without matches
    // must still redraw when something was deselected.
    const int deselected = layer->GetObjectList()->DeselectAll(FALSE);
    const DocumentListener& events = GetDocumentEvents();
    if (events.updatePidEdit)
        events.updatePidEdit(layer);
    const QueryAction todo = { action, fill, line, symbol };
    const BOOL recorded = action == QUERY_SHOW || action == QUERY_APPLY;
    // Opened before ShowAreasForQuery, which already changes visibility. Select opens no record.
    if (recorded)
        BeginUndo(IDS_UNDO_QUERY);
    const BOOL allLayers = (flags & QUERY_ALL_LAYERS) != 0;
    ShowAreasForQuery(action, zone, layer, allLayers);
    QueryZoneSets zones;
    if (zone != QUERY_MAP)
        BuildQueryZoneSets(&zones, layer, allLayers);

    int selected = 0;
    BOOL stopped = FALSE;
    for (PlotLayer* visited : QueryLayers(layer, allLayers)) {
        CCurrentLayerGuard current(&doc->m_layers, visited);
        DisplayList* list = visited->GetObjectList();
        for (POSITION pos = list->GetHeadPosition(); pos && !stopped;) {
            DisplayObject* object = list->GetNextObject(pos);
            if (!PassesQueryFilter(object, action, zone, typeMask, flags, zones))
                continue;
            // With a blank condition the worksheet is not consulted, so objects without a linked
            // row match too.
            int match = whereEmpty ? 1
                                   : EvaluateObjectQuery(object, (CWksDoc*)visited->m_pWorksheet,
                                                         (int)visited->m_nPIDColumn, query, firstRow, lastRow);
            // An error ends both loops, as it would probably repeat for each further object.
            // FinishQuery still runs and closes the undo record.
            if (match < 0)
                stopped = TRUE;
            else if (match > 0) {
                ApplyQueryAction(object, todo);
                selected += action == QUERY_SELECT;
            }
        }
        if (stopped)
            break;
    }
    // Changes made before an error stay, so their record is kept for Undo.
    FinishQuery(doc, action, recorded, deselected > 0 || selected > 0);
    return TRUE;
}
