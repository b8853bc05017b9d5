// The extents of an import file, record by record.
#include "ImportExtents.h"
#include "ImportRecords.h"
#include "ImportStyles.h"
#include "core/services/Memory.h"
#include "core/services/error.h"
#include "core/services/utility.h"
#include "core/objects/TEXTOBJ.h"
#include "document/CurrentDoc.h"
#include "document/PlotDoc.h"
#include "libs/RuZodOdi3/ZvcDC.h"
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

ImportProjectionDecider s_decider = NULL;

// Texts are measured at this height and scaled to the record's.
const double MEASURE_HEIGHT = 1000.0;

// Two opposite corners are enough, since each side is widened on its own. It also makes no
// difference whether the box's top is its smaller or its larger y.
void AddCorners(ImportExtents* extents, const tagGRECT& box)
{
    const tagGPOINT corners[2] = {{box.left, box.top}, {box.right, box.bottom}};
    AddPointsToExtents(extents, corners, 2);
}

// The box of two corners, turned about their midpoint when angle is not 0.
void AddCornerBox(ImportExtents* extents, const tagGPOINT corners[2], double angle)
{
    tagGRECT box;
    PointsBoundingBox(&box, corners, 2);
    if (angle != 0) {
        // The corners (0,0) and (4,2) have their midpoint at (2,1); a quarter turn about it gives
        // a box from 1 to 3 in x and from -1 to 3 in y.
        const tagGPOINT centre = {(corners[0].x + corners[1].x) / 2, (corners[0].y + corners[1].y) / 2};
        AddRotatedBoxToExtents(&box, &centre, angle);
    }
    AddCorners(extents, box);
}

int AddArea(ImportExtents* extents, const ImportAreaRecord* record)
{
    // A malformed area is passed over with 1, so the run goes on to the next record.
    if (record->partCount < 1 || !record->partCounts || !record->points)
        return 1;
    // The counts are added in 64 bits so that many large parts cannot wrap the sum. A negative
    // count leaves before any point is added, and a total above INT_MAX adds nothing.
    long long n = 0;
    for (int i = 0; i < record->partCount; ++i) {
        if (record->partCounts[i] < 0)
            return 1;
        n += record->partCounts[i];
    }
    if (n <= INT_MAX)
        AddPointsToExtents(extents, record->points, (int)n);
    return 1;
}

int AddText(ImportContext* context, const ImportTextRecord* record)
{
    CPlotDoc* doc = context->GetDocument();
    FONTBUNDLE font;
    if (!ImportFontToBundle(doc, record, &font))
        return 0;
    // AddTextToExtents needs somewhere to put the text's box; here only the widened extents
    // matter.
    tagGRECT box;
    return AddTextToExtents(doc, &context->extents, record, &font, &box);
}

