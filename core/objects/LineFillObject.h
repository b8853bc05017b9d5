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
};
