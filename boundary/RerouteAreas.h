// Repairing the selected areas of the current layer: repeated vertices cleaned, crossing contours
// replaced by simple ones, contours put into normal orientation (outer positive, lakes negative).
#pragma once
#include <afx.h>

const UINT ID_REROUTE_AREAS = 1116;
const UINT IDS_UNDO_SELF_INTERSECTIONS = 7366;

struct RerouteCounts
{
    int rerouted;
    int reoriented;
    int cleaned;
};

// In the caller's undo record, every change recorded; the counts shown in a message. TRUE when
// any area changed (the record is then worth keeping and the document is modified).
BOOL RerouteSelectedAreas(RerouteCounts* counts = NULL);
