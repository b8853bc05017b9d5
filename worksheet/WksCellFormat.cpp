// The Cell Format command: gathering the selection's common format and writing the edited one.
#include "WksCellFormat.h"

#include "WksCellFormatSheet.h"
#include "WksClock.h"
#include "WksErrors.h"
#include "WksProgress.h"
#include "WksRegions.h"
#include "WksSelectionRegion.h"
#include "WksSheets.h"

#include <algorithm>
#include <cstring>

namespace {

// Reads the selection's format, has it edited and writes it back, with FormatCells driving the
// run. GatherSelectionFormat yields a reference record and a mask of the fields that differ,
// RunCellFormatSheet edits both, and ApplyFormatToRegion writes them to the parts that
// ReduceFormatRegion makes of the selection. The mask also picks the way of writing: 0 replaces
// whole records, anything else merges field by field. Rectangles are half-open; a negative top
// marks whole columns, a negative left whole rows, and both together the whole sheet.
const WksFunctionTable* Engine() { return WksLibrary().engine; }

// Bits of the flags field that are compared and merged as if each were a field of its own. Other
// bits are neither reported as differences nor changed by a merge.
const uint16_t kThousands = 0x0001, kFlag1 = 0x0002;

const RECT* Rects(const RGNDATA* region) { return (const RECT*)region->Buffer; }

// Merges the unmasked fields, or takes the edited record whole in direct mode.
WksCellFormat Combined(const WksCellFormat& target, const WksCellFormat& edited, UINT mask)
{
    // Merging with a mask of 0 would not be the same: it would keep the target's flag bits other
    // than the two known ones, whereas direct mode takes them from the edited record too.
    return mask ? MergeCellFormat(target, edited, mask) : edited;
}

// Half-open index runs [first, end) from the intervals, overlaps and neighbours joined.
std::vector<std::pair<LONG, LONG>> Runs(std::vector<std::pair<LONG, LONG>> intervals)
{
    std::sort(intervals.begin(), intervals.end());
    std::vector<std::pair<LONG, LONG>> runs;
    for (const auto& i : intervals) {
        // Sorting puts each interval after those that start earlier, so comparing with the last
        // run is enough. The <= also joins intervals that only touch: [5,8), [2,5) and [7,9)
        // become the single run [2,9).
        if (!runs.empty() && i.first <= runs.back().second)
            runs.back().second = std::max(runs.back().second, i.second);
        else
            runs.push_back(i);
    }
    return runs;
}

// The regions' running result, freed on every path.
struct OwnedRegion {
    // Owned by this object, which therefore must not be copied: two destructors would free the
    // same data.
    RGNDATA* data;
    ~OwnedRegion() { FreeRegion(data); }
    bool Combine(const RGNDATA* other, int operation)
    {
        // The new region is built before the old one is freed, because it is computed from it. A
        // NULL operand counts as failure and leaves data NULL, so callers stop at the first false.
        RGNDATA* next = other ? CombineRegions(data, other, operation) : NULL;
        FreeRegion(data);
        data = next;
        return data != NULL;
    }
    bool Combine(const RECT& r, int operation)
    {
        RGNDATA* rect = MakeRectRegion(r.left, r.top, r.right, r.bottom);
        bool ok = Combine(rect, operation);
        // Combine does not take over its operand, so the temporary rectangle is freed here whether
        // or not it succeeded.
        FreeRegion(rect);
        return ok;
    }
};

// Counts comparisons and gives up after a second, tested every 200.
struct GatherClock {
    // One clock serves a whole gathering, so the limit covers all rectangles together and not each
    // one.
    DWORD start = WksTickCount();
    long count = 0;
    bool Expired()
    {
        // The tick count is read only on every 200th call, so a selection needing fewer
        // comparisons cannot time out. The unsigned difference stays right when the counter wraps:
        // from 0xFFFFFF00 to 0x00000100 gives 512.
        if (++count % 200 != 0 || WksTickCount() - start <= 1000)
            return false;
        WKS_HERE();
        ReportLibraryError(WKS_REPORT_WARNING, 19032);
        return true;
    }
};

BOOL ReferenceFormat(HWND sheet, const RGNDATA* region, WksCellFormat* reference)
{
    const WksFunctionTable* e = Engine();
    const RECT* r = Rects(region);
    // Three separate passes let the widest kind win whatever the order of the rectangles: the
    // whole sheet, then the first whole column, then the first whole row.
    for (DWORD i = 0; i < region->rdh.nCount; i++)
        if (r[i].left < 0 && r[i].top < 0)
            return e->getSheetFormat(sheet, reference) || ReportEngineError(sheet);
    for (DWORD i = 0; i < region->rdh.nCount; i++)
        if (r[i].top < 0)
            return e->getColumnFormat(sheet, r[i].left, reference) || ReportEngineError(sheet);
    for (DWORD i = 0; i < region->rdh.nCount; i++)
        if (r[i].left < 0)
            return e->getRowFormat(sheet, r[i].top, reference) || ReportEngineError(sheet);
    // With ordinary cells only, the active cell supplies the reference.
    int row = 0, column = 0;
    if (!e->getActiveCell(sheet, &row, &column) || !e->getCellFormat(sheet, row, column, reference))
        return ReportEngineError(sheet);
    return TRUE;
}

// Writes the edited record to whole columns (or rows): their used cells by the level their format
// comes from (cells taking the crossing row's or column's record get it merged), then each line's
// own record.
BOOL FormatLines(HWND sheet, bool columns, LONG first, LONG end, const RECT& used, const WksCellFormat& edited,
                 UINT mask, CWksProgress& progress)
{
    const WksFunctionTable* e = Engine();
    // The same loop serves both directions: own is the level of the lines being formatted, cross
    // the level of the lines that cut through them.
    const int ownLevel = columns ? WKS_LEVEL_COLUMN : WKS_LEVEL_ROW;
    const int crossLevel = columns ? WKS_LEVEL_ROW : WKS_LEVEL_COLUMN;
    // Only the used area is walked cell by cell; beyond it the line's own record carries the
    // format. An empty used area leaves just the line records to write.
    const LONG crossFirst = columns ? used.top : used.left, crossEnd = columns ? used.bottom : used.right;
    auto getLine = [&](LONG line, WksCellFormat* f) {
        return columns ? e->getColumnFormat(sheet, line, f) : e->getRowFormat(sheet, line, f);
    };
    auto getCross = [&](LONG line, WksCellFormat* f) {
        return columns ? e->getRowFormat(sheet, line, f) : e->getColumnFormat(sheet, line, f);
    };
    for (LONG line = first; line < end; line++) {
        for (LONG cross = crossFirst; cross < crossEnd; cross++) {
            const LONG r = columns ? cross : line, c = columns ? line : cross;
            const int level = e->formatLevel(sheet, r, c);
            WksCellFormat f;
            if (level == crossLevel) {
                // The crossing line's record is the starting point, and the merged result becomes
                // the cell's own format. The assignment yields f itself, which is why its address
                // can be passed on directly.
                if (mask && (!getCross(cross, &f) || !e->setCellFormat(sheet, r, c, &(f = MergeCellFormat(f, edited, mask)))))
                    return ReportEngineError(sheet);
            } else if (level == WKS_LEVEL_CELL) {
                if (!e->getCellFormat(sheet, r, c, &f) || !e->setCellFormat(sheet, r, c, &(f = Combined(f, edited, mask))))
                    return ReportEngineError(sheet);
            } else if (level != WKS_LEVEL_SHEET && level != ownLevel) {
                // Cells at the sheet's or the line's own level were passed over without a write,
                // since the record set below covers them. A level that is none of the four ends
                // the command.
                WKS_HERE();
                return ReportLibraryError(WKS_REPORT_ERROR, WKSMSG_INTERNAL);
            }
            // One step for each crossing cell and one for the line itself, which is how
            // ApplyFormatToRegion counts its total.
            if (!progress.Step())
                return FALSE;
        }
        WksCellFormat f;
        // The line's record comes after its cells, so that formatLevel above still sees where
        // their format came from before the line changed.
        if (!getLine(line, &f))
            return ReportEngineError(sheet);
        f = Combined(f, edited, mask);
        if (!(columns ? e->setColumnFormat(sheet, line, &f) : e->setRowFormat(sheet, line, &f)))
            return ReportEngineError(sheet);
        if (!progress.Step())
            return FALSE;
    }
    return TRUE;
}

BOOL FormatBlock(HWND sheet, const RECT& part, const WksCellFormat& edited, UINT mask, CWksProgress& progress)
{
    const WksFunctionTable* e = Engine();
    for (LONG c = part.left; c < part.right; c++)
        for (LONG r = part.top; r < part.bottom; r++) {
            WksCellFormat f;
            // In direct mode the old record is not read, because Combined then returns the edited
            // one without looking at the target.
            if (mask && !e->getCellFormat(sheet, r, c, &f))
                return ReportEngineError(sheet);
            f = Combined(f, edited, mask);
            if (!e->setCellFormat(sheet, r, c, &f))
                return ReportEngineError(sheet);
            if (!progress.Step())
                return FALSE;
        }
    return TRUE;
}

// The hidden sheet whose cells show the active cell's value in the formats being edited.
HWND CreateSampleSheet(HWND sheet)
{
    const WksFunctionTable* e = Engine();
    // Created without a parent, without WS_VISIBLE and with no size, so it never appears; it only
    // lets the engine format a value. The caller destroys it, and a NULL result merely means no
    // sample is shown.
    HWND sample = CreateWindowExA(0, WKS_GRID_CLASS, NULL, WS_HSCROLL | WS_VSCROLL | WKS_GRID_STYLE_BITS, 0, 0, 0, 0,
                                  NULL, NULL, WksLibrary().instance, NULL);
    if (!sample)
        return NULL;
    int row = 0, column = 0;
    WksCellFormat f;
    // Cell (0, 0) is reformatted for every sample, while (0, 1) keeps the active cell's original
    // format as the base to merge into each time.
    if (!e->getActiveCell(sheet, &row, &column) || !e->getCellFormat(sheet, row, column, &f) ||
        !e->setCellFormat(sample, 0, 0, &f) || !e->setCellFormat(sample, 0, 1, &f)) {
        DestroyWindow(sample);
        return NULL;
    }
    char value[100] = "";
    int kind = e->cellKind(sheet, row, column);
    if (kind == WKS_NUMBER) {
        double number = 0;
        e->cellContent(sheet, row, column, &number, sizeof number);
        e->setContent(sample, 0, 0, &number, WKS_NUMBER);
    } else if (kind == WKS_TEXT && e->cellContent(sheet, row, column, value, sizeof value) >= 0) {
        // Text is cut to at most 99 characters, and the terminator is set here whatever the engine
        // wrote. A cell that is neither number nor text leaves the sample empty.
        value[sizeof value - 1] = 0;
        e->setContent(sample, 0, 0, value, WKS_TEXT);
    }
    return sample;
}

} // namespace

