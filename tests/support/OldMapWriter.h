// Writes map files of the two earlier program generations byte by byte from their record
// layouts, for the tests of their reader: one record builder, the second generation's stream and
// the first generation's blocks with their handle table.
#pragma once
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <string>
#include <vector>

typedef std::vector<unsigned char> OldFileBytes;

// A record of fixed size whose fields are put at their offsets.
struct OldRecordBytes {
    explicit OldRecordBytes(size_t size = 0) : bytes(size, 0) {}
    OldRecordBytes& U8(size_t at, uint8_t v) { return Raw(at, &v, 1); }
    OldRecordBytes& U16(size_t at, uint16_t v) { return Raw(at, &v, 2); }
    OldRecordBytes& I16(size_t at, int16_t v) { return Raw(at, &v, 2); }
    OldRecordBytes& U32(size_t at, uint32_t v) { return Raw(at, &v, 4); }
    OldRecordBytes& I32(size_t at, int32_t v) { return Raw(at, &v, 4); }
    OldRecordBytes& F32(size_t at, float v) { return Raw(at, &v, 4); }
    OldRecordBytes& F64(size_t at, double v) { return Raw(at, &v, 8); }
    OldRecordBytes& Text(size_t at, const std::string& s) { return Raw(at, s.c_str(), s.size() + 1); }
    OldRecordBytes& Raw(size_t at, const void* p, size_t n)
    {
        if (bytes.size() < at + n)
            bytes.resize(at + n, 0);
        memcpy(&bytes[at], p, n);
        return *this;
    }
    std::vector<unsigned char> bytes;
};

inline void AppendBytes(OldFileBytes& out, const std::vector<unsigned char>& b)
{
    out.insert(out.end(), b.begin(), b.end());
}
template <class T> void AppendValue(OldFileBytes& out, T v)
{
    const unsigned char* p = (const unsigned char*)&v;
    out.insert(out.end(), p, p + sizeof v);
}

// The 92-byte header: the version at 80; first generation: entry count at 86, table offset at 88.
inline OldRecordBytes OldHeader(uint16_t version, int16_t handleCount = 0, uint32_t tableOffset = 0)
{
    OldRecordBytes h(92);
    h.U16(80, version).I16(86, handleCount).U32(88, tableOffset);
    return h;
}

// Second-generation attribute records.
inline void PutGen2Line(OldRecordBytes& r, size_t at, uint32_t colour, int16_t style, int16_t width)
{
    r.U32(at, colour).I16(at + 4, style).I16(at + 6, width);
}
inline void PutGen2Fill(OldRecordBytes& r, size_t at, uint32_t fg, uint32_t bg, int16_t mode, int16_t pattern)
{
    r.U32(at, fg).U32(at + 4, bg).I16(at + 8, mode).I16(at + 10, pattern);
}
inline void PutGen2Font(OldRecordBytes& r, size_t at, uint16_t attributes, uint16_t face, float height,
                        uint32_t colour, uint32_t background)
{
    r.U16(at, attributes).U16(at + 2, face).F32(at + 4, height).U32(at + 8, colour).U32(at + 12, background);
}
inline void PutGen2Symbol(OldRecordBytes& r, size_t at, uint16_t font, uint16_t number, float size, uint32_t fill,
                          uint32_t line)
{
    r.U16(at, font).U16(at + 2, number).F32(at + 4, size).U32(at + 8, fill).U32(at + 12, line);
}
// First-generation line: u32 colour at 0, u16 style at 10, u16 width at 12.
inline void PutGen1Line(OldRecordBytes& r, size_t at, uint32_t colour, uint16_t style, uint16_t width)
{
    r.U32(at, colour).U16(at + 10, style).U16(at + 12, width);
}

// Second-generation document record (1822 bytes) of a letter page with its layer links.
inline OldRecordBytes Gen2DocumentRecord(uint32_t firstLayerLink, uint32_t currentLayerLink,
                                         uint32_t graticuleLayerLink = 0)
{
    OldRecordBytes r(1822);
    r.U32(4, firstLayerLink).U32(8, currentLayerLink);
    r.U16(14, 0x10);                                   // show flags: page outline
    r.U16(34, 1).U16(36, 16).U16(38, 4);               // horizontal ruler
    r.U16(48, 1).U16(50, 16).U16(52, 4);               // vertical ruler
    r.I16(58, 0);                                      // page units: inches
    r.I32(92, -4250).I32(96, -5500).I32(100, 4250).I32(104, 5500);   // page rectangle
    r.I16(196, 0);                                     // coordinate display units
    r.U32(948, 1);                                     // map-settings block follows
    PutGen2Line(r, 964, 0x000000, 0, 1);               // default line
    PutGen2Fill(r, 976, 0x00FF00, 0xFFFFFF, 2, -2);    // default fill
    PutGen2Font(r, 992, 0, 0, 14.0f, 0x000000, 0xFFFFFF);   // default font
    PutGen2Symbol(r, 1008, 0xFFFF, 3, 150.0f, 0xFF0000, 0x000000);   // default symbol
    r.U32(1296, graticuleLayerLink);
    return r;
}

