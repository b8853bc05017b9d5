/*
 * Creates, edits, lays out, clones, relinks and deletes the PID and SID texts that belong to a
 * drawable object. The owner holds a pointer to each label in a slot, and the label points back
 * through m_pLabelOwner. An edit enters at SetIDColumnText or SetIDLabelText, which creates the
 * label or passes it to ChangeIDLabelText, then has RelayoutOwnerLabels rearrange the pair and
 * asks for repainting. The label flags carry the layout state: TLF_PLACED keeps a label out of the
 * stacking, and TLF_CENTRED_ALONE tells that it sits centred on the point without a partner.
 */
#include "IdLabel.h"
#include "core/services/AppSettings.h"
#include "DrawableHost.h"
#include "libs/dozizur2/GDC.h"
#include "core/services/HandleGuard.h"
#include "ObjectHost.h"
#include "ObjectShell.h"
#include "ObjectCommon.h"
#include "ProgressReport.h"
#include "ViewRequests.h"
#include "DocumentEvents.h"
#include "RelinkTable.h"

namespace {

// The label's visible, non-empty text.
BOOL IsShownText(DisplayObject* object)
{
    // The cast of a NULL pointer gives NULL, so a missing partner label simply counts as not
    // shown.
    DL_Text* t = dynamic_cast<DL_Text*>(object);
    return t && !t->IsHidden() && !t->m_text.IsEmpty();
}

void Invalidate(const RECT* r)
{
    const ViewRequests& requests = GetViewRequests();
    if (requests.invalidateDocRect)
        requests.invalidateDocRect(r);
}

// Horizontal middle (1) plus vertical middle (12), the same bits the user-defined placement builds
// for a zero offset.
const WORD ALIGN_CENTRED = 0xD;

} // namespace

// The caller's font is changed, and offset is read for LABEL_USER_DEFINED only. The label gets
// TLF_PLACED, so RelayoutIDLabel will not stack it later.
DL_Text* CreateIDLabel(DisplayList* list, DisplayObject* owner, const char* text, BYTE type, double angle,
                       WORD placement, const POINT* offset, FONTBUNDLE* font)
{
    if (!text || !*text)
        return NULL;
    const RECT& r = owner->m_rect;
    tagGPOINT anchor;
    BOOL linked = TRUE;
    if (tagGPOINT* labelPoint = owner->GetLabelPoint()) {
        anchor = *labelPoint;
    } else {
        anchor.x = (r.left + (double)r.right) / 2;
        anchor.y = (r.top + (double)r.bottom) / 2;
        // Without a label point there is nothing to tie the label to, so it becomes ordinary text
        // whatever type was asked for.
        type = DO_TEXT;
        linked = FALSE;
    }
    const double halfW = ((double)r.right - r.left) / 2;
    const double halfH = ((double)r.bottom - r.top) / 2;
    // The gap follows the text size: a height of 12 gives 12 / 288, or 1/24 of the units in an
    // inch.
    double gap = CAppSettings::GetLogPerInch() * font->height / 288.0;
    if (CPlotDoc* doc = GetObjectHost().GetListDocument(list))
        gap *= GetDrawableHost().GetPendingTextRescale(doc);
    WORD align = 0;
    const double perInch = CAppSettings::GetLogPerInch();
    // Each placement aligns the text so that it extends away from the owner: a label on the left
    // is right-aligned (0xE is 2 + 12), one above stands on its anchor (0x9 is 1 + 8). Page y
    // grows downwards, so above subtracts.
    switch (placement) {
    case LABEL_CENTER: align = 0xD; break;
    case LABEL_LEFT: align = 0xE; anchor.x -= halfW + gap; break;
    case LABEL_RIGHT: align = 0xC; anchor.x += halfW + gap; break;
    case LABEL_ABOVE: align = 0x9; anchor.y -= halfH + gap; break;
    case LABEL_BELOW: align = 0x1; anchor.y += halfH + gap; break;
    case LABEL_USER_DEFINED:
        // The offset's signs choose the alignment. An offset of (50, -20) gives 0 | 0, so the text
        // extends to the right and downwards from an anchor moved 0.05 inch right and 0.02 inch
        // down.
        align = (offset->x > 0 ? 0 : offset->x < 0 ? 2 : 1) | (offset->y > 0 ? 8 : offset->y < 0 ? 0 : 12);
        anchor.x += perInch * offset->x / 1000;
        // Subtracted because the offset counts upwards and page y downwards.
        anchor.y -= perInch * offset->y / 1000;
        break;
    default: break;
    }
    // Only the low four bits hold the alignment; the font's other attributes survive.
    font->attrib = (uint16_t)((font->attrib & ~0xF) | align);
    DL_Text* label = CreateText(list, type, &anchor, angle, font, text, TLF_PLACED, 1);
    // These pointers are set without saving their old bytes, unlike in LinkIDLabel.
    if (linked) {
        label->m_pLabelOwner = owner;
        DisplayObject** slot = type == DO_PID ? owner->GetPIDLabelSlot() : owner->GetSIDLabelSlot();
        if (slot)
            *slot = label;
        label->Show(TRUE, FALSE);
    }
    return label;
}

