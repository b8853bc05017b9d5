// The labelled objects drawn with one line and one fill bundle (areas and shapes): the bundles,
// their accessors, the Line and Fill dialog and the line-width scaling.
#pragma once
#include "IdLabelled.h"

class CLineFillObject : public CIdLabelledObject
{
public:
    BOOL Edit() override;
    BOOL SetLineAttrib(const LINEBUNDLE& source, UINT mask) override;
    BOOL GetLineAttrib(LINEBUNDLE* out) override;
    BOOL SetFillAttrib(const FILLBUNDLE& source, UINT mask) override;
    BOOL GetFillAttrib(FILLBUNDLE* out) override;
    BOOL ScaleAttribute(int kind, int unused, const void* value) override;

    LINEBUNDLE m_line{};
    FILLBUNDLE m_fill{};

protected:
    explicit CLineFillObject(BYTE type) : CIdLabelledObject(type) {}
    // The property columns areas and shapes answer alike: the PID and SID columns, 0 the type
    // name and 3 the bundles. FALSE for the others, whose text the class gives.
    BOOL GetCommonPropertyText(int column, CString& text, LINEBUNDLE* line, FILLBUNDLE* fill, int* kind);
};