// Second-generation map-settings block (420 bytes): limits not established, a world rectangle
// of 0..100 by 0..-100 onto a page reference of -3000..3000.
inline OldRecordBytes Gen2MapSettings()
{
    OldRecordBytes s(420);
    s.U16(0, 0);                                       // limits established: no
    s.I32(2, -3000).I32(6, -3000).I32(10, 3000).I32(14, 3000);   // map extent
    s.F32(18, -3000).F32(22, -3000).F32(26, 3000).F32(30, 3000);   // page reference
    s.F32(34, 0).F32(38, 100).F32(42, 100).F32(46, 0);   // world rectangle
    s.I16(50, 1);                                      // projection kind 1
    s.U16(164, 0);                                     // graticule flags
    for (size_t axis : {182, 300}) {
        s.F32(axis + 2, -180).F32(axis + 6, 180).F32(axis + 10, 30);
        s.U32(axis + 14, 1).U32(axis + 18, 0);
        PutGen2Line(s, axis + 22, 0x808080, 0, 1);
        PutGen2Font(s, axis + 34, 0, 0, 10.0f, 0, 0xFFFFFF);
        s.U8(axis + 50, 0).U8(axis + 51, 2);           // label format: fixed, 2 decimals
    }
    s.U8(418, 1).U8(419, 0);
    return s;
}

// Second-generation layer record (939 bytes).
inline OldRecordBytes Gen2LayerRecord(uint32_t nextLayerLink, const std::string& name, uint16_t oldMapType = 0)
{
    OldRecordBytes r(939);
    r.U32(0, nextLayerLink).U16(6, oldMapType).Text(8, name.substr(0, 19));
    r.U8(28, 1);                                       // layer flags: visible
    r.U16(29, 0x7FFF);                                 // object-type show mask
    r.I32(35, -1000).I32(39, -1000).I32(43, 1000).I32(47, 1000);   // bounds
    return r;
}

// One second-generation layer as the stream holds it.
struct Gen2LayerBytes {
    OldRecordBytes record;
    std::vector<unsigned char> thematic;   // written when the record's field at 51 is set
    std::vector<unsigned char> postData;   // when the field at 187 is set
    std::vector<unsigned char> objects;    // the records before the end byte 0xFF
};

struct Gen2MapFile {
    uint16_t version = 0x2990;
    OldRecordBytes document = Gen2DocumentRecord(1, 1);
    OldRecordBytes settings = Gen2MapSettings();
    // Line styles of 48 bytes, fill patterns of 16, fonts of 36 (each an entry as stored).
    std::vector<OldRecordBytes> lineStyles, fillPatterns, fonts;
    uint16_t lineStyleMagic = 0x744D, fillPatternMagic = 0x7450, fontMagic = 0x7446;
    std::vector<Gen2LayerBytes> layers;

    OldFileBytes Build() const
    {
        OldFileBytes out;
        AppendBytes(out, OldHeader(version).bytes);
        AppendValue<uint16_t>(out, (uint16_t)document.bytes.size());
        AppendBytes(out, document.bytes);
        AppendValue<uint32_t>(out, (uint32_t)settings.bytes.size());
        AppendBytes(out, settings.bytes);
        AppendTable(out, lineStyleMagic, lineStyles, 0);
        AppendTable(out, fillPatternMagic, fillPatterns, 6);
        AppendTable(out, fontMagic, fonts, 6);
        for (const Gen2LayerBytes& l : layers) {
            AppendValue<uint16_t>(out, (uint16_t)l.record.bytes.size());
            AppendBytes(out, l.record.bytes);
            if (l.record.bytes.size() >= 55 && *(const uint32_t*)&l.record.bytes[51]) {
                AppendValue<uint32_t>(out, (uint32_t)l.thematic.size());
                AppendBytes(out, l.thematic);
            }
            if (l.record.bytes.size() >= 191 && *(const uint32_t*)&l.record.bytes[187]) {
                AppendValue<uint32_t>(out, (uint32_t)l.postData.size());
                AppendBytes(out, l.postData);
            }
            AppendBytes(out, l.objects);
            out.push_back(0xFF);
        }
        return out;
    }

    static void AppendTable(OldFileBytes& out, uint16_t magic, const std::vector<OldRecordBytes>& entries,
                            size_t unused)
    {
        AppendValue<uint16_t>(out, magic);
        AppendValue<int16_t>(out, (int16_t)entries.size());
        out.insert(out.end(), unused, 0);
        for (const OldRecordBytes& e : entries)
            AppendBytes(out, e.bytes);
    }
};

// Table entries: a line style (name, base style, dash count, dashes), a fill pattern's eight rows,
// a font's face name and two words.
inline OldRecordBytes Gen2LineStyleEntry(const std::string& name, uint16_t baseStyle, uint16_t dashCount,
                                         const std::vector<uint16_t>& dashes)
{
    OldRecordBytes e(48);
    e.Text(0, name.substr(0, 23)).U16(24, baseStyle).U16(26, dashCount);
    for (size_t i = 0; i < dashes.size() && i < 10; ++i)
        e.U16(28 + 2 * i, dashes[i]);
    return e;
}
inline OldRecordBytes Gen2FillPatternEntry(const unsigned char rows[8])
{
    OldRecordBytes e(16);
    for (int i = 0; i < 8; ++i)
        e.U16(2 * i, rows[i]);
    return e;
}
inline OldRecordBytes Gen2FontEntry(const std::string& face, uint16_t pitchAndFamily, uint16_t style)
{
    OldRecordBytes e(36);
    e.Text(0, face.substr(0, 31)).U16(32, pitchAndFamily).U16(34, style);
    return e;
}

