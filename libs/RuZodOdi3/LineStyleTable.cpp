/*
 * Keeps named dash patterns and brings them in from palette text or an archive. A palette file and
 * the built-in text take the same path: AddPaletteEntry parses one line, LINEITEM::Set checks it,
 * and Add stores it unless an equal entry is present. Archive loading fills the items directly and
 * makes its own check of the dash count.
 */
#include "LineStyleTable.h"
#include "PaletteFile.h"
#include "zvcText.h"
#include <cstring>
#include <strings.h>

namespace zvc {

LINEITEM::LINEITEM()
{
    memset(this, 0, sizeof(*this));
}

BOOL LINEITEM::Set(const char* itemName, WORD itemStyle, int count, const WORD* lengths)
{
    size_t n = strlen(itemName);
    if (n == 0 || n > (size_t)ZVC_MAX_STYLE_NAME || strchr(itemName, '"') || count < 0 || count > ZVC_MAX_DASHES)
        return FALSE;
    memset(this, 0, sizeof(*this));
    memcpy(name, itemName, n);
    style = itemStyle;
    nDashes = (WORD)count;
    for (int i = 0; i < count; ++i)
        dashes[i] = lengths[i];
    return TRUE;
}

bool LINEITEM::operator==(const LINEITEM& o) const
{
    if (strcasecmp(name, o.name) != 0 || style != o.style || nDashes != o.nDashes)
        return false;
    // Only the dashes in use are compared.
    for (int i = 0; i < nDashes; ++i)
        if (dashes[i] != o.dashes[i])
            return false;
    return true;
}

int CLineStyleTable::Add(const LINEITEM& item, BOOL bAlways)
{
    const int found = bAlways ? -1 : Find(item, 0);
    return found >= 0 ? found : m_items.Append(item, MaxCount);
}

static BOOL AddPaletteEntry(const char* text, void* table)
{
    const char* p = text;
    char name[ZVC_MAX_STYLE_NAME + 1];
    long style;
    WORD dashes[ZVC_MAX_DASHES];
    int n = 0;
    BOOL ok = ScanQuoted(p, name, sizeof(name)) && ScanInteger(p, 0, 0xFFFF, &style);
    // The count is tested before the number is read, so an eleventh length fails the line and
    // nothing is written past the array. The line "Railway" 65535 150 50 20 50 gives style 0xFFFF
    // and four dashes.
    while (ok && !AtEnd(p)) {
        long d;
        ok = n < ZVC_MAX_DASHES && ScanInteger(p, 1, 0xFFFF, &d);
        if (ok)
            dashes[n++] = (WORD)d;
    }
    LINEITEM item;
    // A repeated line succeeds too, as Add then answers the index of the entry already there.
    return ok && item.Set(name, (WORD)style, n, dashes) && ((CLineStyleTable*)table)->Add(item, FALSE) >= 0;
}

BOOL CLineStyleTable::LoadPalette(const char* path, std::string* fault)
{
    return LoadPaletteFile(path, AddPaletteEntry, this, fault);
}

void CLineStyleTable::LoadBuiltIn()
{
    static const char kBuiltIn[] =
    "\"Long Dash\"     65535 300 100\n"
    "\"Dash Dot Dot\"  65535 200 60 40 60 40 60\n"
    "\"Fine Dots\"     65535 20 40\n"
    "\"Railway\"       65535 150 50 20 50\n";
    // Emptying the table first gives the four entries indices 0 to 3, which line bundles select as
    // styles 1000 to 1003.
    RemoveAll();
    LoadPaletteText(kBuiltIn, AddPaletteEntry, this);
}

void CLineStyleTable::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        m_items.Store(ar, [](CArchive& out, const LINEITEM& item) {
            out << item.style << item.nDashes;
            for (int i = 0; i < item.nDashes; ++i)
                out << item.dashes[i];
        });
        return;
    }
    m_items.Load(ar, MaxCount, [](CArchive& in, LINEITEM& item) {
        in >> item.style >> item.nDashes;
        // The count comes from the archive and must be checked before it drives the loop that
        // writes into dashes.
        if (item.nDashes > ZVC_MAX_DASHES)
            AfxThrowArchiveException(CArchiveException::badIndex);
        for (int i = 0; i < item.nDashes; ++i)
            in >> item.dashes[i];
    });
}

}  // namespace zvc
