// The attribute dialogs behind the drawable objects' host calls: the Line And Fill dialog for one
// object or for a pair of bundles, and the line dialog. InstallAttribDialogs puts them in place.
#pragma once
#include <afxwin.h>
#include "libs/RuZodOdi3/Bundles.h"

class DisplayObject;

// The line and fill of a bundle pair in the current document's tables, captioned "Line And Fill
// Properties". On OK each changed bundle is written back with its mask and TRUE returned; the
// masks of an unchanged bundle are left as they were. fill may be NULL for the line alone, and
// ends NULL for no line-end controls.
BOOL RunLineFillDialog(zvc::LINEBUNDLE* line, WORD* lineMask, zvc::FILLBUNDLE* fill, WORD* fillMask,
                       zvc::LINEENDSTYLE* ends = NULL);
// The line (with line ends when given) alone; the change mask, 0 when cancelled or unchanged.
UINT EditLineBundle(zvc::LINEBUNDLE* line, zvc::LINEENDSTYLE* ends);
// An object with both a line and a fill, captioned by title or the object's description; changes
// go through the object's setters and the changed bounds are repainted. FALSE after Cancel and for
// an object without both bundles (no dialog then).
BOOL EditObjectLineAndFill(DisplayObject* object, const char* title);

// Installs the document host with these dialogs, the page-unit fields and samples of the
// attribute pages, the Properties sheet of a layer's selection and the object context menu.
void InstallAttribDialogs();