void LinkIDLabel(DisplayObject* owner, DL_Text* label)
{
    DisplayObject** slot = label->IsPIDLabel() ? owner->GetPIDLabelSlot() : owner->GetSIDLabelSlot();
    if (slot && *slot != label) {
        // Saved before the write, so that the record holds the old pointer; an unchanged link
        // records nothing.
        GetObjectHost().SaveBytes(slot, sizeof *slot);
        *slot = label;
    }
    if (label->m_pLabelOwner != owner) {
        GetObjectHost().SaveBytes(&label->m_pLabelOwner, sizeof label->m_pLabelOwner);
        label->m_pLabelOwner = owner;
    }
}

// The rectangle is added to dirty before and after the change, so both the old and the new extent
// of the text are repainted.
DL_Text* ChangeIDLabelText(PlotLayer* layer, DL_Text* label, const CString* text, RECT* dirty)
{
    DisplayObject* owner = label->m_pLabelOwner;
    if (owner) {
        IncludeRect(dirty, &owner->m_rect);
        RECT symbol;
        if (GetObjectHost().GetThemeSymbolExtent(owner, layer, &symbol))
            IncludeRect(dirty, &symbol);
    }
    IncludeRect(dirty, &label->m_rect);
    CDrawableHost& host = GetDrawableHost();
    if (!text->IsEmpty()) {
        // Rectangle and text are both recorded while they still have their old values.
        host.SaveObjectRect(label);
        host.SaveString(&label->m_text);
        label->m_text = *text;
        label->MeasureText();
        label->Recalc(FALSE, TRUE, FALSE, TRUE, TRUE);
        IncludeRect(dirty, &label->m_rect);
        return label;
    }
    // The slot is looked up before the deletion, because IsPIDLabel reads the label and
    // DeleteWithUndo may destroy it. After that the label is used only as an address to compare.
    DisplayObject** slot = NULL;
    if (owner)
        slot = label->IsPIDLabel() ? owner->GetPIDLabelSlot() : owner->GetSIDLabelSlot();
    host.DeleteWithUndo(label, NULL);
    // Tested again, as the host may have cleared the slot itself while deleting; then there is
    // nothing left to record.
    if (slot && *slot == label) {
        GetObjectHost().SaveBytes(slot, sizeof *slot);
        *slot = NULL;
    }
    return NULL;
}

