// Reading data files into worksheets: one file, or several stacked one below another, and the
// hidden grid windows used as scratch space for stacking and merging.
#pragma once

#include <windows.h>

class CDataFileDialog;
class CWksDoc;

// Notification sent for a sheet after merged or stacked data were copied into it.
#define WKSN_DATA_MERGED 20002

// An invisible "ZVWorksheet" grid without parent, destroyed with the object.
class CHiddenSheet {
public:
    CHiddenSheet();
    ~CHiddenSheet();
    HWND GetSheet() const { return m_sheet; }
    BOOL IsValid() const { return m_sheet != NULL; }

private:
    HWND m_sheet;
    CHiddenSheet(const CHiddenSheet&) = delete;
    CHiddenSheet& operator=(const CHiddenSheet&) = delete;
};

// Copies the source sheet's cells from A1 through its last used cell to the row and column of
// the destination; TRUE for an empty source. The progress (may be NULL) is a CWksProgress.
class CWksProgress;
BOOL CopyUsedBlock(HWND destination, int row, int column, HWND source, CWksProgress* progress);

// Reads the file with the format and options (may be NULL) into the worksheet from A1 under a
// "Loading File" report; on success the sheet file name is the path, the title the file name
// and the sheet format the format.
BOOL ReadFileIntoWorksheet(CWksDoc* worksheet, LPCSTR path, LPCSTR options, int format);

// Every file chosen in the dialog, in order, one below another, then copied into the worksheet
// at the row and column; notification 20002 follows. path (256) receives the last file's path;
// with name the worksheet gets its default title and that path as sheet file name.
BOOL ReadFilesIntoWorksheet(CWksDoc* worksheet, CDataFileDialog* dialog, LPSTR path, int row, int column,
                            BOOL name);
// The name of a worksheet that several files were read into: its default title, and the last
// file's path as sheet file name.
void NameAfterFiles(CWksDoc* worksheet, LPCSTR path);

// The engine's failed read of the file, reported naming the file: 5012 "Unable to open %s" when
// it could not be opened, else 5013 "Unable to read %s"; silent when the user stopped it. FALSE.
BOOL ReportFileReadError(HWND sheet, LPCSTR path);

// "Reading: " and the file-name part of the path.
void SetReadingDescription(CWksProgress& progress, LPCSTR path);
// The active MDI child frame's window, or NULL.
HWND GetActiveChildWindow();
