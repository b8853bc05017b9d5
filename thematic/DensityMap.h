// The dot density map: each area scattered with dots, one for every "dot value" units of its
// worksheet value, placed by a fixed random sequence inside the area; the statistics that propose
// the dot value, drawing, the legend entry, refresh and the map type's operations.
#pragma once
#include <afx.h>
#include "document/ThematicBlock.h"

class CGDC;
class DL_Area;
class PlotLayer;
class QNWksDoc;
struct LegendBuildContext;
struct MapTypeOps;

// Block flags.
enum { DENSF_GLOBAL_DATA = 0x01, DENSF_ABSOLUTE = 0x02 };

const int DENSITY_MAX_DOTS = 5000;
const int DENSITY_MAX_RADIUS = 1000;
// Tries without a placed dot after which an area gets no more.
const int DENSITY_ATTEMPTS_PER_DOT = 5000;

// The density record of the block when it is one; otherwise NULL.
DensityBlock* GetDensityRecord(const ThematicBlock* block);

// The number of dots a value gets: negative values none, or by their magnitude when absolute;
// q = v / dotValue must lie in 0.5 < q <= 5000.5 (and dotValue > 0), then floor(q + 0.5), else 0.
int DensityDotCount(double value, double dotValue, BOOL absolute);

// The dots' random sequence (values 0..32767), restarted for every area so that an area always
// gets the same dots on every device.
class DensityRandom
{
public:
    explicit DensityRandom(unsigned seed = 1) : m_seed(seed) {}
    int Next()
    {
        m_seed = m_seed * 214013u + 2531011u;
        return (int)((m_seed >> 16) & 0x7FFF);
    }

private:
    unsigned m_seed;
};

// Minimum and maximum of the values the map uses (every numeric cell of the column with global
// data, else the layer's areas' linked values; negative values skipped or negated by the flags);
// the number of values used. Without values the outputs are DBL_MAX and -DBL_MAX.
int ComputeLinkedStatistics(const ThematicBlock* block, PlotLayer* layer, QNWksDoc* sheet, int pidColumn,
                            double* minimum, double* maximum);

// Drawing: the objects without their ID labels, then each area's dots, the labels over them.
BOOL DrawDensityMap(CGDC* dc, PlotLayer* layer, const RECT* rect, BOOL selectedOnly);
// One area's dots; radius in page units (0: single pixels in the line's colour).
BOOL DrawDensityDots(CGDC* dc, DL_Area* area, PlotLayer* layer, const ThematicBlock* block, int radius);
// "Each Dot = " + the dot value in the legend's format + " Units".
BOOL GetDensityLegend(PlotLayer* layer, LegendBuildContext* context, FONTBUNDLE* font);

// The dispatcher's operations.
BOOL CreateDensityMap(BOOL silent, PlotLayer* layer, LPCSTR mapFolder);
// The dot value proposed again from the data; 5098 and a base map when no usable data is left.
BOOL RefreshDensityMap(PlotLayer* layer, ThematicBlock* block, BOOL flag);
extern const MapTypeOps kDensityMapOps;
