// Import records to map objects.
#include "ImportRecords.h"
#include "ImportConversion.h"
#include "ImportStyles.h"
#include "core/objects/TEXTOBJ.h"
#include "core/objects/area.h"
#include "core/objects/bitmap.h"
#include "core/objects/curve.h"
#include "core/objects/point.h"
#include "core/objects/solid.h"
#include "core/services/AppSettings.h"
#include "core/services/Memory.h"
#include "core/services/error.h"
#include "core/services/utility.h"
#include "document/CurrentDoc.h"
#include "document/DisplayList.h"
#include "document/ImportObjects.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include "libs/zvlibw/ArcCurves.h"
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <vector>

namespace {

// Turns the records a filter delivers into map objects. OnImportRecord runs Dispatch inside
// RunRecordHandler, which picks a handler by record type and turns a CException into a return of
// 0. A typical handler checks its record, converts the points to page units, resolves line and
// fill, and creates the object in context->target. A layer record creates no object but redirects
// that target, so the order of records decides where objects land. GO_ON is returned for skipped
// records as well as for created ones; 0 reports a failure.
enum { MAX_AREA_PARTS = 65535 };

// A record that is skipped lets the filter go on.
const int GO_ON = 1;

// Warning level with the OK button only.
void WarnOk(int id, ...)
{
    va_list args;
    va_start(args, id);
    ShowErrorMessage(MSG_LEVEL_WARNING | MSG_STYLE_NOCANCEL, id, args);
    va_end(args);
}

bool SamePoint(const tagGPOINT& a, const tagGPOINT& b)
{
    // Exact comparison without tolerance: a ring whose ends differ by a rounding error counts as
    // open and gets a closing point.
    return a.x == b.x && a.y == b.y;
}

// A part with fewer than 4 points that is closed (or holds none) is a bad ring.
bool IsBadRing(const tagGPOINT* points, int n)
{
    // The count is tested first, so points[n - 1] is never read for an empty part. A, B, A is bad
    // (three points, closed), while A, B, C is kept, since closing it makes four. A single point
    // equals itself and is bad.
    return n < 1 || (n < 4 && SamePoint(points[0], points[n - 1]));
}

int ObjectNotCreated(ImportContext* context)
{
    // The state sets failed object creation apart from other returns of 0, such as a font that
    // could not be set up.
    context->state = IMPORT_OBJECT_FAILED;
    return 0;
}

int Finish(ImportContext* context, DisplayObject* object, const ImportIdentified* record)
{
    if (!object)
        return ObjectNotCreated(context);
    // An object whose id labels could not be made counts as not created.
    if (!AttachImportedIds(context->target, record, object))
        return ObjectNotCreated(context);
    return GO_ON;
}

// The two corners converted into a page rectangle; FALSE when not both came through.
BOOL CornersToPage(const tagGPOINT corners[2], tagGPOINT out[2])
{
    tagGPOINT points[2] = {corners[0], corners[1]};
    int n = 2;
    // The conversion can lower the count, and one corner alone gives no rectangle.
    if (!ImportPointsToPage(points, out, &n) || n < 2)
        return FALSE;
    return TRUE;
}

tagGRECT Rect(const tagGPOINT p[2])
{
    // The corners keep the order of the record, so left may lie beyond right; ImportBitmap sorts
    // its corners itself.
    return tagGRECT{p[0].x, p[0].y, p[1].x, p[1].y};
}

int ImportPoint(ImportPointRecord* record, ImportContext* context)
{
    CPlotDoc* doc = context->GetDocument();
    SymbolSpec symbol = doc->m_defSymbol;
    LINEBUNDLE line;
    FILLBUNDLE fill;
    // The symbol starts as a copy of the document's default, and a colour is replaced only when
    // the bundle really came from the record.
    if (ImportLineToBundle(record, &record->line, &line, doc) == IMPORT_BUNDLE_FROM_RECORD)
        symbol.line = line.color;
    if (ImportFillToBundle(record, &record->fill, &fill, doc) == IMPORT_BUNDLE_FROM_RECORD)
        symbol.fill = fill.fgColor;
    tagGPOINT position = record->position;
    int n = 1;
    // A position lost in the conversion skips the record; it is not a failure that ends the
    // import.
    if (!ImportPointsToPage(&position, &position, &n) || n < 1)
        return GO_ON;
    return Finish(context, CreateImportedPoint(context->target, &position, &symbol, 0.0, 0, DBL_MAX), record);
}

int ImportText(ImportTextRecord* record, ImportContext* context)
{
    if (!record->text)
        return GO_ON;
    // The length is bounded, so text without a terminator is read no further than IMPORT_MAX_TEXT.
    const CString raw(record->text, (int)strnlen(record->text, IMPORT_MAX_TEXT));
    const CString text = EscapeRtfText(raw);
    // Tested after escaping, so a record that yields no text creates no object.
    if (text.IsEmpty())
        return GO_ON;
    tagGPOINT position = record->position;
    int n = 1;
    if (!ImportPointsToPage(&position, &position, &n) || n < 1)
        return GO_ON;
    CPlotDoc* doc = context->GetDocument();
    FONTBUNDLE font;
    if (!ImportFontToBundle(doc, record, &font))
        return 0;
    // The height is converted as a vertical segment from the origin; taking the difference of its
    // ends removes the page offset.
    tagGPOINT height[2] = {{0, 0}, {0, record->height}};
    n = 2;
    if (!ImportPointsToPage(height, height, &n) || n < 2)
        return GO_ON;
    // Page units to points at 72 per inch: a segment half of GetLogPerInch long gives a height of
    // 36.
    font.height = std::fabs(height[1].y - height[0].y) * 72.0 / CAppSettings::GetLogPerInch();
    DL_Text* object = CreateText(context->target, DO_TEXT, &position, record->angle, &font, text, 0, 1);
    return object ? GO_ON : ObjectNotCreated(context);
}

int ImportEllipse(ImportEllipseRecord* record, ImportContext* context)
{
    tagGPOINT page[2];
    if (!CornersToPage(record->corners, page))
        return GO_ON;
    // Measured on the record's own corners, so conversion rounding cannot turn a circle into an
    // ellipse: corners (0,0) and (10,10) give a circle, (0,0) and (10,8) an ellipse.
    const double w = std::fabs(record->corners[1].x - record->corners[0].x);
    const double h = std::fabs(record->corners[1].y - record->corners[0].y);
    const BYTE kind = w == h ? DO_CIRCLE : DO_ELLIPSE;
    CPlotDoc* doc = context->GetDocument();
    LINEBUNDLE line;
    FILLBUNDLE fill;
    ImportFillToBundle(record, &record->fill, &fill, doc);
    ImportLineToBundle(record, &record->line, &line, doc);
    const tagGRECT rect = Rect(page);
    return Finish(context, CreateSolid(context->target, kind, 0, 0, &rect, &line, &fill, record->angle, 0, 1),
                  record);
}

int ImportRectangle(ImportRectRecord* record, ImportContext* context, BOOL rounded)
{
    tagGPOINT page[2];
    if (!CornersToPage(record->corners, page))
        return GO_ON;
    CPlotDoc* doc = context->GetDocument();
    LINEBUNDLE line;
    FILLBUNDLE fill;
    ImportLineToBundle(record, &record->line, &line, doc);
    ImportFillToBundle(record, &record->fill, &fill, doc);
    double radius = 0;
    if (rounded) {
        // The radius becomes a horizontal segment from the first corner, converted like the
        // corners themselves. Corner (100,50) with radius 5 gives the ends (100,50) and (105,50),
        // and their distance on the page is the page radius.
        const tagGPOINT ends[2] = {record->corners[0], {record->corners[0].x + record->radius, record->corners[0].y}};
        tagGPOINT converted[2];
        if (!CornersToPage(ends, converted))
            return GO_ON;
        radius = std::fabs(converted[1].x - converted[0].x);
    }
    const tagGRECT rect = Rect(page);
    DL_Solid* solid = CreateSolid(context->target, rounded ? DO_ROUNDRECT : DO_RECTANGLE, 0, 0, &rect, &line, &fill,
                                  record->angle, 0, 1);
    // CreateSolid is given no radius, so it is set afterwards and the solid recalculated. A NULL
    // solid falls through to Finish, which reports it.
    if (solid && rounded) {
        solid->m_cornerRadius = radius;
        solid->Recalc(FALSE, TRUE, TRUE, TRUE, TRUE);
    }
    return Finish(context, solid, record);
}

int ImportLayer(ImportLayerRecord* record, ImportContext* context)
{
    // A layer without a name leaves the target alone, so the records after it stay in the current
    // layer.
    if (!record->name)
        return GO_ON;
    const CString name(record->name, (int)strnlen(record->name, IMPORT_MAX_LAYER_NAME));
    LayerList& layers = context->GetDocument()->m_layers;
    // A copy of the search position: the context's own moves on only when a layer is found, so
    // adding a new layer leaves it where it was.
    POSITION at = context->layerSearch;
    PlotLayer* layer = layers.FindLayerByName(name, &at);
    if (layer) {
        // The next search starts behind the layer found.
        layers.GetNext(at);
        context->layerSearch = at;
    } else {
        layer = layers.AddNewLayer(context->GetDocument(), name);
        if (!layer)
            return ObjectNotCreated(context);
    }
    context->target = layer->GetObjectList();
    return GO_ON;
}

int Dispatch(ImportRecord* record, ImportContext* context)
{
    // The type alone decides which structure the record is read as, so a new case must name the
    // layout the filter really sends. Both rectangle types share one structure, as do arc, pie and
    // chord.
    switch (record->type) {
    case ZVI_REC_POINT:
        return ImportPoint((ImportPointRecord*)record, context);
    case ZVI_REC_CURVE:
        return ImportCurve((ImportCurveRecord*)record, context);
    case ZVI_REC_AREA:
        return ImportArea((ImportAreaRecord*)record, context);
    case ZVI_REC_TEXT:
        return ImportText((ImportTextRecord*)record, context);
    case ZVI_REC_ELLIPSE:
        return ImportEllipse((ImportEllipseRecord*)record, context);
    case ZVI_REC_RECTANGLE:
        return ImportRectangle((ImportRectRecord*)record, context, FALSE);
    case ZVI_REC_ROUNDRECT:
        return ImportRectangle((ImportRectRecord*)record, context, TRUE);
    case ZVI_REC_ARC:
        return ImportArc((ImportArcRecord*)record, context);
    case ZVI_REC_PIE:
        return ImportPie((ImportArcRecord*)record, context);
    case ZVI_REC_CHORD:
        return ImportChord((ImportArcRecord*)record, context);
    case ZVI_REC_BITMAP:
        return ImportBitmap((ImportBitmapRecord*)record, context);
    case ZVI_REC_LAYER:
        return ImportLayer((ImportLayerRecord*)record, context);
    default:
        return GO_ON;
    }
}

} // namespace

