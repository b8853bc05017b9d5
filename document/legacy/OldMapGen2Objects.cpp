// The second generation's object records: a type byte, the record, its vertices, text or image
// bytes, its nested labels or legend objects and, when announced, a transform of six floats.
#include "OldMapObjects.h"
#include "OldMapAttributes.h"
#include "OldMapPictures.h"
#include "core/geom/GeomMatrix.h"
#include "core/objects/RelinkTable.h"
#include "core/objects/TEXTOBJ.h"
#include "core/objects/area.h"
#include "core/objects/bitmap.h"
#include "core/objects/curve.h"
#include "core/objects/metafile.h"
#include "core/objects/point.h"
#include "core/objects/solid.h"
#include "core/services/Memory.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/Legend.h"
#include "document/Scalebar.h"
#include "document/UNITS.h"
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

// Each size is the fixed part read in one piece, before any vertices, text or image bytes. A field
// read at an offset must end within it, as the area's last one does at 99 + 4 = 103.
const size_t AREA_SIZE = 103, CURVE_SIZE = 83, POINT_SIZE = 78, TEXT_SIZE = 87, SOLID_SIZE = 85,
             LEGEND_SIZE = 108, BITMAP_SIZE = 55, METAFILE_SIZE = 53, SCALEBAR_SIZE = 225;
// The same offset in every record type, which lets Read handle transforms in one place after the
// switch.
const size_t TRANSFORM_FIELD = 29;
// Legends hold their parts; a legend inside a legend inside a legend is no file this program wrote.
const int MAX_LEGEND_DEPTH = 2;

// Holds a MemAlloc block until it is handed on.
struct HeldBlock {
    // Has exactly one owner in mind: a copy would free the same block twice, so pass the pointer
    // on with Release instead.
    explicit HeldBlock(void* p) : block(p) {}
    ~HeldBlock() { MemFree(block); }
    void* Release()
    {
        void* p = block;
        block = NULL;
        return p;
    }
    void* block;
};

tagGRECT FloatRect(const OldRecord& r, size_t at)
{
    return {r.Finite32(at), r.Finite32(at + 4), r.Finite32(at + 8), r.Finite32(at + 12)};
}

// Reads objects straight from the stream, whose position is the state its methods share. Each must
// consume exactly its own bytes in file order, even when no object results, or the next type byte
// is read from the wrong place. Read takes the fixed record, lets the type's method read what
// follows it, then handles labels and transform.
class Gen2ObjectReader
{
public:
    Gen2ObjectReader(OldMapImport& import, PlotLayer* layer, RelinkTable* table)
        : m_import(import), m_stream(import.stream), m_layer(layer), m_table(table)
    {
    }

    DisplayObject* Read(BYTE code, DisplayList* list, int legendDepth, BOOL linked);

private:
    OldRecord Record(size_t size) { return OldRecord(m_stream.Read(size)); }
    DisplayObject* Area(DisplayList* list, const OldRecord& r);
    DisplayObject* Curve(DisplayList* list, const OldRecord& r);
    DisplayObject* Point(DisplayList* list, const OldRecord& r);
    DL_Text* Text(DisplayList* list, const OldRecord& r);
    DisplayObject* Solid(DisplayList* list, const OldRecord& r);
    DisplayObject* Bitmap(DisplayList* list, const OldRecord& r);
    DisplayObject* Metafile(DisplayList* list, const OldRecord& r);
    DisplayObject* Legend(DisplayList* list, const OldRecord& r, int legendDepth);
    DisplayObject* ScaleBar(DisplayList* list, const OldRecord& r);
    // The owner's PID and SID fields: nested label records, or old addresses to relink.
    void Labels(DisplayObject* owner, DisplayList* list, uint32_t pid, uint32_t sid, BOOL linked);
    tagGPOINT* Vertices(uint32_t n, uint32_t room);

    OldMapImport& m_import;
    OldMapStream& m_stream;
    PlotLayer* m_layer;
    // NULL in the nested form; used just when `linked` is set.
    RelinkTable* m_table;
};

