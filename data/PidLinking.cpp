// PID linking: row lookup, object values, column ranges and link checks.
#include "PidLinking.h"
#include "PidIndex.h"

#include "core/objects/DisplayObject.h"
#include "core/objects/ProgressReport.h"
#include "core/objects/TEXTOBJ.h"
#include "core/services/error.h"
#include "core/services/utility.h"
#include "document/CurrentDoc.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include "worksheet/WksDoc.h"

#include <cfloat>
#include <cstdio>
#include <cctype>
#include <cstring>
#include <strings.h>
#include <string>
#include <vector>

namespace {

// Finds the worksheet row whose cell holds an object's PID and reads numbers and texts from that
// row. The finders trim the PID into a Key, try a hinted row where they take one, then search by
// halving, through the rows, or both. LinkedRow feeds a finder from the object's label and stores
// the row in the object's data slot, where it is the hint for the next lookup. ObjectValue builds
// on that unless the current layer's flags give the slot another meaning. The range and link
// checks call it for object after object.
const int CELL_TEXT_SIZE = 256;
// The largest int as a double. A slot above it, or one that is not a number, holds no row; a table
// value above it counts as no value.
const double NO_ROW = 2147483647.0;

enum { SEARCH_BINARY = 1, SEARCH_LINEAR = 2 };

// A PID trimmed of white space at both ends, on the stack unless it is long: a lookup runs for
// every object of a theme's every pass.
class Key
{
public:
    // FALSE for an empty PID.
    BOOL Make(const char* pid)
    {
        // Only a NULL or zero-length PID is refused. One of white space alone passes and gives an
        // empty key.
        if (!pid || !pid[0])
            return FALSE;
        size_t end = strlen(pid), start = 0;
        while (end > 0 && isspace((unsigned char)pid[end - 1]))
            --end;
        while (start < end && isspace((unsigned char)pid[start]))
            ++start;
        const size_t n = end - start;
        // 63 characters and the terminating zero fit in m_short; from 64 on the string is used.
        if (n < sizeof m_short) {
            memcpy(m_short, pid + start, n);
            m_short[n] = 0;
            m_text = m_short;
        } else {
            m_long.assign(pid + start, n);
            m_text = m_long.c_str();
        }
        return TRUE;
    }
    operator const char*() const { return m_text; }

private:
    char m_short[64];
    std::string m_long;
    const char* m_text = m_short;
};

// Compares the key with the cell; FALSE (nothing compared) for an empty cell.
BOOL CompareCell(CWksDoc* sheet, int row, int column, const char* key, int* order)
{
    // The order is that of the key against the cell: negative when the key comes first. It is set
    // only when TRUE is returned, so callers test the result before they read it.
    char text[CELL_TEXT_SIZE];
    if (!sheet->GetFormattedText(row, column, text, sizeof text) || !text[0])
        return FALSE;
    *order = CompareTrimmed(key, text);
    return TRUE;
}

BOOL HintMatches(CWksDoc* sheet, int hint, int column, const char* key)
{
    int order;
    // The hint may be out of date, since rows can move, so the cell is compared before the row is
    // believed.
    return hint != -1 && CompareCell(sheet, hint, column, key, &order) && order == 0;
}

int SearchBinary(CWksDoc* sheet, int column, const char* key, int lo, int hi)
{
    while (lo <= hi) {
        // Added as long long, since the sum of two large rows may not fit an int.
        int mid = (int)(((long long)lo + hi) / 2);
        int order;
        // An empty cell gives no direction, so only the lowest row is dropped and the middle taken
        // again. From 0 to 4 with row 2 empty, lo becomes 1, the middle is 2 again, lo becomes 2
        // and the middle moves to 3. Since lo grows each time, the loop ends.
        if (!CompareCell(sheet, mid, column, key, &order))
            lo++;
        else if (order < 0)
            hi = mid - 1;
        else if (order > 0)
            lo = mid + 1;
        else
            return mid;
    }
    return -1;
}

// The topmost matching row, through the column's index when there is one.
int SearchLinear(CWksDoc* sheet, int column, const char* key, int first, int last)
{
    // An index that exists answers for good: its -1 is not followed by a walk. The walk below runs
    // only when Of returns NULL.
    if (const PidIndex* index = PidIndex::Of(sheet, column))
        return index->TopmostRow(key, first, last);
    for (int row = first; row <= last; row++) {
        int order;
        if (CompareCell(sheet, row, column, key, &order) && order == 0)
            return row;
    }
    return -1;
}

int Search(CWksDoc* sheet, int column, const char* key, int first, int last, int ways)
{
    int row = -1;
    if (ways & SEARCH_BINARY)
        row = SearchBinary(sheet, column, key, first, last);
    // Halving finds a key only where the column's order leads to it, so a miss is followed by the
    // search that needs no order. With repeated PIDs halving may return any of the rows, the
    // linear search the topmost.
    if (row == -1 && (ways & SEARCH_LINEAR))
        row = SearchLinear(sheet, column, key, first, last);
    return row;
}

// The shape shared by FindRowByPid, FindRowByPidBinary and FindRowByPidLinear, so that LinkedRow
// and ObjectValue can work with each of them.
typedef int (*RowFinder)(const char* pid, int hint, int column, CWksDoc* sheet, int first, int last);

int HintOf(DisplayObject* object)
{
    double* slot = object->GetDataRowSlot();
    // Written with a negated comparison so that a slot that is not a number gives no hint as well.
    if (!slot || !(*slot <= NO_ROW))
        return -1;
    return DoubleToIntSaturated(*slot);
}

// The linked row of the object through the finder, remembered in its slot; -1 when none.
int LinkedRow(DisplayObject* object, CWksDoc* sheet, int pidColumn, int first, int last, RowFinder find)
{
    double* slot = object->GetDataRowSlot();
    DisplayObject* label = object->GetPIDLabel();
    if (!slot || !label || !sheet)
        return -1;
    // The slot is read as the hint before it is overwritten. A failed lookup leaves the old number
    // in place, and the next hint is compared with its cell anyway.
    int row = find(((DL_Text*)label)->m_text, HintOf(object), pidColumn, sheet, first, last);
    if (row != -1)
        *slot = row;
    return row;
}

PlotLayer* CurrentLayer()
{
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    return doc ? doc->m_layers.m_pCurrent : NULL;
}

// The value at the object's index of the layer's value table.
BOOL TableValue(PlotLayer* layer, double slot, int valueColumn, double* out)
{
    if (!layer->m_hValueTable) {
        REPORT_ERROR(5000);
        return FALSE;
    }
    // Here the slot is an index into the table, not a worksheet row.
    int index = DoubleToIntSaturated(slot);
    if (index == -1)
        return FALSE;
    SIZE_T size = GlobalSize(layer->m_hValueTable);
    const BYTE* table = (const BYTE*)GlobalLock(layer->m_hValueTable);
    if (!table)
        return FALSE;
    BOOL found = FALSE;
    double value = 0;
    int32_t n = 0;
    if (size >= sizeof n)
        memcpy(&n, table, sizeof n);
    int position = -1;
    // The table starts with the count n, then n column numbers, then n doubles for each index. A
    // block too short for the count leaves n at 0, and testing that first keeps the unsigned
    // subtraction from wrapping. The division then checks that all column numbers lie inside the
    // block.
    if (n > 0 && (SIZE_T)n <= (size - sizeof n) / sizeof(int32_t))
        for (int j = 0; j < n && position < 0; j++) {
            int32_t listed;
            memcpy(&listed, table + sizeof n + j * sizeof listed, sizeof listed);
            if (listed == valueColumn)
                position = j;
        }
    if (position >= 0 && index >= 0) {
        // With n = 3, index 2 and position 1 the offset is 4 + 12 + (2 * 3 + 1) * 8 = 72, so the
        // block must hold at least 80 bytes. The values need not be aligned to 8, hence the
        // copying with memcpy.
        SIZE_T offset = sizeof n + (SIZE_T)n * sizeof(int32_t) + ((SIZE_T)index * n + position) * sizeof(double);
        if (offset + sizeof value <= size) {
            memcpy(&value, table + offset, sizeof value);
            found = TRUE;
        }
    }
    // Unlocked before the results are judged, so that each return below leaves the block unlocked.
    GlobalUnlock(layer->m_hValueTable);
    // A column the table does not list is reported as an error; an index past its end or a missing
    // value just gives FALSE.
    if (position < 0) {
        REPORT_ERROR(5000);
        return FALSE;
    }
    if (!found || value > NO_ROW)
        return FALSE;
    *out = value;
    return TRUE;
}

BOOL ObjectValue(DisplayObject* object, CWksDoc* sheet, int pidColumn, int valueColumn, double* out, int first,
                 int last, RowFinder find)
{
    // The slot has three meanings, chosen by the flags of the current document's current layer:
    // the value itself, an index into the layer's value table, or the remembered row. The sheet,
    // the row range and the finder matter only for the last.
    double* slot = object->GetDataRowSlot();
    if (!slot)
        return FALSE;
    PlotLayer* layer = CurrentLayer();
    WORD flags = layer ? layer->m_wFlags : 0;
    if (flags & LF_VALUES_IN_OBJECTS) {
        // DBL_MAX marks an object without a value.
        if (*slot == DBL_MAX)
            return FALSE;
        *out = *slot;
        return TRUE;
    }
    if (flags & LF_VALUES_IN_TABLE)
        return TableValue(layer, *slot, valueColumn, out);
    int row = LinkedRow(object, sheet, pidColumn, first, last, find);
    if (row == -1)
        return FALSE;
    double value;
    // GetCell must return 1, a number; text or an empty cell gives no value.
    if (sheet->GetCell(row, valueColumn, &value, sizeof value) != 1)
        return FALSE;
    *out = value;
    return TRUE;
}

} // namespace

