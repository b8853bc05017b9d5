// Enumerating an enhanced metafile into import records. Every record's fields are read
// through a bounds-checked reader over the record's own size.
#include "MetafileConvert.h"

#include "libs/bytes/ByteReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// What a pen gives a line block.
struct Pen
{
    int style = PS_SOLID;
    // A width of 0 stays 0 at any scale.
    double width = 0;      // logical units
    COLORREF color = RGB(0, 0, 0);
};

// What a brush gives a fill block; kind as the import fill kinds.
struct Brush
{
    // 0 is no fill, 1 solid, 2 to 7 the hatches in the order of the HS_ constants, 8 a DIB
    // pattern.
    int kind = 1;
    COLORREF color = RGB(255, 255, 255);
    std::vector<uint8_t> pattern;   // kind 8: the DIB header, palette and rows
};

struct Font
{
    LONG height = 0, escapement = 0, weight = FW_NORMAL;
    BYTE italic = 0, underline = 0, strikeOut = 0;
    char face[32] = "System";
};

struct GdiObject
{
    enum Kind { PEN, BRUSH, FONT, OTHER } kind = OTHER;
    Pen pen;
    Brush brush;
    Font font;
};

// The drawing state that the records build up. Pen, brush and font are copies, so deleting an
// object or reusing its index does not disturb what is selected, and a saved state is simply a
// copy of the whole struct. The starting values are those of a fresh device context: black pen,
// white brush, MM_TEXT and no world transform.
struct DcState
{
    Pen pen;
    Brush brush;
    Font font;
    COLORREF textColor = RGB(0, 0, 0), bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    UINT textAlign = TA_LEFT | TA_TOP;
    int arcDirection = AD_COUNTERCLOCKWISE;
    int mapMode = MM_TEXT;
    tagGPOINT windowOrg = {0, 0}, viewportOrg = {0, 0};
    tagGPOINT windowExt = {1, 1}, viewportExt = {1, 1};
    XFORM world = {1, 0, 0, 1, 0, 0};
    tagGPOINT position = {0, 0};   // logical
};

// A figure of a path, in logical units.
struct Figure
{
    std::vector<tagGPOINT> points;
    bool closed;
};

const int kBezierSteps = 16;
// Bounds the memory one record can claim: at 16 lines a segment this allows 262144 Bezier
// segments.
const size_t kMaxFlattened = 1 << 22;
const size_t kMaxObjects = 65536;
const size_t kMaxSavedStates = 1024;
const size_t kMaxTextChars = 32767;
const int kProgressEvery = 64;

ImportColor Triple(COLORREF c)
{
    // The bytes go in as blue, green, red: RGB(255, 0, 0) becomes {0, 0, 255}.
    return ImportColor{GetBValue(c), GetGValue(c), GetRValue(c)};
}

// A record's fields by byte offset; any read past its size fails.
class RecordFields
{
public:
    explicit RecordFields(const ENHMETARECORD* record)
        : m_start((const uint8_t*)record), m_size(record->nSize), m_r(record, record->nSize)
    {
    }
    bool I32(size_t at, int32_t& v) { return m_r.Seek(at) && m_r.I32(v); }
    bool U32(size_t at, uint32_t& v) { return m_r.Seek(at) && m_r.U32(v); }
    bool F32(size_t at, float& v) { return m_r.Seek(at) && m_r.F32(v); }
    bool Point(size_t at, tagGPOINT& p)
    {
        int32_t x, y;
        if (!I32(at, x) || !I32(at + 4, y))
            return false;
        p = tagGPOINT{(double)x, (double)y};
        return true;
    }
    bool Rect(size_t at, tagGPOINT& a, tagGPOINT& b) { return Point(at, a) && Point(at + 8, b); }
    // n points of 16 (POINTS) or 32 bits (POINTL) from at.
    bool Points(size_t at, uint32_t n, bool shortPoints, std::vector<tagGPOINT>& out)
    {
        const size_t size = shortPoints ? 4 : 8;
        // The count comes from the file, so it is held against the bytes left before anything is
        // allocated; the product is taken in 64 bits so that it cannot wrap.
        if (!m_r.Seek(at) || (uint64_t)n * size > m_r.Remaining())
            return false;
        out.resize(n);
        for (uint32_t i = 0; i < n; ++i) {
            if (shortPoints) {
                int16_t x = 0, y = 0;
                m_r.Value(x), m_r.Value(y);
                out[i] = tagGPOINT{(double)x, (double)y};
            } else {
                int32_t x = 0, y = 0;
                m_r.I32(x), m_r.I32(y);
                out[i] = tagGPOINT{(double)x, (double)y};
            }
        }
        return m_r.Ok();
    }
    // n bytes from at inside the record.
    bool Span(size_t at, size_t n, const uint8_t*& out)
    {
        // Compared by subtraction, since at + n could wrap round and seem to fit.
        if (at > m_size || n > m_size - at)
            return false;
        out = m_start + at;
        return true;
    }
    size_t Size() const { return m_size; }

private:
    const uint8_t* m_start;
    size_t m_size;
    CByteReader m_r;
};

// Plays the metafile's records against its own copy of a device context and delivers what they
// draw as import records. Record checks the size, Dispatch handles drawing and path records, and
// State takes the rest, which only change m_dc, m_saved or m_objects. Coordinates stay logical
// until a shape is delivered; then ToWorld applies the world transform and the mapping mode. Call
// Header first, Record for each record in file order, then Finish if the result is still good.
class CMetafileConverter
{
public:
    CMetafileConverter(ImportRequest* request, const ENHMETAHEADER& header)
        : m_request(request), m_total(header.nBytes ? header.nBytes : 1)
    {
        const SIZEL& mm = header.szlMillimeters;
        // Resolution of the reference device: 1920 pixels over 508 mm give about 3.78 per mm.
        // Without a usable size in millimetres 96 dots per inch are assumed, which also avoids a
        // division by zero.
        m_pixelsPerMm = tagGPOINT{mm.cx > 0 ? (double)header.szlDevice.cx / mm.cx : 96 / 25.4,
                                  mm.cy > 0 ? (double)header.szlDevice.cy / mm.cy : 96 / 25.4};
        m_deliver = (request->flags & ZVI_REQ_DELIVER) && request->table != NULL && request->table->record != NULL;
    }

