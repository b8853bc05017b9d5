// Rescaling a whole map: every object moved and scaled by one matrix (scale bars only moved),
// the map settings' page reference following, and the fit of a map onto its page.
#pragma once
#include <afx.h>
#include "MapLimits.h"
#include "libs/zvgeom/GeomRecords.h"

class CPlotDoc;

// The top-left corner of from moves to to and the map scales about it (a factor of 0 counts as
// 1). Legends are scaled only when the user agrees. The number of changed objects.
int RescaleMap(double sx, double sy, const RECT* from, const tagGPOINT* to);
// The current document's map rescaled from the old record's scales to the new one's, the map
// extent's top-left corner moved to target; scale bars recomputed, prism layers redrawn; TRUE.
BOOL ApplyMapScale(const MapScaleInfo* before, const MapScaleInfo* after, const tagGPOINT* target);
// The map extent scaled to fill the page less one inch, centred on the page; TRUE.
BOOL FitMapToPage(CPlotDoc* doc);
