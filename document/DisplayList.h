// The ordered list of display objects of one map layer or one legend (head drawn first, at the
// bottom), or an owner-less scratch list. It owns its objects, keeps the visibility of each object
// type, caches its extent and the statistics of its selection, and keeps registered iteration
// positions valid while objects are destroyed under them.
#pragma once
#include <afx.h>
#include <vector>
#include "core/objects/DisplayObject.h"

class CAttribTables;
class CGDC;
class CPlotDoc;
class PlotLayer;

// State flags.
enum {
    DLS_SELECTION_STALE = 0x1,
    DLS_EXTENT_STALE = 0x2,
    DLS_NO_OWNER = 0x4
};

// Owner kinds.
enum {
    DLO_NONE = 0,
    DLO_LAYER = 1,
    DLO_LEGEND = 2   // the owner is the legend object
};

class DisplayList : public CObList
{
    DECLARE_SERIAL(DisplayList)
public:
    DisplayList(WORD ownerKind = DLO_NONE, void* owner = NULL);
    ~DisplayList() override;

    void SetOwner(WORD kind, void* owner);
    void SetOwner2(WORD kind, void* owner) { SetOwner(kind, owner); }
    WORD GetOwnerKind() const { return m_wOwnerKind; }
    void* GetOwner() const { return m_pOwner; }
    CPlotDoc* GetDocument() const;
    PlotLayer* GetLayer() const;

    DisplayObject* GetFirstObject() const { return IsEmpty() ? NULL : (DisplayObject*)GetHead(); }
    DisplayObject* GetLastObject() const { return IsEmpty() ? NULL : (DisplayObject*)GetTail(); }
    DisplayObject* GetAt(POSITION position) const { return (DisplayObject*)CObList::GetAt(position); }
    DisplayObject* GetNextObject(POSITION& position) const { return (DisplayObject*)CObList::GetNext(position); }
    DisplayObject* GetPrevObject(POSITION& position) const { return (DisplayObject*)CObList::GetPrev(position); }

    // A NULL position inserts after the tail (before the head); the list becomes the owner.
    POSITION InsertAfter(POSITION position, DisplayObject* object);
    POSITION InsertBefore(POSITION position, DisplayObject* object);
    // Appends, applies the show mask, marks the extent stale.
    void AddObject(DisplayObject* object);
    // Unlinks without deleting; the object keeps its owner pointer and no cache is marked.
    void RemoveAt(POSITION position, DisplayObject* object = NULL);
    // Moves an object from whatever list holds it; where -1 before the anchor (the head without
    // one), otherwise after it (the tail). An anchor outside this list is an internal error.
    // position is the object's in its list and anchorPosition the anchor's, when known.
    BOOL MoveObject(DisplayObject* object, POSITION position, DisplayObject* anchor, int where,
                    POSITION anchorPosition = NULL);

    void RegisterIterator(POSITION* position, BOOL forward);
    void UnregisterIterator(POSITION* position);
    // Steps every registered position standing on that node off it.
    void AdvanceIterators(POSITION position);

    // FALSE for an empty list. The extent is cached per set of options.
    BOOL GetExtent(RECT* out, BOOL selectedOnly, BOOL visibleOnly, BOOL withLegends, BOOL withScaleBars,
                   BOOL unused = FALSE);
    void RecalcAll(BOOL bounds, BOOL measures, BOOL symbolExtent);
    void RefreshSelectionStats();
    DisplayObject* GetFirstSelected();
    int GetSelectedCount();
    // The selected objects in list order.
    std::vector<DisplayObject*> GetSelectedObjects() const;
    void MarkStale(DWORD bits) { m_dwState |= bits; }

