// Break Curve and Connect: new curves made with CreateCurve replace the old ones, keeping their
// PID and SID texts.
#include "CurveCommands.h"
#include "core/services/AppSettings.h"
#include "core/services/HandleGuard.h"
#include "core/objects/curve.h"
#include "core/objects/DocumentEvents.h"
#include "core/objects/DrawableHost.h"
#include "core/objects/IdLabel.h"
#include "core/objects/mapobj.h"
#include "core/objects/ObjectShell.h"
#include "core/objects/ProgressReport.h"
#include "core/objects/ViewRequests.h"
#include "core/geom/GeomMatrix.h"
#include "core/geom/GeomSegment.h"
#include "core/services/Memory.h"
#include "core/services/error.h"
#include "CurrentDoc.h"
#include "DisplayList.h"
#include "PlotDoc.h"
#include "Layer.h"
#include "UndoEntries.h"
#include "undo.h"
#include <vector>

namespace {

// Cuts one selected curve in two, or joins the selected curves into one. Neither edits a curve in
// place: vertices are copied out with the curve's transform applied, new curves are created from
// them, and the old ones are deleted after their label texts have been read. A join first collects
// one record per curve, then links nearest free ends until a single chain is left, and finally
// walks that chain to gather the vertices. Up to the walk only the records change, so reaching the
// vertex limit leaves the curves untouched.
const int FREEZE_THRESHOLD = 200;

// The shell's current layer, else the current document's.
PlotLayer* CurrentLayer()
{
    const ObjectShell& shell = GetObjectShell();
    if (shell.getCurrentLayer)
        return shell.getCurrentLayer();
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    return doc ? doc->m_layers.m_pCurrent : NULL;
}

// The list's document, else the current one.
CPlotDoc* DocumentOf(DisplayList* list)
{
    CPlotDoc* doc = list->GetDocument();
    return doc ? doc : GetCurrentPlotDoc(TRUE);
}

DisplayList* CurrentList()
{
    const ObjectShell& shell = GetObjectShell();
    if (shell.getCurrentLayerList)
        return shell.getCurrentLayerList();
    PlotLayer* layer = CurrentLayer();
    return layer ? layer->GetObjectList() : NULL;
}

// The vertices with the curve's own transform applied.
std::vector<tagGPOINT> BakedVertices(const DL_Curve* curve)
{
    // A curve without a vertex array gives an empty vector, whatever its count says. The transform
    // is applied to the copy, so the curve itself stays as it is.
    std::vector<tagGPOINT> v(curve->m_pVertices, curve->m_pVertices + (curve->m_pVertices ? curve->m_nVertices : 0));
    if (curve->m_pTransform && !v.empty())
        static_cast<const GMAT2*>(curve->m_pTransform)->TransformPoints(v.data(), v.data(), (int)v.size());
    return v;
}

CString LabelText(DisplayObject* label)
{
    // The cast yields NULL both for a missing label and for one that is not a DL_Text, and either
    // gives an empty text.
    DL_Text* text = dynamic_cast<DL_Text*>(label);
    return text ? text->m_text : CString();
}

tagGPOINT* HeapCopy(const tagGPOINT* points, size_t n)
{
    // The callers hand this block to CreateCurve and do not free it themselves. Both pass at least
    // one point.
    tagGPOINT* block = (tagGPOINT*)MemAlloc(n * sizeof(tagGPOINT));
    memcpy(block, points, n * sizeof(tagGPOINT));
    return block;
}

void UpdateSelectionText()
{
    if (GetProgressReport().updateSelectionText)
        GetProgressReport().updateSelectionText();
}

void Invalidate(const RECT* r)
{
    if (GetViewRequests().invalidateDocRect)
        GetViewRequests().invalidateDocRect(r);
}

// An end code is a record index, plus CURVE_END_LAST for the curve's last vertex: 0x8003 is the
// last vertex of record 3, and 3 its first. Indexes must therefore stay below 0x8000.
int EndIndex(int code)
{
    return code & ~CURVE_END_LAST;
}

// Returns a reference, so that LinkNearestCurveEnds can both test a link and set it.
INT32& LinkOf(CurveEndLink* records, int code)
{
    CurveEndLink& r = records[EndIndex(code)];
    return (code & CURVE_END_LAST) ? r.endLink : r.startLink;
}

const tagGPOINT& EndPoint(const CurveEndLink* records, int code)
{
    const CurveEndLink& r = records[EndIndex(code)];
    return (code & CURVE_END_LAST) ? r.last : r.first;
}

} // namespace

