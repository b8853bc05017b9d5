/*
 * Runs corner calibration from the command, through any number of digitizing passes, to one
 * undoable change of the map. CCalibLimits carries the working corners and the starting state from
 * pass to pass. The sheet's OK either pushes a corner tool for another pass or commits; the end of
 * that pass comes back through FinishCornerCalibration, which can show the sheet again. Cancelling
 * restores the saved limits, and the undo step is opened only at the commit.
 */
#include "CornerCalibration.h"
#include "CalibCornerTool.h"
#include "CalibrateSheet.h"
#include "core/objects/DocumentEvents.h"
#include "core/services/error.h"
#include "document/CurrentDoc.h"
#include "document/GraticuleParams.h"
#include "document/LayerUndo.h"
#include "document/PlotDoc.h"
#include "document/ProjectMap.h"
#include "document/ThemeTable.h"
#include "document/UNITS.h"
#include "document/UndoEntries.h"
#include "document/WorldFit.h"
#include "document/undo.h"
#include "view/PlotView.h"
#include "view/PlotViewShell.h"

namespace {

void ShowSelectionText()
{
    if (GetPlotViewShell().showSelection)
        GetPlotViewShell().showSelection();
}

// Fits the world rectangle onto the page rectangle and refreshes what depends on the fit. FALSE
// when the fit fails.
BOOL ApplyCornersToMap(CPlotDoc* doc)
{
    MapSettings& s = doc->m_mapSettings;
    doc->SetLimitsValid();
    const tagGRECT world = s.world, page = s.pageRef;
    if (!FitWorldRectToPage(&world, &page, NULL, NULL, FALSE, 0))
        return FALSE;
    RefreshCalibratedMap(doc);
    return TRUE;
}

// The calibration's one undo step: the state the command started with is recorded, the corners
// now written are applied to the map. A fit that fails puts the start back (no change without
// an undo step).
BOOL CommitCalibration(CPlotDoc* doc, const MapFitState& start)
{
    // The undo entries record the settings as they stand, so the start is put back while they are
    // taken and the new corners return afterwards. Without this, undo would hold the new corners
    // as its old state.
    const MapFitState now = TakeMapFitState(doc);
    PutMapFitState(doc, start);
    CUndoScope scope(IDS_UNDO_CALIBRATION);
    UndoSaveMapSettings(doc);
    UndoSaveProjection(&doc->m_mapSettings.projection);
    if (doc->HasCustomLimits())
        UndoSaveBytes(&doc->m_mapSettings.customLimits, sizeof(tagGRECT));
    PutMapFitState(doc, now);
    if (!ApplyCornersToMap(doc)) {
        PutMapFitState(doc, start);
        return FALSE;
    }
    scope.End(TRUE);
    return TRUE;
}

// Step 4 of the command after the sheet's OK: a new pass, or the corners applied.
BOOL ContinueAfterSheet(CPlotDoc* doc, const CCalibLimits& limits, BOOL recalibrate)
{
    ShowSelectionText();
    if (recalibrate) {
        doc->PushTool(new CCalibCornerTool(doc, &limits));
        return TRUE;
    }
    return CommitCalibration(doc, limits.m_start);
}

// Its result is always FALSE, so a caller can return it as the command's own.
BOOL CancelCalibration(CPlotDoc* doc, const CCalibLimits& limits)
{
    RestoreSavedLimits(doc, limits);
    return FALSE;
}

} // namespace

void RefreshCalibratedMap(CPlotDoc* doc)
{
    doc->SetLimitsValid();
    RecomputeDocumentExtent(doc);
    doc->SetModifiedFlag(TRUE);
    // Stays empty unless updateScaleBars fills it; with no graticule lines and an empty area
    // nothing is invalidated here.
    RECT area;
    ::SetRectEmpty(&area);
    if (GetThemeTable().updateScaleBars)
        GetThemeTable().updateScaleBars(doc, &area);
    if (doc->m_mapSettings.graticule.flags & (GRAT_LON_LINES | GRAT_LAT_LINES))
        InvalidateDocRect(NULL, NULL);
    else if (!::IsRectEmpty(&area))
        InvalidateDocRect(NULL, &area);
    const DocumentListener& events = GetDocumentEvents();
    if (events.onDocumentChanged)
        events.onDocumentChanged(doc);
}

BOOL OnCalibrateCorners()
{
    CPlotDoc* doc = GetCurrentPlotDoc(FALSE);
    CPlotDocPin pin(doc);
    CCalibLimits limits = LimitsFromDocument(doc);
    if (IsProjectionTypeSet(&limits.m_projection.m_params)) {
        tagGRECT& w = limits.m_worldRect;
        // Opposite corners are converted as two points and put back as left, top, right, bottom:
        // (10, 40) and (12, 45) give left 10, top 45, right 12, bottom 40. A failed conversion is
        // reported and the sheet still opens.
        tagGPOINT corners[2] = {{w.left, w.bottom}, {w.right, w.top}};
        if (MapToCornerUnits(&limits.m_projection, corners, 2) < 1)
            REPORT_ERROR(5143, "The current corners are", "");
        w = {corners[0].x, corners[1].y, corners[1].x, corners[0].y};
    }
    BOOL recalibrate = FALSE;
    if (RunCalibrateSheet(&limits, &recalibrate) != IDOK)
        return CancelCalibration(doc, limits);
    return ContinueAfterSheet(doc, limits, recalibrate);
}

BOOL FinishCornerCalibration(const CCalibLimits* limits, BOOL ok)
{
    // Copied before the tool is deleted, as the caller's limits may live inside it.
    CCalibLimits copy = *limits;
    CPlotDoc* doc = GetCurrentPlotDoc(FALSE);
    CPlotDocPin pin(doc);
    delete doc->PopTool();
    BOOL recalibrate = FALSE;
    if (!ok || RunCalibrateSheet(&copy, &recalibrate) != IDOK) {
        CancelCalibration(doc, copy);
        InvalidateDocRect(NULL, NULL);
        return FALSE;
    }
    return ContinueAfterSheet(doc, copy, recalibrate);
}