WksCellFormat MergeCellFormat(const WksCellFormat& target, const WksCellFormat& edited, UINT mask)
{
    // A set mask bit means the target keeps that field, so a mask of 0 takes over every field
    // handled here.
    WksCellFormat f = target;
    if (!(mask & WKS_MIXED_TYPE))
        f.numberType = edited.numberType;
    if (!(mask & WKS_MIXED_DIGITS))
        f.digits = edited.digits;
    // Each flag bit is cleared and set on its own: target flags 3, edited flags 0 and only
    // WKS_MIXED_FLAG1 masked give 2, the first bit replaced and the second kept.
    if (!(mask & WKS_MIXED_THOUSANDS))
        f.flags = (uint16_t)((f.flags & ~kThousands) | (edited.flags & kThousands));
    if (!(mask & WKS_MIXED_FLAG1))
        f.flags = (uint16_t)((f.flags & ~kFlag1) | (edited.flags & kFlag1));
    if (!(mask & WKS_MIXED_ALIGN))
        f.align = edited.align;
    if (!(mask & WKS_MIXED_RESERVED)) {
        f.reserved0 = edited.reserved0;
        f.reserved1 = edited.reserved1;
    }
    if (!(mask & WKS_MIXED_BACKGROUND))
        f.background = edited.background;
    return f;
}

