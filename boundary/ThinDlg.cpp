// The Thin Boundary dialog and its thinning. Each selected area or curve is cut
// into chains at the vertices where its sharing with neighbouring objects
// changes; a chain that two objects hold (forwards or backwards) is kept once,
// thinned once and written back into both, so shared edges stay coincident.
// Unselected neighbours take part only through their shared chains.
#include "ThinDlg.h"
#include "EditFrame.h"
#include "core/geom/GeomMatrix.h"
#include "core/geom/GeomRect.h"
#include "core/objects/DocumentEvents.h"
#include "core/objects/ProgressReport.h"
#include "core/objects/area.h"
#include "core/objects/curve.h"
#include "core/services/error.h"
#include "core/settings/defset.h"
#include "document/CurrentDoc.h"
#include "document/DisplayList.h"
#include "document/PlotDoc.h"
#include "document/UNITS.h"
#include "document/UndoEntries.h"
#include "ui/dlgutil.h"
#include "view/CurrentDocGuard.h"
#include "view/PlotView.h"
#include <afxwait.h>
#include <cmath>
#include <cstdio>
#include <new>

namespace {

enum { IDC_THIN_POINTS = 100, IDC_THIN_DISTANCE = 101, IDC_THIN_UNIT = 102, IDC_THIN_PREVIEW = 103 };

// Fallback for the stored thinning distance when the setting cannot be read, in the units of
// m_nDistance, not in the inches or centimetres the dialog shows.
const int kDefaultDistance = 10;

bool Same(const tagGPOINT& a, const tagGPOINT& b)
{
    return SamePoint(a, b);
}

// Edges count as overlap: a box ending at x = 5 meets one starting at x = 5. Neighbours often
// touch only along such an edge, so a strict test would lose them.
bool Overlap(const tagGRECT& a, const tagGRECT& b)
{
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

bool Contains(const tagGRECT& r, const tagGPOINT& p)
{
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

// Only these two kinds pass, so code that has ruled out an area may cast to DL_Curve.
BOOL IsThinnable(DisplayObject* object)
{
    return object->IsArea() || object->IsCurve();
}

// The objects that may be neighbours: thinnable, with vertices.
BOOL IsCandidate(DisplayObject* object)
{
    return IsThinnable(object) && object->GetVertexCount() >= 1;
}

// The contour counts of an area (a one-part area has its vertex count), one run
// for a curve.
std::vector<UINT> PartCounts(DisplayObject* object)
{
    // Contour sizes are used only if they fit the vertices present: sizes 5 and 4 with 9 vertices
    // give {5, 4}, but 6 and 4 with 9 would read past the end, so the object is treated as one run
    // of 9.
    tagGPOINT* v = NULL;
    const int n = GetObjectVertices(object, &v);
    DL_Area* area = object->IsArea() ? static_cast<DL_Area*>(object) : NULL;
    if (area && area->m_nContours > 1 && area->m_pContourSizes) {
        std::vector<UINT> counts(area->m_pContourSizes, area->m_pContourSizes + area->m_nContours);
        UINT total = 0;
        for (UINT c : counts)
            total += c;
        if (total <= (UINT)n)
            return counts;
    }
    return std::vector<UINT>(1, (UINT)n);
}

// The object's vertices in page coordinates: through its own transform, then
// the document's.
std::vector<tagGPOINT> PagePoints(DisplayObject* object)
{
    // An object without a transform has its vertices copied as stored. The result is a copy in
    // either case, so the transform in place below does not touch the object.
    tagGPOINT* v = NULL;
    const int n = GetObjectVertices(object, &v);
    std::vector<tagGPOINT> out(v, v + n);
    if (object->m_pTransform && n > 0) {
        CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
        GMAT3 m;
        if (doc)
            m = GMAT3(doc->m_objectTransform);
        else
            m.SetIdentity();
        GMAT3 own;
        own.SetFromGMAT2(*object->m_pTransform);
        m.Concat(own);
        m.Transform(out.data(), out.data(), n);
    }
    return out;
}

tagGRECT BoundsOf(const std::vector<tagGPOINT>& points)
{
    // SetBounds is skipped for an empty list, which leaves the empty rectangle.
    GRECT r;
    r.SetEmpty();
    if (!points.empty())
        r.SetBounds(points.data(), (int)points.size());
    return r;
}

// The line distance of Douglas-Peucker is measured from the chord, the point
// distance from its start when the chord is not longer than the tolerance; the
// first largest beyond it splits.
int FindSplit(const std::vector<tagGPOINT>& p, int first, int last, double t)
{
    // Returns an index strictly between first and last, or -1 when no vertex there lies beyond the
    // tolerance. For (0,0), (3,2), (6,2), (10,0) and t = 1, both inner points are 2 from the
    // chord; the comparison with best is strict, so (3,2) is chosen.
    const tagGPOINT& a = p[first];
    const tagGPOINT& b = p[last];
    const double length = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
    int split = -1;
    double best = 0;
    // With t at zero or more this also keeps a zero-length chord, as between coincident ends, out
    // of the division below.
    if (length > t) {
        const double ux = (b.x - a.x) / length, uy = (b.y - a.y) / length;
        for (int i = first + 1; i < last; ++i) {
            const double d = std::fabs((p[i].y - a.y) * ux - (p[i].x - a.x) * uy);
            if (d > t && (split < 0 || d > best)) {
                best = d;
                split = i;
            }
        }
    } else {
        // Squared distances are compared with the squared tolerance, which picks the same vertex
        // without a square root.
        const double t2 = t * t;
        for (int i = first + 1; i < last; ++i) {
            const double d2 = (p[i].x - a.x) * (p[i].x - a.x) + (p[i].y - a.y) * (p[i].y - a.y);
            if (d2 > t2 && (split < 0 || d2 > best)) {
                best = d2;
                split = i;
            }
        }
    }
    return split;
}

} // namespace

// Gives the object's own vertex array, which RebuildObjects writes through. When it returns 0 for
// a null or unsuitable object, out is left untouched, so callers set their pointer to NULL first.
int GetObjectVertices(DisplayObject* object, tagGPOINT** out)
{
    if (!object || !IsThinnable(object))
        return 0;
    return object->GetVertices(out);
}

BEGIN_MESSAGE_MAP(CThinDlg, CDialog)
ON_BN_CLICKED(IDC_THIN_PREVIEW, OnPreview)
END_MESSAGE_MAP()

CThinDlg::CThinDlg(CWnd* parent)
    : CDialog(IDD_THIN_BOUNDARY, parent), m_nPointsInSelection(0), m_nDistance(kDefaultDistance), m_nPreviewDistance(0),
      m_bPreviewDone(FALSE), m_tolerance(0), m_bRecordOpen(FALSE), m_bStopped(FALSE), m_nSplit(0)
{
}

// Closes a record that is still open, whichever way the dialog ended. The edit marks must last
// until here because UndoPreview uses them to select the objects again.
CThinDlg::~CThinDlg()
{
    if (m_bRecordOpen)
        EndUndo(FALSE);
    FreeThinData();
    if (DisplayList* list = EditList())
        for (POSITION pos = list->GetHeadPosition(); pos;)
            list->GetNextObject(pos)->m_flags &= ~DOF_EDITMARK;
}

BOOL CThinDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (!InitThin()) {
        REPORT_ERROR(5000);
        EndDialog(IDCANCEL);
    }
    return TRUE;
}

// Fails before the undo record is opened, so on failure there is nothing to close. On success the
// record stays open while the dialog runs, and the snapshots of SaveForUndo go into it.
BOOL CThinDlg::InitThin()
{
    DisplayList* list = EditList();
    CPlotDoc* doc = EditDocument(list);
    if (!list || !doc)
        return FALSE;
    int objects = 0;
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        DisplayObject* object = list->GetNextObject(pos);
        objects += object->IsSelected() && IsThinnable(object);
    }
    if (objects == 0)
        return FALSE;
    if (!GetIntSetting(DS_bndThinDist, kDefaultDistance, &m_nDistance, RANGE_ANY, 0, 0))
        m_nDistance = kDefaultDistance;
    m_nPointsInSelection = SelectedPointCount(list);
    ShowPointCount();
    char text[64];
    snprintf(text, sizeof text, "%.2f", LogicalToPageUnits(m_nDistance));
    SetDlgItemText(IDC_THIN_DISTANCE, text);
    SetDlgItemText(IDC_THIN_UNIT, doc->m_wPageUnits == 2 ? "cm" : "in");
    m_nPreviewDistance = m_nDistance;
    BeginUndo(IDS_UNDO_THIN);
    m_bRecordOpen = TRUE;
    return TRUE;
}

