// Rerouting self-intersecting areas through the polygon library, with the cleaning and the
// orientation fix it needs recorded for undo.
#include "RerouteAreas.h"
#include "EditFrame.h"
#include "core/objects/AreaContours.h"
#include "core/objects/DocumentEvents.h"
#include "core/objects/ObjectHost.h"
#include "core/objects/ProgressReport.h"
#include "core/objects/area.h"
#include "core/services/HandleGuard.h"
#include "document/DisplayList.h"
#include "document/PlotDoc.h"
#include "afxprompt.h"
#include <afxwait.h>
#include <cstdio>
#include <vector>

namespace {

// Runs the normalization on a copy and returns its answer, so the area itself stays untouched. The
// caller can then save undo bytes only for areas whose orientation really has to change.
BOOL NeedsReorienting(const DL_Area* area)
{
    std::vector<tagGPOINT> copy(area->m_pVertices, area->m_pVertices + area->m_nVertices);
    return NormalizeContourOrientation(copy.data(), ContourCounts(area));
}

// Gives the progress total. Its test has to match the filter in the main loop, which steps once
// per selected area, even for one without vertices.
int SelectedAreas(DisplayList* list)
{
    int n = 0;
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        DisplayObject* object = list->GetNextObject(pos);
        n += object->IsSelected() && object->IsArea();
    }
    return n;
}

} // namespace

// Takes each selected area through cleaning, rerouting and reorienting in that order, so that each
// step works on the vertices the previous one left. Returns FALSE without a message when there is
// no list to edit.
BOOL RerouteSelectedAreas(RerouteCounts* out)
{
    RerouteCounts counts = {};
    DisplayList* list = EditList();
    if (!list)
        return FALSE;
    CSelectionHandlesGuard handles(TRUE);
    CWaitCursor wait;
    const ProgressReport& progress = GetProgressReport();
    const int n = SelectedAreas(list);
    if (progress.beginProgress)
        progress.beginProgress("Converting self-intersecting areas...");
    int step = 0;
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        DisplayObject* object = list->GetNextObject(pos);
        if (!object->IsSelected() || !object->IsArea())
            continue;
        DL_Area* area = static_cast<DL_Area*>(object);
        if (area->m_pVertices && area->m_nVertices) {
            BOOL changed = FALSE;
            if (DL_Area::CleanVerticesRecorded(area)) {
                counts.cleaned++;
                changed = TRUE;
            }
            if (area->SelfIntersects() && DL_Area::ResolveSelfIntersections(area)) {
                counts.rerouted++;
                changed = TRUE;
            }
            if (NeedsReorienting(area)) {
                // The orientation is changed in place, so the old bytes are saved first. Pointer
                // and count are read here, after the earlier steps, because those may have changed
                // both.
                GetObjectHost().SaveBytes(area->m_pVertices, area->m_nVertices * sizeof(tagGPOINT));
                area->NormalizeOrientation();
                counts.reoriented++;
                changed = TRUE;
            }
            // One recalculation after all three steps is enough, and an untouched area is spared
            // it.
            if (changed)
                area->Recalc(FALSE, FALSE, FALSE, TRUE, FALSE);
        }
        ++step;
        if (progress.stepProgress)
            progress.stepProgress(step, n, n / 100);
    }
    // One area can add to several counters: cleaned and then reoriented, it counts once in each.
    // The counters therefore tell whether anything changed, but their sum is not the number of
    // areas.
    const BOOL changed = counts.rerouted || counts.reoriented || counts.cleaned;
    CPlotDoc* doc = EditDocument(list);
    const DocumentListener& events = GetDocumentEvents();
    if (events.onDocumentChanged)
        events.onDocumentChanged(doc);
    RefreshSelectionText();
    char text[128];
    snprintf(text, sizeof text, "%d self-intersecting areas rerouted. %d areas are reoriented.", counts.rerouted,
             counts.reoriented);
    AfxPromptMessageBox(NULL, text, "Orrelin", MB_OK | MB_ICONINFORMATION, 0);
    if (changed && doc)
        doc->SetModifiedFlag(TRUE);
    if (progress.endProgress)
        progress.endProgress();
    if (out)
        *out = counts;
    return changed;
}
