// The pin map's block and classes: the defaults, the class symbols, the equal-number and
// equal-interval limits over the class column and the class counts.
#include "PinMap.h"
#include "ClassBreaks.h"
#include "ThemeDataAccess.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "core/objects/ProgressReport.h"
#include "core/services/Memory.h"
#include "core/services/error.h"
#include "document/CurrentDoc.h"
#include "document/PlotDoc.h"
#include "data/QNWksDoc.h"

// Creates the pin block and fills its class table. Computing reads the qualifying cells of the
// class column, breaks them into limits by number or by interval, and then counts the members
// against those limits. User-defined limits skip the break and are only counted. GetPinClasses
// checks the table before the other functions touch it, and numClasses and the table's size must
// change together for it to pass.
const char kPinZipTable[] = "QNUSZIP5.DAT";

namespace {

struct DefaultSymbol {
    int16_t number;
    BYTE r, g, b;
};

// The row order decides the look of new maps: class 0 takes the first row, a red symbol 0.
const DefaultSymbol kDefaultSymbols[PIN_DEFAULT_SYMBOL_COUNT] = {
    {0, 255, 0, 0},      {3, 0, 255, 0},      {7, 0, 0, 255},      {11, 0, 255, 255},   {13, 255, 0, 255},
    {42, 153, 102, 204}, {28, 255, 255, 0},   {39, 77, 77, 77},    {31, 0, 0, 0},       {40, 150, 0, 204},
    {19, 255, 102, 0},   {8, 51, 204, 51},    {4, 255, 255, 102},  {9, 153, 102, 51},   {37, 51, 0, 204},
    {43, 0, 204, 255},   {44, 153, 51, 102},  {14, 153, 0, 255},   {29, 255, 153, 102}, {20, 51, 0, 153},
    {33, 255, 153, 204}, {32, 102, 255, 204}, {41, 255, 255, 204}, {2, 255, 0, 102},    {36, 204, 204, 204},
    {5, 204, 102, 153},  {16, 204, 255, 102}, {30, 153, 255, 255}, {34, 179, 179, 179}, {21, 128, 128, 128},
    {1, 102, 153, 153},  {6, 0, 102, 51},     {10, 204, 102, 51},  {12, 204, 255, 204}, {15, 102, 153, 255},
    {38, 255, 204, 0},   {17, 204, 51, 153},  {18, 153, 255, 0},   {35, 102, 51, 153},
};

// The numeric cells of the class column over its used rows, within the user limits when the
// block asks for them; -1 without a sheet or used rows.
int QualifyingValues(QNWksDoc* sheet, const PinBlock* b, double userMin, double userMax, std::vector<double>* out)
{
    // Cleared first, so the caller gets no stale values when -1 is returned.
    out->clear();
    int first = 0, last = -1;
    if (!sheet || b->column < 0 || !sheet->GetColumnRowRange(b->column, &first, &last) || first > last)
        return -1;
    const ProgressReport& progress = GetProgressReport();
    if (progress.beginProgress)
        progress.beginProgress("Computing global data...");
    const BOOL limited = (b->flags & PINF_USER_LIMITS) != 0;
    for (int row = first; row <= last; ++row) {
        // One buffer receives either kind of cell, and only a return of 1 makes number valid. Text
        // and blank cells are skipped below.
        union {
            double number;
            char text[256];
        } cell;
        // The last argument is about a hundredth of the rows: 2 for 250 rows, and at least 1 for a
        // short sheet.
        if (progress.stepProgress)
            progress.stepProgress(row - first, last - first + 1, std::max(1, (last - first + 1) / 100));
        if (sheet->GetCell(row, b->column, &cell, sizeof cell) != 1)
            continue;
        // Values equal to a limit are kept.
        if (limited && (cell.number < userMin || cell.number > userMax))
            continue;
        out->push_back(cell.number);
    }
    if (progress.endProgress)
        progress.endProgress();
    return (int)out->size();
}

} // namespace

SymbolSpec DefaultPinSymbol(int classIndex)
{
    // Wraps in both directions: the count itself gives row 0, and -1 gives the last row, where a
    // plain remainder would stay negative.
    const DefaultSymbol& d = kDefaultSymbols[((classIndex % PIN_DEFAULT_SYMBOL_COUNT) + PIN_DEFAULT_SYMBOL_COUNT) %
                                             PIN_DEFAULT_SYMBOL_COUNT];
    SymbolSpec s = {};
    s.font = -1;
    s.number = d.number;
    s.size = 200;
    s.fill = s.line = RGB(d.r, d.g, d.b);
    return s;
}

PinClass* GetPinClasses(const ThematicBlock* block)
{
    if (!block || block->GetMapType() != MAP_PIN || block->GetSize() < sizeof(PinBlock) || !block->m_pTable)
        return NULL;
    // Read as signed, so a stored count above 32767 turns negative and is refused.
    const int n = (int16_t)block->Pin()->numClasses;
    if (n < 1 || MemSize(block->m_pTable) < (size_t)n * sizeof(PinClass))
        return NULL;
    return (PinClass*)block->m_pTable;
}