// Counts vertices as stored, the closing repeat of a ring included, as the total that
// RebuildObjects adds up does.
int CThinDlg::SelectedPointCount(DisplayList* list)
{
    int points = 0;
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        DisplayObject* object = list->GetNextObject(pos);
        if (object->IsSelected() && IsThinnable(object))
            points += object->GetVertexCount();
    }
    return points;
}

void CThinDlg::TakeBackStoppedThin()
{
    // Nothing was written; the snapshots go with the record, and a new one is opened.
    if (m_bRecordOpen)
        EndUndo(FALSE);
    BeginUndo(IDS_UNDO_THIN);
    m_bRecordOpen = TRUE;
    m_bPreviewDone = FALSE;
    // The callers set the count to zero before thinning, and a stopped run never reaches
    // RebuildObjects, which would have added it up again.
    if (DisplayList* list = EditList())
        m_nPointsInSelection = SelectedPointCount(list);
    ShowPointCount();
}

void CThinDlg::ShowPointCount()
{
    char text[32];
    snprintf(text, sizeof text, "%d", m_nPointsInSelection);
    SetDlgItemText(IDC_THIN_POINTS, text);
}

BOOL CThinDlg::ReadDistance(int* out)
{
    return GetDlgItemPageLength(m_hWnd, IDC_THIN_DISTANCE, out, VALIDATE_MIN, 0, 0x7FFFFFFF);
}

