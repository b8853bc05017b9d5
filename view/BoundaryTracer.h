// The search behind snapping and boundary tracing of the polyline input: the nearest area or
// curve vertex of a layer, the objects sharing vertices with the snapped one, and the step to
// the neighbouring vertex along a shared boundary nearest the cursor.
#pragma once
#include <windows.h>
#include "libs/zvgeom/GeomRecords.h"
#include <cstdint>
#include <memory>
#include <vector>

class DisplayList;
class DisplayObject;

// Objects a trace may follow from one snapped object.
const int MAX_ADJACENT_OBJECTS = 1000;

class CBoundaryTracer
{
public:
    explicit CBoundaryTracer(DisplayList* list);

    // The nearest vertex of any area or curve but the excluded one, however far; false when the
    // layer has none. Nothing of the tracer changes.
    bool FindNearestVertex(POINT p, DisplayObject* excluded, DisplayObject** object, int* index, POINT* at) const;
    // Makes the vertex the snapped one and collects the objects adjacent to its object.
    void Snap(DisplayObject* object, int index, POINT at);
    // The adjacent objects of the snapped object: those sharing a vertex with it (after both
    // transforms), in list order; more than the limit is reported (5115) and the rest left out.
    void CollectAdjacentObjects();
    // The neighbour, along the snapped object or an adjacent one, of the snapped vertex that is
    // nearer the point than the snapped vertex; it becomes the snapped vertex. False: none.
    bool FindTraceNeighbour(POINT p);

    DisplayObject* GetSnappedObject() const { return m_snapped; }
    int GetSnappedIndex() const { return m_snappedIndex; }
    POINT GetSnappedPoint() const { return m_snappedPoint; }

private:
    // How an object's outline neighbours are found.
    enum OutlineKind : unsigned char { OUTLINE_LINE, OUTLINE_RING, OUTLINE_CONTOURS };
    struct ObjectEntry {
        DisplayObject* object;
        const tagGPOINT* vertices;   // after the transform
        RECT bounds;
        int first;                   // its first vertex in m_vertices
        int count;
        OutlineKind outline;
        unsigned mark;               // m_stamp while it is adjacent
    };
    // One vertex, rounded; the next vertex lying on its point (in list order and ascending
    // within an object) and its outline neighbours, -1 for none.
    struct VertexEntry {
        LONG x, y;
        int object;
        int point;
        int next;
        int before, after;
        unsigned char flags;
    };
    enum : unsigned char {
        IN_BOUNDS = 1,    // within its object's bounds
        AREA_START = 2,   // an area's first vertex
    };
    // A distinct rounded point: its first vertex, how many lie on it, and whether all of them
    // are the same double point.
    struct PointEntry {
        LONG x, y;
        int head;
        int count;
        tagGPOINT exact;
        bool same;
    };

    void BuildIndex();
    // Doubles the slots and puts the first pointCount points in them again.
    void GrowSlots(int pointCount);
    void LinkContours(const ObjectEntry& e);
    int FindPoint(LONG x, LONG y) const;
    // Fibonacci hashing: the high bits of the product.
    size_t SlotOf(LONG x, LONG y) const
    {
        return (size_t)((((uint64_t)(uint32_t)x << 32 | (uint32_t)y) * 0x9E3779B97F4A7C15ull) >> m_shift);
    }
    int IdOf(DisplayObject* object) const;
    // Whether the object holding vertex j is adjacent; collectedAt, when not NULL, a vertex of the
    // object the adjacent objects were collected for.
    bool IsAdjacent(int j, const tagGPOINT* collectedAt) const;
    bool SharesVertex(int object, int with) const;
    void MarkAdjacentObjects();
    // Makes vertex j the snapped one; false when it is -1.
    bool Take(int j);

    DisplayList* m_list;
    DisplayObject* m_snapped;
    int m_snappedId;      // in m_objects, -1 until the index knows it
    int m_snappedIndex;
    POINT m_snappedPoint;
    int m_snappedPointId; // in m_points, -1 when the snapped point is none of them
    // The object the adjacent objects were collected for, -1 none. When its vertices' points
    // hold no more vertices than the limit, adjacency is decided when asked; else by the marks.
    int m_adjacentOf;
    bool m_marked;
    std::vector<int> m_found;
    unsigned m_stamp;
    // Every area and curve of the list in order, their vertices, and the distinct rounded
    // points, found through open addressing over m_slots (-1 free).
    bool m_indexed;
    std::vector<ObjectEntry> m_objects;
    std::unique_ptr<VertexEntry[]> m_vertices;
    std::unique_ptr<PointEntry[]> m_points;
    std::vector<int> m_slots;
    int m_shift;
    int m_mostShared;   // the most vertices on one point
    std::vector<std::vector<tagGPOINT>> m_transformed;   // the transformed objects' vertices
};

// The neighbours of vertex i along the object's outline (-1 where there is none): a curve's
// ends have one, an area's contours wrap round over their closing vertex.
void GetOutlineNeighbours(DisplayObject* object, int i, int* before, int* after);
// The object's vertices through its transform, rounded to page points; their count.
int GetPageVertices(DisplayObject* object, std::vector<POINT>* out);
