// The stored parameters of a layer's theme: one record per map kind, laid out with fixed-width
// fields so that the record's size is the size written in the map file; the archive form of each
// kind; copies between documents with their attribute indices remapped.
#pragma once
#include <afx.h>
#include <cstdint>
#include "core/settings/Attrib.h"
#include "core/geom/GeomRect.h"
#include "core/settings/labfmt.h"

class CPlotDoc;

// Layer map types; the same numbers are the thematic map commands.
enum {
    MAP_BASE = 1080,
    MAP_HATCH = 1081,
    MAP_DENSITY = 1082,
    MAP_PIE = 1083,
    MAP_BAR = 1084,
    MAP_SYMBOL = 1085,
    MAP_PRISM = 1086,
    MAP_PIN = 1087,
    MAP_LINEGRAPH = 1088,
    MAP_FLOW = 1089
};

inline BOOL IsThematicMapType(UINT mapType)
{
    return mapType >= MAP_HATCH && mapType <= MAP_FLOW;
}
// 100 hatch ... 108 flow.
inline WORD ThematicTag(UINT mapType)
{
    return (WORD)(100 + (mapType - MAP_HATCH));
}

// Where the 32-bit program kept a pointer the records keep a 32-bit slot that is always 0; the
// sub-tables themselves hang off the ThematicBlock.
typedef uint32_t ThemePtrSlot;

struct ThemeHeader {
    uint16_t tag;
    uint8_t flags;
    uint8_t pad;
    int32_t column;   // pie and bar: the number of variables
};

struct HatchRange {
    uint8_t kind;     // special range: bit 0 marks "No Data"
    uint8_t pad[7];
    double minimum;
    double maximum;
    float share;      // per cent of the counted objects
    uint16_t count;
    uint16_t pad2;
    FILLBUNDLE fill;
};

struct HatchBlock {
    ThemeHeader h;
    uint16_t rangeType;
    uint16_t drawType;
    int32_t width;
    int32_t numRanges;
    int32_t specialRanges;
    FILLBUNDLE minFill;
    FILLBUNDLE maxFill;
    HatchRange* Ranges() { return (HatchRange*)(this + 1); }
    int RangeCount() const { return numRanges + specialRanges; }
};

struct DensityBlock {
    ThemeHeader h;
    FILLBUNDLE fill;
    LINEBUNDLE line;
    int32_t dotRadius;
    int32_t maxDots;
    uint32_t pad;
    double dotValue;
};

struct PieVariable {
    int32_t column;
    FILLBUNDLE fill;
    uint32_t pad;
    double minimum;
    double maximum;
};

struct PieBlock {
    ThemeHeader h;
    int32_t minDiameter;
    int32_t maxDiameter;
    double dataMin;
    double dataMax;
    uint16_t offsetType;
    uint16_t pad;
    int32_t offsetX;
    int32_t offsetY;
    LINEBUNDLE line;
    FONTBUNDLE font;
    PieVariable* Variables() { return (PieVariable*)(this + 1); }
};

struct BarVariable {
    int32_t column;
    int32_t barWidth;
    int32_t minHeight;
    int32_t maxHeight;
    double dataMin;
    double dataMax;
    FILLBUNDLE fill;
};

struct BarBlock {
    ThemeHeader h;
    double value1;
    double value2;
    uint16_t offsetType;
    uint16_t pad;
    int32_t offsetX;
    int32_t offsetY;
    LINEBUNDLE line;
    BarVariable* Variables() { return (BarVariable*)(this + 1); }
};

struct SymbolBlock {
    ThemeHeader h;
    int32_t minSize;
    int32_t maxSize;
    double dataMin;
    double dataMax;
    int32_t originX;   // per cent
    int32_t originY;
    int32_t offsetX;
    int32_t offsetY;
    SymbolSpec symbol;
};

// One entry of the prism class colour table: it begins with the class limits.
const UINT PRISM_CLASS_SIZE = 32;