int Dispatch(ImportRecord* record, ImportContext* context)
{
    ImportExtents* extents = &context->extents;
    switch (record->type) {
    case ZVI_REC_END_OF_EXTENTS:
        // A file whose records widened nothing leaves the state as it was, which tells it apart
        // from a finished pass.
        if (AreExtentsComplete(*extents))
            context->state = IMPORT_EXTENTS_COMPLETE;
        return 1;
    case ZVI_REC_HEADER: {
        const ImportHeaderRecord* header = (const ImportHeaderRecord*)record;
        lstrcpynA(context->pidSource, header->pidSource, sizeof context->pidSource);
        // The decision comes before the extents are touched, so a refused header leaves them alone
        // and stops the run with 0.
        if (s_decider && !s_decider(context, header)) {
            context->state = IMPORT_PROJECTION_CANCELLED;
            return 0;
        }
        // Extents in the header, in the order left, top, right, bottom, complete the pass at once.
        // Otherwise the sides start from the empty values so that the following records can widen
        // them.
        if (header->headerFlags & ZVI_HDR_EXTENTS) {
            *extents = ImportExtents{header->extents[0], header->extents[1], header->extents[2], header->extents[3]};
            context->state = IMPORT_EXTENTS_COMPLETE;
        } else {
            SetEmptyExtents(extents);
        }
        return 1;
    }
    case ZVI_REC_POINT:
        AddPointsToExtents(extents, &((ImportPointRecord*)record)->position, 1);
        return 1;
    case ZVI_REC_CURVE: {
        const ImportCurveRecord* curve = (const ImportCurveRecord*)record;
        if (curve->points && curve->pointCount > 0)
            AddPointsToExtents(extents, curve->points, curve->pointCount);
        return 1;
    }
    case ZVI_REC_AREA:
        return AddArea(extents, (const ImportAreaRecord*)record);
    case ZVI_REC_TEXT:
        return AddText(context, (const ImportTextRecord*)record);
    case ZVI_REC_ELLIPSE: {
        const ImportEllipseRecord* ellipse = (const ImportEllipseRecord*)record;
        AddCornerBox(extents, ellipse->corners, ellipse->angle);
        return 1;
    }
    case ZVI_REC_RECTANGLE:
    case ZVI_REC_ROUNDRECT: {
        const ImportRectRecord* rect = (const ImportRectRecord*)record;
        AddCornerBox(extents, rect->corners, rect->angle);
        return 1;
    }
    case ZVI_REC_BITMAP:
        AddPointsToExtents(extents, ((const ImportBitmapRecord*)record)->corners, 2);
        return 1;
    case ZVI_REC_ARC:
        return AddArcToExtents((const ImportArcRecord*)record, context);
    case ZVI_REC_PIE:
        return AddPieToExtents((const ImportArcRecord*)record, context);
    case ZVI_REC_CHORD:
        return AddChordToExtents((const ImportArcRecord*)record, context);
    // Record types with no extent of their own are accepted, as returning 0 would stop the run.
    default:
        return 1;
    }
}

// The box of the shape's points; a record that is skipped adds nothing.
int AddArcShapeToExtents(const ImportArcRecord* record, ImportContext* context)
{
    const _VRMDARC arc = ImportArcOf(record);
    if (!IsImportArcDrawable(arc))
        return 1;
    tagGPOINT* points = (tagGPOINT*)MemAlloc(sizeof(tagGPOINT) * IMPORT_ARC_POINTS);
    // Frees the points on both returns below.
    CAutoFreeBuffer own(points);
    if (!ImportArcPoints(record->type, arc, points))
        return 1;
    tagGRECT box;
    PointsBoundingBox(&box, points, IMPORT_ARC_POINTS);
    AddCorners(&context->extents, box);
    return 1;
}

} // namespace

// Arc, pie and chord share one routine; the record's type, not the function called, selects the
// shape.
int AddArcToExtents(const ImportArcRecord* record, ImportContext* context)
{
    return AddArcShapeToExtents(record, context);
}

int AddPieToExtents(const ImportArcRecord* record, ImportContext* context)
{
    return AddArcShapeToExtents(record, context);
}

int AddChordToExtents(const ImportArcRecord* record, ImportContext* context)
{
    return AddArcShapeToExtents(record, context);
}

void SetImportProjectionDecider(ImportProjectionDecider decider)
{
    s_decider = decider;
}

void SetEmptyExtents(ImportExtents* extents)
{
    // These start values lie beyond any ordinary coordinate, so the first point sets all four
    // sides. The lower one is -DBL_MAX because DBL_MIN is the smallest positive normal number, not
    // the most negative.
    extents->left = extents->bottom = DBL_MAX;
    extents->right = extents->top = -DBL_MAX;
}

BOOL AreExtentsComplete(const ImportExtents& e)
{
    return e.left < DBL_MAX && e.top > -DBL_MAX && e.right > -DBL_MAX && e.bottom < DBL_MAX;
}

void AddPointsToExtents(ImportExtents* e, const tagGPOINT* points, int n)
{
    // Starting empty, the points (3,5) and (1,9) give left 1, right 3, bottom 5 and top 9. The
    // order of the arguments matters: with the old side first, a NaN coordinate compares false and
    // the side is kept.
    for (int i = 0; i < n; ++i) {
        e->left = std::min(e->left, points[i].x);
        e->right = std::max(e->right, points[i].x);
        e->bottom = std::min(e->bottom, points[i].y);
        e->top = std::max(e->top, points[i].y);
    }
}

