// Turns the stored numbers of ID-label links back into pointers after an object list is read:
// pairs (stored number, object) in reading order. A number of 0 marks an entry that can no longer
// match: a labelled object entered to be relinked, or an entry already claimed.
#pragma once
#include <afx.h>
#include <vector>

class DisplayObject;

class RelinkTable
{
public:
    BOOL Add(DWORD storedId, DisplayObject* object);
    // The member holds a stored number; it receives the object entered under it (claiming the
    // entry) or NULL. A member holding 0 is left alone. hint: where the search starts.
    void Lookup(DisplayObject** member, int* hint);
    // Each entry's object relinks its labels.
    void RelinkAll();
    // Labels nobody claimed lose their owner and become plain texts.
    void DemoteOrphanLabels();

    int GetCount() const { return (int)m_entries.size(); }

private:
    struct Entry {
        DWORD storedId;
        DisplayObject* object;
        bool claimed;
    };
    std::vector<Entry> m_entries;
};