int FindRowByPid(const char* pid, int hint, int column, CWksDoc* sheet, int first, int last)
{
    Key key;
    if (!sheet || column < 0 || !key.Make(pid))
        return -1;
    // The hint is tried before the range is looked at, so a matching row is returned even when it
    // lies outside first to last.
    if (HintMatches(sheet, hint, column, key))
        return hint;
    // A last of -1 asks for the whole used range; the first passed in is then ignored.
    if (last == -1) {
        first = 0;
        int c1, c2;
        if (!sheet->GetUsedRange(&first, &c1, &last, &c2))
            return -1;
    }
    return Search(sheet, column, key, first, last, SEARCH_BINARY | SEARCH_LINEAR);
}

int FindRowByPidSorted(const char* pid, int column, int first, int last, CWksDoc* sheet)
{
    Key key;
    if (!sheet || column < 0 || !key.Make(pid))
        return -1;
    // Takes the range as given, with no hint and no special meaning for -1. A column out of order
    // still works, through the linear search that follows.
    return Search(sheet, column, key, first, last, SEARCH_BINARY | SEARCH_LINEAR);
}

// Reads the column once, so that many lookups can halve over memory instead of formatting cells
// again. The copies do not follow later changes of the sheet: make a new object after an edit.
PidColumnSearch::PidColumnSearch(CWksDoc* sheet, int column, int first, int last)
    : m_sheet(sheet), m_column(column), m_first(first), m_last(last)
{
    if (!sheet || column < 0 || first > last)
        return;
    m_cells.resize((size_t)(last - first + 1));
    m_compared.resize(m_cells.size());
    char text[CELL_TEXT_SIZE];
    for (int row = first; row <= last; ++row) {
        // The row stays marked as not compared, which keeps an empty cell apart from one that is
        // empty only after trimming.
        if (!sheet->GetFormattedText(row, column, text, sizeof text) || !text[0])
            continue;
        CompareTrimmed("", text);   // trims the text as each comparison does
        m_cells[(size_t)(row - first)] = text;
        m_compared[(size_t)(row - first)] = true;
    }
}

