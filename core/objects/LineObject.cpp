/*
 * Reads, changes and scales an object's line bundle, leaving the work on its fields to shared
 * helpers.
 */
#include "LineObject.h"
#include "ObjectCommon.h"
#include "mapobj.h"

BOOL CLineObject::SetLineAttrib(const LINEBUNDLE& source, UINT mask)
{
    ModifyObjectLine(this, &m_line, mask, &source);
    return TRUE;
}

BOOL CLineObject::GetLineAttrib(LINEBUNDLE* out)
{
    *out = m_line;
    return TRUE;
}

BOOL CLineObject::ScaleAttribute(int kind, int, const void* value)
{
    ScaleObjectLineWidth(this, &m_line, kind, value);
    return FALSE;
}
