/*
 * Keeps a legend as one object whose visible pieces are parts in a list of its own. The first part
 * serves as the frame: line and fill requests go to it, and its rectangle can stand for the whole
 * legend. Recalc derives the legend's rectangle from the parts, so it has to run after they
 * change. The layer holds a pointer to its legend besides the entry in its object list; Clone sets
 * that pointer and DeleteLayerLegend clears it.
 */
#include "Legend.h"
#include "DisplayList.h"
#include "Layer.h"
#include "LayerList.h"
#include "core/objects/ObjectHost.h"
#include "PlotDoc.h"
#include "UndoEntries.h"
#include "core/services/error.h"
#include "core/geom/GeomRect.h"
#include "core/objects/DocumentEvents.h"
#include "CurrentDoc.h"
#include "ThemeTable.h"
#include <algorithm>

IMPLEMENT_SERIAL(DL_Legend, CObject, VERSIONABLE_SCHEMA | 1)

DL_Legend::DL_Legend()
    : DisplayObject(DO_LEGEND), m_wLegendFlags(0), m_wMapType(0), m_nSamples(3),
      m_pContents(new DisplayList(DLO_LEGEND, this))
{
}

DL_Legend::~DL_Legend()
{
    delete m_pContents;
    m_pContents = NULL;
}

void DL_Legend::Serialize(CArchive& ar)
{
    // The loading branch must read the fields in the order in which they are stored, with the base
    // record first and the part list last.
    DisplayObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_wLegendFlags << m_wMapType << m_nSamples;
        StoreLabelFormat(ar, m_labelFormat);
    } else {
        ar >> m_wLegendFlags >> m_wMapType >> m_nSamples;
        // The kinds' legends divide by samples - 1.
        m_nSamples = std::min<DWORD>(std::max<DWORD>(m_nSamples, 2), 100);
        LoadLabelFormat(ar, m_labelFormat);
    }
    if (ar.IsStoring())
        m_pContents->MarkStale(DLS_SELECTION_STALE | DLS_EXTENT_STALE);
    m_pContents->Serialize(ar, FALSE);
    // The loaded list is tied to this legend again, as the constructor did for the new one.
    if (ar.IsLoading())
        m_pContents->SetOwner(DLO_LEGEND, this);
}

DisplayObject* DL_Legend::Clone(DisplayList* target)
{
    DL_Legend* copy = new DL_Legend;
    CopyBaseTo(copy);
    copy->m_wLegendFlags = m_wLegendFlags;
    copy->m_wMapType = m_wMapType;
    copy->m_nSamples = m_nSamples;
    copy->m_labelFormat = m_labelFormat;
    // The parts are duplicated into the copy's own list, so each legend deletes only its own
    // parts.
    copy->m_pContents->CopyObjectsFrom(m_pContents);
    target->AddObject(copy);
    // Lists of other kinds, such as another legend's parts, have no layer legend to set.
    if (PlotLayer* layer = target->GetOwnerKind() == DLO_LAYER ? target->GetLayer() : NULL)
        layer->m_pLegend = copy;
    GetObjectHost().MarkCurrentDocModified();
    UndoObjectCreated(copy);
    return copy;
}

BOOL DL_Legend::IsTypeVisible()
{
    // A legend outside any list counts as hidden.
    return m_pOwner && (GetObjectHost().GetShowMask(m_pOwner) & (1u << DO_LEGEND)) != 0;
}

void DL_Legend::Draw(CGDC*)
{
    // The layer draws the part list.
}

DisplayObject* DL_Legend::GetFrame() const
{
    return m_pContents->GetFirstObject();
}

void DL_Legend::Recalc(BOOL all, BOOL labelPoint, BOOL bounds, BOOL measures, BOOL symbolExtent)
{
    DisplayObject::Recalc(all, labelPoint, bounds, measures, symbolExtent);
    UndoSaveObjectRect(this);
    if (!all) {
        // Without a frame the rectangle stays as it was.
        if (DisplayObject* frame = GetFrame()) {
            frame->Recalc(FALSE, TRUE, FALSE, TRUE, TRUE);
            m_rect = frame->m_rect;
        }
        return;
    }
    RECT parts;
    // Starts as an inverted rectangle that the parts widen. With no parts, left stays greater than
    // right and the test below keeps the old m_rect.
    ResetBoundsRect(&parts);
    for (POSITION pos = m_pContents->GetHeadPosition(); pos;) {
        DisplayObject* part = m_pContents->GetNextObject(pos);
        part->Recalc(all, labelPoint, bounds, measures, symbolExtent);
        IncludeRect(&parts, &part->m_rect);
    }
    if (parts.left <= parts.right)
        m_rect = parts;
}

