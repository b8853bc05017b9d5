/*
 * Resolves stored label numbers once a list has been read. Add fills the table, RelinkAll lets
 * each entered object look up its labels, and DemoteOrphanLabels comes last, since entries count
 * as unclaimed until then.
 */
#include "RelinkTable.h"
#include "DisplayObject.h"
#include "DocumentEvents.h"
#include <cstdint>

BOOL RelinkTable::Add(DWORD storedId, DisplayObject* object)
{
    m_entries.push_back({storedId, object, false});
    return TRUE;
}

void RelinkTable::Lookup(DisplayObject** member, int* hint)
{
    // Until it is resolved, the pointer member carries the stored number itself.
    DWORD id = (DWORD)(uintptr_t)*member;
    if (id == 0)
        return;
    int n = (int)m_entries.size();
    // The search resumes at the last match and wraps round: with 10 entries and hint 6 it covers 6
    // to 9, then 0 to 5.
    int start = *hint >= 0 && *hint < n ? *hint : 0;
    for (int pass = 0; pass < 2; ++pass) {
        int from = pass == 0 ? start : 0;
        int to = pass == 0 ? n : start;
        for (int i = from; i < to; ++i)
            if (m_entries[i].storedId == id) {
                *member = m_entries[i].object;
                // A cleared number cannot match again, so one label never goes to two objects.
                m_entries[i].storedId = 0;
                m_entries[i].claimed = true;
                *hint = i;
                return;
            }
    }
    *member = NULL;
}

void RelinkTable::RelinkAll()
{
    int hint = 0;
    for (size_t i = 0; i < m_entries.size(); ++i)
        m_entries[i].object->RelinkLabels(this, &hint);
}

void RelinkTable::DemoteOrphanLabels()
{
    const DocumentListener& events = GetDocumentEvents();
    DisplayObject* demoted = NULL;
    for (Entry& e : m_entries) {
        if (e.claimed || !e.object->IsIDLabel())
            continue;
        if (DisplayObject** owner = GetLabelOwnerSlot(e.object))
            *owner = NULL;
        e.object->m_type = DO_TEXT;
        demoted = e.object;
    }
    if (demoted && events.refreshPropertyBar)
        events.refreshPropertyBar(demoted->GetDocument());
}