CString BoundedImportId(const char (&field)[ZVI_ID_SIZE])
{
    // An id may fill the whole field with no terminator, so the length is bounded by the field
    // size.
    return CString(field, (int)strnlen(field, ZVI_ID_SIZE));
}

BOOL CheckImportVertexCount(long long n, const ImportRecord* record, const char* path)
{
    long long least;
    if (record->type == ZVI_REC_CURVE)
        least = 2;
    else if (record->type == ZVI_REC_AREA)
        least = 3;
    else
        return TRUE;
    // Too few points are refused without a message, unlike too many.
    if (n < least)
        return FALSE;
    const long long limit = CAppSettings::GetMaxVertexCount();
    // The limit itself is already too much: with a limit of 1000, 999 vertices pass and 1000 are
    // refused.
    if (n < limit)
        return TRUE;
    // The message takes an int, so a larger sum is shown as INT_MAX.
    const int shown = n > INT_MAX ? INT_MAX : (int)n;
    // Only curves and areas get this far, and both carry the id fields this cast relies on.
    const ImportIdentified* identified = (const ImportIdentified*)record;
    const CString pid = BoundedImportId(identified->pid);
    ERROR_SOURCE();
    // The user finds the object by its PID when it has one, otherwise by its position in the file.
    if ((record->attributeFlags & ZVI_ATTR_PID) && !pid.IsEmpty())
        WarnOk(5099, (LPCSTR)pid, shown, (int)limit, path);
    else
        WarnOk(5100, shown, (int)limit, path, (int)record->filePosition);
    return FALSE;
}