// Returns a block of `room` points, which the caller must not set below `n`. Points past the n-th
// repeat the first, so a triangle with room for 4 gets its starting point again at the end.
tagGPOINT* Gen2ObjectReader::Vertices(uint32_t n, uint32_t room)
{
    // The product is formed in 64 bits, since a count of 0x20000000 times 8 would wrap to 0 in 32.
    const OldRecord v(m_stream.Read((uint64_t)n * 8));
    tagGPOINT* points = (tagGPOINT*)MemAlloc(sizeof(tagGPOINT) * std::max(room, 1u));
    // Frees the block if a coordinate makes Finite32 throw; Release at the end hands it to the
    // caller.
    HeldBlock held(points);
    for (uint32_t i = 0; i < n; ++i)
        points[i] = {v.Finite32(8 * (size_t)i), v.Finite32(8 * (size_t)i + 4)};
    for (uint32_t i = n; i < room; ++i)
        points[i] = points[0];
    return (tagGPOINT*)held.Release();
}

DisplayObject* Gen2ObjectReader::Area(DisplayList* list, const OldRecord& r)
{
    const LINEBUNDLE line = ConvertGen2Line(r, 61);
    const FILLBUNDLE fill = ConvertGen2Fill(r, 73);
    const uint32_t n = r.U32(89);
    const uint16_t parts = r.U16(97);
    const BOOL partList = r.U32(99) != 0;
    // Room for a closed quadrilateral at least, the points after the n-th copies of the first.
    HeldBlock vertices(Vertices(n, std::max(n, 4u)));
    HeldBlock sizes(NULL);
    if (partList) {
        // Inside this block `list` is the part list; the display list of that name is visible
        // again after it.
        const OldRecord list(m_stream.Read((uint64_t)parts * 4));
        // A 64-bit sum cannot wrap here. In 32 bits, sizes of 0xFFFFFFFF and 5 would add up to 4
        // and pass for an area of 4 vertices.
        uint64_t total = 0;
        UINT* s = (UINT*)MemAlloc(sizeof(UINT) * std::max<size_t>(parts, 1));
        sizes.block = s;
        for (uint16_t i = 0; i < parts; ++i) {
            s[i] = list.U32(4 * (size_t)i);
            if (s[i] == 0)
                ThrowOldFileCorrupt();
            total += s[i];
        }
        // Parts that do not add up to the vertices would be drawn past them.
        if (total != n)
            ThrowOldFileCorrupt();
    } else if (parts > 1) {
        // Several parts without their sizes cannot be told apart.
        ThrowOldFileCorrupt();
    }
    // A single part needs no sizes. Its list was still read and checked to keep the stream in
    // step, and HeldBlock frees it on return.
    UINT* contours = parts > 1 ? (UINT*)sizes.Release() : NULL;
    return CreateArea(list, 0, (tagGPOINT*)vertices.Release(), n, contours, parts, &line, &fill, 0);
}

DisplayObject* Gen2ObjectReader::Curve(DisplayList* list, const OldRecord& r)
{
    const LINEBUNDLE line = ConvertGen2Line(r, 57);
    LINEENDSTYLE ends;
    ends.start = r.U8(69);
    ends.end = r.U8(70);
    ends.size = r.Finite32(71);
    uint32_t n = r.U32(75);
    // Room for two points was asked for so that the copy counted below already exists when `n` is
    // 1.
    tagGPOINT* vertices = Vertices(n, std::max(n, 2u));
    // A single vertex is a curve of two equal points.
    if (n == 1)
        n = 2;
    return CreateCurve(list, vertices, n, &line, &ends, 0);
}

DisplayObject* Gen2ObjectReader::Point(DisplayList* list, const OldRecord& r)
{
    const SymbolSpec symbol = ConvertGen2Symbol(r, 33);
    const tagGPOINT at = {r.Finite32(49), r.Finite32(53)};
    const double unitsPerInch = r.Finite32(73);
    DL_Point* point = CreatePoint(list, &at, &symbol, 0.0, 0, (WORD)(r.U8(77) & 1), DBL_MAX);
    // CreatePoint takes no such value, so it is set on the finished object.
    point->m_unitsPerInch = unitsPerInch;
    return point;
}

