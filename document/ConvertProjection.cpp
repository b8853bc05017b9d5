// Converting the whole current map document between projections and datums.
#include "ConvertProjection.h"
#include "CurrentDoc.h"
#include "DatumConverter.h"
#include "Layer.h"
#include "LayerUndo.h"
#include "PlotDoc.h"
#include "ProjectMap.h"
#include "ThemeTable.h"
#include "UndoEntries.h"
#include "undo.h"
#include "core/objects/DocumentEvents.h"
#include "core/objects/ProgressReport.h"
#include "core/objects/ViewRequests.h"
#include "core/services/HandleGuard.h"
#include "core/services/error.h"
#include <afxwin.h>

namespace {

// Moves the whole current map from its projection and datum into another. OnConvertProjection lets
// the form edit a copy of the map's projection and hands the choice to ConvertMapProjection, which
// settles the datum question first, then opens an undo record, saves the state and runs one or two
// passes over the objects. The map's own projection is replaced only after the last pass. A pass
// that fails, is stopped or throws ends in RollBackOpenUndoRecord, so the saving must come before
// the first change.
MapProjectionFormRunner s_runForm = NULL;

const UINT IDS_UNDO_PROJECTION = 7334;

const char* const PROGRESS_CAPTION = "Projecting coordinates...";

// 5145 and 5121 decide whether the shift is made; FALSE when the user cancels.
BOOL DecideDatumShift(CProjection* src, CProjection* dst, CDatumConverter* converter, BYTE* applyDatum)
{
    if (!*applyDatum)
        return TRUE;
    // Equal datum codes need no shift, so the flag is cleared before a converter is set up.
    if (src->m_datumType == dst->m_datumType) {
        *applyDatum = FALSE;
        return TRUE;
    }
    // If the user goes on, dst takes over the source's datum. The coordinates will not be shifted,
    // so the projection stored at the end must name the datum they are still in.
    if (dst->m_datumType != 0 && !ZVProj::DatReversible(dst->m_datumType)) {
        if (REPORT_WARNING(5145) != 1)
            return FALSE;
        dst->m_datumType = src->m_datumType;
        dst->m_datum = src->m_datum;
        *applyDatum = FALSE;
    }
    // A converter that cannot be made is not fatal: an answer of 1 goes on without the shift, any
    // other cancels the conversion.
    if (!SetupDatumConverter(converter, src, dst)) {
        if (REPORT_WARNING(5121) != 1)
            return FALSE;
        *applyDatum = FALSE;
    }
    return TRUE;
}

void RecordConversionState(CPlotDoc* doc)
{
    MapSettings& s = doc->m_mapSettings;
    // A rollback can restore only what is saved here, so this runs before any pass. The limits are
    // saved only if there are some, since ConvertCustomLimits leaves a document without them
    // alone.
    UndoSaveMapSettings(doc);
    UndoSaveProjection(&s.projection);
    if (doc->HasCustomLimits())
        UndoSaveBytes(&s.customLimits, sizeof s.customLimits);
    UndoSaveAllGeometry();
}

// The custom limits' corners through one pass; corners that fail clear them.
void ConvertCustomLimits(CPlotDoc* doc, CProjection* p, BOOL inverse, CDatumConverter* converter,
                         bool* unprojectable)
{
    if (!doc->HasCustomLimits())
        return;
    tagGRECT& limits = doc->m_mapSettings.customLimits;
    tagGPOINT corners[2] = {{limits.left, limits.top}, {limits.right, limits.bottom}};
    // Status 0 means that at least one corner failed, which is as useless for a rectangle as -1.
    // Once cleared in the first pass, the limits are skipped in the second.
    if (ConvertPoints(p, inverse, converter, corners, 2) <= 0) {
        doc->ClearCustomLimits();
        *unprojectable = true;
        return;
    }
    limits = tagGRECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

// What follows a conversion that ran through.
void FinishConversion(CPlotDoc* doc, const CProjection& dst, bool unprojectable)
{
    // Set before the extent is recomputed and the scale bars are updated, so that both run on a
    // document that already carries the new projection.
    doc->m_mapSettings.projection = dst;
    RecomputeDocumentExtent(doc);
    if (unprojectable)
        REPORT_ERROR(5143, "Some vertices are", "They have been removed.");
    const ThemeTable& themes = GetThemeTable();
    if (themes.updateScaleBars)
        themes.updateScaleBars(doc, NULL);
    const ViewRequests& view = GetViewRequests();
    if (view.invalidateDocRect)
        view.invalidateDocRect(NULL);
    doc->SetModifiedFlag(TRUE);
}

// The two object passes; FALSE when one fails or the user stopped one (*stopped).
BOOL RunConversionPasses(CPlotDoc* doc, CProjection* src, CProjection* dst, CDatumConverter* converter,
                         BYTE* applyDatum, bool* unprojectable, bool* stopped)
{
    tagGRECT lonLat, destination;
    int count = 0, maxVertices = 0;
    // Without an inverse pass the last pass converts the very points the first one measures.
    CConversionCache cache;
    // A projected source needs two passes, so the points of the last pass differ from those
    // measured and no cache is passed on.
    CConversionCache* reuse = IsProjectionTypeSet(&src->m_params) ? NULL : &cache;
    // Both extents, the object count and the largest vertex count are measured before any object
    // changes; the first pass works towards lonLat, the last towards destination.
    if (!ComputeConvertedExtents(src, dst, *applyDatum ? converter : NULL, &lonLat, &destination, &count,
                                 &maxVertices, reuse, stopped))
        return FALSE;
    CSelectionHandlesGuard handles(TRUE);
    if (IsProjectionTypeSet(&src->m_params)) {
        CDatumConverter* shift = *applyDatum ? converter : NULL;
        // This pass undoes the source projection and makes the datum shift. Clearing the flag
        // afterwards leaves shift NULL below, so a projected source is shifted once; a
        // longitude/latitude source skips this block and is shifted in the last pass.
        if (!ProjectMap(src, TRUE, shift, &lonLat, count, maxVertices, unprojectable, NULL, stopped))
            return FALSE;
        ConvertCustomLimits(doc, src, TRUE, shift, unprojectable);
        *applyDatum = FALSE;
    }
    CDatumConverter* shift = *applyDatum ? converter : NULL;
    // After a first pass every point lies in its longitude/latitude target.
    const tagGRECT* within = IsProjectionTypeSet(&src->m_params) ? &lonLat : NULL;
    if (!ProjectMap(dst, dst->m_params.IsLatLon(), shift, &destination, count, maxVertices, unprojectable, reuse,
                    stopped, within))
        return FALSE;
    ConvertCustomLimits(doc, dst, FALSE, shift, unprojectable);
    FinishConversion(doc, *dst, *unprojectable);
    return TRUE;
}

} // namespace

void RollBackOpenUndoRecord()
{
    CPlotDoc* doc = GetCurrentPlotDoc(FALSE);
    CUndoRecord* record = GetCurrentUndoRecord();
    if (!record)
        return;
    // The redo chain is set aside so that closing and replaying the record cannot touch it.
    CUndoRecord* redo = doc->m_pRedoStack;
    doc->m_pRedoStack = NULL;
    EndUndo(TRUE);
    // Undo runs only if the closed record is on top of the undo stack; otherwise it would take
    // back an earlier command.
    if (doc->m_pUndoStack == record)
        Undo();
    // The redo record left by the replay is discarded, so the abandoned change cannot be redone,
    // and then the old chain is put back.
    FreeUndoRecordChain(doc->m_pRedoStack);
    doc->m_pRedoStack = redo;
}

BOOL ConvertMapProjection(CProjection* target, BYTE* applyDatumConversion)
{
    CPlotDoc* doc = GetCurrentPlotDoc(FALSE);
    // The pin keeps this document current until the return, also for RollBackOpenUndoRecord, which
    // looks up the current document again.
    CPlotDocPin pin(doc);
    if (IsSameProjection(target, &doc->m_mapSettings.projection))
        return TRUE;
    // Working copies: the document's projection is overwritten at the end, and DecideDatumShift
    // may change dst's datum without touching the caller's target.
    CProjection src(doc->m_mapSettings.projection), dst(*target);
    src.CreateHandle();
    dst.CreateHandle();
    CDatumConverter converter;
    // Asked before BeginUndo, so a cancel here leaves no record to roll back.
    if (!DecideDatumShift(&src, &dst, &converter, applyDatumConversion))
        return FALSE;

    CWaitCursor wait;
    const CProgressScope progress(PROGRESS_CAPTION);
    BeginUndo(IDS_UNDO_PROJECTION);
    BOOL result = FALSE;
    bool stopped = false;
    try {
        RecordConversionState(doc);
        bool unprojectable = false;
        result = RunConversionPasses(doc, &src, &dst, &converter, applyDatumConversion, &unprojectable, &stopped);
    } catch (...) {
        RollBackOpenUndoRecord();
        throw;
    }
    // Stopped by the user: the map as it was, without a message.
    if (!result) {
        // A failure is reported, a stop by the user is not; both are rolled back.
        if (!stopped)
            REPORT_ERROR(5128);
        RollBackOpenUndoRecord();
        return FALSE;
    }
    EndUndo(TRUE);
    // Listeners are told only after the undo record is closed, and only of a conversion that
    // succeeded.
    const DocumentListener& events = GetDocumentEvents();
    if (events.onDocumentChanged)
        events.onDocumentChanged(doc);
    return TRUE;
}

void SetMapProjectionForm(MapProjectionFormRunner runner)
{
    s_runForm = runner;
}

BOOL OnConvertProjection()
{
    CPlotDoc* doc = GetCurrentPlotDoc(FALSE);
    CPlotDocPin pin(doc);
    if (!IsProjectionDefined(&doc->m_mapSettings.projection.m_params))
        return REPORT_ERROR(5094);
    if (!s_runForm)
        return FALSE;
    // The form edits a copy, so cancelling it leaves the map's projection as it was.
    CProjection chosen(doc->m_mapSettings.projection);
    BYTE applyDatum = FALSE;
    if (!s_runForm(&chosen, &applyDatum))
        return FALSE;
    return ConvertMapProjection(&chosen, &applyDatum);
}