    // Selection (ListSelection.cpp): never recorded; the bulk operations tell the manager bars
    // once at the end. With custom map limits in force only objects meeting them, legends and
    // scale bars take part.
    int SelectAll();
    int DeselectAll(BOOL notify);
    // Bit n stands for type code n.
    int SelectByTypeMask(DWORD mask);
    int InvertSelection();
    // Mode 0x01 partial, with exactly one of 0x02 add, 0x04 remove, 0x08 toggle; the number changed.
    int SelectInRect(const RECT* area, UINT mode);
    // Both ends in either order, hidden objects included.
    void SelectRange(DisplayObject* first, DisplayObject* second);
    static void SetHitAperture(int dx, int dy);
    // 0 for no hit, else the object's hit result; the search goes down from start (the top
    // without one), wraps round and visits each object once.
    int HitTestPoint(DisplayObject* start, int x, int y, DisplayObject** out);
    int HitTestFrom(DisplayObject* start, const RECT* area, BOOL partial, DisplayObject** out);
    // A-Z compared without case; empty PIDs never match.
    DisplayObject* FindObjectByPID(const char* pid);
    BOOL HasBoundaryObjects();
    BOOL HasIDCapableObjects();
    BOOL HasRegionShapes();
    BOOL HasAreas();
    BOOL HasCurves();
    BOOL HasScaleBar();
    BOOL HasSelectedScaleBar();
    // Objects of data-record regions.
    POSITION GetFirstRegionObject();
    POSITION GetLastRegionObject();
    DisplayObject* GetPrevRegionObject(POSITION stop, POSITION* position);
    // Index 0 is the tail; skipped labels get no index.
    DisplayObject* GetObjectAt(int index, BOOL skipIDLabels);
    int GetIndexOf(DisplayObject* object, BOOL skipIDLabels);

    // Reordering and bulk transforms (ListReorder.cpp).
    // Past the next visible unselected object; direction 1 towards the tail, else the head.
    BOOL MoveObjectOneStep(DisplayObject* object, POSITION position, int direction);
    // As one block after insertAfter (the head without it); the number moved.
    int MoveObjectsFrom(DisplayList* source, DisplayObject* anchor, POSITION insertAfter, BOOL selectedOnly);
    // FALSE when no object takes part; ascending puts the smallest key at the head.
    BOOL SortByType(BOOL descending);
    BOOL SortByPID(BOOL descending, BOOL ignoreCase);
    BOOL SortBySID(BOOL descending, BOOL ignoreCase);
    BOOL SortByVertexCount(BOOL descending);
    BOOL SortByLength(BOOL descending);
    BOOL SortByArea(BOOL descending);
    BOOL SortBySubpolygons(BOOL descending);
    // Codes -1 none, 0 left/top edges, 1 centres, 2 right/bottom edges; the number moved.
    int AlignSelected(int horizontal, int vertical);
    int RotateSelected(double angle, BOOL undo);
    int MapObjectsToRect(void* context, const tagGRECT* from, const tagGRECT* to, BOOL undo, BOOL selectedOnly,
                         BOOL withLegends, BOOL withScaleBars);
    int MapObjectsToRect(void* context, const RECT* from, const RECT* to, BOOL undo, BOOL selectedOnly,
                         BOOL withLegends, BOOL withScaleBars);
    // Each selected ID label about its own anchor, its font by sy.
    void ScaleSelectedLabels(double sx, double sy, BOOL undo);

    // Clones every object but the ID labels, which come with their owners.
    void CopyObjectsFrom(const DisplayList* source);

    // FALSE when the drawing was abandoned.
    static BOOL DrawObjects(CGDC* dc, DisplayList* list, const RECT* area, BOOL selectedOnly, BOOL skipIDLabels);

    // The stored record: every object, or the selected ones with their labels.
    void Serialize(CArchive& ar, BOOL selectedOnly);

    DWORD m_dwState;
    DWORD m_dwShowMask;
    RECT m_rcSelection;
    DisplayObject* m_pTopSelected;
    DWORD m_nSelectedByType[DO_TYPE_COUNT];
    DWORD m_nSelected;

    // Hit aperture, half sizes in logical units.
    static int s_nApertureX;
    static int s_nApertureY;

private:
    struct Iterator {
        POSITION* position;
        BOOL forward;
    };
    std::vector<Iterator> m_iterators;
    WORD m_wOwnerKind;
    void* m_pOwner;
    // One cached extent for each combination of visible-only, legends and scale bars.
    RECT m_rcExtent[8];
    BYTE m_extentValid;
};

// Deletes an object with its PID and SID labels, unlinking a label from its owner first.
void DeleteObjectAndIDLabels(DisplayObject* object);

// The attribute-table context of a stream: that of the archive's document, else of the current
// document; NULL when neither has one.
CAttribTables* GetStreamContext(CArchive& ar);
