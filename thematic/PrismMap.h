// The prism map: every area of the layer extruded by a height that grows linearly with a worksheet
// value, coloured by colour classes of a second value, by the area's fill or by a colour blended
// with the height. The block's fields, the data pass that gives each area its height, the colour
// classes, the colour of a prism, the legend entries, refresh, release and the map type's
// operations. The 3-D image itself is drawn by the renderer.
#pragma once
#include <afx.h>
#include "document/ThematicBlock.h"

class DisplayObject;
class DL_Area;
class PlotLayer;
class QNWksDoc;
struct LegendBuildContext;
struct MapTypeOps;

// Block options.
enum { PRISM_GLOBAL_DATA = 0x01, PRISM_PERSPECTIVE = 0x04, PRISM_USER_LIMITS = 0x08 };
// Material options.
enum {
    PRISM_LIGHTING = 0x01,
    PRISM_EMISSIVE = 0x02,
    PRISM_EDGES = 0x04,
    PRISM_AREA_EDGE_COLOR = 0x08,
    PRISM_WHITE_WASH = 0x10
};
// Colour methods.
enum { PRISM_COLOR_CLASSES = 0, PRISM_COLOR_AREA_FILL = 1, PRISM_COLOR_INTERPOLATED = 2 };
// Binning methods of the colour classes.
enum { PRISM_EQUAL_NUMBER = 0, PRISM_EQUAL_INTERVALS = 1, PRISM_USER_DEFINED = 2 };
// Colour-class flags.
enum { PRISM_CLASS_USER_LIMITS = 0x01 };

const int PRISM_MAX_CLASSES = 100;
const WORD PRISM_TAG = 105;
// The height of an area that gets no prism.
const INT32 PRISM_NONE = -1;

// One colour class, kept in this layout because the class array is stored as raw bytes.
struct PrismClass {
    double minimum;
    double maximum;
    double percent;   // share of the counted areas, 0..100
    int32_t count;
    COLORREF color;
};
static_assert(sizeof(PrismClass) == PRISM_CLASS_SIZE, "prism class");

// The colour-class part of a prism map, handed to the class computation as one unit. The class
// array belongs to whoever filled this record (the block or the property sheet).
struct PrismColorClasses {
    WORD flags;
    int column;
    int method;
    short count;
    PrismClass* classes;
};

// The named fields of the block's colour slots and counters.
inline COLORREF& PrismUndefinedColor(PrismBlock* b) { return b->colors1[2]; }
inline COLORREF& PrismTopColor(PrismBlock* b) { return b->colors2[1]; }
inline COLORREF& PrismEdgeColor(PrismBlock* b) { return b->colors3[0]; }
inline COLORREF& PrismBottomColor(PrismBlock* b) { return b->colors3[1]; }
inline COLORREF& PrismBottomClassColor(PrismBlock* b) { return b->colors3[2]; }
inline COLORREF& PrismTopClassColor(PrismBlock* b) { return b->colors3[3]; }
inline int32_t& PrismCount(PrismBlock* b) { return b->value3; }
inline uint8_t& PrismPaletteFlag(PrismBlock* b) { return b->value4; }

// The prism record of the block, or NULL when it is not a prism block.
PrismBlock* GetPrismRecord(const ThematicBlock* block);
// The block's class array when it holds the stored class count (1..100) of records, else NULL.
PrismClass* GetPrismClasses(const ThematicBlock* block);
int GetPrismClassCount(const ThematicBlock* block);
// The block's colour classes as a record over its own array (count 0 and NULL without a valid one).
PrismColorClasses GetPrismColorClasses(const ThematicBlock* block);

// The class holding the value by the class rule (minimum inclusive, maximum exclusive but in the
// last class); -1 for none.
int FindPrismClass(const PrismClass* classes, int count, double value);

// A new block with the defaults of the settings store ("prm..."): the height column is the
// layer's current data column, the colour column checked against the worksheet. The user data
// limits and the overall class limits the sheet shows come back through the four doubles.
ThematicBlock* NewPrismBlock(PlotLayer* layer, QNWksDoc* sheet, double* userMin, double* userMax, double* classMin,
                             double* classMax);

// The smallest and largest height value (areas only; every row of the column with global data;
// with user limits only values within lower..upper, the range then being the limits); the
// number of values counted.
int ComputePrismDataRange(PlotLayer* layer, QNWksDoc* sheet, int pidColumn, int column, WORD options, double lower,
                          double upper, double* minimum, double* maximum);
// The height values' range, the stored minimum and maximum as the user limits; FALSE (5098
// reported) without values.
BOOL RecomputePrismDataRange(PlotLayer* layer, PrismBlock* b);
// The prism height of a value (page units) between the block's two heights.
INT32 PrismHeightForValue(const PrismBlock* b, double value);
// The data pass: every area's prism height (PRISM_NONE without a value or outside the user
// limits), with clean the outlines of those areas cleaned, their crossings resolved and their
// orientation normalised; the prism count and the extent of the areas with a prism (kept when no
// area has one).
void CheckPrismAreas(PlotLayer* layer, ThematicBlock* block, BOOL clean);

// Class limits by the record's method, then the counts. FALSE (5098 when no value qualifies) when
// the limits could not be computed; a missing class array or an unknown method is an internal
// error.
BOOL ComputePrismClasses(PlotLayer* layer, QNWksDoc* sheet, int pidColumn, PrismColorClasses* colorClasses, WORD options,
                         double userMin, double userMax);
// The limits by equal number or equal intervals over the colour column: the number of values
// used, 0 for none (the limits unchanged), -1 without data.
int ComputeClassLimits(PlotLayer* layer, QNWksDoc* sheet, int pidColumn, PrismColorClasses* colorClasses, WORD options,
                            double userMin, double userMax, BOOL equalNumber);
// Counts and percentages of the classes over the layer's areas.
void CountClassMembers(PlotLayer* layer, QNWksDoc* sheet, int pidColumn, PrismColorClasses* colorClasses);
// Every area with a prism has a colour value within the classes' overall limits.
BOOL AllAreasInClasses(PlotLayer* layer, ThematicBlock* block);

// The top and side colours of an area's prism by the block's colour method.
void GetPrismColors(PlotLayer* layer, ThematicBlock* block, DL_Area* area, COLORREF* top, COLORREF* side);

// The dispatcher's operations.
BOOL CreatePrismMap(BOOL silent, PlotLayer* layer, LPCSTR mapFolder);
BOOL GetPrismLegend(PlotLayer* layer, LegendBuildContext* context, FONTBUNDLE* font);
BOOL RefreshPrismMap(PlotLayer* layer, ThematicBlock* block, BOOL clean);
BOOL ReleasePrismMap(PlotLayer* layer, ThematicBlock* block);
extern const MapTypeOps kPrismMapOps;