    bool Header()
    {
        ImportHeaderRecord header = {};
        header.type = ZVI_REC_HEADER;
        return Deliver(header);
    }

    bool Finish()
    {
        if (!Progress(1.0))
            return false;
        ImportRecord end = {};
        end.type = ZVI_REC_END_OF_EXTENTS;
        return Deliver(end);
    }

    // false to stop the enumeration.
    bool Record(const ENHMETARECORD* record)
    {
        // A record has at least its type and size, 8 bytes, and fills whole 32-bit words. The
        // running sum may not pass the size given in the header; otherwise the enumeration ends
        // and the result is a bad format.
        if (record->nSize < 8 || record->nSize % 4 != 0 || (uint64_t)m_offset + record->nSize > m_total) {
            m_damaged = true;
            return false;
        }
        // Shapes carry the offset at which their record starts: after a header record of 108 bytes
        // the next one gets 108.
        m_position = m_offset;
        m_offset += record->nSize;
        if (++m_count % kProgressEvery == 0 && !Progress((double)m_offset / m_total))
            return false;
        RecordFields f(record);
        return Dispatch(record->iType, f);
    }

    int Result() const
    {
        // A stop asked for by the system takes precedence over damage.
        if (m_stopped)
            return ZVI_RESULT_STOPPED;
        return m_damaged ? ZVI_RESULT_BAD_FORMAT : ZVI_RESULT_OK;
    }

private:
    // False means that the system asked to stop. A record that is too short for its fields or
    // draws nothing answers true, so that one poor record does not end the import.
    bool Dispatch(DWORD type, RecordFields& f)
    {
        switch (type) {
        case EMR_POLYGON: return Poly(f, false, true);
        case EMR_POLYGON16: return Poly(f, true, true);
        case EMR_POLYLINE: return Poly(f, false, false);
        case EMR_POLYLINE16: return Poly(f, true, false);
        case EMR_POLYPOLYGON: return PolyPoly(f, false, true);
        case EMR_POLYPOLYGON16: return PolyPoly(f, true, true);
        case EMR_POLYPOLYLINE: return PolyPoly(f, false, false);
        case EMR_POLYPOLYLINE16: return PolyPoly(f, true, false);
        case EMR_POLYLINETO: return PolyTo(f, false, false);
        case EMR_POLYLINETO16: return PolyTo(f, true, false);
        case EMR_POLYBEZIER: return PolyBezier(f, false);
        case EMR_POLYBEZIER16: return PolyBezier(f, true);
        case EMR_POLYBEZIERTO: return PolyTo(f, false, true);
        case EMR_POLYBEZIERTO16: return PolyTo(f, true, true);
        case EMR_MOVETOEX: {
            tagGPOINT p;
            if (f.Point(8, p)) {
                // Inside a path a move begins a new figure holding just this point. If nothing is
                // added to it, it disappears when drawn, since curves need two points and filled
                // figures three.
                m_dc.position = p;
                if (m_inPath)
                    m_path.push_back(Figure{{p}, false});
            }
            return true;
        }
        case EMR_LINETO: {
            tagGPOINT p;
            if (!f.Point(8, p))
                return true;
            return LineTo({p});
        }
        case EMR_BEGINPATH:
            m_inPath = true;
            m_path.clear();
            return true;
        case EMR_ENDPATH:
            m_inPath = false;
            return true;
        case EMR_ABORTPATH:
        case EMR_SELECTCLIPPATH:
            m_inPath = false;
            m_path.clear();
            return true;
        case EMR_CLOSEFIGURE:
            if (m_inPath && !m_path.empty() && !m_path.back().closed) {
                // Drawing goes on from the figure's first point, and the next line opens a new
                // figure. Reading front() relies on every figure entering m_path with at least one
                // point.
                m_path.back().closed = true;
                m_dc.position = m_path.back().points.front();
            }
            return true;
        case EMR_FILLPATH: return DrawPath(true, false);
        case EMR_STROKEANDFILLPATH: return DrawPath(true, true);
        case EMR_STROKEPATH: return DrawPath(false, true);
        case EMR_RECTANGLE: return Box(f, ZVI_REC_RECTANGLE);
        case EMR_ROUNDRECT: return Box(f, ZVI_REC_ROUNDRECT);
        case EMR_ELLIPSE: return Box(f, ZVI_REC_ELLIPSE);
        case EMR_ARC: return Arc(f, ZVI_REC_ARC);
        case EMR_ARCTO: return Arc(f, ZVI_REC_ARC);
        case EMR_PIE: return Arc(f, ZVI_REC_PIE);
        case EMR_CHORD: return Arc(f, ZVI_REC_CHORD);
        case EMR_EXTTEXTOUTW: return Text(f, true);
        case EMR_EXTTEXTOUTA: return Text(f, false);
        default:
            State(type, f);
            return true;
        }
    }

