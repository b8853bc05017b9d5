// The labelled objects drawn with one line and one fill bundle (areas and shapes): the fill
// bundle, its accessors and the Line and Fill dialog.
#pragma once
#include "LineObject.h"

class CLineFillObject : public CLineObject
{
public:
    // The property columns areas and shapes answer alike: the PID and SID columns, 0 the type
    // name and 3 the bundles; GetMeasureText gives the others.
    int GetPropertyText(int column, CString& text, LINEBUNDLE* line, FILLBUNDLE* fill, FONTBUNDLE* font,
                        SymbolSpec* symbol) override;
    BOOL Edit() override;
    BOOL SetFillAttrib(const FILLBUNDLE& source, UINT mask) override;
    BOOL GetFillAttrib(FILLBUNDLE* out) override;

    FILLBUNDLE m_fill{};

protected:
    explicit CLineFillObject(BYTE type) : CLineObject(type) {}
    // A clone's opening: CopyLabelledTo and both bundles, taken into the target list's document.
    void CopyLineFillTo(CLineFillObject* copy, DisplayList* target) const;
    // A drawing's opening: the export contexts, the line bundle and the given fill on the
    // context, and the object's transform; TRUE when that was pushed and is to be popped.
    BOOL BeginDrawing(CGDC* dc, const FILLBUNDLE& fill);
    // The text of a plain column of the class's own (the vertex count and the measures).
    virtual void GetMeasureText(int column, CString& text) = 0;
};