// FALSE means that no label was created, changed or deleted, and SetIDColumnText then throws its
// undo record away.
BOOL SetIDLabelText(PlotLayer* layer, DisplayObject* owner, const CString* text, BOOL primary, BOOL notify)
{
    const DocumentListener& events = GetDocumentEvents();
    const ProgressReport& report = GetProgressReport();
    CSelectionHandlesGuard guard(TRUE);
    RECT dirty = owner->m_rect;
    DL_Text* label = dynamic_cast<DL_Text*>(primary ? owner->GetPIDLabel() : owner->GetSIDLabel());
    if (!label) {
        if (text->IsEmpty())
            return FALSE;
        tagGPOINT* labelPoint = owner->GetLabelPoint();
        if (!labelPoint) {
            Invalidate(&dirty);
            return FALSE;
        }
        // Zeroed because GetDefaults may answer FALSE without filling it.
        DrawableDefaults defaults = {};
        GetDrawableHost().GetDefaults(owner->GetDocument(), &defaults);
        FONTBUNDLE font = defaults.font;
        font.attrib = (uint16_t)((font.attrib & ~0xF) | ALIGN_CENTRED);
        // The new label starts centred on the point as if it were alone; the relayout below moves
        // it if its partner is shown.
        label = CreateText(owner->GetOwnerList(), primary ? DO_PID : DO_SID, labelPoint, 0.0, &font, *text,
                           TLF_CENTRED_ALONE, 1);
        LinkIDLabel(owner, label);
        IncludeRect(&dirty, &label->m_rect);
    } else {
        if (label->m_text == *text)
            return FALSE;
        // An empty text deletes the label, so the local pointer must not be used after this call.
        ChangeIDLabelText(layer, label, text, &dirty);
    }
    // Needed after a deletion too: the partner left behind moves back to the centre of the point.
    RelayoutOwnerLabels(owner);
    if (notify && events.refreshPropertyBar)
        events.refreshPropertyBar(owner->GetDocument());
    if (report.updateSelectionText)
        report.updateSelectionText();
    // A new PID moves an area of a prism map to another row: its prism follows.
    const ObjectShell& shell = GetObjectShell();
    if (primary && owner->IsArea() && shell.refreshPrismMap && IsCurrentLayerPrism()) {
        shell.refreshPrismMap(shell.getCurrentLayer(), TRUE);
        Invalidate(NULL);
        return TRUE;
    }
    Invalidate(&dirty);
    return TRUE;
}

// Moves the label by half its height between two states, centred alone and stacked, with
// TLF_CENTRED_ALONE as the memory of the present one.
BOOL RelayoutIDLabel(DisplayObject* object)
{
    DL_Text* label = object && object->IsIDLabel() ? dynamic_cast<DL_Text*>(object) : NULL;
    if (!label)
        return TRUE;
    DisplayObject* owner = label->m_pLabelOwner;
    if (!owner || !IsShownText(label) || (label->m_labelFlags & TLF_PLACED))
        return FALSE;
    DisplayObject* pid = owner->GetPIDLabel();
    DisplayObject* sid = owner->GetSIDLabel();
    const BOOL stacked = IsShownText(pid) && IsShownText(sid) &&
                         !(static_cast<DL_Text*>(sid)->m_labelFlags & TLF_PLACED);
    const BOOL alone = (label->m_labelFlags & TLF_CENTRED_ALONE) != 0;
    // The flag already agrees with the wanted layout: stacked and not alone, or alone and not
    // stacked. Without this test a second call would shift the label again.
    if (stacked != alone)
        return FALSE;
    // Position and flag are recorded together, since an undo of only one would leave them
    // contradicting each other.
    GetObjectHost().SaveBytes(&label->m_anchor.y, sizeof label->m_anchor.y);
    GetObjectHost().SaveBytes(&label->m_labelFlags, sizeof label->m_labelFlags);
    // With a box 20 high and a label centred at y 100, stacking puts the PID at 90 and the SID at
    // 110. When the partner goes, the opposite step brings either back to 100.
    const double half = (label->m_box.bottom - label->m_box.top) / 2;
    // The PID label goes above the point, the SID label below it.
    const double away = label->IsPIDLabel() ? -half : half;
    if (stacked) {
        label->m_anchor.y += away;
        label->m_labelFlags &= ~TLF_CENTRED_ALONE;
    } else {
        label->m_anchor.y -= away;
        label->m_labelFlags |= TLF_CENTRED_ALONE;
    }
    label->MeasureText();
    label->Recalc(FALSE, TRUE, FALSE, TRUE, TRUE);
    return TRUE;
}