void WarnBadImportArea(const ImportIdentified* record, ImportContext* context)
{
    if (context->badRingWarningsOff)
        return;
    CString ids;
    const CString pid = BoundedImportId(record->pid), sid = BoundedImportId(record->sid);
    if (!pid.IsEmpty())
        ids += "\nPID: " + pid;
    if (!sid.IsEmpty())
        ids += "\nSID: " + sid;
    // Answer 1 silences the warning for further bad rings met with this context; another answer
    // keeps it.
    if (REPORT_WARNING(5118, (LPCSTR)ids) == 1)
        context->badRingWarningsOff = 1;
}

BOOL AttachImportedIds(DisplayList* list, const ImportIdentified* record, DisplayObject* object)
{
    // An id field is read only when its flag says the filter filled it.
    const CString pid = (record->attributeFlags & ZVI_ATTR_PID) ? BoundedImportId(record->pid) : CString();
    const CString sid = (record->attributeFlags & ZVI_ATTR_SID) ? BoundedImportId(record->sid) : CString();
    return CreateIdLabelObjects(list, object, pid, sid);
}

int ImportCurve(ImportCurveRecord* record, ImportContext* context)
{
    // The check also guarantees at least two points, so the size computed below cannot come from a
    // negative count.
    if (!record->points || !CheckImportVertexCount(record->pointCount, record, context->path))
        return GO_ON;
    int n = record->pointCount;
    tagGPOINT* points = (tagGPOINT*)MemAlloc(sizeof(tagGPOINT) * (size_t)n);
    // Frees the array on the early return and when an exception passes; ownership is dropped just
    // before the curve receives it.
    CAutoFreeBuffer ownPoints(points);
    // The conversion works in place, so it runs on a copy and the filter's own array stays
    // unchanged.
    memcpy(points, record->points, sizeof(tagGPOINT) * (size_t)n);
    if (!ImportPointsToPage(points, points, &n) || n < 2)
        return GO_ON;
    LINEBUNDLE line;
    ImportLineToBundle(record, &record->line, &line, context->GetDocument());
    ownPoints.m_bOwns = FALSE;
    return Finish(context, CreateCurve(context->target, points, (UINT)n, &line, NULL, 1), record);
}