// First-generation document record (515 bytes) of a page w x h with its layer links.
inline OldRecordBytes Gen1DocumentRecord(int16_t pageWidth, int16_t pageHeight, uint16_t firstLayerId,
                                         uint16_t currentLayerId)
{
    OldRecordBytes r(515);
    r.U16(2, 0);                                       // flags
    r.I16(18, 0);                                      // page units: inches
    r.U16(14, 1).U16(22, 16).U16(24, 4);               // horizontal ruler
    r.U16(26, 1).U16(34, 16).U16(36, 4);               // vertical ruler
    r.I16(54, 500).I16(56, 500).I16(58, pageWidth - 500).I16(60, pageHeight - 500);   // map extent
    r.I16(62, pageWidth).I16(64, pageHeight);
    r.I16(66, 500).I16(68, 500).I16(70, pageWidth - 500).I16(72, pageHeight - 500);   // page reference
    r.F32(74, 0).F32(78, 100).F32(82, 100).F32(86, 0);   // world rectangle
    r.I16(90, 1);                                      // projection kind 1
    r.U16(264, 0);                                     // coordinate display units
    r.U16(355, firstLayerId).U16(357, currentLayerId);
    r.U16(363, 0);                                     // graticule flags
    r.F32(365, -180).F32(369, 180).F32(373, 30);
    PutGen1Line(r, 377, 0x808080, 0, 1);
    r.F32(391, -90).F32(395, 90).F32(399, 30);
    PutGen1Line(r, 403, 0x808080, 0, 1);
    return r;
}

// The offsets of the first-generation layer record's fields in the two layouts.
struct Gen1LayerLayout {
    size_t size, mapType, name, flags, showMask, bounds, thematicId, worksheetPath, fontNameCount, fontNameId,
        firstObject, segmentCount, segments, wordCount, words, nextLayerId, postDataId;
};
inline Gen1LayerLayout Gen1LayerLayoutOf(uint16_t version)
{
    if (version == 0x0317)
        return {1185, 2, 4, 24, 27, 33, 41, 43, 177, 179, 243, 251, 253, 1057, 1059, 1079, 1081};
    return {577, 2, 4, 24, 25, 27, 35, 37, 171, 173, 235, 243, 245, 449, 451, 471, 473};
}

inline OldRecordBytes Gen1LayerRecord(uint16_t version, uint16_t nextLayerId, const std::string& name,
                                      uint16_t oldMapType = 0, uint16_t showMask = 0x3FFF)
{
    const Gen1LayerLayout l = Gen1LayerLayoutOf(version);
    OldRecordBytes r(l.size);
    r.U16(l.mapType, oldMapType).Text(l.name, name.substr(0, 19)).U8(l.flags, 1).U16(l.showMask, showMask);
    r.I16(l.bounds, 100).I16(l.bounds + 2, 100).I16(l.bounds + 4, 900).I16(l.bounds + 6, 900);
    r.U16(l.nextLayerId, nextLayerId);
    return r;
}

// First-generation blocks; the table of 12-byte entries {kind, id, offset, size} is written after
// them. The first block is the document record.
struct Gen1MapFile {
    struct Block {
        uint16_t kind, id;
        std::vector<unsigned char> bytes;
    };
    uint16_t version = 0x1027;
    std::vector<Block> blocks;

    void Add(uint16_t kind, uint16_t id, const OldRecordBytes& r) { blocks.push_back({kind, id, r.bytes}); }

    OldFileBytes Build() const
    {
        OldFileBytes out(92, 0);
        std::vector<uint32_t> offsets;
        for (const Block& b : blocks) {
            offsets.push_back((uint32_t)out.size());
            AppendBytes(out, b.bytes);
        }
        const uint32_t table = (uint32_t)out.size();
        for (size_t i = 0; i < blocks.size(); ++i) {
            AppendValue<uint16_t>(out, blocks[i].kind);
            AppendValue<uint16_t>(out, blocks[i].id);
            AppendValue<uint32_t>(out, offsets[i]);
            AppendValue<uint32_t>(out, (uint32_t)blocks[i].bytes.size());
        }
        OldRecordBytes header = OldHeader(version, (int16_t)blocks.size(), table);
        memcpy(out.data(), header.bytes.data(), 92);
        return out;
    }
};

// A second-generation map whose layers link 1 -> 2 -> ... -> n -> 1.
inline Gen2MapFile Gen2Chain(int n, uint32_t currentLink = 1)
{
    Gen2MapFile map;
    map.document = Gen2DocumentRecord(1, currentLink);
    for (int i = 1; i <= n; ++i)
        map.layers.push_back({Gen2LayerRecord(i == n ? 1 : i + 1, "Layer " + std::to_string(i)), {}, {}, {}});
    return map;
}

// A first-generation map whose layer records (ids 10, 11, ...) link in a ring.
inline Gen1MapFile Gen1Chain(uint16_t version, int n, uint16_t pageWidth = 8500, uint16_t pageHeight = 11000)
{
    Gen1MapFile map;
    map.version = version;
    map.Add(0, 1, Gen1DocumentRecord(pageWidth, pageHeight, 10, 10));
    for (int i = 0; i < n; ++i)
        map.Add(0, (uint16_t)(10 + i),
                Gen1LayerRecord(version, (uint16_t)(i == n - 1 ? 10 : 11 + i), "Old " + std::to_string(i + 1)));
    return map;
}

// Second-generation object records: each call gives the type byte, the record and what follows
// it in the stream (vertices, part sizes, text, image bytes, a legend's objects and its end byte).
// A set transform field announces a transform record (Gen2Transform), written after the
// object's nested labels (Gen2Label: a text record without its type byte).
typedef std::vector<std::pair<float, float>> OldVertices;

