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
    int GetAdjacentCount() const { return (int)m_adjacent.size(); }

private:
    // One vertex occurrence in the index: a chain per hash slot.
    struct Occurrence {
        double x, y;    // after the transform
        LONG px, py;    // rounded
        int object;
        int index;
        int next;
    };
    void BuildIndex();
    int FirstOccurrence(LONG x, LONG y) const;
    int IdOf(DisplayObject* object) const;
    bool OfferNeighbours(int id, int i, POINT p, double* best);

    DisplayList* m_list;
    DisplayObject* m_snapped;
    int m_snappedId;      // in m_objects, -1 until the index knows it
    int m_snappedIndex;
    POINT m_snappedPoint;
    std::vector<DisplayObject*> m_adjacent;
    // Every area and curve of the list in order, and where each vertex occurs.
    bool m_indexed;
    std::vector<DisplayObject*> m_objects;
    std::vector<RECT> m_bounds;         // per object
    std::vector<int> m_firstOf;         // per object and one past the last: its first occurrence
    std::vector<Occurrence> m_occurrences;
    std::vector<int> m_slots;          // first occurrence per slot, -1 none
    size_t m_mask;
    std::vector<int> m_found;
    std::vector<unsigned> m_adjacentMark;   // per object: m_stamp while it is adjacent
    unsigned m_stamp;
    std::vector<std::pair<int, int>> m_candidates;
    std::vector<tagGPOINT> m_buffer;
};

// The neighbours of vertex i along the object's outline (-1 where there is none): a curve's
// ends have one, an area's contours wrap round over their closing vertex.
void GetOutlineNeighbours(DisplayObject* object, int i, int* before, int* after);
// The object's vertices through its transform, rounded to page points; their count.
int GetPageVertices(DisplayObject* object, std::vector<POINT>* out);
