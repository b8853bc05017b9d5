// The graticule record of a map document: which longitude/latitude lines are drawn and how.
#pragma once
#include <afx.h>
#include "core/settings/Attrib.h"
#include "core/settings/labfmt.h"

class CPlotDoc;

// GraticuleParams flags.
enum {
    GRAT_LON_LINES = 0x01,
    GRAT_LAT_LINES = 0x02,
    GRAT_BELOW_MAP = 0x04,
    GRAT_ABOVE_MAP = 0x08,
    GRAT_AUTO_RANGE = 0x10
};

struct GraticuleAxis {
    WORD labelFlags;     // 0x01 label at the start of a labelled line, 0x02 at its end
    double start;
    double end;
    double increment;
    int32_t labelFrequency;
    int32_t labelOffset; // thousandths of an inch from the line end
    LINEBUNDLE line;
    FONTBUNDLE font;
    LabelFormat format;
};

struct GraticuleParams {
    WORD flags;
    RECT extent;         // page rectangle of the last drawing; derived
    GraticuleAxis lon;
    GraticuleAxis lat;
};

// Nothing shown, empty extent, the default axes.
void InitGraticuleParams(GraticuleParams* params);
// Longitude or latitude lines are shown.
BOOL IsGraticuleShown(const CPlotDoc* doc);