int ImportArea(ImportAreaRecord* record, ImportContext* context)
{
    // The upper bound keeps the kept parts within the uint16_t that ImportPartsToPage takes.
    if (record->partCount < 1 || record->partCount > MAX_AREA_PARTS) {
        ERROR_SOURCE();
        ReportError(5058);
        return GO_ON;
    }
    if (!record->partCounts || !record->points)
        return GO_ON;
    // The parts kept, with their counts after closing.
    struct Part {
        const tagGPOINT* points;
        int count;
        bool open;
    };
    // Every count is checked, and their sum against the vertex limit, before a point is read.
    long long given = 0;
    for (int i = 0; i < record->partCount; ++i) {
        if (record->partCounts[i] < 0)
            return GO_ON;
        // Summed in 64 bits: even 65535 parts of INT_MAX points each cannot overflow it.
        given += record->partCounts[i];
    }
    // Only a sum at or above the limit goes to the check, which then warns and returns FALSE. The
    // lower bound has to wait for the total taken after bad rings are dropped and open ones
    // closed.
    if (given >= CAppSettings::GetMaxVertexCount() && !CheckImportVertexCount(given, record, context->path))
        return GO_ON;
    // Most areas have a few parts: their lists on the stack.
    enum { FEW = 8 };
    Part fewParts[FEW];
    int fewCounts[FEW];
    std::vector<Part> manyParts;
    std::vector<int> manyCounts;
    if (record->partCount > FEW) {
        manyParts.resize(record->partCount);
        manyCounts.resize(record->partCount);
    }
    // Taken after the resizing, which may move the vectors' storage.
    Part* kept = record->partCount > FEW ? manyParts.data() : fewParts;
    int* counts = record->partCount > FEW ? manyCounts.data() : fewCounts;
    int keptCount = 0;
    long long total = 0, offset = 0;
    for (int i = 0; i < record->partCount; ++i) {
        const int count = record->partCounts[i];
        const tagGPOINT* points = record->points + offset;
        // Advanced before the ring is judged, so a dropped part's points are still stepped over
        // and the next part starts in the right place.
        offset += count;
        if (IsBadRing(points, count)) {
            WarnBadImportArea(record, context);
            continue;
        }
        const bool open = !SamePoint(points[0], points[count - 1]);
        // The count includes the closing point to be added: an open part of 3 and a closed one of
        // 5 are stored as 4 and 5, for a total of 9.
        kept[keptCount++] = {points, count + (open ? 1 : 0), open};
        total += count + (open ? 1 : 0);
    }
    // Checked again because closing adds points: with a limit of 1000, one open ring of 999 passes
    // the first test and fails here.
    if (!keptCount || !CheckImportVertexCount(total, record, context->path))
        return GO_ON;
    tagGPOINT* points = (tagGPOINT*)MemAlloc(sizeof(tagGPOINT) * (size_t)total);
    CAutoFreeBuffer ownPoints(points);
    // Without reprojection the parts go to the page as they are copied; else the copy is
    // converted in place. The point that closes an open part repeats its first.
    bool onPage = true;
    tagGPOINT* to = points;
    for (int i = 0; i < keptCount; ++i) {
        const int stored = kept[i].count - (kept[i].open ? 1 : 0);
        // After the first refusal CopyPointsToPage is not asked again, and parts are copied
        // unconverted for ImportPartsToPage to handle.
        onPage = onPage && CopyPointsToPage(kept[i].points, to, stored);
        if (!onPage)
            memcpy(to, kept[i].points, sizeof(tagGPOINT) * (size_t)stored);
        // Copied from the stored first point, not the record's, so both ends are in the same units
        // and match exactly.
        if (kept[i].open)
            to[stored] = to[0];
        to += kept[i].count;
        counts[i] = kept[i].count;
    }
    int n = (int)total;
    uint16_t parts = (uint16_t)keptCount;
    // The conversion may change the point count, the counts per part and the number of parts, so
    // the contours are built only after it.
    if (!onPage && (!ImportPartsToPage(points, &n, counts, &parts) || parts < 1))
        return GO_ON;
    LINEBUNDLE line;
    FILLBUNDLE fill;
    CPlotDoc* doc = context->GetDocument();
    ImportLineToBundle(record, &record->line, &line, doc);
    ImportFillToBundle(record, &record->fill, &fill, doc);
    UINT* contours = NULL;
    // A single ring passes no contour array, only its point count.
    if (parts > 1) {
        contours = (UINT*)MemAlloc(sizeof(UINT) * parts);
        for (int i = 0; i < parts; ++i)
            contours[i] = (UINT)counts[i];
    }
    ownPoints.m_bOwns = FALSE;
    DL_Area* area = CreateArea(context->target, 0, points, (UINT)n, contours, parts, &line, &fill, 1);
    return Finish(context, area, record);
}