// Works in three stages: BuildChains collects the shared edges, ThinChains computes the reduced
// points beside the originals, and RebuildObjects writes them into the objects. Callers set
// m_nPointsInSelection to zero first and call FreeThinData after success.
BOOL CThinDlg::Thin()
{
    CWaitCursor wait;
    m_bStopped = FALSE;
    DisplayList* list = EditList();
    if (!list)
        return FALSE;
    CPlotDoc* doc = EditDocument(list);
    m_tolerance = doc ? doc->PageLengthToLogical(LogicalToPageUnits(m_nDistance)) : m_nDistance;
    const ProgressReport& report = GetProgressReport();
    if (report.beginProgress)
        report.beginProgress("Thinning boundaries...");
    BOOL built = !m_objects.empty() || BuildChains();
    // Nothing is written until the chains are thinned: a stop before leaves the map as it was.
    if (built && !ThinChains()) {
        FreeThinData();
        built = FALSE;
    }
    if (report.endProgress)
        report.endProgress();
    if (!built)
        return FALSE;
    // The extent is taken before and after the rewrite and both are repainted together, so that
    // outlines which moved inwards are erased where they used to be.
    RECT before, after;
    ResetBoundsRect(&before);
    ResetBoundsRect(&after);
    list->GetExtent(&before, TRUE, FALSE, FALSE, FALSE);
    RebuildObjects();
    list->GetExtent(&after, TRUE, FALSE, FALSE, FALSE);
    IncludeRect(&after, &before);
    InvalidatePage(&after);
    char text[64];
    // m_nSplit counts the selected objects split into chains; neighbours changed along with them
    // are not included.
    snprintf(text, sizeof text, "Objects thinned: %d", m_nSplit);
    if (report.setStatusText)
        report.setStatusText(0, text);
    return TRUE;
}

// A stop is remembered: once the progress hook has returned false it is not asked again, and the
// callers of Thin use it to tell a stop from a failure. Without a hook the work runs to its end.
BOOL CThinDlg::Step(int done, int total)
{
    const ProgressReport& report = GetProgressReport();
    if (m_bStopped || (report.stepProgress && !report.stepProgress(done, total, 1)))
        m_bStopped = TRUE;
    return !m_bStopped;
}

// Must run before the object is written to, as it saves the present bytes. It covers what
// RebuildObjects changes: transform, rectangle, vertices, vertex count and contour sizes. The
// vertex block is saved at its full length, so the dropped points come back too.
void CThinDlg::SaveForUndo(DisplayObject* object)
{
    if (object->m_pTransform)
        UndoSaveBytes(object->m_pTransform, sizeof(tagGMAT2));
    UndoSaveObjectRect(object);
    tagGPOINT* v = NULL;
    const int n = GetObjectVertices(object, &v);
    if (v && n > 0)
        UndoSaveBytes(v, (UINT)n * sizeof(tagGPOINT));
    if (object->IsArea()) {
        DL_Area* area = static_cast<DL_Area*>(object);
        UndoSaveBytes(&area->m_nVertices, sizeof area->m_nVertices);
        if (area->m_nContours > 1 && area->m_pContourSizes)
            UndoSaveBytes(area->m_pContourSizes, area->m_nContours * sizeof(UINT));
    } else {
        DL_Curve* curve = static_cast<DL_Curve*>(object);
        UndoSaveBytes(&curve->m_nVertices, sizeof curve->m_nVertices);
    }
}

BOOL CThinDlg::HasEntry(DisplayObject* object) const
{
    return m_entered.count(object) != 0;
}