BOOL CurveChainReaches(const CurveEndLink* records, int a, int b)
{
    // Flipping the flag gives the opposite end of the same curve. Example: the last end of curve 0
    // is linked to the first end of curve 1, and a = 0, b = 0x8001 is tested. Then target is
    // 0x8000 and at is 1, whose link is 0x8000, so the answer is TRUE: the new link would close a
    // loop.
    const int target = a ^ CURVE_END_LAST;
    int at = b ^ CURVE_END_LAST;
    // Each step passes one curve; more steps than curves would mean a loop already.
    for (int guard = 0; guard <= 0x7FFF; ++guard) {
        const CurveEndLink& r = records[EndIndex(at)];
        const INT32 link = (at & CURVE_END_LAST) ? r.endLink : r.startLink;
        if (link < 0)
            return FALSE;
        if (link == target)
            return TRUE;
        // The link names the end at which the next curve is entered; the walk goes on from that
        // curve's other end.
        at = link ^ CURVE_END_LAST;
    }
    // Running out of steps counts as a loop, so the caller refuses the pair.
    return TRUE;
}

BOOL LinkNearestCurveEnds(CurveEndLink* records, int count)
{
    // There is no upper limit on the distance, so curves far apart are joined as well. On a tie
    // the pair found first stays.
    double best = 1e300;
    int bestA = -1, bestB = -1;
    for (int i = 0; i < count; ++i)
        for (int ei = 0; ei < 2; ++ei) {
            const int a = i | (ei ? CURVE_END_LAST : 0);
            if (LinkOf(records, a) != -1)
                continue;
            // Starting at i + 1 visits each pair of curves once and never pairs the two ends of
            // one curve.
            for (int j = i + 1; j < count; ++j)
                for (int ej = 0; ej < 2; ++ej) {
                    const int b = j | (ej ? CURVE_END_LAST : 0);
                    if (LinkOf(records, b) != -1)
                        continue;
                    const double d = GPointDistanceSquared(&EndPoint(records, a), &EndPoint(records, b));
                    // The distance is compared first, so the chain is walked only for pairs that
                    // would beat the best one so far.
                    if (d < best && !CurveChainReaches(records, a, b)) {
                        best = d;
                        bestA = a;
                        bestB = b;
                    }
                }
        }
    if (bestA < 0)
        return FALSE;
    // Links are set on both sides, because a chain may be followed in either direction. With n
    // curves n - 1 calls succeed; the two ends then left belong to the same chain, and the next
    // call returns FALSE.
    LinkOf(records, bestA) = bestB;
    LinkOf(records, bestB) = bestA;
    return TRUE;
}

