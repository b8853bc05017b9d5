// The callbacks by which a filter's options dialog asks the user for attributes: the line
// attributes, a colour ("Change Color") and line samples drawn into the filter's controls.
#pragma once
#include <afx.h>
#include "core/settings/Attrib.h"
#include "libs/zviload/ImportProtocol.h"

// The line-attributes dialog on a bundle with the document's line-style table; FALSE for
// Cancel. Until the dialog is installed every call answers Cancel.
typedef BOOL (*ImportLineDialog)(LINEBUNDLE* bundle, zvc::CLineStyleTable& table);
void SetImportLineDialog(ImportLineDialog dialog);

// Slot 0x20: the block edited through the line dialog of the current document; 0 for Cancel
// or a block outside its ranges (reported), the block then unchanged.
int OnEditLineAttributes(uint32_t value, ImportLineAttr* line);
// Slot 0x24: "Change Color" on the triple; 1 and the triple written back on OK, 0 on Cancel.
int OnPickColor(uint32_t value, ImportColor* color);
// Slot 0x34: action 0 and 1 start and end a run of samples, 2 frames the rectangle and draws the
// block's line across its middle.
int OnDrawLineSample(int action, HDC create, HDC draw, RECT* rect, ImportLineAttr* line);

// The three callback slots of a filter's table.
void InstallImportStyleCallbacks(ImportFilterTable* table);