// The first pass renews the edit marks and counts the work. The second takes each selected object
// in turn: snapshot, neighbours, chains, then its unselected neighbours. Any failure or stop frees
// all chain data, and the objects' geometry is still unchanged at that point.
BOOL CThinDlg::BuildChains()
{
    DisplayList* list = EditList();
    if (!list)
        return FALSE;
    int total = 0;
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        DisplayObject* object = list->GetNextObject(pos);
        object->m_flags &= ~DOF_EDITMARK;
        if (object->IsSelected() && IsThinnable(object)) {
            object->m_flags |= DOF_EDITMARK;
            ++total;
        }
    }
    try {
        // Built once for the whole list, so that finding the neighbours of each object does not
        // have to walk every other object.
        m_candidates.Build(list, IsCandidate);
        int done = 0;
        for (POSITION pos = list->GetHeadPosition(); pos;) {
            DisplayObject* object = list->GetNextObject(pos);
            if (!object->IsSelected() || !IsThinnable(object))
                continue;
            SaveForUndo(object);
            CollectNeighbours(object);
            if (!SplitIntoChains(object, TRUE) || !AddUnselectedNeighbours()) {
                FreeThinData();
                return FALSE;
            }
            // The build takes most of the work, the thinning the rest.
            m_nSplit = ++done;
            // Four fifths of the progress range belong to this loop: with two objects selected it
            // reports 4 and 8 of 10, and ThinChains goes on from 8.
            if (!Step(done * 4, total * 5)) {
                FreeThinData();
                return FALSE;
            }
        }
    } catch (const std::bad_alloc&) {
        FreeThinData();
        return REPORT_ERROR(5001);
    }
    return TRUE;
}

// Takes over the contents of points and leaves the caller's vector empty. The bounds and closing
// entries are therefore worked out before the swap, and the lookup is built after it from the
// stored copy.
void CThinDlg::AddNeighbour(DisplayObject* object, std::vector<tagGPOINT>& points)
{
    Neighbour n;
    n.object = object;
    n.bounds = BoundsOf(points);
    // Links the first entry of each closed part to the entry that repeats it: a ring of entries 0
    // to 4 gets closingOf[0] = 4. The other entries stay at -1.
    n.closingOf.assign(points.size(), -1);
    UINT first = 0;
    for (UINT count : PartCounts(object)) {
        if (count > 1 && Same(points[first], points[first + count - 1]))
            n.closingOf[first] = (int)(first + count - 1);
        first += count;
    }
    n.points.swap(points);
    n.firstOf.Build(n.points);
    m_neighbours.push_back(std::move(n));
}

// Fills m_neighbours afresh: entry 0 is the object itself, the rest are the objects sharing at
// least one vertex with it. SplitPart and ClassifyVertex depend on this layout, so the list is
// valid for one object at a time.
void CThinDlg::CollectNeighbours(DisplayObject* object)
{
    m_neighbours.clear();
    std::vector<tagGPOINT> own = PagePoints(object);
    const tagGRECT bounds = BoundsOf(own);
    AddNeighbour(object, own);
    DisplayList* list = object->GetOwnerList() ? object->GetOwnerList() : EditList();
    std::vector<DisplayObject*> candidates;
    // The index knows only the list it was built from; an object owned by another list has that
    // list searched in full.
    if (list == m_candidates.GetList()) {
        m_candidates.Find(object->m_rect, candidates);
    } else {
        for (POSITION pos = list->GetHeadPosition(); pos;) {
            DisplayObject* other = list->GetNextObject(pos);
            if (IsCandidate(other))
                candidates.push_back(other);
        }
    }
    for (DisplayObject* other : candidates) {
        // The stored rectangles are compared first because that is cheap; page points are computed
        // only for the objects that pass.
        if (other == object || !RectsOverlap(&other->m_rect, &object->m_rect))
            continue;
        std::vector<tagGPOINT> points = PagePoints(other);
        if (!Overlap(BoundsOf(points), bounds))
            continue;
        // Fetched anew on each pass because AddNeighbour appends to m_neighbours, which may move
        // its entries in memory.
        const Neighbour& mine = m_neighbours[0];
        bool shares = false;
        for (const tagGPOINT& p : points)
            if (Contains(bounds, p) && mine.firstOf.Find(mine.points, p) >= 0) {
                shares = true;
                break;
            }
        if (shares)
            AddNeighbour(other, points);
    }
}