    // Records that change the drawing state.
    void State(DWORD type, RecordFields& f)
    {
        int32_t v = 0;
        uint32_t u = 0;
        tagGPOINT p;
        switch (type) {
        case EMR_SETMAPMODE:
            if (f.I32(8, v) && v >= MM_TEXT && v <= MM_ANISOTROPIC)
                m_dc.mapMode = v;
            break;
        case EMR_SETWINDOWEXTEX:
            // Zero extents are refused because MapScale divides by the window's, and a zero
            // viewport would flatten everything to a line.
            if (f.Point(8, p) && p.x != 0 && p.y != 0)
                m_dc.windowExt = p;
            break;
        case EMR_SETVIEWPORTEXTEX:
            if (f.Point(8, p) && p.x != 0 && p.y != 0)
                m_dc.viewportExt = p;
            break;
        case EMR_SETWINDOWORGEX:
            if (f.Point(8, p))
                m_dc.windowOrg = p;
            break;
        case EMR_SETVIEWPORTORGEX:
            if (f.Point(8, p))
                m_dc.viewportOrg = p;
            break;
        case EMR_SCALEWINDOWEXTEX:
        case EMR_SCALEVIEWPORTEXTEX: {
            int32_t xn, xd, yn, yd;
            // All four factors must be nonzero, which keeps the extents nonzero as well.
            if (!f.I32(8, xn) || !f.I32(12, xd) || !f.I32(16, yn) || !f.I32(20, yd) || !xn || !xd || !yn || !yd)
                break;
            tagGPOINT& ext = type == EMR_SCALEWINDOWEXTEX ? m_dc.windowExt : m_dc.viewportExt;
            // Multiplied before dividing, in doubles: an extent of 100 scaled by 3 / 2 becomes
            // 150.
            ext.x = ext.x * xn / xd;
            ext.y = ext.y * yn / yd;
            break;
        }
        case EMR_SETWORLDTRANSFORM: {
            XFORM x;
            if (ReadXform(f, x))
                m_dc.world = x;
            break;
        }
        case EMR_MODIFYWORLDTRANSFORM: {
            XFORM x;
            // The mode follows the six floats of the matrix, 8 + 24 = 32. A left multiply applies
            // the new transform before the present one, a right multiply after it.
            if (!ReadXform(f, x) || !f.U32(32, u))
                break;
            if (u == MWT_IDENTITY)
                m_dc.world = XFORM{1, 0, 0, 1, 0, 0};
            else if (u == MWT_LEFTMULTIPLY)
                m_dc.world = Multiply(x, m_dc.world);
            else if (u == MWT_RIGHTMULTIPLY)
                m_dc.world = Multiply(m_dc.world, x);
            break;
        }
        case EMR_SETTEXTCOLOR:
            // The high byte of a COLORREF is not part of the colour and is dropped.
            if (f.U32(8, u))
                m_dc.textColor = u & 0xFFFFFF;
            break;
        case EMR_SETBKCOLOR:
            if (f.U32(8, u))
                m_dc.bkColor = u & 0xFFFFFF;
            break;
        case EMR_SETBKMODE:
            if (f.U32(8, u) && (u == TRANSPARENT || u == OPAQUE))
                m_dc.bkMode = (int)u;
            break;
        case EMR_SETTEXTALIGN:
            if (f.U32(8, u))
                m_dc.textAlign = u;
            break;
        case EMR_SETARCDIRECTION:
            if (f.U32(8, u) && (u == AD_COUNTERCLOCKWISE || u == AD_CLOCKWISE))
                m_dc.arcDirection = (int)u;
            break;
        case EMR_SAVEDC:
            if (m_saved.size() < kMaxSavedStates)
                m_saved.push_back(m_dc);
            break;
        case EMR_RESTOREDC:
            if (f.I32(8, v))
                Restore(v);
            break;
        case EMR_CREATEPEN: CreatePen(f); break;
        case EMR_EXTCREATEPEN: ExtCreatePen(f); break;
        case EMR_CREATEBRUSHINDIRECT: CreateBrush(f); break;
        case EMR_CREATEDIBPATTERNBRUSHPT:
        case EMR_CREATEMONOBRUSH: CreatePatternBrush(f); break;
        case EMR_EXTCREATEFONTINDIRECTW: CreateFont(f); break;
        case EMR_SELECTOBJECT:
            if (f.U32(8, u))
                Select(u);
            break;
        case EMR_DELETEOBJECT:
            if (f.U32(8, u))
                m_objects.erase(u);
            break;
        default:
            break;
        }
    }

    static bool ReadXform(RecordFields& f, XFORM& x)
    {
        // All six values are checked before x is set; an infinite or NaN entry would spread into
        // every later coordinate.
        float v[6];
        for (int i = 0; i < 6; ++i)
            if (!f.F32(8 + 4 * i, v[i]) || !std::isfinite(v[i]))
                return false;
        x = XFORM{v[0], v[1], v[2], v[3], v[4], v[5]};
        return true;
    }

    // a then b.
    static XFORM Multiply(const XFORM& a, const XFORM& b)
    {
        // Points are row vectors, so the product a * b means a first: a shift by 10 followed by a
        // doubling gives an offset of 10 * 2 = 20.
        return XFORM{a.eM11 * b.eM11 + a.eM12 * b.eM21, a.eM11 * b.eM12 + a.eM12 * b.eM22,
                     a.eM21 * b.eM11 + a.eM22 * b.eM21, a.eM21 * b.eM12 + a.eM22 * b.eM22,
                     a.eDx * b.eM11 + a.eDy * b.eM21 + b.eDx, a.eDx * b.eM12 + a.eDy * b.eM22 + b.eDy};
    }

    void Restore(int32_t level)
    {
        size_t keep;
        // A negative level counts back from the newest state, a positive one from the oldest,
        // starting at 1. With three states saved, -1 takes the third and keeps two, while 1 takes
        // the first and keeps none. The state restored and those saved after it are removed.
        if (level < 0) {
            const size_t back = (size_t)(-(int64_t)level);
            if (back > m_saved.size())
                return;
            keep = m_saved.size() - back;
        } else {
            if (level < 1 || (size_t)level > m_saved.size())
                return;
            keep = (size_t)level - 1;
        }
        m_dc = m_saved[keep];
        m_saved.resize(keep);
    }