DL_Text* Gen2ObjectReader::Text(DisplayList* list, const OldRecord& r)
{
    // The record repeats its type, and this copy decides the object type. Read has looked at the
    // type byte alone, so the code is checked before 1 is taken off it.
    const BYTE code = r.U8(8) & 31;
    if (code != CODE_TEXT && code != CODE_PID && code != CODE_SID)
        ThrowOldFileCorrupt();
    const WORD flags = r.U16(33);
    const tagGPOINT at = {r.Finite32(35), r.Finite32(39)};
    const FONTBUNDLE font = ConvertGen2Font(m_import.doc, r, 47, TRUE);
    const uint16_t length = m_stream.ReadU16();
    const OldBytes bytes = m_stream.Read(length);
    // The text ends at its first zero byte, or at the stored length if there is none: six bytes
    // holding "ab", a zero and three more give "ab". The full length is consumed either way.
    const std::string text(bytes.begin(), std::find(bytes.begin(), bytes.end(), 0));
    return CreateText(list, (BYTE)(code - 1), &at, 0.0, &font, text.c_str(), (flags & 0x8000) ? 0x8000 : 0, 0);
}

DisplayObject* Gen2ObjectReader::Solid(DisplayList* list, const OldRecord& r)
{
    // Read has checked the type byte, not this code from inside the record, so the range is tested
    // again before the object type is derived.
    const BYTE code = r.U8(8) & 31;
    if (code < CODE_RECTANGLE || code > CODE_CIRCLE)
        ThrowOldFileCorrupt();
    const LINEBUNDLE line = ConvertGen2Line(r, 33);
    const FILLBUNDLE fill = ConvertGen2Fill(r, 45);
    const tagGRECT rect = FloatRect(r, 61);
    return CreateSolid(list, (BYTE)(code - 1), 0, 0.0, &rect, &line, &fill, 0.0, 0, 0);
}

DisplayObject* Gen2ObjectReader::Bitmap(DisplayList* list, const OldRecord& r)
{
    const WORD word = r.U16(33);
    const tagGRECT rect = FloatRect(r, 39);
    // A 32-bit length comes first and then that many bytes; the inner call must run first, as it
    // does here as an argument.
    const OldBytes dib = m_stream.Read(m_stream.ReadU32());
    CDisplayBitmap image;
    TakePackedDib(dib.data(), dib.size(), &image);
    DL_Bitmap* bitmap = CreateBitmapObject(list, image, &rect, 0);
    if (!bitmap)
        AfxThrowMemoryException();
    bitmap->m_wFlags = word;
    return bitmap;
}

DisplayObject* Gen2ObjectReader::Metafile(DisplayList* list, const OldRecord& r)
{
    const tagGRECT rect = FloatRect(r, 37);
    const OldBytes bits = m_stream.Read(m_stream.ReadU32());
    return CreateOldMetafileObject(list, MetafileFromBits(bits.data(), bits.size()), &rect);
}

DisplayObject* Gen2ObjectReader::Legend(DisplayList* list, const OldRecord& r, int legendDepth)
{
    // Stops at the third level: the layer passes 0, a legend's contents 1, and the next level down
    // would be 2.
    if (legendDepth >= MAX_LEGEND_DEPTH)
        ThrowOldFileCorrupt();
    DL_Legend* legend = new DL_Legend;
    legend->m_rect = {r.I32(9), r.I32(13), r.I32(17), r.I32(21)};
    legend->m_wLegendFlags = r.U8(33);
    legend->m_labelFormat = CopyOldLabelFormat(r, 34);
    legend->m_wMapType = m_layer->m_wMapType;
    legend->m_nSamples = 3;
    // Added before its contents are read, so an error among the parts does not leave the legend
    // outside any list.
    list->AddObject(legend);
    if (list == m_layer->GetObjectList())
        m_layer->m_pLegend = legend;
    for (;;) {
        const BYTE code = m_stream.ReadU8();
        if (code == OLD_END_OF_OBJECTS)
            break;
        // Parts are read in the nested form even when the layer itself is linked, so their labels
        // follow them directly and no relinking is asked for.
        Read(code, legend->GetContents(), legendDepth + 1, FALSE);
    }
    return legend;
}

