// The pin map: every accepted worksheet row becomes a point symbol ("pin") placed at the row's
// coordinates or at the coordinates its location key finds in a location table, classed by a
// value column with one symbol per class, labelled with its PID and optionally a value. The row
// walk, classing, building and replacing the pins, drawing, legend entries, refresh and the map
// type's operations.
#pragma once
#include <afx.h>
#include <functional>
#include "core/settings/Attrib.h"
#include "document/ThematicBlock.h"
#include "libs/zvgeom/GeomRecords.h"

class CGDC;
class CProjection;
class DisplayList;
class PlotLayer;
class QNWksDoc;
struct LegendBuildContext;
struct MapTypeOps;

// Block flags.
enum {
    PINF_LABEL = 0x01,            // every pin gets a value label
    PINF_ZIP = 0x02,              // rows located by US 5-digit ZIP code
    PINF_LOCATION_FILE = 0x04,    // rows located through another location file
    PINF_CLASSED = 0x08,          // rows classed by the class variable column
    PINF_USER_LIMITS = 0x10,
    PINF_LOCATING = PINF_ZIP | PINF_LOCATION_FILE
};
// Classing methods.
enum { PIN_EQUAL_NUMBER = 0, PIN_EQUAL_INTERVALS = 1, PIN_USER_DEFINED = 2 };

// The kind-word mark of a point that a pin map made.
const WORD PIN_MARK = 1;
const int PIN_MAX_CLASSES = 100;
const int PIN_DEFAULT_SYMBOL_COUNT = 39;
// The US ZIP code location table among the program's files.
extern const char kPinZipTable[];

// The symbol a class gets when the registry holds none: row (index mod 39) of the table.
SymbolSpec DefaultPinSymbol(int classIndex);

// A new pin block with the defaults and that many classes of the default symbols (1..100).
ThematicBlock* NewPinBlock(int classes);
// The block's classes when its array holds its class count of records; otherwise NULL.
PinClass* GetPinClasses(const ThematicBlock* block);
int GetPinClassCount(const ThematicBlock* block);

// The class taking the value (the last class's maximum inclusive); -1 for none.
int FindPinClass(const ThematicBlock* block, double value);
// Limits of the equal-number and equal-interval methods computed again, then the counts; FALSE
// (5098 when there is no qualifying value) when nothing can be classed.
BOOL ComputePinClasses(QNWksDoc* sheet, ThematicBlock* block, double userMin, double userMax);
// Counts and percentages only.
void CountPinClassMembers(QNWksDoc* sheet, ThematicBlock* block, double userMin, double userMax);

// The value label of the row: a number in the label format, a text with its prefix and suffix,
// empty for any other cell. FALSE for a number under a text format. out holds 256 characters.
BOOL FormatPinLabelText(const ThematicBlock* block, QNWksDoc* sheet, int row, char* out);

// One row the walk accepts for a pin: the worksheet row, the row its coordinates come from (in
// the location sheet when locating), its class and the point (projected when the map is).
struct PinRow {
    int row;
    int coordinateRow;
    int classIndex;
    tagGPOINT point;
    BOOL yIsNumber;     // FALSE: point.y is not read
    int xColumn, yColumn;   // the columns the coordinates were read from
};
// The rows of the layer's data as the pins read them: the first row skipped when it is a title,
// every frequency-th row from there, rows outside the classes, without a location or without a
// number in X (or whose projection fails) left out. visit returns FALSE to stop the walk.
// -1 when the X column has no used row, 0 when visit or the user stopped it, 1 after the last row.
int WalkPinRows(PlotLayer* layer, QNWksDoc* sheet, const ThematicBlock* block, CProjection* projection,
                const char* caption, const std::function<BOOL(const PinRow&)>& visit);

// Checks the rows as the build will read them; world receives the extent of their points (map
// orientation). FALSE after 5103, 5104, 5105 or 5106.
BOOL CheckPinRecords(PlotLayer* layer, QNWksDoc* sheet, const ThematicBlock* block, CProjection* projection,
                     tagGRECT* world);
// The layer's pins made again from its block (the layer current in its document): the map fitted
// or widened to hold them, the old pins replaced in the open undo step; with keepLabelPlaces the
// value labels the user moved stay. FALSE when the map could not be fitted. A walk the user
// stopped keeps the old pins, with *stopped TRUE.
BOOL BuildPinMap(PlotLayer* layer, CProjection* projection, const tagGRECT* world, BOOL keepLabelPlaces,
                 BOOL* stopped = NULL);
// Value labels of newList take the places of their matches in oldList whose pins moved less
// than a tenth of an inch.
void AdjustPinLabelPositions(DisplayList* oldList, DisplayList* newList);

// Every pin of the layer deleted with its labels, recorded for undo.
void RemovePinSymbols(PlotLayer* layer);
// After the silent rebuild of an earlier-version pin layer: each pin whose PID finds a row gets
// its value label made anew from that row, when the block asks for labels.
void RebuildPinLabels(PlotLayer* layer);
// The layer's pins become ordinary points that later builds leave alone.
void ClearPinMarks(PlotLayer* layer);

// The layer holds a pin block of full size.
BOOL HasPinBlock(PlotLayer* layer);
BOOL CreatePinMap(BOOL silent, PlotLayer* layer, LPCSTR mapFolder);
// The symbols, then every PID and SID label above them.
BOOL DrawPinMap(CGDC* dc, PlotLayer* layer, const RECT* rect, BOOL selectedOnly);
// One sample symbol and its limits per class, the highest class first unless ascending.
BOOL GetPinLegend(PlotLayer* layer, LegendBuildContext* context, FONTBUNDLE* font);
// Classes and pins made again from the changed data; a base map when nothing can be classed.
BOOL RefreshPinMap(PlotLayer* layer, ThematicBlock* block, BOOL flag);
BOOL ReleasePinMap(PlotLayer* layer, ThematicBlock* block);
extern const MapTypeOps kPinMapOps;

