// The second generation's line-style, fill-pattern and font tables, replacing the document's.
#include "OldMapImport.h"
#include "core/services/error.h"
#include "document/PlotDoc.h"

namespace {

enum { LINE_STYLE_MAGIC = 0x744D, FILL_PATTERN_MAGIC = 0x7450, FONT_MAGIC = 0x7446 };

// The entries of a table whose header gives a signed count at 2; corrupt for another magic
// or a count that the file cannot hold.
OldRecord ReadTable(OldMapStream& stream, size_t headerSize, WORD magic, size_t entrySize, int* count)
{
    OldRecord header(stream.Read(headerSize));
    if (header.U16(0) != magic)
        ThrowOldFileCorrupt();
    const int16_t n = header.I16(2);
    *count = n > 0 ? n : 0;
    return OldRecord(stream.Read((uint64_t)*count * entrySize));
}

} // namespace

void ReadGen2LineStyles(OldMapImport& import)
{
    zvc::CLineStyleTable& table = import.doc->GetLineStyleTable();
    table.RemoveAll();
    int count;
    const OldRecord entries = ReadTable(import.stream, 4, LINE_STYLE_MAGIC, 48, &count);
    for (int i = 0; i < count; ++i) {
        const size_t e = 48 * (size_t)i;
        zvc::LINEITEM item;
        entries.CopyString(e, 24, item.name, sizeof item.name);
        const int16_t base = entries.I16(e + 24);
        item.style = base >= zvc::ZVC_FIRST_TABLE_STYLE ? zvc::ZVC_CUSTOM_STYLE : (WORD)base;
        item.nDashes = entries.U16(e + 26);
        // The drawing context has room for ten dashes.
        if (item.nDashes > zvc::ZVC_MAX_DASHES)
            ThrowOldFileCorrupt();
        for (int k = 0; k < zvc::ZVC_MAX_DASHES; ++k)
            item.dashes[k] = entries.U16(e + 28 + 2 * k);
        table.Add(item, FALSE);
    }
}

void ReadGen2FillPatterns(OldMapImport& import)
{
    zvc::CFillPatternTable& table = import.doc->GetFillPatternTable();
    table.RemoveAll();
    int count;
    const OldRecord entries = ReadTable(import.stream, 10, FILL_PATTERN_MAGIC, 16, &count);
    for (int i = 0; i < count; ++i) {
        BYTE rows[8];
        for (int k = 0; k < 8; ++k)
            rows[k] = (BYTE)entries.U16(16 * (size_t)i + 2 * k);
        table.AddUnnamed(rows);
    }
}

void ReadGen2Fonts(OldMapImport& import)
{
    int count;
    const OldRecord entries = ReadTable(import.stream, 10, FONT_MAGIC, 36, &count);
    if (count == 0)
        return;
    zvc::CFontTable& table = import.doc->GetFontTable();
    table.RemoveAll();
    for (int i = 0; i < count; ++i) {
        const size_t e = 36 * (size_t)i;
        char face[zvc::ZVC_MAX_FACE_NAME + 1];
        entries.CopyString(e, 32, face, sizeof face);
        zvc::FONTITEM item;
        // The records name fonts by their place in the file: every entry must take its place.
        if (!item.Set(face, entries.U16(e + 32), entries.U16(e + 34)) || table.Add(item, TRUE) != i)
            ThrowOldFileCorrupt();
    }
}
