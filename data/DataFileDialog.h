// The data-file dialog: the worksheet library's multi-select open dialog offering every
// worksheet format and, while the data-access layer is loaded, the database types.
#pragma once

#include "worksheet/WksFileDialog.h"

class CDataFileDialog : public CWksMultiOpenDialog {
public:
    explicit CDataFileDialog(HWND owner, size_t bufferSize = 65536);

    void SetTitle(const char* title) { m_title = title ? title : ""; }

    // The name box shows the initial file name without its extension.
    void Prepare() override;
    // "All Recognized Types" with every worksheet and database pattern, the library's one
    // entry per format, one per database type, then "All Files (*.*)".
    std::string BuildFilter() override;
    // The initial file's format entry, else its database type's entry, else 1.
    int InitialFilterIndex() override;
    // A list of names that does not end within the buffer fails as too small.
    int Finish(BOOL ok) override;
};

// path (256) in and out: the dialog starts from it (an empty path in the current folder) and
// receives the first file chosen, format its format by extension (-3 unknown). FALSE on
// Cancel; 5096 first when the names chosen do not fit.
BOOL RunDataFileDialog(CDataFileDialog* dialog, LPSTR path, int* format);
