// Posted data: the texts of the posted variables placed and drawn at the layer's objects or at
// worksheet coordinates and their extent round an object (the Post Data command is the dialog's).
#include "PostData.h"
#include "ThemeDraw.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/geom/GeomRect.h"
#include "core/objects/DisplayObject.h"
#include "core/objects/TEXTOBJ.h"
#include "core/services/AppSettings.h"
#include "core/settings/AttribDocument.h"
#include "data/PidLinking.h"
#include "data/QNWksDoc.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include "document/UNITS.h"
#include "document/undo.h"
#include "document/CurrentDoc.h"
#include "view/PlotView.h"
#include "libs/RuZodOdi3/ZvcDC.h"

namespace {

// Draws and measures posted labels along one path: a cell is formatted to text, the text is
// measured with the selected font, and PlacePostBox puts its box at an anchor. DrawPostData runs
// through the block's variables, and DrawPostVariable finds the anchors at the objects' label
// points or from worksheet coordinates. GetPostDataExtent uses the same placing with drawing off,
// so the extent matches what is drawn. The font must be selected with SelectPostFont before a
// label is placed, because the size comes from the device context.
const int kPostTextSize = 256;

// One centred variable is enough: the labels above and below then have to leave room for it. Both
// the drawing and the extent ask this for the whole block.
BOOL IsStacked(const PostDataBlock* block)
{
    for (UINT i = 0; i < block->count; ++i)
        if (((PostDataBlock*)block)->Variables()[i].placement == POST_CENTER)
            return TRUE;
    return FALSE;
}

// Gives a copy, so callers can change the font flags without touching the block.
PostVariable VariableAt(const PostDataBlock* block, UINT i)
{
    PostVariable v;
    memcpy(&v, &((PostDataBlock*)block)->Variables()[i], sizeof v);
    return v;
}

// Objects that carry posted labels: boundary objects, and only points on a pin map.
BOOL PostsAt(PlotLayer* layer, DisplayObject* object)
{
    // A pin map also needs the object to be a point, so its boundaries get no labels.
    if (!object->IsThematicTarget())
        return FALSE;
    return layer->m_wMapType != MAP_PIN || object->IsPoint();
}

BOOL HasBoundaryObjects(PlotLayer* layer)
{
    DisplayList* list = layer->GetObjectList();
    // A layer without an object list counts as having no such objects.
    for (POSITION pos = list ? list->GetHeadPosition() : NULL; pos;)
        if (list->GetNextObject(pos)->IsThematicTarget())
            return TRUE;
    return FALSE;
}

// The object's worksheet row through its PID label, remembered in the object; -1 for none.
int ObjectRow(PlotLayer* layer, DisplayObject* object)
{
    // Without a PID label there is nothing to look up, and without a slot the found row could not
    // be remembered.
    if (!object->GetPIDLabel() || !object->GetDataRowSlot())
        return -1;
    return FindRowOfObject(object, layer->m_pWorksheet, (int)layer->m_nPIDColumn, 0, -1);
}

CPlotDoc* LayerDocument(PlotLayer* layer)
{
    CPlotDoc* doc = layer->GetDocument();
    return doc ? doc : GetCurrentPlotDoc(TRUE);
}

} // namespace

// Returns 1 for a text, 0 when there is nothing to show and -1 for a number under a text format.
// out is empty or holds the text in the last two cases or the first, so it can be read after each
// result when size is at least 1.
int FormatCellLabel(QNWksDoc* sheet, int row, int column, const LabelFormat* format, char* out, int size)
{
    if (size < 1)
        return 0;
    out[0] = '\0';
    if (!sheet || row < 0 || column < 0)
        return 0;
    union {
        double number;
        char text[kPostTextSize];
    } cell;
    memset(&cell, 0, sizeof cell);
    // A copy, because the type is adjusted to the cell below and the caller's format must stay as
    // it is.
    LabelFormat f = *format;
    switch (sheet->GetCell(row, column, &cell, sizeof cell)) {
    case 1:
        if (f.type == LABEL_TEXT)
            return -1;
        // Types past LABEL_TEXT have no meaning for a number here and are shown in the general
        // format.
        if (f.type > LABEL_TEXT)
            f.type = LABEL_GENERAL;
        FormatLabelValue(&f, &cell.number, out, size);
        break;
    case 2:
        // Ends the text inside the buffer even if the cell filled it completely.
        cell.text[sizeof cell.text - 1] = '\0';
        // A text cell is shown as text whatever number format was chosen.
        f.type = LABEL_TEXT;
        FormatLabelValue(&f, cell.text, out, size);
        break;
    default:
        return 0;
    }
    return out[0] != '\0' ? 1 : 0;
}

// Folds the 0 and -1 of FormatCellLabel into FALSE, since neither gives a label to place.
BOOL FormatPostText(QNWksDoc* sheet, int row, int column, const LabelFormat* format, char* out, int size)
{
    return FormatCellLabel(sheet, row, column, format, out, size) == 1;
}