    GdiObject* NewObject(RecordFields& f)
    {
        // Index 0 stands for the metafile itself and is refused. An index in use is overwritten
        // with a blank object, so callers read all their fields first: a damaged record then
        // leaves the old object in place.
        uint32_t index;
        if (!f.U32(8, index) || index == 0 || index >= kMaxObjects)
            return NULL;
        GdiObject& object = m_objects[index];
        object = GdiObject();
        return &object;
    }

    static int PenStyle(uint32_t style)
    {
        // Solid to null are passed on as they are. Of the later styles PS_ALTERNATE becomes
        // dotted; user dashes and inside frame become solid.
        const uint32_t s = style & PS_STYLE_MASK;
        if (s <= PS_NULL)
            return (int)s;
        return s == PS_ALTERNATE ? PS_DOT : PS_SOLID;
    }

    void CreatePen(RecordFields& f)
    {
        uint32_t style, color;
        int32_t width;
        if (!f.U32(12, style) || !f.I32(16, width) || !f.U32(24, color))
            return;
        if (GdiObject* o = NewObject(f)) {
            o->kind = GdiObject::PEN;
            o->pen = Pen{PenStyle(style), (double)std::abs(width), color & 0xFFFFFF};
        }
    }

    void ExtCreatePen(RecordFields& f)
    {
        uint32_t style, width, color;
        if (!f.U32(28, style) || !f.U32(32, width) || !f.U32(40, color))
            return;
        if (GdiObject* o = NewObject(f)) {
            o->kind = GdiObject::PEN;
            // Only a geometric pen has its width in logical units; a cosmetic one gets 0, so that
            // the mapping does not widen it.
            const bool geometric = (style & PS_TYPE_MASK) == PS_GEOMETRIC;
            o->pen = Pen{PenStyle(style), geometric ? (double)width : 0.0, color & 0xFFFFFF};
        }
    }

    void CreateBrush(RecordFields& f)
    {
        uint32_t style, color, hatch;
        if (!f.U32(12, style) || !f.U32(16, color) || !f.U32(20, hatch))
            return;
        if (GdiObject* o = NewObject(f)) {
            o->kind = GdiObject::BRUSH;
            o->brush.color = color & 0xFFFFFF;
            // HS_HORIZONTAL is 0 and HS_DIAGCROSS 5, which gives kinds 2 to 7. Any other style, or
            // a hatch above that range, is filled solid with the brush colour.
            if (style == BS_NULL)
                o->brush.kind = 0;
            else if (style == BS_HATCHED && hatch <= HS_DIAGCROSS)
                o->brush.kind = 2 + (int)hatch;
            else
                o->brush.kind = 1;
        }
    }

    // The brush's DIB as one block: header and palette, then the rows.
    void CreatePatternBrush(RecordFields& f)
    {
        uint32_t usage, offBmi, cbBmi, offBits, cbBits;
        const uint8_t *bmi, *bits;
        // Both blocks must lie inside the record and the first must hold a whole BITMAPINFOHEADER,
        // because the copy is later handed out through a pointer of that type.
        if (!f.U32(12, usage) || !f.U32(16, offBmi) || !f.U32(20, cbBmi) || !f.U32(24, offBits) ||
            !f.U32(28, cbBits) || cbBmi < sizeof(BITMAPINFOHEADER) || !f.Span(offBmi, cbBmi, bmi) ||
            !f.Span(offBits, cbBits, bits))
            return;
        if (GdiObject* o = NewObject(f)) {
            o->kind = GdiObject::BRUSH;
            // Only a DIB with RGB colours is kept as a pattern; with another colour usage the
            // brush becomes solid grey.
            o->brush.kind = usage == DIB_RGB_COLORS ? 8 : 1;
            o->brush.color = RGB(128, 128, 128);
            if (o->brush.kind == 8) {
                o->brush.pattern.assign(bmi, bmi + cbBmi);
                o->brush.pattern.insert(o->brush.pattern.end(), bits, bits + cbBits);
            }
        }
    }

    void CreateFont(RecordFields& f)
    {
        int32_t height, escapement, weight;
        const uint8_t* styles;
        const uint8_t* face;
        if (!f.I32(12, height) || !f.I32(20, escapement) || !f.I32(28, weight) || !f.Span(32, 8, styles) ||
            !f.Span(40, 64, face))
            return;
        if (GdiObject* o = NewObject(f)) {
            o->kind = GdiObject::FONT;
            Font& font = o->font;
            // The sign only tells cell height from character height and is dropped. INT32_MIN has
            // no positive counterpart, so it becomes 0, for which Text uses its default height.
            font.height = height == INT32_MIN ? 0 : std::abs(height);
            font.escapement = escapement;
            font.weight = weight;
            font.italic = styles[0], font.underline = styles[1], font.strikeOut = styles[2];
            // One character more than the 32 in the record, so the name is terminated even when it
            // fills its field.
            WCHAR name[33] = {};
            memcpy(name, face, 64);
            if (!WideCharToMultiByte(CP_ACP, 0, name, -1, font.face, sizeof font.face, NULL, NULL))
                font.face[0] = 0;
            font.face[sizeof font.face - 1] = 0;
        }
    }