inline OldFileBytes Gen2Object(uint8_t code, const OldRecordBytes& record)
{
    OldFileBytes out(1, code);
    AppendBytes(out, record.bytes);
    return out;
}
inline void AppendFloatVertices(OldFileBytes& out, const OldVertices& v)
{
    for (const auto& p : v) {
        AppendValue<float>(out, p.first);
        AppendValue<float>(out, p.second);
    }
}
inline OldFileBytes Gen2Area(const OldVertices& v, const std::vector<uint32_t>& parts = {}, uint32_t pid = 0,
                             uint32_t sid = 0, bool transform = false)
{
    OldRecordBytes r(103);
    r.U8(8, 1).U32(29, transform).U32(45, pid).U32(49, sid);
    PutGen2Line(r, 61, 0x0000FF, 0, 2);
    PutGen2Fill(r, 73, 0x00FF00, 0xFFFFFF, 2, -2);
    r.U32(89, (uint32_t)v.size()).U16(97, (uint16_t)(parts.empty() ? 1 : parts.size())).U32(99, !parts.empty());
    OldFileBytes out = Gen2Object(1, r);
    AppendFloatVertices(out, v);
    for (uint32_t n : parts)
        AppendValue<uint32_t>(out, n);
    return out;
}
inline OldFileBytes Gen2Curve(const OldVertices& v, uint32_t pid = 0, uint32_t sid = 0, bool transform = false,
                              uint8_t startArrow = 0, uint8_t endArrow = 0)
{
    OldRecordBytes r(83);
    r.U8(8, 2).U32(29, transform).U32(33, pid).U32(37, sid);
    PutGen2Line(r, 57, 0xFF0000, 0, 3);
    r.U8(69, startArrow).U8(70, endArrow).F32(71, 2.5f).U32(75, (uint32_t)v.size());
    OldFileBytes out = Gen2Object(2, r);
    AppendFloatVertices(out, v);
    return out;
}
inline OldFileBytes Gen2Point(float x, float y, uint32_t pid = 0, uint32_t sid = 0, uint8_t flags = 0,
                              float unitsPerInch = 1000.0f, bool transform = false)
{
    OldRecordBytes r(78);
    r.U8(8, 3).U32(29, transform);
    PutGen2Symbol(r, 33, 0xFFFF, 12, 120.0f, 0x00FF00, 0x000000);
    r.F32(49, x).F32(53, y).U32(57, pid).U32(61, sid).F32(73, unitsPerInch).U8(77, flags);
    return Gen2Object(3, r);
}
// The text record and its string; code 4 a text, 11 a PID and 12 a SID label.
inline OldFileBytes Gen2TextRecord(uint8_t code, float x, float y, const std::string& text, float height = 10.0f,
                                   uint16_t flags = 0, bool transform = false)
{
    OldRecordBytes r(87);
    r.U8(8, code).U32(29, transform).U16(33, flags).F32(35, x).F32(39, y);
    PutGen2Font(r, 47, 0, 0, height, 0x000000, 0xFFFFFF);
    OldFileBytes out = r.bytes;
    AppendValue<uint16_t>(out, (uint16_t)text.size());
    out.insert(out.end(), text.begin(), text.end());
    return out;
}
inline OldFileBytes Gen2Text(float x, float y, const std::string& text, float height = 10.0f, uint16_t flags = 0,
                             bool transform = false)
{
    OldFileBytes out(1, 4);
    AppendBytes(out, Gen2TextRecord(4, x, y, text, height, flags, transform));
    return out;
}
inline OldFileBytes Gen2Label(uint8_t code, float x, float y, const std::string& text)
{
    return Gen2TextRecord(code, x, y, text);
}
// Version 0x2991: a label on its own after its old address.
inline OldFileBytes Gen2LinkedLabel(uint8_t code, uint32_t address, float x, float y, const std::string& text)
{
    OldFileBytes out(1, code);
    AppendValue<uint32_t>(out, address);
    AppendBytes(out, Gen2TextRecord(code, x, y, text));
    return out;
}
inline OldFileBytes Gen2Solid(uint8_t code, float left, float top, float right, float bottom, bool transform = false)
{
    OldRecordBytes r(85);
    r.U8(8, code).U32(29, transform);
    PutGen2Line(r, 33, 0x000000, 0, 1);
    PutGen2Fill(r, 45, 0xFFFF00, 0xFFFFFF, 2, -2);
    r.F32(61, left).F32(65, top).F32(69, right).F32(73, bottom);
    return Gen2Object(code, r);
}
inline OldFileBytes Gen2Legend(int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t word,
                               const OldFileBytes& children, bool transform = false)
{
    OldRecordBytes r(108);
    r.U8(8, 10).I32(9, left).I32(13, top).I32(17, right).I32(21, bottom).U32(29, transform).U8(33, word);
    r.U8(34, 0).U8(35, 3);   // number format: fixed, 3 decimals
    OldFileBytes out = Gen2Object(10, r);
    AppendBytes(out, children);
    out.push_back(0xFF);
    return out;
}
inline OldFileBytes Gen2Bitmap(float left, float top, float right, float bottom, const OldFileBytes& dib,
                               uint16_t word = 1)
{
    OldRecordBytes r(55);
    r.U8(8, 13).U16(33, word).F32(39, left).F32(43, top).F32(47, right).F32(51, bottom);
    OldFileBytes out = Gen2Object(13, r);
    AppendValue<uint32_t>(out, (uint32_t)dib.size());
    AppendBytes(out, dib);
    return out;
}
inline OldFileBytes Gen2Metafile(float left, float top, float right, float bottom, const OldFileBytes& bits)
{
    OldRecordBytes r(53);
    r.U8(8, 14).F32(37, left).F32(41, top).F32(45, right).F32(49, bottom);
    OldFileBytes out = Gen2Object(14, r);
    AppendValue<uint32_t>(out, (uint32_t)bits.size());
    AppendBytes(out, bits);
    return out;
}
inline OldFileBytes Gen2ScaleBar(float x, float y, int16_t cycles, int16_t unit, const std::string& text,
                                 double spacing = 10.0, double scale = 0.01)
{
    OldRecordBytes r(225);
    r.U8(8, 15).I32(9, -100).I32(13, -50).I32(17, 100).I32(21, 50);
    r.U16(33, 0x11).I16(35, cycles).F32(37, x).F32(41, y);
    PutGen2Line(r, 45, 0x000000, 0, 1);
    PutGen2Font(r, 57, 0, 0, 8.0f, 0x000000, 0xFFFFFF);
    r.U8(73, 0).U8(74, 1).I16(141, 0);
    r.F32(143, -100).F32(147, -50).F32(151, 100).F32(155, 50);
    r.F64(159, spacing).I16(167, unit).F64(169, scale).Text(177, text.substr(0, 39)).F64(217, 45.0);
    return Gen2Object(15, r);
}
inline OldFileBytes Gen2Transform(float m11, float m12, float m21, float m22, float dx, float dy)
{
    OldFileBytes out;
    for (float f : {m11, m12, m21, m22, dx, dy})
        AppendValue<float>(out, f);
    return out;
}
inline OldFileBytes Concat(std::initializer_list<OldFileBytes> parts)
{
    OldFileBytes out;
    for (const OldFileBytes& p : parts)
        AppendBytes(out, p);
    return out;
}

