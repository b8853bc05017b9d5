// CFontTable: a document's typefaces; a font bundle's face (and a symbol's font) index it.
#pragma once
#include "NamedItems.h"
#include <afx.h>

namespace zvc {

const int ZVC_MAX_FACE_NAME = 32;

struct FONTITEM {
    char face[ZVC_MAX_FACE_NAME + 1];
    WORD pitchAndFamily;   // LOGFONT lfPitchAndFamily
    WORD style;            // style bits added to the text style word (0x700)

    FONTITEM();
    // FALSE for an empty or too long face name.
    BOOL Set(const char* face, WORD pitchAndFamily, WORD style);
};

class CFontTable : public CObject
{
public:
    CFontTable() = default;

    int GetCount() const { return m_items.GetCount(); }
    BOOL Get(int index, FONTITEM& item) const { return m_items.Get(index, item); }
    // As CLineStyleTable::Add; faces compare without case, and an equal face is the same entry.
    int Add(const FONTITEM& item, BOOL bAlways);
    // Adds a face by name with default pitch and style bits; -1 when it cannot be added.
    int AddFace(const char* face);
    BOOL Remove(int index) { return m_items.Remove(index); }
    void RemoveAll() { m_items.RemoveAll(); }
    int Find(const FONTITEM& item) const { return m_items.FindName(item.face); }
    BOOL GetName(int index, char* name, int size) const { return m_items.GetName(index, name, size); }

    void Serialize(CArchive& ar) override;

    static const int MaxCount = 0x7FFF;

private:
    NamedItems<FONTITEM, &FONTITEM::face> m_items;
};

}  // namespace zvc
