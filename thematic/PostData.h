// Posted data: worksheet values written as text at a layer's objects or at coordinates read from
// the worksheet, each posted variable with its own placement, font and number format; the
// label rectangles an object's symbol extent includes, and the Post Data command.
#pragma once
#include <afxwin.h>
#include "core/settings/Attrib.h"
#include "core/settings/labfmt.h"
#include "libs/zvgeom/GeomRecords.h"
#include "document/PostDataBlock.h"

class CGDC;
class CPlotDoc;
class DisplayObject;
class PlotLayer;
class QNWksDoc;

// Placements of a posted variable.
enum {
    POST_CENTER = 0,
    POST_LEFT = 1,
    POST_RIGHT = 2,
    POST_ABOVE = 3,
    POST_BELOW = 4,
    POST_USER_OFFSET = 5
};
// Positions.
enum { POST_AT_CENTROID = 0, POST_AT_COORDINATES = 1 };

const UINT POST_MAX_VARIABLES = 10;
// A font attribute word with any of these bits draws an opaque box behind the text.
const WORD POST_FONT_BOX = 0xF000;

// silent: the re-link after loading (the data source opened again from the map's folder);
// otherwise the Post Data command on the layer. TRUE for OK.
BOOL CreatePostData(PlotLayer* layer, BOOL silent, LPCSTR mapFolder);

// FALSE when the drawing-abort test stopped it.
BOOL DrawPostData(CGDC* dc, PlotLayer* layer, const RECT* rect, BOOL selectedOnly);
BOOL DrawPostVariable(CGDC* dc, PlotLayer* layer, const PostVariable& variable, BOOL stacked, const RECT* rect,
                      BOOL selectedOnly);

// A worksheet cell as a label's text: a number in the format, a text with the format's prefix and
// suffix. 1 with a text, 0 for an empty or other cell, -1 for a number under a text format (out
// then empty). out holds size bytes.
int FormatCellLabel(QNWksDoc* sheet, int row, int column, const LabelFormat* format, char* out, int size);
// The text of a cell as posted; FALSE when nothing is posted.
BOOL FormatPostText(QNWksDoc* sheet, int row, int column, const LabelFormat* format, char* out, int size);

// The text box of the cell placed about the anchor (page units, y downward): point becomes its
// top-left corner and out its page rectangle; with draw, drawn when it meets the paint rectangle.
// FALSE when the cell posts nothing.
BOOL PlacePostLabel(CGDC* dc, PlotLayer* layer, FONTBUNDLE* font, const LabelFormat* format, tagGPOINT* point,
                    int row, int column, WORD placement, const POINT& offset, BOOL stacked, RECT* out,
                    const RECT* paint, BOOL draw);
// The placement table on a measured box of w by h: the top-left corner for the anchor.
tagGPOINT PlacePostBox(const tagGPOINT& anchor, double w, double h, WORD placement, const POINT& offset,
                       BOOL stacked);

// The variable's font (and, for a boxed font, its background as fill and pen) on the context.
void SelectPostFont(CGDC* dc, const FONTBUNDLE& font, CPlotDoc* doc);

// The union of the labels posted at the object; FALSE when there are none.
BOOL GetPostDataExtent(PlotLayer* layer, DisplayObject* object, RECT* out);