// Appends the object's chain references as one unbroken range, in contour and vertex order;
// RebuildObjects walks that range to write the vertices back. With thin FALSE the object adds
// chains without asking for them to be thinned.
BOOL CThinDlg::SplitIntoChains(DisplayObject* object, BOOL thin)
{
    // Entry 0 holds the object's own page points.
    const std::vector<tagGPOINT> points = m_neighbours[0].points;
    const int firstRef = (int)m_refs.size();
    const std::vector<UINT> counts = PartCounts(object);
    UINT first = 0;
    if (counts.size() > 1) {
        for (size_t k = 0; k < counts.size(); ++k) {
            if (counts[k] > 0 && !SplitPart(points.data() + first, (int)counts[k], (int)k, thin))
                return FALSE;
            // An empty contour adds no references, but the others keep their index k, which
            // RebuildObjects uses to find the contour size.
            first += counts[k];
        }
    } else if (!points.empty() && !SplitPart(points.data(), (int)points.size(), -1, thin)) {
        // Reached with part -1 for an object of a single run, which tells RebuildObjects that
        // there is no contour size to adjust.
        return FALSE;
    }
    m_objects.push_back({object, firstRef, (int)m_refs.size()});
    m_entered.insert(object);
    return TRUE;
}

// Cuts one contour or curve into runs whose vertices all have the same sharing. An object without
// neighbours, or a single vertex, forms one chain.
BOOL CThinDlg::SplitPart(const tagGPOINT* points, int n, int part, BOOL thin)
{
    if (m_neighbours.size() < 2 || n == 1)
        return AddChain(part, points, n, thin);
    // A ring, closed by a repeat of vertex 0 or, for an area, by its last edge, starts anew
    // where its sharing changes.
    const bool closed = n > 3 && Same(points[0], points[n - 1]);
    // m is the number of ring positions without the closing repeat: 4 for a ring stored as A B C D
    // A, and also 4 for an area stored as A B C D. It is 0 for an open curve, whose ends must stay
    // where they are.
    const int m = closed ? n - 1 : (m_neighbours[0].object->IsArea() && n > 2 ? n : 0);
    std::vector<tagGPOINT> rotated;
    // With A B C D A and a start of 2 the modulo gives C D A B C, so the closing repeat moves to
    // the new start. The vector is declared outside this block because points refers to it until
    // the end.
    if (const int start = m > 0 ? RingStart(points, m) : 0) {
        for (int k = 0; k < n; ++k)
            rotated.push_back(points[(start + k) % m]);
        points = rotated.data();
    }
    m_signature.assign(50, {-1, -1, -1});
    int remembered = -1;
    // The result is not needed: this call only records the sharing of vertex 0 for the next vertex
    // to be compared with.
    ClassifyVertex(points[0], &remembered);
    int start = 0;
    for (int i = 1; i < n; ++i) {
        if (ClassifyVertex(points[i], &remembered))
            continue;
        if (!AddChain(part, points + start, i - start, thin))
            return FALSE;
        // The vertex that differs opens the next chain, and the edge leading to it belongs to
        // neither chain. That edge stays as it is, because thinning keeps both ends of a chain.
        start = i;
    }
    return AddChain(part, points + start, n - start, thin);
}

// Chooses where to cut a ring so that objects storing the same boundary from different first
// vertices still get chains that match. A result of 0 means that no rotation is needed.
int CThinDlg::RingStart(const tagGPOINT* points, int m)
{
    m_signature.assign(50, {-1, -1, -1});
    int remembered = -1;
    // Vertex 0 is compared with its predecessor on the ring, the last distinct vertex, so that
    // one's sharing is recorded first.
    ClassifyVertex(points[m - 1], &remembered);
    // An unshared run cut at vertex 0 has no neighbour to match.
    if (!ClassifyVertex(points[0], &remembered) || remembered == 0)
        return 0;
    for (int i = 1; i < m; ++i)
        if (!ClassifyVertex(points[i], &remembered))
            return i;
    // The sharing changes nowhere, as when an island fills a hole exactly. Leftmost, then smallest
    // y, is a choice both objects reach on their own: A B C D A and A D C B A then both start at A
    // and match in opposite directions.
    int least = 0;
    for (int i = 1; i < m; ++i)
        if (points[i].x < points[least].x || (points[i].x == points[least].x && points[i].y < points[least].y))
            least = i;
    return least;
}