// A packed 24-bit DIB of w x h pixels of one colour.
inline OldFileBytes TinyDib(int32_t w, int32_t h, uint8_t blue = 0x40, uint8_t green = 0x80, uint8_t red = 0xC0)
{
    const uint32_t row = ((uint32_t)w * 24 + 31) / 32 * 4;
    OldRecordBytes d(40);
    d.U32(0, 40).I32(4, w).I32(8, h).U16(12, 1).U16(14, 24).U32(16, 0).U32(20, row * h);
    OldFileBytes out = d.bytes;
    for (int32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < row; ++x)
            out.push_back(x % 3 == 0 ? blue : x % 3 == 1 ? green : red);
    return out;
}
// A Windows metafile in memory form: header, one rectangle record, the end record.
inline OldFileBytes TinyMetafile()
{
    OldFileBytes out;
    const uint16_t rect[] = {7, 0, 0x041B, 40, 60, 10, 20};   // size 7 words, META_RECTANGLE, b r t l
    const uint16_t end[] = {3, 0, 0};
    const uint32_t words = 9 + 7 + 3;
    AppendValue<uint16_t>(out, 1);
    AppendValue<uint16_t>(out, 9);
    AppendValue<uint16_t>(out, 0x300);
    AppendValue<uint32_t>(out, words);
    AppendValue<uint16_t>(out, 0);
    AppendValue<uint32_t>(out, 7);
    AppendValue<uint16_t>(out, 0);
    for (uint16_t w : rect)
        AppendValue<uint16_t>(out, w);
    for (uint16_t w : end)
        AppendValue<uint16_t>(out, w);
    return out;
}

// First-generation object records, each the common head (next link at 0, type at 8, bounds at
// 9, angle at 17) and its type's fields. A segment places records and hands out their
// segment:offset links; links between records are patched in once both are placed.
struct Gen1Segment {
    explicit Gen1Segment(uint16_t index = 0) : index(index), bytes(4) {}   // offset 0 of segment 0 is no link
    uint32_t Add(const OldRecordBytes& r)
    {
        const uint32_t link = (uint32_t)index << 16 | (uint32_t)bytes.bytes.size();
        bytes.Raw(bytes.bytes.size(), r.bytes.data(), r.bytes.size());
        return link;
    }
    void Patch(uint32_t link, size_t field, uint32_t value) { bytes.U32((link & 0xFFFF) + field, value); }
    // Each record's next link names the following one, the last 0.
    void Chain(const std::vector<uint32_t>& links)
    {
        for (size_t i = 0; i < links.size(); ++i)
            Patch(links[i], 0, i + 1 < links.size() ? links[i + 1] : 0);
    }
    uint16_t index;
    OldRecordBytes bytes;
};

typedef std::vector<std::pair<int16_t, int16_t>> OldShortVertices;