    void Select(uint32_t index)
    {
        // The high bit marks a stock object, which has no entry in m_objects; the rest is its
        // GetStockObject number.
        if (index & 0x80000000) {
            SelectStock(index & 0x7FFFFFFF);
            return;
        }
        auto it = m_objects.find(index);
        // An index that was never created or is already deleted leaves the selection as it is.
        if (it == m_objects.end())
            return;
        const GdiObject& o = it->second;
        if (o.kind == GdiObject::PEN)
            m_dc.pen = o.pen;
        else if (o.kind == GdiObject::BRUSH)
            m_dc.brush = o.brush;
        else if (o.kind == GdiObject::FONT)
            m_dc.font = o.font;
    }

    void SelectStock(uint32_t stock)
    {
        static const COLORREF brushes[] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128), RGB(64, 64, 64),
                                           RGB(0, 0, 0)};
        // The stock brushes from WHITE_BRUSH, 0, to BLACK_BRUSH, 4, index the table directly.
        if (stock <= BLACK_BRUSH)
            m_dc.brush = Brush{1, brushes[stock], {}};
        else if (stock == NULL_BRUSH)
            m_dc.brush = Brush{0, RGB(255, 255, 255), {}};
        else if (stock == DC_BRUSH)
            m_dc.brush = Brush{1, RGB(255, 255, 255), {}};
        else if (stock == WHITE_PEN)
            m_dc.pen = Pen{PS_SOLID, 0, RGB(255, 255, 255)};
        else if (stock == BLACK_PEN || stock == DC_PEN)
            m_dc.pen = Pen{PS_SOLID, 0, RGB(0, 0, 0)};
        else if (stock == NULL_PEN)
            m_dc.pen = Pen{PS_NULL, 0, RGB(0, 0, 0)};
        else if (stock >= OEM_FIXED_FONT && stock <= DEFAULT_GUI_FONT)
            m_dc.font = Font();
    }

    // Page units per logical unit of the mapping mode, y downwards on the device.
    tagGPOINT MapScale() const
    {
        // Size of one logical unit in millimetres for the metric and English modes; MM_LOENGLISH,
        // for instance, has 0.01 inch, 0.254 mm. MM_TEXT takes the default branch, one pixel a
        // unit, whatever extents are set.
        double mm = 0;
        switch (m_dc.mapMode) {
        case MM_LOMETRIC: mm = 0.1; break;
        case MM_HIMETRIC: mm = 0.01; break;
        case MM_LOENGLISH: mm = 0.254; break;
        case MM_HIENGLISH: mm = 0.0254; break;
        case MM_TWIPS: mm = 25.4 / 1440; break;
        case MM_ISOTROPIC:
        case MM_ANISOTROPIC: {
            tagGPOINT s = {m_dc.viewportExt.x / m_dc.windowExt.x, m_dc.viewportExt.y / m_dc.windowExt.y};
            if (m_dc.mapMode == MM_ISOTROPIC) {
                // Isotropic mapping uses the smaller scale on both axes and keeps each sign: 2 and
                // -3 become 2 and -2.
                const double m = std::min(std::fabs(s.x), std::fabs(s.y));
                s = tagGPOINT{std::copysign(m, s.x), std::copysign(m, s.y)};
            }
            return s;
        }
        default: return tagGPOINT{1, 1};
        }
        // In these modes logical y runs upwards while device y runs down, hence the minus.
        return tagGPOINT{mm * m_pixelsPerMm.x, -mm * m_pixelsPerMm.y};
    }

    // A logical point on the device, y turned upwards.
    tagGPOINT ToWorld(const tagGPOINT& p) const
    {
        // World transform first, then window origin, scale and viewport origin. With the starting
        // state (10, 20) gives (10, -20).
        const XFORM& w = m_dc.world;
        const double px = p.x * w.eM11 + p.y * w.eM21 + w.eDx, py = p.x * w.eM12 + p.y * w.eM22 + w.eDy;
        const tagGPOINT s = MapScale();
        const double x = (px - m_dc.windowOrg.x) * s.x + m_dc.viewportOrg.x;
        const double y = (py - m_dc.windowOrg.y) * s.y + m_dc.viewportOrg.y;
        // Subtracted from 0.0 instead of negated, so that y = 0 gives 0 and not -0.
        return tagGPOINT{x, 0.0 - y};
    }

    // A logical length on the device along x or y.
    double Length(double v, bool vertical) const
    {
        const XFORM& w = m_dc.world;
        // The square root of the determinant is the transform's mean scale, which a rotation
        // leaves at 1. A transform that doubles both axes has determinant 4, so a length of 3
        // becomes 6 before the mapping scale.
        const double det = std::sqrt(std::fabs((double)w.eM11 * w.eM22 - (double)w.eM12 * w.eM21));
        const tagGPOINT s = MapScale();
        return std::fabs(v) * det * std::fabs(vertical ? s.y : s.x);
    }

    void LineBlock(ImportLineAttr& line) const
    {
        line.color = Triple(m_dc.pen.color);
        line.style = m_dc.pen.style;
        line.width = Length(m_dc.pen.width, false);
        line.dashCount = 0;
    }

    void FillBlock(ImportFillAttr& fill) const
    {
        fill.foreground = Triple(m_dc.brush.color);
        fill.background = Triple(m_dc.bkColor);
        fill.mode = m_dc.bkMode;
        fill.kind = m_dc.brush.kind;
        // The pointer leads into the selected brush's own bytes and holds until another brush is
        // selected or a state restored, so the record must be delivered before that.
        fill.pattern = m_dc.brush.kind == 8 ? (const BITMAPINFOHEADER*)m_dc.brush.pattern.data() : NULL;
    }

    // Fills what the shape records have in common, including the line block from the present pen;
    // callers that set the fill flag add the fill block themselves.
    template <typename R> void Identify(R& record, int type, bool fill)
    {
        record.type = type;
        record.filePosition = m_position;
        record.attributeFlags = ZVI_ATTR_LINE | (fill ? ZVI_ATTR_FILL : 0);
        LineBlock(record.line);
    }

    void ToWorld(std::vector<tagGPOINT>& points) const
    {
        for (tagGPOINT& p : points)
            p = ToWorld(p);
    }

    bool Curve(std::vector<tagGPOINT>& points)
    {
        // A single point draws no line and is passed over without stopping the run.
        if (points.size() < 2)
            return true;
        // Converts in place: the points must come in logical units and are device coordinates
        // afterwards, so a caller may not pass the same vector twice.
        ToWorld(points);
        ImportCurveRecord record = {};
        Identify(record, ZVI_REC_CURVE, false);
        record.pointCount = (int32_t)points.size();
        record.points = points.data();
        return Deliver(record);
    }

    bool Area(std::vector<tagGPOINT>& points, std::vector<int32_t>& counts, bool outline = true)
    {
        if (points.empty() || counts.empty())
            return true;
        ToWorld(points);
        ImportAreaRecord record = {};
        Identify(record, ZVI_REC_AREA, true);
        // A fill without a stroke still carries a line block, so its style is set to null and the
        // present pen does not outline the area.
        if (!outline)
            record.line.style = PS_NULL;
        FillBlock(record.fill);
        record.partCount = (int32_t)counts.size();
        record.partCounts = counts.data();
        record.points = points.data();
        return Deliver(record);
    }

    // Figures of a polygon or polyline record: added to the open path, else drawn as one area
    // or as curves.
    bool Figures(std::vector<Figure>& figures, bool closed)
    {
        // While a path is open nothing is delivered; the figures wait in m_path for the fill or
        // stroke record.
        if (m_inPath) {
            for (Figure& figure : figures) {
                figure.closed = closed;
                m_path.push_back(std::move(figure));
            }
            return true;
        }
        if (closed) {
            std::vector<tagGPOINT> points;
            std::vector<int32_t> counts;
            // All polygons of one record become the parts of a single area, so that inner rings
            // can act as holes; rings of 4 and 3 points give counts {4, 3} over 7 points.
            for (const Figure& figure : figures) {
                points.insert(points.end(), figure.points.begin(), figure.points.end());
                counts.push_back((int32_t)figure.points.size());
            }
            return Area(points, counts);
        }
        for (Figure& figure : figures)
            if (!Curve(figure.points))
                return false;
        return true;
    }

    bool Poly(RecordFields& f, bool shortPoints, bool closed)
    {
        uint32_t n;
        std::vector<Figure> figures(1);
        // The count follows the 8 bytes of type and size and the 16 of the bounds, and the points
        // start at 28.
        if (!f.U32(24, n) || !f.Points(28, n, shortPoints, figures[0].points) || n == 0)
            return true;
        return Figures(figures, closed);
    }

    bool PolyPoly(RecordFields& f, bool shortPoints, bool closed)
    {
        uint32_t parts, total;
        // The number of parts is held against the record's size before the vector is made, since
        // it comes from the file.
        if (!f.U32(24, parts) || !f.U32(28, total) || (uint64_t)parts * 4 > f.Size())
            return true;
        std::vector<uint32_t> counts(parts);
        uint64_t sum = 0;
        for (uint32_t i = 0; i < parts; ++i) {
            if (!f.U32(32 + 4 * (size_t)i, counts[i]) || counts[i] > total)
                return true;
            sum += counts[i];
        }
        std::vector<tagGPOINT> points;
        // The counts must add up to the stated total exactly, or the slices below could run past
        // the points. With two parts of 4 and 3 the points start at 32 + 8 = 40.
        if (sum != total || !f.Points(32 + 4 * (size_t)parts, total, shortPoints, points))
            return true;
        std::vector<Figure> figures;
        size_t at = 0;
        for (uint32_t i = 0; i < parts; ++i) {
            // Empty parts are left out, which keeps every figure at one point or more.
            if (counts[i] > 0)
                figures.push_back(
                    Figure{std::vector<tagGPOINT>(points.begin() + at, points.begin() + at + counts[i]), false});
            at += counts[i];
        }
        return Figures(figures, closed);
    }

    // Lines from the current position: extend the path's figure, else a curve.
    bool LineTo(std::vector<tagGPOINT> points)
    {
        if (points.empty())
            return true;
        // The old position is needed as the start of the line, so it is read before the position
        // moves to the last point.
        const tagGPOINT from = m_dc.position;
        m_dc.position = points.back();
        if (m_inPath) {
            // With no open figure a new one starts at the old position; otherwise the figure
            // already ends there and only the new points are added.
            if (m_path.empty() || m_path.back().closed)
                m_path.push_back(Figure{{from}, false});
            std::vector<tagGPOINT>& figure = m_path.back().points;
            figure.insert(figure.end(), points.begin(), points.end());
            return true;
        }
        points.insert(points.begin(), from);
        return Curve(points);
    }

    bool PolyTo(RecordFields& f, bool shortPoints, bool bezier)
    {
        uint32_t n;
        std::vector<tagGPOINT> points;
        if (!f.U32(24, n) || !f.Points(28, n, shortPoints, points) || points.empty())
            return true;
        // The curve starts at the current position, which is not in the record. LineTo then treats
        // the flattened points like those of a polyline.
        if (bezier && !FlattenBezier(m_dc.position, points))
            return true;
        return LineTo(points);
    }

    bool PolyBezier(RecordFields& f, bool shortPoints)
    {
        uint32_t n;
        std::vector<tagGPOINT> points;
        // A start point and three points for one segment are the least that draws anything.
        if (!f.U32(24, n) || !f.Points(28, n, shortPoints, points) || points.size() < 4)
            return true;
        const tagGPOINT start = points[0];
        // FlattenBezier takes the start apart from the points and leaves it out of its result, so
        // it is removed here and put back in front below.
        points.erase(points.begin());
        if (!FlattenBezier(start, points))
            return true;
        std::vector<Figure> figures(1);
        figures[0].points.push_back(start);
        figures[0].points.insert(figures[0].points.end(), points.begin(), points.end());
        return Figures(figures, false);
    }

    // Control points (two) and end points of cubic segments after start, replaced by the
    // segments' lines (the start itself not included); false for a count that is not 3k or an
    // outcome above the limit.
    static bool FlattenBezier(const tagGPOINT& start, std::vector<tagGPOINT>& points)
    {
        // Three points make a segment and give 16 line ends: 6 points are two segments and become
        // 32 points.
        const size_t segments = points.size() / 3;
        if (points.size() % 3 != 0 || segments * kBezierSteps > kMaxFlattened)
            return false;
        std::vector<tagGPOINT> out;
        out.reserve(segments * kBezierSteps);
        tagGPOINT p0 = start;
        for (size_t k = 0; k < segments; ++k) {
            const tagGPOINT &p1 = points[3 * k], &p2 = points[3 * k + 1], &p3 = points[3 * k + 2];
            for (int i = 1; i <= kBezierSteps; ++i) {
                const double t = (double)i / kBezierSteps, u = 1 - t;
                // The Bernstein weights, which add up to 1: at t = 0.5 they are 1/8, 3/8, 3/8 and
                // 1/8. At i = 16 only d is left, so each segment ends exactly on p3.
                const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
                out.push_back(tagGPOINT{a * p0.x + b * p1.x + c * p2.x + d * p3.x,
                                        a * p0.y + b * p1.y + c * p2.y + d * p3.y});
            }
            // The end of one segment is the start of the next.
            p0 = p3;
        }
        points.swap(out);
        return true;
    }

    // The closed path: its figures as one area (fill) and, without a fill, as curves.
    bool DrawPath(bool fill, bool stroke)
    {
        std::vector<Figure> figures;
        // Takes the figures out of m_path, so the path is used up and a second draw record finds
        // nothing.
        figures.swap(m_path);
        m_inPath = false;
        if (fill) {
            std::vector<tagGPOINT> points;
            std::vector<int32_t> counts;
            // A figure of fewer than three points encloses nothing. An area's rings close by
            // themselves, so the closed mark is not needed here.
            for (const Figure& figure : figures)
                if (figure.points.size() >= 3) {
                    points.insert(points.end(), figure.points.begin(), figure.points.end());
                    counts.push_back((int32_t)figure.points.size());
                }
            return Area(points, counts, stroke);
        }
        for (Figure& figure : figures) {
            // A curve has no closed mark, so the first point is repeated at the end: a closed
            // triangle becomes a curve of four points.
            if (figure.closed && figure.points.size() > 1)
                figure.points.push_back(figure.points.front());
            if (!Curve(figure.points))
                return false;
        }
        return true;
    }

    // A shape's box as drawn: recorded boxes hold their right and bottom pixels, which the
    // shape covers to their far edge.
    static bool ShapeBox(RecordFields& f, tagGPOINT& a, tagGPOINT& b)
    {
        // A box recorded as 10 to 19 becomes 10 to 20. The larger coordinate is moved, so boxes
        // given from right to left or bottom to top grow the same way.
        if (!f.Rect(8, a, b))
            return false;
        (b.x >= a.x ? b.x : a.x) += 1;
        (b.y >= a.y ? b.y : a.y) += 1;
        return true;
    }

    bool Box(RecordFields& f, int type)
    {
        tagGPOINT a, b;
        if (m_inPath || !ShapeBox(f, a, b))
            return true;
        const tagGPOINT corners[2] = {ToWorld(a), ToWorld(b)};
        if (type == ZVI_REC_ELLIPSE) {
            ImportEllipseRecord record = {};
            Identify(record, type, true);
            FillBlock(record.fill);
            record.corners[0] = corners[0], record.corners[1] = corners[1];
            return Deliver(record);
        }
        ImportRectRecord record = {};
        Identify(record, type, true);
        FillBlock(record.fill);
        record.corners[0] = corners[0], record.corners[1] = corners[1];
        if (type == ZVI_REC_ROUNDRECT) {
            tagGPOINT corner;
            if (!f.Point(24, corner))
                return true;
            // The record gives the width of the corner's ellipse and the import record wants a
            // radius: a width of 20 at scale 1 gives 10.
            record.radius = Length(corner.x, false) / 2;
        }
        return Deliver(record);
    }

    bool Arc(RecordFields& f, int type)
    {
        tagGPOINT a, b, start, end;
        if (m_inPath || !ShapeBox(f, a, b) || !f.Point(24, start) || !f.Point(32, end))
            return true;
        // The delivered record says nothing of a direction. A clockwise arc from start to end is
        // the same curve as a counterclockwise one from end to start, so the two points are
        // exchanged.
        if (m_dc.arcDirection == AD_CLOCKWISE)
            std::swap(start, end);
        ImportArcRecord record = {};
        Identify(record, type, type != ZVI_REC_ARC);
        if (type != ZVI_REC_ARC)
            FillBlock(record.fill);
        record.cornerA = ToWorld(a);
        record.cornerB = ToWorld(b);
        record.start = ToWorld(start);
        record.end = ToWorld(end);
        return Deliver(record);
    }

    static uint16_t Alignment(UINT align)
    {
        // TA_CENTER contains the bit of TA_RIGHT, so the masked value is compared as a whole, and
        // likewise for TA_BASELINE and TA_BOTTOM. Centred on the baseline gives 2 << 8 | 2 = 514,
        // the plain left and top 257.
        const UINT h = align & (TA_LEFT | TA_RIGHT | TA_CENTER);
        const uint16_t horizontal = h == TA_CENTER ? 2 : h == TA_RIGHT ? 3 : 1;
        const UINT v = align & (TA_TOP | TA_BOTTOM | TA_BASELINE);
        const uint16_t vertical = v == TA_BASELINE ? 2 : v == TA_BOTTOM ? 3 : 1;
        return (uint16_t)(horizontal << 8 | vertical);
    }

    bool Text(RecordFields& f, bool wide)
    {
        tagGPOINT reference;
        uint32_t chars, offset;
        // The count is limited before the string is measured; it stands for characters, two bytes
        // each in the wide form.
        if (m_inPath || !f.Point(36, reference) || !f.U32(44, chars) || !f.U32(48, offset) || chars == 0 ||
            chars > kMaxTextChars)
            return true;
        // Glyph indices of the font are no characters.
        uint32_t options;
        const uint8_t* raw;
        if (!f.U32(52, options) || (options & ETO_GLYPH_INDEX) || !f.Span(offset, (size_t)chars * (wide ? 2 : 1), raw))
            return true;
        std::string text;
        if (wide) {
            std::vector<WCHAR> w(chars);
            // Copied out because the string's offset in the record need not suit 16-bit access.
            memcpy(w.data(), raw, (size_t)chars * 2);
            const int n = WideCharToMultiByte(CP_ACP, 0, w.data(), (int)chars, NULL, 0, NULL, NULL);
            if (n <= 0)
                return true;
            text.resize((size_t)n);
            WideCharToMultiByte(CP_ACP, 0, w.data(), (int)chars, &text[0], n, NULL, NULL);
        } else {
            text.assign((const char*)raw, chars);
        }
        // The record hands the text on as a C string, so it is cut at the first zero character;
        // text that starts with one is left out.
        text.erase(std::find(text.begin(), text.end(), '\0'), text.end());
        if (text.empty())
            return true;
        const Font& font = m_dc.font;
        ImportTextRecord record = {};
        record.type = ZVI_REC_TEXT;
        record.filePosition = m_position;
        record.attributeFlags = ZVI_ATTR_FILL;
        record.position = ToWorld(reference);
        // A font height of 0 means the default size, taken here as 16 units.
        record.height = Length(font.height ? font.height : 16, true);
        // Escapement is in tenths of a degree: 900 is 90 degrees, about 1.571 radians.
        record.angle = font.escapement / 10.0 * M_PI / 180.0;
        memcpy(record.faceName, font.face, sizeof record.faceName);
        // The weight in hundreds, held to 1 to 9, fills the low four bits and the flags sit above
        // it: 700 italic gives 0x17. A weight of 0 counts as 400.
        const LONG weight = std::max<LONG>(1, std::min<LONG>(9, font.weight ? font.weight / 100 : 4));
        record.style = (int16_t)(weight | (font.italic ? 0x10 : 0) | (font.underline ? 0x20 : 0) |
                                 (font.strikeOut ? 0x40 : 0));
        record.color = Triple(m_dc.textColor);
        record.background = Triple(m_dc.bkColor);
        record.alignment = Alignment(m_dc.textAlign);
        // The pointer is to the local string, so it holds only during the delivery below.
        record.text = text.c_str();
        return Deliver(record);
    }

    bool Deliver(ImportRecord& record)
    {
        if (m_stopped)
            return false;
        // When delivery was not asked for, records are still built and checked, and the result can
        // still report damage.
        if (m_deliver && m_request->table->record(&record, m_request->context) == 0)
            m_stopped = true;
        return !m_stopped;
    }

    bool Progress(double fraction)
    {
        ImportFilterTable* table = m_request->table;
        if (m_stopped || table == NULL || table->progress == NULL)
            return !m_stopped;
        ImportProgressRecord progress = {};
        progress.fraction = std::min(1.0, std::max(0.0, fraction));
        table->progress(0, m_request->context, 0, &progress);
        if (progress.abort == 1)
            m_stopped = true;
        return !m_stopped;
    }

    ImportRequest* m_request;
    bool m_deliver = false, m_stopped = false, m_damaged = false;
    // The size from the header, at least 1 so that the progress fraction can be divided by it.
    uint64_t m_total;
    // End of the records taken so far, and so the start of the next one; it holds only while each
    // record is seen once and in order.
    uint64_t m_offset = 0;
    uint32_t m_position = 0;
    unsigned m_count = 0;
    tagGPOINT m_pixelsPerMm = {1, 1};
    DcState m_dc;
    std::vector<DcState> m_saved;
    // The path being recorded between its begin and its fill or stroke.
    bool m_inPath = false;
    std::vector<Figure> m_path;
    // Objects by the index the metafile gave them. Indices may be reused after a delete and need
    // not be dense.
    std::map<uint32_t, GdiObject> m_objects;
};

int CALLBACK EnumRecord(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM data)
{
    // 0 ends the enumeration.
    return ((CMetafileConverter*)data)->Record(record) ? 1 : 0;
}

} // namespace

int DeliverMetafile(HENHMETAFILE metafile, ImportRequest* request)
{
    ENHMETAHEADER header;
    if (metafile == NULL || GetEnhMetaFileHeader(metafile, sizeof header, &header) < sizeof(ENHMETAHEADER) - 12)
        return ZVI_RESULT_BAD_FORMAT;
    CMetafileConverter converter(request, header);
    if (converter.Header()) {
        EnumEnhMetaFile(NULL, metafile, EnumRecord, &converter, NULL);
        // Read from the converter, as the return value of the enumeration does not tell a stop
        // from damage. After either one no end record is sent; Finish itself may still meet a
        // stop, so the result is read again below.
        if (converter.Result() == ZVI_RESULT_OK)
            converter.Finish();
    }
    return converter.Result();
}
