// Thin Boundary: removes vertices of the selected areas and curves within a
// deviation distance (Douglas-Peucker), thinning every edge shared with another
// object once and writing it back into each object that holds it, with a
// preview that can be taken back.
#pragma once
#include "core/geom/geometry.h"
#include "document/undo.h"
#include <afxwin.h>
#include <vector>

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

    // Chain indices have 15 bits: one run handles at most this many chains.
    static const int kMaxChains = 0x8000;

    // Builds the chains when there are none, thins them and writes them back;
    // FALSE when the chains could not be built (nothing has changed then).
    BOOL Thin();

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
    void ThinChains();
    void DouglasPeucker(const std::vector<tagGPOINT>& p, int first, int last, std::vector<tagGPOINT>& out) const;
    void RebuildObjects();
    void FreeThinData();
    void ResetPreview();
    void UndoPreview();
    void CancelThin();
    BOOL ReadDistance(int* out);
    void ShowPointCount();
    void SaveForUndo(DisplayObject* object);
    BOOL HasEntry(DisplayObject* object) const;

    CUndoDepthRaise m_undoDepth;
    std::vector<ObjectEntry> m_objects;
    std::vector<ChainRef> m_refs;
    std::vector<Chain> m_chains;
    std::vector<Neighbour> m_neighbours;
    std::vector<SignatureEntry> m_signature;
    double m_tolerance;
    BOOL m_bRecordOpen;
};