void PointsBoundingBox(tagGRECT* out, const tagGPOINT* points, int n)
{
    *out = tagGRECT{DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX};
    // Here top is the smallest y, the reverse of ImportExtents. With n of 0 the box stays
    // inverted, its left above its right.
    for (int i = 0; i < n; ++i) {
        out->left = std::min(out->left, points[i].x);
        out->top = std::min(out->top, points[i].y);
        out->right = std::max(out->right, points[i].x);
        out->bottom = std::max(out->bottom, points[i].y);
    }
}

void AddRotatedBoxToExtents(tagGRECT* box, const tagGPOINT* centre, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    // The corners are copied out first because box is also the result. All four are turned, since
    // after a turn any of them can be the outermost.
    const tagGPOINT corners[4] = {{box->left, box->top}, {box->right, box->top}, {box->right, box->bottom}, {box->left, box->bottom}};
    tagGPOINT turned[4];
    for (int i = 0; i < 4; ++i) {
        const double dx = corners[i].x - centre->x, dy = corners[i].y - centre->y;
        // A positive angle turns the x axis towards the y axis: a quarter turn about the origin
        // takes (1,0) to (0,1).
        turned[i] = {centre->x + dx * c - dy * s, centre->y + dx * s + dy * c};
    }
    PointsBoundingBox(box, turned, 4);
}

BOOL AddTextToExtents(CPlotDoc* doc, ImportExtents* extents, const ImportTextRecord* record, const FONTBUNDLE* font,
                      tagGRECT* box)
{
    // An empty text counts as success but leaves box unwritten, so a caller must not read it in
    // that case.
    if (!record->text || !*record->text)
        return TRUE;
    // Measured as the text object will hold it.
    const CString text = EscapeRtfText(CString(record->text, (int)strnlen(record->text, IMPORT_MAX_TEXT)));
    zvc::ZvcDC& measuring = GetTextMeasuringContext();
    measuring.SetFontAttributes(*font, doc->GetFontTable(), MEASURE_HEIGHT, font->attrib);
    tagGPOINT size;
    if (!measuring.MTXGetTextExtent(text, size))
        return FALSE;
    // A text measured as 6000 by 1000 with a record height of 50 has the scale 0.05 and comes out
    // as 300 by 50. The absolute values keep the box upright when the height is negative.
    const double scale = record->height / MEASURE_HEIGHT;
    const double w = std::fabs(size.x * scale), h = std::fabs(size.y * scale);
    const double x = record->position.x, y = record->position.y;
    // The high byte places the text across and the low byte up and down. For 0x0203 at x 100 with
    // width 40, the box runs from 80 to 120 and starts at y.
    const int horizontal = record->alignment >> 8, vertical = record->alignment & 0xFF;
    box->left = horizontal == 2 ? x - w / 2 : horizontal == 3 ? x - w : x;
    box->right = box->left + w;
    // top is the smaller y. Vertical 1 puts the box on the smaller-y side of the position, 3 on
    // the larger and 4 centres it; other values leave a quarter of the height on the smaller side.
    box->top = vertical == 1 ? y - h : vertical == 3 ? y : vertical == 4 ? y - h / 2 : y - h / 4;
    box->bottom = box->top + h;
    // The turn is about the record's position, the point the text is aligned to, and not about the
    // middle of the box.
    if (record->angle != 0)
        AddRotatedBoxToExtents(box, &record->position, record->angle);
    AddCorners(extents, *box);
    return TRUE;
}

int OnExtentsRecord(ImportRecord* record, ImportContext* context)
{
    return RunRecordHandler(record, context, Dispatch);
}

int OnExtentsRecordSlot(ImportRecord* record, void* context)
{
    // The filter hands the context back as an untyped pointer; the cast holds only while that
    // pointer is the ImportContext's address.
    return OnExtentsRecord(record, (ImportContext*)context);
}