namespace {

// The arc shape's points in a new array of IMPORT_ARC_POINTS in page units; NULL when the
// record is skipped. *n receives the count left after the conversion.
tagGPOINT* ArcShapeToPage(const ImportArcRecord* record, int* n, int least)
{
    const _VRMDARC arc = ImportArcOf(record);
    // A start or end on the centre gives no direction for the arc, so such a record is skipped.
    if (!IsImportArcDrawable(arc))
        return NULL;
    tagGPOINT* points = (tagGPOINT*)MemAlloc(sizeof(tagGPOINT) * IMPORT_ARC_POINTS);
    CAutoFreeBuffer own(points);
    // The curve is computed in file units and converted point by point, so a reprojection bends
    // the outline itself and not just its bounding box.
    if (!ImportArcPoints(record->type, arc, points))
        return NULL;
    *n = IMPORT_ARC_POINTS;
    if (!ImportPointsToPage(points, points, n) || *n < least)
        return NULL;
    // The caller becomes the owner and has to guard or hand on the array.
    own.m_bOwns = FALSE;
    return points;
}

// Pies and chords: one closed ring with line and fill.
int ImportClosedArcShape(ImportArcRecord* record, ImportContext* context)
{
    int n = 0;
    // A closed shape needs at least 4 points, a triangle and its closing point; ImportArc makes do
    // with 2.
    tagGPOINT* points = ArcShapeToPage(record, &n, 4);
    if (!points)
        return GO_ON;
    // A new guard, since ArcShapeToPage gave up its own; it covers the style calls until the area
    // takes the array.
    CAutoFreeBuffer own(points);
    CPlotDoc* doc = context->GetDocument();
    LINEBUNDLE line;
    FILLBUNDLE fill;
    ImportLineToBundle(record, &record->line, &line, doc);
    ImportFillToBundle(record, &record->fill, &fill, doc);
    own.m_bOwns = FALSE;
    DL_Area* area = CreateArea(context->target, 0, points, (UINT)n, NULL, 1, &line, &fill, 1);
    return area ? GO_ON : ObjectNotCreated(context);
}

} // namespace

