/*
 * Gives objects with a line and a fill their shared behaviour: the attribute dialog, access to the
 * fill, and the property texts. CopyLineFillTo and BeginDrawing are openings that a derived class
 * completes, and GetMeasureText lets it supply the columns not answered here.
 */
#include "LineFillObject.h"
#include "core/settings/AttribDocument.h"
#include "DocumentEvents.h"
#include "DrawableHost.h"
#include "IdLabel.h"
#include "ObjectCommon.h"
#include "mapobj.h"
#include "libs/RuZodOdi3/ZvcDC.h"

BOOL CLineFillObject::Edit()
{
    const DocumentListener& events = GetDocumentEvents();
    GetDrawableHost().EditLineAndFill(this);
    if (events.refreshPropertyBar)
        events.refreshPropertyBar(GetDocument());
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

void CLineFillObject::CopyLineFillTo(CLineFillObject* copy, DisplayList* target) const
{
    CopyLabelledTo(copy);
    copy->m_line = m_line;
    copy->m_fill = m_fill;
    // The copy's bundles are remapped in place, so both must already hold the source's values.
    RemapClonedBundles(this, target, &copy->m_line, &copy->m_fill, NULL, NULL);
}

BOOL CLineFillObject::BeginDrawing(CGDC* dc, const FILLBUNDLE& fill)
{
    PassObjectMetadata(this, dc);
    zvc::ZvcDC* z = static_cast<zvc::ZvcDC*>(dc);
    CAttribDocument& doc = GetCurrentAttribDocument();
    z->SetLineBundle(m_line, doc.GetLineStyleTable());
    z->SetFillBundle(fill, doc.GetFillPatternTable());
    return PushObjectTransform(dc, this);
}

int CLineFillObject::GetPropertyText(int column, CString& text, LINEBUNDLE* line, FILLBUNDLE* fill, FONTBUNDLE*,
                                     SymbolSpec*)
{
    if (GetNameColumnText(column, text))
        return 0;
    // This column has no text: the bundles go out through whichever pointers are not NULL, and the
    // result is 2 instead of 0.
    if (column == 3) {
        if (line)
            *line = m_line;
        if (fill)
            *fill = m_fill;
        return 2;
    }
    GetMeasureText(column, text);
    return 0;
}