// Opens no undo record itself, unlike ConnectSelectedCurves. The checks up to the end test change
// nothing in the document.
BOOL BreakCurve(const tagGPOINT* at)
{
    DisplayList* list = CurrentList();
    PlotLayer* layer = CurrentLayer();
    if (!list || list->GetSelectedCount() != 1)
        return FALSE;
    DL_Curve* curve = dynamic_cast<DL_Curve*>(list->GetFirstSelected());
    if (!curve || !curve->IsCurve() || !curve->m_pVertices || curve->m_nVertices < 2)
        return FALSE;
    CSelectionHandlesGuard handles(TRUE);
    const std::vector<tagGPOINT> v = BakedVertices(curve);
    const int n = (int)v.size();
    tagGPOINT target;
    // The point is mapped without a transform because the vertices it is compared with already
    // have the curve's own transform applied.
    MapPointsFromPage(&target, at, NULL, 1);
    double d2;
    // k is the index of the segment's first vertex, so v[k + 1] exists.
    const int k = FindNearestSegment(v.data(), n, &target, &d2);
    tagGPOINT foot;
    ClosestPointOnSegment(target, v[k], v[k + 1], &foot);
    // True only on the first segment (k is 0) with the foot exactly on the first vertex. The test
    // below is its mirror for the last segment: with 5 vertices, k is 3. A cut there would leave a
    // piece of no length.
    const bool atStart = k + 2 == 2 && foot.x == v[0].x && foot.y == v[0].y;
    const bool atEnd = n - k == 2 && foot.x == v[n - 1].x && foot.y == v[n - 1].y;
    if (atStart || atEnd)
        return FALSE;
    // The foot ends the first part and begins the second, so the parts meet. With 4 vertices and k
    // = 1 they are v0, v1, foot and foot, v2, v3. Each part has at least two points.
    std::vector<tagGPOINT> first(v.begin(), v.begin() + k + 1), second(1, foot);
    first.push_back(foot);
    second.insert(second.end(), v.begin() + k + 1, v.end());
    // The texts are read while the curve and its labels still exist.
    const CString pid = LabelText(curve->GetPIDLabel()), sid = LabelText(curve->GetSIDLabel());
    CRect dirty;
    ResetBoundsRect(&dirty);
    DL_Curve* parts[2] = {};
    const std::vector<tagGPOINT>* runs[2] = {&first, &second};
    for (int i = 0; i < 2; ++i) {
        parts[i] = CreateCurve(list, HeapCopy(runs[i]->data(), runs[i]->size()), (UINT)runs[i]->size(),
                               &curve->m_line, &curve->m_lineEnds, 1);
        if (!parts[i])
            continue;
        SetIDLabelText(layer, parts[i], &pid, TRUE, TRUE);
        SetIDLabelText(layer, parts[i], &sid, FALSE, TRUE);
        IncludeRect(&dirty, &parts[i]->m_rect);
    }
    if (parts[1])
        parts[1]->Select(FALSE, TRUE, FALSE, FALSE);
    // Deleted only now, since CreateCurve takes the old curve's line and line ends by pointer. The
    // dirty rectangle then covers the old curve and the new parts for one repaint.
    curve->Delete(&dirty, NULL);
    list->RefreshSelectionStats();
    Invalidate(&dirty);
    const DocumentListener& events = GetDocumentEvents();
    if (parts[1] && events.onObjectSelected)
        events.onObjectSelected(DocumentOf(list), parts[1], TRUE, TRUE);
    UpdateSelectionText();
    return TRUE;
}

namespace {

// Fills one record per selected curve; FALSE (reported) when the vertices reach the limit.
BOOL CollectCurveEnds(DisplayList* list, std::vector<CurveEndLink>* records, UINT* total)
{
    *total = 0;
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        DL_Curve* curve = dynamic_cast<DL_Curve*>(list->GetNextObject(pos));
        if (!curve || !curve->IsSelected() || !curve->m_pVertices || !curve->m_nVertices)
            continue;
        // The sum is made in 64 bits so that it cannot wrap. The total must stay below the limit:
        // with a limit of 1000, 600 and 400 vertices are refused.
        if ((unsigned long long)*total + curve->m_nVertices >= (unsigned long long)CAppSettings::GetMaxVertexCount()) {
            REPORT_ERROR(5039);
            return FALSE;
        }
        *total += curve->m_nVertices;
        CurveEndLink r = {curve, {0, 0}, {0, 0}, -1, -1};
        // The ends are compared on the page, because each curve may have a transform of its own.
        // Both links start as -1, free.
        MapPointsToPage(&r.first, &curve->m_pVertices[0], curve->m_pTransform, 1);
        MapPointsToPage(&r.last, &curve->m_pVertices[curve->m_nVertices - 1], curve->m_pTransform, 1);
        records->push_back(r);
    }
    return TRUE;
}

