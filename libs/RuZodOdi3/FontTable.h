// CFontTable: a document's typefaces; a font bundle's face (and a symbol's font) index it.
#pragma once
#include <afx.h>
#include <vector>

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

    int GetCount() const { return (int)m_items.size(); }
    BOOL Get(int index, FONTITEM& item) const;
    // As CLineStyleTable::Add; faces compare without case, and an equal face is the same entry.
    int Add(const FONTITEM& item, BOOL bAlways);
    // Adds a face by name with default pitch and style bits; -1 when it cannot be added.
    int AddFace(const char* face);
    BOOL Remove(int index);
    void RemoveAll() { m_items.clear(); }
    int Find(const FONTITEM& item) const;
    BOOL GetName(int index, char* name, int size) const;

    void Serialize(CArchive& ar) override;

    static const int MaxCount = 0x7FFF;

private:
    std::vector<FONTITEM> m_items;
};

}  // namespace zvc