// Returns the top left corner of a box of w by h; y grows downwards. For an anchor at (100, 100)
// and a box of 40 by 10, left gives (60, 95), right (100, 95), above (80, 90) and below (80, 100).
tagGPOINT PlacePostBox(const tagGPOINT& anchor, double w, double h, WORD placement, const POINT& offset,
                       BOOL stacked)
{
    double x = anchor.x, y = anchor.y;
    switch (placement) {
    case POST_LEFT:
        x -= w;
        y -= h / 2;
        break;
    case POST_RIGHT:
        y -= h / 2;
        break;
    case POST_ABOVE:
        x -= w / 2;
        // A centred label covers half a height on both sides of the anchor, so when stacked the
        // one above moves up by that half: (80, 85) in place of (80, 90). The label below moves
        // down the same way, to (80, 105).
        y -= stacked ? h + h / 2 : h;
        break;
    case POST_BELOW:
        x -= w / 2;
        if (stacked)
            y += h / 2;
        break;
    case POST_USER_OFFSET: {
        const double perInch = CAppSettings::GetLogPerInch();
        // Offsets are in thousandths of an inch, so 500 moves the box by half an inch.
        x += offset.x * perInch / 1000;
        // The box grows away from the anchor: a negative offset puts its right edge at the moved
        // point, a positive one its left edge, and zero centres it.
        x -= offset.x < 0 ? w : offset.x == 0 ? w / 2 : 0;
        // A positive y offset goes up the page, so it is subtracted, and the box then stands on
        // the moved point.
        y -= offset.y * perInch / 1000;
        y -= offset.y > 0 ? h : offset.y == 0 ? h / 2 : 0;
        break;
    }
    default:   // centre, and anything unknown
        x -= w / 2;
        y -= h / 2;
        break;
    }
    return tagGPOINT{x, y};
}

// point comes in as the anchor and goes out as the corner of the box, so callers pass a copy they
// can lose. TRUE means that the label has a box in out, even if it was not drawn; FALSE means no
// text or no size, with out unchanged.
BOOL PlacePostLabel(CGDC* dc, PlotLayer* layer, FONTBUNDLE* font, const LabelFormat* format, tagGPOINT* point,
                    int row, int column, WORD placement, const POINT& offset, BOOL stacked, RECT* out,
                    const RECT* paint, BOOL draw)
{
    char text[kPostTextSize];
    if (!FormatPostText(layer->m_pWorksheet, row, column, format, text, sizeof text))
        return FALSE;
    tagGPOINT size = {0, 0};
    if (!dc->MTXGetTextExtent(text, size))
        return FALSE;
    font->attrib &= (uint16_t)~0xF;
    *point = PlacePostBox(*point, size.x, size.y, placement, offset, stacked);
    const tagGRECT box = {point->x, point->y, point->x + size.x, point->y + size.y};
    out->left = (LONG)box.left;
    out->top = (LONG)box.top;
    out->right = (LONG)box.right;
    out->bottom = (LONG)box.bottom;
    // Measuring passes draw as FALSE. When drawing, a NULL paint rectangle means no clipping test,
    // and otherwise labels wholly outside it are left out.
    if (!draw || (paint && !RectsOverlap(out, paint)))
        return TRUE;
    if (font->attrib & POST_FONT_BOX)
        dc->Rectangle(box);
    dc->MTXTextOut(*point, text, NULL);
    return TRUE;
}

// The context must be a ZvcDC, since the cast does not check it. Without a document the current
// attribute tables are used for fonts, fills and lines.
void SelectPostFont(CGDC* dc, const FONTBUNDLE& font, CPlotDoc* doc)
{
    zvc::ZvcDC* z = static_cast<zvc::ZvcDC*>(dc);
    CAttribDocument& tables = doc ? *(CAttribDocument*)doc : GetCurrentAttribDocument();
    FONTBUNDLE f = font;
    f.attrib &= (uint16_t)~0xF;
    // The height is in points, 72 to the inch, so 12 points become a sixth of PerInch logical
    // units.
    z->SetFontAttributes(f, tables.GetFontTable(), CAppSettings::GetLogPerInch() * f.height / 72, 0);
    if (!(f.attrib & POST_FONT_BOX))
        return;
    // Fill and line both take the background colour, so the box behind the text shows no outline
    // of another colour. They are selected only when a box is wanted.
    FILLBUNDLE fill;
    zvc::InitFillBundle(fill, f.bgColor, f.bgColor, 2, -2, 1.0f);
    z->SetFillBundle(fill, tables.GetFillPatternTable());
    LINEBUNDLE line;
    zvc::InitLineBundle(line, f.bgColor, 5, 0);
    z->SetLineBundle(line, tables.GetLineStyleTable());
}

