// The fit of an imported file onto the page.
#include "ImportFit.h"
#include "ImportOptions.h"
#include "ImportProgressLink.h"
#include "ImportProjection.h"
#include "core/services/AppSettings.h"
#include "document/CurrentDoc.h"
#include "document/DatumConverter.h"
#include "document/Layer.h"
#include "document/LayerUndo.h"
#include "document/PlotDoc.h"
#include "document/ProjectMap.h"
#include "document/UNITS.h"
#include "document/WorldFit.h"
#include "document/undo.h"
#include <afxwin.h>
#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

const char* const REFIT_CAPTION = "Projecting existing coordinates...";
const char* const DROPPED_TEXT = "Some vertices are unprojectable, and have been removed.";

tagGRECT ToRect(const ImportExtents& e)
{
    // Copied side by side, so top is still the largest y, unlike the boxes of PointsBoundingBox.
    return tagGRECT{e.left, e.top, e.right, e.bottom};
}

// The map extent in map coordinates (top the largest y); FALSE when the map holds nothing.
BOOL MapExtentInWorld(CPlotDoc* doc, tagGRECT* out)
{
    // Must run before the stored extent is read below, because it brings that extent up to date
    // and tells whether the map holds anything.
    if (!doc->ComputeExtent(FALSE, FALSE, TRUE, TRUE, TRUE, TRUE, FALSE))
        return FALSE;
    const RECT& e = doc->m_mapSettings.extent;
    const POINT corners[2] = {{e.left, e.top}, {e.right, e.bottom}};
    tagGPOINT world[2];
    PageToMapPoints(corners, world, 2);
    *out = GetWorldBounds(world, 2);
    return TRUE;
}

// W's corners from the file's coordinates into the map's: -1 when the inverse or the shift
// fails, 0 when the forward projection fails, 1 done.
int ConvertCornersToMap(ImportContext* context, CProjection* mine, tagGRECT* w)
{
    // Works on a copy of two opposite corners, and w is written only when all steps succeed. After
    // -1 or 0 the caller still has the file's own rectangle. Any status other than 1 counts as
    // failure, since a box needs both corners.
    tagGPOINT corners[2] = {{w->left, w->top}, {w->right, w->bottom}};
    if (IsProjectionTypeSet(&context->projection.m_params) && context->projection.Inverse(corners, 2) != 1)
        return -1;
    if (context->datumShift && context->datumShift->Convert(corners, 2) != 1)
        return -1;
    if (IsProjectionTypeSet(&mine->m_params) && mine->Forward(corners, 2) != 1)
        return 0;
    *w = GetWorldBounds(corners, 2);
    return 1;
}

// Every existing object moved onto a fit of W, its coordinates kept in the map's projection.
BOOL RefitImportTarget(ImportContext* context, CPlotDoc* doc, const tagGRECT& w)
{
    // The link is optional; without one the refit runs with no caption.
    if (ImportProgressLink* link = (ImportProgressLink*)context->table.userValue)
        link->SetCaption(REFIT_CAPTION);
    bool unprojectable = false;
    if (!RefitExistingObjects(doc, w, &unprojectable))
        return FALSE;
    RecomputeDocumentExtent(doc);
    // Dropped vertices do not fail the refit. The user is told once, after the document's extent
    // has been recomputed.
    if (unprojectable)
        AfxMessageBox(DROPPED_TEXT, MB_OK | MB_ICONINFORMATION);
    return TRUE;
}

} // namespace

BOOL FitImportedExtents(ImportContext* context)
{
    CPlotDoc* doc = context->GetDocument();
    CPlotDocPin pin(doc);
    // Recorded before the test for emptiness, so the record is replaced even when the fit then
    // fails.
    GetRecordedImportExtents() = context->extents;
    if (AreImportExtentsEmpty(context->extents))
        return FALSE;
    tagGRECT w = ToRect(context->extents);
    // world keeps the rectangle in the file's coordinates; the conversion and the union below
    // change only the local w.
    context->world = context->extents;
    CProjection& mine = doc->m_mapSettings.projection;
    const BOOL latLon = mine.m_params.IsLatLon();
    BOOL refit = FALSE;
    // Without append the existing map is not considered, and the file's extents alone are fitted
    // at the end.
    if (GetImportOptions().append) {
        tagGRECT map;
        const BOOL hasMap = MapExtentInWorld(doc, &map);
        const int converted = ConvertCornersToMap(context, &mine, &w);
        if (converted < 0)
            return FALSE;
        if (converted == 0) {
            // When the file's corners cannot be projected into the map, the map's own extent
            // stands in for them. An empty map has nothing to offer, so the fit fails.
            if (!hasMap)
                return FALSE;
            w = map;
        }
        if (hasMap) {
            // Compared before the union, because afterwards w would contain the map and the ratio
            // would no longer be that of file to map.
            if (!CheckImportScaleRatio(&map, &w))
                return FALSE;
            // With the map from 0 to 10 and the file from 8 to 20 in x, the union runs from 0 to
            // 20.
            w = UnionWorldRects(w, map);
        }
        // If the present fit already holds the union, it is applied again from the document's own
        // world and page rectangles, and the existing objects stay where they are.
        refit = !FitHoldsWorldRect(doc, w);
        if (!refit) {
            const tagGRECT limits = doc->m_mapSettings.world, page = doc->m_mapSettings.pageRef;
            return FitWorldRectToPage(&limits, &page, NULL, NULL, latLon, TRUE);
        }
        // The existing objects are moved for the same w that is fitted below, so that old and
        // imported objects share one scale.
        if (!RefitImportTarget(context, doc, w))
            return FALSE;
    }
    return FitWorldRectToPage(&w, NULL, NULL, NULL, latLon, TRUE);
}
