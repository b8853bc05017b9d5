// Selecting in an object list, hit tests, and finding its objects by PID, kind and index.
#include "DisplayList.h"
#include "CurrentDoc.h"
#include "core/objects/ObjectShell.h"
#include "core/objects/DocumentEvents.h"
#include "PlotDoc.h"
#include "core/objects/TEXTOBJ.h"
#include "UNITS.h"
#include "core/services/error.h"
#include <afxwait.h>
#include <algorithm>

namespace {

// With custom map limits in force, only objects meeting them (touching counts), legends and
// scale bars take part.
class Eligibility
{
public:
    // Converts the limits to page coordinates once, so an instance does not notice later changes
    // of them. Without a document or custom limits it stays inactive and Allows lets everything
    // through.
    explicit Eligibility(DisplayList* list) : m_active(FALSE), m_limits{0, 0, 0, 0}
    {
        CPlotDoc* doc = list->GetDocument();
        if (!doc || !doc->HasCustomLimits())
            return;
        CPlotDocPin pin(doc);
        const tagGRECT& limits = doc->m_mapSettings.customLimits;
        tagGPOINT corners[2] = {{limits.left, limits.top}, {limits.right, limits.bottom}};
        POINT p[2];
        MapToPagePoints(corners, p, 2);
        // The corners are sorted per axis after the conversion, as the map's top may have the
        // larger or the smaller page coordinate. Allows relies on left not exceeding right and top
        // not exceeding bottom.
        m_limits = {std::min(p[0].x, p[1].x), std::min(p[0].y, p[1].y), std::max(p[0].x, p[1].x),
                    std::max(p[0].y, p[1].y)};
        m_active = TRUE;
    }
    // Only a real gap rules an object out: with a left limit of 100, an object ending at 100 is
    // allowed and one ending at 99 is not.
    BOOL Allows(const DisplayObject* object) const
    {
        if (!m_active || object->IsLegend() || object->IsScaleBar())
            return TRUE;
        const RECT& r = object->m_rect;
        return !(r.right < m_limits.left || m_limits.right < r.left || r.bottom < m_limits.top ||
                 m_limits.bottom < r.top);
    }

private:
    BOOL m_active;
    RECT m_limits;
};

void UpdatePid()
{
    const DocumentListener& events = GetDocumentEvents();
    const ObjectShell& shell = GetObjectShell();
    if (events.updatePidEdit)
        events.updatePidEdit(shell.getCurrentLayer ? shell.getCurrentLayer() : NULL);
}

// The data bar hears of the single selected object of statistics, else that the list changed.
void TellDataBar(CPlotDoc* doc, DisplayList* statistics)
{
    const DocumentListener& events = GetDocumentEvents();
    // With exactly one object selected and no onDataSelection hook, nothing is sent; the list
    // notice belongs to the other case, which includes a NULL list.
    if (statistics && statistics->GetSelectedCount() == 1) {
        if (events.onDataSelection)
            events.onDataSelection(doc, statistics->GetFirstSelected(), TRUE);
    } else if (events.onDataListChanged) {
        events.onDataListChanged(doc, NULL);
    }
}

// The notices after a bulk change: the property grid once, scrolled to the last object that
// became selected, the data bar, the PID box.
void TellBars(DisplayList* list, DisplayObject* lastSelected, BOOL currentLayerStatistics)
{
    const DocumentListener& events = GetDocumentEvents();
    const ObjectShell& shell = GetObjectShell();
    CPlotDoc* doc = list->GetDocument();
    if (events.onPropertyListChanged)
        events.onPropertyListChanged(doc, list);
    if (lastSelected && events.showPropertyObject)
        events.showPropertyObject(doc, lastSelected);
    // The selection may have changed in one list while the data bar follows the current layer's
    // list. Callers choose with the flag; if no current layer list can be had, the data bar gets
    // the general notice.
    DisplayList* statistics = list;
    if (currentLayerStatistics)
        statistics = shell.getCurrentLayerList ? shell.getCurrentLayerList() : NULL;
    TellDataBar(doc, statistics);
    UpdatePid();
}

// Stops at the first match. The test is a plain function pointer, so the lambdas passed in cannot
// capture anything.
BOOL Has(DisplayList* list, BOOL (*test)(DisplayObject*))
{
    for (POSITION pos = list->GetHeadPosition(); pos;)
        if (test(list->GetNextObject(pos)))
            return TRUE;
    return FALSE;
}

char FoldAZ(char c)
{
    return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c;
}

// The loop ends when either text runs out, and the last comparison is true only if both did: "ab"
// against "ABC" ends with 0 against 'C' and is FALSE.
BOOL EqualFoldingAZ(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (FoldAZ(*a) != FoldAZ(*b))
            return FALSE;
    return *a == *b;
}

} // namespace