// Gives 0 for an invalid block, so loops over the classes do not run.
int GetPinClassCount(const ThematicBlock* block)
{
    return GetPinClasses(block) ? (int16_t)block->Pin()->numClasses : 0;
}

int FindPinClass(const ThematicBlock* block, double value)
{
    const PinClass* classes = GetPinClasses(block);
    return FindClassRange(GetPinClassCount(block), value,
                          [classes](int i) { return ClassRange{classes[i].values[0], classes[i].values[1]}; });
}

void CountPinClassMembers(QNWksDoc* sheet, ThematicBlock* block, double userMin, double userMax)
{
    PinClass* classes = GetPinClasses(block);
    const int n = GetPinClassCount(block);
    if (!classes)
        return;
    // Reset before the cells are read, so a missing sheet or an empty column leaves zeros rather
    // than old counts.
    for (int i = 0; i < n; ++i) {
        classes[i].value4 = 0;
        classes[i].values[2] = 0;
    }
    std::vector<double> values;
    if (QualifyingValues(sheet, block->Pin(), userMin, userMax, &values) <= 0)
        return;
    int counted = 0;
    for (double v : values) {
        const int i = FindPinClass(block, v);
        if (i >= 0) {
            ++classes[i].value4;
            ++counted;
        }
    }
    // Shares are of the values that fell into a class, not of all values read. With 10 values, 3
    // and 5 in two classes and 2 outside, the shares are 37.5 and 62.5. A zero count would divide
    // by zero.
    for (int i = 0; counted && i < n; ++i)
        classes[i].values[2] = classes[i].value4 * 100.0 / counted;
}

BOOL ComputePinClasses(QNWksDoc* sheet, ThematicBlock* block, double userMin, double userMax)
{
    PinClass* classes = GetPinClasses(block);
    if (!classes)
        return FALSE;
    PinBlock* b = block->Pin();
    if (b->classMethod != PIN_USER_DEFINED) {
        if (b->classMethod != PIN_EQUAL_NUMBER && b->classMethod != PIN_EQUAL_INTERVALS)
            THROW_ERROR(-1);
        std::vector<double> values;
        const int found = QualifyingValues(sheet, b, userMin, userMax, &values);
        // No sheet or no used rows fails without a message here, while a column without qualifying
        // numbers is reported.
        if (found < 0)
            return FALSE;
        if (found == 0) {
            return ReportColumnError(5098, b->column);
        }
        const int n = (int16_t)b->numClasses;
        const BOOL equalNumber = b->classMethod == PIN_EQUAL_NUMBER;
        // Equal-number breaks take the values themselves, in ascending order. Equal intervals need
        // only the smallest and largest, so NULL is passed for the values.
        if (equalNumber)
            std::sort(values.begin(), values.end());
        const double smallest = *std::min_element(values.begin(), values.end());
        const double largest = *std::max_element(values.begin(), values.end());
        // Limits are worked out apart from the table, which changes only once the breaks are
        // complete.
        std::vector<ClassRange> limits(n);
        BreakClasses(equalNumber ? values.data() : NULL, found, smallest, largest,
                     (b->flags & PINF_USER_LIMITS) != 0, userMin, userMax, n, kPinClassBreaks, limits.data());
        for (int i = 0; i < n; ++i) {
            classes[i].values[0] = limits[i].minimum;
            classes[i].values[1] = limits[i].maximum;
        }
    }
    // Counting uses the same user limits as the break, so both see the same values.
    CountPinClassMembers(sheet, block, userMin, userMax);
    return TRUE;
}

ThematicBlock* NewPinBlock(int classes)
{
    ThematicBlock* block = new ThematicBlock(MAP_PIN, sizeof(PinBlock));
    PinBlock* b = block->Pin();
    b->tag = ThematicTag(MAP_PIN);
    b->flags = PINF_CLASSED;
    b->column = 3;
    b->labelColumn = 1;
    b->xColumn = 1;
    b->yColumn = 2;
    b->labelFrequency = 1;
    b->offsetType = 2;
    // Without a current document the font is left as the new block has it.
    if (CPlotDoc* doc = GetCurrentPlotDoc(TRUE))
        b->font = doc->m_defFont;
    b->font.attrib &= (uint16_t)~0xF;
    InitLabelFormat(&b->labelFormat);
    b->append = 1;
    b->classMethod = PIN_EQUAL_NUMBER;
    // Clamped to 1 through PIN_MAX_CLASSES, so a request for 0 gives one class.
    const int n = std::max(1, std::min(classes, PIN_MAX_CLASSES));
    b->numClasses = (uint16_t)n;
    PinClass* table = (PinClass*)MemAlloc(n * sizeof(PinClass));
    // Limits, counts and shares start at zero until ComputePinClasses fills them.
    memset(table, 0, n * sizeof(PinClass));
    for (int i = 0; i < n; ++i)
        table[i].symbol = DefaultPinSymbol(i);
    // The table now belongs to the block, and GetPinClasses checks its size against numClasses.
    block->m_pTable = table;
    return block;
}
