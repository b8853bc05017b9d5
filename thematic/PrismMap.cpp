// The prism map type's operations behind the layers' dispatchers: the defaults of a new block, the
// data range, refresh after the data or the objects changed, release and the table the map types'
// switch hands out (its create is the sheet's).
#include "PrismMap.h"
#include "ThemeDataAccess.h"
#include "PrismRender.h"

#include <afxwin.h>

#include "core/services/error.h"
#include "core/settings/defset.h"
#include "data/ColumnPickers.h"
#include "data/QNWksDoc.h"
#include "document/Layer.h"
#include "document/ThemeTable.h"
#include "document/UndoEntries.h"

namespace {

// The flag setting as an option bit.
WORD OptionSetting(int index, int fallback, WORD bit)
{
    // Any nonzero setting turns the bit on, whatever its size.
    int value = fallback;
    GetIntSetting(index, fallback, &value, RANGE_ANY, 0, 0);
    return value ? bit : 0;
}

COLORREF ColorSetting(int index, const char* name)
{
    COLORREF color = 0;
    GetColorSetting(index, name, &color);
    return color;
}

// The cached image and mask handed to the undo record.
void DropCachedImage(ThematicBlock* block)
{
    // The loop variable is a reference, so the NULL is written into the block itself. A copy would
    // leave the block pointing at memory that now belongs to the undo record.
    for (void*& cache : block->m_pCache)
        if (cache) {
            UndoTakeHeapBlock(&cache);
            cache = NULL;
        }
}

} // namespace

BOOL RecomputePrismDataRange(PlotLayer* layer, PrismBlock* b)
{
    // The results go to locals first, because dataMin and dataMax are also the input limits and
    // must stay as they are on failure.
    double minimum, maximum;
    if (ComputePrismDataRange(layer, layer->m_pWorksheet, (int)layer->m_nPIDColumn, b->column, b->prismFlags,
                              b->dataMin, b->dataMax, &minimum, &maximum) == 0)
        return ReportColumnError(5098, b->column);
    b->dataMin = minimum;
    b->dataMax = maximum;
    return TRUE;
}

// The caller gets the new block and has to see to its release. dataMin and dataMax are not filled
// here, so the range must be computed before heights are.
ThematicBlock* NewPrismBlock(PlotLayer* layer, QNWksDoc* sheet, double* userMin, double* userMax, double* classMin,
                             double* classMax)
{
    ThematicBlock* block = new ThematicBlock(MAP_PRISM, sizeof(PrismBlock));
    PrismBlock* b = block->Prism();
    // RefreshPrismMap refuses a block whose tag differs.
    b->h.tag = PRISM_TAG;
    b->column = layer && layer->m_nVariables > 0 ? layer->m_variableColumns[0] : 1;
    // Heights are stored in thousandths of an inch, so the defaults are half an inch and two
    // inches.
    GetShortSetting(DS_prmZMin, 500, &b->zMin, RANGE_GE_LE, 0, 10000);
    GetShortSetting(DS_prmZMax, 2000, &b->zMax, RANGE_GE_LE, 10, 10000);
    GetShortSetting(DS_prmRot, 45, &b->rotation, RANGE_GE_LE, 0, 359);
    GetShortSetting(DS_prmTilt, 30, &b->tilt, RANGE_GE_LE, 0, 90);
    GetShortSetting(DS_prmDist, 25, &b->distance, RANGE_GE_LE, 5, 100);
    b->prismFlags = OptionSetting(DS_prmMiscFlags, 0, PRISM_GLOBAL_DATA) |
                    OptionSetting(DS_prmPerspective, 1, PRISM_PERSPECTIVE) |
                    OptionSetting(DS_prmUserLim, 0, PRISM_USER_LIMITS);
    // The layer's remembered limits are the fallback for the data limits and again for the class
    // limits below. Without a layer they are 0 and 1.0e9.
    const double remembered[2] = {layer ? layer->m_dUserLimitMin : 0.0, layer ? layer->m_dUserLimitMax : 1.0e9};
    GetDoubleSetting(DS_prmUserLimMin, remembered[0], userMin, RANGE_ANY, 0, 0);
    GetDoubleSetting(DS_prmUserLimMax, remembered[1], userMax, RANGE_ANY, 0, 0);
    GetIntSetting(DS_prmMatColorMethod, PRISM_COLOR_INTERPOLATED, &b->colorMethod, RANGE_GE_LE, 0, 2);
    GetWordSetting(DS_prmMatFlags, PRISM_LIGHTING | PRISM_EDGES, &b->materialFlags, RANGE_GE_LE, 0, 65535);
    PrismTopColor(b) = ColorSetting(DS_prmMatTopDiffuse, "Red");
    PrismBottomColor(b) = ColorSetting(DS_prmMatBotDiffuse, "Blue");
    PrismEdgeColor(b) = ColorSetting(DS_prmMatEdgeColor, "Black");
    GetDoubleSetting(DS_prmHorzLight, -45.0, &b->lightH, RANGE_GE_LE, -360, 360);
    GetDoubleSetting(DS_prmVertLight, 65.0, &b->lightV, RANGE_GE_LE, 0, 90);
    GetWordSetting(DS_prmColorColFlags, 0, &b->colorColumnFlags, RANGE_GE_LE, 0, 65535);
    int column = 3;
    GetIntSetting(DS_prmColorCol, 3, &column, RANGE_ANY, 0, 0);
    // The column is checked in a local and then stored. Without a worksheet the setting is taken
    // as it is.
    if (sheet)
        ValidateNumericColumn(sheet, &column);
    b->colorColumn = column;
    GetIntSetting(DS_prmClassMethod, PRISM_EQUAL_NUMBER, &b->classMethod, RANGE_GE_LE, 0, 2);
    GetShortSetting(DS_prmNClasses, 6, &b->numClasses, RANGE_GE_LE, 1, PRISM_MAX_CLASSES);
    PrismBottomClassColor(b) = ColorSetting(DS_prmBotClassColor, "Blue");
    PrismTopClassColor(b) = ColorSetting(DS_prmTopClassColor, "Red");
    PrismUndefinedColor(b) = ColorSetting(DS_prmUndefinedColor, "Black");
    GetDoubleSetting(DS_prmClassUserMin, remembered[0], classMin, RANGE_ANY, 0, 0);
    GetDoubleSetting(DS_prmClassUserMax, remembered[1], classMax, RANGE_ANY, 0, 0);
    // The slots a drawing does not read keep their constant values.
    b->colors1[0] = b->colors1[1] = 0xFFFFFF;
    b->colors2[0] = 0xFF0000;
    b->colors2[2] = 0xFFFFFF;
    b->value1 = b->value2 = 80.0;
    // An empty extent: top not above bottom.
    b->rect[0] = b->rect[1] = b->rect[2] = b->rect[3] = 0;
    return block;
}

