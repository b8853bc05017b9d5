// ObjectRowIndex: the rows of an object grid over one object list, both ways: row n is the n-th
// object from the list's tail with the ID labels skipped. Built from the list once and rebuilt
// on first use after the list changed (objects added, removed or reordered, undo), so that a
// painted row finds its object in constant time.
#pragma once
#include <afxptrindex.h>
#include <windows.h>
#include <vector>

class DisplayList;
class DisplayObject;

class ObjectRowIndex
{
public:
    // The row's object; NULL for a row the list does not have.
    DisplayObject* ObjectAt(DisplayList* list, int row);
    // The object's row; -1 for an ID label or an object of another list. While the list keeps
    // changing between look-ups (an object inserted at a time) it is found by a walk from the
    // tail instead of a rebuild each time.
    int RowOf(DisplayList* list, DisplayObject* object);
    // Forgets the list (another list is shown, or this one is going).
    void Reset();

private:
    BOOL IsCurrent(DisplayList* list) const;
    void Build(DisplayList* list);

    DisplayList* m_pList = NULL;
    DWORD m_nStamp = 0;
    std::vector<DisplayObject*> m_objects;
    CPtrIndexMap m_rows;
    // The list and change stamp of the last look-up answered by a walk.
    DisplayList* m_pWalkedList = NULL;
    DWORD m_nWalkedStamp = 0;
};
