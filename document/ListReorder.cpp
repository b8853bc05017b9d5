// Reordering an object list: moving, sorting, aligning, rotating and fitting its objects.
#include "DisplayList.h"
#include "CurrentDoc.h"
#include "core/services/HandleGuard.h"
#include "Legend.h"
#include "core/objects/ObjectHost.h"
#include "core/objects/ObjectShell.h"
#include "ThemeTable.h"
#include "core/objects/ProgressReport.h"
#include "core/objects/ViewRequests.h"
#include "core/objects/DocumentEvents.h"
#include "PlotDoc.h"
#include "core/objects/TEXTOBJ.h"
#include "UndoEntries.h"
#include "core/objects/area.h"
#include "core/services/error.h"
#include "core/services/utility.h"
#include <afxwait.h>
#include <functional>
#include <set>

namespace {

const char kProgressText[] = "Processing objects...";

// Negative when a sorts before b.
typedef std::function<int(DisplayObject* a, DisplayObject* b)> KeyCompare;

// Type codes ranked by their names in alphabetical order.
const int kTypeRank[DO_TYPE_COUNT] = {0, 3, 8, 14, 9, 10, 13, 4, 2, 5, 7, 12, 1, 6, 11};

// Codes outside the table get DO_TYPE_COUNT, which is above the highest rank in it, so such
// objects come last in an ascending sort. Within the table, code 12 has rank 1 and code 1 has rank
// 3, so type 12 sorts before type 1.
int TypeRank(const DisplayObject* object)
{
    return object->m_type < DO_TYPE_COUNT ? kTypeRank[object->m_type] : DO_TYPE_COUNT;
}

int CompareNumbers(double a, double b)
{
    return a < b ? -1 : a > b ? 1 : 0;
}

// Orders by unsigned byte value, so bytes above 127 come after the ASCII characters; ignoreCase
// folds A to Z and nothing else. The terminating zero takes part: "Ab" against "abc" with
// ignoreCase meets 0 against 'c' and gives -1, so a prefix sorts before the longer text.
int CompareTexts(const char* a, const char* b, BOOL ignoreCase)
{
    for (;; ++a, ++b) {
        unsigned char x = (unsigned char)*a;
        unsigned char y = (unsigned char)*b;
        if (ignoreCase) {
            if (x >= 'A' && x <= 'Z')
                x = (unsigned char)(x - 'A' + 'a');
            if (y >= 'A' && y <= 'Z')
                y = (unsigned char)(y - 'A' + 'a');
        }
        if (x != y)
            return x < y ? -1 : 1;
        if (!x)
            return 0;
    }
}

// A missing label and a label that is not a DL_Text both give NULL from the cast and so an empty
// string, which sorts first in ascending order. The pointer otherwise refers to the label's own
// string, so it must not outlive a change of that text.
const char* LabelText(DisplayObject* label)
{
    DL_Text* text = dynamic_cast<DL_Text*>(label);
    return text ? (const char*)text->m_text : "";
}

// The insertion sort shared by the sorts: the first candidate found (from the tail or from the
// head) starts the sorted block at the head; every later candidate in the same direction is
// inserted before the first block object whose key is not smaller (ascending) or not greater.
BOOL SortList(DisplayList* list, BOOL fromTail, BOOL descending, BOOL (*isCandidate)(DisplayObject*),
              const KeyCompare& compare, BOOL othersBelow)
{
    const DocumentListener& events = GetDocumentEvents();
    POSITION firstPos = NULL;
    for (POSITION pos = fromTail ? list->GetTailPosition() : list->GetHeadPosition(); pos && !firstPos;) {
        POSITION current = pos;
        DisplayObject* object = fromTail ? list->GetPrevObject(pos) : list->GetNextObject(pos);
        if (isCandidate(object))
            firstPos = current;
    }
    // Without a candidate the sort ends here, before the undo record and without any notice. Past
    // this point the result is TRUE, even when the order comes out as it was.
    if (!firstPos)
        return FALSE;

    CPlotDoc* doc = list->GetDocument();
    // Property updates stay off while objects leave and re-enter the list. Both the normal path
    // and the catch block turn them on again, so an exception cannot leave them off.
    if (events.enablePropertyUpdates)
        events.enablePropertyUpdates(FALSE);
    try {
        UndoSaveListOrder(list, FALSE);
        // next moves off firstPos before the removal, because the walk cannot go on from an entry
        // that has been taken out. The loop below advances before its RemoveAt for the same
        // reason.
        POSITION next = firstPos;
        DisplayObject* first = fromTail ? list->GetPrevObject(next) : list->GetNextObject(next);
        list->RemoveAt(firstPos, first);
        POSITION blockLast = list->InsertBefore(NULL, first);
        std::set<DisplayObject*> block = {first};

        while (next) {
            POSITION current = next;
            DisplayObject* object = list->GetAt(current);
            // A walk from the tail finally runs into the sorted block at the head, and meeting a
            // member means that no unsorted object is left. A walk from the head has the block
            // behind it and ends at the tail instead.
            if (block.count(object))
                break;
            if (fromTail)
                list->GetPrevObject(next);
            else
                list->GetNextObject(next);
            if (!isCandidate(object))
                continue;
            list->RemoveAt(current, object);
            POSITION where = NULL;
            // Scans the block from its head up to blockLast. Ascending from the head with keys 3 1
            // 2: the block starts as 3, then 1 goes before 3, then 2 passes 1 and goes before 3,
            // giving 1 2 3.
            for (POSITION b = list->GetHeadPosition(); b;) {
                POSITION here = b;
                DisplayObject* member = list->GetNextObject(b);
                const int order = compare(member, object);
                // Equality also stops the scan, so an object lands before members with the same
                // key. Visiting from the tail this keeps equal objects in their former order;
                // visiting from the head it reverses them.
                if (descending ? order <= 0 : order >= 0) {
                    where = here;
                    break;
                }
                if (here == blockLast)
                    break;
            }
            if (where) {
                list->InsertBefore(where, object);
            } else {
                // No member stopped the scan, so the object becomes the new end of the block.
                // blockLast must follow it, as it bounds both the scan above and the walk that
                // moves the others.
                blockLast = list->InsertAfter(blockLast, object);
            }
            block.insert(object);
        }

        if (othersBelow) {
            // Walks from the tail down to the block and puts each object that is no ID label at
            // the head. Taking them in this direction keeps their order: with block a b followed
            // by x, label L and y, first y and then x goes to the head, giving x y a b L. The
            // labels stay behind the block.
            for (POSITION pos = list->GetTailPosition(); pos && pos != blockLast;) {
                POSITION current = pos;
                DisplayObject* object = list->GetPrevObject(pos);
                if (object->IsIDLabel())
                    continue;
                list->RemoveAt(current, object);
                list->InsertBefore(NULL, object);
            }
        }
        // The topmost selected object may have changed.
        list->MarkStale(DLS_SELECTION_STALE);
        UndoAddFreezeMarker();
    } catch (...) {
        if (events.enablePropertyUpdates)
            events.enablePropertyUpdates(TRUE);
        throw;
    }
    if (events.enablePropertyUpdates)
        events.enablePropertyUpdates(TRUE);
    if (events.refreshPropertyBar)
        events.refreshPropertyBar(doc);
    return TRUE;
}

// Candidate test for the sorts that take in the whole list. Labels are left out of the block and
// so end up behind it, towards the tail.
BOOL IsNotLabel(DisplayObject* object)
{
    return !object->IsIDLabel();
}

// Scale bars are recomputed when something else than legends and scale bars moved.
void UpdateScaleBarsAfterMove(DisplayList* list, CPlotDoc* doc, RECT* area)
{
    // The counts per type are read right after this, so they have to be brought up to date first.
    // With 5 objects selected, among them 1 legend and 2 scale bars, others is 2 and the bars are
    // recomputed.
    list->RefreshSelectionStats();
    const DWORD others = list->m_nSelected - list->m_nSelectedByType[DO_LEGEND] -
                         list->m_nSelectedByType[DO_SCALEBAR];
    const ThemeTable& themes = GetThemeTable();
    if (others != 0 && themes.updateScaleBars) {
        RECT bars;
        // The hook reports the bars' area in a rectangle of its own, which is then added to the
        // caller's, so that the repaint covers the bars as well.
        ResetBoundsRect(&bars);
        themes.updateScaleBars(doc, &bars);
        IncludeRect(area, &bars);
    }
}

void InvalidateAfterMove(CPlotDoc* doc, const RECT* area)
{
    const ViewRequests& requests = GetViewRequests();
    const ObjectShell& shell = GetObjectShell();
    if (!requests.invalidateDocRect)
        return;
    // With a graticule shown the request carries no rectangle, so the repaint is not confined to
    // the area of the moved objects.
    if (doc && shell.isGraticuleShown && shell.isGraticuleShown(doc))
        requests.invalidateDocRect(NULL);
    else
        requests.invalidateDocRect(area);
}

void TellDocumentChanged(CPlotDoc* doc)
{
    const DocumentListener& events = GetDocumentEvents();
    if (events.onDocumentChanged)
        events.onDocumentChanged(doc);
}

} // namespace

