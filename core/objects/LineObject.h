// The labelled objects drawn with a line bundle (curves, and through CLineFillObject areas and
// shapes): the bundle, its accessors and the line-width scaling.
#pragma once
#include "IdLabelled.h"

class CLineObject : public CIdLabelledObject
{
public:
    BOOL SetLineAttrib(const LINEBUNDLE& source, UINT mask) override;
    BOOL GetLineAttrib(LINEBUNDLE* out) override;
    BOOL ScaleAttribute(int kind, int unused, const void* value) override;

    LINEBUNDLE m_line{};

protected:
    explicit CLineObject(BYTE type) : CIdLabelledObject(type) {}
};