UINT FormatDifferences(const WksCellFormat& a, const WksCellFormat& b)
{
    // The counterpart of MergeCellFormat: a field compared here must be merged there under the
    // same bit, or a mixed field would be overwritten.
    UINT mask = 0;
    if (a.numberType != b.numberType)
        mask |= WKS_MIXED_TYPE;
    if (a.digits != b.digits)
        mask |= WKS_MIXED_DIGITS;
    // The exclusive or leaves the bits that differ: flags 1 and 3 give 2, so only WKS_MIXED_FLAG1
    // is set.
    if ((a.flags ^ b.flags) & kThousands)
        mask |= WKS_MIXED_THOUSANDS;
    if ((a.flags ^ b.flags) & kFlag1)
        mask |= WKS_MIXED_FLAG1;
    if (a.align != b.align)
        mask |= WKS_MIXED_ALIGN;
    if (a.reserved0 != b.reserved0 || a.reserved1 != b.reserved1)
        mask |= WKS_MIXED_RESERVED;
    if (a.background != b.background)
        mask |= WKS_MIXED_BACKGROUND;
    return mask;
}

BOOL GatherSelectionFormat(HWND sheet, const RGNDATA* region, WksCellFormat* reference, UINT* mask)
{
    const WksFunctionTable* e = Engine();
    if (!e || !region || !ReferenceFormat(sheet, region, reference))
        return FALSE;
    *mask = 0;
    RECT used;
    if (!GetUsedRect(sheet, &used))
        return FALSE;
    // Without used cells there is nothing to compare; the reference stands alone and the mask
    // stays 0.
    if (IsRectEmpty(&used))
        return TRUE;
    GatherClock clock;
    bool compareSheet = false;
    // The engine call that fills f runs as the first argument, and f is taken by reference, so the
    // body sees the record just read. Differences only accumulate; a bit once set is not cleared.
    auto compare = [&](BOOL read, const WksCellFormat& f) {
        if (!read)
            return ReportEngineError(sheet);
        *mask |= FormatDifferences(*reference, f);
        return TRUE;
    };
    const RECT* rects = Rects(region);
    for (DWORD i = 0; i < region->rdh.nCount; i++) {
        const RECT& r = rects[i];
        // Clipped to the used area: rows 5 to 100 against used rows 0 to 10 leave 5 to 10. If the
        // two do not meet, the loops simply do not run.
        LONG r1 = std::max(r.top, used.top), r2 = std::min(r.bottom, used.bottom);
        LONG c1 = std::max(r.left, used.left), c2 = std::min(r.right, used.right);
        WksCellFormat f;
        for (LONG c = c1; c < c2; c++)
            for (LONG row = r1; row < r2; row++) {
                if (!compare(e->getCellFormat(sheet, row, c, &f), f))
                    return FALSE;
                // Running out of time still counts as success, with the mask holding the
                // differences found so far.
                if (clock.Expired())
                    return TRUE;
            }
        // The selected part beyond the used area holds no cells to read, so the column, row and
        // sheet records are compared in its place.
        bool beyondRows = r.top < used.top || r.bottom > used.bottom;
        bool beyondColumns = r.left < used.left || r.right > used.right;
        if (beyondRows)
            for (LONG c = c1; c < c2; c++) {
                if (!compare(e->getColumnFormat(sheet, c, &f), f))
                    return FALSE;
                if (clock.Expired())
                    return TRUE;
            }
        if (beyondColumns)
            for (LONG row = r1; row < r2; row++) {
                if (!compare(e->getRowFormat(sheet, row, &f), f))
                    return FALSE;
                if (clock.Expired())
                    return TRUE;
            }
        // Only noted here, because one comparison with the sheet's record after the loop serves
        // all rectangles.
        if ((beyondRows && beyondColumns) || r.top < 0 || r.left < 0)
            compareSheet = true;
    }
    WksCellFormat f;
    return !compareSheet || compare(e->getSheetFormat(sheet, &f), f);
}