// Hidden objects and those outside the custom limits are passed over and keep the state they had.
// The result counts the objects visited for selection, including any that were selected before.
// Select is called with its flags off, and the notices follow once at the end.
int DisplayList::SelectAll()
{
    const DocumentListener& events = GetDocumentEvents();
    CWaitCursor wait;
    Eligibility eligible(this);
    int count = 0;
    DisplayObject* only = NULL;
    for (POSITION pos = GetHeadPosition(); pos;) {
        DisplayObject* object = GetNextObject(pos);
        if (object->IsHidden() || !eligible.Allows(object))
            continue;
        object->Select(FALSE, FALSE, FALSE, FALSE);
        only = object;
        ++count;
    }
    CPlotDoc* doc = GetDocument();
    if (count > 0 && events.onPropertyListChanged)
        events.onPropertyListChanged(doc, this);
    // With a count of 1, only is that single object, so the data bar can be given it directly. The
    // property list is told only if something was selected, the data bar and the PID box in either
    // case.
    if (count == 1) {
        if (events.onDataSelection)
            events.onDataSelection(doc, only, TRUE);
    } else if (events.onDataListChanged) {
        events.onDataListChanged(doc, NULL);
    }
    UpdatePid();
    return count;
}

int DisplayList::DeselectAll(BOOL notify)
{
    const DocumentListener& events = GetDocumentEvents();
    const int selected = GetSelectedCount();
    if (selected == 0)
        return 0;
    CWaitCursor wait;
    // A single selected object is deselected with its last two flags on and without the bulk
    // notices below; notify is not consulted here.
    if (selected == 1) {
        GetFirstSelected()->Deselect(FALSE, TRUE, TRUE);
        UpdatePid();
        return 1;
    }
    int done = 0;
    // Stops as soon as as many objects are deselected as were selected at the start, which spares
    // the rest of the list.
    for (POSITION pos = GetHeadPosition(); pos && done < selected;) {
        DisplayObject* object = GetNextObject(pos);
        if (object->IsSelected()) {
            object->Deselect(FALSE, FALSE, FALSE);
            ++done;
        }
    }
    if (notify) {
        CPlotDoc* doc = GetDocument();
        if (events.onPropertyListChanged)
            events.onPropertyListChanged(doc, this);
        if (events.onDataListChanged)
            events.onDataListChanged(doc, NULL);
    }
    UpdatePid();
    return selected;
}

// Bit n of the mask stands for type code n, so 0x05 selects types 0 and 2. Hidden objects and
// those of other types are deselected. A wanted object outside the custom limits keeps its state
// and is not counted.
int DisplayList::SelectByTypeMask(DWORD mask)
{
    CWaitCursor wait;
    Eligibility eligible(this);
    int count = 0;
    DisplayObject* last = NULL;
    for (POSITION pos = GetHeadPosition(); pos;) {
        DisplayObject* object = GetNextObject(pos);
        // The test against 32 must come first, since shifting a 32-bit value by 32 or more is
        // undefined.
        const BOOL wanted = object->m_type < 32 && (mask & (1u << object->m_type));
        if (object->IsHidden() || !wanted) {
            object->Deselect(FALSE, FALSE, FALSE);
        } else if (eligible.Allows(object)) {
            object->Select(FALSE, FALSE, FALSE, FALSE);
            last = object;
            ++count;
        }
    }
    TellBars(this, last, FALSE);
    return count;
}

// Flips each object that is visible and within the custom limits and counts changes in both
// directions. last follows only the newly selected ones, so the property grid does not scroll to
// an object just deselected.
int DisplayList::InvertSelection()
{
    CWaitCursor wait;
    Eligibility eligible(this);
    int count = 0;
    DisplayObject* last = NULL;
    for (POSITION pos = GetHeadPosition(); pos;) {
        DisplayObject* object = GetNextObject(pos);
        if (object->IsHidden() || !eligible.Allows(object))
            continue;
        if (object->IsSelected()) {
            object->Deselect(FALSE, FALSE, FALSE);
        } else {
            object->Select(FALSE, FALSE, FALSE, FALSE);
            last = object;
        }
        ++count;
    }
    TellBars(this, last, FALSE);
    return count;
}

