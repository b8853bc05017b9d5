// The search behind snapping and boundary tracing of the polyline input: the nearest area or
// curve vertex of a layer, the objects sharing vertices with the snapped one, and the step to
// the neighbouring vertex along a shared boundary nearest the cursor.
#pragma once
#include <windows.h>
#include "libs/zvgeom/GeomRecords.h"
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
    // One vertex lying on a point: the points' lists are in list order, ascending within an object.
    struct Sharer {
        int object;
        int index;
    };
    // How an object's outline neighbours are found.
    enum OutlineKind : unsigned char { OUTLINE_LINE, OUTLINE_RING, OUTLINE_CONTOURS };

    void BuildIndex();
    int FindPoint(LONG x, LONG y) const;
    int AddPoint(LONG x, LONG y);
    int IdOf(DisplayObject* object) const;
    // Whether the sharer's object is adjacent; collectedAt, when not NULL, a vertex of the object
    // the adjacent objects were collected for.
    bool IsAdjacent(const Sharer& s, const tagGPOINT* collectedAt) const;
    bool SharesVertex(int object, int with) const;
    void MarkAdjacentObjects();
    bool OfferNeighbours(int id, int i, POINT p, double* best);

    DisplayList* m_list;
    DisplayObject* m_snapped;
    int m_snappedId;      // in m_objects, -1 until the index knows it
    int m_snappedIndex;
    POINT m_snappedPoint;
    int m_snappedPointId; // in m_points, -1 when the snapped point is none of them
    // The object the adjacent objects were collected for, -1 none. When its vertices' points
    // hold no more sharers than the limit, adjacency is decided when asked; else by the marks.
    int m_adjacentOf;
    bool m_marked;
    std::vector<int> m_found;
    std::vector<unsigned> m_adjacentMark;   // per object: m_stamp while it is adjacent
    unsigned m_stamp;
    // Every area and curve of the list in order, its vertices, and the distinct rounded points
    // with the vertices on each.
    bool m_indexed;
    std::vector<DisplayObject*> m_objects;
    std::vector<RECT> m_bounds;             // per object
    std::vector<OutlineKind> m_outline;     // per object
    std::vector<const tagGPOINT*> m_doubles; // per object: its vertices after the transform
    std::vector<int> m_firstOf;             // per object and one past the last: its first vertex
    std::vector<int> m_pointOf;             // per vertex
    std::vector<POINT> m_points;            // rounded
    std::vector<int> m_firstSharer;         // per point and one past the last
    std::vector<Sharer> m_sharers;
    std::vector<int> m_slots;               // open addressing over m_points, -1 free
    size_t m_mask;
    std::vector<std::vector<tagGPOINT>> m_transformed;   // the transformed objects' vertices
};

// The neighbours of vertex i along the object's outline (-1 where there is none): a curve's
// ends have one, an area's contours wrap round over their closing vertex.
void GetOutlineNeighbours(DisplayObject* object, int i, int* before, int* after);
// The object's vertices through its transform, rounded to page points; their count.
int GetPageVertices(DisplayObject* object, std::vector<POINT>* out);