// Edits the legend of the document's current layer, not necessarily the layer that holds this
// object. The document is marked modified only when the editor reports a change.
BOOL DL_Legend::Edit()
{
    const ThemeTable& themes = GetThemeTable();
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    PlotLayer* layer = doc ? doc->m_layers.m_pCurrent : NULL;
    if (!layer || !themes.editLayerLegend || !themes.editLayerLegend(layer))
        return FALSE;
    const DocumentListener& events = GetDocumentEvents();
    if (events.refreshPropertyBar)
        events.refreshPropertyBar(doc);
    doc->SetModifiedFlag(TRUE);
    return TRUE;
}

BOOL DL_Legend::SetLineAttrib(const LINEBUNDLE& source, UINT mask)
{
    DisplayObject* frame = GetFrame();
    if (!frame || !frame->SetLineAttrib(source, mask))
        return FALSE;
    // The old rectangle is saved before it is overwritten with the frame's; other mask bits leave
    // it alone.
    if (mask & 0x10) {
        UndoSaveObjectRect(this);
        m_rect = frame->m_rect;
    }
    return TRUE;
}

BOOL DL_Legend::GetLineAttrib(LINEBUNDLE* out)
{
    DisplayObject* frame = GetFrame();
    return frame && frame->GetLineAttrib(out);
}

BOOL DL_Legend::SetFillAttrib(const FILLBUNDLE& source, UINT mask)
{
    DisplayObject* frame = GetFrame();
    return frame && frame->SetFillAttrib(source, mask);
}

BOOL DL_Legend::GetFillAttrib(FILLBUNDLE* out)
{
    DisplayObject* frame = GetFrame();
    return frame && frame->GetFillAttrib(out);
}

CString* DL_Legend::GetTypeName(CString* out)
{
    *out = "Legend";
    return out;
}

// The return value tells the caller which output was filled: 0 for text, 2 for line and fill, 4
// for font.
int DL_Legend::GetPropertyText(int column, CString& text, LINEBUNDLE* line, FILLBUNDLE* fill, FONTBUNDLE* font,
                               SymbolSpec*)
{
    DisplayObject* frame = m_pContents->GetFirstObject();
    DisplayObject* firstText = NULL;
    // Stops at the first text part, whose font speaks for the whole legend.
    for (POSITION pos = m_pContents->GetHeadPosition(); pos && !firstText;) {
        DisplayObject* part = m_pContents->GetNextObject(pos);
        if (part->IsText())
            firstText = part;
    }
    switch (column) {
    case 0:
        GetTypeName(&text);
        return 0;
    case 3:
        // Both line and fill are needed; if the frame is missing or either fails, the column shows
        // "NA".
        if (frame && frame->GetLineAttrib(line) && frame->GetFillAttrib(fill)) {
            text.Empty();
            return 2;
        }
        break;
    case 5:
        if (firstText && firstText->GetFontAttrib(font)) {
            text.Empty();
            return 4;
        }
        break;
    case 6:
        // The same number that GetVertexCount returns.
        text = "4";
        return 0;
    default:
        break;
    }
    text = "NA";
    return 0;
}

void DL_Legend::DeselectIfTypeHidden()
{
    // Acts only on a selected legend whose type is hidden in its list, and marks the list so that
    // its selection is worked out again.
    if (m_pOwner && !(GetObjectHost().GetShowMask(m_pOwner) & (1u << DO_LEGEND)) && IsSelected()) {
        m_flags &= ~DOF_SELECTED;
        GetObjectHost().MarkListStale(m_pOwner, DLS_SELECTION_STALE);
    }
}

BOOL DL_Legend::CollectIfLabelled(RelinkTable*, DWORD)
{
    return TRUE;
}

void DL_Legend::RelinkLabels(RelinkTable*, int*)
{
}

void DeleteLayerLegend(PlotLayer* layer)
{
    if (!layer->m_pLegend)
        return;
    LayerList* list = layer->GetLayerList();
    // Made on the heap because a layer without a list gets no guard; it is deleted on the normal
    // way and before an error is passed on.
    CCurrentLayerGuard* guard = list ? new CCurrentLayerGuard(list, layer) : NULL;
    try {
        DisplayObject* legend = layer->m_pLegend;
        // The pointer is saved and cleared before the object is deleted, so the layer does not
        // refer to a legend on its way out.
        UndoSaveBytes(&layer->m_pLegend, sizeof layer->m_pLegend);
        layer->m_pLegend = NULL;
        if (legend->m_pOwner)
            DeleteObjectWithUndo(legend, NULL);
        else
            delete legend;
    } catch (...) {
        delete guard;
        throw;
    }
    delete guard;
    if (CPlotDoc* doc = layer->GetDocument())
        doc->SetModifiedFlag(TRUE);
}
