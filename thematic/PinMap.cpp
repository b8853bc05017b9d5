// The pin map type's operations behind the layers' dispatchers: drawing with the labels above
// every symbol, the legend entries, refresh after the data changed and release (its create is the
// sheet's).
#include "PinMap.h"
#include "ThemeDraw.h"

#include <afxwin.h>
#include <algorithm>
#include <cstring>

#include "core/geom/GeomRect.h"
#include "core/objects/IdLabel.h"
#include "core/objects/TEXTOBJ.h"
#include "core/objects/point.h"
#include "core/services/AppSettings.h"
#include "core/services/utility.h"
#include "core/settings/labfmt.h"
#include "data/ColumnLetters.h"
#include "data/PidLinking.h"
#include "data/QNWksDoc.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/Legend.h"
#include "document/PlotDoc.h"
#include "document/ThemeTable.h"
#include "document/UndoEntries.h"
#include "Legend.h"

// Serves a layer that carries a pin block: kPinMapOps hands these functions out by slot. Drawing
// and the legend read the class table as it stands. Refresh recomputes the classes, checks the
// rows, rebuilds the pins and then the legend, in that order, because each step uses the result of
// the one before. RebuildPinLabels changes only the labels of existing pins, which it finds by
// PIN_MARK.
BOOL HasPinBlock(PlotLayer* layer)
{
    ThematicBlock* block = layer ? layer->m_pThematic : NULL;
    return block && block->GetMapType() == MAP_PIN && block->GetSize() >= sizeof(PinBlock);
}

namespace {

// The text of a single user-defined class: the title of the label or PID column.
BOOL SingleClassText(PlotLayer* layer, const PinBlock* b, CString* out)
{
    QNWksDoc* sheet = layer->m_pWorksheet;
    int first = 0, last = -1, c1, c2;
    if (!sheet || !sheet->GetUsedRange(&first, &c1, &last, &c2) || first > last)
        return FALSE;
    // The legend names the column the labels come from, or the PID column when labels are off.
    const int column = (b->flags & PINF_LABEL) ? b->labelColumn : (int)layer->m_nPIDColumn;
    union {
        double number;
        char text[256];
    } cell;
    memset(&cell, 0, sizeof cell);
    // A return of 2 means text. The first used row then serves as the title, and a number or blank
    // there gives the column's letters instead.
    if (sheet->GetCell(first, column, &cell, sizeof cell) == 2) {
        cell.text[sizeof cell.text - 1] = '\0';
        *out = cell.text;
    } else {
        *out = CString("Column ") + ColumnLetters(column);
    }
    return TRUE;
}

} // namespace

BOOL DrawPinMap(CGDC* dc, PlotLayer* layer, const RECT* rect, BOOL selectedOnly)
{
    DisplayList* list = layer->GetObjectList();
    // Without a pin block the layer is drawn in the plain way, in one pass.
    if (!HasPinBlock(layer))
        return DisplayList::DrawObjects(dc, list, rect, selectedOnly, FALSE);
    if (!DisplayList::DrawObjects(dc, list, rect, selectedOnly, TRUE))
        return TRUE;
    // Labels get a pass of their own after the symbols, since a later pin would otherwise cover
    // the label of an earlier one.
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        DisplayObject* object = list->GetNextObject(pos);
        if (object->IsIDLabel() && RectsOverlap(&object->m_rect, rect) && (!selectedOnly || object->IsSelected()))
            object->Draw(dc);
        // Asked after each object, so a long list can be interrupted between labels.
        if (ThemeDrawingStopped(dc))
            break;
    }
    return TRUE;
}

BOOL GetPinLegend(PlotLayer* layer, LegendBuildContext* context, FONTBUNDLE* font)
{
    if (!HasPinBlock(layer) || !context || !context->legend)
        return FALSE;
    ThematicBlock* block = layer->m_pThematic;
    const PinBlock* b = block->Pin();
    PinClass* classes = GetPinClasses(block);
    const int n = GetPinClassCount(block);
    if (!classes)
        return FALSE;
    DL_Legend* legend = context->legend;
    DisplayList* list = legend->GetContents();
    const int L = CAppSettings::GetLogPerInch();
    // The font height is in points, 72 to the inch, and becomes page units here.
    const double T = L * font->height / 72.0;
    const int B = MulDiv(200, L, 1000);
    // A row is as high as the larger of sample and text, plus a gap. With L = 1000, a 12 point
    // font gives T = 166.7 and R = 250, while 18 points give T = 250 and R = 300.
    const double R = std::max((double)B, T) + MulDiv(50, L, 1000);
    const BOOL ascending = (legend->m_wLegendFlags & LEGF_ASCENDING) != 0;
    double y = context->top + R / 2;
    for (int i = 0; i < n; ++i) {
        // Unless the legend is ascending, the highest class comes first: three classes run 2, 1,
        // 0.
        const int k = ascending ? i : n - 1 - i;
        SymbolSpec sample = classes[k].symbol;
        // Samples share one size whatever the pins use, because the row height is worked out for
        // it.
        sample.size = 200;
        const tagGPOINT at = {context->sampleLeft + B / 2.0, y};
        DL_Point* point = CreatePoint(list, &at, &sample, DegreesToRadians(b->symbolAngle), 1, 0, -1);
        if (!point)
            return FALSE;
        IncludeRect(context->extent, &point->m_rect);
        CString text;
        // A single user-defined class is named by its column's title instead of a range of values.
        if (n == 1 && b->classMethod == PIN_USER_DEFINED) {
            if (!SingleClassText(layer, b, &text))
                return FALSE;
        } else {
            char lo[128], hi[128];
            FormatLabelValue(&legend->m_labelFormat, &classes[k].values[0], lo, sizeof lo);
            FormatLabelValue(&legend->m_labelFormat, &classes[k].values[1], hi, sizeof hi);
            text = CString(lo) + " to " + hi;
            if (text.GetLength() > 255)
                text = text.Left(255);
        }
        // y is the middle of the row, so the text starts half its height above it.
        DL_Text* label = AddLegendText(list, point->m_rect.right + context->textGap, y - T / 2, text, font, 0);
        if (!label)
            return FALSE;
        IncludeRect(context->extent, &label->m_rect);
        y += R;
    }
    return TRUE;
}