inline OldRecordBytes Gen1Head(size_t size, uint8_t code, int16_t left, int16_t top, int16_t right, int16_t bottom,
                               int16_t angle = 0)
{
    OldRecordBytes r(size);
    r.U8(8, code).I16(9, left).I16(11, top).I16(13, right).I16(15, bottom).I16(17, angle);
    return r;
}
// A first-generation fill: colours A and B, mode and pattern code.
inline void PutGen1Fill(OldRecordBytes& r, size_t at, uint32_t a, uint32_t b, uint16_t mode, int16_t code)
{
    r.U32(at, a).U32(at + 4, b).U16(at + 8, mode).I16(at + 10, code);
}
inline OldRecordBytes Gen1Area(const OldShortVertices& v, int16_t parts = 1, int16_t fillCode = 0,
                               uint32_t pidLink = 0, uint32_t sidLink = 0)
{
    OldRecordBytes r = Gen1Head(69 + 4 * v.size(), 1, 0, 0, 100, 100);
    r.I16(27, (int16_t)v.size()).I16(29, (int16_t)(parts - 1)).U32(31, pidLink).U32(35, sidLink);
    PutGen1Line(r, 43, 0x0000FF, 0, 1);
    PutGen1Fill(r, 57, 0x00FF00, 0x0000FF, 2, fillCode);
    for (size_t i = 0; i < v.size(); ++i)
        r.I16(69 + 4 * i, v[i].first).I16(71 + 4 * i, v[i].second);
    return r;
}
inline OldRecordBytes Gen1Curve(uint16_t version, const OldShortVertices& v, uint32_t pidLink = 0,
                                uint32_t sidLink = 0)
{
    const bool v0317 = version == 0x0317;
    const size_t count = v0317 ? 33 : 21, line = v0317 ? 35 : 23, first = v0317 ? 49 : 37;
    OldRecordBytes r = Gen1Head(first + 4 * v.size(), 2, 0, 0, 100, 100);
    if (v0317)
        r.U32(21, pidLink).U32(25, sidLink);
    r.I16(count, (int16_t)v.size());
    PutGen1Line(r, line, 0xFF0000, 0, 2);
    for (size_t i = 0; i < v.size(); ++i)
        r.I16(first + 4 * i, v[i].first).I16(first + 2 + 4 * i, v[i].second);
    return r;
}
inline OldRecordBytes Gen1Point(int16_t x, int16_t y, uint8_t symbolCode, int16_t size = 100, uint32_t pidLink = 0,
                                uint32_t sidLink = 0)
{
    OldRecordBytes r = Gen1Head(64, 3, x, y, x, y);
    r.U8(21, symbolCode).U32(22, 0x000080).U32(40, 0x008000).I16(48, size).I16(52, x).I16(54, y);
    r.U32(56, pidLink).U32(60, sidLink);
    return r;
}
// code 4 a text, 11 and 12 labels (owner link at 32); height in twentieths of a point.
inline OldRecordBytes Gen1Text(uint8_t code, int16_t left, int16_t top, int16_t right, const std::string& text,
                               uint16_t flags = 0, int16_t height = 240, int16_t angle = 0, int16_t anchorX = 0,
                               int16_t anchorY = 0, uint32_t ownerLink = 0, uint8_t fontName = 0xFF)
{
    OldRecordBytes r = Gen1Head(48, code, left, top, right, (int16_t)(top + 20), angle);
    r.U16(21, flags).U8(23, fontName).I16(24, height).I16(28, anchorX).I16(30, anchorY).U32(32, ownerLink);
    r.U32(36, 0x000000).U32(40, 0xFFFFFF).I16(44, 1);
    r.Text(48, text);
    return r;
}
inline OldRecordBytes Gen1Solid(uint8_t code, int16_t left, int16_t top, int16_t right, int16_t bottom,
                                int16_t angle = 0, int16_t fillCode = 0)
{
    OldRecordBytes r = Gen1Head(47, code, left, top, right, bottom, angle);
    PutGen1Line(r, 21, 0x000000, 0, 1);
    PutGen1Fill(r, 35, 0xFFFF00, 0xFFFFFF, 2, fillCode);
    return r;
}
inline OldRecordBytes Gen1Legend(int16_t left, int16_t top, int16_t right, int16_t bottom, uint8_t word,
                                 uint16_t format, uint32_t firstChild)
{
    OldRecordBytes r = Gen1Head(30, 10, left, top, right, bottom);
    r.U8(21, word).U16(22, format).U32(26, firstChild);
    return r;
}
// code 13 a bitmap, 14 a metafile, in the movable block of that handle id.
inline OldRecordBytes Gen1Picture(uint8_t code, int16_t left, int16_t top, int16_t right, int16_t bottom,
                                  uint16_t blockId)
{
    OldRecordBytes r = Gen1Head(31, code, left, top, right, bottom);
    r.U16(29, blockId);
    return r;
}
// An old bitmap block: the 14-byte header and rows of w x h pixels of that depth, each row
// padded to 16 bits and filled with the byte.
inline OldRecordBytes Gen1BitmapBlock(int16_t w, int16_t h, uint8_t bitsPerPixel, uint8_t fill = 0xAA)
{
    const int16_t row = (int16_t)((w * bitsPerPixel + 15) / 16 * 2);
    OldRecordBytes b(14);
    b.I16(0, 0).I16(2, w).I16(4, h).I16(6, row).U8(8, 1).U8(9, bitsPerPixel);
    b.bytes.resize(14 + (size_t)row * h, fill);
    return b;
}