// The bits 0x0E of mode name the action, and exactly one must be set: 0x02 selects, 0x04
// deselects, 0x08 toggles. Bit 0x01 lets the hit test accept partial hits and 0x10 is handed to
// Select and Deselect. So 0x09 toggles what the area hits even partly, while 0x06 is reported as
// an error and changes nothing. Custom map limits play no part here.
int DisplayList::SelectInRect(const RECT* area, UINT mode)
{
    CWaitCursor wait;
    const UINT action = mode & 0x0E;
    if (action != 0x02 && action != 0x04 && action != 0x08) {
        REPORT_ERROR(-1);
        return 0;
    }
    const BOOL partial = (mode & 0x01) != 0;
    const BOOL passed = (mode & 0x10) != 0;
    int count = 0;
    DisplayObject* last = NULL;
    for (POSITION pos = GetHeadPosition(); pos;) {
        DisplayObject* object = GetNextObject(pos);
        if (object->IsHidden() || object->HitTestRect(area, partial, TRUE) == 0)
            continue;
        if (!object->IsSelected()) {
            if (action != 0x04) {
                object->Select(passed, FALSE, FALSE, FALSE);
                last = object;
                ++count;
            }
        } else if (action != 0x02) {
            object->Deselect(passed, FALSE, FALSE);
            ++count;
        }
    }
    TellBars(this, last, TRUE);
    return count;
}

// The two objects may be given in either order: with A B C D, first D and second B, the walk meets
// B, sets to to D and selects B, C and D. Objects outside the range keep their state. NULL throws,
// whereas an object not in this list makes the call return without a change.
void DisplayList::SelectRange(DisplayObject* first, DisplayObject* second)
{
    CWaitCursor wait;
    if (!first || !second)
        THROW_ERROR(-1);
    if (!Find(first) || !Find(second))
        return;
    DisplayObject* from = NULL;
    DisplayObject* to = NULL;
    POSITION pos = GetHeadPosition();
    while (pos && !from) {
        DisplayObject* object = GetNextObject(pos);
        if (object == first || object == second) {
            from = object;
            to = object == first ? second : first;
            object->Select(FALSE, FALSE, FALSE, FALSE);
        }
    }
    // If both ends are the same object, it is already selected and the walk is past it; a second
    // loop would find no end and select everything up to the tail.
    if (from != to)
        while (pos) {
            DisplayObject* object = GetNextObject(pos);
            object->Select(FALSE, FALSE, FALSE, FALSE);
            if (object == to)
                break;
        }
    TellBars(this, to, TRUE);
}

void DisplayList::SetHitAperture(int dx, int dy)
{
    s_nApertureX = dx;
    s_nApertureY = dy;
}

// The aperture is added on both sides of the point: with 3 set for x, a test at 100 covers 97 to
// 103.
int DisplayList::HitTestPoint(DisplayObject* start, int x, int y, DisplayObject** out)
{
    RECT r = {x - s_nApertureX, y - s_nApertureY, x + s_nApertureX, y + s_nApertureY};
    return HitTestFrom(start, &r, TRUE, out);
}

// Walks from start towards the head, wraps round to the tail and stops on coming back, so each
// object is tried once, start itself first: with A B C and start B the order is B, A, C. A NULL
// start begins at the tail. *out is written only on a hit, so callers must look at the result
// first.
int DisplayList::HitTestFrom(DisplayObject* start, const RECT* area, BOOL partial, DisplayObject** out)
{
    POSITION begin;
    if (!start) {
        if (IsEmpty())
            return 0;
        begin = GetTailPosition();
    } else {
        begin = Find(start);
        if (!begin)
            THROW_ERROR(-1);
    }
    POSITION pos = begin;
    do {
        DisplayObject* object = GetPrevObject(pos);
        // Wrapping before the loop condition is tested also ends the loop for a list of one, where
        // the tail is the starting position again.
        if (!pos)
            pos = GetTailPosition();
        if (!object->IsHidden()) {
            int hit = object->HitTestRect(area, partial, FALSE);
            if (hit) {
                *out = object;
                return hit;
            }
        }
    } while (pos != begin);
    return 0;
}

