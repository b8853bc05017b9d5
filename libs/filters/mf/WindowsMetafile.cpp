// Rebuilding Windows metafiles from their checked records.
#include "WindowsMetafile.h"

#include "libs/bytes/ByteReader.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

const size_t kHeaderWords = 9;
const size_t kRecordWords = 3;      // size (2 words) and function
const size_t kFontWords = 25;       // LOGFONT16 with its 32-character face
const uint32_t kMaxObjects = 65535;

// Functions of the records kept, with the parameter words they need at least.
struct Kept
{
    uint16_t function;
    uint16_t words;
};

const Kept kFixed[] = {
    {0x001E, 0},   // SaveDC
    {0x0102, 1},   // SetBkMode
    {0x0103, 1},   // SetMapMode
    {0x0106, 1},   // SetPolyFillMode
    {0x0127, 1},   // RestoreDC
    {0x012D, 1},   // SelectObject
    {0x012E, 1},   // SetTextAlign
    {0x01F0, 1},   // DeleteObject
    {0x0201, 2},   // SetBkColor
    {0x0209, 2},   // SetTextColor
    {0x020B, 2},   // SetWindowOrg
    {0x020C, 2},   // SetWindowExt
    {0x020D, 2},   // SetViewportOrg
    {0x020E, 2},   // SetViewportExt
    {0x020F, 2},   // OffsetWindowOrg
    {0x0211, 2},   // OffsetViewportOrg
    {0x0213, 2},   // LineTo
    {0x0214, 2},   // MoveTo
    {0x0410, 4},   // ScaleWindowExt
    {0x0412, 4},   // ScaleViewportExt
    {0x0418, 4},   // Ellipse
    {0x041B, 4},   // Rectangle
    {0x061C, 6},   // RoundRect
    {0x0817, 8},   // Arc
    {0x081A, 8},   // Pie
    {0x0830, 8},   // Chord
    {0x02FA, 5},   // CreatePenIndirect
    {0x02FC, 4},   // CreateBrushIndirect
};

enum : uint16_t {
    META_EOF = 0x0000,
    META_POLYGON = 0x0324,
    META_POLYLINE = 0x0325,
    META_POLYPOLYGON = 0x0538,
    META_TEXTOUT = 0x0521,
    META_EXTTEXTOUT = 0x0A32,
    META_CREATEFONTINDIRECT = 0x02FB,
    META_CREATEBRUSHINDIRECT = 0x02FC,
    META_SELECTOBJECT = 0x012D,
    META_DELETEOBJECT = 0x01F0,
};

// Records that create an object other than a pen, brush or font.
bool CreatesOtherObject(uint16_t function)
{
    return function == 0x00F7 || function == 0x01F9 || function == 0x06FF || function == 0x0142;
}

bool CreatesObject(uint16_t function)
{
    return function == 0x02FA || function == META_CREATEBRUSHINDIRECT || function == META_CREATEFONTINDIRECT ||
           CreatesOtherObject(function);
}

// The parameter words of the record fit the counts they hold.
bool CountsFit(uint16_t function, const uint16_t* p, size_t words)
{
    switch (function) {
    case META_POLYGON:
    case META_POLYLINE:
        return words >= 1 && 1 + 2 * (size_t)p[0] <= words;
    case META_POLYPOLYGON: {
        if (words < 1 || 1 + (size_t)p[0] > words)
            return false;
        size_t points = 0;
        for (size_t i = 0; i < p[0]; ++i)
            points += p[1 + i];
        return 1 + p[0] + 2 * points <= words;
    }
    case META_TEXTOUT:
        return words >= 1 && 1 + ((size_t)p[0] + 1) / 2 + 2 <= words;
    case META_EXTTEXTOUT: {
        if (words < 4)
            return false;
        const size_t rect = (p[3] & (0x0002 | 0x0004)) ? 4 : 0;   // ETO_OPAQUE, ETO_CLIPPED
        return 4 + rect + ((size_t)p[2] + 1) / 2 <= words;
    }
    default:
        for (const Kept& k : kFixed)
            if (k.function == function)
                return words >= k.words;
        return false;
    }
}

void Append(std::vector<uint16_t>& out, uint16_t function, const uint16_t* p, size_t words)
{
    const uint32_t size = (uint32_t)(kRecordWords + words);
    out.push_back((uint16_t)(size & 0xFFFF));
    out.push_back((uint16_t)(size >> 16));
    out.push_back(function);
    out.insert(out.end(), p, p + words);
}

} // namespace

bool RebuildWindowsMetafile(const uint8_t* bytes, size_t size, std::vector<uint8_t>& out)
{
    CByteReader r(bytes, size);
    uint16_t header[kHeaderWords];
    for (uint16_t& w : header)
        if (!r.U16(w))
            return false;
    if ((header[0] != 1 && header[0] != 2) || header[1] != kHeaderWords)
        return false;
    // The records kept, as function and parameters, then the objects they create.
    std::vector<std::pair<uint16_t, std::vector<uint16_t>>> kept;
    uint32_t objects = 0;
    for (;;) {
        uint32_t recordWords;
        uint16_t function;
        if (!r.U32(recordWords) || !r.U16(function) || recordWords < kRecordWords ||
            (uint64_t)(recordWords - kRecordWords) * 2 > r.Remaining())
            return false;
        const size_t words = recordWords - kRecordWords;
        std::vector<uint16_t> params(std::max(words, kFontWords), 0);
        if (!r.Bytes(params.data(), words * 2))
            return false;
        if (function == META_EOF)
            break;
        if (CreatesObject(function)) {
            if (++objects > kMaxObjects)
                return false;
            if (function == META_CREATEFONTINDIRECT) {
                // The whole LOGFONT16, its face cut and terminated.
                if (words < 9)
                    return false;
                params.resize(kFontWords);
                params[kFontWords - 1] &= 0x00FF;
            } else if (CreatesOtherObject(function) || !CountsFit(function, params.data(), words)) {
                function = META_CREATEBRUSHINDIRECT;
                params = {1, 0, 0, 0};   // BS_NULL
            } else {
                params.resize(words);
            }
            kept.emplace_back(function, std::move(params));
        } else if (CountsFit(function, params.data(), words)) {
            params.resize(words);
            kept.emplace_back(function, std::move(params));
        }
    }
    // Objects are selected and deleted by their index in a table of one entry per creation.
    const uint32_t table = std::max<uint32_t>(objects, 1);
    std::vector<uint16_t> records;
    uint32_t largest = kRecordWords;
    for (const auto& record : kept) {
        if ((record.first == META_SELECTOBJECT || record.first == META_DELETEOBJECT) && record.second[0] >= table)
            continue;
        Append(records, record.first, record.second.data(), record.second.size());
        largest = std::max(largest, (uint32_t)(kRecordWords + record.second.size()));
    }
    Append(records, META_EOF, NULL, 0);
    const uint32_t total = (uint32_t)(kHeaderWords + records.size());
    header[3] = (uint16_t)(total & 0xFFFF);
    header[4] = (uint16_t)(total >> 16);
    header[5] = (uint16_t)table;
    header[6] = (uint16_t)(largest & 0xFFFF);
    header[7] = (uint16_t)(largest >> 16);
    header[8] = 0;
    out.resize((size_t)total * 2);
    memcpy(out.data(), header, sizeof header);
    memcpy(out.data() + sizeof header, records.data(), records.size() * 2);
    return true;
}
