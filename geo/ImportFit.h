// Placing an imported file's extents onto the page: a fresh fit, the present transform kept for
// data that fall inside it, or every existing object refitted around the union.
#pragma once
#include <afx.h>
#include "ImportContext.h"

// Called when the file's extents are complete; FALSE when they are empty, the user cancelled or
// the fit failed. Records the extents for the file.
BOOL FitImportedExtents(ImportContext* context);
