// Routing the boundary-editing commands of the map window to their operations.
#include "BoundaryCommands.h"
#include "BufferZones.h"
#include "EditFrame.h"
#include "IslandConversions.h"
#include "MoveCentroids.h"
#include "Reshape.h"
#include "RerouteAreas.h"
#include "ThinDlg.h"
#include "core/services/HandleGuard.h"
#include "document/DisplayList.h"
#include "document/undo.h"

namespace {

// Recognises the boundary-editing commands, runs them and decides when they are enabled. The three
// public functions each switch on the same command ids, so a new command needs a case in all of
// them. Most enabling rules come from a count of the selected areas, curves and points, taken
// afresh at each query; running a command does not repeat the enabling test.
struct SelectionCounts
{
    int areas, curves, points;
};

// With no list to edit, the counts stay zero, which disables the commands that depend on them.
SelectionCounts CountSelection()
{
    SelectionCounts c = {};
    DisplayList* list = EditList();
    if (!list)
        return c;
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        DisplayObject* object = list->GetNextObject(pos);
        if (!object->IsSelected())
            continue;
        // The kind tests are added up as numbers, so they must return exactly 0 or 1 for the
        // counts to be right.
        c.areas += object->IsArea();
        c.curves += object->IsCurve();
        c.points += object->IsPoint();
    }
    return c;
}

} // namespace

BOOL IsBoundaryCommand(UINT id)
{
    switch (id) {
    case ID_SPLIT_ISLANDS:
    case ID_COMBINE_ISLANDS:
    case ID_CURVES_TO_AREAS:
    case ID_AREAS_TO_CURVES:
    case ID_REVERSE_ISLANDS:
    case ID_REROUTE_AREAS:
    case ID_AUTO_BUFFER_ZONE:
    case ID_THIN_BOUNDARY:
    case ID_MOVE_CENTROIDS:
    case ID_RESHAPE_OBJECT:
        return TRUE;
    default:
        return FALSE;
    }
}

// An id without a case does nothing.
void RunBoundaryCommand(UINT id, CWnd* owner)
{
    switch (id) {
    case ID_SPLIT_ISLANDS:
        SplitIslands();
        break;
    case ID_COMBINE_ISLANDS:
        CombineIslands();
        break;
    case ID_CURVES_TO_AREAS:
        CurvesToAreas();
        break;
    case ID_AREAS_TO_CURVES:
        AreasToCurves();
        break;
    case ID_REVERSE_ISLANDS:
        ReverseIslandsLakes();
        break;
    case ID_AUTO_BUFFER_ZONE:
        CreateBufferZone(owner);
        break;
    case ID_REROUTE_AREAS: {
        // The undo step is opened here around the rerouting, and its result is handed to End. The
        // other cases open no scope at this level.
        CUndoScope scope(IDS_UNDO_SELF_INTERSECTIONS);
        scope.End(RerouteSelectedAreas());
        break;
    }
    case ID_MOVE_CENTROIDS:
        MoveCentroids();
        break;
    case ID_RESHAPE_OBJECT:
        ReshapeSelectedObject();
        break;
    case ID_THIN_BOUNDARY: {
        // Declared before the dialog so that it stays in force until the dialog has closed and
        // been destroyed.
        CSelectionHandlesGuard handles(TRUE);
        CThinDlg dialog(owner);
        dialog.DoModal();
        break;
    }
    }
}

BOOL IsBoundaryCommandEnabled(UINT id)
{
    const SelectionCounts c = CountSelection();
    switch (id) {
    // Combining needs at least two areas; the other area commands work from one.
    case ID_COMBINE_ISLANDS:
        return c.areas >= 2;
    case ID_CURVES_TO_AREAS:
        return c.curves >= 1;
    case ID_SPLIT_ISLANDS:
    case ID_AREAS_TO_CURVES:
    case ID_REVERSE_ISLANDS:
    case ID_REROUTE_AREAS:
        return c.areas >= 1;
    case ID_AUTO_BUFFER_ZONE:
        return c.areas + c.curves + c.points >= 1;
    case ID_THIN_BOUNDARY:
        return c.areas + c.curves >= 1;
    // This case and the next ask the operation itself, since the selection counts alone do not
    // decide them.
    case ID_MOVE_CENTROIDS:
        return CountMovableCentroids() >= 1;
    case ID_RESHAPE_OBJECT:
        return IsReshapeEnabled();
    default:
        return FALSE;
    }
}