BOOL ReduceFormatRegion(const RGNDATA* region, std::vector<RECT>* parts)
{
    parts->clear();
    if (!region)
        return FALSE;
    const WksLibraryState& s = WksLibrary();
    const RECT* rects = Rects(region);
    std::vector<std::pair<LONG, LONG>> rows, columns;
    for (DWORD i = 0; i < region->rdh.nCount; i++) {
        const RECT& r = rects[i];
        if (r.left < 0 && r.top < 0) {
            // The whole sheet covers all other parts, so it becomes the only entry and whatever
            // was collected so far is dropped.
            parts->push_back(RECT{ -1, -1, 0, 0 });
            return TRUE;
        }
        if (r.left < 0)
            rows.push_back({ r.top, r.bottom });
        else if (r.top < 0)
            columns.push_back({ r.left, r.right });
    }
    rows = Runs(rows);
    columns = Runs(columns);
    OwnedRegion ordinary{ MakeRectRegion(0, 0, 0, 0) };
    if (!ordinary.data)
        return FALSE;
    // Uniting the blocks first keeps cells in overlapping selections from being formatted twice.
    for (DWORD i = 0; i < region->rdh.nCount; i++)
        if (rects[i].left >= 0 && rects[i].top >= 0 && !ordinary.Combine(rects[i], RGN_OR))
            return FALSE;
    // Cells in whole rows are cut out of the blocks, as the row strips reach them. With rows 2 to
    // 5 of columns 0 to 4 and whole row 3 selected, the blocks left cover rows 2 and 4.
    for (const auto& run : rows)
        if (!ordinary.Combine(RECT{ 0, run.first, s.lastColumn + 1, run.second }, RGN_DIFF))
            return FALSE;
    for (const auto& run : columns)
        if (!ordinary.Combine(RECT{ run.first, 0, run.second, s.lastRow + 1 }, RGN_DIFF))
            return FALSE;
    // Strips go ahead of the blocks in the list, and ApplyFormatToRegion writes the parts in this
    // order.
    for (const auto& run : rows)
        parts->push_back(RECT{ -1, run.first, 0, run.second });
    for (const auto& run : columns)
        parts->push_back(RECT{ run.first, -1, run.second, 0 });
    parts->insert(parts->end(), Rects(ordinary.data), Rects(ordinary.data) + ordinary.data->rdh.nCount);
    return TRUE;
}