// TRUE when the vertex continues the run of the vertex before it: the same neighbours are met,
// each at an entry next to the one met before. Depends on the previous call, so vertices must be
// passed in order.
BOOL CThinDlg::ClassifyVertex(const tagGPOINT& p, int* remembered)
{
    BOOL same = TRUE;
    int c = 0;
    for (size_t k = 1; k < m_neighbours.size(); ++k) {
        const Neighbour& nb = m_neighbours[k];
        if (!Contains(nb.bounds, p))
            continue;
        const int j = nb.firstOf.Find(nb.points, p);
        if (j < 0)
            continue;
        if ((size_t)c >= m_signature.size())
            m_signature.resize(m_signature.size() + 50, {-1, -1, -1});
        // The entry is replaced even after a mismatch has been found, since the next vertex is
        // compared with this one.
        const SignatureEntry before = m_signature[c];
        const int closing = nb.closingOf[j];
        if (same) {
            // Neighbouring vertices of a ring meet across its closing entry too.
            auto step = [](int a, int b) { return a >= 0 && b >= 0 && (a - b == 1 || b - a == 1); };
            // For a neighbour ring of entries 0 to 4, going from entry 3 to the start finds vertex
            // 0 with closing entry 4. 3 and 0 are not adjacent but 3 and 4 are, so the run goes
            // on.
            same = before.neighbour == (int)k && (step(before.vertex, j) || step(before.vertex, closing) ||
                                                  step(before.closing, j) || step(before.closing, closing));
        }
        m_signature[c] = {(int)k, j, closing};
        ++c;
    }
    // Catches a neighbour that was dropped, and entries beyond the previous count that are left
    // from older vertices. Two unshared vertices both count 0 and so stay in one run; a remembered
    // value of -1 makes the first vertex differ from whatever came before.
    if (c != *remembered) {
        same = FALSE;
        *remembered = c;
    }
    return same;
}

// Stores the run as a new chain or refers to an equal one already held, so that both objects later
// receive the same thinned points.
BOOL CThinDlg::AddChain(int part, const tagGPOINT* points, int n, BOOL thin)
{
    // Only a chain of the same count and ends, either way round, can match.
    std::vector<int> all;
    const std::vector<int>* same = n > 0 ? m_chainEnds.Find(points, n) : NULL;
    if (n <= 0) {
        for (size_t c = 0; c < m_chains.size(); ++c)
            all.push_back((int)c);
        same = &all;
    }
    for (size_t k = 0; same && k < same->size(); ++k) {
        const int c = (*same)[k];
        Chain& chain = m_chains[c];
        if ((int)chain.points.size() != n)
            continue;
        bool forward = true, backward = true;
        // The backward comparison runs only when the forward one fails. A stored A B C met as C B
        // A gives a reversed reference, and RebuildObjects then reads the points from the end.
        for (int i = 0; i < n && forward; ++i)
            forward = Same(chain.points[i], points[i]);
        for (int i = 0; i < n && !forward && backward; ++i)
            backward = Same(chain.points[i], points[n - 1 - i]);
        if (forward || backward) {
            // A selected object's edge is thinned even when a neighbour brought it in
            // first.
            if (thin && chain.kept < 0)
                chain.kept = 0;
            m_refs.push_back({c, !forward, part});
            return TRUE;
        }
    }
    Chain chain;
    chain.points.assign(points, points + n);
    // kept is -1 for a chain to be left alone and 0 for one waiting to be thinned; ThinChains
    // replaces the 0 with the number of points that remain.
    chain.kept = thin ? 0 : -1;
    // Entered before the chain is appended, while the size of m_chains is still the index the
    // chain is about to get.
    if (n > 0)
        m_chainEnds.Add(points, n, (int)m_chains.size());
    m_chains.push_back(std::move(chain));
    m_refs.push_back({(int)m_chains.size() - 1, false, part});
    return TRUE;
}

// Gives the unselected neighbours their own chains, so that edges shared with the selection can be
// written back into them. Their other chains keep -1 and return unchanged. An object entered
// before is skipped, so a neighbour of two selected objects is saved and split once.
BOOL CThinDlg::AddUnselectedNeighbours()
{
    // The objects are copied out first, because CollectNeighbours below replaces m_neighbours.
    std::vector<DisplayObject*> unselected;
    for (size_t k = 1; k < m_neighbours.size(); ++k) {
        DisplayObject* other = m_neighbours[k].object;
        if (!other->IsSelected() && !HasEntry(other))
            unselected.push_back(other);
    }
    for (DisplayObject* other : unselected) {
        if (HasEntry(other))
            continue;
        SaveForUndo(other);
        CollectNeighbours(other);
        if (!SplitIntoChains(other, FALSE))
            return FALSE;
    }
    return TRUE;
}

