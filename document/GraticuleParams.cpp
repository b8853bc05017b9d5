/*
 * Fills a graticule record with its defaults and tells whether a document shows one.
 */
#include "GraticuleParams.h"
#include "core/settings/BundleText.h"
#include "core/geom/GeomRect.h"
#include "PlotDoc.h"

static void InitAxis(GraticuleAxis* axis)
{
    axis->labelFlags = 0;
    axis->start = axis->end = axis->increment = 0.0;
    // Each line counts for labelling, and the offset below is 50 thousandths, that is 0.05 inch.
    axis->labelFrequency = 1;
    axis->labelOffset = 50;
    zvc::InitLineBundle(axis->line, 0, 0, 0);
    InitFontBundle(&axis->font, 0, 12, 12.0, 0, 0xFFFFFF);
    InitLabelFormat(&axis->format);
}

void InitGraticuleParams(GraticuleParams* params)
{
    params->flags = 0;
    ResetBoundsRect(&params->extent);
    InitAxis(&params->lon);
    InitAxis(&params->lat);
}

BOOL IsGraticuleShown(const CPlotDoc* doc)
{
    // The placement flags alone don't count: one set of lines must be on.
    return (doc->m_mapSettings.graticule.flags & (GRAT_LON_LINES | GRAT_LAT_LINES)) != 0;
}