// Moves the object past the nearest neighbour that is neither selected nor hidden, towards the
// tail for direction 1 and towards the head for any other value. With A, selected B and C, moving
// A by 1 skips B and gives B C A. If no such neighbour is left on that side, the list stays
// untouched and the result is FALSE. The position must be the object's own, as RemoveAt gets both.
BOOL DisplayList::MoveObjectOneStep(DisplayObject* object, POSITION position, int direction)
{
    if (!position)
        THROW_ERROR(-1);
    POSITION pos = position;
    if (direction == 1)
        GetNextObject(pos);
    else
        GetPrevObject(pos);
    while (pos) {
        POSITION current = pos;
        DisplayObject* neighbour = direction == 1 ? GetNextObject(pos) : GetPrevObject(pos);
        if (neighbour->IsSelected() || neighbour->IsHidden())
            continue;
        RemoveAt(position, object);
        if (direction == 1)
            InsertAfter(current, object);
        else
            InsertBefore(current, object);
        return TRUE;
    }
    return FALSE;
}

int DisplayList::MoveObjectsFrom(DisplayList* source, DisplayObject* anchor, POSITION insertAfter,
                                 BOOL selectedOnly)
{
    // The anchor is only checked for membership in this list; the place itself comes from
    // insertAfter, where NULL stands for the head.
    if (anchor && !Find(anchor))
        THROW_ERROR(-1);
    int moved = 0;
    DisplayObject* firstMoved = NULL;
    for (POSITION pos = source->GetHeadPosition(); pos;) {
        POSITION current = pos;
        DisplayObject* object = source->GetNextObject(pos);
        // When source is this same list, the walk can reach the objects it has already moved. With
        // A B C D, A and B selected and insertAfter at C, the list becomes C A B D; on meeting A
        // again the walk jumps behind B and goes on with D. Without the jump the moved objects
        // would be taken out and inserted again.
        if (object == firstMoved) {
            // Round again within one list: go on after the block.
            pos = insertAfter;
            GetNextObject(pos);
            continue;
        }
        // The object at the current insertion point stays in place, because the next insertion is
        // made after that very position.
        if ((selectedOnly && !object->IsSelected()) || current == insertAfter)
            continue;
        source->RemoveAt(current, object);
        // Each insertion point is the object just moved, so the moved objects keep the order they
        // had in source. With NULL only the first one goes to the head and the rest follow it.
        insertAfter = insertAfter ? InsertAfter(insertAfter, object) : InsertBefore(NULL, object);
        if (!firstMoved)
            firstMoved = object;
        ++moved;
    }
    if (moved) {
        source->MarkStale(DLS_SELECTION_STALE | DLS_EXTENT_STALE);
        MarkStale(DLS_SELECTION_STALE | DLS_EXTENT_STALE);
    }
    return moved;
}

