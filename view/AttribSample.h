// Owner-drawn attribute samples on dialog buttons: the button face, then a line, a fill or a
// symbol drawn through a drawing context on the item's device context.
#pragma once
#include <windows.h>
#include "core/settings/Attrib.h"
#include "libs/RuZodOdi3/Bundles.h"

namespace zvc {
class CLineStyleTable;
class CFillPatternTable;
class CFontTable;
}

// The raised (or, selected, bumped and shifted) face with the focus rectangle; the item's
// rectangle becomes the face's inside and the device context is clipped to it.
void DrawSampleFrame(DRAWITEMSTRUCT* item);
// A rectangle in the fill and outline; a fill without pattern (-1) shows "NONE".
void DrawFillSample(DRAWITEMSTRUCT* item, const zvc::LINEBUNDLE* line, zvc::CLineStyleTable* styles,
                    const zvc::FILLBUNDLE* fill, zvc::CFillPatternTable* patterns);
// A horizontal line through the middle, with its ends when given.
void DrawLineSample(DRAWITEMSTRUCT* item, const zvc::LINEBUNDLE* line, zvc::CLineStyleTable* styles,
                    const zvc::LINEENDSTYLE* ends);
// One marker at the centre, min(width, height) - 2 pixels high.
void DrawSymbolSample(DRAWITEMSTRUCT* item, const SymbolSpec* symbol, const zvc::CFontTable* fonts);
