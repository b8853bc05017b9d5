// Thin Boundary: removes vertices of the selected areas and curves within a
// deviation distance (Douglas-Peucker), thinning every edge shared with another
// object once and writing it back into each object that holds it, with a
// preview that can be taken back.
#pragma once
#include "ThinLookups.h"
#include "core/geom/geometry.h"
#include "document/undo.h"
#include <afxwin.h>
#include <unordered_set>
#include <vector>

class DisplayList;
class DisplayObject;

const UINT ID_THIN_BOUNDARY = 1109;
const UINT IDD_THIN_BOUNDARY = 569;
const UINT IDS_UNDO_THIN = 7342;

// The vertex count and array of an area or a curve; 0 (out untouched) for other
// objects.
int GetObjectVertices(DisplayObject* object, tagGPOINT** out);

class CThinDlg : public CDialog
{
public:
    explicit CThinDlg(CWnd* parent = NULL);
    ~CThinDlg() override;

    // Builds the chains when there are none, thins them and writes them back, under
    // the status bar's gauge; FALSE when the chains could not be built or the user
    // stopped the work (nothing has changed then; Stopped() tells which).
    BOOL Thin();
    BOOL Stopped() const { return m_bStopped; }

    int m_nPointsInSelection;
    int m_nDistance; // thousandths of an inch
    int m_nPreviewDistance;
    BOOL m_bPreviewDone;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnPreview();
    DECLARE_MESSAGE_MAP()

private:
    struct ObjectEntry {
        DisplayObject* object;
        int firstRef, endRef;
    };
    struct ChainRef {
        int chain;
        bool reversed;
        int part; // contour index, -1 for a curve or a one-part area
    };
    struct Chain {
        std::vector<tagGPOINT> points;
        int kept; // -1: copied unchanged, else the number of points kept
        std::vector<tagGPOINT> result;
    };
    struct Neighbour {
        DisplayObject* object;
        std::vector<tagGPOINT> points; // in page coordinates
        std::vector<int> closingOf;    // per vertex: the closing entry of the ring it starts, or -1
        tagGRECT bounds;
        PointFirstIndex firstOf;       // of points
    };
    struct SignatureEntry {
        int neighbour, vertex, closing;
    };

    BOOL InitThin();
    BOOL BuildChains();
    void CollectNeighbours(DisplayObject* object);
    void AddNeighbour(DisplayObject* object, std::vector<tagGPOINT>& points);
    BOOL SplitIntoChains(DisplayObject* object, BOOL thin);
    BOOL SplitPart(const tagGPOINT* points, int n, int part, BOOL thin);
    // TRUE when the vertex is shared like the one before it.
    BOOL ClassifyVertex(const tagGPOINT& p, int* remembered);
    // The vertex a ring of m distinct vertices is split from: 0, unless vertex 0 continues the
    // shared run of the ring's last vertex; then the first vertex where the sharing changes, or
    // for a ring shared all round its least vertex, so that both sides cut their runs alike.
    int RingStart(const tagGPOINT* points, int m);
    BOOL AddChain(int part, const tagGPOINT* points, int n, BOOL thin);
    BOOL AddUnselectedNeighbours();
    // FALSE when the user chose to stop.
    BOOL ThinChains();
    void DouglasPeucker(const std::vector<tagGPOINT>& p, int first, int last, std::vector<tagGPOINT>& out) const;
    void RebuildObjects();
    void FreeThinData();
    void ResetPreview();
    void UndoPreview();
    void CancelThin();
    // FALSE when the user chose to stop; done of total steps.
    BOOL Step(int done, int total);
    BOOL ReadDistance(int* out);
    void ShowPointCount();
    static int SelectedPointCount(DisplayList* list);
    // After a stop: the map as before the dialog, a new record open, the dialog still up.
    void TakeBackStoppedThin();
    void SaveForUndo(DisplayObject* object);
    BOOL HasEntry(DisplayObject* object) const;

    CUndoDepthRaise m_undoDepth;
    std::vector<ObjectEntry> m_objects;
    std::vector<ChainRef> m_refs;
    std::vector<Chain> m_chains;
    std::vector<Neighbour> m_neighbours;
    std::vector<SignatureEntry> m_signature;
    ObjectRectIndex m_candidates;               // the objects neighbours are sought among
    ChainEndTable m_chainEnds;                  // of m_chains
    std::unordered_set<DisplayObject*> m_entered; // the objects of m_objects
    double m_tolerance;
    BOOL m_bRecordOpen;
    BOOL m_bStopped;
    int m_nSplit; // selected objects split into chains
};