// Sorts from the tail, so objects of one type keep their order among themselves.
BOOL DisplayList::SortByType(BOOL descending)
{
    CWaitCursor wait;
    return SortList(this, TRUE, descending, IsNotLabel,
                    [](DisplayObject* a, DisplayObject* b) { return TypeRank(a) - TypeRank(b); }, FALSE);
}

// Only objects with a PID label are sorted; the others go to the head side, before the sorted
// block. The cast to BOOL in the candidate test is needed, since a lambda returning bool does not
// convert to a pointer to a function returning BOOL.
BOOL DisplayList::SortByPID(BOOL descending, BOOL ignoreCase)
{
    CWaitCursor wait;
    return SortList(
        this, FALSE, descending, [](DisplayObject* o) { return (BOOL)(o->GetPIDLabel() != NULL); },
        [ignoreCase](DisplayObject* a, DisplayObject* b) {
            return CompareTexts(LabelText(a->GetPIDLabel()), LabelText(b->GetPIDLabel()), ignoreCase);
        },
        TRUE);
}

BOOL DisplayList::SortBySID(BOOL descending, BOOL ignoreCase)
{
    CWaitCursor wait;
    // A text object is sorted by its own text, anything else by the text of its SID label. The
    // candidate test lets in the same two kinds, so text objects need no label to take part.
    auto key = [](DisplayObject* o) { return o->IsText() ? LabelText(o) : LabelText(o->GetSIDLabel()); };
    return SortList(
        this, FALSE, descending, [](DisplayObject* o) { return (BOOL)(o->GetSIDLabel() != NULL || o->IsText()); },
        [ignoreCase, key](DisplayObject* a, DisplayObject* b) { return CompareTexts(key(a), key(b), ignoreCase); },
        TRUE);
}

