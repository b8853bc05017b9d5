// The host side of the worksheet library: its start and stop with the application's record,
// and the notification callback that shows the library's long operations in the status-bar
// gauge and re-links the map layers of a worksheet whose data changed.
#pragma once

#include <windows.h>

class CWksDoc;

// The status-bar gauge the host shows for the library's progress reports.
class CHostGauge
{
public:
    virtual ~CHostGauge() = default;
    // FALSE when the user asked to stop.
    virtual BOOL SetFraction(double fraction) = 0;
    virtual void SetCaption(LPCSTR caption) = 0;
    virtual void Restart() = 0;
};

// Gauge flags: 1 the user may interrupt, 2 a time-remaining estimate.
void SetHostGaugeFactory(CHostGauge* (*make)(LPCSTR caption, UINT flags, DWORD range));

// TRUE when the library runs; starting twice starts it once.
BOOL StartWorksheetLibrary();
void StopWorksheetLibrary();
BOOL IsWorksheetLibraryRunning();
int WorksheetNotificationCallback(HWND window, int code, void* data);
// Every map layer whose primary worksheet is the document, or is shown in the window, re-links
// its theme; one "Map" undo per map document that changed.
void RelinkLayersOfWorksheet(CWksDoc* doc, HWND window);

// The Object Data Manager wrote a cell; data: int[2] row and column.
#define WKSN_DATA_MANAGER_CELL 20001