// Returns the object that carries the label, not the label, and with duplicate PIDs the one
// nearest the head. Empty labels are skipped, so an empty pid finds nothing. pid is read without a
// test and must not be NULL.
DisplayObject* DisplayList::FindObjectByPID(const char* pid)
{
    for (POSITION pos = GetHeadPosition(); pos;) {
        DisplayObject* object = GetNextObject(pos);
        DL_Text* label = dynamic_cast<DL_Text*>(object->GetPIDLabel());
        if (label && !label->m_text.IsEmpty() && EqualFoldingAZ(label->m_text, pid))
            return object;
    }
    return NULL;
}

// The deciding test is IsThematicTarget; IsBoundaryObject is the one behind HasIDCapableObjects.
BOOL DisplayList::HasBoundaryObjects()
{
    return Has(this, [](DisplayObject* o) { return o->IsThematicTarget(); });
}

BOOL DisplayList::HasIDCapableObjects()
{
    return Has(this, [](DisplayObject* o) { return o->IsBoundaryObject(); });
}

BOOL DisplayList::HasRegionShapes()
{
    return Has(this, [](DisplayObject* o) { return o->IsRegionShape(); });
}

BOOL DisplayList::HasAreas()
{
    return Has(this, [](DisplayObject* o) { return o->IsArea(); });
}

BOOL DisplayList::HasCurves()
{
    return Has(this, [](DisplayObject* o) { return o->IsCurve(); });
}

BOOL DisplayList::HasScaleBar()
{
    return Has(this, [](DisplayObject* o) { return o->IsScaleBar(); });
}

BOOL DisplayList::HasSelectedScaleBar()
{
    // The return type is spelled out because && yields bool, and such a lambda would not convert
    // to the function pointer Has expects.
    return Has(this, [](DisplayObject* o) -> BOOL { return o->IsScaleBar() && o->IsSelected(); });
}

POSITION DisplayList::GetFirstRegionObject()
{
    for (POSITION pos = GetHeadPosition(); pos;) {
        POSITION current = pos;
        if (GetNextObject(pos)->IsRegionObject())
            return current;
    }
    return NULL;
}

// Mirror of GetFirstRegionObject, searching from the tail. Together the two give the start and the
// stop for a walk with GetPrevRegionObject.
POSITION DisplayList::GetLastRegionObject()
{
    for (POSITION pos = GetTailPosition(); pos;) {
        POSITION current = pos;
        if (GetPrevObject(pos)->IsRegionObject())
            return current;
    }
    return NULL;
}

// Returns the object at *position and moves *position on to the next region object towards the
// head, so a caller can loop until it becomes NULL. That happens after the object at stop or when
// no further region object exists. The object at the incoming position is returned untested, so
// the first position must already be that of a region object.
DisplayObject* DisplayList::GetPrevRegionObject(POSITION stop, POSITION* position)
{
    if (!*position)
        return NULL;
    POSITION pos = *position;
    DisplayObject* object = GetPrevObject(pos);
    if (*position == stop) {
        *position = NULL;
        return object;
    }
    while (pos) {
        POSITION current = pos;
        if (GetPrevObject(pos)->IsRegionObject()) {
            *position = current;
            return object;
        }
    }
    *position = NULL;
    return object;
}

// Counts from the tail, so index 0 is the last object in the list. With A, label L and C, index 1
// is L, or A when labels are skipped. A negative index and one past the end both throw instead of
// returning NULL.
DisplayObject* DisplayList::GetObjectAt(int index, BOOL skipIDLabels)
{
    if (index < 0)
        THROW_ERROR(-1);
    int i = 0;
    for (POSITION pos = GetTailPosition(); pos;) {
        DisplayObject* object = GetPrevObject(pos);
        if (skipIDLabels && object->IsIDLabel())
            continue;
        if (i++ == index)
            return object;
    }
    THROW_ERROR(-1);
}

// Inverse of GetObjectAt, provided both get the same skipIDLabels. The result is -1 for an object
// not in the list and for a label while labels are skipped.
int DisplayList::GetIndexOf(DisplayObject* object, BOOL skipIDLabels)
{
    if (skipIDLabels && object->IsIDLabel())
        return -1;
    int i = 0;
    for (POSITION pos = GetTailPosition(); pos;) {
        DisplayObject* o = GetPrevObject(pos);
        if (o == object)
            return i;
        if (!(skipIDLabels && o->IsIDLabel()))
            ++i;
    }
    return -1;
}
