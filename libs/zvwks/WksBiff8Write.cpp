// Workbooks (format 5) written as one BIFF8 sheet inside a compound file: globals (fonts, cell
// styles, the sheet's name), then the sheet's dimensions, column widths, NUMBER and LABEL cells.
// Option FileFormat: BIFF8 (the default); BIFF5 is refused.
#include "WksFiles.h"

#include <cstring>

namespace {

// Builds the whole workbook in memory and saves it only once it is complete, so a refused option,
// an oversized range or a failed text leaves before the save is reached. WksWriteBiff8 checks the
// request, WorkbookStream strings the records together, and CompoundFile spreads that stream over
// 512-byte sectors with their allocation tables. Cells are rebased so that r1, c1 becomes row 0,
// column 0. Positions tie the parts together: style records are referred to by their order, the
// globals hold the sheet's offset, and the tables hold sector numbers, so reordering one part
// means adjusting the others.
const int kMaxRows = 65536, kMaxColumns = 256;
// The most data one BIFF8 record may carry; no continuation records are written here, so a longer
// text is refused.
const size_t kMaxRecordData = 8224;
const uint32_t kEndOfChain = 0xFFFFFFFE, kFreeSector = 0xFFFFFFFF, kFatSector = 0xFFFFFFFD,
               kDifatSector = 0xFFFFFFFC, kNoStream = 0xFFFFFFFF;

// Appends values low byte first. F64 copies the double as it lies in memory, which relies on a
// little-endian machine.
struct Bytes {
    std::string b;
    void U8(unsigned v) { b += (char)(v & 0xFF); }
    void U16(unsigned v) { U8(v); U8(v >> 8); }
    void U32(uint32_t v) { U16(v & 0xFFFF); U16(v >> 16); }
    void F64(double v) { char x[8]; memcpy(x, &v, 8); b.append(x, 8); }
    // The size goes out in 16 bits, so callers must keep the data within kMaxRecordData; the label
    // cells are checked for this before they get here.
    void Record(unsigned type, const std::string& data)
    {
        U16(type);
        U16((unsigned)data.size());
        b += data;
    }
};

// A text as BIFF8 characters: compressed (one byte each) when every character fits, else UTF-16.
bool Characters(const std::string& text, std::wstring& wide, bool& compressed)
{
    wide.clear();
    if (!text.empty()) {
        // The first call only measures, the second converts. Empty text skips both, because the
        // function returns 0 for a zero length and that would count as a failure.
        int n = MultiByteToWideChar(CP_ACP, 0, text.data(), (int)text.size(), NULL, 0);
        if (n <= 0)
            return false;
        wide.resize(n);
        MultiByteToWideChar(CP_ACP, 0, text.data(), (int)text.size(), &wide[0], n);
    }
    compressed = true;
    for (wchar_t c : wide)
        if (c > 0xFF)
            compressed = false;
    return true;
}

// Writes the width flag and the characters but no count: the caller puts the count first, in one
// byte for font and sheet names and in two for labels.
void AppendCharacters(Bytes& out, const std::wstring& wide, bool compressed)
{
    out.U8(compressed ? 0 : 1);
    for (wchar_t c : wide) {
        if (compressed)
            out.U8(c);
        else
            out.U16(c);
    }
}

// The kind tells the globals (0x0005) from the sheet (0x0010).
std::string BofRecord(unsigned kind)
{
    Bytes d;
    d.U16(0x0600);
    d.U16(kind);
    d.U16(0x0DBB);
    d.U16(0x07CC);
    d.U32(0);
    d.U32(0x06);
    return d.b;
}

std::string FontRecord()
{
    Bytes d;
    d.U16(200);      // height in twips
    d.U16(0);        // attributes
    d.U16(0x7FFF);   // colour
    d.U16(400);      // weight
    d.U16(0);        // escapement
    d.U8(0);         // underline
    d.U8(0);         // family
    d.U8(0);         // charset
    d.U8(0);
    std::wstring name = L"Arial";
    d.U8((unsigned)name.size());
    AppendCharacters(d, name, true);
    return d.b;
}

// A cell XF names style XF 0 as its parent, so the style records have to precede it.
std::string XfRecord(bool style)
{
    Bytes d;
    d.U16(0);                          // font
    d.U16(0);                          // number format
    d.U16(style ? 0xFFF5 : 0x0001);    // style XF / cell XF locked, parent 0
    d.U16(0x20);                       // alignment: bottom
    d.U16(0);
    d.U32(0);
    d.U32(0);
    d.U16(0x20C0);                     // pattern colours
    return d.b;
}

// The workbook stream of one sheet.
bool WorkbookStream(WksIoContext& io, std::string& out, int r1, int c1, int r2, int c2)
{
    const WksSheetData& d = io.data;
    Bytes globals;
    globals.Record(0x0809, BofRecord(0x0005));
    {
        Bytes cp;
        cp.U16(1200);
        globals.Record(0x0042, cp.b);
    }
    {
        Bytes w;
        w.U16(0); w.U16(0); w.U16(0x3000); w.U16(0x2000); w.U16(0x38); w.U16(0); w.U16(0); w.U16(1); w.U16(0x258);
        globals.Record(0x003D, w.b);
    }
    for (int i = 0; i < 5; i++)
        globals.Record(0x0031, FontRecord());
    // The 15 style records take indexes 0 to 14, which makes the cell XF that follows index 15.
    // Column and cell records below refer to that 15, so changing this count means changing them
    // too.
    for (int i = 0; i < 15; i++)
        globals.Record(0x00E0, XfRecord(true));
    globals.Record(0x00E0, XfRecord(false));
    std::string sheetName = d.sheetName.empty() ? "Sheet1" : d.sheetName.substr(0, 31);
    std::wstring wideName;
    bool compressedName;
    if (!Characters(sheetName, wideName, compressedName))
        return io.Fail(WKSERR_WRITE);
    Bytes bound;
    bound.U32(0);   // the sheet's offset, set below
    bound.U8(0);
    bound.U8(0);
    bound.U8((unsigned)wideName.size());
    AppendCharacters(bound, wideName, compressedName);
    // Taken before the record is appended: the 4 bytes skipped are its type and size, so this is
    // where the offset field will lie.
    size_t boundAt = globals.b.size() + 4;
    globals.Record(0x0085, bound.b);
    globals.Record(0x000A, std::string());

    Bytes sheet;
    sheet.Record(0x0809, BofRecord(0x0010));
    {
        Bytes dim;
        bool empty = r2 < r1 || c2 < c1;
        dim.U32(0);
        // The upper bounds are one past the last row and column: rows 3 to 10 are stored as 0 and
        // 8.
        dim.U32(empty ? 0 : r2 - r1 + 1);
        dim.U16(0);
        dim.U16(empty ? 0 : c2 - c1 + 1);
        dim.U16(0);
        sheet.Record(0x0200, dim.b);
    }
    for (const auto& w : d.layout.columnWidths) {
        if (w.first < c1 || w.first > c2)
            continue;
        Bytes ci;
        ci.U16(w.first - c1);
        ci.U16(w.first - c1);
        // BIFF counts widths in 1/256 of a character, and 120 layout units make one character: 960
        // gives 2048, or 8 characters.
        ci.U16((unsigned)std::min(w.second * 256 / 120, 0xFFFF));
        ci.U16(15);
        ci.U16(0);
        ci.U16(0);
        sheet.Record(0x007D, ci.b);
    }
    // Cells row by row, as BIFF readers expect.
    int width = c2 - c1 + 1;
    for (int r = r1; r <= r2 && width > 0; r++) {
        for (int c = c1; c <= c2; c++) {
            const WksCellEntry* e = d.cells.Find(r, c);
            if (!e)
                continue;
            Bytes cell;
            cell.U16(r - r1);
            cell.U16(c - c1);
            cell.U16(15);
            if (e->kind == WKS_NUMBER) {
                cell.F64(e->number);
                sheet.Record(0x0203, cell.b);
                continue;
            }
            std::wstring wide;
            bool compressed;
            if (!Characters(d.cells.TextOf(*e), wide, compressed))
                return io.Fail(WKSERR_WRITE);
            // Guards the 16-bit count. The record limit below is tighter: after 9 bytes of
            // position, style, count and flag, 8215 one-byte or 4107 two-byte characters fit.
            if (wide.size() > 0xFFFF)
                return io.Fail(WKSERR_TOO_LARGE);
            cell.U16((unsigned)wide.size());
            AppendCharacters(cell, wide, compressed);
            if (cell.b.size() > kMaxRecordData)
                return io.Fail(WKSERR_TOO_LARGE);
            sheet.Record(0x0204, cell.b);
        }
        // Reports after each 4096 rows, first at row offset 4095; a false answer abandons the
        // workbook.
        if (((r - r1) & 0xFFF) == 0xFFF && !io.Progress((double)(r - r1) / (r2 - r1 + 1)))
            return false;
    }
    sheet.Record(0x000A, std::string());

    // The sheet follows the globals directly, so their final size is its offset; it is known only
    // now that their end record is in.
    uint32_t sheetOffset = (uint32_t)globals.b.size();
    memcpy(&globals.b[boundAt], &sheetOffset, 4);
    out = globals.b + sheet.b;
    return true;
}

// Overwrites in place, so the string must already extend past the field.
void PutU16(std::string& s, size_t at, unsigned v)
{
    s[at] = (char)(v & 0xFF);
    s[at + 1] = (char)((v >> 8) & 0xFF);
}

void PutU32(std::string& s, size_t at, uint32_t v)
{
    PutU16(s, at, v & 0xFFFF);
    PutU16(s, at + 2, v >> 16);
}

// Fills one 128-byte entry, relying on zeroed memory for the fields it skips. The name length is
// in bytes and includes the terminator: "Workbook" gives 18.
void DirectoryEntry(std::string& dir, size_t at, const wchar_t* name, int type, uint32_t child, uint32_t start,
                    uint32_t size)
{
    size_t n = 0;
    for (; name[n]; n++)
        PutU16(dir, at + 2 * n, name[n]);
    PutU16(dir, at + 64, n ? (unsigned)(2 * n + 2) : 0);
    dir[at + 66] = (char)type;
    dir[at + 67] = 1;   // black
    PutU32(dir, at + 68, kNoStream);
    PutU32(dir, at + 72, kNoStream);
    PutU32(dir, at + 76, child);
    PutU32(dir, at + 116, start);
    PutU32(dir, at + 120, size);
}

// A compound file holding the stream under the name "Workbook".
std::string CompoundFile(const std::string& stream)
{
    const size_t sector = 512, mini = 64;
    // Streams below 4096 bytes must live in 64-byte mini sectors; the header repeats this cutoff.
    // At most 64 of them are needed, so a single mini FAT sector with its 128 entries is enough.
    bool useMini = stream.size() < 4096;
    size_t dataSectors, miniFatSectors = 0;
    if (useMini) {
        size_t minis = (stream.size() + mini - 1) / mini;
        dataSectors = (minis * mini + sector - 1) / sector;
        miniFatSectors = 1;
    } else {
        dataSectors = (stream.size() + sector - 1) / sector;
    }
    size_t fixed = dataSectors + miniFatSectors + 1;   // + one directory sector
    size_t fat = 1, difat = 0;
    // The FAT also has to describe its own sectors and the DIFAT's, so the sizes are repeated
    // until they settle. With 128 other sectors, one FAT sector makes 129, which needs two; two
    // make 130, which still needs two. The header lists 109 FAT sectors, each DIFAT sector 127
    // more.
    for (;;) {
        size_t total = fixed + fat + difat;
        size_t needFat = (total + 127) / 128;
        size_t needDifat = needFat > 109 ? (needFat - 109 + 126) / 127 : 0;
        if (needFat == fat && needDifat == difat)
            break;
        fat = needFat;
        difat = needDifat;
    }
    // Sector order: data, mini FAT, directory, FAT, DIFAT.
    uint32_t miniFatStart = (uint32_t)dataSectors;
    uint32_t dirStart = (uint32_t)(dataSectors + miniFatSectors);
    uint32_t fatStart = dirStart + 1;
    uint32_t difatStart = fatStart + (uint32_t)fat;
    size_t totalSectors = difatStart + difat;

    std::vector<uint32_t> fatTable(fat * 128, kFreeSector);
    // Each entry names the next sector: three data sectors give 1, 2, end of chain.
    for (size_t i = 0; i < dataSectors; i++)
        fatTable[i] = i + 1 < dataSectors ? (uint32_t)(i + 1) : kEndOfChain;
    if (useMini)
        fatTable[miniFatStart] = kEndOfChain;
    fatTable[dirStart] = kEndOfChain;
    for (size_t i = 0; i < fat; i++)
        fatTable[fatStart + i] = kFatSector;
    for (size_t i = 0; i < difat; i++)
        fatTable[difatStart + i] = kDifatSector;

    std::string file(sector * (1 + totalSectors), '\0');
    // Header.
    memcpy(&file[0], "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    PutU16(file, 24, 0x003E);
    PutU16(file, 26, 3);
    PutU16(file, 28, 0xFFFE);
    // Sector sizes as powers of two, 512 and 64; they must agree with sector and mini above.
    PutU16(file, 30, 9);
    PutU16(file, 32, 6);
    PutU32(file, 44, (uint32_t)fat);
    PutU32(file, 48, dirStart);
    PutU32(file, 56, 4096);
    PutU32(file, 60, useMini ? miniFatStart : kEndOfChain);
    PutU32(file, 64, useMini ? 1 : 0);
    PutU32(file, 68, difat ? difatStart : kEndOfChain);
    PutU32(file, 72, (uint32_t)difat);
    for (size_t i = 0; i < 109; i++)
        PutU32(file, 76 + 4 * i, i < fat ? fatStart + (uint32_t)i : kFreeSector);
    // The header occupies the first 512 bytes, so sector 0 starts at 512 and sector 2 at 1536.
    auto at = [&](size_t s) { return sector * (1 + s); };
    // Stream data.
    memcpy(&file[at(0)], stream.data(), stream.size());
    // Mini FAT: one chain through the mini sectors.
    if (useMini) {
        size_t minis = (stream.size() + mini - 1) / mini;
        for (size_t i = 0; i < 128; i++)
            PutU32(file, at(miniFatStart) + 4 * i,
                   i < minis ? (i + 1 < minis ? (uint32_t)(i + 1) : kEndOfChain) : kFreeSector);
    }
    // Directory: root, Workbook, two empty entries.
    std::string dir(sector, '\0');
    // With mini sectors the root entry owns their container, sized in whole mini sectors, while
    // Workbook keeps its exact length: 1000 bytes give 1024 and 1000. Workbook's start of 0 works
    // either way, as mini sector 0 or as sector 0.
    DirectoryEntry(dir, 0, L"Root Entry", 5, 1, useMini ? 0 : kEndOfChain,
                   useMini ? (uint32_t)(((stream.size() + mini - 1) / mini) * mini) : 0);
    DirectoryEntry(dir, 128, L"Workbook", 2, kNoStream, 0, (uint32_t)stream.size());
    // Left at zero, these links would point to the root entry.
    for (size_t e = 2; e < 4; e++) {
        PutU32(dir, e * 128 + 68, kNoStream);
        PutU32(dir, e * 128 + 72, kNoStream);
        PutU32(dir, e * 128 + 76, kNoStream);
    }
    memcpy(&file[at(dirStart)], dir.data(), sector);
    for (size_t i = 0; i < fatTable.size(); i++)
        PutU32(file, at(fatStart) + 4 * i, fatTable[i]);
    // DIFAT sectors: the FAT sector ids beyond the header's 109, 127 per sector and a link.
    for (size_t s = 0; s < difat; s++) {
        size_t base = at(difatStart + s);
        for (size_t i = 0; i < 127; i++) {
            // The first DIFAT sector covers FAT sectors 109 to 235, the next starts at 236.
            size_t index = 109 + s * 127 + i;
            PutU32(file, base + 4 * i, index < fat ? fatStart + (uint32_t)index : kFreeSector);
        }
        PutU32(file, base + 508, s + 1 < difat ? difatStart + (uint32_t)(s + 1) : kEndOfChain);
    }
    return file;
}

} // namespace

bool WksWriteBiff8(WksIoContext& io, const char* path, int r1, int c1, int r2, int c2)
{
    std::string version;
    if (WksOption(io.options, "FileFormat", version) && !WksEqualNoCase(version.c_str(), "BIFF8"))
        return io.Fail(WKSERR_FORMAT);
    // The extent counts, not the position, since cells are rebased: rows 70000 to 70010 pass. An
    // empty range passes too and gives a sheet without cells.
    if (r2 - r1 + 1 > kMaxRows || c2 - c1 + 1 > kMaxColumns)
        return io.Fail(WKSERR_TOO_LARGE);
    std::string stream;
    if (!WorkbookStream(io, stream, r1, c1, r2, c2))
        return false;
    return WksSaveFileBytes(io, path, CompoundFile(stream));
}
