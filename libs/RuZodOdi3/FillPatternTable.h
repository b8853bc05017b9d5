// CFillPatternTable: a document's named 8 x 8 fill patterns; a fill bundle's pattern n >= 0 selects
// entry n.
#pragma once
#include "NamedItems.h"
#include <afx.h>
#include <string>

namespace zvc {

const int ZVC_MAX_PATTERN_NAME = 24;

struct PATITEM {
    char name[ZVC_MAX_PATTERN_NAME + 1];
    BYTE rows[8];   // top row first, bit 7 is the leftmost pixel; a set bit is drawn in the foreground

    PATITEM();
    // definition: 16 hexadecimal digits, two per row. Check with IsValid.
    PATITEM(const char* name, const char* definition);
    BOOL IsValid() const { return name[0] != '\0'; }
    // The 16-digit definition text (17 bytes).
    void GetDefinition(char* out) const;
    bool operator==(const PATITEM& other) const;
};

class CFillPatternTable : public CObject
{
public:
    CFillPatternTable() = default;

    // Number of entries from index nFrom on.
    int GetCount(int nFrom) const;
    BOOL Get(int index, PATITEM& item) const { return m_items.Get(index, item); }
    // As CLineStyleTable::Add; an invalid item is refused with -1.
    int Add(const PATITEM& item, BOOL bAlways);
    // Appends a pattern without a name (as imports add them); -1 when the table is full.
    int AddUnnamed(const BYTE rows[8]);
    BOOL Remove(int index) { return m_items.Remove(index); }
    void RemoveAll() { m_items.RemoveAll(); }
    // With ZVC_FIND_BY_NAME the names are compared (without case), else name and rows.
    int Find(const PATITEM& item, UINT flags) const { return m_items.Find(item, flags); }
    BOOL GetName(int index, char* name, int size) const { return m_items.GetName(index, name, size); }

    // Palette file: one pattern a line, the quoted name and the 16-digit definition.
    BOOL LoadPalette(const char* path, std::string* fault = nullptr);
    // The table's own patterns, those the program ships in "zvpat.pal", in place of a damaged file.
    void LoadBuiltIn();

    void Serialize(CArchive& ar) override;

    // Pattern indices are signed 16-bit.
    static const int MaxCount = 0x7FFF;

private:
    NamedItems<PATITEM, &PATITEM::name> m_items;
};

}  // namespace zvc
