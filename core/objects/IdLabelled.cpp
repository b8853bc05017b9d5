/*
 * Gives labelled objects their shared behaviour: property columns, label links, copying, deletion
 * and storage. Most label work is handed to the functions of IdLabel, with the object passed as
 * owner. Copying takes two steps, CopyLabelledTo for the plain fields and AddClone for the labels
 * and the list; loading likewise needs RelinkLabels after SerializeLabelledFields.
 */
#include "IdLabelled.h"
#include "DocumentEvents.h"
#include "DrawableHost.h"
#include "IdLabel.h"
#include "ObjectCommon.h"
#include "StoredObjectIds.h"
#include "ViewRequests.h"

CString* CIdLabelledObject::GetDescription(CString* out)
{
    GetTypeName(out);
    AppendPIDDescription(this, out);
    return out;
}

int CIdLabelledObject::GetPropertyEditKind(int column)
{
    return GetIDColumnEditKind(this, column);
}

BOOL CIdLabelledObject::SetPropertyText(int column, const char* text)
{
    return SetIDColumnText(this, column, text);
}

BOOL CIdLabelledObject::CollectIfLabelled(RelinkTable* table, DWORD)
{
    return CollectLabelledOwner(this, table);
}

void CIdLabelledObject::RelinkLabels(RelinkTable* table, int* hint)
{
    RelinkOwnerLabels(this, table, hint);
}

void CIdLabelledObject::Delete(CRect* dirty, POSITION pos)
{
    DeleteLabelledOwner(this, dirty, pos);
}

// The label pointers are left out on purpose: they belong to the source, and AddClone gives the
// copy labels of its own.
void CIdLabelledObject::CopyLabelledTo(CIdLabelledObject* copy) const
{
    CopyBaseTo(copy);
    copy->m_dataRow = m_dataRow;
    copy->m_labelPoint = m_labelPoint;
}

DisplayObject* CIdLabelledObject::AddClone(CIdLabelledObject* copy, DisplayList* target)
{
    CloneIDLabels(this, copy, target);
    AddCreatedObject(target, copy, FALSE);
    return copy;
}

// The ID columns 1 and 2 are tried first, column 0 is the type name, and others answer FALSE.
BOOL CIdLabelledObject::GetNameColumnText(int column, CString& text)
{
    if (GetIDColumnText(this, column, text))
        return TRUE;
    if (column != 0)
        return FALSE;
    GetTypeName(&text);
    return TRUE;
}

void CIdLabelledObject::ShowChangedAttributes(const RECT* dirty)
{
    const ViewRequests& requests = GetViewRequests();
    const DocumentListener& events = GetDocumentEvents();
    if (requests.invalidateDocRect)
        requests.invalidateDocRect(dirty);
    if (events.refreshPropertyBar)
        events.refreshPropertyBar(GetDocument());
}

void CIdLabelledObject::FormatMeasureText(CString& text, double value, BOOL area) const
{
    CDrawableHost& host = GetDrawableHost();
    // An object outside any document is measured by the current document's units.
    CPlotDoc* doc = GetDocument() ? GetDocument() : host.GetCurrentDocument();
    // With a projection the value must come in metres or square metres; without one it is already
    // in map units and is printed as it is, 12.5 as 12.500000.
    if (host.GetProjectionState(doc) != DHP_NONE)
        value = area ? host.ConvertAreaFromSquareMetres(host.GetAreaUnits(doc), value)
                     : host.ConvertFromMetres(host.GetDistUnits(doc), value);
    text.Format("%.6f", value);
}

// The archive does not say where the row stands, so reading must pass the same rowBeforeLinks as
// writing did.
void CIdLabelledObject::SerializeLabelledFields(CArchive& ar, BOOL rowBeforeLinks)
{
    if (ar.IsStoring()) {
        if (rowBeforeLinks)
            ar << m_dataRow;
        StoreObjectRef(ar, m_pPIDLabel);
        StoreObjectRef(ar, m_pSIDLabel);
        if (!rowBeforeLinks)
            ar << m_dataRow;
        ar << m_labelPoint.x << m_labelPoint.y;
        return;
    }
    if (rowBeforeLinks)
        ar >> m_dataRow;
    // What is loaded are stored references, which RelinkLabels later turns into pointers.
    LoadObjectRef(ar, &m_pPIDLabel);
    LoadObjectRef(ar, &m_pSIDLabel);
    if (!rowBeforeLinks)
        ar >> m_dataRow;
    ar >> m_labelPoint.x >> m_labelPoint.y;
}
