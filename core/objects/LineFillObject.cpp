#include "LineFillObject.h"
#include "DocumentEvents.h"
#include "DrawableHost.h"
#include "IdLabel.h"
#include "ObjectCommon.h"
#include "mapobj.h"

BOOL CLineFillObject::Edit()
{
    const DocumentListener& events = GetDocumentEvents();
    GetDrawableHost().EditLineAndFill(this);
    if (events.refreshPropertyBar)
        events.refreshPropertyBar(GetDocument());
    return TRUE;
}

BOOL CLineFillObject::SetLineAttrib(const LINEBUNDLE& source, UINT mask)
{
    ModifyObjectLine(this, &m_line, mask, &source);
    return TRUE;
}

BOOL CLineFillObject::GetLineAttrib(LINEBUNDLE* out)
{
    *out = m_line;
    return TRUE;
}

BOOL CLineFillObject::SetFillAttrib(const FILLBUNDLE& source, UINT mask)
{
    ModifyObjectFill(&m_fill, mask, &source);
    return TRUE;
}

BOOL CLineFillObject::GetFillAttrib(FILLBUNDLE* out)
{
    *out = m_fill;
    return TRUE;
}

BOOL CLineFillObject::ScaleAttribute(int kind, int, const void* value)
{
    ScaleObjectLineWidth(this, &m_line, kind, value);
    return FALSE;
}

BOOL CLineFillObject::GetCommonPropertyText(int column, CString& text, LINEBUNDLE* line, FILLBUNDLE* fill, int* kind)
{
    *kind = 0;
    if (GetIDColumnText(this, column, text))
        return TRUE;
    if (column == 0) {
        GetTypeName(&text);
        return TRUE;
    }
    if (column == 3) {
        if (line)
            *line = m_line;
        if (fill)
            *fill = m_fill;
        *kind = 2;
        return TRUE;
    }
    return FALSE;
}