DisplayObject* Gen2ObjectReader::ScaleBar(DisplayList* list, const OldRecord& r)
{
    DL_Scale* bar = new DL_Scale;
    // The bar joins the list just at the end, so until then an exception from any field must
    // delete it here.
    try {
        bar->m_rect = {r.I32(9), r.I32(13), r.I32(17), r.I32(21)};
        bar->m_wScaleFlags = r.U16(33);
        // The dialog keeps between 1 and 10 cycles; more would draw a bar of thousands.
        bar->m_nCycles = std::min(std::max<int32_t>(r.I16(35), 1), 10);
        bar->m_nSubdivisions = 1;
        bar->m_position = {r.Finite32(37), r.Finite32(41)};
        bar->m_line = ConvertGen2Line(r, 45);
        bar->m_font = ConvertGen2Font(m_import.doc, r, 57, TRUE);
        bar->m_labelFormat = CopyOldLabelFormat(r, 73);
        bar->m_nLabelAngle = r.I16(141);
        bar->m_layout = FloatRect(r, 143);
        bar->m_dCycleSpacing = r.F64(159);
        const int16_t unit = r.I16(167);
        // Stored 1 and 2 are kept and 3 becomes 14; any other value leaves the unit the new bar
        // started with.
        if (unit >= 1 && unit <= 3)
            bar->m_nUnit = unit == 3 ? 14 : unit;
        // Read as a plain double and tested below. The test is written as not greater than 0 so
        // that NaN fails as well as zero and negative values.
        bar->m_dScale = r.F64(169);
        bar->m_dTrueScaleLatitude = r.F64(217);
        // The cycle length divides the spacing by the scale.
        if (!std::isfinite(bar->m_dCycleSpacing) || !(bar->m_dScale > 0.0) || !std::isfinite(bar->m_dScale) ||
            !std::isfinite(bar->m_dTrueScaleLatitude))
            ThrowOldFileCorrupt();
        char text[41];
        // The field takes 40 bytes, from 177 up to the latitude at 217, and the buffer has one
        // more for the terminator.
        r.CopyString(177, 40, text, sizeof text);
        bar->m_strDescription.Empty();
        bar->m_strDescription = text;
        // The name is looked up from the final unit, so this has to follow the mapping above.
        GetDistanceUnitName(&bar->m_strUnitName, bar->m_nUnit);
    } catch (...) {
        delete bar;
        throw;
    }
    list->AddObject(bar);
    return bar;
}

// A field of 0 means no label. In the nested form a nonzero field merely announces a record in the
// stream, the PID's before the SID's; in the linked form its value is kept to find the label
// later.
void Gen2ObjectReader::Labels(DisplayObject* owner, DisplayList* list, uint32_t pid, uint32_t sid, BOOL linked)
{
    const uint32_t fields[2] = {pid, sid};
    for (int i = 0; i < 2; ++i) {
        if (!fields[i])
            continue;
        if (linked) {
            // Old addresses, exchanged for the labels once the layer is read.
            if (owner) {
                // The slot holds a number from the file and not a usable pointer until relinking,
                // so nothing may follow it before then.
                DisplayObject** slot = i == 0 ? owner->GetPIDLabelSlot() : owner->GetSIDLabelSlot();
                *slot = (DisplayObject*)(uintptr_t)fields[i];
            }
            continue;
        }
        // Read before the owner is tested: the bytes are in the stream even if the owner made no
        // object.
        DL_Text* label = Text(list, Record(TEXT_SIZE));
        if (!owner) {
            // The owner made no object: its label stays as a plain text.
            label->m_type = DO_TEXT;
            continue;
        }
        // The slot decides what the label is, so owner and label always agree.
        label->m_type = i == 0 ? DO_PID : DO_SID;
        *(i == 0 ? owner->GetPIDLabelSlot() : owner->GetSIDLabelSlot()) = label;
        label->m_pLabelOwner = owner;
        label->ApplyTypeVisibility();
    }
}