_VRMDARC ImportArcOf(const ImportArcRecord* record)
{
    return _VRMDARC{{record->cornerA.x, record->cornerA.y, record->cornerB.x, record->cornerB.y}, record->start,
                    record->end};
}

BOOL IsImportArcDrawable(const _VRMDARC& arc)
{
    // The midpoint is the same whichever corner comes first: (0,0) and (10,6) give (5,3).
    const tagGPOINT centre = {(arc.rect.left + arc.rect.right) / 2, (arc.rect.top + arc.rect.bottom) / 2};
    return !SamePoint(centre, arc.start) && !SamePoint(centre, arc.end);
}

BOOL ImportArcPoints(int type, const _VRMDARC& arc, tagGPOINT* points)
{
    // Each generator is asked for IMPORT_ARC_POINTS points, so the caller's array must have room
    // for that many.
    switch (type) {
    case ZVI_REC_ARC:
        return gfVRMDArcToCurve(&arc, IMPORT_ARC_POINTS, points, NULL);
    case ZVI_REC_PIE:
        return gfVRMDPieToArea(&arc, IMPORT_ARC_POINTS, points, NULL);
    case ZVI_REC_CHORD:
        return gfVRMDChordToArea(&arc, IMPORT_ARC_POINTS, points, NULL);
    default:
        return FALSE;
    }
}

int ImportArc(ImportArcRecord* record, ImportContext* context)
{
    int n = 0;
    tagGPOINT* points = ArcShapeToPage(record, &n, 2);
    if (!points)
        return GO_ON;
    CAutoFreeBuffer own(points);
    LINEBUNDLE line;
    ImportLineToBundle(record, &record->line, &line, context->GetDocument());
    own.m_bOwns = FALSE;
    DL_Curve* curve = CreateCurve(context->target, points, (UINT)n, &line, NULL, 1);
    return curve ? GO_ON : ObjectNotCreated(context);
}

int ImportPie(ImportArcRecord* record, ImportContext* context)
{
    return ImportClosedArcShape(record, context);
}

int ImportChord(ImportArcRecord* record, ImportContext* context)
{
    return ImportClosedArcShape(record, context);
}

int ImportBitmap(ImportBitmapRecord* record, ImportContext* context)
{
    // A bitmap record without an image is a failure, not a skip.
    if (!record->image)
        return 0;
    tagGPOINT page[2];
    if (!CornersToPage(record->corners, page))
        return GO_ON;
    // Sorted per axis, because either the file's corner order or the conversion may reverse them:
    // (8,2) and (3,9) become left 3, top 2, right 8, bottom 9.
    const tagGRECT rect = {std::min(page[0].x, page[1].x), std::min(page[0].y, page[1].y),
                           std::max(page[0].x, page[1].x), std::max(page[0].y, page[1].y)};
    ZVBitmap& image = *(ZVBitmap*)record->image;
    return CreateBitmapObject(context->target, image, &rect, 1) ? GO_ON : 0;
}

int RunRecordHandler(ImportRecord* record, ImportContext* context,
                     int (*handler)(ImportRecord* record, ImportContext* context))
{
    CPlotDocPin pin(context->GetDocument());
    // Caught here, so that an MFC exception does not unwind through the filter that made the call.
    try {
        return handler(record, context);
    } catch (CException* e) {
        // Lack of memory is reported at once and leaves abandoned unset; other MFC exceptions give
        // no message here and mark the import abandoned.
        if (e->IsKindOf(RUNTIME_CLASS(CMemoryException))) {
            ERROR_SOURCE();
            ReportError(5001);
        } else {
            context->abandoned = TRUE;
        }
        // MFC exceptions caught by pointer have to be deleted by the catcher, whichever branch was
        // taken.
        e->Delete();
        return 0;
    }
}

int OnImportRecord(ImportRecord* record, ImportContext* context)
{
    return RunRecordHandler(record, context, Dispatch);
}

int OnImportRecordSlot(ImportRecord* record, void* context)
{
    // Adapts the untyped context of a callback slot; the pointer passed must be the ImportContext
    // itself.
    return OnImportRecord(record, (ImportContext*)context);
}