// The layer record of block layerBlock names the segments (stored as movable blocks from
// firstId on) and its first object.
inline void SetGen1LayerObjects(Gen1MapFile& map, size_t layerBlock, uint32_t firstLink,
                                const std::vector<Gen1Segment>& segments, uint16_t firstId = 200)
{
    const Gen1LayerLayout l = Gen1LayerLayoutOf(map.version);
    OldRecordBytes r;
    r.bytes = map.blocks[layerBlock].bytes;
    r.U32(l.firstObject, firstLink).I16(l.segmentCount, (int16_t)segments.size());
    for (size_t i = 0; i < segments.size() && i < 20; ++i)
        r.U16(l.segments + 10 * i, (uint16_t)(firstId + i));
    map.blocks[layerBlock].bytes = r.bytes;
    for (size_t i = 0; i < segments.size(); ++i)
        map.Add(1, (uint16_t)(firstId + i), segments[i].bytes);
}
// The layer's font-name table: entries of a byte and a 32-byte face name.
inline void SetGen1FontNames(Gen1MapFile& map, size_t layerBlock, const std::vector<std::string>& names,
                             uint16_t id = 190)
{
    OldRecordBytes table(33 * names.size());
    for (size_t i = 0; i < names.size(); ++i)
        table.Text(33 * i + 1, names[i].substr(0, 31));
    const Gen1LayerLayout l = Gen1LayerLayoutOf(map.version);
    OldRecordBytes r;
    r.bytes = map.blocks[layerBlock].bytes;
    r.U16(l.fontNameCount, (uint16_t)names.size()).U16(l.fontNameId, id);
    map.blocks[layerBlock].bytes = r.bytes;
    map.Add(1, id, table);
}
// A movable block named by the layer record's field at (thematicId or postDataId of the layout).
inline void SetGen1LayerBlock(Gen1MapFile& map, size_t layerBlock, size_t field, uint16_t id,
                              const OldRecordBytes& block)
{
    OldRecordBytes r;
    r.bytes = map.blocks[layerBlock].bytes;
    r.U16(field, id);
    map.blocks[layerBlock].bytes = r.bytes;
    map.Add(1, id, block);
}

