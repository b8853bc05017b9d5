// Writes map files of the two earlier program generations byte by byte from their record
// layouts, for the tests of their reader: one record builder, the second generation's stream and
// the first generation's blocks with their handle table.
#pragma once
#include <cstdint>
#include <cstring>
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
