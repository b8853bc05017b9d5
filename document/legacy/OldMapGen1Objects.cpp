// The first generation's objects: records chained by segment:offset links through up to 20
// blocks of the handle table, bitmaps and metafiles in blocks of their own. Coordinates are
// 16-bit values from the page's top-left corner.
#include "OldMapObjects.h"
#include "OldMapAttributes.h"
#include "OldMapPictures.h"
#include "core/objects/TEXTOBJ.h"
#include "core/objects/area.h"
#include "core/objects/bitmap.h"
#include "core/objects/curve.h"
#include "core/objects/metafile.h"
#include "core/objects/point.h"
#include "core/objects/solid.h"
#include "core/services/Memory.h"
#include "core/services/utility.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/Legend.h"
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <set>
#include <vector>

namespace {

// Fields of the layer record in its 1185-byte layout.
const size_t FONT_NAME_COUNT = 177, FONT_NAME_TABLE = 179, FIRST_OBJECT = 243, SEGMENT_COUNT = 251,
             SEGMENT_TABLE = 253;
const int MAX_SEGMENTS = 20;
// Just the leading word of an entry, the handle id, is read; entry 3 starts at 253 + 30 = 283.
const size_t SEGMENT_ENTRY = 10;
const int MAX_LEGEND_DEPTH = 2;
const size_t TEXT_FIELD = 48, TEXT_MAX = 254;
// Stored angles are tenths of a degree, so 900 becomes half of pi.
const double RADIANS_PER_TENTH = 3.14159265358979323846 / 1800.0;

const Gen1FontFields TEXT_FONT = {21, 23, 24, 36, 40, 44};

// One record: its segment and where it starts there; every field read within the segment.
struct Gen1Record {
    // Points into the reader's segment vector, which must therefore not change once the
    // constructor has filled it.
    const OldRecord* segment;
    size_t at;
    uint8_t U8(size_t f) const { return segment->U8(at + f); }
    uint16_t U16(size_t f) const { return segment->U16(at + f); }
    int16_t I16(size_t f) const { return segment->I16(at + f); }
    uint32_t U32(size_t f) const { return segment->U32(at + f); }
    // The type is in the low five bits; the upper three are masked off, so 0x65 reads as 5.
    BYTE Code() const { return U8(8) & 31; }
};

// Turns the linked records of one layer into display objects. The constructor loads the segments
// and font names, ReadChain follows the links, and Convert picks the method for each record.
// Legends call ReadChain again for their contents, and owners fetch their labels through Label.
class Gen1ObjectReader
{
public:
    Gen1ObjectReader(OldMapImport& import, PlotLayer* layer, const OldRecord& layerRecord, OldFontNames& names);
    void ReadChain(uint32_t link, DisplayList* list, int legendDepth);

private:
    Gen1Record Resolve(uint32_t link) const;
    tagGPOINT PagePoint(const Gen1Record& r, size_t f) const
    {
        return {(double)(r.I16(f) + m_import.pageOrigin.x), (double)(r.I16(f + 2) + m_import.pageOrigin.y)};
    }
    tagGRECT Bounds(const Gen1Record& r) const
    {
        const tagGPOINT a = PagePoint(r, 9), b = PagePoint(r, 13);
        return {a.x, a.y, b.x, b.y};
    }
    std::vector<tagGPOINT> Vertices(const Gen1Record& r, size_t f, int n) const;
    void Convert(const Gen1Record& r, DisplayList* list, int legendDepth);
    DisplayObject* Area(const Gen1Record& r, DisplayList* list);
    DisplayObject* Curve(const Gen1Record& r, DisplayList* list);
    DisplayObject* Point(const Gen1Record& r, DisplayList* list);
    DL_Text* Text(const Gen1Record& r, DisplayList* list);
    DisplayObject* Solid(const Gen1Record& r, DisplayList* list);
    DisplayObject* Legend(const Gen1Record& r, DisplayList* list, int legendDepth);
    DisplayObject* Bitmap(const Gen1Record& r, DisplayList* list);
    DisplayObject* Metafile(const Gen1Record& r, DisplayList* list);
    void Label(DisplayObject* owner, uint32_t link, BOOL primary, DisplayList* list);

