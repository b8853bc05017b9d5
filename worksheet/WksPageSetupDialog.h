// The page setup sheet: Page, Margins and Options pages over a working copy of a page setup
// record, each with a preview of the printed page; its "Printer..." button opens print setup.
#pragma once

#include "WksPrintLayout.h"

enum {
    WKS_PAGE_SETUP_SHEET = 19111,     // the prompt seam's id of the sheet
    WKS_PAGE_SETUP_PAGE = 19167,
    WKS_PAGE_SETUP_MARGINS = 19168,
    WKS_PAGE_SETUP_OPTIONS = 19169,
    WKS_PRINT_SETUP_TEMPLATE = 19170,
    WKS_INSERT_CODE_MENU = 19171
};

// The sheet over the record (the default record when none); TRUE when closed with OK.
BOOL RunWorksheetPageSetup(HWND owner, WksPageSetup* setup);
// Requires the record's DEVMODE and DEVNAMES (else 19048).
BOOL RunPageSetupSheet(HWND owner, WksPageSetup& setup);
