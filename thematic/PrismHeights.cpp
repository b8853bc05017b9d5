// The prism map's data pass: the height values' range, each area's prism height with the optional
// outline repair, the prism count and extent, and the colours a prism is drawn in.
#include "PrismMap.h"
#include "ThemeDataAccess.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "core/geom/GeomPolygon.h"
#include "core/objects/ProgressReport.h"
#include "core/objects/area.h"
#include "core/services/AppSettings.h"
#include "core/settings/Attrib.h"
#include "document/DisplayList.h"
#include "document/Layer.h"

namespace {

// Repeated vertices dropped, crossings resolved, outer contours turned the normal way.
void RepairOutline(DL_Area* area)
{
    // The contour and vertex counts are read only after this call, because dropping vertices can
    // change them.
    DL_Area::CleanVertices(area);
    std::vector<int> counts;
    // An area with one contour, or without a size array, is tested as a single contour that holds
    // all its vertices.
    if (area->m_nContours > 1 && area->m_pContourSizes)
        counts.assign(area->m_pContourSizes, area->m_pContourSizes + area->m_nContours);
    else
        counts.push_back((int)area->m_nVertices);
    // An area without vertices skips the test, and the resolving step runs only when a crossing
    // was found.
    if (area->m_nVertices > 0 &&
        PolygonSelfIntersects(area->m_pVertices, (int)area->m_nVertices, counts.data(), (int)counts.size()))
        DL_Area::ResolveSelfIntersections(area);
    // Orientation comes last, so that it also covers contours that the resolving step has
    // rewritten.
    area->NormalizeOrientation();
}

// Converts thousandths of an inch to page units. With 1200 units per inch, 500 gives 600. MulDiv
// rounds and keeps the product from overflowing.
int PageHeight(int thousandths)
{
    return MulDiv(thousandths, CAppSettings::GetLogPerInch(), 1000);
}

} // namespace

int ComputePrismDataRange(PlotLayer* layer, QNWksDoc* sheet, int pidColumn, int column, WORD options, double lower,
                          double upper, double* minimum, double* maximum)
{
    return ComputeThemeRange(layer, sheet, pidColumn, column, (options & PRISM_GLOBAL_DATA) != 0, IsThemeArea,
                             THEME_NEGATIVE_KEEP, (options & PRISM_USER_LIMITS) != 0, lower, upper, minimum, maximum);
}

// Interpolates linearly. With data from 10 to 30 and page heights from 200 to 1000, the value 15
// gives 800 * 5 / 20 + 200 = 400. A value outside the data range is extrapolated and held only to
// the coordinate limits.
INT32 PrismHeightForValue(const PrismBlock* b, double value)
{
    const int zMin = PageHeight(b->zMin), zMax = PageHeight(b->zMax);
    // Equal data limits would divide by zero, so every prism then gets the lower height.
    if (b->dataMax == b->dataMin || zMax == zMin)
        return zMin;
    return ClampToCoordLimits((double)(zMax - zMin) * (value - b->dataMin) / (b->dataMax - b->dataMin) + zMin);
}

// The block's dataMin and dataMax must be current before this runs, since both the limit test and
// the heights use them.
void CheckPrismAreas(PlotLayer* layer, ThematicBlock* block, BOOL clean)
{
    PrismBlock* b = GetPrismRecord(block);
    DisplayList* list = layer ? layer->GetObjectList() : NULL;
    if (!b || !list)
        return;
    // The extent starts inverted, so the first area with a prism replaces all four sides.
    RECT extent = {INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    PrismCount(b) = 0;
    const ProgressReport& progress = GetProgressReport();
    if (progress.beginProgress)
        progress.beginProgress("Checking areas...");
    const int total = std::max(1, (int)list->GetCount());
    QNWksDoc* sheet = layer->m_pWorksheet;
    const int pidColumn = (int)layer->m_nPIDColumn;
    const BOOL limited = (b->prismFlags & PRISM_USER_LIMITS) != 0;
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        DisplayObject* object = list->GetNextObject(pos);
        if (!object->IsArea())
            continue;
        DL_Area* area = static_cast<DL_Area*>(object);
        double v;
        // Both limits are inclusive. The value is compared only after the lookup has succeeded and
        // filled it.
        if (!ThemeObjectValue(area, sheet, pidColumn, b->column, &v) || (limited && (v < b->dataMin || v > b->dataMax))) {
            area->m_prismHeight = PRISM_NONE;
            continue;
        }
        if (clean)
            RepairOutline(area);
        area->m_prismHeight = PrismHeightForValue(b, v);
        // The area is recalculated before m_rect is read, so that the extent is built from the
        // repaired outline.
        area->Recalc(FALSE, TRUE, FALSE, FALSE, FALSE);
        extent.left = std::min(extent.left, area->m_rect.left);
        extent.top = std::min(extent.top, area->m_rect.top);
        extent.right = std::max(extent.right, area->m_rect.right);
        extent.bottom = std::max(extent.bottom, area->m_rect.bottom);
        ++PrismCount(b);
        // The step interval is a hundredth of the object count but at least 1: 2500 objects give
        // 25, and 40 give 1.
        if (progress.stepProgress)
            progress.stepProgress(PrismCount(b), total, std::max(1, total / 100));
    }
    if (progress.endProgress)
        progress.endProgress();
    // Without a prism the extent is still inverted and fails this test.
    if (extent.top < extent.bottom) {
        b->rect[0] = extent.left;
        b->rect[1] = extent.top;
        b->rect[2] = extent.right;
        b->rect[3] = extent.bottom;
    }
}

// Both colours come back black without a prism record or an area. The blended method reads
// m_prismHeight, so CheckPrismAreas has to run first.
void GetPrismColors(PlotLayer* layer, ThematicBlock* block, DL_Area* area, COLORREF* top, COLORREF* side)
{
    PrismBlock* b = GetPrismRecord(block);
    *top = *side = 0;
    if (!b || !area)
        return;
    switch (b->colorMethod) {
    // The undefined colour is set first and stays when there are no classes, no value or no class
    // that holds the value.
    case PRISM_COLOR_CLASSES: {
        *top = *side = PrismUndefinedColor(b);
        const PrismColorClasses colorClasses = GetPrismColorClasses(block);
        double v;
        if (colorClasses.classes && layer &&
            ThemeObjectValue(area, layer->m_pWorksheet, (int)layer->m_nPIDColumn, colorClasses.column, &v)) {
            const int k = FindPrismClass(colorClasses.classes, colorClasses.count, v);
            if (k >= 0)
                *top = *side = colorClasses.classes[k].color;
        }
        break;
    }
    case PRISM_COLOR_AREA_FILL:
        *top = *side = area->m_fill.pattern == -2 ? area->m_fill.fgColor
                       : area->m_fill.pattern == -1 ? 0xFFFFFF
                                                    : area->m_fill.bgColor;
        break;
    default: {
        // The blend fraction is the height over zMax, not its place between zMin and zMax. With
        // zMin 500 and zMax 2000 the shortest prism gets 0.25. A zMax of 0 becomes 1 to avoid
        // dividing by zero.
        int zMax = PageHeight(b->zMax);
        if (zMax == 0)
            zMax = 1;
        *top = BlendColor(PrismBottomColor(b), PrismTopColor(b), (double)area->m_prismHeight / zMax);
        *side = PrismBottomColor(b);
        break;
    }
    }
}