BOOL RelayoutOwnerLabels(DisplayObject* owner)
{
    RECT dirty;
    // Starts from empty bounds, so the area repainted is just what the moved labels covered and
    // now cover.
    ResetBoundsRect(&dirty);
    BOOL moved = FALSE;
    DisplayObject* labels[2] = {owner->GetPIDLabel(), owner->GetSIDLabel()};
    for (DisplayObject* label : labels) {
        if (!label)
            continue;
        // Copied, because RelayoutIDLabel recalculates the label's rectangle in place.
        RECT before = label->m_rect;
        if (RelayoutIDLabel(label)) {
            IncludeRect(&dirty, &before);
            IncludeRect(&dirty, &label->m_rect);
            moved = TRUE;
        }
    }
    if (moved)
        Invalidate(&dirty);
    return moved;
}

// Asks for no repainting, unlike RelayoutOwnerLabels; that is left to the caller.
void RelayoutIDLabels(DisplayList* list)
{
    std::vector<DisplayObject*> objects;
    GetDrawableHost().GetObjects(list, &objects);
    for (DisplayObject* object : objects)
        if (object->IsIDLabel())
            RelayoutIDLabel(object);
}

BOOL ReanchorIDLabels(DisplayList* list)
{
    std::vector<DisplayObject*> objects;
    GetDrawableHost().GetObjects(list, &objects);
    // Holds for the whole loop, so the bytes RelayoutIDLabel saves are not recorded either.
    CObjectUndoSuspension suspended;
    for (DisplayObject* object : objects) {
        DL_Text* label = object->IsIDLabel() ? dynamic_cast<DL_Text*>(object) : NULL;
        tagGPOINT* point = label && label->m_pLabelOwner ? label->m_pLabelOwner->GetLabelPoint() : NULL;
        if (!point)
            continue;
        label->m_anchor = *point;
        label->RebaseTransform(point);
        RelayoutIDLabel(label);
        // The anchor has changed even where RelayoutIDLabel returns early without recalculating,
        // so the rectangle is brought up to date here.
        label->Recalc(FALSE, TRUE, FALSE, TRUE, TRUE);
    }
    return TRUE;
}

void AppendPIDDescription(DisplayObject* owner, CString* out)
{
    DL_Text* pid = dynamic_cast<DL_Text*>(owner->GetPIDLabel());
    if (pid && !pid->m_text.IsEmpty())
        *out += " (PID - \"" + pid->m_text + "\")";
}

// TRUE says that the column is an ID column, even when there is no label and the text is empty;
// FALSE lets the caller try its other columns.
BOOL GetIDColumnText(DisplayObject* owner, int column, CString& text)
{
    if (column != 1 && column != 2)
        return FALSE;
    DL_Text* label = dynamic_cast<DL_Text*>(column == 1 ? owner->GetPIDLabel() : owner->GetSIDLabel());
    text = label ? label->m_text : CString();
    return TRUE;
}

int GetIDColumnEditKind(DisplayObject* owner, int column)
{
    if (column == 1 && owner->GetPIDLabel())
        return 1;
    if (column == 2 && owner->GetSIDLabel())
        return 2;
    return 0;
}

// The text must not be NULL, as its first character is read.
BOOL SetIDColumnText(DisplayObject* owner, int column, const char* text)
{
    if (column != 1 && column != 2)
        return FALSE;
    DL_Text* label = dynamic_cast<DL_Text*>(column == 1 ? owner->GetPIDLabel() : owner->GetSIDLabel());
    // Clearing what is already empty ends here, before an undo record is opened.
    if ((!label || label->m_text.IsEmpty()) && !*text)
        return FALSE;
    CDrawableUndoScope scope(IDS_DRAWABLE_EDIT_PROPERTIES);
    CString value(text);
    PlotLayer* layer = GetDrawableHost().GetListLayer(owner->GetOwnerList());
    // The record is kept only if the label really changed. The answer below is TRUE in both cases.
    scope.End(SetIDLabelText(layer, owner, &value, column == 1, TRUE));
    return TRUE;
}

