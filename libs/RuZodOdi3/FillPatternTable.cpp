/*
 * Holds fill patterns of eight rows, one byte a row, and turns them into 16 hexadecimal digits and
 * back. Palette lines pass through AddPaletteEntry and the checking PATITEM constructor to Add,
 * which refuses what is not valid. AddUnnamed and the archive bring in bare rows without that
 * check. An entry is known by its index, the number a fill bundle stores.
 */
#include "FillPatternTable.h"
#include "PaletteFile.h"
#include "zvcText.h"
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace zvc {

PATITEM::PATITEM()
{
    // Clears the raw bytes, so the struct must stay plain data without virtual functions or
    // members that manage memory.
    memset(this, 0, sizeof(*this));
}

static int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Starts from the zeroed item and copies the name last, so any bad input leaves the name empty
// even if some rows were already filled.
PATITEM::PATITEM(const char* itemName, const char* definition) : PATITEM()
{
    size_t n = strlen(itemName);
    if (n == 0 || n > (size_t)ZVC_MAX_PATTERN_NAME || strchr(itemName, '"') || strlen(definition) != 16)
        return;
    for (int i = 0; i < 8; ++i) {
        int hi = HexDigit(definition[2 * i]), lo = HexDigit(definition[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return;
        // "AA" gives 10 * 16 + 10 = 170.
        rows[i] = (BYTE)(hi * 16 + lo);
    }
    memcpy(name, itemName, n + 1);
}

void PATITEM::GetDefinition(char* out) const
{
    // Each call writes two digits and a terminator that the next one overwrites, so out needs 17
    // characters.
    for (int i = 0; i < 8; ++i)
        sprintf(out + 2 * i, "%02X", rows[i]);
}

bool PATITEM::operator==(const PATITEM& o) const
{
    // Both must agree: the same name with other rows is a different entry.
    return strcasecmp(name, o.name) == 0 && memcmp(rows, o.rows, sizeof(rows)) == 0;
}

int CFillPatternTable::GetCount(int nFrom) const
{
    int n = m_items.GetCount();
    if (nFrom < 0)
        nFrom = 0;
    // Counts the entries from nFrom on: 10 entries from 8 give 2, and a start past the end gives
    // 0.
    return nFrom < n ? n - nFrom : 0;
}

int CFillPatternTable::Add(const PATITEM& item, BOOL bAlways)
{
    if (!item.IsValid())
        return -1;
    // An equal entry is reused and its index returned, unless bAlways asks for a new one.
    const int found = bAlways ? -1 : Find(item, 0);
    return found >= 0 ? found : m_items.Append(item, MaxCount);
}

// Goes round Add because the name is empty, and does not search, so equal rows get an entry each
// time.
int CFillPatternTable::AddUnnamed(const BYTE rows[8])
{
    PATITEM item;
    memcpy(item.rows, rows, sizeof(item.rows));
    return m_items.Append(item, MaxCount);
}

static BOOL AddPaletteEntry(const char* text, void* table)
{
    const char* p = text;
    char name[ZVC_MAX_PATTERN_NAME + 1];
    char definition[17];
    BOOL ok = ScanQuoted(p, name, sizeof(name));
    if (ok) {
        p = SkipBlanks(p);
        size_t n = strcspn(p, " \t");
        // The digits must be the last thing on the line, with blanks at most after them.
        ok = n == 16 && AtEnd(p + n);
        if (ok) {
            memcpy(definition, p, 16);
            definition[16] = '\0';
        }
    }
    // name and definition are filled in just when ok is set, so the order of this test matters.
    // Wrong digits show up as a refusal by Add.
    return ok && ((CFillPatternTable*)table)->Add(PATITEM(name, definition), FALSE) >= 0;
}

BOOL CFillPatternTable::LoadPalette(const char* path, std::string* fault)
{
    return LoadPaletteFile(path, AddPaletteEntry, this, fault);
}

void CFillPatternTable::LoadBuiltIn()
{
    static const char kBuiltIn[] =
    "\"Dots\"          8800220088002200\n"
    "\"Dense Dots\"    AA55AA55AA55AA55\n"
    "\"Bricks\"        FF808080FF080808\n"
    "\"Checker\"       F0F0F0F00F0F0F0F\n"
    "\"Weave\"         8854224588152251\n"
    "\"Zigzag\"        8142241881422418\n"
    "\"Horizontal Bold\" FFFF000000000000\n"
    "\"Vertical Bold\" C0C0C0C0C0C0C0C0\n";
    // Clearing first makes the built-in patterns start at index 0.
    RemoveAll();
    LoadPaletteText(kBuiltIn, AddPaletteEntry, this);
}

void CFillPatternTable::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // Just the eight rows are stored, not the name; the loader below must read the same bytes.
        m_items.Store(ar, [](CArchive& out, const PATITEM& item) { out.Write(item.rows, sizeof(item.rows)); });
        return;
    }
    m_items.Load(ar, MaxCount, [](CArchive& in, PATITEM& item) {
        // A short read ends the load with an exception rather than keeping half a pattern.
        if (in.Read(item.rows, sizeof(item.rows)) != sizeof(item.rows))
            AfxThrowArchiveException(CArchiveException::endOfFile);
    });
}

}  // namespace zvc