BOOL ApplyFormatToRegion(HWND sheet, const RGNDATA* region, const WksCellFormat& format, UINT mask)
{
    const WksFunctionTable* e = Engine();
    std::vector<RECT> parts;
    if (!e || !ReduceFormatRegion(region, &parts))
        return FALSE;
    RECT used;
    if (!GetUsedRect(sheet, &used))
        return FALSE;
    // Steps are counted as the writing loops make them. With 10 used rows and 4 used columns, the
    // whole sheet takes (10 + 1) * 4 + 1 = 45: ten cells and a record for each column, plus the
    // sheet's record.
    long usedRows = used.bottom - used.top, usedColumns = used.right - used.left, total = 0;
    for (const RECT& p : parts)
        switch (BlockKind(p.top, p.left)) {
        case 0: total += (p.right - p.left) * (p.bottom - p.top); break;
        case 1: total += (usedRows + 1) * usedColumns + 1; break;
        case 2: total += (usedRows + 1) * (p.right - p.left); break;
        case 3: total += (usedColumns + 1) * (p.bottom - p.top); break;
        }
    if (total < 1) {
        WKS_HERE();
        return ReportLibraryError(WKS_REPORT_ERROR, WKSMSG_INTERNAL);
    }
    CSheetRedrawLock lock(sheet);
    CWksProgress progress(sheet, 19235);
    if (!progress.Start(total, 1024))
        return FALSE;
    for (const RECT& p : parts) {
        BOOL ok;
        switch (BlockKind(p.top, p.left)) {
        case 0:
            ok = FormatBlock(sheet, p, format, mask, progress);
            break;
        case 1: {
            WksCellFormat f;
            // The sheet's record is written first, then the used columns get the same treatment as
            // selected whole columns.
            ok = e->getSheetFormat(sheet, &f) && e->setSheetFormat(sheet, &(f = Combined(f, format, mask)));
            if (!ok)
                return ReportEngineError(sheet);
            ok = progress.Step() && FormatLines(sheet, true, used.left, used.right, used, format, mask, progress);
            break;
        }
        case 2:
            ok = FormatLines(sheet, true, p.left, p.right, used, format, mask, progress);
            break;
        default:
            ok = FormatLines(sheet, false, p.top, p.bottom, used, format, mask, progress);
            break;
        }
        // Parts already written stay as they are; the caller reports the failure to the engine
        // through endCommand.
        if (!ok)
            return FALSE;
    }
    return TRUE;
}

BOOL FormatCells(HWND sheet, HWND owner)
{
    const WksFunctionTable* e = Engine();
    // Once the label is set, every path below reaches endCommand.
    if (!e || !SetUndoLabel(sheet, 19219))
        return FALSE;
    CSelectionRegion region(sheet, WKS_REGION_ACTIVE_CELL);
    WksCellFormatRequest request = {};
    BOOL ok = region.GetData() && GatherSelectionFormat(sheet, region.GetData(), &request.format, &request.mask);
    if (ok) {
        request.sample = CreateSampleSheet(sheet);
        // FALSE when the user cancels, in which case nothing is written. On success the request
        // holds the edited record and the mask of fields still mixed.
        ok = RunCellFormatSheet(owner, &request);
        if (request.sample)
            DestroyWindow(request.sample);
    }
    ok = ok && ApplyFormatToRegion(sheet, region.GetData(), request.format, request.mask);
    e->endCommand(sheet, ok);
    return ok;
}
