// CLineStyleTable: a document's named dash patterns; a line bundle's style 1000 + n selects entry n.
#pragma once
#include "NamedItems.h"
#include <afx.h>
#include <string>
#include <cstdint>

namespace zvc {

const int ZVC_MAX_STYLE_NAME = 24;
const int ZVC_MAX_DASHES = 10;
const WORD ZVC_CUSTOM_STYLE = 0xFFFF;   // style word of an entry that stands for no built-in style
const int ZVC_FIRST_TABLE_STYLE = 1000;

struct LINEITEM {
    char name[ZVC_MAX_STYLE_NAME + 1];
    WORD style;                          // built-in style the entry derives from, or ZVC_CUSTOM_STYLE
    WORD nDashes;
    WORD dashes[ZVC_MAX_DASHES];         // dash and gap lengths in thousandths of an inch

    LINEITEM();
    // FALSE when the name is empty or too long, or the dash count exceeds ZVC_MAX_DASHES.
    BOOL Set(const char* name, WORD style, int nDashes, const WORD* dashes);
    bool operator==(const LINEITEM& other) const;
};

class CLineStyleTable : public CObject
{
public:
    CLineStyleTable() = default;

    int GetCount() const { return m_items.GetCount(); }
    BOOL Get(int index, LINEITEM& item) const { return m_items.Get(index, item); }
    // Index of the entry; with bAlways FALSE an equal entry already present is returned instead.
    // -1 when the table is full.
    int Add(const LINEITEM& item, BOOL bAlways);
    BOOL Remove(int index) { return m_items.Remove(index); }
    void RemoveAll() { m_items.RemoveAll(); }
    // With ZVC_FIND_BY_NAME the names are compared (without case), else the whole entries.
    int Find(const LINEITEM& item, UINT flags) const { return m_items.Find(item, flags); }
    BOOL GetName(int index, char* name, int size) const { return m_items.GetName(index, name, size); }

    // Palette file: one style a line, the quoted name, the style word and the dash lengths;
    // blank lines and lines starting with ';' are comments.
    BOOL LoadPalette(const char* path, std::string* fault = nullptr);
    // The table's own line styles, those the program ships in "zvline.pal", in place of a damaged file.
    void LoadBuiltIn();

    // Archive form (shared with the other tables, see TableArchive.h): per entry the name as a
    // short string, WORD style, WORD dash count, the dash lengths as WORDs.
    void Serialize(CArchive& ar) override;

    // Style words 1000 + n leave room for this many entries below 0xFFFF.
    static const int MaxCount = 0xFFFF - ZVC_FIRST_TABLE_STYLE;

private:
    NamedItems<LINEITEM, &LINEITEM::name> m_items;
};

}  // namespace zvc
