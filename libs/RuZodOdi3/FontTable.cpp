/*
 * Checks typeface entries, adds them with or without a search for the same face, and archives each
 * one's pitch and style words beside what the item list stores itself.
 */
#include "FontTable.h"
#include <cstring>

namespace zvc {

FONTITEM::FONTITEM()
{
    memset(this, 0, sizeof(*this));
}

BOOL FONTITEM::Set(const char* itemFace, WORD pitch, WORD itemStyle)
{
    size_t n = strlen(itemFace);
    // A name of exactly 32 characters still fits: face has 33 bytes and the memset below leaves
    // the last one zero.
    if (n == 0 || n > (size_t)ZVC_MAX_FACE_NAME || strchr(itemFace, '"'))
        return FALSE;
    memset(this, 0, sizeof(*this));
    memcpy(face, itemFace, n);
    pitchAndFamily = pitch;
    style = itemStyle;
    return TRUE;
}

int CFontTable::Add(const FONTITEM& item, BOOL bAlways)
{
    if (item.face[0] == '\0')
        return -1;
    const int found = bAlways ? -1 : Find(item);
    // When the face is found, the existing entry keeps its own pitch and style, and those of item
    // are dropped.
    return found >= 0 ? found : m_items.Append(item, MaxCount);
}

int CFontTable::AddFace(const char* face)
{
    FONTITEM item;
    if (!item.Set(face, DEFAULT_PITCH | FF_DONTCARE, 0))
        return -1;
    return Add(item, FALSE);
}

void CFontTable::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        m_items.Store(ar, [](CArchive& out, const FONTITEM& item) { out << item.pitchAndFamily << item.style; });
    else
        m_items.Load(ar, MaxCount, [](CArchive& in, FONTITEM& item) { in >> item.pitchAndFamily >> item.style; });
}

}  // namespace zvc
