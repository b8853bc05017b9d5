/*
 * Keeps the state shared by map objects: the head of the stored record, the hidden and selected
 * bits, and the transform block each object owns. The owning list and the document are reached
 * through GetObjectHost(), and changes are announced through the optional callbacks of
 * GetDocumentEvents(). Selecting changes the flag first, then marks the owner list stale, then
 * notifies. A transform goes through ApplyTransformMatrix, which saves the old block if asked and
 * combines the matrices, before the document is marked modified and Recalc runs. ID labels are
 * reached through one installed accessor table.
 */
#include "DisplayObject.h"
#include "core/services/Memory.h"
#include "ObjectHost.h"
#include "DocumentEvents.h"
#include "core/services/error.h"
#include <cfloat>

static const IDLabelAccess* s_labelAccess;

// Only the pointer is kept, so the table must outlive its use. With NULL, labels have no owner and
// their flags read as 0.
void SetIDLabelAccess(const IDLabelAccess* access)
{
    s_labelAccess = access;
}

DisplayObject** GetLabelOwnerSlot(DisplayObject* label)
{
    return s_labelAccess && s_labelAccess->ownerSlot ? s_labelAccess->ownerSlot(label) : NULL;
}

WORD GetIDLabelFlags(DisplayObject* label)
{
    return s_labelAccess && s_labelAccess->labelFlags ? s_labelAccess->labelFlags(label) : 0;
}

void* DisplayObject::operator new(size_t nSize)
{
    return MemAllocObject(nSize);
}

void DisplayObject::operator delete(void* p)
{
    MemFree(p);
}

DisplayObject::DisplayObject(BYTE type)
    : m_type(type), m_flags(0), m_pOwner(NULL), m_pTransform(NULL)
{
    ResetBoundsRect(&m_rect);
}

// The type stays DO_NO_TYPE until Serialize or CopyBaseTo fills it in.
DisplayObject::DisplayObject() : DisplayObject(DO_NO_TYPE) {}

DisplayObject::~DisplayObject()
{
    // The derived part is already destroyed here, so virtual calls made on the object during
    // ReleaseObject reach only this base class.
    if (m_pOwner)
        GetObjectHost().ReleaseObject(m_pOwner, this);
    MemFree(m_pTransform);
    m_pTransform = NULL;
    m_type = DO_NO_TYPE;
}

// Both branches must keep the same order and widths: type and flags (1 byte each), four 4-byte
// bounds, a 4-byte owner field and a 1-byte transform mark, 23 bytes before the optional matrix.
void DisplayObject::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_type << m_flags;
        ar << (LONG)m_rect.left << (LONG)m_rect.top << (LONG)m_rect.right << (LONG)m_rect.bottom;
        // The owner is not kept in the file: the list that reads the object owns it.
        ar << (DWORD)0;
        ar << (BYTE)(m_pTransform ? 1 : 0);
        if (m_pTransform)
            StoreGMat2(ar, *m_pTransform);
        GetObjectHost().CountObjectWritten(ar);
        return;
    }
    BYTE type, flags, hasTransform;
    LONG l, t, r, b;
    DWORD owner;
    ar >> type;
    // Checked before the rest of the head is read or any member changes.
    if (type >= DO_TYPE_COUNT)
        THROW_ERROR(-1);
    // The owner field is read only to keep the position in the archive; m_pOwner is left as it
    // was.
    ar >> flags >> l >> t >> r >> b >> owner >> hasTransform;
    m_type = type;
    // The selection does not survive loading: stored flags 0x0C (hidden and selected) come back as
    // 0x08.
    m_flags = flags & ~DOF_SELECTED;
    m_rect.left = l;
    m_rect.top = t;
    m_rect.right = r;
    m_rect.bottom = b;
    if (hasTransform) {
        // Read into a separate block, so that a failed read frees that block and leaves the old
        // transform in place.
        GMAT2* m = (GMAT2*)MemAlloc(sizeof(GMAT2));
        try {
            LoadGMat2(ar, *m);
        } catch (...) {
            MemFree(m);
            throw;
        }
        MemFree(m_pTransform);
        m_pTransform = m;
    } else {
        MemFree(m_pTransform);
        m_pTransform = NULL;
    }
}