BOOL DisplayList::SortByVertexCount(BOOL descending)
{
    CWaitCursor wait;
    return SortList(this, TRUE, descending, IsNotLabel,
                    [](DisplayObject* a, DisplayObject* b) {
                        return CompareNumbers(a->GetVertexCount(), b->GetVertexCount());
                    },
                    FALSE);
}

// Objects without a length are no candidates and are gathered before the sorted block. Those of
// equal length come out in reversed order, as the walk starts at the head.
BOOL DisplayList::SortByLength(BOOL descending)
{
    CWaitCursor wait;
    return SortList(
        this, FALSE, descending, [](DisplayObject* o) { return o->HasLength(); },
        [](DisplayObject* a, DisplayObject* b) { return CompareNumbers(a->GetLength(), b->GetLength()); }, TRUE);
}

BOOL DisplayList::SortByArea(BOOL descending)
{
    CWaitCursor wait;
    return SortList(
        this, FALSE, descending, [](DisplayObject* o) { return o->HasArea(); },
        [](DisplayObject* a, DisplayObject* b) { return CompareNumbers(a->GetArea(), b->GetArea()); }, TRUE);
}

BOOL DisplayList::SortBySubpolygons(BOOL descending)
{
    CWaitCursor wait;
    auto parts = [](DisplayObject* o) {
        // An object that passes IsArea but is no DL_Area counts as having 0 contours, so it sorts
        // first in ascending order.
        DL_Area* area = dynamic_cast<DL_Area*>(o);
        return area ? (double)area->m_nContours : 0.0;
    };
    return SortList(
        this, FALSE, descending, [](DisplayObject* o) { return o->IsArea(); },
        [parts](DisplayObject* a, DisplayObject* b) { return CompareNumbers(parts(a), parts(b)); }, TRUE);
}

