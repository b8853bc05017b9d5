/*
 * Copies the ten values that place a map on its page out of a document and writes them back later.
 * Both functions must cover the same fields, or a restore would mix old and new ones.
 */
#include "MapFitState.h"
#include "PlotDoc.h"

MapFitState TakeMapFitState(const CPlotDoc* doc)
{
    MapFitState f;
    const MapSettings& s = doc->m_mapSettings;
    f.flags = s.flags;
    f.extent = s.extent;
    f.pageRef = s.pageRef;
    f.world = s.world;
    f.customLimits = s.customLimits;
    f.projection = s.projection;
    f.pageOrigin = doc->m_ptPageOrigin;
    f.worldOrigin = doc->m_ptWorldOrigin;
    f.scale = doc->m_ptScale;
    f.pendingRescale = doc->m_ptPendingRescale;
    return f;
}

// Assigns only: undo, the modified flag and repainting are left to the caller.
void PutMapFitState(CPlotDoc* doc, const MapFitState& f)
{
    MapSettings& s = doc->m_mapSettings;
    s.flags = f.flags;
    s.extent = f.extent;
    s.pageRef = f.pageRef;
    s.world = f.world;
    s.customLimits = f.customLimits;
    s.projection = f.projection;
    doc->m_ptPageOrigin = f.pageOrigin;
    doc->m_ptWorldOrigin = f.worldOrigin;
    doc->m_ptScale = f.scale;
    doc->m_ptPendingRescale = f.pendingRescale;
}
