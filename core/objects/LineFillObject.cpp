#include "LineFillObject.h"
#include "DocumentEvents.h"
#include "DrawableHost.h"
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