int PidColumnSearch::Find(const char* pid) const
{
    Key key;
    if (!m_sheet || m_column < 0 || !key.Make(pid))
        return -1;
    // SearchBinary over the cells read.
    int lo = m_first, hi = m_last;
    while (lo <= hi) {
        const int mid = (int)(((long long)lo + hi) / 2);
        // The vectors start at m_first: with rows 5 to 9, row 7 is at 2. They stay empty without a
        // sheet or column, but Find has returned by then; with first above last the loop does not
        // run.
        const size_t at = (size_t)(mid - m_first);
        if (!m_compared[at]) {
            lo++;
            continue;
        }
        const int order = strcasecmp(key, m_cells[at].c_str());
        if (order < 0)
            hi = mid - 1;
        else if (order > 0)
            lo = mid + 1;
        else
            return mid;
    }
    // Goes back to the sheet itself, so a miss among the copies costs an index search or a walk.
    return SearchLinear(m_sheet, m_column, key, m_first, m_last);
}

int FindRowByPidBinary(const char* pid, int hint, int column, CWksDoc* sheet, int first, int last)
{
    Key key;
    if (!sheet || !key.Make(pid))
        return -1;
    if (HintMatches(sheet, hint, column, key))
        return hint;
    // Halving only: -1 does not prove the PID absent when the column is unsorted or has empty
    // cells.
    return Search(sheet, column, key, first, last, SEARCH_BINARY);
}