// Walks the chain from its first free end, appending each curve's vertices in the chain's
// direction and deleting the curve.
void JoinChain(std::vector<CurveEndLink>& records, std::vector<tagGPOINT>* out, CString* pid, CString* sid,
               CRect* dirty)
{
    // After the linking one chain with two free ends remains. The walk begins at the first one
    // found in record order, a curve's start being tried before its end.
    int at = -1;
    for (size_t i = 0; i < records.size() && at < 0; ++i)
        if (records[i].startLink == -1)
            at = (int)i;
        else if (records[i].endLink == -1)
            at = (int)i | CURVE_END_LAST;
    for (size_t steps = 0; at >= 0 && steps < records.size(); ++steps) {
        CurveEndLink& r = records[EndIndex(at)];
        std::vector<tagGPOINT> v = BakedVertices(r.curve);
        // Entering a curve by its last vertex means appending it backwards. If the last end of
        // curve 0 is linked to the last end of curve 1, the walk enters at 0, appends curve 0
        // forwards, goes on to 0x8001 and appends curve 1 reversed. Vertices that meet at a link
        // are both kept.
        const bool reversed = (at & CURVE_END_LAST) != 0;
        if (reversed)
            out->insert(out->end(), v.rbegin(), v.rend());
        else
            out->insert(out->end(), v.begin(), v.end());
        // A later label replaces an earlier one, so the joined curve gets the text of the last
        // labelled curve along the chain. PID and SID may come from different curves.
        if (r.curve->GetPIDLabel())
            *pid = LabelText(r.curve->GetPIDLabel());
        if (r.curve->GetSIDLabel())
            *sid = LabelText(r.curve->GetSIDLabel());
        // The vertices and texts have been copied by now; the pointer is cleared because the curve
        // must not be used again.
        r.curve->Delete(dirty, NULL);
        r.curve = NULL;
        // Leaves by the end opposite to the one entered; the -1 of the chain's other free end
        // stops the loop.
        at = reversed ? r.startLink : r.endLink;
    }
}

} // namespace

BOOL ConnectSelectedCurves()
{
    DisplayList* list = CurrentList();
    PlotLayer* layer = CurrentLayer();
    if (!list)
        return TRUE;
    int c = 0;
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        DisplayObject* object = list->GetNextObject(pos);
        c += object->IsSelected() && object->IsCurve();
    }
    if (c < 2)
        return TRUE;
    const DocumentListener& events = GetDocumentEvents();
    // More than 200 curves switch property updates off during the join: 200 do not, 201 do.
    const BOOL suspend = c > FREEZE_THRESHOLD && events.enablePropertyUpdates;
    if (suspend)
        events.enablePropertyUpdates(FALSE);
    BOOL result = FALSE;
    {
        // This block ends before the listeners are called, so the undo scope and the handles guard
        // are finished by then.
        CSelectionHandlesGuard handles(TRUE);
        CUndoScope scope(IDS_UNDO_CONNECT);
        std::vector<CurveEndLink> records;
        UINT total = 0;
        if (CollectCurveEnds(list, &records, &total)) {
            while (LinkNearestCurveEnds(records.data(), (int)records.size())) {
            }
            std::vector<tagGPOINT> joined;
            joined.reserve(total);
            CString pid, sid;
            CRect dirty;
            ResetBoundsRect(&dirty);
            JoinChain(records, &joined, &pid, &sid, &dirty);
            if (!joined.empty()) {
                DrawableDefaults defaults;
                // The joined curve takes the document's default line, not the line of one of its
                // sources.
                GetDrawableHost().GetDefaults(DocumentOf(list), &defaults);
                DL_Curve* curve = CreateCurve(list, HeapCopy(joined.data(), joined.size()), (UINT)joined.size(),
                                              &defaults.line, NULL, 3);
                if (curve) {
                    curve->Select(FALSE, TRUE, FALSE, FALSE);
                    // An empty text makes no label.
                    if (!pid.IsEmpty())
                        SetIDLabelText(layer, curve, &pid, TRUE, FALSE);
                    if (!sid.IsEmpty())
                        SetIDLabelText(layer, curve, &sid, FALSE, FALSE);
                }
            }
            Invalidate(&dirty);
            list->RefreshSelectionStats();
            UpdateSelectionText();
            result = TRUE;
        }
        // Passes FALSE after the vertex limit was reached, when no curve has been changed.
        scope.End(result);
    }
    if (suspend) {
        // After a suspended join the property bar is refreshed once, in place of the
        // document-changed event.
        events.enablePropertyUpdates(TRUE);
        if (events.refreshPropertyBar)
            events.refreshPropertyBar(DocumentOf(list));
    } else if (events.onDocumentChanged) {
        events.onDocumentChanged(DocumentOf(list));
    }
    // Listeners get either the one selected object or, with none or several selected, a changed
    // list.
    DisplayObject* single = list->GetSelectedCount() == 1 ? list->GetFirstSelected() : NULL;
    if (single && events.onDataSelection)
        events.onDataSelection(DocumentOf(list), single, TRUE);
    else if (!single && events.onDataListChanged)
        events.onDataListChanged(DocumentOf(list), NULL);
    if (events.updatePidEdit)
        events.updatePidEdit(layer);
    return result;
}