// Thematic parameter blocks of both generations, one call per map kind; second-generation ones
// go into Gen2LayerBytes::thematic with the record's field at 51 set, first-generation ones into
// a movable block named by the layer record (SetGen1LayerBlock).
inline OldRecordBytes Gen2HatchBlock(uint32_t column, uint16_t rangeType, uint32_t c1, uint32_t c2)
{
    OldRecordBytes b(47 + 39 * (c1 + c2));
    b.U8(0, 0x05).U32(1, column).U16(5, rangeType).U32(7, c1).U32(11, c2);
    PutGen2Fill(b, 15, 0xFFFFFF, 0, 2, -2);
    PutGen2Fill(b, 31, 0x0000FF, 0, 2, -2);
    for (uint32_t i = 0; i < c1 + c2; ++i) {
        const size_t e = 47 + 39 * i;
        b.U8(e, i >= c1).F64(e + 1, 10.0 * i).F64(e + 9, 10.0 * i + 10).F32(e + 17, 12.5f).U16(e + 21, (uint16_t)i);
        PutGen2Fill(b, e + 23, 0x010101 * i, 0, 2, (int16_t)(-1 - (int)i));
    }
    return b;
}
inline OldRecordBytes Gen1HatchBlock(int16_t column, uint16_t code, int16_t c1, int16_t c2)
{
    OldRecordBytes b(9 + 27 * (c1 + c2));
    b.U8(0, 0x03).I16(1, column).U16(3, code).I16(5, c1).I16(7, c2);
    for (int i = 0; i < c1 + c2; ++i) {
        const size_t e = 9 + 27 * i;
        b.U8(e, i >= c1).F32(e + 1, 5.0f * i).F32(e + 5, 5.0f * i + 5).F32(e + 9, 20.0f).U16(e + 13, (uint16_t)i);
        PutGen1Fill(b, e + 15, 0x000010 * (i + 1), 0xFFFFFF, 2, 3);
    }
    return b;
}
inline OldRecordBytes Gen2DensityBlock(uint32_t column, uint32_t radius, uint32_t maxDots, double value)
{
    OldRecordBytes b(49);
    b.U8(0, 4);
    PutGen2Fill(b, 1, 0x00FFFF, 0, 2, -2);
    PutGen2Line(b, 17, 0x0000FF, 0, 1);
    b.U32(29, column).U32(33, radius).U32(37, maxDots).F64(41, value);
    return b;
}
inline OldRecordBytes Gen1DensityBlock(int16_t column, int16_t radius, double value)
{
    OldRecordBytes b(38);
    PutGen1Fill(b, 0, 0x00FFFF, 0xFFFFFF, 2, 0);
    PutGen1Line(b, 12, 0x0000FF, 0, 1);
    b.I16(26, column).I16(28, radius).F64(30, value);
    return b;
}
inline OldRecordBytes Gen2PieBlock(uint32_t n)
{
    OldRecordBytes b(71 + 20 * n);
    b.U8(0, 6).U32(1, n).U32(5, 100).U32(9, 900).F64(13, 1.5).F64(21, 99.5).U16(29, 5).I32(31, 40).I32(35, 60);
    PutGen2Line(b, 39, 0x000000, 0, 1);
    for (uint32_t i = 0; i < n; ++i) {
        b.U32(71 + 20 * i, 3 + i);
        PutGen2Fill(b, 75 + 20 * i, 0x0000FF << (8 * (i % 3)), 0, 2, -2);
    }
    return b;
}
inline OldRecordBytes Gen1PieBlock(int16_t n)
{
    OldRecordBytes b(62 + 14 * n);
    b.I16(0, n).I16(2, 100).I16(4, 900).F64(6, 1.5).F64(14, 99.5).I16(22, 5).I16(24, 40).I16(26, 60);
    PutGen1Line(b, 28, 0x000000, 0, 1);
    for (int i = 0; i < n; ++i) {
        b.I16(62 + 14 * i, (int16_t)(3 + i));
        PutGen1Fill(b, 64 + 14 * i, 0x0000FF, 0xFFFFFF, 2, 0);
    }
    return b;
}
inline OldRecordBytes Gen2BarBlock(uint32_t n)
{
    OldRecordBytes b(63 + 48 * n);
    b.U8(0, 7).U32(1, n).F64(5, 2.0).F64(13, 4.0).U16(21, 3).I32(23, 10).I32(27, 20);
    PutGen2Line(b, 31, 0x000000, 0, 1);
    for (uint32_t i = 0; i < n; ++i) {
        const size_t e = 63 + 48 * i;
        b.I32(e, 3 + i).I32(e + 4, 50).I32(e + 8, 0).I32(e + 12, 500).F64(e + 16, 0.0).F64(e + 24, 100.0);
        PutGen2Fill(b, e + 32, 0xFF0000, 0, 2, -2);
    }
    return b;
}
inline OldRecordBytes Gen1BarBlock(int16_t n)
{
    OldRecordBytes b(42 + 36 * n);
    b.I16(0, n).I16(2, 3).I16(4, 10).I16(6, 20);
    PutGen1Line(b, 8, 0x000000, 0, 1);
    for (int i = 0; i < n; ++i) {
        const size_t e = 42 + 36 * i;
        b.I16(e, (int16_t)(3 + i)).I16(e + 2, 50).I16(e + 4, -1).I16(e + 6, 500).F64(e + 8, 0.0).F64(e + 16, 100.0);
        PutGen1Fill(b, e + 24, 0xFF0000, 0xFFFFFF, 2, 0);
    }
    return b;
}
inline OldRecordBytes Gen2SymbolBlock(uint32_t column)
{
    OldRecordBytes b(61);
    b.U32(0, column).U8(4, 1).I32(5, 50).I32(9, 400).I32(13, 25).I32(17, 75).I32(21, 30).I32(25, 40);
    PutGen2Symbol(b, 29, 0xFFFF, 9, 100.0f, 0x00FF00, 0x000000);
    b.F64(45, 1.0).F64(53, 2.0);
    return b;
}
inline OldRecordBytes Gen1SymbolBlock(int16_t column, uint8_t symbolCode)
{
    OldRecordBytes b(62);
    b.I16(0, column).U8(2, 1).U8(3, symbolCode).I16(4, 50).I16(6, 400).I16(12, 25).I16(14, 75).I16(16, 30);
    b.I16(18, 40).U32(20, 0x000080).U32(38, 0x008000).F64(46, 1.0).F64(54, 2.0);
    return b;
}
// Three u32 whose halves are the words at 2 to 10, the fifth word the last.
inline OldRecordBytes Gen2PrismBlock(const int16_t words[5], uint8_t flags, uint32_t column)
{
    OldRecordBytes b(17);
    for (int i = 0; i < 5; ++i)
        b.I16(2 + 2 * i, words[i]);
    b.U8(12, flags).U32(13, column);
    return b;
}
inline OldRecordBytes Gen1PrismBlock(const int16_t words[5], int16_t column)
{
    OldRecordBytes b(14);
    for (int i = 0; i < 5; ++i)
        b.I16(2 + 2 * i, words[i]);
    b.I16(12, column);
    return b;
}
// The 76 pin-map bytes of a second-generation layer record (at 203).
inline void PutGen2PinParameters(OldRecordBytes& layer, uint16_t flags, uint32_t labelColumn)
{
    const size_t p = 203;
    layer.U16(p, flags).U32(p + 6, labelColumn).U32(p + 10, 7).U32(p + 14, 8).U16(p + 18, 2);
    layer.U32(p + 20, 15).U32(p + 24, 25);
    PutGen2Font(layer, p + 28, 0, 0, 9.0f, 0x0000FF, 0xFFFFFF);
    PutGen2Symbol(layer, p + 44, 0xFFFF, 4, 80.0f, 0xFF00FF, 0x000000);
}
// Posted-data blocks: second generation u32 count and 177-byte entries, first generation i16
// count and 66-byte entries.
inline OldRecordBytes Gen2PostDataBlock(uint32_t count)
{
    OldRecordBytes b(4 + 177 * count);
    b.U32(0, count);
    for (uint32_t i = 0; i < count; ++i) {
        const size_t e = 4 + 177 * i;
        b.U16(e, 0).U32(e + 2, 2 + i).U16(e + 6, 1).U16(e + 8, 3).U16(e + 10, 4).U16(e + 12, 5);
        b.I32(e + 14, 11).I32(e + 18, 22);
        PutGen2Font(b, e + 69, 0, 0, 10.0f, 0x0000FF, 0xFFFFFF);
        b.U8(e + 109, 0).U8(e + 110, 3);
    }
    return b;
}
inline OldRecordBytes Gen1PostDataBlock(int16_t count, int16_t kind, int16_t height, uint16_t textFlags = 0)
{
    OldRecordBytes b(2 + 66 * count);
    b.I16(0, count);
    for (int i = 0; i < count; ++i) {
        const size_t e = 2 + 66 * i;
        b.U16(e, 0).I16(e + 2, (int16_t)(-1 - i)).I16(e + 4, kind).U16(e + 6, 3).U16(e + 8, 4).U16(e + 10, 5);
        b.I16(e + 12, 11).I16(e + 14, 22).U16(e + 37, textFlags).U8(e + 39, 0xFF).I16(e + 40, height);
        b.U32(e + 52, 0x0000FF).U32(e + 56, 0xFFFFFF).I16(e + 60, 2);
    }
    return b;
}