int FindRowByPidLinear(const char* pid, int hint, int column, CWksDoc* sheet, int first, int last)
{
    Key key;
    if (!sheet || !key.Make(pid))
        return -1;
    if (HintMatches(sheet, hint, column, key))
        return hint;
    return Search(sheet, column, key, first, last, SEARCH_LINEAR);
}

// Guesses which column holds the PIDs by looking up those of up to 100 labelled thematic objects
// in each used column. Without objects, a sheet or a single hit the column passed in comes back
// unchanged.
int MatchingPidColumn(CObList* objects, CWksDoc* sheet, int column)
{
    const int kSampled = 100;
    int firstRow, firstColumn, lastRow, lastColumn;
    if (!objects || !sheet || !sheet->GetUsedRange(&firstRow, &firstColumn, &lastRow, &lastColumn))
        return column;
    std::vector<const char*> pids;
    for (POSITION pos = objects->GetHeadPosition(); pos && (int)pids.size() < kSampled;) {
        DisplayObject* object = (DisplayObject*)objects->GetNext(pos);
        DisplayObject* label = object->IsThematicTarget() ? object->GetPIDLabel() : NULL;
        if (label)
            pids.push_back(((DL_Text*)label)->m_text);
    }
    // Counts the PIDs found in a column, and in inOrder how often one lies directly above or below
    // the one found before. Rows 4, 5, 9, 8 give 4 found and 2 in order, a sign that the column
    // was written from these objects.
    auto holds = [&](int c, int* inOrder) {
        int found = 0, previous = -1;
        *inOrder = 0;
        for (const char* pid : pids) {
            const int row = FindRowByPid(pid, -1, c, sheet, firstRow, lastRow);
            if (row == -1)
                continue;
            ++found;
            *inOrder += previous != -1 && (row == previous + 1 || row == previous - 1);
            previous = row;
        }
        return found;
    };
    // The remembered column holds while no other column holds more of the PIDs: a column of small
    // counts holds a few numeric PIDs by chance.
    int inOrder = 0;
    const bool remembered = column >= firstColumn && column <= lastColumn;
    const int rememberedFound = remembered ? holds(column, &inOrder) : 0;
    // All sampled PIDs found: no other column can hold more, so the others need no search.
    if (rememberedFound > 0 && rememberedFound == (int)pids.size())
        return column;
    int best = column, bestFound = rememberedFound, bestInOrder = inOrder;
    for (int c = firstColumn; c <= lastColumn; c++) {
        if (c == column)
            continue;
        const int found = holds(c, &inOrder);
        // A tie never displaces the column passed in. Between two others with equal counts, the
        // one with more neighbouring rows wins.
        if (found > bestFound || (found > 0 && found == bestFound && best != column && inOrder > bestInOrder)) {
            best = c;
            bestFound = found;
            bestInOrder = inOrder;
        }
    }
    return best;
}

int FindRowOfObject(DisplayObject* object, CWksDoc* sheet, int pidColumn, int first, int last)
{
    return object ? LinkedRow(object, sheet, pidColumn, first, last, FindRowByPid) : -1;
}

BOOL GetObjectValue(DisplayObject* object, CWksDoc* sheet, int pidColumn, int valueColumn, double* out, int first,
                    int last)
{
    return ObjectValue(object, sheet, pidColumn, valueColumn, out, first, last, FindRowByPid);
}

BOOL GetObjectValueBinary(DisplayObject* object, CWksDoc* sheet, int pidColumn, int valueColumn, double* out,
                          int first, int last)
{
    return ObjectValue(object, sheet, pidColumn, valueColumn, out, first, last, FindRowByPidBinary);
}

BOOL GetObjectValueLinear(DisplayObject* object, CWksDoc* sheet, int pidColumn, int valueColumn, double* out,
                          int first, int last)
{
    return ObjectValue(object, sheet, pidColumn, valueColumn, out, first, last, FindRowByPidLinear);
}

