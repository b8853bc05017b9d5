// The current layer, the property bar's bulk threshold and the placing of converted objects.
#include "EditFrame.h"
#include "core/geom/GeomMatrix.h"
#include "core/objects/DocumentEvents.h"
#include "core/objects/IdLabel.h"
#include "core/objects/ObjectShell.h"
#include "core/objects/ProgressReport.h"
#include "core/objects/ViewRequests.h"
#include "core/services/Memory.h"
#include "document/CurrentDoc.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include "document/UndoEntries.h"
#include "view/CurrentDocGuard.h"
#include "view/PlotView.h"
#include "view/PlotViewShell.h"
#include <cstring>

// The shell's hook wins when it is installed, even if it answers NULL; the current document is
// asked only without a hook.
PlotLayer* EditLayer()
{
    const ObjectShell& shell = GetObjectShell();
    if (shell.getCurrentLayer)
        return shell.getCurrentLayer();
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    return doc ? doc->m_layers.m_pCurrent : NULL;
}

DisplayList* EditList()
{
    const ObjectShell& shell = GetObjectShell();
    if (shell.getCurrentLayerList)
        return shell.getCurrentLayerList();
    PlotLayer* layer = EditLayer();
    return layer ? layer->GetObjectList() : NULL;
}

CPlotView* EditView()
{
    // Anything that is not a CPlotView casts to NULL here, so the search goes on with the
    // document's own views.
    if (CPlotView* guarded = dynamic_cast<CPlotView*>(GetCurrentPlotView(TRUE)))
        return guarded;
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    if (!doc)
        return NULL;
    const PlotViewShell& shell = GetPlotViewShell();
    CView* active = shell.getFrameActiveView ? shell.getFrameActiveView() : NULL;
    // The active view counts only when it belongs to the current document; the next step looks
    // through that document's views instead.
    if (active && active->GetDocument() == doc)
        if (CPlotView* view = dynamic_cast<CPlotView*>(active))
            return view;
    for (POSITION pos = doc->GetFirstViewPosition(); pos;)
        if (CPlotView* view = dynamic_cast<CPlotView*>(doc->GetNextView(pos)))
            return view;
    return NULL;
}

CPlotDoc* EditDocument(DisplayList* list)
{
    CPlotDoc* doc = list ? list->GetDocument() : NULL;
    return doc ? doc : GetCurrentPlotDoc(TRUE);
}

void InvalidatePage(const RECT* rect)
{
    if (GetViewRequests().invalidateDocRect)
        GetViewRequests().invalidateDocRect(rect);
}

void RefreshSelectionText()
{
    if (GetProgressReport().updateSelectionText)
        GetProgressReport().updateSelectionText();
}

// The test is strict: with a threshold of 200, 200 objects leave the bar live and 201 freeze it.
CBulkEdit::CBulkEdit(DisplayList* list, int count, int threshold) : m_list(list), m_frozen(count > threshold)
{
    const DocumentListener& events = GetDocumentEvents();
    if (m_frozen && events.enablePropertyUpdates)
        events.enablePropertyUpdates(FALSE);
}

// No destructor does this work: a frozen bar stays off until End is called. The conversions call
// it before closing their undo scope, while the step can still take the freeze marker.
void CBulkEdit::End()
{
    const DocumentListener& events = GetDocumentEvents();
    CPlotDoc* doc = EditDocument(m_list);
    if (m_frozen) {
        UndoAddFreezeMarker();
        if (events.enablePropertyUpdates)
            events.enablePropertyUpdates(TRUE);
        if (events.refreshPropertyBar)
            events.refreshPropertyBar(doc);
    } else {
        if (events.onPropertyListChanged)
            events.onPropertyListChanged(doc, m_list);
        if (events.onDocumentChanged)
            events.onDocumentChanged(doc);
    }
    if (events.onDataListChanged)
        events.onDataListChanged(doc, NULL);
}

namespace {

CString LabelText(DisplayObject* label)
{
    // A missing label, or one that is not text, reads as empty, which CopyIdTexts takes as nothing
    // to copy.
    DL_Text* text = dynamic_cast<DL_Text*>(label);
    return text ? text->m_text : CString();
}

} // namespace

// Each call inserts directly behind the source, so several pieces end up in reverse order:
// contours 1, 2, 3 give source, 3, 2, 1. The source must still be in the list, which is why it is
// deleted afterwards.
void PlaceAfterSource(DisplayList* list, POSITION source, DisplayObject* from, DisplayObject* object)
{
    // A new object stands at the tail: no walk from the source to find it.
    POSITION at = list->GetLastObject() == object ? list->GetTailPosition() : list->Find(object, source);
    if (at) {
        list->RemoveAt(at, object);
        list->InsertAfter(source, object);
    }
    object->m_flags |= DOF_SELECTED;
    CopyIdTexts(from, object);
}

void CopyIdTexts(DisplayObject* from, DisplayObject* to)
{
    // The layer comes from the list that owns the new object, so the object has to be in its list
    // by now.
    PlotLayer* layer = to->GetOwnerList() ? to->GetOwnerList()->GetLayer() : NULL;
    const CString pid = LabelText(from->GetPIDLabel()), sid = LabelText(from->GetSIDLabel());
    if (!pid.IsEmpty())
        SetIDLabelText(layer, to, &pid, TRUE, FALSE);
    if (!sid.IsEmpty())
        SetIDLabelText(layer, to, &sid, FALSE, FALSE);
}

void CopyTransform(const DisplayObject* from, DisplayObject* to)
{
    // A transform the target already has is kept. Otherwise it gets a block of its own, not the
    // source's pointer, because the conversions go on to delete the source.
    if (!from->m_pTransform || to->m_pTransform)
        return;
    to->m_pTransform = (GMAT2*)MemAlloc(sizeof(GMAT2));
    memcpy(to->m_pTransform, from->m_pTransform, sizeof(GMAT2));
}