    OldMapImport& m_import;
    PlotLayer* m_layer;
    std::vector<OldRecord> m_segments;
    OldFontNames& m_fontNames;
    // Shared by the layer's chain and the chains inside legends, so a legend whose contents lead
    // back to an outer record is caught too.
    std::set<uint32_t> m_visited;
    // Kept apart from m_visited because a label may rightly be met twice, once in a chain, where
    // Convert passes over it, and once through its owner.
    std::set<uint32_t> m_labels;
};

Gen1ObjectReader::Gen1ObjectReader(OldMapImport& import, PlotLayer* layer, const OldRecord& layerRecord,
                                   OldFontNames& names)
    : m_import(import), m_layer(layer), m_fontNames(names)
{
    // The count is signed in the file, so a negative one is refused before the loop; zero leaves
    // no segments, and any nonzero link then fails in Resolve.
    const int16_t count = layerRecord.I16(SEGMENT_COUNT);
    if (count < 0 || count > MAX_SEGMENTS)
        ThrowOldFileCorrupt();
    for (int i = 0; i < count; ++i) {
        const WORD id = layerRecord.U16(SEGMENT_TABLE + SEGMENT_ENTRY * i);
        m_segments.push_back(import.handles.Fetch(import.stream, id, OldHandleTable::MOVABLE));
    }
    // Fills the caller's font-name table, which outlives this reader. The count is provisional
    // until the table proves long enough: 10 names need 330 bytes.
    m_fontNames.count = layerRecord.U16(FONT_NAME_COUNT);
    const WORD table = layerRecord.U16(FONT_NAME_TABLE);
    if (table) {
        m_fontNames.table = import.handles.Fetch(import.stream, table, OldHandleTable::MOVABLE);
        m_fontNames.table.Require(33 * (size_t)m_fontNames.count);
    } else {
        // Without a table the count must not stand, or names would be looked up in an empty
        // record.
        m_fontNames.count = 0;
    }
}

Gen1Record Gen1ObjectReader::Resolve(uint32_t link) const
{
    // The high word selects the segment and the low word the offset in it: 0x0002001A is offset 26
    // of the third segment.
    const uint32_t segment = link >> 16;
    if (segment >= m_segments.size())
        ThrowOldFileCorrupt();
    Gen1Record r = {&m_segments[segment], link & 0xFFFF};
    // The common head: next link, type and bounds.
    r.segment->Check(r.at, 19);
    return r;
}

// `n` must not be negative, since it is converted to size_t; the callers return early for small
// counts. The whole span is checked before the vector is allocated, so a damaged count fails
// there.
std::vector<tagGPOINT> Gen1ObjectReader::Vertices(const Gen1Record& r, size_t f, int n) const
{
    r.segment->Check(r.at + f, 4 * (size_t)n);
    std::vector<tagGPOINT> v(n);
    for (int i = 0; i < n; ++i)
        v[i] = PagePoint(r, f + 4 * (size_t)i);
    return v;
}

// The vertices from start up to and including the first later one equal to it; 0 when none.
int CountRingVertices(const std::vector<tagGPOINT>& v, int start)
{
    // Exact comparison works because every point has the same origin added, so equal stored values
    // stay equal. For the vertices A B C A D and start 0 the result is 4, the closing vertex
    // included.
    for (int i = start + 1; i < (int)v.size(); ++i)
        if (v[i].x == v[start].x && v[i].y == v[start].y)
            return i - start + 1;
    return 0;
}

// Copies into a MemAlloc block for the object creators, which take raw blocks and not vectors. An
// empty input still gets room for one point.
tagGPOINT* CopyToBlock(const tagGPOINT* points, size_t n)
{
    tagGPOINT* block = (tagGPOINT*)MemAlloc(sizeof(tagGPOINT) * (n ? n : 1));
    if (n)
        memcpy(block, points, sizeof(tagGPOINT) * n);
    return block;
}

DisplayObject* Gen1ObjectReader::Area(const Gen1Record& r, DisplayList* list)
{
    const int n = r.I16(27);
    // The file stores one less than the number of parts, so 0 means a single ring; a stored value
    // below 0 is refused further down.
    const int parts = r.I16(29) + 1;
    const LINEBUNDLE line = ConvertGen1Line(*r.segment, r.at + 43);
    const FILLBUNDLE fill = ConvertGen1Fill(m_import.doc, *r.segment, r.at + 57);
    if (n < 3)
        return NULL;
    const std::vector<tagGPOINT> v = Vertices(r, 69, n);
    // Three points of which the last repeats the first enclose nothing, so the record makes no
    // object.
    if (n == 3 && v[2].x == v[0].x && v[2].y == v[0].y)
        return NULL;
    if (parts < 1)
        ThrowOldFileCorrupt();
    std::vector<tagGPOINT> kept;
    std::vector<UINT> rings;
    if (parts == 1) {
        kept = v;
    } else {
        // Rings after the first are each followed by one vertex that is not theirs.
        for (int i = 0; i < n;) {
            // With n = 9 and the vertices A B C A, D E F D, X, the first ring takes 0 to 3, the
            // second 4 to 7, and X is skipped, leaving 8 points and sizes 4 and 4. A ring that
            // does not close, or one more ring than announced, is corrupt; fewer rings are
            // accepted.
            const int count = CountRingVertices(v, i);
            if (count == 0 || (int)rings.size() == parts)
                ThrowOldFileCorrupt();
            kept.insert(kept.end(), v.begin() + i, v.begin() + i + count);
            rings.push_back((UINT)count);
            i += count;
            if (rings.size() > 1)
                ++i;
        }
    }
    UINT* sizes = NULL;
    // Sizes are needed just for several rings; a single ring goes on with NULL and a contour count
    // of 1.
    if (rings.size() > 1) {
        sizes = (UINT*)MemAlloc(sizeof(UINT) * rings.size());
        memcpy(sizes, rings.data(), sizeof(UINT) * rings.size());
    }
    tagGPOINT* vertices = NULL;
    // The sizes block has no other owner yet, so it must be freed here if allocating the vertices
    // throws.
    try {
        vertices = CopyToBlock(kept.data(), kept.size());
    } catch (...) {
        MemFree(sizes);
        throw;
    }
    const WORD contours = (WORD)(rings.size() > 1 ? rings.size() : 1);
    DL_Area* area = CreateArea(list, 0, vertices, (UINT)kept.size(), sizes, contours, &line, &fill, 0);
    if (area) {
        Label(area, r.U32(31), TRUE, list);
        Label(area, r.U32(35), FALSE, list);
    }
    return area;
}

DisplayObject* Gen1ObjectReader::Curve(const Gen1Record& r, DisplayList* list)
{
    const BOOL v0317 = m_import.version == OLD_MAP_0317;
    // Version 0317 has 12 more bytes before the count, among them the two label links at 21 and
    // 25. This moves the count from 21 to 33, the line from 23 to 35 and the vertices from 37 to
    // 49; the other layout has no labels to fetch.
    const int n = r.I16(v0317 ? 33 : 21);
    const LINEBUNDLE line = ConvertGen1Line(*r.segment, r.at + (v0317 ? 35 : 23));
    if (n < 2)
        return NULL;
    const std::vector<tagGPOINT> v = Vertices(r, v0317 ? 49 : 37, n);
    DL_Curve* curve = CreateCurve(list, CopyToBlock(v.data(), v.size()), (UINT)n, &line, NULL, 0);
    if (curve && v0317) {
        Label(curve, r.U32(21), TRUE, list);
        Label(curve, r.U32(25), FALSE, list);
    }
    return curve;
}

DisplayObject* Gen1ObjectReader::Point(const Gen1Record& r, DisplayList* list)
{
    SymbolSpec symbol = {};
    symbol.font = -1;
    // The old code is translated to a built-in symbol number, and font -1 goes with it in place of
    // a font index.
    symbol.number = MapGen1SymbolCode(r.U8(21));
    symbol.size = r.I16(48);
    symbol.fill = r.U32(40);
    symbol.line = r.U32(22);
    const tagGPOINT at = PagePoint(r, 52);
    DL_Point* point = CreatePoint(list, &at, &symbol, 0.0, 0, 0, DBL_MAX);
    Label(point, r.U32(56), TRUE, list);
    Label(point, r.U32(60), FALSE, list);
    return point;
}

DL_Text* Gen1ObjectReader::Text(const Gen1Record& r, DisplayList* list)
{
    const OldRecord& s = *r.segment;
    // A check of zero bytes makes sure the text starts no later than the segment's end. Without it
    // the unsigned subtraction below would wrap round and allow a full-length copy.
    s.Check(r.at + TEXT_FIELD, 0);
    char text[TEXT_MAX + 1];
    s.CopyString(r.at + TEXT_FIELD, std::min(TEXT_MAX, s.Size() - (r.at + TEXT_FIELD)), text, sizeof text);
    // An empty text makes no object; Label relies on the NULL to leave the owner's slot alone.
    if (!text[0])
        return NULL;
    FONTBUNDLE font = ConvertGen1Font(m_import.doc, s, r.at, TEXT_FONT, m_fontNames);
    AdjustOldFontHeight(m_import.doc, &font);
    const WORD flags = r.U16(21);
    const tagGRECT bounds = Bounds(r);
    // The low two bits of the flags choose the anchor on the top edge. For bounds from 100 to 300,
    // 1 gives 200, 2 gives 300, and 0 or 3 gives 100.
    tagGPOINT at = {(flags & 3) == 1 ? (double)MidpointInt((int)bounds.left, (int)bounds.right)
                    : (flags & 3) == 2 ? bounds.right
                                       : bounds.left,
                    bounds.top};
    const int16_t angle = r.I16(17);
    // Turned text is placed at its own stored point, not at a corner of the bounds, and the low
    // four attribute bits are replaced by 13 to match: 0x0042 becomes 0x004D.
    if (angle != 0) {
        font.attrib = (uint16_t)((font.attrib & ~0x000F) | 13);
        at = PagePoint(r, 28);
    }
    return CreateText(list, DO_TEXT, &at, angle * RADIANS_PER_TENTH, &font, text, (flags & 0x8000) ? 0x8000 : 0, 0);
}

DisplayObject* Gen1ObjectReader::Solid(const Gen1Record& r, DisplayList* list)
{
    const LINEBUNDLE line = ConvertGen1Line(*r.segment, r.at + 21);
    const FILLBUNDLE fill = ConvertGen1Fill(m_import.doc, *r.segment, r.at + 35);
    const tagGRECT rect = Bounds(r);
    // Object types are one below the record codes. Convert has already limited the code to the
    // range from rectangle to circle.
    return CreateSolid(list, (BYTE)(r.Code() - 1), 0, 0.0, &rect, &line, &fill, r.I16(17) * RADIANS_PER_TENTH, 0, 0);
}

DisplayObject* Gen1ObjectReader::Legend(const Gen1Record& r, DisplayList* list, int legendDepth)
{
    // A legend in the layer has depth 0 and one inside it depth 1; a third level arrives with 2
    // and is refused, which also bounds the recursion.
    if (legendDepth >= MAX_LEGEND_DEPTH)
        ThrowOldFileCorrupt();
    const tagGRECT bounds = Bounds(r);
    const WORD format = r.U16(22);
    DL_Legend* legend = new DL_Legend;
    legend->m_rect = {(LONG)bounds.left, (LONG)bounds.top, (LONG)bounds.right, (LONG)bounds.bottom};
    legend->m_wLegendFlags = r.U8(21);
    legend->m_wMapType = m_layer->m_wMapType;
    legend->m_nSamples = 3;
    LabelFormat& f = legend->m_labelFormat;
    // The low byte is the number of decimals, bits 8 to 11 choose the kind and bit 15 sets the
    // flag. 0x8302 gives 2 decimals, flag 1 and, from kind 3, the suffix "%".
    f.decimals = (BYTE)(format & 0xFF);
    f.flags = (format & 0x8000) ? 1 : 0;
    f.type = 0;
    switch ((format >> 8) & 0xF) {
    case 1: f.type |= 1; break;
    case 2: f.type |= 2; break;
    case 3: strcpy(f.suffix, "%"); break;
    case 4: strcpy(f.prefix, "$"); break;
    default: break;
    }
    list->AddObject(legend);
    // Just a legend lying directly in the layer's list becomes the layer's legend, not one nested
    // in another; if there are several, the last one read stays.
    if (list == m_layer->GetObjectList())
        m_layer->m_pLegend = legend;
    ReadChain(r.U32(26), legend->GetContents(), legendDepth + 1);
    return legend;
}

DisplayObject* Gen1ObjectReader::Bitmap(const Gen1Record& r, DisplayList* list)
{
    const tagGRECT rect = Bounds(r);
    // The record holds the id of the image's own block, which is fetched when the record is
    // converted.
    const OldRecord block = m_import.handles.Fetch(m_import.stream, r.U16(29), OldHandleTable::MOVABLE);
    CDisplayBitmap image;
    ConvertOldBitmapBlock(block, &image);
    DL_Bitmap* bitmap = CreateBitmapObject(list, image, &rect, 0);
    if (!bitmap)
        AfxThrowMemoryException();
    bitmap->m_wFlags = 1;
    return bitmap;
}

DisplayObject* Gen1ObjectReader::Metafile(const Gen1Record& r, DisplayList* list)
{
    const tagGRECT rect = Bounds(r);
    const OldRecord block = m_import.handles.Fetch(m_import.stream, r.U16(29), OldHandleTable::MOVABLE);
    return CreateOldMetafileObject(list, MetafileFromBits(block.Data(), block.Size()), &rect);
}

void Gen1ObjectReader::Label(DisplayObject* owner, uint32_t link, BOOL primary, DisplayList* list)
{
    if (!link)
        return;
    const Gen1Record r = Resolve(link);
    const BYTE code = r.Code();
    if (code != CODE_PID && code != CODE_SID && code != CODE_TEXT)
        ThrowOldFileCorrupt();
    // Two owners naming one label is no file this program wrote.
    if (!m_labels.insert(link).second)
        ThrowOldFileCorrupt();
    // The text goes into the owner's list as a plain text first; the lines below turn it into a
    // label.
    DL_Text* label = Text(r, list);
    if (!label)
        return;
    // The owner's field decides between PID and SID, whatever the label record's own code says, so
    // slot and type agree.
    label->m_type = primary ? DO_PID : DO_SID;
    *(primary ? owner->GetPIDLabelSlot() : owner->GetSIDLabelSlot()) = label;
    label->m_pLabelOwner = owner;
    label->ApplyTypeVisibility();
}

void Gen1ObjectReader::Convert(const Gen1Record& r, DisplayList* list, int legendDepth)
{
    const BYTE code = r.Code();
    switch (code) {
    case CODE_AREA: Area(r, list); break;
    case CODE_CURVE: Curve(r, list); break;
    case CODE_POINT: Point(r, list); break;
    case CODE_TEXT: Text(r, list); break;
    case CODE_LEGEND: Legend(r, list, legendDepth); break;
    case CODE_PID:
    case CODE_SID:
        // Labels come with their owners; one whose owner link is 0 is a plain text.
        if (r.U32(32) == 0)
            Text(r, list);
        break;
    case CODE_BITMAP: Bitmap(r, list); break;
    case CODE_METAFILE: Metafile(r, list); break;
    default:
        // The remaining shapes share one record layout and need one range check; any other code
        // means a damaged chain.
        if (code < CODE_RECTANGLE || code > CODE_CIRCLE)
            ThrowOldFileCorrupt();
        Solid(r, list);
        break;
    }
}

void Gen1ObjectReader::ReadChain(uint32_t link, DisplayList* list, int legendDepth)
{
    // A link of 0 ends the chain, so an empty layer or legend simply adds nothing.
    while (link) {
        // Each record is reached once: a link back into the chain would never end.
        if (!m_visited.insert(link).second)
            ThrowOldFileCorrupt();
        const Gen1Record r = Resolve(link);
        Convert(r, list, legendDepth);
        // The next link is the record's first four bytes, and Resolve has already checked that
        // they lie in the segment.
        link = r.U32(0);
    }
}

} // namespace

void ReadGen1LayerObjects(OldMapImport& import, PlotLayer* layer, OldLayerContent& content)
{
    // Constructing the reader also fills content.fontNames, which stays with the caller after the
    // objects are read.
    Gen1ObjectReader reader(import, layer, content.gen1Record, content.fontNames);
    reader.ReadChain(content.gen1Record.U32(FIRST_OBJECT), layer->GetObjectList(), 0);
}