// Copies only text cells, for which GetCell returns 2; a number gives FALSE and leaves out
// untouched. The text may take CELL_TEXT_SIZE bytes with its zero, so out needs room for 256.
BOOL GetObjectText(DisplayObject* object, CWksDoc* sheet, int pidColumn, int column, char* out, int first, int last)
{
    if (!object)
        return FALSE;
    int row = LinkedRow(object, sheet, pidColumn, first, last, FindRowByPid);
    if (row == -1)
        return FALSE;
    char text[CELL_TEXT_SIZE];
    if (sheet->GetCell(row, column, text, sizeof text) != 2)
        return FALSE;
    text[sizeof text - 1] = 0;
    memcpy(out, text, strlen(text) + 1);
    return TRUE;
}

namespace {

// Which objects a range walk counts and how it treats negative values.
struct RangeRule {
    BOOL byType;
    WORD exclude;
    WORD negativeMode;
};

// Without byType the object decides for itself and exclude is not used. With it, bit 0x2 leaves
// out areas and bit 0x1 curves, while points count only when neither bit is set: exclude 1 walks
// areas alone.
BOOL WalksObject(DisplayObject* object, const RangeRule& rule)
{
    if (!rule.byType)
        return object->IsThematicTarget();
    switch (object->GetTypeCode()) {
    case DO_AREA:
        return !(rule.exclude & 0x2);
    case DO_CURVE:
        return !(rule.exclude & 0x1);
    case DO_POINT:
        return (rule.exclude & 0x3) == 0;
    default:
        return FALSE;
    }
}

struct RangeTally {
    int count = 0;
    double minimum = DBL_MAX, maximum = -DBL_MAX;