// The order matters: the old state is saved for undo before anything changes, the range and
// classes are computed next, and the heights follow because they depend on the range.
BOOL RefreshPrismMap(PlotLayer* layer, ThematicBlock* block, BOOL clean)
{
    PrismBlock* b = GetPrismRecord(block);
    if (!layer || !b || b->h.tag != PRISM_TAG)
        return FALSE;
    CWaitCursor wait;
    // The classes too, so that undo brings back the whole theme.
    UndoSaveBytes(block->GetData(), block->GetSize());
    PrismColorClasses colorClasses = GetPrismColorClasses(block);
    if (colorClasses.classes)
        UndoSaveBytes(colorClasses.classes, colorClasses.count * sizeof(PrismClass));
    // Without a usable range the layer goes back to a base map, and the block is not touched after
    // that.
    if (!RecomputePrismDataRange(layer, b)) {
        layer->ResetToBaseMap();
        return FALSE;
    }
    // The present overall limits, from the first class's minimum to the last one's maximum, go in
    // as user limits. A class array that is not NULL holds at least one class, so both indexes are
    // valid.
    if (colorClasses.classes && !ComputePrismClasses(layer, layer->m_pWorksheet, (int)layer->m_nPIDColumn, &colorClasses,
                                             b->prismFlags, colorClasses.classes[0].minimum,
                                             colorClasses.classes[colorClasses.count - 1].maximum)) {
        layer->ResetToBaseMap();
        return FALSE;
    }
    CheckPrismAreas(layer, block, clean);
    // The cached image shows the old heights, so it is dropped and a new rendering is requested.
    DropCachedImage(block);
    b->rerender = 1;
    return TRUE;
}

// A missing block counts as already released. Only the memory hanging off the block is handed over
// here; the block itself is not deleted.
BOOL ReleasePrismMap(PlotLayer*, ThematicBlock* block)
{
    if (!block)
        return TRUE;
    DropCachedImage(block);
    if (block->m_pTable) {
        UndoTakeHeapBlock(&block->m_pTable);
        block->m_pTable = NULL;
    }
    return TRUE;
}

// The entries are positional and must follow the member order of MapTypeOps. The fourth operation
// is left empty.
const MapTypeOps kPrismMapOps = {
    CreatePrismMap, DrawPrismMap, GetPrismLegend, NULL, RefreshPrismMap, ReleasePrismMap,
};