void DisplayObject::Show(BOOL show, BOOL notify)
{
    const DocumentListener& events = GetDocumentEvents();
    BOOL visible = !IsHidden();
    // Both sides are reduced to 0 or 1, so any non-zero show counts as TRUE. Past this test the
    // state really changes, which is what lets the XOR below set the right value.
    if (!visible == !show)
        return;
    // Must come before the flip, so that the host is handed the object with its old flags.
    GetObjectHost().SaveObjectFlags(this);
    m_flags ^= DOF_HIDDEN;
    if (IsIDLabel() && s_labelAccess && s_labelAccess->layOut) {
        DisplayObject** owner = GetLabelOwnerSlot(this);
        if (owner && *owner)
            s_labelAccess->layOut(*owner);
    }
    if (notify && events.onObjectShown)
        events.onObjectShown(GetDocument(), this, show);
    DisplayObject* sid = GetSIDLabel();
    // Without the accessor table the flags are 0, and the SID label keeps its own state.
    if (sid && (GetIDLabelFlags(sid) & IDLF_FOLLOWS_OWNER))
        sid->Show(show, notify);
}

BOOL DisplayObject::IsTypeVisible()
{
    // DO_TEXT is 3, so its bit is 0x8. The type must be a real code, as DO_NO_TYPE would shift
    // past the width of the mask.
    return (GetObjectHost().GetShowMask(m_pOwner) & (1u << m_type)) != 0;
}

// Sets the bit directly: unlike Show, it saves no flags, sends no notice and leaves the labels
// alone.
void DisplayObject::ApplyTypeVisibility()
{
    if (IsTypeVisible())
        m_flags &= ~DOF_HIDDEN;
    else
        m_flags |= DOF_HIDDEN;
}

void DisplayObject::DeselectIfTypeHidden()
{
    if (IsTypeVisible())
        return;
    m_flags &= ~DOF_SELECTED;
    if (m_pOwner)
        GetObjectHost().MarkListStale(m_pOwner, 0x1);
}

CString* DisplayObject::GetDescription(CString* out)
{
    return GetTypeName(out);
}

void DisplayObject::Recalc(BOOL, BOOL, BOOL, BOOL, BOOL)
{
    // Selection changes mark the list with 0x1; that bit is added to 0x2 here only when the object
    // is selected.
    if (m_pOwner)
        GetObjectHost().MarkListStale(m_pOwner, IsSelected() ? 0x3 : 0x2);
}

void DisplayObject::Select(BOOL, BOOL flag, BOOL notifyPropertyBar, BOOL notifyDataBar)
{
    const DocumentListener& events = GetDocumentEvents();
    // An object already selected sends no second notice. The flag is set before the callbacks run,
    // so they see the new state.
    if (IsSelected())
        return;
    m_flags |= DOF_SELECTED;
    if (m_pOwner)
        GetObjectHost().MarkListStale(m_pOwner, 0x1);
    if (notifyPropertyBar && events.onObjectSelected)
        events.onObjectSelected(GetDocument(), this, TRUE, flag);
    if (notifyDataBar && events.onDataSelection)
        events.onDataSelection(GetDocument(), this, TRUE);
}

void DisplayObject::Deselect(BOOL, BOOL notifyPropertyBar, BOOL notifyDataBar)
{
    const DocumentListener& events = GetDocumentEvents();
    if (!IsSelected())
        return;
    m_flags &= ~DOF_SELECTED;
    if (m_pOwner)
        GetObjectHost().MarkListStale(m_pOwner, 0x1);
    if (notifyPropertyBar && events.onObjectSelected)
        events.onObjectSelected(GetDocument(), this, FALSE, FALSE);
    if (notifyDataBar && events.onDataSelection)
        events.onDataSelection(GetDocument(), this, FALSE);
}

