// The export options dialogs of delimited text (19151) and of the workbook format (19152).
#pragma once

#include "WksLibraryState.h"

// Shows the options, builds the new string on OK; FALSE on Cancel. A value outside the known
// set is reported (19017) as the dialog opens and leaves that choice empty.
BOOL RunExportOptionsDialog(HWND owner, int format, LPSTR options, int size);