// Reads one object whose type byte the caller has already taken. The stream order is fixed:
// record, data of the type, labels, transform.
DisplayObject* Gen2ObjectReader::Read(BYTE code, DisplayList* list, int legendDepth, BOOL linked)
{
    DisplayObject* object = NULL;
    // Declared outside the switch because the transform field is read from it afterwards.
    OldRecord r;
    switch (code) {
    case CODE_AREA:
        r = Record(AREA_SIZE);
        object = Area(list, r);
        Labels(object, list, r.U32(45), r.U32(49), linked);
        break;
    case CODE_CURVE:
        r = Record(CURVE_SIZE);
        object = Curve(list, r);
        Labels(object, list, r.U32(33), r.U32(37), linked);
        break;
    case CODE_POINT:
        r = Record(POINT_SIZE);
        object = Point(list, r);
        Labels(object, list, r.U32(57), r.U32(61), linked);
        break;
    case CODE_PID:
    case CODE_SID:
        // In the nested form labels come with their owners; the linked form stores them alone.
        if (!linked)
            return NULL;
        {
            // A label stored alone is preceded by its old address, the value its owner's field
            // holds. Registering the label under it lets the two be matched.
            const uint32_t address = m_stream.ReadU32();
            r = Record(TEXT_SIZE);
            object = Text(list, r);
            object->m_type = code == CODE_PID ? DO_PID : DO_SID;
            object->CollectIfLabelled(m_table, address);
        }
        break;
    case CODE_TEXT:
        r = Record(TEXT_SIZE);
        object = Text(list, r);
        // A label record read on its own in the nested form has no owner.
        if (!linked)
            object->m_type = DO_TEXT;
        break;
    case CODE_LEGEND:
        r = Record(LEGEND_SIZE);
        object = Legend(list, r, legendDepth);
        break;
    case CODE_BITMAP:
        r = Record(BITMAP_SIZE);
        object = Bitmap(list, r);
        break;
    case CODE_METAFILE:
        r = Record(METAFILE_SIZE);
        object = Metafile(list, r);
        break;
    case CODE_SCALEBAR:
        r = Record(SCALEBAR_SIZE);
        object = ScaleBar(list, r);
        break;
    default:
        if (code < CODE_RECTANGLE || code > CODE_CIRCLE)
            ThrowOldFileCorrupt();
        r = Record(SOLID_SIZE);
        object = Solid(list, r);
        break;
    }
    // Possible owners and plain texts are entered with address 0, as no address is stored with
    // them. Labels are left out because their case above has already entered them.
    if (linked && object && code != CODE_PID && code != CODE_SID &&
        (object->IsArea() || object->IsCurve() || object->IsPoint() || object->IsText()))
        object->CollectIfLabelled(m_table, 0);
    if (r.U32(TRANSFORM_FIELD)) {
        // The 24 bytes are read even without an object, so that the next type byte is found.
        const OldRecord t(m_stream.Read(24));
        double m[6];
        for (int i = 0; i < 6; ++i)
            m[i] = t.Finite32(4 * (size_t)i);
        if (object) {
            object->EnsureTransform();
            object->m_pTransform->SetElements(m[0], m[1], m[2], m[3], m[4], m[5]);
        }
    }
    return object;
}

} // namespace

// For files that store labels directly after their owners. It starts at legend depth 0 and needs
// no table, as each label is attached at once.
DisplayObject* ReadGen2Object(OldMapImport& import, BYTE code, PlotLayer* layer, DisplayList* target)
{
    return Gen2ObjectReader(import, layer, NULL).Read(code, target, 0, FALSE);
}

// For files that store labels as separate objects. The caller must pass the same table for the
// whole layer and relink afterwards, since label slots hold old addresses until then.
DisplayObject* ReadGen2ObjectLinked(OldMapImport& import, BYTE code, PlotLayer* layer, DisplayList* target,
                                    RelinkTable& table)
{
    return Gen2ObjectReader(import, layer, &table).Read(code, target, 0, TRUE);
}
