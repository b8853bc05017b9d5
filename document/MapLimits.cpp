// Scale records and custom map limits.
#include "MapLimits.h"
#include "CurrentDoc.h"
#include "PlotDoc.h"
#include "ThemeTable.h"
#include "UNITS.h"
#include "UndoEntries.h"
#include "core/objects/ViewRequests.h"
#include "core/services/AppSettings.h"
#include "core/services/HandleGuard.h"
#include "core/services/error.h"
#include <algorithm>
#include <cmath>

BOOL UsesMetreDisplayUnits(CPlotDoc* doc)
{
    return doc && doc->m_mapSettings.projection.m_params.IsProjectedInMeters();
}

// Converts the two corners in place and leaves the rectangle alone unless the document's
// projection is in metres. DisplayToMapUnits goes the opposite way under the same condition.
void MapToDisplayUnits(CPlotDoc* doc, tagGRECT* rect)
{
    if (!UsesMetreDisplayUnits(doc))
        return;
    tagGPOINT p[2] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
    MapToMetres(p, 2, &doc->m_mapSettings.projection);
    *rect = {p[0].x, p[0].y, p[1].x, p[1].y};
}

void DisplayToMapUnits(CPlotDoc* doc, tagGRECT* rect)
{
    if (!UsesMetreDisplayUnits(doc))
        return;
    tagGPOINT p[2] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
    MetresToMap(p, 2, &doc->m_mapSettings.projection);
    *rect = {p[0].x, p[0].y, p[1].x, p[1].y};
}

// Gives the region's sorted limits and the page units per display unit on each axis: a page
// reference 500 wide over a world 2000 wide gives 0.25. The scales come from the document's world
// rectangle, not from the region. The current document is used without a test, so there has to be
// one.
void ComputeMapScale(MapScaleInfo* out, const tagGRECT* region)
{
    CPlotDoc* doc = GetCurrentPlotDoc();
    tagGRECT r = *region;
    MapToDisplayUnits(doc, &r);
    out->xMin = std::min(r.left, r.right);
    out->xMax = std::max(r.left, r.right);
    out->yMin = std::min(r.bottom, r.top);
    out->yMax = std::max(r.bottom, r.top);
    tagGRECT world = doc->m_mapSettings.world;
    MapToDisplayUnits(doc, &world);
    const tagGRECT& page = doc->m_mapSettings.pageRef;
    const double worldWidth = fabs(world.right - world.left);
    const double worldHeight = fabs(world.bottom - world.top);
    // A degenerate world has no scale.
    out->xScale = worldWidth > 0 ? fabs(page.right - page.left) / worldWidth : 0.0;
    out->yScale = worldHeight > 0 ? fabs(page.bottom - page.top) / worldHeight : 0.0;
}

BOOL ApplyMapLimits(const tagGRECT* limits, const RECT* extent)
{
    // Map coordinates grow upwards, so bottom has to be below top. Written as a negated condition,
    // the test also refuses NaN and empty ranges.
    if (!(limits->left < limits->right && limits->bottom < limits->top))
        THROW_ERROR(-1);
    CPlotDoc* doc = GetCurrentPlotDoc();
    CSelectionHandlesGuard handles(TRUE);
    tagGPOINT corners[2] = {{limits->left, limits->top}, {limits->right, limits->bottom}};
    tagGPOINT page[2];
    MapToPageGPoints(corners, page, 2);
    // Rounds outwards, so that the whole-number rectangle holds the exact one: 10.2 to 19.1
    // becomes 10 to 20.
    RECT r = {ClampToCoordLimits(floor(std::min(page[0].x, page[1].x))),
              ClampToCoordLimits(floor(std::min(page[0].y, page[1].y))),
              ClampToCoordLimits(ceil(std::max(page[0].x, page[1].x))),
              ClampToCoordLimits(ceil(std::max(page[0].y, page[1].y)))};
    MapSettings& settings = doc->m_mapSettings;
    // Saved ahead of the branch below, since undo needs the value from before the change;
    // customLimits is treated the same way.
    UndoSaveBytes(&settings.flags, sizeof settings.flags);
    // Limits that contain the whole map cut nothing off.
    if (r.left > extent->left || r.top > extent->top || r.right < extent->right || r.bottom < extent->bottom)
        doc->SetCustomLimits();
    else
        doc->ClearCustomLimits();
    UndoSaveBytes(&settings.customLimits, sizeof settings.customLimits);
    // Stored even if the custom limits were just cleared, so the rectangle alone does not show
    // that they are in force.
    settings.customLimits = *limits;
    const WORD graticule = settings.graticule.flags;
    // Recomputes the graticule only if longitude or latitude lines are on and the automatic range
    // flag is not set.
    if ((graticule & (GRAT_LON_LINES | GRAT_LAT_LINES)) && !(graticule & GRAT_AUTO_RANGE)) {
        UndoAddGraticuleMarker();
        const ThemeTable& themes = GetThemeTable();
        if (themes.computeAutoGraticule)
            themes.computeAutoGraticule(doc);
    }
    const ViewRequests& requests = GetViewRequests();
    if (requests.invalidateDocRect)
        requests.invalidateDocRect(NULL);
    doc->SetModifiedFlag(TRUE);
    return TRUE;
}
