// The program-wide import options: "Append image" and "Specify import options". They start at 0,
// are loaded from the settings when the import dialog opens and stored back when it is
// confirmed; an import that passes no dialog uses the last values.
#pragma once
#include <afx.h>

struct ImportOptions
{
    int append;
    int options;
};

ImportOptions& GetImportOptions();
// From "fiAppend" and "fiOptions" (default 1, 0 to 1).
void LoadImportOptions();
void StoreImportOptions();