// Returns FALSE only when drawing was stopped, which ends the whole pass; a variable with nothing
// to draw returns TRUE so that the next one gets its turn.
BOOL DrawPostVariable(CGDC* dc, PlotLayer* layer, const PostVariable& variable, BOOL stacked, const RECT* rect,
                      BOOL selectedOnly)
{
    PostVariable v = variable;
    // A height of 0 switches the variable off; GetPostDataExtent skips it too.
    if (v.font.height == 0)
        return TRUE;
    CPlotDoc* doc = LayerDocument(layer);
    v.font.attrib &= (uint16_t)~0xF;
    SelectPostFont(dc, v.font, doc);
    const POINT offset = {v.offsetX, v.offsetY};
    RECT box;
    if (v.position == POST_AT_CENTROID) {
        DisplayList* list = layer->GetObjectList();
        for (POSITION pos = list->GetHeadPosition(); pos;) {
            DisplayObject* object = list->GetNextObject(pos);
            if (!PostsAt(layer, object) || object->IsHidden() || (selectedOnly && !object->IsSelected()))
                continue;
            const tagGPOINT* labelPoint = object->GetLabelPoint();
            // An object without a label point has no anchor, so its row is not even looked up.
            const int row = labelPoint ? ObjectRow(layer, object) : -1;
            if (row >= 0) {
                // Copied because PlacePostLabel overwrites the point, and the object's own label
                // point must not move.
                tagGPOINT at = *labelPoint;
                PlacePostLabel(dc, layer, &v.font, &v.labelFormat, &at, row, v.column, v.placement, offset, stacked,
                               &box, rect, TRUE);
            }
            if (ThemeDrawingStopped(dc))
                return FALSE;
        }
        return TRUE;
    }
    QNWksDoc* sheet = layer->m_pWorksheet;
    int first, firstColumn, last, lastColumn;
    if (!sheet->GetUsedRange(&first, &firstColumn, &last, &lastColumn))
        return TRUE;
    // On a pin map the coordinates are in map units; elsewhere they are in the units the document
    // displays.
    const WORD units = layer->m_wMapType == MAP_PIN ? (WORD)COORD_UNITS_MAP : (doc ? doc->GetCoordDisplayUnits() : 0);
    for (int row = first; row <= last; ++row) {
        double x, y;
        // Rows without two numeric coordinates, such as a title row, are passed over.
        if (sheet->GetCell(row, v.xColumn, &x, sizeof x) != 1 || sheet->GetCell(row, v.yColumn, &y, sizeof y) != 1)
            continue;
        tagGPOINT at;
        if (!CoordinateToPagePoint(x, y, &at, units))
            continue;
        PlacePostLabel(dc, layer, &v.font, &v.labelFormat, &at, row, v.column, v.placement, offset, stacked, &box,
                       rect, TRUE);
        if (ThemeDrawingStopped(dc))
            return FALSE;
    }
    return TRUE;
}

// Returns TRUE when there is nothing to post as well as when all is drawn; FALSE tells the caller
// that drawing was stopped.
BOOL DrawPostData(CGDC* dc, PlotLayer* layer, const RECT* rect, BOOL selectedOnly)
{
    PostDataBlock* block = layer ? layer->m_pPostData : NULL;
    if (!block || !layer->m_pWorksheet || !HasBoundaryObjects(layer))
        return TRUE;
    const BOOL stacked = IsStacked(block);
    for (UINT i = 0; i < block->count; ++i)
        if (!DrawPostVariable(dc, layer, VariableAt(block, i), stacked, rect, selectedOnly))
            return FALSE;
    return TRUE;
}

// The union of the boxes of the labels posted at this object's label point. out is written only
// when at least one label has a box, which is also when TRUE comes back.
BOOL GetPostDataExtent(PlotLayer* layer, DisplayObject* object, RECT* out)
{
    PostDataBlock* block = layer ? layer->m_pPostData : NULL;
    if (!block || !object || !layer->m_pWorksheet || !PostsAt(layer, object))
        return FALSE;
    BOOL atCentroid = FALSE;
    // Variables placed by worksheet coordinates do not belong to an object, so a block with no
    // others has no extent here, and the row lookup is spared.
    for (UINT i = 0; i < block->count; ++i)
        atCentroid |= block->Variables()[i].position == POST_AT_CENTROID;
    const tagGPOINT* labelPoint = object->GetLabelPoint();
    if (!atCentroid || !labelPoint)
        return FALSE;
    const int row = ObjectRow(layer, object);
    if (row < 0)
        return FALSE;
    const BOOL stacked = IsStacked(block);
    CPlotDoc* doc = LayerDocument(layer);
    zvc::ZvcDC& measure = GetTextMeasuringContext();
    BOOL any = FALSE;
    for (UINT i = 0; i < block->count; ++i) {
        PostVariable v = VariableAt(block, i);
        if (v.position != POST_AT_CENTROID || v.font.height == 0)
            continue;
        SelectPostFont(&measure, v.font, doc);
        // Starts again from the label point for each variable, since the call below moves it.
        tagGPOINT at = *labelPoint;
        const POINT offset = {v.offsetX, v.offsetY};
        RECT box;
        if (!PlacePostLabel(&measure, layer, &v.font, &v.labelFormat, &at, row, v.column, v.placement, offset, stacked,
                            &box, NULL, FALSE))
            continue;
        // The first box is copied and not joined, so what out held before the call has no effect.
        if (any) {
            IncludeRect(out, &box);
        } else {
            *out = box;
            any = TRUE;
        }
    }
    return any;
}