    void Add(double value, const RangeRule& rule, BOOL limits, double lower, double upper)
    {
        // Mode 2 counts the size of a negative value, mode 1 skips it, others keep it. This comes
        // before the limits: with mode 2 and limits of 0 to 10, -5 counts as 5.
        if (value < 0) {
            if (rule.negativeMode == 2)
                value = -value;
            else if (rule.negativeMode == 1)
                return;
        }
        // The limits are inclusive, and the negated test also drops a value that is not a number.
        if (limits && !(lower <= value && value <= upper))
            return;
        if (count == 0) {
            minimum = maximum = value;
        } else {
            if (value > maximum)
                maximum = value;
            if (value < minimum)
                minimum = value;
        }
        count++;
    }
};

void ShowStatus(const char* format, int count)
{
    const ProgressReport& report = GetProgressReport();
    // The hooks of the progress report are optional, so each is tested before its call.
    if (!report.setStatusText)
        return;
    char text[80];
    snprintf(text, sizeof text, format, count);
    report.setStatusText(0, text);
}

void RestoreSelectionText()
{
    const ProgressReport& report = GetProgressReport();
    if (report.updateSelectionText)
        report.updateSelectionText();
}

// Returns how many values were counted. Without any, and without limits, minimum stays DBL_MAX and
// maximum -DBL_MAX, so callers should look at the count first.
int ComputeRange(PlotLayer* layer, CWksDoc* sheet, int pidColumn, int valueColumn, double* minimum,
                 double* maximum, const RangeRule& rule, BOOL allRows, BOOL limits, double lower, double upper)
{
    *minimum = DBL_MAX;
    *maximum = -DBL_MAX;
    int first = 0, last = -1;
    if (!sheet || !sheet->GetColumnRowRange(valueColumn, &first, &last))
        return 0;
    RangeTally tally;
    const ProgressReport& report = GetProgressReport();
    // Here each row of the column counts, linked to an object or not; of the rule only the
    // negative mode applies.
    if (allRows) {
        if (report.beginProgress)
            report.beginProgress("Computing global data...");
        int total = last - first + 1;
        int every = total / 100;
        for (int row = first; row <= last; row++) {
            if (report.stepProgress)
                report.stepProgress(row - first, total, every);
            double value;
            if (sheet->GetCell(row, valueColumn, &value, sizeof value) == 1)
                tally.Add(value, rule, limits, lower, upper);
        }
        if (report.endProgress)
            report.endProgress();
    } else if (layer) {
        DisplayList* objects = layer->GetObjectList();
        int walked = 0;
        for (POSITION pos = objects->GetHeadPosition(); pos;) {
            DisplayObject* object = objects->GetNextObject(pos);
            if (!WalksObject(object, rule))
                continue;
            if (++walked % 10 == 0)
                ShowStatus("Computing linked data: %d", walked);
            double value;
            // Objects without a linked number are walked but not counted, so the number in the
            // status text can exceed the result.
            if (GetObjectValue(object, sheet, pidColumn, valueColumn, &value, first, last))
                tally.Add(value, rule, limits, lower, upper);
        }
    }
    if (tally.count > 0) {
        *minimum = tally.minimum;
        *maximum = tally.maximum;
    }
    // With limits on, the limits themselves are the range, even when no value fell between them.
    // Values of 3 and 7 with limits 0 to 10 give 0 and 10 and a count of 2.
    if (limits) {
        *minimum = lower;
        *maximum = upper;
    }
    RestoreSelectionText();
    return tally.count;
}

enum { WALK_AREAS, WALK_CURVES, WALK_THEMATIC };

BOOL HasLinked(int valueColumn, CObList* objects, CWksDoc* sheet, int pidColumn, int walk)
{
    if (!sheet || !objects)
        return FALSE;
    int first = 0, last = -1, c1, c2;
    if (!sheet->GetUsedRange(&first, &c1, &last, &c2) || last < first)
        return FALSE;
    BOOL found = FALSE;
    // Tries all objects by halving before any by the linear search, so a sorted column is settled
    // in the first pass. Both passes stop at the first object with a number; a linked row whose
    // cell holds text does not count.
    for (int pass = 1; pass <= 2 && !found; pass++) {
        const char* status = pass == 1 ? "Checking boundaries - Pass 1: %d" : "Checking boundaries - Pass 2: %d";
        int walked = 0;
        for (POSITION pos = objects->GetHeadPosition(); pos && !found;) {
            DisplayObject* object = (DisplayObject*)objects->GetNext(pos);
            BOOL wanted = walk == WALK_AREAS    ? object->IsArea()
                        : walk == WALK_CURVES   ? object->IsCurve()
                                                : object->IsThematicTarget();
            if (!wanted)
                continue;
            if (++walked % 10 == 0)
                ShowStatus(status, walked);
            double value;
            found = pass == 1 ? GetObjectValueBinary(object, sheet, pidColumn, valueColumn, &value, first, last)
                              : GetObjectValueLinear(object, sheet, pidColumn, valueColumn, &value, first, last);
        }
    }
    // The status text is put back on success and failure alike, since the walk may have replaced
    // it.
    RestoreSelectionText();
    return found;
}

} // namespace

int ComputeColumnRange(PlotLayer* layer, CWksDoc* sheet, int pidColumn, int valueColumn, double* minimum,
                       double* maximum, BOOL allRows, BOOL limits, double lower, double upper)
{
    // Negative mode 0 keeps negative values as they are.
    return ComputeRange(layer, sheet, pidColumn, valueColumn, minimum, maximum, RangeRule{ FALSE, 0, 0 }, allRows,
                        limits, lower, upper);
}

int ComputeColumnRangeEx(PlotLayer* layer, CWksDoc* sheet, int pidColumn, int valueColumn, double* minimum,
                         double* maximum, WORD exclude, BOOL allRows, BOOL limits, double lower, double upper,
                         WORD negativeMode)
{
    // Differs from ComputeColumnRange in choosing objects by type code instead of asking whether
    // they are thematic targets.
    return ComputeRange(layer, sheet, pidColumn, valueColumn, minimum, maximum,
                        RangeRule{ TRUE, exclude, negativeMode }, allRows, limits, lower, upper);
}

BOOL HasLinkedBoundaries(int valueColumn, CObList* objects, CWksDoc* sheet, int pidColumn)
{
    return HasLinked(valueColumn, objects, sheet, pidColumn, WALK_AREAS);
}

BOOL HasLinkedCurves(int valueColumn, CObList* objects, CWksDoc* sheet, int pidColumn)
{
    return HasLinked(valueColumn, objects, sheet, pidColumn, WALK_CURVES);
}

BOOL HasLinkedObjects(int valueColumn, CObList* objects, CWksDoc* sheet, int pidColumn)
{
    return HasLinked(valueColumn, objects, sheet, pidColumn, WALK_THEMATIC);
}
