// The dot density map's data side and its operations behind the layers' dispatchers: the dot
// count rule, the statistics that propose the dot value and the refresh after the linked data
// changed (its create is the dialog's).
#include "DensityMap.h"
#include "ThemeDataAccess.h"

#include <afxwin.h>
#include <cfloat>
#include <cmath>

#include "core/objects/DisplayObject.h"
#include "core/objects/ProgressReport.h"
#include "document/Layer.h"
#include "document/ThemeTable.h"
#include "document/UndoEntries.h"

// Turns worksheet values into dot counts and keeps the dot value in step with the data.
// GetDensityRecord checks type and size before a block is read as a density record, and the other
// functions go through it. RefreshDensityMap takes the range from ComputeLinkedStatistics and
// derives a new dotValue from its maximum, or falls back to a base map.
DensityBlock* GetDensityRecord(const ThematicBlock* block)
{
    if (!block || block->GetMapType() != MAP_DENSITY || block->GetSize() < sizeof(DensityBlock))
        return NULL;
    return block->Density();
}

int DensityDotCount(double value, double dotValue, BOOL absolute)
{
    if (value < 0) {
        if (!absolute)
            return 0;
        value = -value;
    }
    if (!(dotValue > 0))
        return 0;
    const double q = value / dotValue;
    // A NaN quotient fails the comparison, so the negated test sends it to 0 before the cast to
    // int. With dotValue 10, a value of 26 gives q = 2.6 and 3 dots, while 5 gives exactly 0.5 and
    // none.
    if (!(q > 0.5 && q <= DENSITY_MAX_DOTS + 0.5))
        return 0;
    return (int)floor(q + 0.5);
}

int ComputeLinkedStatistics(const ThematicBlock* block, PlotLayer* layer, QNWksDoc* sheet, int pidColumn,
                            double* minimum, double* maximum)
{
    *minimum = DBL_MAX;
    *maximum = -DBL_MAX;
    const DensityBlock* b = GetDensityRecord(block);
    const ThemeDataAccess& data = GetThemeDataAccess();
    int first, last;
    if (!b || !sheet || !data.columnRows || !data.columnRows(sheet, b->h.column, &first, &last) || last < first)
        return 0;
    const int count = ComputeThemeRange(layer, sheet, pidColumn, b->h.column, (b->h.flags & DENSF_GLOBAL_DATA) != 0,
                                        IsThemeArea,
                                        (b->h.flags & DENSF_ABSOLUTE) ? THEME_NEGATIVE_ABSOLUTE : THEME_NEGATIVE_SKIP,
                                        FALSE, 0, 0, minimum, maximum);
    const ProgressReport& report = GetProgressReport();
    if (report.updateSelectionText)
        report.updateSelectionText();
    return count;
}

BOOL RefreshDensityMap(PlotLayer* layer, ThematicBlock* block, BOOL)
{
    DensityBlock* b = GetDensityRecord(block);
    if (!layer || !b || b->h.tag != ThematicTag(MAP_DENSITY))
        return FALSE;
    CWaitCursor wait;
    // The bytes must be saved before dotValue is overwritten below, or undo would get the new
    // value.
    UndoSaveBytes(block->GetData(), block->GetSize());
    double minimum, maximum;
    const int count =
        ComputeLinkedStatistics(block, layer, layer->m_pWorksheet, (int)layer->m_nPIDColumn, &minimum, &maximum);
    if (count == 0 || maximum <= 0 || minimum < 0) {
        ReportColumnError(5098, b->h.column);
        layer->ResetToBaseMap();
        return FALSE;
    }
    // The largest value then gets maxDots dots: a maximum of 5000 with 200 dots makes each dot
    // worth 25. A maxDots of 0 keeps the old dotValue and avoids the division.
    if (b->maxDots > 0)
        b->dotValue = maximum / b->maxDots;
    return TRUE;
}

const MapTypeOps kDensityMapOps = {
    CreateDensityMap,
    DrawDensityMap,
    GetDensityLegend,
    NULL,
    RefreshDensityMap,
    NULL,
};
