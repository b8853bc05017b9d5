#include "ObjectRowIndex.h"

#include "document/DisplayList.h"

BOOL ObjectRowIndex::IsCurrent(DisplayList* list) const
{
    return list == m_pList && list->GetChangeStamp() == m_nStamp;
}

void ObjectRowIndex::Build(DisplayList* list)
{
    m_objects.clear();
    m_objects.reserve((size_t)list->GetCount());
    m_rows = CPtrIndexMap();
    m_rows.Reserve((size_t)list->GetCount());
    for (POSITION pos = list->GetTailPosition(); pos != NULL;) {
        DisplayObject* object = list->GetPrevObject(pos);
        if (object->IsIDLabel())
            continue;
        m_rows.Set(object, (DWORD)m_objects.size());
        m_objects.push_back(object);
    }
    m_pList = list;
    m_nStamp = list->GetChangeStamp();
}

DisplayObject* ObjectRowIndex::ObjectAt(DisplayList* list, int row)
{
    if (list == NULL || row < 0)
        return NULL;
    if (!IsCurrent(list))
        Build(list);
    return row < (int)m_objects.size() ? m_objects[(size_t)row] : NULL;
}

int ObjectRowIndex::RowOf(DisplayList* list, DisplayObject* object)
{
    if (list == NULL || object == NULL)
        return -1;
    if (!IsCurrent(list)) {
        if (list != m_pWalkedList || list->GetChangeStamp() != m_nWalkedStamp) {
            m_pWalkedList = list;
            m_nWalkedStamp = list->GetChangeStamp();
            return list->GetIndexOf(object, TRUE);
        }
        Build(list);
    }
    DWORD row = 0;
    return m_rows.Lookup(object, &row) ? (int)row : -1;
}

void ObjectRowIndex::Reset()
{
    m_pList = NULL;
    m_pWalkedList = NULL;
    m_objects.clear();
    m_rows = CPtrIndexMap();
}