// Puts the reduced points in result and leaves points untouched, since RebuildObjects needs the
// old count to correct contour sizes.
BOOL CThinDlg::ThinChains()
{
    const int n = (int)m_chains.size(), split = m_nSplit;
    for (int c = 0; c < n; ++c) {
        // Covers the last fifth of the progress: with 2 objects and 4 chains it reports 8, 8, 9
        // and 9 of 10. The product is taken in 64 bits so that many chains do not overflow it.
        if (!Step(split * 4 + (int)((long long)c * split / n), split * 5))
            return FALSE;
        Chain& chain = m_chains[c];
        if (chain.kept < 0)
            continue;
        const std::vector<tagGPOINT>& p = chain.points;
        const int count = (int)p.size();
        chain.result.clear();
        if (count <= 2) {
            chain.result = p;
            chain.kept = count;
            continue;
        }
        chain.result.push_back(p[0]);
        // A closed chain has no chord between its ends to measure from. Its first three points are
        // kept and thinning starts at the third, so a ring cannot collapse: with the end point,
        // four entries remain whenever there were at least four.
        if (Same(p[count - 1], p[0])) {
            chain.result.push_back(p[1]);
            chain.result.push_back(p[2]);
        }
        DouglasPeucker(p, (int)chain.result.size() - 1, count - 1, chain.result);
        chain.kept = (int)chain.result.size();
    }
    return TRUE;
}

// Expects p[first] to be in out already and appends only the right end of each span that needs no
// further split. For 0 to 9 split at 4, the ends are 9 and 4: point 4 is written first, then the
// span 4 to 9 is examined.
void CThinDlg::DouglasPeucker(const std::vector<tagGPOINT>& p, int first, int last, std::vector<tagGPOINT>& out) const
{
    // The right ends still to reach, nearest on top: each left part is done
    // before its right.
    std::vector<int> ends(1, last);
    while (!ends.empty()) {
        const int end = ends.back();
        // Happens when the caller's span is empty, as for a closed chain of three points; splits
        // lie strictly inside their span.
        if (first == end) {
            ends.pop_back();
            continue;
        }
        const int split = FindSplit(p, first, end, m_tolerance);
        if (split < 0) {
            out.push_back(p[end]);
            first = end;
            ends.pop_back();
        } else {
            ends.push_back(split);
        }
    }
}

// Writes the chains over each object's own vertex array. A chain never grows, so the result fits,
// and the points come from the chain copies, so overwriting the array loses nothing still needed.
void CThinDlg::RebuildObjects()
{
    for (const ObjectEntry& entry : m_objects) {
        DisplayObject* object = entry.object;
        tagGPOINT* v = NULL;
        GetObjectVertices(object, &v);
        DL_Area* area = object->IsArea() ? static_cast<DL_Area*>(object) : NULL;
        UINT written = 0;
        for (int r = entry.firstRef; r < entry.endRef; ++r) {
            const ChainRef& ref = m_refs[r];
            const Chain& chain = m_chains[ref.chain];
            const std::vector<tagGPOINT>& from = chain.kept < 0 ? chain.points : chain.result;
            const int n = (int)from.size();
            for (int i = 0; i < n; ++i)
                v[written + i] = from[ref.reversed ? n - 1 - i : i];
            written += n;
            // Each thinned chain takes its loss off its contour: a contour of 10 whose chain of 6
            // keeps 3 becomes 7. Several chains of one contour subtract in turn.
            if (chain.kept >= 0 && area && ref.part >= 0 && area->m_nContours > 1 && area->m_pContourSizes)
                area->m_pContourSizes[ref.part] -= (UINT)(chain.points.size() - chain.kept);
        }
        if (area)
            area->m_nVertices = written;
        else
            static_cast<DL_Curve*>(object)->m_nVertices = written;
        // The points written back already have the object's own transform applied; keeping it
        // would apply it a second time.
        if (object->m_pTransform)
            static_cast<GMAT2*>(object->m_pTransform)->SetIdentity();
        object->Recalc(FALSE, FALSE, TRUE, TRUE, TRUE);
        if (object->IsSelected())
            m_nPointsInSelection += (int)written;
    }
}

// Drops the working data but leaves the edit marks, which a later UndoPreview needs after this has
// run.
void CThinDlg::FreeThinData()
{
    m_objects.clear();
    m_refs.clear();
    m_chains.clear();
    m_neighbours.clear();
    m_signature.clear();
    m_chainEnds.Clear();
    m_entered.clear();
    m_nSplit = 0;
    m_candidates = ObjectRectIndex();
}

// Brings the original vertices back and opens a new record for the next thinning. Without a
// preview the record already open is still unused and is kept.
void CThinDlg::ResetPreview()
{
    if (!m_bPreviewDone)
        return;
    UndoPreview();
    m_bPreviewDone = FALSE;
    BeginUndo(IDS_UNDO_THIN);
    m_bRecordOpen = TRUE;
}