// For each axis -1 leaves the position alone, 0 aligns the left or top edges, 1 the midpoints and
// 2 the right or bottom edges; other values throw at the first selected object. With a selection
// from 100 to 300 and an object from 130 to 170, horizontal gives dx -30 for 0, 50 for 1 and 130
// for 2. The result counts the objects that had to move, not those selected.
int DisplayList::AlignSelected(int horizontal, int vertical)
{
    CPlotDocPin pin(GetDocument());
    CPlotDoc* const doc = GetCurrentPlotDoc(TRUE);
    CWaitCursor wait;
    CSelectionHandlesGuard handles(TRUE);
    const int n = GetSelectedCount();
    const CProgressScope progress(kProgressText);

    RECT extent;
    GetExtent(&extent, TRUE, FALSE, FALSE, FALSE);
    // The alignment keeps to the selection's extent; labels moved along only widen the repaint.
    const RECT target = extent;
    const int cx = MidpointInt(target.left, target.right);
    const int cy = MidpointInt(target.top, target.bottom);
    RECT newArea;
    ResetBoundsRect(&newArea);
    int count = 0;
    for (DisplayObject* object : GetSelectedObjects()) {
        const RECT& r = object->m_rect;
        int dx, dy;
        switch (horizontal) {
        case -1: dx = 0; break;
        case 0: dx = target.left - r.left; break;
        case 1: dx = cx - MidpointInt(r.left, r.right); break;
        case 2: dx = target.right - r.right; break;
        default: THROW_ERROR(-1);
        }
        switch (vertical) {
        case -1: dy = 0; break;
        case 0: dy = target.top - r.top; break;
        case 1: dy = cy - MidpointInt(r.top, r.bottom); break;
        case 2: dy = target.bottom - r.bottom; break;
        default: THROW_ERROR(-1);
        }
        if (dx == 0 && dy == 0)
            continue;
        GMAT2 m;
        m.SetIdentity();
        m.Translate(dx, dy);
        // A legend is moved through its contents, part by part, after its rectangle has been saved
        // for undo. Its own rectangle is then copied from the first part; with no contents it
        // keeps the old one.
        if (DL_Legend* legend = object->IsLegend() ? dynamic_cast<DL_Legend*>(object) : NULL) {
            UndoSaveObjectRect(legend);
            if (legend->m_pTransform)
                UndoTakeHeapBlockIfOpen((void**)&legend->m_pTransform);
            DisplayList* parts = legend->GetContents();
            for (POSITION p = parts ? parts->GetHeadPosition() : NULL; p;)
                parts->GetNextObject(p)->Transform(&m, DOT_AFTER, 1.0, FALSE, TRUE);
            if (parts && !parts->IsEmpty())
                legend->m_rect = parts->GetFirstObject()->m_rect;
            IncludeRect(&newArea, &legend->m_rect);
        } else {
            object->Transform(&m, DOT_AFTER, 1.0, FALSE, TRUE);
            IncludeRect(&newArea, &object->m_rect);
            object->TransformIDLabels(&extent, &newArea, &m, 1.0, TRUE);
        }
        ++count;
        // The last argument is a whole division: 250 selected objects give 2, fewer than 100 give
        // 0.
        progress.Step(count, n, n / 100);
    }
    if (count) {
        UpdateScaleBarsAfterMove(this, doc, &extent);
        // extent still holds the place the selection had, by now widened by labels and scale bars.
        // Adding the new area makes one repaint cover both where the objects were and where they
        // are.
        IncludeRect(&extent, &newArea);
        InvalidateAfterMove(doc, &extent);
        if (doc)
            doc->SetModifiedFlag(TRUE);
    }
    TellDocumentChanged(doc);
    return count;
}

int DisplayList::RotateSelected(double angle, BOOL undo)
{
    CPlotDocPin pin(GetDocument());
    CPlotDoc* const doc = GetCurrentPlotDoc(TRUE);
    RECT extent;
    GetExtent(&extent, TRUE, FALSE, FALSE, FALSE);
    // The centre is computed in double, so edges 10 and 15 give 12.5. Rounding it would shift the
    // selection a little with each rotation.
    const double cx = ((double)extent.left + extent.right) / 2;
    const double cy = ((double)extent.top + extent.bottom) / 2;
    GMAT2 m;
    // Moves the centre to the origin, turns, and moves it back, so the selection rotates about its
    // own middle. The angle is in degrees and is negated for the matrix, while the objects receive
    // it unnegated along with the matrix; a change to one has to be matched in the other.
    m.SetIdentity();
    m.Translate(-cx, -cy);
    m.Rotate(-DegreesToRadians(angle));
    m.Translate(cx, cy);

    CWaitCursor wait;
    CSelectionHandlesGuard handles(TRUE);
    const int n = GetSelectedCount();
    const CProgressScope progress(kProgressText);
    RECT oldArea, newArea;
    ResetBoundsRect(&oldArea);
    ResetBoundsRect(&newArea);
    int count = 0;
    // count is raised by the objects themselves through the pointer and need not grow by one per
    // object, so the progress has its own counter.
    int visited = 0;
    for (DisplayObject* object : GetSelectedObjects()) {
        object->RotateWithLabels(angle, &oldArea, &newArea, &count, &m, undo);
        progress.Step(++visited, n, n / 100);
    }
    if (count) {
        UpdateScaleBarsAfterMove(this, doc, &newArea);
        IncludeRect(&oldArea, &newArea);
        InvalidateAfterMove(doc, &oldArea);
    }
    TellDocumentChanged(doc);
    return count;
}

