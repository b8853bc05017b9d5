// Printing a worksheet: the page setup record's defaults and copies, the print dialog, the job
// with its abort dialog, the pages through the engine, and the spooler errors.
#pragma once

#include "WksPrintLayout.h"

#define WKS_ABORT_DIALOG 19166

// The defaults with the default printer's DEVMODE and DEVNAMES (none without a printer).
void InitPageSetupDefaults(WksPageSetup& setup);
// The process-wide record used when a caller has none; freed at exit.
WksPageSetup& DefaultPageSetup();
// A copy with both handles duplicated; FALSE (19001 reported) when memory runs out.
BOOL CopyPageSetup(WksPageSetup& to, const WksPageSetup& from);
void FreePageSetupHandles(WksPageSetup& setup);
// A moveable, zero-initialised copy of the whole block; NULL for NULL or without memory.
HGLOBAL DuplicateGlobal(HGLOBAL block);

// The print dialog, then the job; FALSE when cancelled or failed.
BOOL PrintWorksheet(HWND sheet, HWND owner, WksPageSetup* setup);
// One job at a time (19041); asks for an output file when printing to a file.
BOOL RunPrintJob(HWND sheet, HWND owner, WksPrintJob& job);
// The abort procedure of the job's DC.
BOOL CALLBACK PrintAbortProc(HDC dc, int code);
// Raster printers that copy bitmaps, when "PrintTextAsGraphics" of [Worksheet] is set.
BOOL UseTextAsGraphics(HDC dc);
// The running job's abort dialog, NULL between jobs.
HWND PrintAbortDialog();

// The report for a failed StartDoc, StartPage, EndPage or EndDoc result; nothing when aborted.
// The message id reported, 0 for none, WKSMSG_SYSTEM for the system's text of lastError.
UINT SpoolerErrorMessage(int result, bool aborted);