BOOL RefreshPinMap(PlotLayer* layer, ThematicBlock* block, BOOL)
{
    // The tag is tested as well as the type and size before any of the block is used or saved for
    // undo.
    if (!layer || !block || block->GetMapType() != MAP_PIN || block->GetSize() < sizeof(PinBlock) ||
        block->Pin()->tag != ThematicTag(MAP_PIN))
        return FALSE;
    PinClass* classes = GetPinClasses(block);
    CPlotDoc* doc = layer->GetDocument();
    if (!classes || !doc)
        return FALSE;
    CWaitCursor wait;
    // The classes too, so that undo brings back the whole theme.
    UndoSaveBytes(block->GetData(), block->GetSize());
    UndoSaveBytes(classes, GetPinClassCount(block) * sizeof(PinClass));
    // Taken before the computation overwrites the limits: the lowest class's minimum and the
    // highest class's maximum stand for the user limits.
    const double userMin = classes[0].values[0], userMax = classes[GetPinClassCount(block) - 1].values[1];
    if (!ComputePinClasses(layer->m_pWorksheet, block, userMin, userMax)) {
        // Classes that cannot be computed from the changed data turn the layer back into a base
        // map.
        layer->ResetToBaseMap();
        return FALSE;
    }
    tagGRECT world;
    CProjection* projection = &doc->m_mapSettings.projection;
    if (!CheckPinRecords(layer, layer->m_pWorksheet, block, projection, &world))
        return FALSE;
    // TRUE keeps the places of labels that were moved by hand. The legend comes afterwards so that
    // it shows the new limits.
    BuildPinMap(layer, projection, &world, TRUE);
    RebuildLayerLegend(layer);
    return TRUE;
}

void RebuildPinLabels(PlotLayer* layer)
{
    QNWksDoc* sheet = layer ? layer->m_pWorksheet : NULL;
    if (!sheet || !HasPinBlock(layer))
        return;
    const ThematicBlock* block = layer->m_pThematic;
    const PinBlock* b = block->Pin();
    int first = 0, last = -1, firstColumn, lastColumn;
    sheet->GetUsedRange(&first, &firstColumn, &last, &lastColumn);
    // Needs labels switched on and at least two used rows.
    if (!(b->flags & PINF_LABEL) || first >= last)
        return;
    DisplayList* list = layer->GetObjectList();
    const POINT offset = {b->offsetX, b->offsetY};
    POSITION pos = list->GetTailPosition();
    // Labels are replaced in this same list during the walk, so pos is registered, and it is
    // released on both ways out.
    list->RegisterIterator(&pos, FALSE);
    try {
        while (pos) {
            DisplayObject* object = list->GetPrevObject(pos);
            if (!object->IsPoint() || !(static_cast<DL_Point*>(object)->m_kind & PIN_MARK))
                continue;
            const int row = FindRowOfObject(object, sheet, (int)layer->m_nPIDColumn, first, last);
            char text[256] = "";
            // Tested before the old label is touched, so a pin without a row or with an empty new
            // text keeps its present label.
            if (row == -1 || !FormatPinLabelText(block, sheet, row, text) || !text[0])
                continue;
            if (DL_Text* old = static_cast<DL_Text*>(object->GetSIDLabel())) {
                const CString none;
                RECT dirty;
                ResetBoundsRect(&dirty);
                ChangeIDLabelText(layer, old, &none, &dirty);
            }
            // A copy per label, so the call never receives the block's own font.
            FONTBUNDLE font = b->font;
            CreateIDLabel(list, object, text, DO_SID, DegreesToRadians(b->labelAngle), b->offsetType, &offset, &font);
        }
    } catch (...) {
        list->UnregisterIterator(&pos);
        throw;
    }
    list->UnregisterIterator(&pos);
}

BOOL ReleasePinMap(PlotLayer*, ThematicBlock* block)
{
    if (block && block->m_pTable) {
        // The undo step takes the table over instead of having it freed here, so undo can bring
        // the classes back. Clearing the pointer keeps the block from using it afterwards.
        UndoTakeHeapBlock(&block->m_pTable);
        block->m_pTable = NULL;
    }
    return TRUE;
}

// The entries are positional and must follow the order of MapTypeOps. The fourth operation is left
// empty for pin maps.
const MapTypeOps kPinMapOps = {
    CreatePinMap, DrawPinMap, GetPinLegend, NULL, RefreshPinMap, ReleasePinMap,
};
