// The look-ups that keep Thin Boundary's work in step with the map's size: the first index of a
// point in a run, the objects whose rectangles may meet a rectangle, and the chains that may
// match a run by their ends.
#pragma once
#include "core/geom/geometry.h"
#include <afx.h>
#include <unordered_map>
#include <vector>

class DisplayList;
class DisplayObject;

// Exact equality of points, as the thinning compares vertices.
inline bool SamePoint(const tagGPOINT& a, const tagGPOINT& b)
{
    return a.x == b.x && a.y == b.y;
}

// A hash that agrees with SamePoint: -0 and 0 hash alike.
size_t HashPoint(const tagGPOINT& p);

// The first index of each point of a run. Short runs are searched from their start instead.
class PointFirstIndex
{
public:
    void Build(const std::vector<tagGPOINT>& points);
    // The first i with points[i] equal to p, or -1; points is the run Build was given.
    int Find(const std::vector<tagGPOINT>& points, const tagGPOINT& p) const;

private:
    struct Hash {
        size_t operator()(const tagGPOINT& p) const { return HashPoint(p); }
    };
    struct Equal {
        bool operator()(const tagGPOINT& a, const tagGPOINT& b) const { return SamePoint(a, b); }
    };
    std::unordered_map<tagGPOINT, int, Hash, Equal> m_table;
};

// The objects of a list that take, in a grid of cells about the size of an average object's
// rectangle, each in every cell its rectangle meets; objects spanning many cells, or whose
// rectangle is not normalized, are offered to every search.
class ObjectRectIndex
{
public:
    void Build(DisplayList* list, BOOL (*take)(DisplayObject*));
    DisplayList* GetList() const { return m_list; }
    // Every object taken whose rectangle may meet r (a superset of those that do), in list order;
    // all of them when r is not normalized.
    void Find(const RECT& r, std::vector<DisplayObject*>& out) const;

private:
    BOOL CellRange(const RECT& r, long* c0, long* c1, long* r0, long* r1) const;

    DisplayList* m_list = NULL;
    std::vector<DisplayObject*> m_objects;  // in list order
    std::vector<std::vector<int>> m_cells;  // indices into m_objects
    std::vector<int> m_wide;
    LONG m_left = 0, m_top = 0;
    double m_cell = 1;
    long m_columns = 0, m_rows = 0;
};

// Chains by their point count and ends, either way round; each key's chains in the order they
// were added.
class ChainEndTable
{
public:
    void Clear() { m_table.clear(); }
    void Add(const tagGPOINT* points, int n, int chain) { m_table[Key(points, n)].push_back(chain); }
    // The chains whose key a run of n points has: all that may equal it forwards or backwards.
    const std::vector<int>* Find(const tagGPOINT* points, int n) const;

private:
    static size_t Key(const tagGPOINT* points, int n);
    std::unordered_map<size_t, std::vector<int>> m_table;
};