struct PrismBlock {
    ThemeHeader h;            // flags and column not stored
    uint16_t prismFlags;
    uint16_t pad0;
    int32_t column;
    int16_t zMin;
    int16_t zMax;
    int16_t rotation;
    int16_t tilt;
    int16_t distance;
    uint16_t pad1[3];
    double dataMin;
    double dataMax;
    double lightH;
    double lightV;
    uint32_t colors1[3];      // the third: objects without a value
    uint16_t materialFlags;
    uint16_t pad2;
    uint32_t colors2[4];      // the second: the top face's diffuse colour
    double value1;
    uint32_t colors3[4];      // edge, bottom face, bottom class, top class
    double value2;
    int32_t colorMethod;
    uint16_t colorColumnFlags;
    uint16_t pad3;
    int32_t colorColumn;
    int32_t classMethod;
    int16_t numClasses;
    uint16_t pad4;
    ThemePtrSlot classTable;
    int32_t rect[4];
    int32_t value3;
    uint8_t value4;
    uint8_t pad5[3];
    ThemePtrSlot cache[2];
    int32_t value5;
    int32_t value6;
    tagGRECT grect;
    uint8_t rerender;         // not stored
    uint8_t pad7[15];
};

// One entry of the pin class table.
struct PinClass {
    uint16_t value0;
    uint16_t pad[3];
    double values[3];
    int32_t value4;
    uint32_t pad2;
    SymbolSpec symbol;
};

struct PinBlock {
    uint16_t tag;
    uint16_t flags;
    int32_t column;
    int32_t labelColumn;
    int32_t xColumn;
    int32_t yColumn;
    int32_t labelFrequency;
    int32_t symbolAngle;
    int32_t labelAngle;
    uint16_t offsetType;
    uint16_t pad;
    int32_t offsetX;
    int32_t offsetY;
    FONTBUNDLE font;
    LabelFormat labelFormat;
    uint8_t append;
    uint8_t buildPending;   // a first build that fits the map is still to finish (not stored)
    uint8_t pad2[2];
    int32_t classMethod;
    uint16_t numClasses;
    uint16_t pad3;
    ThemePtrSlot classTable;
};

// One entry of the line graph's point table.
struct LineGraphPoint {
    double value;
    tagGPOINT point;
};

struct LineGraphBlock {
    ThemeHeader h;
    FILLBUNDLE graphFill;
    LINEBUNDLE graphLine;
    FILLBUNDLE profileFill;
    LINEBUNDLE profileLine;
    int32_t width;
    int32_t graphHeight;
    int32_t baseHeight;
    uint32_t pad;
    double dataMin;
    double dataMax;
    ThemePtrSlot pointTable;
    int32_t numPoints;
    uint16_t offsetType;
    uint16_t pad2;
    int32_t offsetX;
    int32_t offsetY;
    uint32_t pad3;
};

struct FlowBlock {
    ThemeHeader h;
    int32_t minWidth;
    int32_t maxWidth;
    double dataMin;
    double dataMax;
    LINEBUNDLE line;
    uint8_t startStyle;
    uint8_t endStyle;
    uint16_t pad;
    double endSize;
};

static_assert(sizeof(ThemeHeader) == 8, "theme header");
static_assert(sizeof(HatchBlock) == 56 && sizeof(HatchRange) == 48, "hatch block");
static_assert(sizeof(DensityBlock) == 56, "density block");
static_assert(sizeof(PieBlock) == 80 && sizeof(PieVariable) == 40, "pie block");
static_assert(sizeof(BarBlock) == 48 && sizeof(BarVariable) == 48, "bar block");
static_assert(sizeof(SymbolBlock) == 72, "symbol block");
static_assert(sizeof(PrismBlock) == 240, "prism block");
static_assert(sizeof(PinBlock) == 152 && sizeof(PinClass) == 64, "pin block");
static_assert(sizeof(LineGraphBlock) == 120 && sizeof(LineGraphPoint) == 24, "line graph block");
static_assert(sizeof(FlowBlock) == 56, "flow block");

