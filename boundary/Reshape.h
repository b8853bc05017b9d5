// Reshape: the vertices of one selected area or curve moved, inserted and deleted in the map
// view, the boundaries it shares with its neighbours (vertices exactly equal) following unless
// Shift is held, written back as one undo step when the reshape ends.
#pragma once
#include <afxwin.h>
#include "core/geom/GeomMatrix.h"
#include "core/geom/GeomRect.h"
#include <vector>

class CPlotView;
class DisplayObject;

const UINT ID_RESHAPE_OBJECT = 1114;
const UINT IDS_UNDO_RESHAPE = 7303;
const UINT IDC_RESHAPE_CURSOR = 211;
const UINT IDC_RESHAPE_INSERT_CURSOR = 212;
const WORD RESHAPE_PRISM_MAP = 1086;

// Exactly one object of the current layer is selected and it is an area or a curve.
BOOL IsReshapeEnabled();
// The command: 5089 or 5090 when it cannot run; TRUE when the objects were changed.
BOOL ReshapeSelectedObject();
// The modal reshape on the current view: TRUE unless cancelled or unable to start.
BOOL RunReshape(DisplayObject* object);

// One object taking part: its vertices in page coordinates, every contour of an area closed
// explicitly (its last entry equals its first).
struct ReshapeRecord {
    DisplayObject* object;
    GMAT3 matrix;
    BYTE savedFlags;
    BYTE neighbourBits;   // 0x01 the previous point is valid, 0x02 the next one
    BOOL closed;
    std::vector<tagGPOINT> vertices;
    std::vector<UINT> counts;
    tagGPOINT previous, moving, next;
};

class CReshapeTracker
{
public:
    explicit CReshapeTracker(CPlotView* view);
    ~CReshapeTracker();

    BOOL Init(DisplayObject* object);
    BOOL AddObjectRecord(DisplayObject* object);
    BOOL AddNeighbourRecords();
    BOOL BuildRecordVertices(ReshapeRecord& record, const tagGPOINT* vertices, const UINT* counts, int contours);

    // FALSE ends reshaping.
    BOOL OnLButtonDown(UINT flags, POINT device);
    void OnMouseMove(UINT flags, POINT device);
    void OnLButtonUp(UINT flags, POINT device);
    BOOL OnKeyDown(UINT key);
    void OnKeyUp(UINT key);

    void InsertVertex(UINT flags, const tagGPOINT& p);
    void MoveVertex(UINT flags, int x, int y);
    void DeleteVertex(BOOL shift);

    // The main record's vertex whose handle holds the logical point, or -1.
    int HitVertex(POINT logical);
    void SetCurrentVertex(int index);
    void FindContour(int index);

    // The view repainted, then every contour of every record in black.
    void DrawOutlines();
    void DrawHandle(int index, BOOL filled);
    void DrawEveryHandle(BOOL currentFilled);

    void Apply();

    std::vector<ReshapeRecord> m_records;
    int m_contour, m_first, m_end;   // the current contour of the main record
    int m_current;
    BOOL m_dragging;
    BOOL m_cancelled;
    BOOL m_bStop;                    // set by WM_CANCELMODE

private:
    // Contour of the record holding the entry, with its first and end entries.
    static int ContourOf(const ReshapeRecord& r, int index, int* first, int* end);
    // The first entry equal to the point, closing entries of rings not searched, or -1.
    static int FindEntry(const ReshapeRecord& r, const tagGPOINT& p);
    void SetMovingPoints(ReshapeRecord& r, int index);
    void DrawMovingSegments(const ReshapeRecord& r, HPEN pen);
    void GrowTouched(const tagGPOINT& old);
    // The whole view repainted, the outlines and every handle drawn.
    void Redraw(BOOL currentFilled);
    POINT ToDevice(const tagGPOINT& p) const;
    RECT HandleRect(const tagGPOINT& p) const;
    void ShowHidden();

    CPlotView* m_view;
    HWND m_window;
    HDC m_dc;
    int m_hx, m_hy;
    HCURSOR m_cursor, m_previousCursor;
    POINT m_dragStart;
    GRECT m_touched;
    HPEN m_erasePen;
    WNDPROC m_previousProc;
};