int DisplayList::MapObjectsToRect(void* context, const tagGRECT* from, const tagGRECT* to, BOOL undo,
                                  BOOL selectedOnly, BOOL withLegends, BOOL withScaleBars)
{
    const ProgressReport& report = GetProgressReport();
    CPlotDocPin pin(GetDocument());
    CPlotDoc* const doc = GetCurrentPlotDoc(TRUE);
    CSelectionHandlesGuard handles(TRUE);
    GMAT2 m;
    GetRectToRectTransform(*from, *to, &m);
    tagGPOINT scale = {1.0, 1.0};
    // Only the vertical factor of the mapping is handed on to the objects, next to the full
    // matrix.
    m.Decompose(NULL, &scale, NULL, NULL);

    // Taken before legends and scale bars are left out, so the progress can end short of n: with
    // 10 objects and 2 excluded scale bars it stops at 8 of 10.
    const int n = selectedOnly ? GetSelectedCount() : (int)GetCount();
    const CProgressScope progress(kProgressText);
    RECT oldArea, newArea;
    ResetBoundsRect(&oldArea);
    ResetBoundsRect(&newArea);
    int count = 0;
    int visited = 0;
    // The objects are gathered before the first one is changed, so the walk over the list does not
    // depend on what the transformation does to it.
    std::vector<DisplayObject*> objects;
    for (POSITION pos = GetHeadPosition(); pos;) {
        DisplayObject* object = GetNextObject(pos);
        if ((object->IsScaleBar() && !withScaleBars) || (object->IsLegend() && !withLegends) ||
            (selectedOnly && !object->IsSelected()))
            continue;
        objects.push_back(object);
    }
    for (DisplayObject* object : objects) {
        object->ApplyMatrixRecursive(context, &oldArea, &newArea, &count, &m, scale.y, undo, selectedOnly);
        progress.Step(++visited, n, n / 100);
    }
    if (count) {
        UpdateScaleBarsAfterMove(this, doc, &newArea);
        IncludeRect(&oldArea, &newArea);
        InvalidateAfterMove(doc, &oldArea);
    }
    TellDocumentChanged(doc);
    if (report.updateSelectionText)
        report.updateSelectionText();
    return count;
}

int DisplayList::MapObjectsToRect(void* context, const RECT* from, const RECT* to, BOOL undo, BOOL selectedOnly,
                                  BOOL withLegends, BOOL withScaleBars)
{
    // Converts both rectangles to floating point; the types of f and t then choose the other
    // overload, which does the work.
    GRECT f(*from), t(*to);
    return MapObjectsToRect(context, &f, &t, undo, selectedOnly, withLegends, withScaleBars);
}

// Scales each selected ID label about its own anchor, so the labels grow or shrink in place
// instead of moving apart. sy is also passed to Transform as the size factor.
void DisplayList::ScaleSelectedLabels(double sx, double sy, BOOL undo)
{
    std::vector<DL_Text*> labels;
    for (POSITION pos = GetHeadPosition(); pos;) {
        DisplayObject* object = GetNextObject(pos);
        if (object->IsIDLabel() && object->IsSelected())
            if (DL_Text* label = dynamic_cast<DL_Text*>(object))
                labels.push_back(label);
    }
    for (DL_Text* label : labels) {
        tagGPOINT anchor = label->m_anchor;
        // The anchor of a label with a transform of its own is first taken through the page
        // transform combined with that one, because the scaling matrix needs the point where the
        // label really sits. Without a page transform the identity stands in.
        if (label->m_pTransform) {
            GMAT3 page;
            if (!GetObjectHost().GetPageTransform(&page))
                page.SetIdentity();
            GMAT3 own;
            own.SetFromGMAT2(*label->m_pTransform);
            page.Concat(own);
            page.Transform(&anchor, &anchor, 1);
        }
        // With the anchor at x 50 and sx 2, a point at 60 becomes 10, then 20, then 70: its
        // distance from the anchor doubles and the anchor itself stays.
        GMAT2 m;
        m.SetIdentity();
        m.Translate(-anchor.x, -anchor.y);
        m.Scale(sx, sy);
        m.Translate(anchor.x, anchor.y);
        label->Transform(&m, DOT_AFTER, sy, FALSE, undo);
    }
}