// A theme's parameter record (a MemAlloc block of exactly its stored size) with the heap tables
// that the pin, line graph and prism kinds own.
class ThematicBlock
{
public:
    // A zero-filled record of size bytes.
    ThematicBlock(UINT mapType, UINT size);
    ~ThematicBlock();

    UINT GetMapType() const { return m_nMapType; }
    UINT GetSize() const;
    BYTE* GetData() const { return (BYTE*)m_pData; }
    // Keeps the contents up to the smaller size; a larger block is zero-filled beyond.
    void Resize(UINT size);
    // A deep copy: record and tables duplicated.
    ThematicBlock* Duplicate() const;

    HatchBlock* Hatch() const { return (HatchBlock*)m_pData; }
    DensityBlock* Density() const { return (DensityBlock*)m_pData; }
    PieBlock* Pie() const { return (PieBlock*)m_pData; }
    BarBlock* Bar() const { return (BarBlock*)m_pData; }
    SymbolBlock* Symbol() const { return (SymbolBlock*)m_pData; }
    PrismBlock* Prism() const { return (PrismBlock*)m_pData; }
    PinBlock* Pin() const { return (PinBlock*)m_pData; }
    LineGraphBlock* LineGraph() const { return (LineGraphBlock*)m_pData; }
    FlowBlock* Flow() const { return (FlowBlock*)m_pData; }

    // Pin classes, line graph points or prism class colours (MemAlloc; NULL for none).
    void* m_pTable;
    // The prism kind's cached renders (MemAlloc; NULL for none).
    void* m_pCache[2];

private:
    UINT m_nMapType;
    void* m_pData;

    ThematicBlock(const ThematicBlock&) = delete;
    ThematicBlock& operator=(const ThematicBlock&) = delete;
};

// The size a record of that kind has for its counts (hatch ranges, pie or bar variables).
// The most ranges a hatch block classes into (its "No Data" and "All Others" records come on top),
// and the most variables a pie or bar block holds.
const int HATCH_MAX_RANGES = 100;
const int CHART_MAX_VARIABLES = 10;

UINT HatchBlockSize(int ranges);
UINT PieBlockSize(int variables);
UINT BarBlockSize(int variables);

// Storing writes a DWORD size (0 for no block) and the kind's fields and returns NULL; loading
// returns the block read, or NULL. A map type outside the thematic kinds has no block: only the
// size is written, and on loading a size other than 0 is a damaged file. Damage (a size that
// disagrees with the counts, a table of the wrong size) raises CArchiveException badIndex.
ThematicBlock* SerializeThematicBlock(CArchive& ar, ThematicBlock* block, UINT mapType);

// One kind's fields, both directions; the pie and prism readers resize the block.
void SerializeHatchBlock(CArchive& ar, ThematicBlock** block);
void SerializeDensityBlock(CArchive& ar, ThematicBlock** block);
void SerializePieBlock(CArchive& ar, ThematicBlock** block);
void SerializeBarBlock(CArchive& ar, ThematicBlock** block);
void SerializeSymbolBlock(CArchive& ar, ThematicBlock** block);
void SerializePrismBlock(CArchive& ar, ThematicBlock** block);
void SerializePinBlock(CArchive& ar, ThematicBlock** block);
void SerializeLineGraphBlock(CArchive& ar, ThematicBlock** block);
void SerializeFlowBlock(CArchive& ar, ThematicBlock** block);

// A deep copy whose attribute indices refer to the target document's tables; NULL for NULL.
ThematicBlock* CopyThematicBlock(const ThematicBlock* block, UINT mapType, CPlotDoc* source, CPlotDoc* target);

// The file version of the archive's document, or FILE_VERSION_CURRENT without one.
DWORD ArchiveFileVersion(CArchive& ar);

// LoadLabelFormat with the unused ends of the texts cleared, so that equal formats are equal bytes.
void LoadCleanLabelFormat(CArchive& ar, LabelFormat& format);