BOOL CollectLabelledOwner(DisplayObject* owner, RelinkTable* table)
{
    if (owner->GetPIDLabel() || owner->GetSIDLabel())
        table->Add(0, owner);
    return TRUE;
}

// Both slots must exist, as they are used without a test.
void RelinkOwnerLabels(DisplayObject* owner, RelinkTable* table, int* hint)
{
    DisplayObject** slots[2] = {owner->GetPIDLabelSlot(), owner->GetSIDLabelSlot()};
    for (DisplayObject** slot : slots) {
        // Comes first: until the lookup has replaced the stored number, the slot holds no usable
        // address. Only then can the label's back pointer be set.
        table->Lookup(slot, hint);
        if (*slot)
            if (DisplayObject** back = GetLabelOwnerSlot(*slot))
                *back = owner;
    }
}

void CloneIDLabels(DisplayObject* source, DisplayObject* copy, DisplayList* target)
{
    DisplayObject* labels[2] = {source->GetPIDLabel(), source->GetSIDLabel()};
    DisplayObject** slots[2] = {copy->GetPIDLabelSlot(), copy->GetSIDLabelSlot()};
    // Cleared first, so that a copy whose source lacks this label does not keep a stale pointer.
    for (int i = 0; i < 2; ++i) {
        *slots[i] = NULL;
        if (!labels[i])
            continue;
        DisplayObject* label = labels[i]->Clone(target);
        // The clone must name the copy as its owner, not the source object.
        if (DisplayObject** back = GetLabelOwnerSlot(label))
            *back = copy;
        *slots[i] = label;
    }
}

void PassObjectMetadata(DisplayObject* object, CGDC* dc)
{
    if (dc->GetGDCType() != IMA_GDC_EXPORT)
        return;
    CDrawableHost& host = GetDrawableHost();
    const ObjectShell& shell = GetObjectShell();
    PlotLayer* layer = host.GetListLayer(object->GetOwnerList());
    const char* name = layer && shell.getLayerName ? shell.getLayerName(layer) : "";
    if (layer) {
        int index = host.GetLayerDisplayIndex(layer);
        // A layer that is in no list has index -1 and sends no index record, but its name still
        // follows at the end.
        if (index >= 0) {
            IMAMETAREC record = {index, name};
            dc->Metadata(IMA_META_LAYER, &record);
        }
    }
    if (DL_Text* pid = dynamic_cast<DL_Text*>(object->GetPIDLabel())) {
        IMAMETAREC record = {0, pid->m_text};
        dc->Metadata(IMA_META_PID, &record);
    }
    if (DL_Text* sid = dynamic_cast<DL_Text*>(object->GetSIDLabel())) {
        IMAMETAREC record = {0, sid->m_text};
        dc->Metadata(IMA_META_SID, &record);
    }
    if (layer) {
        IMAMETAREC record = {0, name};
        dc->Metadata(IMA_META_LAYERNAME, &record);
    }
}

// The rectangles are gathered first, because owner and labels may be gone once DeleteWithUndo
// returns.
void DeleteLabelledOwner(DisplayObject* owner, CRect* dirty, POSITION pos)
{
    IncludeRect(dirty, &owner->m_rect);
    if (DisplayObject* pid = owner->GetPIDLabel())
        IncludeRect(dirty, &pid->m_rect);
    if (DisplayObject* sid = owner->GetSIDLabel())
        IncludeRect(dirty, &sid->m_rect);
    GetDrawableHost().DeleteWithUndo(owner, pos);
}