int DisplayObject::HitTestRect(const RECT* r, BOOL partial, BOOL)
{
    // The comparisons are strict, so rectangles that share just an edge still hit: r->right = 10
    // touches m_rect.left = 10. Without partial the object must lie wholly inside r. Both
    // rectangles need left <= right and top <= bottom.
    if (r->right < m_rect.left || m_rect.right < r->left || r->bottom < m_rect.top || m_rect.bottom < r->top)
        return 0;
    if (!partial && !(m_rect.left >= r->left && m_rect.right <= r->right && m_rect.top >= r->top &&
                      m_rect.bottom <= r->bottom))
        return 0;
    return IsSelected() ? 1 : 2;
}

double DisplayObject::GetDataRow()
{
    return DBL_MAX;
}

BOOL DisplayObject::CreateBufferZone(DisplayList*, UINT, double)
{
    return FALSE;
}

BOOL DisplayObject::BuildBufferZone(DisplayList*, double)
{
    return FALSE;
}

void DisplayObject::Transform(const tagGMAT2* m, int mode, double, BOOL, BOOL undo)
{
    // An invalid mode throws here, before the document is marked modified. The base ignores scale
    // and bake, and passes FALSE for the bounds argument of Recalc.
    ApplyTransformMatrix(m, mode, undo);
    GetObjectHost().MarkCurrentDocModified();
    Recalc(TRUE, TRUE, FALSE, TRUE, TRUE);
}

BOOL DisplayObject::Edit()
{
    return REPORT_ERROR(5022);
}

void DisplayObject::ScaleBarHook(void*)
{
    REPORT_ERROR(-1);
}

BOOL DisplayObject::ScaleAttribute(int, int, const void*)
{
    return FALSE;
}

CPlotDoc* DisplayObject::GetDocument() const
{
    return m_pOwner ? GetObjectHost().GetListDocument(m_pOwner) : NULL;
}

DisplayObject* DisplayObject::GetOwningLegend() const
{
    // The list's owner may be cast to an object only for kind 2, so the kind is tested first.
    if (!m_pOwner || GetObjectHost().GetOwnerKind(m_pOwner) != 2)
        return NULL;
    return (DisplayObject*)GetObjectHost().GetListOwner(m_pOwner);
}

DisplayObject* DisplayObject::GetPrevObject() const
{
    // An object without a list is an error here, whereas GetDocument and GetOwningLegend answer
    // NULL.
    if (!m_pOwner)
        THROW_ERROR(-1);
    return GetObjectHost().GetPrevObject(m_pOwner, this);
}

void DisplayObject::CopyBaseTo(DisplayObject* target) const
{
    target->m_pOwner = m_pOwner;
    target->m_type = m_type;
    target->m_flags = m_flags & ~DOF_SELECTED;
    target->m_rect = m_rect;
    // A block the target already has is reset to identity rather than freed, which means the same
    // as NULL. The matrix is copied by value, because each object frees its own block on
    // destruction.
    if (target->m_pTransform)
        target->m_pTransform->SetIdentity();
    if (m_pTransform) {
        target->EnsureTransform();
        *(tagGMAT2*)target->m_pTransform = *m_pTransform;
    }
}

void DisplayObject::ApplyTransformMatrix(const tagGMAT2* m, int mode, BOOL undo)
{
    // The mode is checked first, so a bad one throws with the object untouched.
    if (mode != DOT_REPLACE && mode != DOT_BEFORE && mode != DOT_AFTER)
        THROW_ERROR(-1);
    // Recorded before a missing block is made, so that undo gives back no block at all.
    if (undo)
        GetObjectHost().SaveHeapBlockCopy((void**)&m_pTransform);
    EnsureTransform();
    if (mode == DOT_REPLACE)
        *(tagGMAT2*)m_pTransform = *m;
    else if (mode == DOT_BEFORE)
        m_pTransform->PreMultiply(*m);
    else
        m_pTransform->PostMultiply(*m);
}

void DisplayObject::EnsureTransform()
{
    if (m_pTransform)
        return;
    GMAT2* m = (GMAT2*)MemAlloc(sizeof(GMAT2));
    // MemAlloc runs no constructor, so the matrix must be set before it is used.
    m->SetIdentity();
    m_pTransform = m;
}