// Closes the preview as a finished undo step and undoes it at once. Only a preview's record may be
// handled this way; one that holds no written changes is dropped with EndUndo(FALSE) instead.
void CThinDlg::UndoPreview()
{
    if (!m_bRecordOpen)
        return;
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    DisplayList* list = EditList();
    // Where the preview was drawn, and below where the objects stand again.
    RECT dirty;
    ResetBoundsRect(&dirty);
    if (list)
        list->GetExtent(&dirty, TRUE, FALSE, FALSE, FALSE);
    CUndoRecord* record = GetCurrentUndoRecord();
    // The user's redo chain is set aside, so that the list freed after Undo holds only the
    // preview's step, and is put back afterwards.
    CUndoRecord* redo = doc ? doc->m_pRedoStack : NULL;
    if (doc)
        doc->m_pRedoStack = NULL;
    EndUndo(TRUE);
    m_bRecordOpen = FALSE;
    // Only the preview's own record is taken back, never one of the user's.
    if (doc && record && doc->m_pUndoStack == record) {
        Undo();
        FreeUndoRecordChain(doc->m_pRedoStack);
    }
    if (doc)
        doc->m_pRedoStack = redo;
    // Undo leaves nothing selected: the thinned objects are selected again.
    if (list) {
        for (POSITION pos = list->GetHeadPosition(); pos;) {
            DisplayObject* object = list->GetNextObject(pos);
            if (object->m_flags & DOF_EDITMARK)
                object->m_flags |= DOF_SELECTED;
        }
        // The selection flags were set directly on the objects, so the list's statistics, the text
        // and the property listeners have to be brought up to date here.
        list->RefreshSelectionStats();
        RefreshSelectionText();
        const DocumentListener& events = GetDocumentEvents();
        if (events.onPropertyListChanged)
            events.onPropertyListChanged(EditDocument(list), list);
        RECT restored;
        ResetBoundsRect(&restored);
        list->GetExtent(&restored, TRUE, FALSE, FALSE, FALSE);
        IncludeRect(&dirty, &restored);
        InvalidatePage(&dirty);
    }
}

void CThinDlg::CancelThin()
{
    FreeThinData();
    if (m_bRecordOpen)
        EndUndo(FALSE);
    m_bRecordOpen = FALSE;
    EndDialog(IDCANCEL);
}

// Leaves the record open after a successful preview: OnOK can commit it, while another distance or
// Cancel takes it back.
void CThinDlg::OnPreview()
{
    int distance;
    if (!ReadDistance(&distance))
        return;
    if (m_bPreviewDone && distance == m_nPreviewDistance)
        return;
    m_nDistance = m_nPreviewDistance = distance;
    // Comes before thinning so that each preview starts from the original vertices; otherwise a
    // smaller distance could not bring back points removed by a larger one.
    ResetPreview();
    m_nPointsInSelection = 0;
    if (!Thin()) {
        // After a stop the dialog stays open for another try; after a real failure it closes.
        if (Stopped()) {
            TakeBackStoppedThin();
            return;
        }
        REPORT_ERROR(5112);
        CancelThin();
        return;
    }
    FreeThinData();
    ShowPointCount();
    m_bPreviewDone = TRUE;
    if (CPlotView* view = EditView())
        PaintViewNow(view->m_hWnd);
}

// A preview made with the same distance is accepted as it stands; otherwise it is taken back and
// the thinning is run with the new distance. The distance is stored as the setting only here, so
// cancelling does not change it.
void CThinDlg::OnOK()
{
    int distance;
    if (!ReadDistance(&distance))
        return;
    m_nDistance = distance;
    if (!m_bPreviewDone || distance != m_nPreviewDistance) {
        ResetPreview();
        m_nPointsInSelection = 0;
        if (!Thin()) {
            if (Stopped()) {
                TakeBackStoppedThin();
                return;
            }
            REPORT_ERROR(5112);
            CancelThin();
            return;
        }
    }
    FreeThinData();
    SetIntSetting(DS_bndThinDist, m_nDistance);
    if (CPlotDoc* doc = GetCurrentPlotDoc(TRUE))
        doc->SetModifiedFlag(TRUE);
    if (m_bRecordOpen)
        EndUndo(TRUE);
    m_bRecordOpen = FALSE;
    EndDialog(IDOK);
}

// A preview has changed the objects and must be undone; without one nothing was written, and
// CancelThin just drops the record.
void CThinDlg::OnCancel()
{
    if (m_bPreviewDone) {
        UndoPreview();
        FreeThinData();
        EndDialog(IDCANCEL);
        return;
    }
    CancelThin();
}
